// The three searches of the query menu (by number, by a product label, by a name typed
// into the name entry) and the query menu's label items.
#include "database/window/query_menus.h"

#include "database/window/database_busy.h"
#include "database/window/menu_items.h"
#include "database/query_menu_labels.h"
#include "database/record_edit_rules.h"
#include "database/record_sources.h"
#include "platform/dialogs.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "platform/vkeys.h"
#include "platform/window/set_if_different.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"
#include "record/window/sheet_controls.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>

#include <utility>

namespace talvenor {

// The application's style, whose menu scrolls in one column while `scrolls` says so (the
// style lays the rows of a menu taller than the screen out in columns otherwise).
class ScrollingMenuStyle : public QProxyStyle {
public:
    ScrollingMenuStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_Menu_Scrollable)
            return scrolls;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    bool scrolls = false;
};

namespace {

// The menu's rows laid out anew, in one column that scrolls or not.
void setScrolls(QMenu* menu, ScrollingMenuStyle* style, bool scrolls)
{
    if (style->scrolls == scrolls)
        return;
    style->scrolls = scrolls;
    menu->setStyle(style);   // the menu takes the changed hint as its style changes
}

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
QAction* QueryMenus::moreLabelsItem() const { return more_; }

void QueryMenus::useMenu(QMenu* byName)
{
    byName_ = byName;
    menuStyle_ = new ScrollingMenuStyle;
    menuStyle_->setParent(byName);
    byName->setStyle(menuStyle_);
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

void QueryMenus::showMoreLabelsItem(qsizetype more)
{
    leftOut_ = more;
    if (more == 0) {
        if (more_) {
            chakanmingcheng1_.pop_back();
            delete std::exchange(more_, nullptr);
        }
        return;
    }
    if (!more_) {
        // It does what 自 定 义 does: the name entry finds the products the menu leaves out.
        more_ = new QAction(byName_);
        QObject::connect(more_, &QAction::triggered, chakanmingcheng1_[0], &QAction::trigger);
        chakanmingcheng1_.push_back(more_);
    }
    setIfDifferent(more_, moreLabelsCaption(more));
}

void QueryMenus::fitQueryMenuToScreen()
{
    if (byName_->isVisible())
        return;
    // The width of the rows in columns, as the menu lays them out for its screen.
    setScrolls(byName_, menuStyle_, false);
    const QScreen* screen = byName_->screen();
    setScrolls(byName_, menuStyle_, screen && byName_->sizeHint().width() > screen->availableGeometry().width());
}

void QueryMenus::hideNameEntry()
{
    Text1_->setVisible(false);
    Label2_[1]->setVisible(false);
    Label3_->setVisible(false);
}

// The items made to match `labels` (ascending, as the largest-number pass gives them): of
// the labels the menu lists, an item whose label stays is kept as it is, those of labels
// gone are deleted and new labels get new items; the item for the labels left out follows
// their number. Only the listed labels are looked at, so that a list of a million labels
// costs no more than one of a few hundred.
void QueryMenus::setQueryMenuLabels(const QStringList& labels)
{
    const QueryMenuLabels listed = queryMenuLabels(labels);
    std::vector<QAction*>& items = chakanmingcheng1_;
    const std::vector<QAction*> old(items.begin() + 2, more_ ? items.end() - 1 : items.end());
    bool same = qsizetype(old.size()) == listed.shown.size();
    for (qsizetype k = 0; same && k < listed.shown.size(); ++k)
        same = itemName(old[std::size_t(k)]) == listed.shown[k];
    if (same && listed.more == leftOut_)
        return;
    if (!same) {
        std::vector<QAction*> merged(items.begin(), items.begin() + 2);
        merged.reserve(std::size_t(listed.shown.size()) + 3);
        std::vector<QAction*> gone;
        std::size_t i = 0;
        for (const QString& label : listed.shown) {
            while (i < old.size() && itemName(old[i]) < label)
                gone.push_back(old[i++]);
            if (i < old.size() && itemName(old[i]) == label) {
                merged.push_back(old[i++]);
                continue;
            }
            // Made for the menu; its menu's row of the command table runs it.
            QAction* a = new QAction(menuText(label), byName_);
            a->setData(label);
            merged.push_back(a);
        }
        gone.insert(gone.end(), old.begin() + std::ptrdiff_t(i), old.end());
        if (more_)
            merged.push_back(more_);
        items = std::move(merged);
        for (QAction* a : gone)
            delete a;
    }
    showMoreLabelsItem(listed.more);
    joinQueryMenuItems();
    fitQueryMenuToScreen();
}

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
