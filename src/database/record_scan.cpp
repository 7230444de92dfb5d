#include "database/record_scan.h"

#include "database/record_sources.h"
#include "platform/vbnum.h"
#include "record/columns.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace talvenor {

namespace {

// The digits 0 to 9 of a text's UTF-8 bytes, read as a decimal number (no other character
// of UTF-8 has a byte of these values).
double digitsValue(QByteArrayView utf8)
{
    QByteArray digits;
    for (const char c : utf8)
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.isEmpty())
        return 0;
    const double value = digits.toDouble();
    return std::isfinite(value) ? value : 0;
}

// A content in the label's short form.
QString shortContent(const FieldValue& content)
{
    if (!content)
        return QStringLiteral("0");
    try {
        return vb::Str(vb::Val(*content));
    } catch (const vb::Error&) {
        return QStringLiteral("0");   // beyond the number range: no number
    }
}

QString joinLabel(const FieldValue& name, const QString& n, const QString& p2o5, const QString& k2o,
                  const QString& organic)
{
    return vb::trimSpaces(name.value_or(QString())).toString() + u'(' + n + u'-' + p2o5 + u'-' + k2o + u'-' + organic +
           u')';
}

}  // namespace

double formulaNumberValue(const QString& number) { return digitsValue(number.toUtf8()); }

QString productLabel(const FieldValue& name, const FieldValue& n, const FieldValue& p2o5, const FieldValue& k2o,
                     const FieldValue& organic)
{
    return joinLabel(name, shortContent(n), shortContent(p2o5), shortContent(k2o), shortContent(organic));
}

QString labelKey(const QString& label)
{
    QString key = label;
    key.remove(u' ');
    return key;
}

FormulaScan scanFormulas(Database& db)
{
    QStringList columns{quoteIdentifier(QStringLiteral("配方编号"))};
    for (const char* c : kLabelColumns)
        columns << quoteIdentifier(QString::fromUtf8(c));
    // The name order of the sort menu, so the first record of each label is the one the
    // user meets first in that order.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, rowid")
                            .arg(columns.join(u','), quoteIdentifier(QString::fromUtf8(kFormulaTable)),
                                 sortKey(kSortByName));

    FormulaScan scan;
    QSet<QString> seenLabels;    // the labels' keys
    QSet<QByteArray> seenValues; // the five values a label was built from, as stored
    QByteArray values;
    // Contents repeat also where names differ: each text is read once.
    QHash<QString, QString> shortForms;
    const auto content = [&shortForms](const FieldValue& v) {
        if (!v)
            return shortContent(v);
        auto it = shortForms.constFind(*v);
        if (it == shortForms.constEnd())
            it = shortForms.insert(*v, shortContent(v));
        return *it;
    };
    db.forEachRawRow(sql, {}, [&](const std::vector<Database::RawValue>& row) {
        scan.largestNumber = std::max(scan.largestNumber, row[0] ? digitsValue(*row[0]) : 0.0);
        // Most records repeat the name and contents of others: their label is known.
        values.clear();
        for (std::size_t c = 1; c < row.size(); ++c) {
            const qint32 bytes = row[c] ? qint32(row[c]->size()) : -1;
            values.append(reinterpret_cast<const char*>(&bytes), sizeof bytes);
            if (row[c])
                values.append(*row[c]);
        }
        if (seenValues.contains(values))
            return;
        seenValues.insert(values);
        const auto field = [&row](std::size_t c) {
            return row[c] ? FieldValue(QString::fromUtf8(*row[c])) : FieldValue();
        };
        const QString label = joinLabel(field(1), content(field(2)), content(field(3)), content(field(4)),
                                        content(field(5)));
        const QString key = labelKey(label);
        if (!seenLabels.contains(key)) {
            seenLabels.insert(key);
            scan.labels << label;
        }
    });
    std::sort(scan.labels.begin(), scan.labels.end());
    return scan;
}

}  // namespace talvenor
