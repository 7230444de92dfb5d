/*
 * Holds the table of the sheet's eight pick lists and the lookups and geometry built on it.
 * pickListOfField and pickListNamed find a rule from either side, the served field or the list
 * itself. pickListPosition turns a rule and a field's place into the list's place, and
 * fitWrittenText cuts a text to a box's character width.
 */
#include "record/picklist_rules.h"

#include "platform/codepage.h"

namespace talvenor {

// A negative topOffset marks a list that opens above its field; here those are the zhibiao, nian,
// yue and ri lists.
const std::array<PickListRule, kPickListCount> kPickLists = {{
    {"listfuhefeimingcheng", "fuhefeimingcheng", false, 1395, 1500, 300, true, "fuhefeimingcheng_click()错误,错误号:",
     "fuhefeimingcheng_Change()错误,错误号:", "fuhefeimingcheng_LostFocus()错误,错误号:",
     "listfuhefeimingcheng_Click()错误,错误号:"},
    {"listmingcheng", "mingcheng", true, 1395, 1500, 300, false, "mingcheng_Click(Index As Integer)错误,错误号:",
     "mingcheng_Change(Index As Integer)错误,错误号:", "mingcheng_LostFocus(Index As Integer)错误,错误号:",
     "listmingcheng_Click()错误,错误号:"},
    {"listchandi", "chandi", true, 1215, 1500, 300, true, "chandi_Click(Index As Integer)错误,错误号:",
     "chandi_Change(Index As Integer)错误,错误号:", "chandi_LostFocus(Index As Integer)错误,错误号:",
     "listchandi_Click()错误,错误号:"},
    {"listcunfangweizhi", "cunfangweizhi", true, 1275, 1500, 300, true,
     "cunfangweizhi_click(Index As Integer)错误,错误号:", "cunfangweizhi_Change(Index As Integer)错误,错误号:",
     "cunfangweizhi_LostFocus(Index As Integer)错误,错误号:", "listcunfangweizhi_Click()错误,错误号:"},
    {"listzhibiao", "zhibiao", false, 1395, 450, -460, true, "zhibiao_Click()错误,错误号:",
     "zhibiao_Change()错误,错误号:", "zhibiao_LostFocus()错误,错误号:", "listzhibiao_Click()错误,错误号:"},
    {"listnian", "nian", false, 975, 1500, -1500, false, "nian_Click()错误,错误号:", "nian_Change()错误,错误号:",
     "nian_LostFocus()错误,错误号:", "listnian_Click()错误,错误号:"},
    {"listyue", "yue", false, 795, 1500, -1500, false, "yue_click()错误,错误号:", "yue_Change()错误,错误号:",
     "yue_LostFocus()错误,错误号:", "listyue_Click()错误,错误号:"},
    {"listri", "ri", false, 795, 1500, -1500, false, "ri_Click()错误,错误号:", "ri_Change()错误,错误号:",
     "ri_LostFocus()错误,错误号:", "listri_Click()错误,错误号:"},
}};

// A linear scan that returns the first rule serving the field, or nullptr when none does.
const PickListRule* pickListOfField(const QString& field)
{
    for (const PickListRule& r : kPickLists)
        if (field == QLatin1String(r.field))
            return &r;
    return nullptr;
}

// The same scan keyed on the list's own name instead of the field's.
const PickListRule* pickListNamed(const QString& list)
{
    for (const PickListRule& r : kPickLists)
        if (list == QLatin1String(r.list))
            return &r;
    return nullptr;
}

// Example: for listnian at fieldTop 6000 with a list 975 high, top = 6000 - 1500 + 1500 - 975 =
// 5025, so the list's bottom sits at 6000. For listzhibiao the bottom lands 10 twips above the
// field.
TwipsPoint pickListPosition(const PickListRule& rule, int fieldTop, int fieldLeft, int listHeight)
{
    if (rule.topOffset < 0)
        return {fieldTop + rule.topOffset + rule.height - listHeight, fieldLeft};
    return {fieldTop + rule.topOffset, fieldLeft};
}

QString fitWrittenText(const QString& text, int charWidth)
{
    // A width of 0 or below returns the text whole.
    return charWidth > 0 ? leftWhole(text, charWidth) : text;
}

}  // namespace talvenor
