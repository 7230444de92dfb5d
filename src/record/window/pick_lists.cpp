// The eight text and date pick lists of the sheet: a click in the field opens the field's
// list beside it, a change of the field's text or its loss of focus closes the list, and a
// choice writes the item into the field (the row clicked last, for the row columns). A
// click on the window's or the sheet's background closes every list; at most one keypad
// list is open, and none beside an open text list.
#include "record/window/pick_lists.h"

#include "platform/fonts.h"
#include "platform/twips.h"
#include "platform/window/set_if_different.h"
#include "record/handler_guard.h"
#include "record/picklist_rules.h"
#include "record/sheet_value.h"
#include "record/window/sheet.h"
#include "record/window/sheet_controls.h"

#include <QEvent>
#include <QFocusEvent>

#include <algorithm>
#include <cstring>
#include <functional>

namespace talvenor {

namespace {

QStringList keypadItems(const char* last)
{
    QStringList items;
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", last}) items << QString::fromLatin1(s);
    return items;
}

QStringList numberItems(int from, int to, int width)
{
    QStringList items;
    for (int i = from; i <= to; ++i) items << QString::number(i).rightJustified(width, ' ');
    return items;
}

// The ten pick lists in the hide-all order, with the items of those whose items never change
// (the others are filled from the settings).
struct ListLook {
    const char* name;
    QStringList (*items)();
};
const ListLook kLists[] = {
    {"listdiyiweishu", [] { return keypadItems("-"); }},
    {"listqitaweishu", [] { return keypadItems("."); }},
    {"listfuhefeimingcheng", nullptr},
    {"listmingcheng", nullptr},
    {"listchandi", nullptr},
    {"listcunfangweizhi", nullptr},
    {"listzhibiao", nullptr},
    {"listnian", [] { return numberItems(2018, 2032, 0); }},
    {"listyue", [] { return numberItems(1, 12, 2); }},
    {"listri", [] { return numberItems(1, 31, 2); }},
};
static_assert(std::size(kLists) == 10);

// A pick list: light green, red text, hidden.
VbList* makePickList(QWidget* sheet, const ListLook& row)
{
    auto* l = new VbList(sheet);
    l->setObjectName(QString::fromLatin1(row.name));
    l->setFont(designFont(kSongti, 10.5));
    setBackColor(l, bgr(kGreen));
    setForeColor(l, bgr(0xFF));
    l->setVisible(false);
    if (row.items) l->addItems(row.items());
    l->setRowsGeometry(twipsRect(0, 0, 1200, 2000));
    return l;
}

// Visible as the program set it, whether or not the window is shown yet.
bool shown(const QWidget* w) { return !w->isHidden(); }

int* rememberedRow(AppState& state, const QString& field)
{
    if (field == QLatin1String("mingcheng")) return &state.picks.mingchenghang;
    if (field == QLatin1String("chandi")) return &state.picks.chandihang;
    if (field == QLatin1String("cunfangweizhi")) return &state.picks.cunfangweizhihang;
    return nullptr;
}

// Runs a callback when its box loses the keyboard focus inside the program (switching to
// another application is no loss of focus for the sheet).
class FocusOutWatch : public QObject {
public:
    FocusOutWatch(QObject* parent, std::function<void()> onFocusOut) : QObject(parent), onFocusOut_(std::move(onFocusOut)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                onFocusOut_();
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> onFocusOut_;
};

}  // namespace

PickLists::PickLists(QWidget* sheetFrame, AppState& state, Sheet& sheet, Doors doors)
    : state_(state), sheet_(sheet), doors_(std::move(doors))
{
    for (std::size_t i = 0; i < lists_.size(); ++i) lists_[i] = makePickList(sheetFrame, kLists[i]);
}

PickLists::~PickLists() = default;

VbList* PickLists::listdiyiweishu() const { return lists_[0]; }
VbList* PickLists::listqitaweishu() const { return lists_[1]; }
VbList* PickLists::listfuhefeimingcheng() const { return lists_[2]; }
VbList* PickLists::listmingcheng() const { return lists_[3]; }
VbList* PickLists::listchandi() const { return lists_[4]; }
VbList* PickLists::listcunfangweizhi() const { return lists_[5]; }
VbList* PickLists::listzhibiao() const { return lists_[6]; }
VbList* PickLists::listnian() const { return lists_[7]; }
VbList* PickLists::listyue() const { return lists_[8]; }
VbList* PickLists::listri() const { return lists_[9]; }
std::array<VbList*, 10> PickLists::lists() const { return lists_; }

VbList* PickLists::listOf(const char* name) const
{
    for (std::size_t i = 0; i < lists_.size(); ++i)
        if (std::strcmp(kLists[i].name, name) == 0)
            return lists_[i];
    throw vb::Error(vb::kInvalidCall);
}

std::array<VbList*, 5> PickLists::quickNameLists() const
{
    return {listfuhefeimingcheng(), listmingcheng(), listchandi(), listcunfangweizhi(), listzhibiao()};
}

void PickLists::openPickList(const QString& field, int index)
{
    const PickListRule* rule = pickListOfField(field);
    if (!rule)
        return;
    runHandler(QString::fromUtf8(rule->clickText), [&] {
        if (int* row = rememberedRow(state_, field))
            *row = index;
        TextBox* b = sheet_.box(field, rule->rows ? index : -1);
        VbList* list = listOf(rule->list);
        if (!b)
            throw vb::Error(vb::kInvalidCall);
        // A list of quick names opens on the names the settings file holds now.
        const std::array<VbList*, 5> quick = quickNameLists();
        if (doors_.quickNamesAfresh && std::find(quick.begin(), quick.end(), list) != quick.end())
            doors_.quickNamesAfresh();
        const TwipsPoint at = pickListPosition(*rule, pxToTwips(b->y()), pxToTwips(b->x()), pxToTwips(list->height()));
        list->move(twipsToPx(at.left), twipsToPx(at.top));
        list->setVisible(true);
        list->raise();
    });
}

void PickLists::choosePick(const QString& listName)
{
    const PickListRule* rule = pickListNamed(listName);
    if (!rule)
        return;
    runHandler(QString::fromUtf8(rule->choiceText), [&] {
        VbList* list = listOf(rule->list);
        list->setVisible(false);
        const int item = list->listIndex();
        if (item < 0)
            return;
        const QString field = QString::fromLatin1(rule->field);
        const int* row = rememberedRow(state_, field);
        const int index = row ? *row : -1;
        // A list left open when the edit ended writes nothing into the shown record.
        if (!writableNow(rule->field, index))
            return;
        TextBox* b = sheet_.box(field, index);
        if (!b)
            throw vb::Error(vb::kInvalidCall);
        // The item is written as it is: what the program writes into a box is never cut,
        // whatever its limits (they hold only what the user types).
        setIfDifferent(b, list->itemText(item));
        if (rule->resetsBaseLimits)
            sheet_.hanzixiangzuidachangdu();
    });
}

bool PickLists::writableNow(const char* field, int index) const
{
    return state_.editing || !fieldIsStored(field, index);
}

void PickLists::mingcheng_Click(int index) { openPickList(QStringLiteral("mingcheng"), index); }
void PickLists::chandi_Click(int index) { openPickList(QStringLiteral("chandi"), index); }
void PickLists::cunfangweizhi_Click(int index) { openPickList(QStringLiteral("cunfangweizhi"), index); }
void PickLists::fuhefeimingcheng_Click() { openPickList(QStringLiteral("fuhefeimingcheng"), -1); }
void PickLists::zhibiao_Click() { openPickList(QStringLiteral("zhibiao"), -1); }
void PickLists::nian_Click() { openPickList(QStringLiteral("nian"), -1); }
void PickLists::yue_Click() { openPickList(QStringLiteral("yue"), -1); }
void PickLists::ri_Click() { openPickList(QStringLiteral("ri"), -1); }
void PickLists::listfuhefeimingcheng_Click() { choosePick(QStringLiteral("listfuhefeimingcheng")); }
void PickLists::listmingcheng_Click() { choosePick(QStringLiteral("listmingcheng")); }
void PickLists::listchandi_Click() { choosePick(QStringLiteral("listchandi")); }
void PickLists::listcunfangweizhi_Click() { choosePick(QStringLiteral("listcunfangweizhi")); }
void PickLists::listzhibiao_Click() { choosePick(QStringLiteral("listzhibiao")); }
void PickLists::listnian_Click() { choosePick(QStringLiteral("listnian")); }
void PickLists::listyue_Click() { choosePick(QStringLiteral("listyue")); }
void PickLists::listri_Click() { choosePick(QStringLiteral("listri")); }

void PickLists::connectPickLists()
{
    for (const PickListRule& rule : kPickLists) {
        const QString field = QString::fromLatin1(rule.field);
        const QString listName = QString::fromLatin1(rule.list);
        VbList* list = listOf(rule.list);
        list->setRowsGeometry(QRect(list->pos(), QSize(twipsToPx(rule.width), twipsToPx(rule.height))));
        // The list never takes the focus, so a choice leaves the field's focus alone.
        list->setFocusPolicy(Qt::NoFocus);
        QObject::connect(list, &VbList::click, list, [this, listName] { choosePick(listName); });

        const auto close = [list](const char* failureText) {
            runHandler(QString::fromUtf8(failureText), [list] { list->setVisible(false); });
        };
        for (int i = rule.rows ? 0 : -1; i < (rule.rows ? 10 : 0); ++i) {
            TextBox* b = sheet_.box(field, i);
            if (!b)
                continue;
            QObject::connect(b, &TextBox::click, b, [this, field, i] { openPickList(field, i); });
            QObject::connect(b, &TextBox::change, b, [close, &rule] { close(rule.changeText); });
            b->installEventFilter(new FocusOutWatch(b, [close, &rule] { close(rule.lostFocusText); }));
        }
    }
}

void PickLists::hideAllPickLists(const char* failureText)
{
    runHandler(QString::fromUtf8(failureText), [&] { hideAll(); });
}

void PickLists::Form_Click() { hideAllPickLists("Form_Click()错误,错误号:"); }
void PickLists::waikuang_Click() { hideAllPickLists("Form_Click()错误,错误号:"); }

void PickLists::hideAll()
{
    for (VbList* l : lists_)
        l->setVisible(false);
}

void PickLists::hideAllQuietly()
{
    skipFailure([&] { hideAll(); });
}

void PickLists::closeKeypadBesidePickLists()
{
    // At most one keypad list is open, and none beside an open text pick list (which list
    // is open is what is on screen).
    const std::pair<VbList*, VbList*> pairs[] = {{listfuhefeimingcheng(), listmingcheng()},
                                                 {listchandi(), listcunfangweizhi()},
                                                 {listzhibiao(), listnian()},
                                                 {listyue(), listri()}};
    for (const auto& [a, b] : pairs)
        if (shown(a) || shown(b)) {
            listdiyiweishu()->setVisible(false);
            listqitaweishu()->setVisible(false);
        }
    if (shown(listdiyiweishu()))
        listqitaweishu()->setVisible(false);
}

void PickLists::connectLists()
{
    if (listsConnected_)
        return;
    listsConnected_ = true;
    connectPickLists();
    connectKeypad();
}

void PickLists::raise()
{
    for (VbList* l : lists_)
        l->raise();
}

}  // namespace talvenor
