/*
 * Gives each field of a sheet value a fixed place by walking visitSheetFields once over a blank
 * value, and builds undo's selection and restore, lookup by name and the record conversion on
 * those places. fieldIndex computes that table on first use and keeps it: each name and index pair
 * gets its visit position, whether undo restores it, whether it is a tick and which formula column
 * holds it. Every later walk of any value visits the same fields in the same order, so position k
 * always names the same field.
 */
#include "record/sheet_value.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace talvenor {

namespace {

// The fields undo and redo leave alone, by box name and index.
constexpr std::pair<std::string_view, int> kUndoLeavesAlone[] = {
    {"huayan", 4},           {"biaozong", -1},        {"shejizong", -1},         {"shejishengsunlvpinjun", -1},
    {"shizong", -1},         {"chengpinn", -1},       {"chengpinp2o5", -1},      {"chengpink2o", -1},
    {"chengpinyoujizhi", -1}, {"chengpinzong", -1},   {"shijiage2", -1},         {"Combo3", -1},
    {"shenghai", -1},        {"Frame1_biaon", -1},    {"Frame1_biaop2o5", -1},   {"Frame1_biaok2o", -1},
    {"Frame1_biaoyoujizhi", -1},
};

// Where each field stands in the visit order, and whether undo restores it; worked out
// once from the visit itself.
struct FieldIndex {
    // Key is the box name with its index (-1 for a single box); ticks and texts share one
    // numbering, the visit position.
    std::map<std::pair<std::string, int>, std::size_t, std::less<>> ordinal;  // texts and ticks alike
    std::vector<bool> restored;                                                 // by ordinal
    std::vector<bool> tick;                                                     // by ordinal
    // -1 when a column's field is not visited or is a row tick, so every non-negative entry points
    // at a text.
    std::array<int, kFormulaColumnCount> column{};                              // ordinal of each column's field, -1 none
    std::vector<bool> stored;                                                   // by ordinal: a column holds it
};

const FieldIndex& fieldIndex()
{
    // A function-local static is built once, on the first call, and then shared by every value.
    static const FieldIndex index = [] {
        FieldIndex ix;
        SheetValue probe;
        visitSheetFields(probe, [&ix](const char* name, int i, auto& value) {
            // emplace keeps the first ordinal of a repeated name and index, while the vectors
            // below still grow once per visit.
            ix.ordinal.emplace(std::make_pair(std::string(name), i), ix.restored.size());
            ix.restored.push_back(undoRestores(name, i));
            ix.tick.push_back(isSheetTick<decltype(value)>);
        });
        for (std::size_t c = 0; c < kFormulaColumnCount; ++c) {
            const FormulaColumn& col = kFormulaColumns[c];
            const auto it = ix.ordinal.find(std::make_pair(std::string(col.field), col.index));
            // For example, a column naming ("Check1", 3) would get -1, because that field is a
            // tick.
            ix.column[c] = it == ix.ordinal.end() || ix.tick[it->second] ? -1 : int(it->second);
        }
        // Sized after the walk so that it has one entry per ordinal; columns sharing a field mark
        // it once.
        ix.stored.assign(ix.restored.size(), false);
        for (const int ordinal : ix.column)
            if (ordinal >= 0)
                ix.stored[std::size_t(ordinal)] = true;
        return ix;
    }();
    return index;
}

// Every text field of a value by its ordinal (nullptr at a tick's).
template <class Value>
auto textFields(Value& v)
{
    using Text = std::conditional_t<std::is_const_v<Value>, const QString, QString>;
    std::vector<Text*> fields;
    fields.reserve(fieldIndex().restored.size());
    visitSheetFields(v, [&fields](const char*, int, auto& value) {
        // A tick's place gets nullptr so that the vector's indices stay equal to the ordinals.
        if constexpr (isSheetTick<decltype(value)>)
            fields.push_back(nullptr);
        else
            fields.push_back(&value);
    });
    return fields;
}

template <class Value>
auto* textByName(Value& v, std::string_view name, int index)
{
    using Text = std::conditional_t<std::is_const_v<Value>, const QString, QString>;
    const FieldIndex& ix = fieldIndex();
    const auto it = ix.ordinal.find(std::make_pair(std::string(name), index));
    // Each successful lookup builds the whole pointer vector and takes one entry, so it walks
    // every field.
    if (it == ix.ordinal.end() || ix.tick[it->second])
        return static_cast<Text*>(nullptr);
    return textFields(v)[it->second];
}

}  // namespace

