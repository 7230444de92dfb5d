// The on-screen keypad: a click in a numeric field opens the first-character list at the
// field; a pick there replaces the field's text and opens the further-characters list in
// its place, whose picks append. Any change of a keypad field's text closes the first list.
#include "record/window/pick_lists.h"

#include "platform/twips.h"
#include "platform/window/set_if_different.h"
#include "record/handler_guard.h"
#include "record/keypad_rules.h"
#include "record/window/sheet.h"

namespace talvenor {

void PickLists::openKeypad(int code)
{
    const std::optional<KeypadField> target = keypadFieldOfCode(code);
    if (!target)
        return;
    state_.picks.ziduandaima = code;
    const KeypadTarget& t = *target->target;
    VbList* first = listdiyiweishu();
    const int listHeight = pxToTwips(first->height());
    TwipsPoint at;
    if (t.placement == KeypadPlacement::Strip) {
        const QPoint strip = doors_.stripPlace();
        at = keypadListPosition(t.placement, 0, 0, pxToTwips(strip.y()), pxToTwips(strip.x()), listHeight);
    } else {
        const TextBox* b = sheet_.box(QString::fromLatin1(t.field), target->index);
        if (!b)
            throw vb::Error(vb::kInvalidCall);
        const QPoint panel = t.placement == KeypadPlacement::Panel ? doors_.labPanelPlace() : QPoint();
        at = keypadListPosition(t.placement, pxToTwips(b->y()), pxToTwips(b->x()), pxToTwips(panel.y()),
                                pxToTwips(panel.x()), listHeight);
    }
    first->move(twipsToPx(at.left), twipsToPx(at.top));
    first->setVisible(true);
    first->raise();
}

void PickLists::keypadField_Click(const QString& field, int index)
{
    const int code = keypadCodeOf(field, index);
    const std::optional<KeypadField> target = keypadFieldOfCode(code);
    if (!target)
        return;
    runHandler(keypadClickFailureText(*target->target), [&] { openKeypad(code); });
}

void PickLists::writeKeypadPick(bool first)
{
    const VbList* list = first ? listdiyiweishu() : listqitaweishu();
    const int item = list->listIndex();
    const std::optional<KeypadField> target = keypadFieldOfCode(state_.picks.ziduandaima);
    if (item < 0 || !target)
        return;   // a code that names no field changes nothing
    const QString picked = list->itemText(item);
    const KeypadTarget& t = *target->target;
    if (t.placement == KeypadPlacement::Strip) {
        doors_.setStripTotal(first ? keypadFirstPick(picked, t.maxLength)
                                   : keypadFurtherPick(state_.options.total, picked, t.maxLength));
        return;
    }
    // A keypad left open when the edit ended writes nothing into the shown record.
    if (!writableNow(t.field, target->index))
        return;
    TextBox* b = sheet_.box(QString::fromLatin1(t.field), target->index);
    if (!b)
        throw vb::Error(vb::kInvalidCall);
    // The field's width bounds the text, whatever limit an earlier key left in the box.
    setIfDifferent(b, first ? keypadFirstPick(picked, t.maxLength) : keypadFurtherPick(b->text(), picked, t.maxLength));
}

void PickLists::listdiyiweishu_Click()
{
    runHandler(QStringLiteral("listdiyiweishu_Click()错误,错误号:"), [&] {
        listdiyiweishu()->setVisible(false);
        writeKeypadPick(true);
        listqitaweishu()->move(listdiyiweishu()->pos());
        listqitaweishu()->setVisible(true);
        listqitaweishu()->raise();
    });
}

void PickLists::listqitaweishu_Click()
{
    runHandler(QStringLiteral("listqitaweishu_Click()错误,错误号:"), [&] {
        writeKeypadPick(false);
        listqitaweishu()->setVisible(true);
    });
}

void PickLists::connectKeypad()
{
    for (VbList* list : {listdiyiweishu(), listqitaweishu()}) {
        list->setRowsGeometry(QRect(list->pos(), QSize(twipsToPx(675), twipsToPx(2340))));
        list->setFocusPolicy(Qt::NoFocus);
    }
    QObject::connect(listdiyiweishu(), &VbList::click, listdiyiweishu(), [this] { listdiyiweishu_Click(); });
    QObject::connect(listqitaweishu(), &VbList::click, listqitaweishu(), [this] { listqitaweishu_Click(); });

    for (const KeypadTarget& t : kKeypadTargets) {
        if (t.placement == KeypadPlacement::Strip)
            continue;
        const QString field = QString::fromLatin1(t.field);
        const QString changeText = keypadChangeFailureText(t);
        // Every row's change closes the list, the hidden totals row 10 included; the
        // derived lab total leaves it alone.
        for (int i = t.rows ? 0 : -1; i < (t.rows ? 11 : 0); ++i) {
            TextBox* b = sheet_.box(field, i);
            if (!b || (t.rows && i == t.skipRow))
                continue;
            VbList* first = listdiyiweishu();
            QObject::connect(b, &TextBox::change, b, [first, changeText] {
                runHandler(changeText, [first] { first->setVisible(false); });
            });
            if (keypadCodeOf(field, i) >= 0)
                QObject::connect(b, &TextBox::click, b, [this, field, i] { keypadField_Click(field, i); });
        }
    }
}

}  // namespace talvenor
