// The byte limits of the sheet's free-text boxes: the character limits that follow each key
// from the texts the boxes hold, the base limits of browse state, and the byte budgets that
// hold every entry.
#include "app/window/form1.h"

#include "record/byte_limits.h"
#include "record/handler_guard.h"

namespace talvenor {

int Form1::zifuchangdu(const QString& ming) const { return talvenor::zifuchangdu(ming); }

namespace {

// Runs `use` on the box of an entry of the byte-budget table: a text box of the sheet, or
// the remarks, a box of another kind with the same text, limit and budget.
template <typename F>
void withBudgetBox(const Form1& f, const char* field, int index, F&& use)
{
    const QString name = QString::fromLatin1(field);
    if (name == QLatin1String("beizhu_Text"))
        use(*f.controls().beizhu_Text);
    else
        use(*f.box(name, index));
}

// A base limit goes to the box as it is, also under a longer text (the box keeps the text
// and takes nothing further); a limit computed from the text never below its length.
void applyLimit(const Form1& f, const ByteBudgetBox& b, int limit, bool base)
{
    withBudgetBox(f, b.field, b.index,
                  [limit, base](auto& box) { box.setCharLimit(base ? limit : qtMaxLength(limit, box.text())); });
}

}  // namespace

void Form1::zifuchangdukongzhi(int anjianma)
{
    runHandler(QStringLiteral("Sub zifuchangdukongzhi(anjianma)错误,错误号:"), [&] {
        const auto limits = talvenor::zifuchangdukongzhi(
            [this](const char* field, int index) {
                QString text;
                withBudgetBox(*this, field, index, [&text](auto& box) { text = box.text(); });
                return text;
            },
            anjianma);
        for (std::size_t i = 0; i < kByteBudgetBoxCount; ++i)
            applyLimit(*this, kByteBudgetBoxes[i], limits[i], anjianma == 0);
    });
}

void Form1::hanzixiangzuidachangdu()
{
    Timer1->stop();
    runHandler(QStringLiteral("Sub hanzixiangzuidachangdu()错误,错误号:"), [&] {
        for (std::size_t i = 0; i < kBaseLimitBoxCount; ++i)
            applyLimit(*this, kByteBudgetBoxes[i], kByteBudgetBoxes[i].baseLimit, true);
    });
    Timer1->start();
}

// Holds every way text enters the 33 free-text boxes (typing, paste, an input-method
// commit) to the box's byte budget; the character limits then only shape typing.
void Form1::installByteBudgets()
{
    for (const ByteBudgetBox& b : kByteBudgetBoxes)
        withBudgetBox(*this, b.field, b.index,
                      [&b](auto& box) { box.setByteBudget(b.budget, &talvenor::zifuchangdu); });
}

}  // namespace talvenor
