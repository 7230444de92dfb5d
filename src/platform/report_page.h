#pragma once
// The page a report is printed on: paper, orientation, margins and whether a wide report
// is shrunk to the page's width. Shared by the report grid and the page set-up dialog.
#include <array>

namespace talvenor::report {

// Standard paper names the page set-up offers; A4 unless the user chose another.
enum class Paper : int { A4 = 0, A3 = 1, A5 = 2, B5 = 3, Letter = 4, Legal = 5 };

struct PageSetup {
    bool portrait = true;
    bool fitToWidth = false;                 // shrink a report wider than the page
    Paper paper = Paper::A4;
    std::array<int, 4> margins{100, 100, 100, 100};   // left, top, right, bottom (0.1 mm)
    bool operator==(const PageSetup&) const = default;
};

struct PaperInfo {
    Paper paper;
    const char* name;        // as the page set-up and the report file name it
    double widthMm, heightMm;   // portrait
    int spreadsheetCode;     // the paper's number in a spreadsheet's page set-up
};

inline constexpr std::array<PaperInfo, 6> kPapers{{
    {Paper::A4, "A4", 210, 297, 9},
    {Paper::A3, "A3", 297, 420, 8},
    {Paper::A5, "A5", 148, 210, 11},
    {Paper::B5, "B5", 182, 257, 13},
    {Paper::Letter, "Letter", 215.9, 279.4, 1},
    {Paper::Legal, "Legal", 215.9, 355.6, 5},
}};

inline constexpr const PaperInfo& paperInfo(Paper p)
{
    for (const PaperInfo& i : kPapers)
        if (i.paper == p) return i;
    return kPapers[0];
}

}  // namespace talvenor::report
