#include "database/record_scan.h"

#include "database/record_sources.h"
#include "platform/sql_text.h"
#include "platform/statement.h"
#include "platform/vbnum.h"
#include "record/columns.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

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

// How many products the pass seeks one by one before it walks the whole index instead.
constexpr int kSoughtProducts = 300;

bool sameValues(const std::vector<Database::RawValue>& row, const std::vector<std::optional<QByteArray>>& values)
{
    if (row.size() != values.size())
        return false;
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (bool(row[c]) != bool(values[c]))
            return false;
        if (row[c] && *row[c] != QByteArrayView(*values[c]))
            return false;
    }
    return true;
}

void keepValues(const std::vector<Database::RawValue>& row, std::vector<std::optional<QByteArray>>& values)
{
    values.resize(row.size());
    for (std::size_t c = 0; c < row.size(); ++c)
        values[c] = row[c] ? std::optional<QByteArray>(row[c]->toByteArray()) : std::nullopt;
}

// The distinct values of the five product columns, in the order of the products' index,
// each found by one seek from the one before: the next value of the last column under the
// same four, else of the fourth under the same three, and so on (a column without a value
// comes first, as in the index). Gives false, having handed over `limit` of them, when
// there are more; true when all were handed over.
bool forEachProductBySeeks(Database& db, int limit, const std::function<void(const std::vector<Database::RawValue>&)>& f)
{
    constexpr int kColumns = 5;
    QStringList columns;
    for (const char* c : kLabelColumns)
        columns << column(c);
    const QString table = quoteIdentifier(QString::fromUtf8(kFormulaTable));
    const auto prepare = [&db](const QString& sql) { return prepareStatement(db, sql); };
    // first; then for each level k the next value after a value, and the first value after none.
    StatementPtr first = prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 LIMIT 1").arg(columns.join(u','), table));
    std::array<StatementPtr, kColumns> after, afterNone;
    for (int k = 0; k < kColumns; ++k) {
        QStringList same;
        for (int j = 0; j < k; ++j)
            same << QStringLiteral("%1 IS ?%2 AND ").arg(columns[j]).arg(j + 1);
        const QString order = columns.mid(k).join(u',');
        after[std::size_t(k)] = prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 > ?%5 ORDER BY %6 LIMIT 1")
                                            .arg(columns.join(u','), table, same.join(QString()), columns[k])
                                            .arg(k + 1)
                                            .arg(order));
        afterNone[std::size_t(k)] = prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 IS NOT NULL ORDER BY %5 LIMIT 1")
                                                .arg(columns.join(u','), table, same.join(QString()), columns[k], order));
    }
    std::vector<std::optional<QByteArray>> current;
    std::vector<Database::RawValue> row(kColumns);
    // Runs a statement; true with `current` holding the row it found.
    const auto step = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            for (int c = 0; c < kColumns; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                    row[std::size_t(c)].reset();
                } else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    row[std::size_t(c)] = QByteArrayView(text, sqlite3_column_bytes(st, c));
                }
            }
            keepValues(row, current);
        }
        sqlite3_reset(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            db.fail(rc);
        return rc == SQLITE_ROW;
    };
    const auto bind = [&](sqlite3_stmt* st, int index, const std::optional<QByteArray>& v) {
        const int rc = v ? sqlite3_bind_text(st, index, v->constData(), int(v->size()), SQLITE_TRANSIENT)
                         : sqlite3_bind_null(st, index);
        if (rc != SQLITE_OK)
            db.fail(rc);
    };
    if (!step(first.get()))
        return true;
    for (int found = 1;; ++found) {
        // The statement's own texts are gone with its reset: the values are handed over from
        // the copy kept of them.
        for (int c = 0; c < kColumns; ++c)
            row[std::size_t(c)] = current[std::size_t(c)] ? Database::RawValue(QByteArrayView(*current[std::size_t(c)]))
                                                          : std::nullopt;
        f(row);
        if (found >= limit)
            return false;
        bool next = false;
        for (int k = kColumns - 1; k >= 0 && !next; --k) {
            const std::vector<std::optional<QByteArray>> from = current;
            sqlite3_stmt* st = from[std::size_t(k)] ? after[std::size_t(k)].get() : afterNone[std::size_t(k)].get();
            for (int j = 0; j < k; ++j)
                bind(st, j + 1, from[std::size_t(j)]);
            if (from[std::size_t(k)])
                bind(st, k + 1, from[std::size_t(k)]);
            next = step(st);
        }
        if (!next)
            return true;
    }
}

