#include "platform/system_error.h"

#include "platform/report_file.h"
#include "platform/report_xlsx.h"
#include "report_sample.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace talvenor;

TEST(SystemErrorText, SaysWhatHappenedInWordsAndKeepsTheNumber)
{
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {ENOENT, "文件或文件夹不存在(系统错误号 2)"},
        {ENOSPC, "磁盘已满(系统错误号 28)"},
        {EACCES, "没有访问权限(系统错误号 13)"},
        {EROFS, "磁盘或文件系统是只读的(系统错误号 30)"},
        {EISDIR, "这是一个文件夹,不是文件(系统错误号 21)"},
        {ELOOP, "符号链接循环,或链接层次太多(系统错误号 40)"},
        {EDQUOT, "超出了磁盘配额(系统错误号 122)"},
        {999, "系统出错(系统错误号 999)"},
        {0, "未知的系统错误"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(systemErrorText(c.number), QString::fromUtf8(c.text)) << c.number;
}

TEST(SystemErrorText, ALibrarysEnglishTextBecomesTheSameWords)
{
    // What Qt's file layer says of a missing file is the C library's text of ENOENT.
    QTemporaryDir dir;
    QFile missing(dir.filePath("无此文件"));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(systemErrorTextOf(missing.errorString(), "不能打开文件"), systemErrorText(ENOENT));
    EXPECT_EQ(systemErrorTextOf(QString::fromLocal8Bit(std::strerror(ENOSPC)), "x"), systemErrorText(ENOSPC));
    // No number behind it: the caller's own words; a text already in the user's words stays.
    EXPECT_EQ(systemErrorTextOf("Unknown error", "写入文件时出错"), "写入文件时出错");
    EXPECT_EQ(systemErrorTextOf("", "写入文件时出错"), "写入文件时出错");
    EXPECT_EQ(systemErrorTextOf("Zip generic error ZIP_ERRNO", "写入出错"), "写入出错");
    EXPECT_EQ(systemErrorTextOf("文件过大", "x"), "文件过大");
}

namespace {

// No letter of a library's English in a text the user reads (the numbers stay).
bool hasEnglishWords(const QString& text)
{
    int run = 0;
    for (const QChar c : text) {
        run = (c.isLetter() && c.unicode() < 128) ? run + 1 : 0;
        if (run >= 3)
            return true;
    }
    return false;
}

}  // namespace

TEST(SystemErrorText, TheReportFilesFailuresAreToldInChinese)
{
    QTemporaryDir dir;
    const QString nowhere = dir.filePath("没有这个文件夹");
    const report::ReportGrid grid = report::testing::sampleReport();
    const QString saved = report::saveReportFile(grid, nowhere + "/a.rpxe");
    const QString read = report::readReportFile(nowhere + "/a.rpxe").error;
    const QString exported = report::exportXlsx(grid, nowhere + "/a.xlsx", "x");
    // A target that is a folder: the finished workbook cannot take its place.
    const QString folder = dir.filePath("占用.xlsx");
    ASSERT_TRUE(QDir().mkpath(folder + "/里面"));
    const QString replaced = report::exportXlsx(grid, folder, "x");
    for (const QString& why : {saved, read, exported, replaced}) {
        EXPECT_FALSE(why.isEmpty());
        // The file's own name may stand in the message; the words around it are Chinese.
        const QString words = QString(why).remove(QRegularExpression(QStringLiteral("“[^”]*”")));
        EXPECT_FALSE(hasEnglishWords(words)) << why.toStdString();
        EXPECT_TRUE(why.contains("系统错误号")) << why.toStdString();
    }
    EXPECT_TRUE(read.endsWith(systemErrorText(ENOENT))) << read.toStdString();
}
