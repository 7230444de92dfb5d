#pragma once
// The combined query: every formula of the current database read in one of three sort
// orders, all of them or only those with lab results, into the query table, and shown
// fifteen to a page with the input and lab sums and the loss rate. Plain rules: the
// window writes what they give into its labels.
#include "platform/database.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace talvenor {

// The sort orders of the window's menu 排序(&P).
inline constexpr int kQueryByDate = 0;     // 按配方日期(&R)
inline constexpr int kQueryByNumber = 1;   // 按配方编号(&B)
inline constexpr int kQueryByName = 2;     // 按复混肥名称(&M)
// The display modes of menu 显示(&X) and the two option buttons.
inline constexpr int kShowAll = 0;         // 显示全部
inline constexpr int kShowWithLab = 1;     // 显示有化验项目

inline constexpr int kQueryPageRows = 15;

// The columns of table 配方 one record of a query result carries, in this order.
inline constexpr std::size_t kQueryColumnCount = 15;
inline constexpr const char* kQueryColumns[kQueryColumnCount] = {
    "年", "月", "日", "配方编号", "复合肥名称", "N投入含量", "P2O5投入含量", "K2O投入含量", "实际有机质",
    "实际水分含量", "化验N", "化验P2O5", "化验K2O", "化验有机质", "化验H2O"};
using QueryRecord = std::array<FieldValue, kQueryColumnCount>;

// The members of the query table, one text per loaded record each. Member m (from
// kBianhao on) is column m + 2 of a QueryRecord; kRiqi is the date of the first three.
enum QueryMember : int {
    kRiqi, kBianhao, kMingcheng, kTourun, kTourup2o5, kTouruk2o, kTouruyoujizhi, kTouruh2o,
    kHuayann, kHuayanp2o5, kHuayank2o, kHuayanyoujizhi, kHuayanh2o, kQueryMemberCount
};

// The sixteen columns of a page row, left to right as the window shows them.
enum QueryShownColumn : int {
    kColRiqi, kColBianhao, kColMingcheng, kColTourun, kColTourup2o5, kColTouruk2o, kColTouruh2o,
    kColTouruzong, kColTouruyoujizhi, kColHuayann, kColHuayanp2o5, kColHuayank2o, kColHuayanh2o,
    kColHuayanzong, kColHuayanyoujizhi, kColShengsunlv, kQueryShownColumnCount
};
using QueryRowTexts = std::array<QString, kQueryShownColumnCount>;

// The heading of a display mode: "综合查询(显示全部）" or "综合查询(显示有化验项目）".
QString queryHeading(int mode);

// Reads table 配方 of the database in a sort order: the records in ascending order of the
// order's key (its columns' texts joined end to end, a column without a value adding
// nothing), ties in the table's own order. Throws DbError when the table cannot be read.
// Here and in readQueryRecords a text is read no further than the sheet reads one
// (storedTextReadLimit).
std::vector<QueryRecord> runQuery(Database& db, int order);

// The keys (rowids) of every record of table 配方 in a sort order, as runQuery reads the
// records; read from the order's index where the file has it. Throws DbError.
std::vector<std::int64_t> queryKeys(Database& db, int order);
// The keys of the records that pass the lab filter, in a sort order. Throws DbError.
std::vector<std::int64_t> labQueryKeys(Database& db, int order);
// The records of the given keys, in the keys' order; a key that no record holds any more
// gives a record without values. Throws DbError.
std::vector<QueryRecord> readQueryRecords(Database& db, const std::vector<std::int64_t>& keys);

// The date of a record: year, ".", month, ".", day exactly as stored; empty when any of
// the three has no value.
QString queryDate(const FieldValue& year, const FieldValue& month, const FieldValue& day);
// The lab filter: N, P2O5, K2O and organic matter of the lab all have a value and at least
// one of them reads as a number other than 0 (the lab's moisture takes no part).
bool passesLabFilter(const QueryRecord& record);

// The sum of three contents as a page shows it: the numbers the texts begin with added,
// "#0.0", right-aligned to four; four blanks for a zero sum.
QString contentSumText(const QString& a, const QString& b, const QString& c);
// The loss rate from the two sums as shown: (lab / input - 1) x 100, "#0.0", right-aligned
// to four; empty when either sum reads as 0.
QString lossRateText(const QString& inputSum, const QString& labSum);

// The query table with its last loaded entry and its current page.
class QueryTable {
public:
    QueryTable() { reset(0); }

    // Entry `index` of a member; the empty text for any entry outside the table, so that a
    // page past a short table (after a failed load) reads as empty rows.
    const QString& entry(int member, int index) const;
    int size() const;

    // A load, in two steps: the table made anew for a result of `count` records (count +
    // 21 entries, all empty), then filled from the result in the display mode. The fill
    // sets the current page to the first and the last loaded entry only once it has
    // walked the whole result; a failure in between leaves both as they were.
    void reset(int count);
    void fill(int mode, int count, const std::function<const QueryRecord&(int)>& record);

    // A load by keys, which hold only the records that the display mode shows, in their
    // order: entry k is the record of keys[k], read with the other records of its page
    // when a page first shows it, so that the table holds one page of texts at any size.
    // The current page becomes the first. A page that cannot be read throws from entry()
    // and rowTexts().
    using PageReader = std::function<std::vector<QueryRecord>(const std::vector<std::int64_t>& keys)>;
    void load(std::vector<std::int64_t> keys, PageReader read);

    // jilushu: index of the last loaded entry (0 also when none was loaded).
    int jilushu() const { return jilushu_; }
    // dangqianye: the current page, 0 first.
    int dangqianye() const { return dangqianye_; }
    int lastPage() const { return jilushu_ / kQueryPageRows; }
    int pageCount() const { return lastPage() + 1; }

    // A page move: 0 first, 1 previous, 2 next, 3 last. A refused move gives its message
    // ("已经到达第一页!", "已经到达最后一页!") and changes nothing.
    std::optional<QString> move(int index);

    // The sixteen texts of entry `index` as a page row shows them. Throws vb::Error when a
    // content reads as a number beyond range.
    QueryRowTexts rowTexts(int index) const;

private:
    using Entry = std::array<QString, kQueryMemberCount>;
    static Entry entryOf(const QueryRecord& r);

    std::vector<Entry> entries_;           // a table held whole (reset and fill)
    std::vector<std::int64_t> keys_;       // a table read by pages (load)
    PageReader read_;
    mutable int cachedPage_ = -1;          // the page whose entries are in pageEntries_
    mutable std::vector<Entry> pageEntries_;
    int jilushu_ = 0;
    int dangqianye_ = 0;
};

}  // namespace talvenor
