// Re-ordering the raw-material rows from 计算 > 重置: the menu command runs its four
// passes, each a key for every row and a move of the rows into falling key order.
#include "record/window/sheet.h"

#include "platform/dialogs.h"
#include "record/handler_guard.h"
#include "record/window/sheet_binder.h"

namespace talvenor {

void Sheet::chongzhi1_Click(const RowOrderItem& item)
{
    runHandler(QStringLiteral("chongzhi1_Click(Index As Integer)错误,错误号:"), [&] {
        if (!askYesNo(rowOrderQuestion(QString::fromUtf8(item.caption))))
            return;
        // Each pass reads the rows as the one before left them; a pass that fails leaves
        // the passes before it applied.
        for (RowKey key : item.passes) {
            RowKeys npk = rowKeys(binder_->read(), key);
            chongzhipeifang(npk);
        }
    });
}

void Sheet::chongzhipeifang(RowKeys& npk)
{
    const RowOrder order = fallingKeyOrder(npk);
    zifuchangdukongzhi(0);
    // Ticks and texts are written row by row, each tick before its row's texts, so every
    // amount box takes the enabled state of its new tick.
    binder_->write(withRowsInOrder(binder_->read(), order));
}

}  // namespace talvenor
