// The help menu.
#include "app/window/form1.h"

#include "app/help_texts.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace talvenor {

HelpMenu::HelpMenu(const AppState& state) : state_(state) {}

HelpMenu::~HelpMenu() = default;

void Form1::bangzhu1_Click(int index)
{
    // A file or an address that nothing opens is named in a message, so the user knows
    // what to look for; the calculator is simply not there on a machine without one.
    const auto tell = [](const QString& text) { dialogs().message(text, MsgButtons::Ok, MsgIcon::Exclamation); };
    try {
        switch (index) {
        case 0:
            tell(demoNotStartedText(QDir::toNativeSeparators(demoProgramPath(programDir()))));
            break;
        case 1: {
            const QString path = featureTextPath(programDir());
            if (!QFileInfo(path).isFile())
                tell(missingFileText(QDir::toNativeSeparators(path)));
            else if (!launcher().openUrl(QUrl::fromLocalFile(path)))
                tell(cannotOpenText(QDir::toNativeSeparators(path)));
            break;
        }
        case 5: {
            const QUrl page(QString::fromUtf8(kDistributor.homePage));
            if (page.scheme() != QLatin1String("http") && page.scheme() != QLatin1String("https"))
                tell(homePageNotSetText());
            else if (!launcher().openUrl(page))
                tell(cannotOpenText(page.toString()));
            break;
        }
        case 7:
            dialogs().message(contactText(kDistributor), MsgButtons::Ok, MsgIcon::Exclamation,
                              QStringLiteral("联系方式..."));
            break;
        case 8:
            dialogs().message(aboutText(kProgramVersion), MsgButtons::Ok, MsgIcon::Exclamation,
                              QStringLiteral("关于Talvenor..."));
            break;
        case 10:
            for (const QString& name : calculatorPrograms()) {
                const QString program = launcher().findProgram(name);
                if (!program.isEmpty()) {
                    launcher().startProgram(program);
                    break;
                }
            }
            break;
        default:   // the separators
            break;
        }
    } catch (...) {
    }
}

}  // namespace talvenor
