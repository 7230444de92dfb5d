// The query menus' part while its code lives in the main window: the main window makes the
// name entry, and the part's functions forward to the main window's.
#include "app/window/form1.h"

#include "database/window/menu_items.h"
#include "platform/twips.h"
#include "platform/vkeys.h"
#include "record/window/sheet_controls.h"

namespace talvenor {

namespace {

// The name query entry, hidden: a green panel behind its prompt and the box for the name.
void makeNameEntry(QWidget* sheet, VbLabel*& panel, VbLabel*& prompt, TextBox*& name)
{
    panel = makeLabel(sheet, QString(), {4200, 660, 5235, 555}, {.back = 0x8000});
    panel->setObjectName(QStringLiteral("Label2(1)"));
    prompt = makeLabel(sheet, QStringLiteral("请输入_复混肥名称:"), {4380, 780, 2355, 315},
                       {.points = 12, .fore = 0xFF, .back = kGreen});
    prompt->setObjectName(QStringLiteral("Label3"));
    name = new TextBox(sheet);
    name->setObjectName(QStringLiteral("Text1"));
    name->setFont(designFont(kSongti, 12));
    name->setCharLimit(8);
    setForeColor(name, bgr(0xFF));
    setBackColor(name, bgr(0xF4E6F0));
    placeTwips(name, 6720, 780, 2535, 315);
    for (QWidget* w : std::initializer_list<QWidget*>{panel, prompt, name}) w->setVisible(false);
}

}  // namespace

void Form1::makeQueryMenus()
{
    makeNameEntry(layout_.waikuang, Label2[1], Label3, Text1);
    connect(Text1, &TextBox::keyDown, this, [this](int& keyCode, int) {
        if (keyCode == kVkReturn) {
            int keyAscii = 13;
            Text1_KeyPress(keyAscii);
        }
    });

    queryMenus_ = std::make_unique<QueryMenus>(layout_.waikuang, state_, busyDoors(), QueryMenus::Doors{});
    queryMenus_->legacy_ = this;
}

void Form1::aliasQueryMenus() {}

TextBox* QueryMenus::Text1() const { return legacy_->controls().Text1; }
VbLabel* QueryMenus::Label3() const { return legacy_->controls().Label3; }
const std::array<VbLabel*, 2>& QueryMenus::Label2() const { return legacy_->controls().Label2; }
const std::vector<QAction*>& QueryMenus::chakanmingcheng1() const { return legacy_->controls().chakanmingcheng1; }

void QueryMenus::chakanbianhao_Click() { legacy_->chakanbianhao_Click(); }
void QueryMenus::openNameEntry() { legacy_->chakanmingcheng_Click(0); }

void QueryMenus::chakanmingcheng_Click(const QString& label)
{
    const std::vector<QAction*>& items = chakanmingcheng1();
    for (std::size_t i = 2; i < items.size(); ++i)
        if (itemName(items[i]) == label)
            return legacy_->chakanmingcheng_Click(int(i));
}

void QueryMenus::Text1_KeyPress(int& keyAscii) { legacy_->Text1_KeyPress(keyAscii); }
void QueryMenus::showQueryMenu() { legacy_->showQueryMenu(); }
void QueryMenus::setQueryMenuLabels(const QStringList& labels) { legacy_->setQueryMenuLabels(labels); }
void QueryMenus::hideNameEntry() { legacy_->hideNameEntry(); }
// The main menus keep the submenu while the main window holds the searches' code.
void QueryMenus::useMenu(QMenu*) {}

}  // namespace talvenor
