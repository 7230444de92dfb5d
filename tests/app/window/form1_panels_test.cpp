// The lab-result correction panel's boxes, made from one row each: every box the window
// names is made in the panel under its name, and Tab walks them as the panel is read.
#include "form1_fixture.h"

#include <algorithm>
#include <vector>

namespace talvenor {
namespace {

using testing::Form1Fixture;

TEST_F(Form1Fixture, LabPanelBoxesAreMadeInThePanelAndTabAsTheyAreRead)
{
    std::vector<std::pair<QString, TextBox*>> named;
#define TALVENOR_FIND_PANEL_BOX(name) \
    named.emplace_back(QStringLiteral(#name), form->sheet().box(QStringLiteral(#name)));
    TALVENOR_PANEL_BOXES(TALVENOR_FIND_PANEL_BOX)
#undef TALVENOR_FIND_PANEL_BOX
    ASSERT_NE(named.front().second, nullptr);
    QWidget* panel = named.front().second->parentWidget();
    std::vector<TextBox*> boxes;
    for (const auto& [name, box] : named) {
        ASSERT_NE(box, nullptr) << name.toStdString();
        EXPECT_EQ(box->objectName(), name);
        EXPECT_EQ(box->parentWidget(), panel) << name.toStdString();
        boxes.push_back(box);
    }

    // The panel's boxes in the order Tab reaches them, once round from the first.
    std::vector<TextBox*> tabbed;
    QWidget* w = boxes.front();
    do {
        auto* b = qobject_cast<TextBox*>(w);
        if (b && b->parentWidget() == panel) tabbed.push_back(b);
        w = w->nextInFocusChain();
    } while (w != boxes.front());
    std::vector<TextBox*> read = boxes;
    std::stable_sort(read.begin(), read.end(), [](const TextBox* a, const TextBox* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    EXPECT_EQ(tabbed, read);
}

}  // namespace
}  // namespace talvenor
