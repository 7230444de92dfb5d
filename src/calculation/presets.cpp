/*
 * Fills the target side of the sheet. A formula text is read into a preset's four standard
 * contents, and the preset then gives a confirmation question and a sheet with its name and
 * contents. The standard contents plus kDesignMargins give design contents and their own question.
 * Sheets are taken and returned by value, so the caller's sheet changes only when it stores the
 * result.
 */
#include "calculation/presets.h"

#include "display/derived_values.h"
#include "platform/vbnum.h"

#include <QStringList>

#include <cmath>

namespace talvenor::calc {

PresetChoice readPreset(const QString& name, const QString& formula)
{
    // With one "-" more the last part is always empty, so a formula of fewer than four
    // numbers fails on an empty part, as "15-15-15" does on its fourth.
    const QStringList parts = (formula + u'-').split(u'-');
    PresetChoice preset{name, {}};
    for (std::size_t i = 0; i < kNutrientCount; ++i)
        preset.contents[i] = gradeNumber(std::fabs(vb::CDbl(parts.value(qsizetype(i)))));
    return preset;
}

QString presetQuestion(const PresetChoice& p)
{
    // QChar(13) puts the contents on a second line. The contents are joined with "-", e.g.
    // "15-15-15-3".
    return QStringLiteral("确实将  ' ") + p.name + QStringLiteral("  ") + QStringList(p.contents.begin(), p.contents.end()).join(u'-') +
           QStringLiteral("  '") + QChar(13) + QStringLiteral("输入到复混肥名称和标准养分输入框吗?");
}

SheetValue withPreset(SheetValue sheet, const PresetChoice& preset)
{
    sheet.fuhefeimingcheng = preset.name;
    for (Nutrient x : kNutrients)
        sheet.standard(x) = preset.contents[x];
    return sheet;
}

NutrientTexts automaticDesignContents(const SheetValue& sheet)
{
    NutrientTexts design;
    for (Nutrient x : kNutrients) {
        try {
            const double s = vb::Val(sheet.standard(x));
            // For example, a standard of 15 plus the margin 0.1 gives Round(15.1, 1), which is
            // "15.1". A standard of 0 or below gives "0.0", not the margin alone.
            design[x] = s > 0 ? vb::Str(vb::Round(s + kDesignMargins[x], 1)) : QStringLiteral("0.0");
        } catch (const vb::Error&) {
            // Only the nutrient that failed keeps the sheet's design text; the others are still
            // worked out.
            design[x] = sheet.design(x);
        }
    }
    return design;
}

QString automaticDesignQuestion(const NutrientTexts& d)
{
    const QString cr(QChar(13));
    return QStringLiteral("确实自动输入下面的设计养分含量吗？") + cr + cr + QStringLiteral("配合式：") + d[kN] + u'-' +
           d[kP2O5] + u'-' + d[kK2O] + QStringLiteral("  有机质：") + d[kOrganicMatter];
}

}  // namespace talvenor::calc
