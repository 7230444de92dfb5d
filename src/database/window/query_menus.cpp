// The three searches of the query menu (by number, by a product label, by a name typed
// into the name entry) and the query menu's label items.
#include "app/window/form1.h"

#include "database/window/database_busy.h"
#include "database/window/menu_items.h"
#include "database/record_edit_rules.h"
#include "database/record_sources.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"

namespace talvenor {

QueryMenus::QueryMenus(QWidget*, AppState& state, BusyDoors busy, Doors doors)
    : state_(state), busy_(std::move(busy)), doors_(std::move(doors))
{
}

QueryMenus::~QueryMenus() = default;

namespace {

// The matches of a search in date order, the last one current. Throws on a failure, after
// which the refresh runs and the pointer is normal again.
void showSearch(Form1& f, const RecordSearch& search)
{
    DatabaseBusy busy(f, QStringLiteral("  正在查询,请稍侯..."));
    busy.pause();
    // What a date sort leaves: its mark in the sort menu, the name entry closed.
    f.databaseMenus().markSortItem(kSortByDate);
    f.queryMenus().hideNameEntry();
    f.controls().Data1->setRecordSource(search.source, search.params);
    f.controls().Data1->refresh();
    f.state().database.shuaxinbiaozhi = RequeryFlag::Done;
    Recordset* rs = f.controls().Data1->recordset();
    if (rs->recordCount() > 0)
        rs->moveLast();
}

// The query-by-name menu holds its label items in the order of the label list, and joins
// each new item to the menu widget only when that is cheap: a widget takes an item in time
// that grows with the items it already holds, so a first fill of many thousands of labels
// waits until the menu is about to show. The items exist (and can be chosen) either way.
constexpr qsizetype kItemJoinBudget = 2'000'000;   // items to pass over, about a millisecond

void joinQueryMenuItems(Form1& f)
{
    // From the last item back, each one that is not in the menu yet goes before its
    // successor, which is in the menu by then.
    QAction* next = nullptr;
    for (std::size_t i = f.controls().chakanmingcheng1.size(); i-- > 2;) {
        QAction* a = f.controls().chakanmingcheng1[i];
        if (a->associatedObjects().isEmpty())
            f.controls().chakanmingcheng->insertAction(next, a);
        next = a;
    }
}

}  // namespace

void Form1::hideNameEntry()
{
    Text1->setVisible(false);
    Label2[1]->setVisible(false);
    Label3->setVisible(false);
}

// The label items made to match `labels` (ascending, as the largest-number pass gives
// them): an item whose label stays is kept as it is, those of labels gone are deleted and
// new labels get new items; a menu whose labels are the same is not touched at all.
void Form1::setQueryMenuLabels(const QStringList& labels)
{
    std::vector<QAction*>& items = chakanmingcheng1;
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
        QAction* a = new QAction(menuText(label), chakanmingcheng);
        a->setData(label);
        merged.push_back(a);
        ++added;
    }
    gone.insert(gone.end(), items.begin() + std::ptrdiff_t(i), items.end());
    items = std::move(merged);
    for (QAction* a : gone)
        delete a;
    if (added * qsizetype(items.size()) <= kItemJoinBudget || chakanmingcheng->isVisible())
        joinQueryMenuItems(*this);
}

void Form1::showQueryMenu() { joinQueryMenuItems(*this); }

void Form1::chakanbianhao_Click()
{
    hideNameEntry();
    if (refusedWithoutDatabase(QStringLiteral("查询"))) {
        endStep(*this);
        return;
    }
    const std::optional<QString> answer = dialogs().input(QString(2, QChar(13)) + QStringLiteral("请输入_配方编号:"));
    const std::optional<RecordSearch> search = numberSearch(answer.value_or(QString()));
    if (!search) {
        endStep(*this);
        return;
    }
    if (const auto failed = failureOf(Data1->databaseName(), [&] { showSearch(*this, *search); }))
        msgBox(operationFailureText(QStringLiteral("查询编号"), failed->details));
}

void Form1::chakanmingcheng_Click(int index)
{
    hideNameEntry();
    if (refusedWithoutDatabase(QStringLiteral("查询"))) {
        endStep(*this);
        return;
    }
    if (index == 0) {
        dialogs().beep();
        for (QWidget* w : std::initializer_list<QWidget*>{Label2[1], Label3, Text1}) {
            w->setVisible(true);
            w->raise();
        }
        Text1->setFocus();
        endStep(*this);
        return;
    }
    if (index < 2 || index >= int(chakanmingcheng1.size()))
        return;
    const std::optional<RecordSearch> search = labelSearch(itemName(chakanmingcheng1[std::size_t(index)]));
    if (!search) {
        endStep(*this);
        return;
    }
    // A failure is told like any other of the window's, so that a search that could not
    // run is never taken for one that found the records shown.
    if (const auto failed = failureOf(Data1->databaseName(), [&] { showSearch(*this, *search); }))
        msgBox(QStringLiteral("chakanmingcheng_Click(Index As Integer)错误,错误号:") + QString::number(failed->number) +
               failed->details);
}

void Form1::Text1_KeyPress(int& keyAscii)
{
    if (keyAscii != 13) {
        Text1->setFocus();
        endStep(*this);
        return;
    }
    hideNameEntry();
    if (refusedWithoutDatabase(QStringLiteral("查询"))) {
        endStep(*this);
        return;
    }
    const std::optional<RecordSearch> search = nameSearch(Text1->text());
    if (!search) {
        endStep(*this);
        return;
    }
    if (const auto failed = failureOf(Data1->databaseName(), [&] { showSearch(*this, *search); }))
        msgBox(QStringLiteral("Text1_KeyPress错误,错误号:") + QString::number(failed->number) + failed->details);
}

}  // namespace talvenor
