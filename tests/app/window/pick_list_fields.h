#pragma once
// Every pick list of the sheet with a field that opens it: the eight text and date lists
// and the keypad's first-digit list, each at a field in the sheet's middle row.
#include "platform/window/ui_controls.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet.h"

#include <utility>
#include <vector>

namespace talvenor::testing {

inline std::vector<std::pair<QWidget*, VbList*>> everyPickListAtAField(const Sheet& sheet, const PickLists& lists)
{
    return {
        {sheet.fuhefeimingcheng(), lists.listfuhefeimingcheng()}, {sheet.mingcheng()[4], lists.listmingcheng()},
        {sheet.chandi()[4], lists.listchandi()},                  {sheet.cunfangweizhi()[4], lists.listcunfangweizhi()},
        {sheet.zhibiao(), lists.listzhibiao()},                    {sheet.nian(), lists.listnian()},
        {sheet.yue(), lists.listyue()},                            {sheet.ri(), lists.listri()},
        {sheet.shuliang()[4], lists.listdiyiweishu()},
    };
}

}  // namespace talvenor::testing
