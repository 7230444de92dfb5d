// The calculation strip made with its doors; the main window's old names of its controls
// and handlers lead to the part while other code still uses them.
#include "app/window/form1.h"

namespace talvenor {

void Form1::makeCalculationStrip()
{
    calculation_ = std::make_unique<CalculationStrip>(this, layout_.waikuang, state_, binder(), *sheetFormat_,
                                                      *pickLists_, busyDoors(),
                                                      CalculationStrip::Doors{[this] { liveSheet_->Timer1_Timer(); }});
}

void Form1::aliasCalculationStrip()
{
    const CalculationStrip& c = *calculation_;
    Frame4 = c.Frame4();
    Check2 = c.Check2();
    Check3 = c.Check3();
    Check4 = c.Check4();
    Check5 = c.Check5();
    Combo1 = c.Combo1();
    Combo2 = c.Combo2();
    Command2 = c.Command2();
    Command4 = c.Command4();
    Label5 = c.Label5();
    Label6 = c.Label6();
    wucha = c.wucha();
    Command3 = c.Command3();
    Picture1_jisuan = c.Picture1_jisuan();
    Label1_jisuan = c.Label1_jisuan();
    Command1_jisuan = c.Command1_jisuan();
}

void Form1::jisuanpeifang_Click() { calculation_->jisuanpeifang_Click(); }
void Form1::quzheng_Click(int index) { calculation_->quzheng_Click(index); }
void Form1::toggleDeviations() { calculation_->toggleDeviations(); }

}  // namespace talvenor
