// The number formatting pass of the sheet.
#include "app/form1.h"

#include "display/number_format.h"
#include "record/handler_guard.h"

namespace talvenor {

bool Form1::geshihuashuzi_Click()
{
    Form_Click();
    // Every new text is worked out before any is written: a number beyond the double
    // range stops the pass with its message and leaves the whole sheet as it was, so the
    // caller (save, calculation, print) never meets a half-formatted sheet.
    std::vector<QString> texts;
    bool computed = false;
    runHandler(QStringLiteral("格式化数字_出现错误!错误号:"), [&] {
        texts = formatPassTexts([this](const char* field, int index) {
            TextBox* t = box(QString::fromLatin1(field), index);
            return t ? t->text() : QString();
        });
        computed = true;
    });
    if (!computed)
        return false;
    for (std::size_t i = 0; i < kFormatPassFieldCount; ++i) {
        TextBox* t = box(QString::fromLatin1(kFormatPass[i].field), kFormatPass[i].index);
        if (t && t->text() != texts[i]) t->setText(texts[i]);
    }
    return true;
}

}  // namespace talvenor
