#pragma once
// What the main window's parts make their controls with: the sheet's font and box frame,
// the light green of the lists and prompts, and labels and captions (record/sheet_layout's
// Caption rows) placed in twips.
#include "platform/window/ui_controls.h"
#include "record/sheet_layout.h"

#include <QString>

#include <optional>

namespace talvenor {

inline const QString kSongti = QStringLiteral("宋体");
// The thin grey frame of the sheet's and the correction panel's boxes.
inline const QString kBoxFrame = QStringLiteral("QLineEdit { padding: 0px; border: 1px solid #808080; }");
// The light green of the pick lists and the name prompt.
inline constexpr unsigned kGreen = 0xC0FFC0;

// Where a control stands inside its parent, in twips.
struct Place { int left, top, width, height; };

// How a label looks: its font's size (0: the parent's font) and boldness, its text and
// background colours (&HBBGGRR; none: the palette's).
struct Look {
    double points = 0;
    bool bold = false;
    std::optional<unsigned> fore = std::nullopt, back = std::nullopt;
};

VbLabel* makeLabel(QWidget* parent, const QString& text, const Place& at, const Look& look = {});

// A caption with an index is named "Label1(index)"; it takes the size of its face at which
// its text fits.
VbLabel* makeCaption(QWidget* parent, const Caption& c);

}  // namespace talvenor