// The largest formula number: that of the plain numbers, read from the top of their index,
// and those of every other number (few as a rule), each read digit by digit.
double largestNumberOf(Database& db, const QString& table)
{
    double largest = 0;
    const auto onNumber = [&largest](const std::vector<Database::RawValue>& row) {
        if (row[0])
            largest = std::max(largest, digitsValue(*row[0]));
    };
    db.forEachRawRow(QStringLiteral("SELECT max(%1) FROM %2 WHERE %3").arg(plainNumberValue(), table, plainNumberTest()),
                     {}, onNumber);
    db.forEachRawRow(QStringLiteral("SELECT %1 FROM %2 WHERE NOT (%3)").arg(column("配方编号"), table, plainNumberTest()),
                     {}, onNumber);
    return largest;
}

// The labels of the distinct products, one row of the five product columns at a time.
// Labels that differ in blanks alone are one product: the first label met stands for it,
// and the others met are kept aside for the name order to decide between them.
class ProductLabels {
public:
    void add(const std::vector<Database::RawValue>& row)
    {
        QString label = vb::trimSpaces(row[0] ? QString::fromUtf8(*row[0]) : QString()).toString();
        label.reserve(label.size() + 24);
        label += u'(';
        for (std::size_t c = 1; c <= 4; ++c) {
            label += content(row[c]);
            label += c < 4 ? u'-' : u')';
        }
        const QString key = label.contains(u' ') ? labelKey(label) : label;
        const auto it = byKey_.constFind(key);
        if (it == byKey_.constEnd()) {
            byKey_.insert(key, labels.size());
            labels << label;
            return;
        }
        if (label == labels[*it])
            return;
        QStringList& others = otherLabels[*it];
        if (!others.contains(label))
            others << label;
    }
    // Every label forgotten (the contents' short forms stay known).
    void clear()
    {
        byKey_.clear();
        otherLabels.clear();
        labels.clear();
    }

    QStringList labels;
    QHash<qsizetype, QStringList> otherLabels;  // the rare keys met with more than one label

private:
    // Contents repeat across products: each is read once.
    QString content(const Database::RawValue& v)
    {
        if (!v)
            return noContent_;
        const auto it = shortForms_.constFind(QByteArray::fromRawData(v->data(), v->size()));
        if (it != shortForms_.constEnd())
            return *it;
        return *shortForms_.insert(v->toByteArray(), shortContent(QString::fromUtf8(*v)));
    }

    QHash<QString, qsizetype> byKey_;  // label key → its label in `labels`
    QHash<QByteArray, QString> shortForms_;
    const QString noContent_ = shortContent(FieldValue());
};

