// The number formatting pass of the sheet.
#include "display/window/sheet_format.h"

#include "display/number_format.h"
#include "platform/dialogs.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet_binder.h"

namespace talvenor {

SheetFormat::SheetFormat(const AppState& state, const SheetBinder& binder, PickLists& pickLists)
    : state_(state), binder_(binder), pickLists_(pickLists)
{
}

SheetFormat::~SheetFormat() = default;

bool SheetFormat::geshihuashuzi_Click()
{
    SheetValue sheet = binder_.read();
    return formatSheetNumbers(sheet);
}

bool SheetFormat::formatSheetNumbers(SheetValue& sheet)
{
    pickLists_.Form_Click();
    // Every new text is worked out before any is written: a number beyond the double
    // range stops the pass with its message and leaves the whole sheet as it was, so the
    // caller (save, calculation, print) never meets a half-formatted sheet.
    // The message names the box that stopped the pass and quotes its text.
    try {
        SheetValue shown = formatSheet(sheet);
        const SheetValue formatted = shown;
        if (!state_.editing)
            loadRecordIntoSheet(recordOfSheet(sheet), shown);   // the stored record's texts
        sheet = formatted;
        binder_.write(shown);
    } catch (const FormatPassError& e) {
        msgBox(QStringLiteral("格式化数字_出现错误!错误号:") + QString::number(e.number) + formatPassFailurePlace(e));
        return false;
    }
    return true;
}

}  // namespace talvenor
