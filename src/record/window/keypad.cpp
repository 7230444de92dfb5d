// The on-screen keypad: a click in a numeric field opens the first-character list at the
// field; a pick there replaces the field's text and opens the further-characters list in
// its place, whose picks append. Any change of a keypad field's text closes the first list.
#include "app/window/form1.h"

#include "platform/twips.h"
#include "record/window/form1_sheet_input.h"
#include "record/handler_guard.h"
#include "record/keypad_rules.h"

namespace talvenor {

void Form1::openKeypad(int code)
{
    const std::optional<KeypadField> target = keypadFieldOfCode(code);
    if (!target)
        return;
    state_.picks.ziduandaima = code;
    const KeypadTarget& t = *target->target;
    const int listHeight = pxToTwips(listdiyiweishu->height());
    TwipsPoint at;
    if (t.placement == KeypadPlacement::Strip) {
        at = keypadListPosition(t.placement, 0, 0, pxToTwips(Frame4->y()), pxToTwips(Frame4->x()), listHeight);
    } else {
        const TextBox* b = box(QString::fromLatin1(t.field), target->index);
        if (!b)
            throw vb::Error(vb::kInvalidCall);
        const QWidget* panel = t.placement == KeypadPlacement::Panel ? Frame1 : nullptr;
        at = keypadListPosition(t.placement, pxToTwips(b->y()), pxToTwips(b->x()), panel ? pxToTwips(panel->y()) : 0,
                                panel ? pxToTwips(panel->x()) : 0, listHeight);
    }
    listdiyiweishu->move(twipsToPx(at.left), twipsToPx(at.top));
    listdiyiweishu->setVisible(true);
    listdiyiweishu->raise();
}

void Form1::keypadField_Click(const QString& field, int index)
{
    const int code = keypadCodeOf(field, index);
    const std::optional<KeypadField> target = keypadFieldOfCode(code);
    if (!target)
        return;
    runHandler(keypadClickFailureText(*target->target), [&] { openKeypad(code); });
}

void Form1::writeKeypadPick(bool first)
{
    const VbList* list = first ? listdiyiweishu : listqitaweishu;
    const int item = list->listIndex();
    const std::optional<KeypadField> target = keypadFieldOfCode(state_.picks.ziduandaima);
    if (item < 0 || !target)
        return;   // a code that names no field changes nothing
    const QString picked = list->itemText(item);
    const KeypadTarget& t = *target->target;
    if (t.placement == KeypadPlacement::Strip) {
        Combo1->setText(first ? keypadFirstPick(picked, t.maxLength)
                              : keypadFurtherPick(state_.options.total, picked, t.maxLength));
        return;
    }
    TextBox* b = box(QString::fromLatin1(t.field), target->index);
    if (!b)
        throw vb::Error(vb::kInvalidCall);
    // The field's width bounds the text, whatever limit an earlier key left in the box.
    const QString text = first ? keypadFirstPick(picked, t.maxLength) : keypadFurtherPick(b->text(), picked, t.maxLength);
    if (b->text() != text)
        b->setText(text);
}

void Form1::listdiyiweishu_Click()
{
    runHandler(QStringLiteral("listdiyiweishu_Click()错误,错误号:"), [&] {
        listdiyiweishu->setVisible(false);
        writeKeypadPick(true);
        listqitaweishu->move(listdiyiweishu->pos());
        listqitaweishu->setVisible(true);
        listqitaweishu->raise();
    });
}

void Form1::listqitaweishu_Click()
{
    runHandler(QStringLiteral("listqitaweishu_Click()错误,错误号:"), [&] {
        writeKeypadPick(false);
        listqitaweishu->setVisible(true);
    });
}

void connectKeypad(Form1& f)
{
    for (VbList* list : {f.controls().listdiyiweishu, f.controls().listqitaweishu}) {
        list->resize(twipsToPx(675), twipsToPx(2340));
        list->setFocusPolicy(Qt::NoFocus);
    }
    QObject::connect(f.controls().listdiyiweishu, &VbList::click, &f, [&f] { f.listdiyiweishu_Click(); });
    QObject::connect(f.controls().listqitaweishu, &VbList::click, &f, [&f] { f.listqitaweishu_Click(); });
    QObject::connect(f.controls().Command4, &QAbstractButton::clicked, &f, [&f] { f.Command4_Click(); });

    for (const KeypadTarget& t : kKeypadTargets) {
        if (t.placement == KeypadPlacement::Strip)
            continue;
        const QString field = QString::fromLatin1(t.field);
        const QString changeText = keypadChangeFailureText(t);
        // Every row's change closes the list, the hidden totals row 10 included; the
        // derived lab total leaves it alone.
        for (int i = t.rows ? 0 : -1; i < (t.rows ? 11 : 0); ++i) {
            TextBox* b = f.box(field, i);
            if (!b || (t.rows && i == t.skipRow))
                continue;
            QObject::connect(b, &TextBox::change, &f, [&f, changeText] {
                runHandler(changeText, [&f] { f.controls().listdiyiweishu->setVisible(false); });
            });
            if (keypadCodeOf(field, i) >= 0)
                QObject::connect(b, &TextBox::click, &f, [&f, field, i] { f.keypadField_Click(field, i); });
        }
    }
}

}  // namespace talvenor
