#pragma once
// The sheet of the longest search a test makes: seven rows of raw materials towards a
// 15-15-15 product, the other three rows empty. Each test ticks the seven rows and sets
// the strip (exact mode, precision 5, a free total) its own way.
#include "platform/window/ui_controls.h"
#include "record/window/sheet.h"

#include <QString>

#include <cstddef>

namespace talvenor::testing {

// The rows that take part in the long search: the first seven.
inline constexpr std::size_t kLongSearchRows = 7;

// Every number of the ten rows set to 0 but the N, P2O5, K2O and price of the first seven,
// and the design contents 15-15-15.
inline void fillLongSearchSheet(const Sheet& sheet)
{
    const double rows[kLongSearchRows][4] = {{46, 0, 0, 2000}, {11, 44, 0, 3300},  {0, 0, 60, 2600}, {0, 16, 0, 800},
                                             {0, 0, 0, 300},   {12, 12, 12, 2400}, {20, 5, 0, 2300}};
    for (std::size_t i = 0; i < 10; ++i) {
        for (TextBox* t : {sheet.shuliang()[i], sheet.n()[i], sheet.p2o5()[i], sheet.k2o()[i], sheet.youjizhi()[i],
                           sheet.h2o()[i], sheet.lvlizi()[i], sheet.qitayangfen()[i], sheet.jiage()[i]})
            t->setText(QStringLiteral("0"));
        if (i < kLongSearchRows) {
            sheet.n()[i]->setText(QString::number(rows[i][0]));
            sheet.p2o5()[i]->setText(QString::number(rows[i][1]));
            sheet.k2o()[i]->setText(QString::number(rows[i][2]));
            sheet.jiage()[i]->setText(QString::number(rows[i][3]));
        }
    }
    for (TextBox* t : {sheet.shejin(), sheet.shejip2o5(), sheet.shejik2o()})
        t->setText(QStringLiteral("15"));
}

}  // namespace talvenor::testing
