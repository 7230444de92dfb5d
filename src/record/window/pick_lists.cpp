// The eight text and date pick lists of the sheet: a click in the field opens the field's
// list beside it, a change of the field's text or its loss of focus closes the list, and a
// choice writes the item into the field (the row clicked last, for the row columns). A
// click on the window's or the sheet's background closes every list; at most one keypad
// list is open, and none beside an open text list.
#include "app/window/form1.h"

#include "platform/twips.h"
#include "record/window/form1_sheet_input.h"
#include "record/handler_guard.h"
#include "record/picklist_rules.h"

#include <QEvent>
#include <QFocusEvent>

#include <functional>

namespace talvenor {

PickLists::PickLists(QWidget*, AppState& state, Sheet& sheet, Doors doors)
    : state_(state), sheet_(sheet), doors_(std::move(doors))
{
}

PickLists::~PickLists() = default;

namespace {

// Visible as the program set it, whether or not the window is shown yet.
bool shown(const QWidget* w) { return !w->isHidden(); }

VbList* listOf(Form1& f, const PickListRule& rule)
{
    for (VbList* l : f.pickLists().lists())
        if (l->objectName() == QLatin1String(rule.list))
            return l;
    throw vb::Error(vb::kInvalidCall);
}

int* rememberedRow(Form1& f, const QString& field)
{
    if (field == QLatin1String("mingcheng")) return &f.state().picks.mingchenghang;
    if (field == QLatin1String("chandi")) return &f.state().picks.chandihang;
    if (field == QLatin1String("cunfangweizhi")) return &f.state().picks.cunfangweizhihang;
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

void Form1::openPickList(const QString& field, int index)
{
    const PickListRule* rule = pickListOfField(field);
    if (!rule)
        return;
    runHandler(QString::fromUtf8(rule->clickText), [&] {
        if (int* row = rememberedRow(*this, field))
            *row = index;
        TextBox* b = box(field, rule->rows ? index : -1);
        VbList* list = listOf(*this, *rule);
        if (!b)
            throw vb::Error(vb::kInvalidCall);
        const TwipsPoint at = pickListPosition(*rule, pxToTwips(b->y()), pxToTwips(b->x()));
        list->move(twipsToPx(at.left), twipsToPx(at.top));
        list->setVisible(true);
        list->raise();
    });
}

void Form1::choosePick(const QString& listName)
{
    const PickListRule* rule = pickListNamed(listName);
    if (!rule)
        return;
    runHandler(QString::fromUtf8(rule->choiceText), [&] {
        VbList* list = listOf(*this, *rule);
        list->setVisible(false);
        const int item = list->listIndex();
        if (item < 0)
            return;
        const QString field = QString::fromLatin1(rule->field);
        const int* row = rememberedRow(*this, field);
        const int index = row ? *row : -1;
        TextBox* b = box(field, index);
        if (!b)
            throw vb::Error(vb::kInvalidCall);
        // The item is written as it is: what the program writes into a box is never cut,
        // whatever its limits (they hold only what the user types).
        const QString text = list->itemText(item);
        if (b->text() != text)
            b->setText(text);
        if (rule->resetsBaseLimits)
            hanzixiangzuidachangdu();
    });
}

void Form1::mingcheng_Click(int index) { openPickList(QStringLiteral("mingcheng"), index); }
void Form1::chandi_Click(int index) { openPickList(QStringLiteral("chandi"), index); }
void Form1::cunfangweizhi_Click(int index) { openPickList(QStringLiteral("cunfangweizhi"), index); }
void Form1::fuhefeimingcheng_Click() { openPickList(QStringLiteral("fuhefeimingcheng"), -1); }
void Form1::zhibiao_Click() { openPickList(QStringLiteral("zhibiao"), -1); }
void Form1::nian_Click() { openPickList(QStringLiteral("nian"), -1); }
void Form1::yue_Click() { openPickList(QStringLiteral("yue"), -1); }
void Form1::ri_Click() { openPickList(QStringLiteral("ri"), -1); }
void Form1::listfuhefeimingcheng_Click() { choosePick(QStringLiteral("listfuhefeimingcheng")); }
void Form1::listmingcheng_Click() { choosePick(QStringLiteral("listmingcheng")); }
void Form1::listchandi_Click() { choosePick(QStringLiteral("listchandi")); }
void Form1::listcunfangweizhi_Click() { choosePick(QStringLiteral("listcunfangweizhi")); }
void Form1::listzhibiao_Click() { choosePick(QStringLiteral("listzhibiao")); }
void Form1::listnian_Click() { choosePick(QStringLiteral("listnian")); }
void Form1::listyue_Click() { choosePick(QStringLiteral("listyue")); }
void Form1::listri_Click() { choosePick(QStringLiteral("listri")); }

void connectPickLists(Form1& f)
{
    for (const PickListRule& rule : kPickLists) {
        const QString field = QString::fromLatin1(rule.field);
        const QString listName = QString::fromLatin1(rule.list);
        VbList* list = listOf(f, rule);
        list->resize(twipsToPx(rule.width), twipsToPx(rule.height));
        // The list never takes the focus, so a choice leaves the field's focus alone.
        list->setFocusPolicy(Qt::NoFocus);
        QObject::connect(list, &VbList::click, &f, [&f, listName] { f.choosePick(listName); });

        const auto close = [list](const char* failureText) {
            runHandler(QString::fromUtf8(failureText), [list] { list->setVisible(false); });
        };
        for (int i = rule.rows ? 0 : -1; i < (rule.rows ? 10 : 0); ++i) {
            TextBox* b = f.box(field, i);
            if (!b)
                continue;
            QObject::connect(b, &TextBox::click, &f, [&f, field, i] { f.openPickList(field, i); });
            QObject::connect(b, &TextBox::change, &f, [close, &rule] { close(rule.changeText); });
            b->installEventFilter(new FocusOutWatch(b, [close, &rule] { close(rule.lostFocusText); }));
        }
    }
}

void Form1::hideAllPickLists(const char* failureText)
{
    runHandler(QString::fromUtf8(failureText), [&] {
        for (VbList* l : pickLists_->lists()) l->setVisible(false);
    });
}

void Form1::Form_Click() { hideAllPickLists("Form_Click()错误,错误号:"); }
void Form1::waikuang_Click() { hideAllPickLists("Form_Click()错误,错误号:"); }

void Form1::closeKeypadBesidePickLists()
{
    // At most one keypad list is open, and none beside an open text pick list.
    const std::pair<VbList*, VbList*> pairs[] = {{listfuhefeimingcheng, listmingcheng},
                                                 {listchandi, listcunfangweizhi},
                                                 {listzhibiao, listnian},
                                                 {listyue, listri}};
    for (const auto& [a, b] : pairs)
        if (shown(a) || shown(b)) {
            listdiyiweishu->setVisible(false);
            listqitaweishu->setVisible(false);
        }
    if (shown(listdiyiweishu))
        listqitaweishu->setVisible(false);
}

void Form1::hidePickListsQuietly()
{
    skipFailure([&] {
        for (VbList* l : pickLists_->lists()) l->setVisible(false);
    });
}

}  // namespace talvenor
