// The key-down handlers of the sheet's input boxes and of the correction panel: each runs
// the leading-blank rule on its own box before the key acts, and the free-text boxes then
// recompute their byte limits.
#include "record/window/sheet.h"

#include "record/handler_guard.h"
#include "record/key_rules.h"

namespace talvenor {

// A field with no entry in the key-rule table gets no handling, so its key acts unchanged.
void Sheet::sheetKeyDown(const QString& field, int index, int& keyCode)
{
    const KeyRuleBox* rule = findKeyRuleBox(field);
    if (!rule)
        return;
    const QString failure = rule->failureText ? QString::fromUtf8(rule->failureText) : QString();
    runHandler(failure, [&] {
        // A field with rows uses `index` to pick its box; a single box is always looked up with
        // -1, whatever index the caller passed.
        TextBox* b = box(field, rule->rows ? index : -1);
        if (!b)
            throw vb::Error(vb::kInvalidCall);
        // With a selection, the rule gets the selection's start as the caret and its character
        // count as the length; without one, it gets the cursor position and 0.
        const int selection = b->hasSelectedText() ? int(b->selectedText().size()) : 0;
        const int caret = b->hasSelectedText() ? b->selectionStart() : b->cursorPosition();
        const KeyRuleResult r = leadingBlankRule(b->text(), caret, selection, keyCode);
        // The box is rewritten only when the rule changed the text, so a key the rule leaves alone
        // keeps the caret where it was.
        if (r.text != b->text()) {
            b->setText(r.text);
            b->setCursorPosition(r.caret);
        }
        // Byte limits are recomputed only for boxes marked with byte limits, and only for keys the
        // rule did not treat as a blank.
        if (!r.blank && rule->byteLimits)
            zifuchangdukongzhi(keyCode);
    });
}

#define TALVENOR_KEYDOWN_ARRAY(name) \
    void Sheet::name##_KeyDown(int index, int& keyCode, int) { sheetKeyDown(QStringLiteral(#name), index, keyCode); }
#define TALVENOR_KEYDOWN_SINGLE(name) \
    void Sheet::name##_KeyDown(int& keyCode, int) { sheetKeyDown(QStringLiteral(#name), -1, keyCode); }
TALVENOR_KEYDOWN_HANDLERS(TALVENOR_KEYDOWN_ARRAY, TALVENOR_KEYDOWN_SINGLE)
#undef TALVENOR_KEYDOWN_ARRAY
#undef TALVENOR_KEYDOWN_SINGLE

void Sheet::connectKeyRules()
{
    // The flag makes any later call a no-op, so no box is connected twice.
    if (keyRulesConnected_)
        return;
    keyRulesConnected_ = true;
    for (const KeyRuleBox& rule : kKeyRuleBoxes) {
        const QString field = QString::fromLatin1(rule.field);
        // A single box (rows 0) is visited once, with index -1.
        const int rows = rule.rows ? rule.rows : 1;
        for (int i = 0; i < rows; ++i) {
            const int index = rule.rows ? i : -1;
            // A box that does not exist is skipped and takes no connection.
            if (TextBox* b = box(field, index))
                QObject::connect(b, &TextBox::keyDown, b,
                                 [this, field, index](int& keyCode, int) { sheetKeyDown(field, index, keyCode); });
        }
    }
}

}  // namespace talvenor
