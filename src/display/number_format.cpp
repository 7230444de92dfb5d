/*
 * Builds the table of fields the formatting pass rewrites while compiling, and applies each
 * entry's reading to one text. formatField picks the reading for an entry. formatSheet copies the
 * sheet's value and finds each field's text by a place worked out once. It rewrites the texts in
 * table order and turns the first vb::Error into a FormatPassError carrying the entry and the text
 * the field held. formatPassFailurePlace turns that error into the message line that names the
 * field.
 */
#include "display/number_format.h"

#include "display/sheet_field_names.h"
#include "platform/vbnum.h"

namespace talvenor {

namespace {

using R = FormatReading;

// The steps below add 2 + 10 + 90 (10 rows of 8 contents and a lab-sheet number) + 5 + 9 + 12 + 8
// + 17 + 3 = 156 entries. Each entry goes into the next slot in the order the pass visits it.
constexpr std::array<FormatPassField, kFormatPassFieldCount> buildPass()
{
    std::array<FormatPassField, kFormatPassFieldCount> t{};
    std::size_t k = 0;
    auto add = [&](const char* f, int i, R r, const char* fmt, int w) { t[k++] = {f, i, r, fmt, w}; };
    // 1. header texts
    add("fuhefeimingcheng", -1, R::Header, "", 0);
    add("peifangbianhao", -1, R::Header, "", 0);
    // 2. amounts
    for (int i = 0; i < 10; ++i) add("shuliang", i, R::BlankAtZero, "#####0", 6);
    // 3. row contents and price, then the lab-sheet number, row by row
    const char* rowFields[] = {"n", "p2o5", "k2o", "youjizhi", "h2o", "lvlizi", "qitayangfen", "jiage"};
    for (int i = 0; i < 10; ++i) {
        for (const char* f : rowFields) add(f, i, R::BlankAtZero, "###0.0", 6);
        add("huayandanhao", i, R::Text, "#######0", 8);
    }
    // 4. lab results of the product
    for (int j : {0, 1, 2, 3, 5}) add("huayan", j, R::BlankAtZero, "#0.0", 4);
    // 5. totals row
    add("shuliang", 10, R::Text, "#####0", 6);
    for (const char* f : rowFields) add(f, 10, R::Text, "###0.0", 6);
    // 6. standard and design contents, design loss rates
    const char* step6[] = {"biaon", "biaop2o5", "biaok2o", "biaoyoujizhi",
                           "shejin", "shejip2o5", "shejik2o", "shejiyoujizhi",
                           "shejishengsunlvn", "shejishengsunlvp2o5", "shejishengsunlvk2o",
                           "shejishengsunlvyoujizhi"};
    for (const char* f : step6) add(f, -1, R::Number, "#0.0", 4);
    // 7. actual input contents and the average price
    const char* step7[] = {"shin", "ship2o5", "shik2o", "shiyoujizhi", "shih2o", "shilvlizi", "shiqitayangfen"};
    for (const char* f : step7) add(f, -1, R::Text, "#0.0", 4);
    add("shijiage", -1, R::Text, "#0.0", 6);
    // 8. the lab-result correction panel
    for (const char* f : {"Frame1_shin", "Frame1_ship2o5", "Frame1_shik2o", "Frame1_shiyoujizhi"})
        add(f, -1, R::Number, "#0.0", 4);
    add("Frame1_baoxianzhi", -1, R::Number, "###0.0", 6);
    for (const char* f : {"Frame1_huayann", "Frame1_huayanp2o5", "Frame1_huayank2o", "Frame1_huayanyoujizhi"})
        add(f, -1, R::Number, "#0.0", 4);
    for (const char* f : {"Frame1_shejin", "Frame1_shejip2o5", "Frame1_shejik2o", "Frame1_shejiyoujizhi",
                          "Frame1_shejishengsunlvn", "Frame1_shejishengsunlvp2o5", "Frame1_shejishengsunlvk2o",
                          "Frame1_shejishengsunlvyoujizhi"})
        add(f, -1, R::Text, "#0.0", 4);
    // 9. date
    add("nian", -1, R::Date, "", 4);
    add("yue", -1, R::Date, "", 2);
    add("ri", -1, R::Date, "", 2);
    if (k != kFormatPassFieldCount) throw "format pass table size";
    return t;
}

}  // namespace

// Built while compiling: a table of any other length does not compile.
constexpr std::array<FormatPassField, kFormatPassFieldCount> kFormatPass = buildPass();

QString formatBlankAtZero(const QString& text, const QString& format, int width)
{
    // vb::Val reads only the leading number, so a text such as "0.0" or one with no number reads 0
    // and becomes the empty text, aligned to the width.
    double v = vb::Val(text);
    return vb::youduiqi(v == 0.0 ? QString() : vb::Format(v, format), width);
}

QString formatNumber(const QString& text, const QString& format, int width)
{
    return vb::youduiqi(vb::Format(vb::Val(text), format), width);
}

QString formatText(const QString& text, const QString& format, int width)
{
    double v = 0.0;
    // IsWholeNumber accepts only a text that is one number as a whole and gives its value in v.
    // Any other text keeps its characters and is only aligned.
    if (vb::IsWholeNumber(text, &v))
        return vb::youduiqi(vb::Format(v, format), width);
    return vb::youduiqi(text, width);
}

QString formatDate(const QString& text, int width)
{
    // Blanks at both ends go first, so "  3 " with width 2 becomes " 3".
    return vb::youduiqi(vb::trimSpaces(text).toString(), width);
}

QString formatHeader(const QString& text) { return vb::trimSpaces(text).toString(); }

QString formatField(const FormatPassField& f, const QString& text)
{
    const QString format = QString::fromLatin1(f.format);
    switch (f.reading) {
    case R::Header: return formatHeader(text);
    case R::BlankAtZero: return formatBlankAtZero(text, format, f.width);
    case R::Number: return formatNumber(text, format, f.width);
    case R::Text: return formatText(text, format, f.width);
    case R::Date: return formatDate(text, f.width);
    }
    // Reached only for a value outside the enum, and the text then stays as it was.
    return text;
}

SheetValue formatSheet(const SheetValue& sheet)
{
    // Where each field of the table stands in the value, worked out once.
    static const std::array<int, kFormatPassFieldCount> places = [] {
        std::array<int, kFormatPassFieldCount> p{};
        for (std::size_t i = 0; i < kFormatPassFieldCount; ++i)
            p[i] = sheetTextPlace(kFormatPass[i].field, kFormatPass[i].index);
        return p;
    }();
    // The pass works on a copy, so the caller's value is untouched whatever field throws.
    SheetValue out = sheet;
    const std::vector<QString*> texts = sheetTexts(out);
    for (std::size_t i = 0; i < kFormatPassFieldCount; ++i) {
        // Every field of the table is a field of the sheet, each named once.
        QString& text = *texts.at(std::size_t(places[i]));
        try {
            // The fields are rewritten in table order, and each reading sees the field's text as
            // it stood before the pass.
            text = formatField(kFormatPass[i], text);
        } catch (const vb::Error& e) {
            // The error keeps the number and the unformatted text. The entry it points at lies in
            // kFormatPass, which lasts for the whole program, so the pointer outlives the pass.
            throw FormatPassError(e.number, kFormatPass[i], text);
        }
    }
    return out;
}

FormatPassError::FormatPassError(int number, const FormatPassField& field, const QString& text)
    : vb::Error(number), field(&field), text(text)
{
}

QString formatPassFailurePlace(const FormatPassError& e)
{
    // The text is quoted with quotedFieldText's default limit of 20 characters, cut with "…"
    // beyond it.
    return u'\n' + sheetFieldName(QString::fromLatin1(e.field->field), e.field->index) + u':' +
           quotedFieldText(e.text);
}

}  // namespace talvenor
