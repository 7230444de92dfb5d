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

// The strip installs itself as it is made.
void Form1::installCalculation() {}
void Form1::jisuanpeifang_Click() { calculation_->jisuanpeifang_Click(); }
void Form1::quzheng_Click(int index) { calculation_->quzheng_Click(index); }
bool Form1::calculationBusy() const { return calculation_->calculationBusy(); }
void Form1::Check5_Click() { calculation_->Check5_Click(); }
void Form1::Label5_Click(int index) { calculation_->Label5_Click(index); }
void Form1::Command4_Click() { calculation_->Command4_Click(); }
void Form1::toggleDeviations() { calculation_->toggleDeviations(); }
void Form1::showResultLines(const std::array<QString, 3>& lines) { calculation_->showResultLines(lines); }

}  // namespace talvenor
