#include "database/record_edit_rules.h"

#include "record/sheet_layout.h"

#include <QDir>

#include <cmath>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace talvenor {

RecordDate recordDate(const QDate& today)
{
    const auto two = [](int x) { return QString::number(x).rightJustified(2, u' '); };
    return {QString::number(today.year()).rightJustified(4, u'0'), two(today.month()), two(today.day())};
}

QString operationFailureText(const QString& operation, const QString& details)
{
    return operation + QStringLiteral("_出现错误!请检查...") + details;
}

namespace {

// What becomes of an edit whose record the file now at the database's name lacks.
QString editedRecordGoneWords()
{
    return QStringLiteral("正在修改的记录在新文件中已没有,不能保存;取消后可以看到新文件中的记录。");
}

}  // namespace

QString saveRefusedText(const DbError& e, const QString& file)
{
    QString text = operationFailureText(QStringLiteral("保存"), dbFailureDetails(e, file));
    if (e.number() == dberr::kRecordChanged)
        return text + QStringLiteral("\n输入的内容没有保存;取消后可以看到现在保存的记录");
    return text + QStringLiteral("\n输入的内容没有保存,仍在表上。");
}

QString editedRecordGoneText(const QString& file)
{
    return saveRefusedText(DbError(dberr::kRecordDeleted, editedRecordGoneWords()), file);
}

QString fileReplacedText(const FileReplacement& replacement)
{
    using Shown = FileReplacement::Shown;
    using Pending = FileReplacement::Pending;
    if (!replacement.unusable.isEmpty()) {
        QString text = replacement.unusable;
        if (!replacement.file.isEmpty())
            text += QStringLiteral("\n数据库文件:") + QDir::toNativeSeparators(replacement.file);
        return text + u'\n' +
               (replacement.pending == Pending::None
                    ? QStringLiteral("原来文件中的记录不再显示。")
                    : QStringLiteral("输入的内容都保留着,但不能保存到这个文件;取消后不再显示原来文件中的记录。"));
    }
    QString text = fileReplacedLead(replacement.file) + u'\n';
    switch (replacement.pending) {
    case Pending::None:
        text += replacement.shown == Shown::SameRecord      ? QStringLiteral("显示的是新文件中的同一个记录。")
                : replacement.shown == Shown::NearestRecord ? QStringLiteral("原来显示的记录在新文件中已没有,显示的是新文件中与它最近的记录。")
                                                            : QStringLiteral("新文件中没有记录。");
        break;
    case Pending::Edit:
        text += replacement.shown == Shown::SameRecord
                    ? QStringLiteral("输入的内容都保留着;保存时与新文件中的这个记录比较,它与开始修改时不同就不能保存。")
                    : QStringLiteral("输入的内容都保留着,但") + editedRecordGoneWords();
        break;
    case Pending::Add:
        text += QStringLiteral("输入的内容都保留着;新记录将保存到新文件中。");
        break;
    }
    return text;
}

QString withErrorNumber(const QString& details, int number)
{
    return details + QStringLiteral("(错误号:%1)").arg(number);
}

QString copyNotMadeText(const QString& target, const QString& details)
{
    return operationFailureText(QStringLiteral("复制到"),
                                QStringLiteral("\n当前记录没有复制到“%1”数据库。").arg(target) + details);
}

int formulaNumberWidth()
{
    const SheetBox* b = findSheetBox(QStringLiteral("peifangbianhao"));
    return b ? b->chars : 8;
}

QString numberTooWideText(const QString& operation)
{
    return QStringLiteral("新配方的编号超过了配方编号的%1位宽度,不能%2!").arg(formulaNumberWidth()).arg(operation);
}

QString renumberedText(const QString& given, const QString& stored)
{
    return QStringLiteral("配方编号“%1”已被其他程序保存的配方使用,新配方已改用编号“%2”保存。").arg(given, stored);
}

std::optional<QString> nextFormulaNumber(double bianhaomax)
{
    const double next = std::floor(bianhaomax) + 1;
    if (!std::isfinite(next) || next < 1)
        return QStringLiteral("1");
    const QString digits = QString::number(next, 'f', 0);
    if (digits.size() > formulaNumberWidth())
        return std::nullopt;
    return digits;
}

