// Files opened for what they are: a plain file opens; a FIFO, a device, a folder, a
// symbolic link where none may be followed, or nothing at all is refused at once with
// what the name held, and nothing it holds or points to is touched.
#include "platform/regular_file.h"

#include "unusual_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace talvenor::files {
namespace {

using unusual_files::kAtOnce;
using unusual_files::returnsWithin;

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Failing here ends the test before any case runs against paths that were never made.
        ASSERT_TRUE(dir.isValid());
        // Names outside ASCII check that each path reaches the functions under test as the bytes
        // QFile::encodeName gives, not as a QString.
        plain = dir.filePath(QStringLiteral("普通 文件.txt"));
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
        f.close();
        // The FIFO has neither reader nor writer, so a blocking open of it for reading would wait
        // forever; each case's open runs under returnsWithin for that reason.
        fifo = dir.filePath(QStringLiteral("管道.rpxe"));
        ASSERT_TRUE(unusual_files::makeFifo(fifo));
        folder = dir.filePath(QStringLiteral("文件夹"));
        ASSERT_TRUE(QDir().mkpath(folder));
        link = dir.filePath(QStringLiteral("链接.log"));
        ASSERT_TRUE(unusual_files::makeSymlink(plain, link));
    }

    // An unopenable file yields a marker rather than empty bytes, so a file that cannot be read
    // never compares equal to an empty one.
    QByteArray contentOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

    QTemporaryDir dir;
    QString plain, fifo, folder, link;
};

TEST_F(RegularFile, ReadingOpensOnlyAPlainFileAndRefusesEveryOtherKindAtOnce)
{
    // Each case says whether the open must succeed and, if not, which kind the refusal must report
    // and how its message must end; the text is empty for cases that open.
    const struct {
        const char* name;
        QString path;
        bool opens;
        PathKind kind;
        const char* words;
    } cases[] = {
        {"plain file", plain, true, PathKind::Regular, ""},
        {"link to a plain file: followed for reading", link, true, PathKind::Regular, ""},
        {"FIFO without a writer", fifo, false, PathKind::Fifo, "是一个管道(FIFO),不是普通文件"},
        {"folder", folder, false, PathKind::Directory, "是一个文件夹,不是文件"},
        {"character device", QStringLiteral("/dev/null"), false, PathKind::Device, "是一个设备,不是普通文件"},
        {"missing", dir.filePath(QStringLiteral("没有.rpxe")), false, PathKind::Missing, "不存在(系统错误号 2)"},
        {"below a plain file", plain + QStringLiteral("/x"), false, PathKind::Regular, "(系统错误号 20)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // inTime tells whether the open came back within kAtOnce, so an open that blocks on a FIFO
        // fails the case.
        const auto [inTime, result] = returnsWithin(kAtOnce, fifo, [&] {
            OpenFailure why;
            const int fd = openRegularForReading(QFile::encodeName(c.path).constData(), &why);
            return std::make_pair(fd, why);
        });
        EXPECT_TRUE(inTime);
        const auto [fd, why] = result;
        if (c.opens) {
            // ASSERT rather than EXPECT, since the descriptor is read and closed below.
            ASSERT_GE(fd, 0);
            char buf[8] = {};
            // The buffer starts zeroed and is twice the four bytes written in SetUp, so STREQ sees
            // a terminated string; a link case passing here proves the link was followed to the
            // plain file.
            EXPECT_EQ(::read(fd, buf, sizeof buf), 4);
            EXPECT_STREQ(buf, "kept");
            ::close(fd);
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(why.kind, c.kind);
            const QString text = refusalText(c.path, why);
            // The message must open with the path inside “ ” and close with the case's wording;
            // the full text is printed when either check fails.
            EXPECT_TRUE(text.startsWith(QStringLiteral("“") + c.path + QStringLiteral("”"))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.words))) << text.toStdString();
        }
    }
    // The reading attempts must leave the FIFO a FIFO, with nothing made in its place.
    EXPECT_TRUE(unusual_files::isFifo(fifo));
}

