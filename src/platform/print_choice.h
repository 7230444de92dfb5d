#pragma once
// What the user chose in a print dialog, and the pages a print paints for it: the pages
// asked for (a range or a list), in their order or the last first, as many copies as
// asked, collated or not, on a printer and into a PDF file alike. The print itself gives
// the device the rest of the choice: colour, sides, and the copies a printer makes itself.
#include <QString>

#include <utility>
#include <vector>

namespace talvenor {

// Pages from-to, counted from 1, both included.
struct PageSpan {
    int from = 1, to = 1;
    bool operator==(const PageSpan&) const = default;
};

enum class PrintSides { One, LongEdge, ShortEdge };

// Where a print goes: a printer by name (empty for the default one) or, with pdfFile set,
// a PDF file; and how it is printed.
struct PrintChoice {
    PrintChoice() = default;
    PrintChoice(QString printerName, QString pdf, int copyCount = 1)
        : printer(std::move(printerName)), pdfFile(std::move(pdf)), copies(copyCount)
    {
    }
    QString printer;
    QString pdfFile;
    int copies = 1;
    std::vector<PageSpan> pages;   // the pages asked for; empty for every page
    bool collate = true;           // copies one after another, not each page repeated
    bool lastFirst = false;        // the pages in reverse order
    bool grayscale = false;
    PrintSides sides = PrintSides::One;
    bool operator==(const PrintChoice&) const = default;
};

// The pages a print paints, in the order painted, counted from 1, of a report of
// pageCount pages. A page asked for that the report does not have is left out. When the
// device makes the copies itself (a print server does, a PDF file does not) one copy is
// painted and the device is told the copies.
std::vector<int> pagesToPaint(int pageCount, const PrintChoice& choice, bool deviceMakesCopies);

}  // namespace talvenor
