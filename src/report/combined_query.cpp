/*
 * Reads the formula table for the combined query and turns its records into the texts a page row
 * shows. A result reaches QueryTable in one of two ways. runQuery with reset and fill holds every
 * entry in entries_. queryKeys or labQueryKeys with load keep only rowids, and entry() reads one
 * page of records at a time through the page reader, caching that page. Both ways convert records
 * through entryOf, and rowTexts derives the content sums and the loss rate from the texts those
 * entries give.
 */
#include "report/combined_query.h"

#include "database/record_sources.h"
#include "platform/sql_text.h"
#include "platform/vbnum.h"
#include "record/byte_limits.h"
#include "record/columns.h"

#include <QStringList>

#include <cmath>

namespace talvenor {

namespace {

// A lasting empty text, so entry() can return a reference for any request outside the table.
const QString kNoText;

// Order 0 and any unknown value both fall back to sorting by date.
int sortItemOf(int order)
{
    switch (order) {
    case kQueryByNumber:
        return kSortByNumber;
    case kQueryByName:
        return kSortByName;
    default:
        return kSortByDate;
    }
}

// One decimal place, then padded to width four, so 5 becomes "5.0" before alignment.
QString alignedFormat(double v) { return vb::youduiqi(vb::Format(v, QStringLiteral("#0.0")), 4); }

// The query's columns, each read no further than the sheet reads a stored text: a huge
// value another tool stored slows no page (a page shows the start of a text in any case).
QStringList boundedQueryColumns()
{
    QStringList columns;
    // Each quoted column is wrapped in substr(col,1,limit), so no text read here is longer than
    // the limit.
    for (const char* c : kQueryColumns)
        columns << QStringLiteral("substr(%1,1,%2)").arg(quoteIdentifier(QString::fromUtf8(c))).arg(storedTextReadLimit());
    return columns;
}

}  // namespace

QString queryHeading(int mode)
{
    return mode == kShowWithLab ? QStringLiteral("综合查询(显示有化验项目）") : QStringLiteral("综合查询(显示全部）");
}

std::vector<QueryRecord> runQuery(Database& db, int order)
{
    // Appending rowid to ORDER BY makes records with equal sort keys come back in the table's own
    // order.
    const QStringList columns = boundedQueryColumns();
    // The same keys as the main window's sort menu orders by.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, rowid")
                            .arg(columns.join(u','), quoteIdentifier(QString::fromUtf8(kFormulaTable)),
                                 sortKey(sortItemOf(order)));
    std::vector<QueryRecord> records;
    db.forEachRow(sql, {}, [&records](const std::vector<FieldValue>& row) {
        QueryRecord& r = records.emplace_back();
        // Row column c goes straight to record column c, since the select lists kQueryColumns in
        // order.
        for (std::size_t c = 0; c < kQueryColumnCount; ++c) r[c] = row[c];
    });
    return records;
}

namespace {

QString queryOrderBy(int order)
{
    // Shared by both key queries so they order rows exactly as runQuery does.
    return QStringLiteral(" FROM %1 ORDER BY %2, rowid")
        .arg(quoteIdentifier(QString::fromUtf8(kFormulaTable)), sortKey(sortItemOf(order)));
}

}  // namespace

std::vector<std::int64_t> queryKeys(Database& db, int order)
{
    std::vector<std::int64_t> keys;
    db.forEachRawRow(QStringLiteral("SELECT rowid") + queryOrderBy(order), {},
                     [&keys](const std::vector<Database::RawValue>& row) {
                         // A row without a rowid value gives key 0.
                         keys.push_back(row[0] ? row[0]->toLongLong() : 0);
                     });
    return keys;
}

std::vector<std::int64_t> labQueryKeys(Database& db, int order)
{
    QStringList columns;
    // Only the four lab columns the filter reads are fetched, not whole records.
    for (std::size_t c = 10; c <= 13; ++c)
        columns << quoteIdentifier(QString::fromUtf8(kQueryColumns[c]));
    std::vector<std::int64_t> keys;
    // One record is reused for every row; only columns 10 to 13 are ever set, and those are all
    // passesLabFilter reads.
    QueryRecord r;
    db.forEachRawRow(QStringLiteral("SELECT rowid,%1").arg(columns.join(u',')) + queryOrderBy(order), {},
                     [&](const std::vector<Database::RawValue>& row) {
                         for (std::size_t c = 10; c <= 13; ++c)
                             r[c] = row[c - 9] ? FieldValue(QString::fromUtf8(*row[c - 9])) : FieldValue();
                         if (passesLabFilter(r))
                             keys.push_back(row[0] ? row[0]->toLongLong() : 0);
                     });
    return keys;
}

std::vector<QueryRecord> readQueryRecords(Database& db, const std::vector<std::int64_t>& keys)
{
    // Sized to the keys up front, so a key that matches no row keeps a record without values.
    std::vector<QueryRecord> records(keys.size());
    if (keys.empty())
        return records;
    const QStringList columns = boundedQueryColumns();
    QStringList marks;
    std::vector<FieldValue> params;
    for (const std::int64_t key : keys) {
        // Each key is bound as a numbered parameter; three keys give "IN (?1,?2,?3)".
        params.push_back(QString::number(key));
        marks << QStringLiteral("?%1").arg(params.size());
    }
    db.forEachRow(QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid IN (%3)")
                      .arg(columns.join(u','), quoteIdentifier(QString::fromUtf8(kFormulaTable)), marks.join(u',')),
                  params, [&](const std::vector<FieldValue>& row) {
                      // The row's own rowid finds its slots, and every position holding that key
                      // is filled, so a key listed twice gets the record twice.
                      const std::int64_t key = row[0].value_or(QString()).toLongLong();
                      for (std::size_t i = 0; i < keys.size(); ++i)
                          if (keys[i] == key)
                              for (std::size_t c = 0; c < kQueryColumnCount; ++c) records[i][c] = row[c + 1];
                  });
    return records;
}

QString queryDate(const FieldValue& year, const FieldValue& month, const FieldValue& day)
{
    if (!year || !month || !day)
        return QString();
    // Parts are joined as stored, with no padding: texts "a", "b" and "c" give "a.b.c".
    return *year + u'.' + *month + u'.' + *day;
}

bool passesLabFilter(const QueryRecord& r)
{
    // 化验N, 化验P2O5, 化验K2O and 化验有机质: columns 10 to 13.
    bool nonZero = false;
    for (std::size_t c = 10; c <= 13; ++c) {
        // Any of the four columns without a value rejects the record at once.
        if (!r[c])
            return false;
        // All four values present but all reading as 0 still rejects the record.
        if (vb::ValUnbounded(*r[c]) != 0)
            nonZero = true;
    }
    return nonZero;
}

QString contentSumText(const QString& a, const QString& b, const QString& c)
{
    const double s = vb::Val(a) + vb::Val(b) + vb::Val(c);
    // For example, "1.5", "2" and an empty text sum to 3.5, shown as "3.5" padded to four; a zero
    // sum gives four blanks, not "0.0".
    return s == 0 ? QStringLiteral("    ") : alignedFormat(s);
}

QString lossRateText(const QString& inputSum, const QString& labSum)
{
    const double lab = vb::Val(labSum);
    const double input = vb::Val(inputSum);
    // A zero on either side returns empty, which also keeps the division from seeing a zero input.
    if (lab == 0 || input == 0)
        return QString();
    // The quotient as its 15 significant digits, as the rate was always worked out.
    const double q = vb::CDbl(vb::Str(vb::Divide(lab, input)));
    return alignedFormat((q - 1) * 100);
}

QueryTable::Entry QueryTable::entryOf(const QueryRecord& r)
{
    Entry e;
    e[kRiqi] = queryDate(r[0], r[1], r[2]);
    // Member m takes column m + 2, because the date member alone consumes columns 0 to 2.
    for (int m = kBianhao; m < kQueryMemberCount; ++m) e[std::size_t(m)] = r[std::size_t(m + 2)].value_or(QString());
    return e;
}

// A paged table reports 21 entries beyond its keys, matching the spare entries reset allocates;
// those extra entries read as empty.
int QueryTable::size() const { return read_ ? int(keys_.size()) + 21 : int(entries_.size()); }

const QString& QueryTable::entry(int member, int index) const
{
    if (member < 0 || member >= kQueryMemberCount || index < 0 || index >= size())
        return kNoText;
    if (!read_)
        return entries_[std::size_t(index)][std::size_t(member)];
    // The trailing entries past the last key have no record and read as empty.
    if (std::size_t(index) >= keys_.size())
        return kNoText;
    // With 15 rows a page, index 32 is page 2, row 2 of the cached page.
    const int page = index / kQueryPageRows;
    // Only a change of page triggers a read; the cache members are mutable so a const read can
    // refill them.
    if (page != cachedPage_) {
        const std::size_t first = std::size_t(page) * kQueryPageRows;
        const std::size_t end = std::min(keys_.size(), first + kQueryPageRows);
        const std::vector<QueryRecord> records =
            read_(std::vector<std::int64_t>(keys_.begin() + std::ptrdiff_t(first), keys_.begin() + std::ptrdiff_t(end)));
        std::vector<Entry> entries;
        for (const QueryRecord& r : records) entries.push_back(entryOf(r));
        // Resized to the page's key count, so every index of the page has a slot even if the
        // reader returned fewer records; the missing ones read as empty.
        entries.resize(end - first);
        // The cache and its page number change only after the read and conversion succeed; a
        // throwing read leaves the previous page cached.
        pageEntries_ = std::move(entries);
        cachedPage_ = page;
    }
    return pageEntries_[std::size_t(index % kQueryPageRows)][std::size_t(member)];
}

void QueryTable::reset(int count)
{
    keys_.clear();
    read_ = nullptr;
    cachedPage_ = -1;
    pageEntries_.clear();
    // A negative count is treated as 0, and the 21 spare entries are always added.
    entries_.assign(std::size_t(std::max(count, 0)) + 21, {});
}

void QueryTable::load(std::vector<std::int64_t> keys, PageReader read)
{
    entries_.clear();
    keys_ = std::move(keys);
    read_ = std::move(read);
    cachedPage_ = -1;
    pageEntries_.clear();
    dangqianye_ = 0;
    // Index of the last key; an empty key list also gives 0.
    jilushu_ = std::max(int(keys_.size()) - 1, 0);
}

void QueryTable::fill(int mode, int count, const std::function<const QueryRecord&(int)>& record)
{
    // k is the index of the last entry written, so -1 means none yet.
    int k = -1;
    for (int i = 0; i < count; ++i) {
        const QueryRecord& r = record(i);
        // In lab mode a rejected record leaves no gap, so the entries stay contiguous.
        if (mode == kShowWithLab && !passesLabFilter(r))
            continue;
        // If fill walks past the size reset gave, the table grows to 21 entries beyond k.
        if (++k >= size())
            entries_.resize(std::size_t(k) + 21);
        entries_[std::size_t(k)] = entryOf(r);
    }
    dangqianye_ = 0;
    // Both an empty result and a one-entry result report 0 here.
    jilushu_ = std::max(k, 0);
}

std::optional<QString> QueryTable::move(int index)
{
    // Any index other than 0 to 3 leaves the page unchanged and gives no message.
    switch (index) {
    case 0:
        dangqianye_ = 0;
        break;
    case 1:
        if (dangqianye_ == 0)
            return QStringLiteral("已经到达第一页!");
        --dangqianye_;
        break;
    case 2:
        // For example, jilushu 31 gives last page 2, and from page 2 the move to the next page is
        // refused.
        if (dangqianye_ == lastPage())
            return QStringLiteral("已经到达最后一页!");
        ++dangqianye_;
        break;
    case 3:
        dangqianye_ = lastPage();
        break;
    default:
        break;
    }
    return std::nullopt;
}

QueryRowTexts QueryTable::rowTexts(int index) const
{
    QueryRowTexts t;
    t[kColRiqi] = entry(kRiqi, index);
    t[kColBianhao] = entry(kBianhao, index);
    t[kColMingcheng] = entry(kMingcheng, index);
    const auto value = [&](int member) {
        const QString& text = entry(member, index);
        // A content that reads as 0 is shown blank, and the sums below are taken from these shown
        // texts.
        return vb::Val(text) == 0 ? QString() : text;
    };
    t[kColTourun] = value(kTourun);
    t[kColTourup2o5] = value(kTourup2o5);
    t[kColTouruk2o] = value(kTouruk2o);
    t[kColTouruyoujizhi] = value(kTouruyoujizhi);
    t[kColTouruh2o] = value(kTouruh2o);
    t[kColHuayann] = value(kHuayann);
    t[kColHuayanp2o5] = value(kHuayanp2o5);
    t[kColHuayank2o] = value(kHuayank2o);
    t[kColHuayanyoujizhi] = value(kHuayanyoujizhi);
    t[kColHuayanh2o] = value(kHuayanh2o);
    t[kColTouruzong] = contentSumText(t[kColTourun], t[kColTourup2o5], t[kColTouruk2o]);
    t[kColHuayanzong] = contentSumText(t[kColHuayann], t[kColHuayanp2o5], t[kColHuayank2o]);
    // The rate is worked from the displayed sums, so a sum shown as four blanks reads as 0 and
    // empties the rate.
    t[kColShengsunlv] = lossRateText(t[kColTouruzong], t[kColHuayanzong]);
    return t;
}

}  // namespace talvenor
