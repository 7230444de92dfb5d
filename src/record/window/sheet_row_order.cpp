// Re-ordering the raw-material rows from 计算 > 重置: the menu command runs its four
// passes, each a key for every row and a move of the rows into falling key order.
#include "app/window/form1.h"

#include "platform/dialogs.h"
#include "record/handler_guard.h"
#include "record/row_order.h"

namespace talvenor {

void Form1::chongzhi1_Click(int index)
{
    runHandler(QStringLiteral("chongzhi1_Click(Index As Integer)错误,错误号:"), [&] {
        if (!askYesNo(rowOrderQuestion(chongzhi1.at(std::size_t(index))->text())))
            return;
        // Each pass reads the rows as the one before left them; a pass that fails leaves
        // the passes before it applied.
        for (RowKey key : rowOrderPasses(index)) {
            RowKeys npk = rowKeys(sheetValue(), key);
            chongzhipeifang(npk);
        }
    });
}

void Form1::chongzhipeifang(RowKeys& npk)
{
    const RowOrder order = fallingKeyOrder(npk);
    zifuchangdukongzhi(0);
    // Ticks and texts are written row by row, each tick before its row's texts, so every
    // amount box takes the enabled state of its new tick.
    setSheetValue(withRowsInOrder(sheetValue(), order));
}

}  // namespace talvenor
