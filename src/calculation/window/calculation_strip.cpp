// The calculation strip: its controls' place, look and first options, which the state's
// options follow; the small clicks that only close the pick lists; the precision and the
// new version's look; the deviation lines after a run.
#include "app/window/form1.h"

#include "calculation/options_panel.h"
#include "platform/twips.h"
#include "record/handler_guard.h"

namespace talvenor {

CalculationStrip::CalculationStrip(QWidget* mainWindow, QWidget*, AppState& state, const SheetBinder& binder,
                                   SheetFormat& format, PickLists& pickLists, BusyDoors busy, Doors doors)
    : mainWindow_(mainWindow), state_(state), binder_(binder), format_(format), pickLists_(pickLists),
      busy_(std::move(busy)), doors_(std::move(doors))
{
}

CalculationStrip::~CalculationStrip() = default;

void Form1::installCalculation()
{
    if (calculationInstalled_)
        return;
    calculationInstalled_ = true;

    // The strip's look and its initial options; nothing of them is ever stored.
    const calc::StripLayout at;
    const calc::StripInitial initial;
    auto place = [](QWidget* w, const calc::StripPlace& p) {
        if (w)
            placeTwips(w, p.left, p.top, p.width, p.height);
    };
    place(Frame4, at.frame4);
    place(Check2, at.check2);
    place(Label5[1], at.label5_1);
    place(Combo2, at.combo2);
    place(Check4, at.check4);
    place(Check3, at.check3);
    place(Label5[0], at.label5_0);
    place(Combo1, at.combo1);
    place(Command4, at.command4);
    place(Command2, at.command2);
    place(Check5, at.check5);
    // The strip's controls are in the form's font, in which their captions fit.
    for (QWidget* w : std::initializer_list<QWidget*>{Check2, Label5[1], Combo2, Check4, Check3, Label5[0], Combo1,
                                                      Command2, Check5})
        w->setFont(designFont(QStringLiteral("宋体"), 9));
    for (QWidget* w : std::initializer_list<QWidget*>{Frame4, Check2, Check3, Check4, Check5})
        setBackColor(w, bgr(at.background));
    Combo2->setEditable(false);
    Combo2->setCurrentIndex(initial.combo2Index);
    Check2->setValue(initial.check2);
    Check3->setValue(initial.check3);
    Check4->setValue(initial.check4);
    Check5->setValue(initial.check5);
    Combo1->setText(QString::fromLatin1(initial.combo1));
    setForeColor(Check2, bgr(initial.textColour));
    setForeColor(Check3, bgr(initial.textColour));
    setForeColor(Check5, bgr(initial.textColour));
    setForeColor(Check4, bgr(initial.check4Colour));
    setForeColor(Combo1, bgr(initial.comboColour));
    setForeColor(Combo2, bgr(initial.comboColour));
    setBackColor(Command2, bgr(initial.command2Back));
    setBackColor(Command4, bgr(initial.command4Back));
    Command4->setText(QString());  // a coloured button without caption
    // The vertical divider between the grid-search options and the rest of the strip.
    auto* divider = new QFrame(Frame4);
    divider->setObjectName(QStringLiteral("Frame6"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    place(divider, at.frame6);
    divider->show();

    // The strip's controls edit the options of the state, which a run reads.
    for (VbCheck* c : {Check2, Check3, Check4, Check5})
        connect(c, &QAbstractButton::toggled, this, [this] { stripEdited(); });
    for (VbCombo* c : {Combo1, Combo2}) {
        connect(c, &QComboBox::currentTextChanged, this, [this] { stripEdited(); });
        connect(c, &QComboBox::editTextChanged, this, [this] { stripEdited(); });
    }
    stripEdited();

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1_jisuan, &QPushButton::clicked, this, [this] { Command1_jisuan_Click(); });
    // The tick's own click comes before the state has followed it.
    connect(Check5, &VbCheck::click, this, [this] {
        stripEdited();
        Check5_Click();
    });
}

void Form1::stripEdited()
{
    CalculationOptions& o = state_.options;
    o.exact = Check2->value() != 0;
    o.fixedTotal = Check3->value() != 0;
    o.pricePriority = Check4->value() != 0;
    o.newVersion = Check5->value() != 0;
    o.total = Combo1->text();
    o.precision = Combo2->text();
}

void Form1::Check5_Click()
{
    const calc::StripLook look = calc::stripLook(state_.options.newVersion ? 1 : 0);
    Check2->setEnabled(look.gridOptionsEnabled);
    Label5[1]->setEnabled(look.gridOptionsEnabled);
    Combo2->setEnabled(look.gridOptionsEnabled);
    setForeColor(Check4, bgr(look.check4Colour));
    setForeColor(Check3, bgr(look.check3Colour));
    setForeColor(Check5, bgr(look.check5Colour));
    setBackColor(Command2, bgr(look.command2Back));
}

void Form1::Command2_Click() { jisuanpeifang_Click(); }
void Form1::Command1_jisuan_Click() { state_.requestStop(); }

void Form1::Check2_Click() { waikuang_Click(); }
void Form1::Check3_Click() { waikuang_Click(); }
void Form1::Combo1_Click() { waikuang_Click(); }
void Form1::Frame4_Click() { waikuang_Click(); }
void Form1::Label5_Click(int) { waikuang_Click(); }
void Form1::Command4_Click() { keypadField_Click(QStringLiteral("Combo1")); }

void Form1::stripAtLoad()
{
    // The load reports nothing: a step that fails is skipped.
    skipFailure([&] { Combo2->setCurrentIndex(1); });
    skipFailure([&] { attachOptionTooltips(); });
}

void Form1::toggleDeviations()
{
    for (VbLabel* line : wucha)
        line->setVisible(line->isHidden());
}

}  // namespace talvenor