namespace {

// What a copy does with a field: takes the source's, keeps the new record's own, or starts
// it empty.
enum class OnCopy { Take, Keep, Clear };

constexpr int kEveryIndex = -2;

// The fields a copy does not take from its source; the first rule that names a field
// holds. Every field not named here is copied.
struct CopyRule {
    std::string_view name;
    int index;  // kEveryIndex for every index of a control array
    OnCopy onCopy;
};
constexpr CopyRule kNotCopied[] = {
    // The ticks are the new record's own.
    {"Check1", kEveryIndex, OnCopy::Keep},
    // Lab results belong to a product that was made, not to its copy; their derived total
    // is the new record's.
    {"huayan", 4, OnCopy::Keep},
    {"huayan", kEveryIndex, OnCopy::Clear},
    // The derived contents, the cost after loss with its loss ratio, and the reviewer.
    {"biaozong", -1, OnCopy::Keep},
    {"shejizong", -1, OnCopy::Keep},
    {"shejishengsunlvpinjun", -1, OnCopy::Keep},
    {"shizong", -1, OnCopy::Keep},
    {"chengpinn", -1, OnCopy::Keep},
    {"chengpinp2o5", -1, OnCopy::Keep},
    {"chengpink2o", -1, OnCopy::Keep},
    {"chengpinyoujizhi", -1, OnCopy::Keep},
    {"chengpinzong", -1, OnCopy::Keep},
    {"shijiage2", -1, OnCopy::Keep},
    {"Combo3", -1, OnCopy::Keep},
    {"shenghai", -1, OnCopy::Keep},
};
// The lab-result correction panel is the new record's own as a whole.
constexpr std::string_view kCorrectionPanel = "Frame1_";

OnCopy onCopy(std::string_view name, int index)
{
    if (name.starts_with(kCorrectionPanel))
        return OnCopy::Keep;
    for (const CopyRule& rule : kNotCopied)
        if (rule.name == name && (rule.index == kEveryIndex || rule.index == index))
            return rule.onCopy;
    return OnCopy::Take;
}

}  // namespace

SheetValue copiedFormula(const SheetValue& source, SheetValue fresh)
{
    // The whole source first, so that a field the sheet gains is copied without a word here.
    SheetValue copy = source;
    // The new record's fields in visit order, to put back the ones a copy does not take.
    std::vector<std::variant<int*, QString*>> own;
    visitSheetFields(fresh, [&own](const char*, int, auto& field) { own.emplace_back(&field); });
    std::size_t at = 0;
    visitSheetFields(copy, [&](const char* name, int index, auto& field) {
        const auto* mine = std::get<std::remove_reference_t<decltype(field)>*>(own[at++]);
        switch (onCopy(name, index)) {
        case OnCopy::Take: break;
        case OnCopy::Keep: field = *mine; break;
        case OnCopy::Clear: field = {}; break;
        }
    });
    return copy;
}

void stampNewRecord(SheetValue& v, const QString& number, const RecordDate& date)
{
    v.peifangbianhao = number;
    v.nian = date.nian;
    v.yue = date.yue;
    v.ri = date.ri;
}

namespace {

// The columns as a message names them: “备注”、“产地0”.
QString quotedColumns(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QStringLiteral("“%1”").arg(c);
    return quoted.join(QStringLiteral("、"));
}

}  // namespace

QString cutTextsShownText(const QStringList& columns, int limit)
{
    return QStringLiteral("本记录的%1超过%2个字符,只显示了前%2个字符;不修改时,保存照样保留存储的全部文字。")
        .arg(quotedColumns(columns), QString::number(limit));
}

QString replaceCutTextsQuestion(const QStringList& columns, int limit)
{
    return QStringLiteral("本记录的%1超过%2个字符,只显示了前%2个字符,修改后保存将以显示的文字替换存储的全部文字。\n"
                          "是:替换;否:保留存储的文字,其余的修改照样保存;取消:不保存。")
        .arg(quotedColumns(columns), QString::number(limit));
}

QString copiedInPartText(const QStringList& columns, int limit)
{
    return QStringLiteral("复制的记录中%1超过%2个字符,新记录只带上了前%2个字符;原记录存储的文字不变。")
        .arg(quotedColumns(columns), QString::number(limit));
}

}  // namespace talvenor
