// The texts the dialogs show: the program breaks its message lines with carriage returns;
// the names they propose; the types a file list names files by.
#include "platform/dialogs.h"
#include "platform/translations.h"

#include <gtest/gtest.h>

#include <limits>

namespace talvenor {
namespace {

TEST(DialogDisplayText, CarriageReturnsBreakLines)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"配方计算被停止！", "配方计算被停止！"},
        {"\r合计数量太大!请检查...", "\n合计数量太大!请检查..."},
        {"第一行\r\n第二行", "第一行\n第二行"},
        {"a\r\rb", "a\n\nb"},
        {"a\nb\r", "a\nb\n"},
        {"\r\n\r", "\n\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialogDisplayText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;
}

TEST(FileDialogName, TakesTheExtensionOfTheChosenFilter)
{
    const QStringList filters{QStringLiteral("Excel文件|*.xlsx"), QStringLiteral("报表文件|*.rpxe")};
    const struct {
        const char* name;
        int filter;
        const char* named;
    } cases[] = {
        {"Talvenor2022-6-16 10-20-30.xlsx", 2, "Talvenor2022-6-16 10-20-30.rpxe"},
        {"报表.rpxe", 1, "报表.xlsx"},
        {"报表.RPXE", 2, "报表.rpxe"},
        {"报表", 2, "报表.rpxe"},
        {"报表.txt", 1, "报表.txt.xlsx"},
        {"", 1, ""},
        {"报表.xlsx", 3, "报表.xlsx"},   // no such filter
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameForFilter(QString::fromUtf8(c.name), filters, c.filter), QString::fromUtf8(c.named)) << c.name;
    EXPECT_EQ(nameForFilter(QStringLiteral("a.xlsx"), {QStringLiteral("Excel文件 (*.xlsx)"), QStringLiteral("所有文件 (*)")}, 2),
              QStringLiteral("a.xlsx"));
}

TEST(FileNameFromTitle, KeepsWhatAFileNameCanHold)
{
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"示范复合肥有限公司", "示范复合肥有限公司"},
        {"  综合查询(显示全部）  ", "综合查询(显示全部）"},
        {"A/B\\C:D*E?F\"G<H>I|J", "A-B-C-D-E-F-G-H-I-J"},
        {"两行\n标题\t有  空白", "两行 标题 有 空白"},
        {"控制\x01字符", "控制-字符"},
        {"", "Talvenor"},
        {"   ", "Talvenor"},
        {"..", "Talvenor"},
        {"1.5", "1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNameFromTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
    // A long title is cut short.
    EXPECT_EQ(fileNameFromTitle(QString(500, u'肥')), QString(80, u'肥'));
}

// A file's type goes by its extension, in any letter case; a name without one (a leading
// dot starts a hidden file's name, not an extension) is a plain file.
TEST(FileTypeName, ByTheExtensionAlone)
{
    const struct {
        const char* name;
        bool folder;
        const char* type;
    } cases[] = {
        {"报表", true, "文件夹"},
        {"报表.rpxe", true, "文件夹"},
        {"配方单.rpxe", false, "Talvenor 报表文件"},
        {"配方单.RPXE", false, "Talvenor 报表文件"},
        {"Talvenor2022-6-16 10-20-30.xlsx", false, "Excel 工作表"},
        {"配方.pdf", false, "PDF 文档"},
        {"Talvenor.ini", false, "INI 文件"},
        {"报表.tar.gz", false, "GZ 文件"},
        {"配方数据库", false, "文件"},
        {".rpxe", false, "文件"},
        {"报表.", false, "文件"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileTypeName(QString::fromUtf8(c.name), c.folder).toStdString(), c.type) << c.name;
}

// A size reads in bytes below 1,024 of them, then in units each 1,024 of the one before,
// named as Chinese desktops name them (KB, not kB), with two decimals; a size that would
// read 1024.00 of a unit, at the edge of the next, reads 1.00 of that one.
TEST(FileSizeText, UnitsOf1024AtTheirBoundaries)
{
    constexpr qint64 KB = 1024, MB = KB * KB, GB = MB * KB, TB = GB * KB;
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 字节"},
        {1, "1 字节"},
        {592, "592 字节"},
        {1023, "1023 字节"},
        {1024, "1.00 KB"},
        {1025, "1.00 KB"},
        {1029, "1.00 KB"},
        {1030, "1.01 KB"},
        {41475, "40.50 KB"},
        {MB - 6, "1023.99 KB"},
        {MB - 5, "1.00 MB"},
        {MB - 1, "1.00 MB"},
        {MB, "1.00 MB"},
        {3 * MB, "3.00 MB"},
        {GB - 1, "1.00 GB"},
        {GB, "1.00 GB"},
        {5 * GB + GB / 2, "5.50 GB"},
        {TB, "1.00 TB"},
        {1024 * TB, "1.00 PB"},
        {std::numeric_limits<qint64>::max(), "8.00 EB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileSizeText(c.bytes).toStdString(), c.text) << c.bytes;
}

}  // namespace
}  // namespace talvenor
