/*
 * Builds on Form1Fixture: SetUp runs the base SetUp first, then sets the sheet and the strip to
 * known values, so each test starts alike. Helpers type into the same boxes a user edits and read
 * them back as numbers, so tests go through the window's own text handling.
 */
#pragma once
// A main window with an empty sheet ready for a run: no row ticked, every design content
// and loss rate 0, a fixed total of 1000 without price priority, in edit state.
#include "app/window/form1_fixture.h"

#include <QTest>

#include <initializer_list>

namespace talvenor::testing {

class CalculationWindow : public Form1Fixture {
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        form->sheet().nengfoubianji(true);
        // Only rows 0 to 9 are cleared; row 10, which the tests read as the totals row, keeps what
        // the base left in it.
        for (int i = 0; i < 10; ++i)
            row(i, 0, 0, 0, 0, 0);
        for (TextBox* t :
             {form->sheet().shejin(), form->sheet().shejip2o5(), form->sheet().shejik2o(),
              form->sheet().shejiyoujizhi(), form->sheet().shejishengsunlvn(), form->sheet().shejishengsunlvp2o5(),
              form->sheet().shejishengsunlvk2o(), form->sheet().shejishengsunlvyoujizhi()})
            t->setText(QStringLiteral("0"));
        form->calculation().Check3()->setValue(1);
        form->calculation().Check4()->setValue(0);
        form->calculation().Combo1()->setText(QStringLiteral("1000"));
    }
    void row(int i, double amount, double n, double p, double k, double price, bool tick = false)
    {
        const std::size_t r = std::size_t(i);
        form->sheet().shuliang()[r]->setText(QString::number(amount));
        form->sheet().n()[r]->setText(QString::number(n));
        form->sheet().p2o5()[r]->setText(QString::number(p));
        form->sheet().k2o()[r]->setText(QString::number(k));
        form->sheet().youjizhi()[r]->setText(QStringLiteral("0"));
        form->sheet().h2o()[r]->setText(QStringLiteral("0"));
        form->sheet().lvlizi()[r]->setText(QStringLiteral("0"));
        form->sheet().qitayangfen()[r]->setText(QStringLiteral("0"));
        form->sheet().jiage()[r]->setText(QString::number(price));
        form->sheet().Check1()[r]->setValue(tick ? 1 : 0);
    }
    void showWindow()
    {
        form->show();
        // ASSERT_TRUE here only returns from this helper; the calling test carries on if the
        // window is never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    bool untouched(std::initializer_list<int> rows) const
    {
        for (int i : rows)
            if (form->sheet().shuliang()[std::size_t(i)]->text().trimmed().toDouble() != 0)
                return false;
        return true;
    }
    // Urea and a phosphate carrier, both ticked, for a 23-23-0 product.
    void ureaAndPhosphate()
    {
        // 500 of each 46 % carrier in a total of 1000 gives 230 N and 230 P2O5, that is 23 %, the
        // amounts other tests expect.
        row(0, 0, 46, 0, 0, 2000, true);
        row(1, 0, 0, 46, 0, 3000, true);
        form->sheet().shejin()->setText(QStringLiteral("23"));
        form->sheet().shejip2o5()->setText(QStringLiteral("23"));
    }
};

}  // namespace talvenor::testing
