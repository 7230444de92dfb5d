// The byte limits of the sheet's free-text boxes: the character limits that follow each key
// from the texts the boxes hold, the base limits of browse state, and the byte budgets that
// hold every entry.
#include "record/window/sheet.h"

#include "record/byte_limits.h"
#include "record/handler_guard.h"

namespace talvenor {

namespace {

// Runs `use` on the box of an entry of the byte-budget table: a text box of the sheet, or
// the remarks, a box of another kind with the same text, limit and budget.
template <typename F>
void withBudgetBox(const Sheet& sheet, const char* field, int index, F&& use)
{
    const QString name = QString::fromLatin1(field);
    if (name == QLatin1String("beizhu_Text"))
        use(*sheet.beizhu_Text());
    else
        use(*sheet.box(name, index));
}

// A base limit goes to the box as it is, also under a longer text (the box keeps the text
// and takes nothing further); a limit computed from the text never below its length.
void applyLimit(const Sheet& sheet, const ByteBudgetBox& b, int limit, bool base)
{
    withBudgetBox(sheet, b.field, b.index,
                  [limit, base](auto& box) { box.setCharLimit(base ? limit : qtMaxLength(limit, box.text())); });
}

}  // namespace

void Sheet::zifuchangdukongzhi(int anjianma)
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

void Sheet::hanzixiangzuidachangdu()
{
    busy_.holdRefresh();
    runHandler(QStringLiteral("Sub hanzixiangzuidachangdu()错误,错误号:"), [&] {
        for (std::size_t i = 0; i < kBaseLimitBoxCount; ++i)
            applyLimit(*this, kByteBudgetBoxes[i], kByteBudgetBoxes[i].baseLimit, true);
    });
    busy_.resumeRefresh();
}

// Holds every way text enters the 33 free-text boxes (typing, paste, an input-method
// commit) to the box's byte budget; the character limits then only shape typing.
void Sheet::installByteBudgets()
{
    for (const ByteBudgetBox& b : kByteBudgetBoxes)
        withBudgetBox(*this, b.field, b.index,
                      [&b](auto& box) { box.setByteBudget(b.budget, &talvenor::zifuchangdu); });
}

}  // namespace talvenor
