#pragma once
// What one pass over table 配方 finds: the largest formula number, from which new
// records are numbered, and the product labels of the query menu.
#include "platform/database.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace talvenor {

// The value of a formula number: its digits 0 to 9 in their order, read as a decimal
// number ("PF-12A3" → 123); 0 when it holds none.
double formulaNumberValue(const QString& number);

// The product label of a record: its name without leading and trailing blanks, then "("
// and the standard contents N, P2O5, K2O and organic matter, each read as a number and
// written in short form ("15.0" → 15, "0.5" → .5), joined by "-", then ")". A content
// without a value, or none that reads as a number, shows as 0.
QString productLabel(const FieldValue& name, const FieldValue& n, const FieldValue& p2o5, const FieldValue& k2o,
                     const FieldValue& organic);
// A label with every blank removed: labels equal in this form name one product.
QString labelKey(const QString& label);

// The columns a label is built from, in productLabel's order.
inline constexpr const char* kLabelColumns[] = {"复合肥名称", "N标准含量", "P2O5标准含量", "K2O标准含量", "标准有机质"};

// An index of table 配方 that serves the pass below: its name, what it holds (the text
// after "ON table") and, for an index of part of the table, which records (the text after
// "WHERE"). The pass reads the same with or without them, only slower without.
struct ScanIndex {
    QString name;
    QString columns;
    QString where;
};
const std::vector<ScanIndex>& scanIndexes();

struct FormulaScan {
    double largestNumber = 0;   // bianhaomax: 0 for an empty table
    QStringList labels;          // one per product, ascending by character code
    // Some labels differ in blanks alone: which of them stands for its product depends on
    // the records' name order, so any write can change the labels.
    bool labelsAlike = false;
};
// The largest formula number and the distinct labels of table 配方, each label kept as
// built for the first record in name order that gave it. The table's distinct products
// are read (one row each, in the order of the products' index where the file has it) and
// the number from the index of the plain numbers' values, so that the pass costs little
// more than the products it finds. Throws DbError when the table cannot be read.
FormulaScan scanFormulas(Database& db);
// The largest formula number alone (the first half of the pass).
double largestFormulaNumber(Database& db);
// Whether a record holds a formula number of this value (formulaNumberValue), as the
// numbering reads numbers: from the index of the plain numbers, and the other numbers
// (few as a rule) each read digit by digit.
bool formulaNumberHeld(Database& db, double value);

// The labels are a function of the distinct values of the five product columns (the
// kLabelColumns): a write changes them only through the products it takes away and
// brings, which these two tell, each with one read of the products' index.
using ProductValues = std::vector<FieldValue>;
// The product columns of the record with this rowid; nothing when there is none.
std::optional<ProductValues> storedProduct(Database& db, std::int64_t rowid);
// Whether a record other than `except` holds these product values.
bool productHeldElsewhere(Database& db, const ProductValues& product, std::int64_t except);
// What a write does to the labels: the label that goes (no record holds it any more) and
// the label that comes (no label was there for it); an empty text for neither.
struct LabelChange {
    QString gone;
    QString come;
};
// The change a write makes to the labels of a pass made before it whose labels were not
// alike (`labels`, ascending), `before` the product values the write replaced or removed
// (nothing for an added record) and `written` the record it wrote or deleted, with a few
// reads of the products' index instead of a whole pass (none beyond them when the write
// kept the set of products): a label goes when no record holds it any more, the written
// record's label comes when it is new. Nothing when the written record cannot be read, or
// when its label is alike but for blanks to another one (which label then stands for the
// product is a matter of the name order: a whole pass decides). `labels` is only read, so
// that a plant's list of a million labels is not copied for one write.
std::optional<LabelChange> labelChangeOfWrite(Database& db, const QStringList& labels,
                                              const std::optional<ProductValues>& before, std::int64_t written,
                                              bool deleted);
// The change made to `labels` (ascending) in place: the label that goes taken out, the one
// that comes put in its order.
void applyLabelChange(QStringList& labels, const LabelChange& change);

}  // namespace talvenor
