#pragma once
// What the help menu shows and opens: the About and contact boxes, the feature text
// beside the program and the calculators the machine may have.
#include "display/refresh_rules.h"

#include <QString>
#include <QStringList>

namespace talvenor {

// The contact details and the home page are the distributor's: until a distributor fills
// them in, each says so.
struct Distributor {
    const char* homePage;
    const char* postalCode;
    const char* contactName;
    const char* telephone;
    const char* email;
};
inline constexpr Distributor kDistributor{"（软件主页尚未设置，由经销商填写）", "（由经销商填写）", "（由经销商填写）",
                                          "（由经销商填写）", "（由经销商填写）"};

// "  Talvenor", two line breaks, "  版本号: " and the version text, a line break.
QString aboutText(const ProgramVersion& version);
// The contact box's lines, joined by carriage returns.
QString contactText(const Distributor& d);
// The feature text beside the program (the folder as the program reports it, with or
// without a trailing separator).
QString featureTextPath(const QString& programDir);
// What the help items say when they cannot do their work: the home page is still the
// placeholder; nothing could open the file or the address `what`; the file is missing.
QString homePageNotSetText();
QString cannotOpenText(const QString& what);
QString missingFileText(const QString& path);
// The demo program beside the program, a Windows program that is not started here, and
// what the help item says of it.
QString demoProgramPath(const QString& programDir);
QString demoNotStartedText(const QString& path);
// The calculators tried in turn; the first one the machine has starts. What the help item
// says when the machine has none of them (naming those looked for), and when the one it
// has (`program`, its path) does not start.
QStringList calculatorPrograms();
QString noCalculatorText(const QStringList& tried);
QString calculatorNotStartedText(const QString& program);

}  // namespace talvenor
