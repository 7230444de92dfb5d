#include "database/record_scan.h"

#include "database/record_sources.h"
#include "platform/vbnum.h"
#include "record/columns.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <utility>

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

namespace {

QString column(const char* name) { return quoteIdentifier(QString::fromUtf8(name)); }

// A formula number whose text, blanks at either end aside, is one to fifteen digits: its
// value is that text read as a whole number, which the engine can hold in an index.
QString plainNumberTest()
{
    const QString number = QStringLiteral("trim(%1)").arg(column("配方编号"));
    return QStringLiteral("%1 NOT GLOB '*[^0-9]*' AND length(%1) BETWEEN 1 AND 15").arg(number);
}

QString plainNumberValue() { return QStringLiteral("CAST(trim(%1) AS INTEGER)").arg(column("配方编号")); }

QString productColumns()
{
    QStringList columns;
    for (const char* c : kLabelColumns)
        columns << column(c);
    return columns.join(u',');
}

}  // namespace

const std::vector<ScanIndex>& scanIndexes()
{
    static const std::vector<ScanIndex> indexes = {
        {QStringLiteral("talvenor_products"), productColumns(), QString()},
        {QStringLiteral("talvenor_plain_numbers"), plainNumberValue(), plainNumberTest()},
        {QStringLiteral("talvenor_other_numbers"), column("配方编号"), QStringLiteral("NOT (%1)").arg(plainNumberTest())},
    };
    return indexes;
}

FormulaScan scanFormulas(Database& db)
{
    const QString table = quoteIdentifier(QString::fromUtf8(kFormulaTable));
    FormulaScan scan;
    // The largest number: that of the plain numbers, read from the top of their index, and
    // those of every other number (few as a rule), each read digit by digit.
    db.forEachRawRow(QStringLiteral("SELECT max(%1) FROM %2 WHERE %3").arg(plainNumberValue(), table, plainNumberTest()),
                     {}, [&scan](const std::vector<Database::RawValue>& row) {
                         if (row[0])
                             scan.largestNumber = std::max(scan.largestNumber, digitsValue(*row[0]));
                     });
    db.forEachRawRow(QStringLiteral("SELECT %1 FROM %2 WHERE NOT (%3)").arg(column("配方编号"), table, plainNumberTest()),
                     {}, [&scan](const std::vector<Database::RawValue>& row) {
                         if (row[0])
                             scan.largestNumber = std::max(scan.largestNumber, digitsValue(*row[0]));
                     });

    // The labels of the distinct products. Labels that differ in blanks alone are one
    // product, written as for the first of its records in name order.
    struct Product {
        QString label;
        std::vector<FieldValue> values;   // the five values it was built from
    };
    QHash<QString, std::vector<Product>> byKey;   // label key → the different labels met
    QStringList keys;
    QHash<QString, QString> shortForms;   // contents repeat across products: each read once
    const auto content = [&shortForms](const FieldValue& v) {
        if (!v)
            return shortContent(v);
        auto it = shortForms.constFind(*v);
        if (it == shortForms.constEnd())
            it = shortForms.insert(*v, shortContent(v));
        return *it;
    };
    const QString products = productColumns();
    db.forEachRow(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1").arg(products, table), {},
                  [&](const std::vector<FieldValue>& row) {
                      const QString label = joinLabel(row[0], content(row[1]), content(row[2]), content(row[3]),
                                                      content(row[4]));
                      const QString key = labelKey(label);
                      auto it = byKey.find(key);
                      if (it == byKey.end()) {
                          keys << key;
                          it = byKey.insert(key, {});
                      }
                      for (const Product& p : *it)
                          if (p.label == label)
                              return;
                      it->push_back({label, row});
                  });
    QStringList sameProduct;
    for (const char* c : kLabelColumns)
        sameProduct << QStringLiteral("%1 IS ?%2").arg(column(c)).arg(sameProduct.size() + 1);
    const QString firstInNameOrder = QStringLiteral("SELECT %1, rowid FROM %2 WHERE %3 ORDER BY 1, 2 LIMIT 1")
                                         .arg(sortKey(kSortByName), table, sameProduct.join(QStringLiteral(" AND ")));
    for (const QString& key : keys) {
        const std::vector<Product>& labels = byKey[key];
        if (labels.size() == 1) {
            scan.labels << labels.front().label;
            continue;
        }
        // Rare: the first record in name order of each decides.
        std::optional<std::pair<QByteArray, qint64>> first;   // the engine's text order: UTF-8 bytes
        QString chosen;
        for (const Product& p : labels) {
            db.forEachRow(firstInNameOrder, p.values, [&](const std::vector<FieldValue>& row) {
                const std::pair<QByteArray, qint64> at{row[0].value_or(QString()).toUtf8(),
                                                      row[1].value_or(QString()).toLongLong()};
                if (!first || at < *first) {
                    first = at;
                    chosen = p.label;
                }
            });
        }
        scan.labels << chosen;
    }
    std::sort(scan.labels.begin(), scan.labels.end());
    return scan;
}

}  // namespace talvenor