// Rare: labels alike but for blanks. The first record in name order of each product
// decides which label stands for it, found from the values each label was built from.
void settleLabelsAlike(Database& db, const QString& table, ProductLabels& found)
{
    QHash<QString, std::vector<FieldValue>> valuesOf;
    for (auto it = found.otherLabels.cbegin(); it != found.otherLabels.cend(); ++it)
        for (const QString& label : QStringList{found.labels[it.key()]} + it.value())
            valuesOf.insert(label, {});
    const QString distinctProducts = QStringLiteral("SELECT %1 FROM %2 GROUP BY %1").arg(productColumns(), table);
    db.forEachRow(distinctProducts, {}, [&](const std::vector<FieldValue>& row) {
        const QString label = productLabel(row[0], row[1], row[2], row[3], row[4]);
        const auto it = valuesOf.find(label);
        if (it != valuesOf.end() && it->empty())
            *it = row;
    });
    QStringList sameProduct;
    for (const char* c : kLabelColumns)
        sameProduct << QStringLiteral("%1 IS ?%2").arg(column(c)).arg(sameProduct.size() + 1);
    const QString firstInNameOrder = QStringLiteral("SELECT %1, rowid FROM %2 WHERE %3 ORDER BY 1, 2 LIMIT 1")
                                         .arg(sortKey(kSortByName), table, sameProduct.join(QStringLiteral(" AND ")));
    for (auto it = found.otherLabels.cbegin(); it != found.otherLabels.cend(); ++it) {
        std::optional<std::pair<QByteArray, qint64>> first;   // the engine's text order: UTF-8 bytes
        QString chosen;
        for (const QString& label : QStringList{found.labels[it.key()]} + it.value()) {
            db.forEachRow(firstInNameOrder, valuesOf.value(label), [&](const std::vector<FieldValue>& row) {
                const std::pair<QByteArray, qint64> at{row[0].value_or(QString()).toUtf8(),
                                                      row[1].value_or(QString()).toLongLong()};
                if (!first || at < *first) {
                    first = at;
                    chosen = label;
                }
            });
        }
        if (!chosen.isEmpty())
            found.labels[it.key()] = chosen;
    }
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
    scan.largestNumber = largestNumberOf(db, table);

    ProductLabels found;
    const auto onProduct = [&found](const std::vector<Database::RawValue>& row) { found.add(row); };
    // A plant has a few hundred products: they are found by seeking from one to the next in
    // the products' index. Beyond that many, one walk over the index in its order is cheaper.
    if (!forEachProductBySeeks(db, kSoughtProducts, onProduct)) {
        found.clear();
        std::vector<std::optional<QByteArray>> previous;
        db.forEachRawRow(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(productColumns(), table), {},
                         [&](const std::vector<Database::RawValue>& row) {
                             if (sameValues(row, previous))
                                 return;
                             keepValues(row, previous);
                             onProduct(row);
                         });
    }
    scan.labelsAlike = !found.otherLabels.isEmpty();
    if (scan.labelsAlike)
        settleLabelsAlike(db, table, found);
    scan.labels = std::move(found.labels);
    // The products come in the order of their values, which is nearly that of the labels.
    if (!std::is_sorted(scan.labels.begin(), scan.labels.end()))
        std::sort(scan.labels.begin(), scan.labels.end());
    return scan;
}

double largestFormulaNumber(Database& db)
{
    return largestNumberOf(db, quoteIdentifier(QString::fromUtf8(kFormulaTable)));
}

bool formulaNumberHeld(Database& db, double value)
{
    const QString table = quoteIdentifier(QString::fromUtf8(kFormulaTable));
    bool held = false;
    const auto onNumber = [&held, value](const std::vector<Database::RawValue>& row) {
        if (row[0] && digitsValue(*row[0]) == value)
            held = true;
    };
    // A whole number of up to fifteen digits is held exactly by the engine's integer.
    if (value >= 1 && value < 1e15 && value == std::floor(value))
        db.forEachRawRow(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 = %4 LIMIT 1")
                             .arg(table, plainNumberTest(), plainNumberValue(), QString::number(qint64(value))),
                         {}, [&held](const std::vector<Database::RawValue>&) { held = true; });
    else
        db.forEachRawRow(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column("配方编号"), table, plainNumberTest()),
                         {}, onNumber);
    if (!held)
        db.forEachRawRow(QStringLiteral("SELECT %1 FROM %2 WHERE NOT (%3)").arg(column("配方编号"), table, plainNumberTest()),
                         {}, onNumber);
    return held;
}

std::optional<ProductValues> storedProduct(Database& db, std::int64_t rowid)
{
    std::optional<ProductValues> product;
    db.forEachRow(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?1")
                      .arg(productColumns(), quoteIdentifier(QString::fromUtf8(kFormulaTable))),
                  {QString::number(rowid)}, [&product](const std::vector<FieldValue>& row) { product = row; });
    return product;
}

bool productHeldElsewhere(Database& db, const ProductValues& product, std::int64_t except)
{
    QStringList same;
    for (const char* c : kLabelColumns)
        same << QStringLiteral("%1 IS ?%2").arg(column(c)).arg(same.size() + 1);
    std::vector<FieldValue> params(product.begin(), product.end());
    params.push_back(QString::number(except));
    bool held = false;
    db.forEachRow(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND rowid<>?%3 LIMIT 1")
                      .arg(quoteIdentifier(QString::fromUtf8(kFormulaTable)), same.join(QStringLiteral(" AND ")))
                      .arg(params.size()),
                  params, [&held](const std::vector<FieldValue>&) { held = true; });
    return held;
}