TEST_F(RegularFile, WritingEmptiesOrMakesAPlainFileAndNeverWritesThroughAnythingElse)
{
    // A FIFO that another program reads: opening it for writing would succeed at once,
    // so it is its kind that refuses it.
    const QString readFifo = dir.filePath(QStringLiteral("有读者的管道"));
    ASSERT_TRUE(unusual_files::makeFifo(readFifo));
    // O_NONBLOCK lets this read end open without a writer. Holding it open means a plain
    // write-open of readFifo would succeed.
    const int reader = ::open(QFile::encodeName(readFifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    const struct {
        const char* name;
        QString path;
        bool opens;
        PathKind kind;
    } cases[] = {
        {"new file", dir.filePath(QStringLiteral("新.log")), true, PathKind::Regular},
        {"existing plain file, emptied", dir.filePath(QStringLiteral("旧.log")), true, PathKind::Regular},
        {"link to a plain file: never followed", link, false, PathKind::Symlink},
        {"dangling link: nothing made where it points", dir.filePath(QStringLiteral("悬空.log")), false,
         PathKind::Symlink},
        {"FIFO without a reader", fifo, false, PathKind::Fifo},
        {"FIFO with a reader", readFifo, false, PathKind::Fifo},
        {"folder", folder, false, PathKind::Directory},
        {"character device", QStringLiteral("/dev/null"), false, PathKind::Device},
        {"in a folder that does not exist", dir.filePath(QStringLiteral("没有/x.log")), false, PathKind::Missing},
    };
    {
        // The existing file is seeded with "an old log" so that the later exact match on "new"
        // shows that opening emptied it rather than writing over its start.
        QFile old(cases[1].path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an old log");
    }
    const QString danglingTarget = dir.filePath(QStringLiteral("不应出现"));
    // The link points at a name that does not exist; following it for writing would create
    // danglingTarget, which is checked for at the end.
    ASSERT_TRUE(unusual_files::makeSymlink(danglingTarget, cases[3].path));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Here each case's own path goes to returnsWithin.
        const auto [inTime, result] = returnsWithin(kAtOnce, c.path, [&] {
            OpenFailure why;
            const int fd = openRegularForWriting(QFile::encodeName(c.path).constData(), &why);
            return std::make_pair(fd, why);
        });
        EXPECT_TRUE(inTime);
        const auto [fd, why] = result;
        if (c.opens) {
            ASSERT_GE(fd, 0);
            EXPECT_EQ(::write(fd, "new", 3), 3);
            ::close(fd);
            // Reading back exactly "new" covers both cases: the new file was made, and the old one
            // lost its ten bytes.
            EXPECT_EQ(contentOf(c.path), "new");
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(why.kind, c.kind);
        }
    }
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(cases[0].path).constData(), &made), 0);
    // Masking with 0777 drops the file-type bits so only permissions are compared.
    EXPECT_EQ(made.st_mode & 0777, 0600u);   // a new file is the writer's alone
    EXPECT_EQ(contentOf(plain), "kept");
    EXPECT_FALSE(QFileInfo::exists(danglingTarget));
    char buf[8];
    // With no writer left, a read on the non-blocking end returns 0 only if the pipe is empty.
    EXPECT_EQ(::read(reader, buf, sizeof buf), 0);   // nothing was written into the pipe
    ::close(reader);
    EXPECT_TRUE(unusual_files::isFifo(fifo));
    EXPECT_TRUE(unusual_files::isFifo(readFifo));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(RegularFile, PathKindTellsWhatANameHolds)
{
    EXPECT_EQ(pathKind(QFile::encodeName(plain).constData()), PathKind::Regular);
    // pathKind follows the link to the plain file, while the writing test expects a link to be
    // refused as Symlink.
    EXPECT_EQ(pathKind(QFile::encodeName(link).constData()), PathKind::Regular);
    EXPECT_EQ(pathKind(QFile::encodeName(fifo).constData()), PathKind::Fifo);
    EXPECT_EQ(pathKind(QFile::encodeName(folder).constData()), PathKind::Directory);
    EXPECT_EQ(pathKind("/dev/null"), PathKind::Device);
    EXPECT_EQ(pathKind(QFile::encodeName(dir.filePath("没有")).constData()), PathKind::Missing);
    // An empty path is reported as Missing rather than as some other kind.
    EXPECT_EQ(pathKind(""), PathKind::Missing);
}

}  // namespace
}  // namespace talvenor::files
