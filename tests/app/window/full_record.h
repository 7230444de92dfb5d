#pragma once
// Every field of the record filled, as after a calculation, in edit state with five rows
// ticked: the dearest sheet for the refresh pass, shared by its timing test and benchmark.
#include "app/window/form1.h"
#include "platform/window/ui_controls.h"
#include "record/columns.h"

namespace talvenor::testing {

inline void fillEveryField(Form1& form)
{
    int k = 0;
    for (const FormulaColumn& c : kFormulaColumns)
        if (TextBox* b = form.sheet().box(QString::fromUtf8(c.field), c.index))
            b->setText(QStringLiteral("%1.5").arg(++k % 40));
    form.sheet().beizhu_Text()->setText(QStringLiteral("备注"));
    form.sheet().nengfoubianji(true);
    for (std::size_t i = 0; i < 5; ++i)
        form.sheet().Check1()[i]->setValue(1);
    form.liveSheet().Timer1_Timer();
    form.liveSheet().Timer4_Timer();
}

}  // namespace talvenor::testing
