#pragma once
// A printed report read back as a reader would: the number of pages pdfinfo counts and the
// text pdftotext reads on each page, and what every printed formula report must show on
// them.
#include "program_output.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace talvenor::testing {

inline QString withoutBlanks(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

// The text of each page of a PDF, with its blanks; as many as pdfinfo counts pages.
inline QStringList pdfPageTexts(const QString& pdf)
{
    const QString info = QString::fromUtf8(programOutput(QStringLiteral("pdfinfo"), {pdf}));
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    EXPECT_TRUE(pages.hasMatch()) << info.toStdString();
    QStringList texts;
    for (int i = 1; i <= pages.captured(1).toInt(); ++i) {
        const QString n = QString::number(i);
        texts << QString::fromUtf8(programOutput(QStringLiteral("pdftotext"), {"-layout", "-f", n, "-l", n, pdf, "-"}));
    }
    return texts;
}

// The pages of a printed formula report: none without text, and the date on the page of
// the line it closes, the signatures' 审 核/制 表. `date` is the date cell's text.
inline void expectWholeFormulaReportPages(const QStringList& pages, const QString& date)
{
    ASSERT_FALSE(pages.isEmpty());
    int signatures = -1, dated = -1;
    for (int i = 0; i < pages.size(); ++i) {
        const QString text = withoutBlanks(pages[i]);
        EXPECT_FALSE(text.isEmpty()) << "page " << i + 1 << " of " << pages.size() << " holds no text";
        if (text.contains(QStringLiteral("审核:")) && text.contains(QStringLiteral("制表:"))) signatures = i;
        if (text.contains(withoutBlanks(date))) dated = i;
    }
    EXPECT_GE(signatures, 0) << "no page holds the signatures";
    EXPECT_EQ(dated, signatures) << "the date " << date.toStdString() << " is on page " << dated + 1
                                 << ", the signatures on page " << signatures + 1;
}

}  // namespace talvenor::testing
