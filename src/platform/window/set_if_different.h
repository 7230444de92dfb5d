#pragma once
// Text boxes, labels, menu items and buttons written only when their text changes: a pass
// over an unchanged sheet repaints nothing and runs no box's Change.
#include <QString>

namespace talvenor {

template <class Control>
void setIfDifferent(Control* control, const QString& text)
{
    if (control->text() != text)
        control->setText(text);
}

}  // namespace talvenor
