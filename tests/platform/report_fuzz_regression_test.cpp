// A quick run of what the fuzz targets check (scripts/fuzz.sh runs them at length): the
// seed inputs and a fixed set of their mutations (bytes changed, cut, repeated, spliced)
// must each be refused with a reason or work whole.
#include "report_fuzz_checks.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace talvenor::report {
namespace {

QList<QByteArray> seeds(const char* kind)
{
    QList<QByteArray> out;
    const QDir dir(QStringLiteral(TALVENOR_SOURCE_DIR "/tests/platform/fuzz_seeds/") + kind);
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) out << f.readAll();
    }
    return out;
}

// The n-th mutation of a seed, the same on every run.
QByteArray mutate(const QByteArray& seed, std::mt19937& rng, const char* alphabet)
{
    QByteArray s = seed;
    const auto pick = [&](qsizetype n) { return qsizetype(rng() % std::uint32_t(std::max<qsizetype>(n, 1))); };
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 5) {
        case 0:
            if (!s.isEmpty()) s[pick(s.size())] = char(rng());
            break;
        case 1:
            s.truncate(pick(s.size() + 1));
            break;
        case 2:
            s.insert(pick(s.size() + 1), alphabet[rng() % std::strlen(alphabet)]);
            break;
        case 3: {
            const qsizetype at = pick(s.size()), n = pick(s.size() - at + 1);
            s.insert(pick(s.size() + 1), s.mid(at, n));
            break;
        }
        default: {
            // Numbers swapped for extreme ones, where the checks on sizes and indices bite.
            static const char* const extremes[] = {"0", "-1", "65536", "1e308", "2.5", "10000", "256", "null", "[]"};
            const qsizetype at = s.indexOf(QByteArray::number(int(rng() % 40)), pick(s.size()));
            if (at >= 0) s.replace(at, 1, extremes[rng() % std::size(extremes)]);
        }
        }
    }
    return s;
}

TEST(ReportFuzzRegression, ReportFilesAreRefusedWithAReasonOrWorkWhole)
{
    const QList<QByteArray> files = seeds("report_file");
    ASSERT_FALSE(files.isEmpty());
    std::mt19937 rng(13);
    for (const QByteArray& s : files) EXPECT_TRUE(testing::reportBytesBehave(s));
    for (int i = 0; i < 3000; ++i) {
        const QByteArray input = mutate(files[i % files.size()], rng, "{}[],:\"0123456789-.e ");
        EXPECT_TRUE(testing::reportBytesBehave(input)) << input.toStdString();
    }
}

TEST(ReportFuzzRegression, ScriptsAreRefusedWithAReasonOrGiveAValue)
{
    const QList<QByteArray> scripts = seeds("report_script");
    ASSERT_FALSE(scripts.isEmpty());
    std::mt19937 rng(17);
    for (const QByteArray& s : scripts) EXPECT_TRUE(testing::scriptBehaves(QString::fromUtf8(s)));
    for (int i = 0; i < 5000; ++i) {
        const QByteArray input = mutate(scripts[i % scripts.size()], rng, "()+-*/:,.=ABCDSUMabcd0123456789e ");
        EXPECT_TRUE(testing::scriptBehaves(QString::fromUtf8(input))) << input.toStdString();
    }
}

}  // namespace
}  // namespace talvenor::report
