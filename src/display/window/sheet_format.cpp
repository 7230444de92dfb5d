// The number formatting pass of the sheet.
#include "app/window/form1.h"

#include "display/number_format.h"
#include "platform/dialogs.h"

namespace talvenor {

SheetFormat::SheetFormat(const SheetBinder& binder, PickLists& pickLists) : binder_(binder), pickLists_(pickLists) {}

SheetFormat::~SheetFormat() = default;

bool Form1::geshihuashuzi_Click()
{
    SheetValue sheet = sheetValue();
    return formatSheetNumbers(sheet);
}

bool Form1::formatSheetNumbers(SheetValue& sheet)
{
    Form_Click();
    // Every new text is worked out before any is written: a number beyond the double
    // range stops the pass with its message and leaves the whole sheet as it was, so the
    // caller (save, calculation, print) never meets a half-formatted sheet.
    // The message names the box that stopped the pass and quotes its text.
    try {
        sheet = formatSheet(sheet);
    } catch (const FormatPassError& e) {
        msgBox(QStringLiteral("格式化数字_出现错误!错误号:") + QString::number(e.number) + formatPassFailurePlace(e));
        return false;
    }
    setSheetValue(sheet);
    return true;
}

}  // namespace talvenor
