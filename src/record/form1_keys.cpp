// The key-down handlers of the sheet's input boxes and of the correction panel: each runs
// the leading-blank rule on its own box before the key acts, and the free-text boxes then
// recompute their byte limits.
#include "app/form1.h"

#include "record/handler_guard.h"
#include "record/form1_sheet_input.h"
#include "record/key_rules.h"

namespace talvenor {

// Shared body of every generated _KeyDown handler and of the keyDown connections. It finds the
// box's rule and runs the leading-blank rule on the box's text and caret inside runHandler, with
// the rule's failure text or an empty text when the rule has none.
void Form1::sheetKeyDown(const QString& field, int index, int& keyCode)
{
    const KeyRuleBox* rule = findKeyRuleBox(field);
    // Fields that have no entry in the key rules get no handling here.
    if (!rule)
        return;
    const QString failure = rule->failureText ? QString::fromUtf8(rule->failureText) : QString();
    runHandler(failure, [&] {
        // Row boxes use the index given; a single box is looked up with -1, whatever index
        // arrived. A box that cannot be found raises vb::kInvalidCall inside the handler.
        TextBox* b = box(field, rule->rows ? index : -1);
        if (!b)
            throw vb::Error(vb::kInvalidCall);
        // With a selection, the rule sees the selection's start and length; without one, it sees
        // the caret and a length of 0. For example, selecting characters 2 to 4 gives caret 2 and
        // selection 3.
        const int selection = b->hasSelectedText() ? int(b->selectedText().size()) : 0;
        const int caret = b->hasSelectedText() ? b->selectionStart() : b->cursorPosition();
        const KeyRuleResult r = leadingBlankRule(b->text(), caret, selection, keyCode);
        // The box is rewritten only when the rule changed its text, so an unchanged key keeps the
        // box's own caret and selection.
        if (r.text != b->text()) {
            b->setText(r.text);
            b->setCursorPosition(r.caret);
        }
        // Byte limits are recomputed only for the free-text boxes, and not when the rule's result
        // is marked blank.
        if (!r.blank && rule->byteLimits)
            zifuchangdukongzhi(keyCode);
    });
}

// Each macro expands to one member handler per field, which passes the field's name as a string to
// sheetKeyDown. The array form forwards the row index and the single form passes -1. The trailing
// int is unused.
#define TALVENOR_KEYDOWN_ARRAY(name) \
    void Form1::name##_KeyDown(int index, int& keyCode, int) { sheetKeyDown(QStringLiteral(#name), index, keyCode); }
#define TALVENOR_KEYDOWN_SINGLE(name) \
    void Form1::name##_KeyDown(int& keyCode, int) { sheetKeyDown(QStringLiteral(#name), -1, keyCode); }
TALVENOR_KEYDOWN_ARRAY(shuliang)
TALVENOR_KEYDOWN_ARRAY(n)
TALVENOR_KEYDOWN_ARRAY(p2o5)
TALVENOR_KEYDOWN_ARRAY(k2o)
TALVENOR_KEYDOWN_ARRAY(youjizhi)
TALVENOR_KEYDOWN_ARRAY(h2o)
TALVENOR_KEYDOWN_ARRAY(lvlizi)
TALVENOR_KEYDOWN_ARRAY(qitayangfen)
TALVENOR_KEYDOWN_ARRAY(jiage)
TALVENOR_KEYDOWN_ARRAY(huayandanhao)
TALVENOR_KEYDOWN_ARRAY(huayan)
TALVENOR_KEYDOWN_ARRAY(mingcheng)
TALVENOR_KEYDOWN_ARRAY(chandi)
TALVENOR_KEYDOWN_ARRAY(cunfangweizhi)
TALVENOR_KEYDOWN_SINGLE(fuhefeimingcheng)
TALVENOR_KEYDOWN_SINGLE(zhibiao)
TALVENOR_KEYDOWN_SINGLE(peifangbianhao)
TALVENOR_KEYDOWN_SINGLE(nian)
TALVENOR_KEYDOWN_SINGLE(yue)
TALVENOR_KEYDOWN_SINGLE(ri)
TALVENOR_KEYDOWN_SINGLE(biaon)
TALVENOR_KEYDOWN_SINGLE(biaop2o5)
TALVENOR_KEYDOWN_SINGLE(biaok2o)
TALVENOR_KEYDOWN_SINGLE(biaoyoujizhi)
TALVENOR_KEYDOWN_SINGLE(shejin)
TALVENOR_KEYDOWN_SINGLE(shejip2o5)
TALVENOR_KEYDOWN_SINGLE(shejik2o)
TALVENOR_KEYDOWN_SINGLE(shejiyoujizhi)
TALVENOR_KEYDOWN_SINGLE(shejishengsunlvn)
TALVENOR_KEYDOWN_SINGLE(shejishengsunlvp2o5)
TALVENOR_KEYDOWN_SINGLE(shejishengsunlvk2o)
TALVENOR_KEYDOWN_SINGLE(shejishengsunlvyoujizhi)
TALVENOR_KEYDOWN_SINGLE(Frame1_shin)
TALVENOR_KEYDOWN_SINGLE(Frame1_ship2o5)
TALVENOR_KEYDOWN_SINGLE(Frame1_shik2o)
TALVENOR_KEYDOWN_SINGLE(Frame1_shiyoujizhi)
TALVENOR_KEYDOWN_SINGLE(Frame1_huayann)
TALVENOR_KEYDOWN_SINGLE(Frame1_huayanp2o5)
TALVENOR_KEYDOWN_SINGLE(Frame1_huayank2o)
TALVENOR_KEYDOWN_SINGLE(Frame1_huayanyoujizhi)
TALVENOR_KEYDOWN_SINGLE(Frame1_baoxianzhi)
TALVENOR_KEYDOWN_SINGLE(Frame1_baoxianzhi_youjizhi)
#undef TALVENOR_KEYDOWN_ARRAY
#undef TALVENOR_KEYDOWN_SINGLE

}  // namespace talvenor

namespace talvenor {

// Connects the keyDown signal of each box named in kKeyRuleBoxes to sheetKeyDown: one box per row
// for a rule with rows, and a single box for a rule without them.
void connectKeyRules(Form1& f)
{
    for (const KeyRuleBox& rule : kKeyRuleBoxes) {
        const QString field = QString::fromLatin1(rule.field);
        // A rows value of 0 marks a single box; the loop runs once with index -1.
        const int rows = rule.rows ? rule.rows : 1;
        for (int i = 0; i < rows; ++i) {
            const int index = rule.rows ? i : -1;
            // Boxes the form lacks are skipped. The lambda copies field and index and refers to
            // the form, and using &f as the connection's context ends the connection when the form
            // is destroyed.
            if (TextBox* b = f.box(field, index))
                QObject::connect(b, &TextBox::keyDown, &f,
                                 [&f, field, index](int& keyCode, int) { f.sheetKeyDown(field, index, keyCode); });
        }
    }
}

}  // namespace talvenor