namespace {

QString labelOf(const ProductValues& p) { return productLabel(p[0], p[1], p[2], p[3], p[4]); }

// Whether a record other than `except` holds a product with the label of `product`, the
// same values or others (contents written apart, blanks around the name). Such a record's
// name, its blanks trimmed, is that of `product`: it starts with it, or with a blank (as
// a text it is then below "!"), or it has none; the products' index holds each of these
// in order.
bool labelHeldElsewhere(Database& db, const ProductValues& product, std::int64_t except)
{
    const QString label = labelOf(product);
    const QString name = vb::trimSpaces(product[0].value_or(QString())).toString();
    const QString table = quoteIdentifier(QString::fromUtf8(kFormulaTable));
    const QString nameColumn = column("复合肥名称");
    const QString select = QStringLiteral("SELECT %1, rowid FROM %2 WHERE ").arg(productColumns(), table);
    bool held = false;
    const auto onRow = [&](const std::vector<FieldValue>& row) {
        if (!held && row[5].value_or(QString()).toLongLong() != except &&
            productLabel(row[0], row[1], row[2], row[3], row[4]) == label)
            held = true;
    };
    if (name.isEmpty()) {
        db.forEachRow(select + nameColumn + QStringLiteral(" IS NULL"), {}, onRow);
    } else {
        // Every text that starts with the name is below the name followed by the last
        // character there is.
        db.forEachRow(select + QStringLiteral("%1>=?1 AND %1<?2").arg(nameColumn),
                      {name, name + QString::fromUcs4(U"\U0010FFFF")}, onRow);
    }
    if (!held)
        db.forEachRow(select + QStringLiteral("%1<'!'").arg(nameColumn), {}, onRow);
    return held;
}

// Whether the ascending `labels` hold `label`.
bool holds(const QStringList& labels, const QString& label)
{
    const auto at = std::lower_bound(labels.cbegin(), labels.cend(), label);
    return at != labels.cend() && *at == label;
}

// Whether the ascending `labels` hold a label other than `label` and `except` that differs
// from `label` in blanks alone. No label starts with a blank (its name is trimmed), so such
// a label is the key itself, or it starts with the key's first m characters and a blank for
// some m: each of these is a range of the list that a binary search finds, so that a list
// of a million labels is not read through.
bool alikeLabelIn(const QStringList& labels, const QString& label, const QString& except)
{
    const QString key = labelKey(label);
    if (key != label && key != except && holds(labels, key))
        return true;
    for (qsizetype m = 1; m <= key.size(); ++m) {
        const QString start = key.first(m) + u' ';
        for (auto it = std::lower_bound(labels.cbegin(), labels.cend(), start);
             it != labels.cend() && it->startsWith(start); ++it)
            if (*it != label && *it != except && labelKey(*it) == key)
                return true;
    }
    return false;
}

}  // namespace

std::optional<LabelChange> labelChangeOfWrite(Database& db, const QStringList& labels,
                                              const std::optional<ProductValues>& before, std::int64_t written,
                                              bool deleted)
{
    std::optional<ProductValues> after;
    if (!deleted) {
        after = storedProduct(db, written);
        if (!after)
            return std::nullopt;
    }
    LabelChange change;
    const QString come = after ? labelOf(*after) : QString();
    if (before) {
        const QString gone = labelOf(*before);
        if ((!after || gone != come) && holds(labels, gone) && !productHeldElsewhere(db, *before, written) &&
            !labelHeldElsewhere(db, *before, written))
            change.gone = gone;
    }
    if (after && !holds(labels, come)) {
        if (alikeLabelIn(labels, come, change.gone))
            return std::nullopt;
        change.come = come;
    }
    return change;
}

void applyLabelChange(QStringList& labels, const LabelChange& change)
{
    if (!change.gone.isEmpty()) {
        const auto at = std::lower_bound(labels.cbegin(), labels.cend(), change.gone);
        if (at != labels.cend() && *at == change.gone)
            labels.removeAt(at - labels.cbegin());
    }
    if (!change.come.isEmpty()) {
        const auto at = std::lower_bound(labels.cbegin(), labels.cend(), change.come);
        if (at == labels.cend() || *at != change.come)
            labels.insert(at - labels.cbegin(), change.come);
    }
}

}  // namespace talvenor
