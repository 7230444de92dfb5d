// The three searches of the query menu (by number, by a product label, by a name typed
// into the name entry) and the query menu's label items.
#include "database/window/query_menus.h"

#include "database/window/database_busy.h"
#include "database/window/menu_items.h"
#include "database/record_edit_rules.h"
#include "database/record_sources.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/vkeys.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"
#include "record/window/sheet_controls.h"

#include <QAction>
#include <QMenu>

namespace talvenor {

namespace {

// The query-by-name menu holds its label items in the order of the label list, and joins
// each new item to the menu widget only when that is cheap: a widget takes an item in time
// that grows with the items it already holds, so a first fill of many thousands of labels
// waits until the menu is about to show. The items exist (and can be chosen) either way.
constexpr qsizetype kItemJoinBudget = 2'000'000;   // items to pass over, about a millisecond

}  // namespace

QueryMenus::QueryMenus(QWidget* sheetFrame, AppState& state, BusyDoors busy, Doors doors)
    : state_(state), busy_(std::move(busy)), doors_(std::move(doors))
{
    // The name query entry, hidden: a green panel behind its prompt and the box for the name.
    Label2_[1] = makeLabel(sheetFrame, QString(), {4200, 660, 5235, 555}, {.back = 0x8000});
    Label2_[1]->setObjectName(QStringLiteral("Label2(1)"));
    Label3_ = makeLabel(sheetFrame, QStringLiteral("请输入_复混肥名称:"), {4380, 780, 2355, 315},
                        {.points = 12, .fore = 0xFF, .back = kGreen});
    Label3_->setObjectName(QStringLiteral("Label3"));
    Text1_ = new TextBox(sheetFrame);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setFont(designFont(kSongti, 12));
    Text1_->setCharLimit(8);
    setForeColor(Text1_, bgr(0xFF));
    setBackColor(Text1_, bgr(0xF4E6F0));
    placeTwips(Text1_, 6720, 780, 2535, 315);
    for (QWidget* w : std::initializer_list<QWidget*>{Label2_[1], Label3_, Text1_}) w->setVisible(false);
    QObject::connect(Text1_, &TextBox::keyDown, Text1_, [this](int& keyCode, int) {
        if (keyCode == kVkReturn) {
            int keyAscii = 13;
            Text1_KeyPress(keyAscii);
        }
    });
}

QueryMenus::~QueryMenus() = default;

TextBox* QueryMenus::Text1() const { return Text1_; }
VbLabel* QueryMenus::Label3() const { return Label3_; }
const std::array<VbLabel*, 2>& QueryMenus::Label2() const { return Label2_; }
const std::vector<QAction*>& QueryMenus::chakanmingcheng1() const { return chakanmingcheng1_; }

void QueryMenus::useMenu(QMenu* byName)
{
    byName_ = byName;
    const QList<QAction*> items = byName->actions();
    chakanmingcheng1_.assign(items.begin(), items.end());
}

void QueryMenus::showSearch(const RecordSearch& search)
{
    DataControl& data = *doors_.data();
    DatabaseBusy busy(busy_, data, QStringLiteral("  正在查询,请稍侯..."));
    busy.pause();
    // What a date sort leaves: its mark in the sort menu, the name entry closed.
    doors_.markSortItem(kSortByDate);
    hideNameEntry();
    data.setRecordSource(search.source, search.params);
    data.refresh();
    state_.database.shuaxinbiaozhi = RequeryFlag::Done;
    Recordset* rs = data.recordset();
    if (rs->recordCount() > 0)
        rs->moveLast();
}

void QueryMenus::joinQueryMenuItems()
{
    // From the last item back, each one that is not in the menu yet goes before its
    // successor, which is in the menu by then.
    QAction* next = nullptr;
    for (std::size_t i = chakanmingcheng1_.size(); i-- > 2;) {
        QAction* a = chakanmingcheng1_[i];
        if (a->associatedObjects().isEmpty())
            byName_->insertAction(next, a);
        next = a;
    }
}

void QueryMenus::hideNameEntry()
{
    Text1_->setVisible(false);
    Label2_[1]->setVisible(false);
    Label3_->setVisible(false);
}

// The label items made to match `labels` (ascending, as the largest-number pass gives
// them): an item whose label stays is kept as it is, those of labels gone are deleted and
// new labels get new items; a menu whose labels are the same is not touched at all.
void QueryMenus::setQueryMenuLabels(const QStringList& labels)
{
    std::vector<QAction*>& items = chakanmingcheng1_;
    bool same = qsizetype(items.size()) == labels.size() + 2;
    for (qsizetype k = 0; same && k < labels.size(); ++k)
        same = itemName(items[std::size_t(k + 2)]) == labels[k];
    if (same)
        return;
    std::vector<QAction*> merged(items.begin(), items.begin() + 2);
    merged.reserve(std::size_t(labels.size()) + 2);
    std::vector<QAction*> gone;
    qsizetype added = 0;
    std::size_t i = 2;
    for (const QString& label : labels) {
        while (i < items.size() && itemName(items[i]) < label)
            gone.push_back(items[i++]);
        if (i < items.size() && itemName(items[i]) == label) {
            merged.push_back(items[i++]);
            continue;
        }
        // Made for the menu but not yet in it; its menu's row of the command table runs it.
        QAction* a = new QAction(menuText(label), byName_);
        a->setData(label);
        merged.push_back(a);
        ++added;
    }
    gone.insert(gone.end(), items.begin() + std::ptrdiff_t(i), items.end());
    items = std::move(merged);
    for (QAction* a : gone)
        delete a;
    // Whether the menu is on screen now is a fact of the menu widget: an open menu shows
    // its new items at once.
    if (added * qsizetype(items.size()) <= kItemJoinBudget || byName_->isVisible())
        joinQueryMenuItems();
}

void QueryMenus::showQueryMenu() { joinQueryMenuItems(); }

void QueryMenus::chakanbianhao_Click()
{
    hideNameEntry();
    if (doors_.refusedWithoutDatabase(QStringLiteral("查询"))) {
        endStep(busy_);
        return;
    }
    const std::optional<QString> answer = dialogs().input(QString(2, QChar(13)) + QStringLiteral("请输入_配方编号:"));
    const std::optional<RecordSearch> search = numberSearch(answer.value_or(QString()));
    if (!search) {
        endStep(busy_);
        return;
    }
    if (const auto failed = failureOf(doors_.data()->databaseName(), [&] { showSearch(*search); }))
        msgBox(operationFailureText(QStringLiteral("查询编号"), failed->details));
}

void QueryMenus::openNameEntry()
{
    hideNameEntry();
    if (doors_.refusedWithoutDatabase(QStringLiteral("查询"))) {
        endStep(busy_);
        return;
    }
    dialogs().beep();
    for (QWidget* w : std::initializer_list<QWidget*>{Label2_[1], Label3_, Text1_}) {
        w->setVisible(true);
        w->raise();
    }
    Text1_->setFocus();
    endStep(busy_);
}

void QueryMenus::chakanmingcheng_Click(const QString& label)
{
    hideNameEntry();
    if (doors_.refusedWithoutDatabase(QStringLiteral("查询"))) {
        endStep(busy_);
        return;
    }
    const std::optional<RecordSearch> search = labelSearch(label);
    if (!search) {
        endStep(busy_);
        return;
    }
    // A failure is told like any other of the window's, so that a search that could not
    // run is never taken for one that found the records shown.
    if (const auto failed = failureOf(doors_.data()->databaseName(), [&] { showSearch(*search); }))
        msgBox(QStringLiteral("chakanmingcheng_Click(Index As Integer)错误,错误号:") + QString::number(failed->number) +
               failed->details);
}

void QueryMenus::Text1_KeyPress(int& keyAscii)
{
    if (keyAscii != 13) {
        Text1_->setFocus();
        endStep(busy_);
        return;
    }
    hideNameEntry();
    if (doors_.refusedWithoutDatabase(QStringLiteral("查询"))) {
        endStep(busy_);
        return;
    }
    const std::optional<RecordSearch> search = nameSearch(Text1_->text());
    if (!search) {
        endStep(busy_);
        return;
    }
    if (const auto failed = failureOf(doors_.data()->databaseName(), [&] { showSearch(*search); }))
        msgBox(QStringLiteral("Text1_KeyPress错误,错误号:") + QString::number(failed->number) + failed->details);
}

}  // namespace talvenor
