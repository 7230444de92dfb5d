#pragma once
// Sheets as the outside solver method receives them, for its tests and its benchmark.
#include "calculation/solver_method.h"

#include <QString>

#include <array>
#include <vector>

namespace talvenor::calc::testing {

// A sheet as the calculation reads it: rows with contents (N, P2O5, K2O, organic
// matter, percent) and price per ton; fixed rows have an amount.
struct Row {
    std::array<float, 4> content;
    float price;
    bool ticked = true;
    float amount = 0;
};

struct Sheet {
    std::vector<Row> rows;
    std::array<float, 4> design{};
    std::array<QString, 4> loss{"0.0", "0.0", "0.0", "0.0"};
    float total = 1000;
    bool fixedTotal = false;
    QString mode = QStringLiteral("新版养分");
};

// What the run hands the solver for the sheet; the models are looked for in programDir.
inline SolverInput inputOf(const Sheet& s, const QString& programDir = QString())
{
    SolverInput in;
    std::array<std::array<float, 7>, 4> content{};
    float amount10 = 0;
    std::array<float, 4> fixed{};
    float price10 = 0;
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const Row& row = s.rows[i];
        if (row.ticked) {
            const auto k = static_cast<std::size_t>(in.n++);
            in.item[k] = static_cast<int>(i);
            for (std::size_t x = 0; x < 4; ++x) {
                in.content[x][k] = row.content[x];
                content[x][k] = row.content[x];
            }
            in.price[k] = row.price;
        } else {
            amount10 += row.amount;
            for (std::size_t x = 0; x < 4; ++x)
                fixed[x] += row.amount * row.content[x];
            price10 += row.amount * row.price;
        }
    }
    in.amount10 = amount10;
    for (std::size_t x = 0; x < 4; ++x)
        in.fixedContent[x] = fixed[x];
    in.price10 = price10;
    in.total = s.total;
    std::array<float, 4> target{};
    for (std::size_t x = 0; x < 4; ++x) {
        in.design[x] = s.design[x];
        in.designLossText[x] = s.loss[x];
        target[x] = s.design[x] / static_cast<float>(s.loss[x].toDouble() / 100 + 1);
    }
    in.fixedTotal = s.fixedTotal;
    in.bound = solverBounds(in.n, content, target, amount10, s.total);
    in.mode = s.mode;
    in.programDir = programDir;
    return in;
}

// Seven ticked rows and a fixed row of 50, for a 15-10-12 product with 5 % organic matter.
inline Sheet sevenItems()
{
    Sheet s;
    s.rows = {{{46, 0, 0, 0}, 2200},    {{11, 44, 0, 0}, 3300}, {{0, 0, 60, 0}, 2600},
              {{0, 16, 0, 0}, 800},     {{25, 0, 0, 0}, 900},   {{0, 0, 50, 0}, 3800},
              {{2, 1, 1, 40}, 1200},    {{0, 0, 0, 0}, 300, false, 50}};
    s.design = {15, 10, 12, 5};
    s.loss = {"-1.5", "0.0", "0.5", "0.0"};
    return s;
}

}  // namespace talvenor::calc::testing
