#pragma once
// The report grid's own file format (*.rpxe): UTF-8 JSON with a format name and a version,
// holding the sizes, the cells that differ from an empty cell, the merges, the frozen
// rows and columns and the page set-up. Report files come from anywhere, so a file is
// read in full and checked (sizes, indices, formats, scripts) before it replaces a report.
#include "platform/report_grid.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace talvenor::report {

inline constexpr int kReportFileVersion = 1;
inline constexpr const char* kReportFileFormat = "talvenor-report";
inline constexpr qint64 kMaxReportFileSize = 32 * 1024 * 1024;

QByteArray serializeReport(const ReportGrid& grid);

struct ReportParse {
    std::optional<ReportGrid::Content> content;   // set when the file was accepted
    QString error;                                // why it was refused
};
// Reads and checks a report file's bytes; a refused file yields the reason only.
ReportParse parseReport(const QByteArray& data);

// What a file holds, told by its first bytes rather than its name.
enum class FileKind { Report, Spreadsheet, Other };
FileKind sniffFileKind(const QByteArray& head);

// Writes the report to path atomically: an existing file is replaced only by a whole new
// one. Returns the reason when it fails (empty on success).
QString saveReportFile(const ReportGrid& grid, const QString& path);
// Reads path into a checked content, or the reason it is refused.
ReportParse readReportFile(const QString& path);

}  // namespace talvenor::report
