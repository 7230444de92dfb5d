#include "platform/report_pdf.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

namespace talvenor::report {

namespace {

// CJK supplement radicals and the ideograph each looks like (a Kangxi radical, 2F00 to
// 2FD5, decomposes to its ideograph by itself). Radicals whose ideograph lies beyond the
// basic plane are left out: their name cannot take the radical's place in the map.
constexpr std::pair<char16_t, char16_t> kSupplement[] = {
    {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E85, 0x4EBB}, {0x2E89, 0x5202}, {0x2E8B, 0x353E},
    {0x2E8E, 0x5140}, {0x2E8F, 0x5C23}, {0x2E90, 0x5C22}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A},
    {0x2E94, 0x5F51}, {0x2E95, 0x5F50}, {0x2E96, 0x5FC4}, {0x2E98, 0x624C}, {0x2E99, 0x6535},
    {0x2E9B, 0x65E1}, {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD}, {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35},
    {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA6, 0x4E2C}, {0x2EA8, 0x72AD}, {0x2EAB, 0x7F52},
    {0x2EAD, 0x793B}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53}, {0x2EB2, 0x7F52},
    {0x2EB3, 0x34C1}, {0x2EB9, 0x8002}, {0x2EBA, 0x8080}, {0x2EBE, 0x8279}, {0x2EBF, 0x8279},
    {0x2EC0, 0x8279}, {0x2EC2, 0x8864}, {0x2EC3, 0x8980}, {0x2EC4, 0x897F}, {0x2EC5, 0x89C1},
    {0x2EC6, 0x89D2}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66}, {0x2ECC, 0x8FB6},
    {0x2ECD, 0x8FB6}, {0x2ECE, 0x8FB6}, {0x2ED0, 0x9485}, {0x2ED1, 0x9577}, {0x2ED2, 0x9578},
    {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED6, 0x961D}, {0x2ED8, 0x9752}, {0x2ED9, 0x97E6},
    {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE}, {0x2EDD, 0x98DF}, {0x2EDF, 0x98E0},
    {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C}, {0x2EE5, 0x9C7C},
    {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4}, {0x2EEA, 0x9EFE},
    {0x2EEB, 0x6589}, {0x2EEC, 0x9F50}, {0x2EED, 0x6B6F}, {0x2EEE, 0x9F7F}, {0x2EEF, 0x7ADC},
    {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C}, {0x2EF2, 0x4E80}, {0x2EF3, 0x9F9F},
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Rewrites the four hex digits at i when they name a radical.
void mendCode(QByteArray& pdf, qsizetype i)
{
    int v = 0;
    for (qsizetype k = 0; k < 4; ++k) {
        const int h = hexValue(pdf[i + k]);
        if (h < 0) return;
        v = v * 16 + h;
    }
    const char16_t to = ideographOfRadical(char16_t(v));
    if (to == v) return;
    static const char digits[] = "0123456789ABCDEF";
    for (qsizetype k = 0; k < 4; ++k) pdf[i + k] = digits[(to >> (12 - 4 * k)) & 0xF];
}

int codeAt(const QByteArray& pdf, qsizetype i, qsizetype digits)
{
    int v = 0;
    for (qsizetype k = 0; k < digits; ++k) {
        const int h = hexValue(pdf[i + k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// Mends the names of one section between from and to. A bfchar line is a code and its
// name; a bfrange line is a low and a high code and then either one name (of the low
// code, the others following it) or an array of names, one per code. Only the name of a
// single code is mended: a range's following names are no ideograph's neighbours.
void mendSection(QByteArray& pdf, qsizetype from, qsizetype to, bool ranges)
{
    const int fields = ranges ? 3 : 2;
    int field = 0;
    int low = -1, high = -1;
    bool inArray = false;
    for (qsizetype i = from; i < to; ++i) {
        const char c = pdf[i];
        if (c == '[') {
            inArray = true;
        } else if (c == ']') {
            inArray = false;
            field = 0;
        } else if (c == '<') {
            const qsizetype end = pdf.indexOf('>', i);
            if (end < 0 || end > to) return;
            const qsizetype digits = end - i - 1;
            if (inArray) {
                if (digits == 4) mendCode(pdf, i + 1);
            } else {
                if (field == 0) low = codeAt(pdf, i + 1, digits);
                if (field == 1) high = codeAt(pdf, i + 1, digits);
                const bool name = field == fields - 1;
                if (name && digits == 4 && (!ranges || low == high)) mendCode(pdf, i + 1);
                field = (field + 1) % fields;
            }
            i = end;
        }
    }
}

}  // namespace

char16_t ideographOfRadical(char16_t c)
{
    if (c >= 0x2F00 && c <= 0x2FD5) {
        const QString folded = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
        return folded.size() == 1 ? folded[0].unicode() : c;
    }
    const auto it = std::lower_bound(std::begin(kSupplement), std::end(kSupplement), c,
                                     [](const auto& entry, char16_t v) { return entry.first < v; });
    return it != std::end(kSupplement) && it->first == c ? it->second : c;
}

QByteArray withIdeographTextLayer(QByteArray pdf)
{
    // The character maps are the writer's plain (uncompressed) CMap streams.
    qsizetype at = 0;
    while ((at = pdf.indexOf("/CIDInit /ProcSet findresource", at)) >= 0) {
        const qsizetype end = pdf.indexOf("endcmap", at);
        if (end < 0) break;
        for (const auto& [open, close, ranges] : {std::tuple{"beginbfchar", "endbfchar", false},
                                                  std::tuple{"beginbfrange", "endbfrange", true}}) {
            qsizetype s = at;
            while ((s = pdf.indexOf(open, s)) >= 0 && s < end) {
                const qsizetype e = pdf.indexOf(close, s);
                if (e < 0 || e > end) break;
                mendSection(pdf, s + qsizetype(qstrlen(open)), e, ranges);
                s = e;
            }
        }
        at = end;
    }
    return pdf;
}

QString mendPdfTextLayer(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    const QByteArray before = in.readAll();
    in.close();
    const QByteArray after = withIdeographTextLayer(before);
    if (after == before) return QString();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(after) != after.size() || !out.commit()) return out.errorString();
    return QString();
}

}  // namespace talvenor::report
