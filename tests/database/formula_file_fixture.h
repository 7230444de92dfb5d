#pragma once
// A test over a new formula database (the template's copy, with no record) in a scratch
// folder.
#include "database/scratch_formulas.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace talvenor::testing {

class FormulaFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("01-配方表(2023年03月05日)"));
        ASSERT_TRUE(makeFormulaDatabase(path));
    }

    QTemporaryDir dir;
    QString path;
};

}  // namespace talvenor::testing