int tickedRows(const SheetValue& v)
{
    // Counts only ticks equal to exactly 1.
    return int(std::count(v.Check1.begin(), v.Check1.end(), 1));
}

bool undoRestores(std::string_view name, int index)
{
    // Linear scan of the leave-alone table: ("huayan", 4) gives false, ("huayan", 3) gives true.
    return std::none_of(std::begin(kUndoLeavesAlone), std::end(kUndoLeavesAlone),
                        [&](const auto& f) { return f.first == name && f.second == index; });
}

SheetValue undoSelection(SheetValue v)
{
    const std::vector<bool>& restored = fieldIndex().restored;
    std::size_t k = 0;
    visitSheetFields(v, [&](const char*, int, auto& value) {
        // Resets ticks to 0 and texts to an empty QString; k advances on every visit, restored or
        // not.
        if (!restored[k++])
            value = {};
    });
    return v;
}

SheetValue withUndoFields(SheetValue current, const SheetValue& snapshot)
{
    const std::vector<bool>& restored = fieldIndex().restored;
    std::vector<const void*> from;
    from.reserve(restored.size());
    // The type-erased pointers are cast back below; that holds because both walks visit the same
    // types in the same order.
    visitSheetFields(snapshot, [&from](const char*, int, const auto& value) { from.push_back(&value); });
    std::size_t k = 0;
    visitSheetFields(current, [&](const char*, int, auto& value) {
        if (restored[k])
            value = *static_cast<const std::decay_t<decltype(value)>*>(from[k]);
        ++k;
    });
    return current;
}

std::vector<QString*> sheetTexts(SheetValue& v) { return textFields(v); }

std::vector<const QString*> sheetTexts(const SheetValue& v) { return textFields(v); }

int sheetTextPlace(std::string_view name, int index)
{
    const FieldIndex& ix = fieldIndex();
    const auto it = ix.ordinal.find(std::make_pair(std::string(name), index));
    // Same test as textByName, giving the place that sheetTexts' vectors use.
    return it == ix.ordinal.end() || ix.tick[it->second] ? -1 : int(it->second);
}

QString* sheetText(SheetValue& v, std::string_view name, int index) { return textByName(v, name, index); }

const QString* sheetText(const SheetValue& v, std::string_view name, int index)
{
    return textByName(v, name, index);
}

bool columnHasField(const FormulaColumn& column)
{
    const FieldIndex& ix = fieldIndex();
    const auto it = ix.ordinal.find(std::make_pair(std::string(column.field), column.index));
    return it != ix.ordinal.end() && !ix.tick[it->second];
}

QString* columnField(SheetValue& v, const FormulaColumn& column)
{
    return sheetText(v, column.field, column.index);
}

const QString* columnField(const SheetValue& v, const FormulaColumn& column)
{
    return sheetText(v, column.field, column.index);
}

bool fieldIsStored(std::string_view name, int index)
{
    const FieldIndex& ix = fieldIndex();
    const auto it = ix.ordinal.find(std::make_pair(std::string(name), index));
    // False for an unknown field, and for a tick, since no column's ordinal ever points at one.
    return it != ix.ordinal.end() && ix.stored[it->second];
}

FormulaRecordTexts recordOfSheet(const SheetValue& v)
{
    const auto fields = textFields(v);
    const FieldIndex& ix = fieldIndex();
    FormulaRecordTexts record;
    for (std::size_t c = 0; c < kFormulaColumnCount; ++c)
        if (ix.column[c] >= 0)
            record[c] = *fields[std::size_t(ix.column[c])];
    return record;
}

void loadRecordIntoSheet(const FormulaRecordTexts& record, SheetValue& v)
{
    const auto fields = textFields(v);
    const FieldIndex& ix = fieldIndex();
    for (std::size_t c = 0; c < kFormulaColumnCount; ++c)
        if (ix.column[c] >= 0)
            *fields[std::size_t(ix.column[c])] = record[c];
}

}  // namespace talvenor
