#pragma once
// The report grid on the screen: the grid model with column letters and row numbers
// around it, frozen rows and columns that stay while the rest scrolls, the user's current
// cell and selection, and the operations that ask the user something (files, printing,
// page set-up, preview, scripts) through the program's dialogs.
#include "platform/dialogs.h"
#include "platform/report_grid.h"

#include <QAbstractScrollArea>

class QLineEdit;
class QPainter;

namespace talvenor::report {

class ReportX : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportX(QWidget* parent = nullptr);
    ~ReportX() override;

    ReportGrid& grid() { return grid_; }
    const ReportGrid& grid() const { return grid_; }

    // ------------------------------------------------------------------ operations that ask or tell
    // Each that fails says so with the file's name; a failed save or export leaves an
    // existing file as it was. They return whether they did their work.
    bool op26_save(const QString& file);
    bool op27_open(const QString& file);
    // The print preview; a page set-up changed in it is the report's, as one made by
    // op92_pageSetup is, and its print button prints as op91_print does.
    void op45_preview();
    // With askUser the print dialog chooses the printer or a PDF file first, and the pages,
    // the copies and their order (cancel prints nothing); without it the last choice is
    // used again.
    bool op91_print(bool askUser);
    // Where the last print went.
    const PrintChoice& lastPrint() const { return lastPrint_; }
    // The PDF file a print proposes, in the preview as in the print dialog; the window that
    // holds the grid sets it.
    QString pdfProposal;
    void op92_pageSetup();
    bool op102_exportExcel(const QString& file, const QString& sheetName, bool withFormats = true);
    // Pastes the clipboard at the cell with its formats. A paste that would cover only part
    // of a merged cell, and so split it, is refused with a message: the merges stay whole.
    void op30_paste(int column, int row);
    // Asks for the cell's script; one that cannot work is refused with the reason.
    void op109_editScript(int column, int row);

    // Where the cell lies on the viewport (empty when scrolled out of sight).
    QRect cellRectOnScreen(int column, int row) const;
    // The cell under a viewport position, or (0, 0).
    std::pair<int, int> cellAt(const QPoint& pos) const;
    // Where a column letter (row number) lies on the viewport; empty when scrolled out of sight.
    QRect columnHeadingOnScreen(int column) const;
    QRect rowHeadingOnScreen(int row) const;
    // Selects every cell, the current cell staying where it is.
    void selectAll();
    // Starts typing into the current cell (double click, F2 or a typed character).
    void editCurrentCell(const QString& initial = QString(), bool replace = false);
    QLineEdit* cellEditor() const { return editor_; }

    static constexpr int kRowHeaderWidth = 44;
    static constexpr int kColumnHeaderHeight = 20;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* e) override;   // Esc leaves the cell editor

private:
    void gridChanged();
    void updateScrollBars();
    void commitEditor();
    void cancelEditor();
    int frozenWidth() const;
    int frozenHeight() const;
    // The grid position of a viewport point, taking the frozen panes into account.
    QPoint toGrid(const QPoint& pos) const;
    QPoint toViewport(int gx, int gy) const;
    // The header steps of the painting, after the cells: the column letters across a
    // viewport `width` pixels wide and the row numbers down one `height` pixels high.
    void paintColumnLetters(QPainter& p, int width) const;
    void paintRowNumbers(QPainter& p, int height) const;
    // The column (row) at a viewport x (y) past the headings, whatever the other coordinate;
    // 0 beyond the last.
    int columnAtX(int x) const;
    int rowAtY(int y) const;
    // The selection from the anchor to a column, a row or a cell, as the press that set the
    // anchor chose it: whole columns, whole rows or a block.
    void extendSelection(int column, int row);

    ReportGrid grid_;
    PrintChoice lastPrint_;
    QLineEdit* editor_ = nullptr;
    int editColumn_ = 0, editRow_ = 0;
    std::pair<int, int> anchor_{1, 1};
    // What a press chose, and so what shift-click and a drag extend: cells, or whole columns
    // or rows by their headings.
    enum class Extent { Cells, Columns, Rows };
    Extent extent_ = Extent::Cells;
};

}  // namespace talvenor::report
