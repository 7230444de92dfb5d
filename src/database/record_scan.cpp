#include "database/record_scan.h"

#include "database/record_sources.h"
#include "platform/vbnum.h"
#include "record/columns.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace talvenor {

double formulaNumberValue(const QString& number)
{
    QString digits;
    for (const QChar c : number)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits.isEmpty())
        return 0;
    const double value = digits.toDouble();
    return std::isfinite(value) ? value : 0;
}

namespace {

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
    QSet<QString> seen;
    // Contents repeat from record to record: each text is read once.
    QHash<QString, QString> shortForms;
    const auto content = [&shortForms](const FieldValue& v) {
        if (!v)
            return shortContent(v);
        auto it = shortForms.constFind(*v);
        if (it == shortForms.constEnd())
            it = shortForms.insert(*v, shortContent(v));
        return *it;
    };
    db.forEachRow(sql, {}, [&](const std::vector<FieldValue>& row) {
        scan.largestNumber = std::max(scan.largestNumber, formulaNumberValue(row[0].value_or(QString())));
        const QString label = joinLabel(row[1], content(row[2]), content(row[3]), content(row[4]), content(row[5]));
        const QString key = labelKey(label);
        if (!seen.contains(key)) {
            seen.insert(key);
            scan.labels << label;
        }
    });
    std::sort(scan.labels.begin(), scan.labels.end());
    return scan;
}

}  // namespace talvenor
