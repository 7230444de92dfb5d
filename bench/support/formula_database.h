#pragma once
// The formula database at the size a plant reaches after many years, made by the
// benchmarks themselves: formulas with their material rows, numbers, dates and contents
// filled as the program writes them, added over the years in date order.
//
// The number of formulas is TALVENOR_BENCH_FORMULAS (100,000 when unset). A made file is
// kept in TALVENOR_BENCH_DATA (a folder under the system's temporary folder when unset)
// and copied for each run, so that a large one is made once.
#include <QString>
#include <QTemporaryDir>

namespace talvenor::bench {

// TALVENOR_BENCH_FORMULAS, or `fallback`.
int formulaCount(int fallback = 100000);

// How many distinct products (name and standard contents) the formulas name: the usual
// 240, or one product per formula.
enum class Products { Usual, EachDistinct };

// The path of a formula database holding `count` formulas, made from the template beside
// this program when it is not there yet; empty when it cannot be made.
QString generatedDatabase(int count, Products products = Products::Usual);

// A program folder (the databases beside this program copied) whose only formula database
// is a copy of the generated one, named `name`.
struct ProgramFolder {
    QTemporaryDir dir;
    QString name = QStringLiteral("00-配方表(2026年12月01日)");
    bool ok = false;
    ProgramFolder(int count, Products products = Products::Usual);
    QString databasePath() const;
};

// The resident memory of this process in bytes.
double residentBytes();

}  // namespace talvenor::bench
