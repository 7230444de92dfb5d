// The help menu. A file or an address that nothing opens is named in a message, and so
// are the calculators looked for on a machine without one, so the user knows what to look
// for. No item lets a failure out of it.
#include "app/window/help_menu.h"

#include "app/help_texts.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "record/handler_guard.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace talvenor {

namespace {

void tell(const QString& text) { dialogs().message(text, MsgButtons::Ok, MsgIcon::Exclamation); }

}  // namespace

HelpMenu::HelpMenu(const AppState& state) : state_(state) {}

HelpMenu::~HelpMenu() = default;

void HelpMenu::showDemoNotice()
{
    skipFailure([&] { tell(demoNotStartedText(QDir::toNativeSeparators(demoProgramPath(state_.programDir)))); });
}

void HelpMenu::openFeatureText()
{
    skipFailure([&] {
        const QString path = featureTextPath(state_.programDir);
        if (!QFileInfo(path).isFile())
            tell(missingFileText(QDir::toNativeSeparators(path)));
        else if (!launcher().openUrl(QUrl::fromLocalFile(path)))
            tell(cannotOpenText(QDir::toNativeSeparators(path)));
    });
}

void HelpMenu::openHomePage()
{
    skipFailure([&] {
        const QUrl page(QString::fromUtf8(kDistributor.homePage));
        if (page.scheme() != QLatin1String("http") && page.scheme() != QLatin1String("https"))
            tell(homePageNotSetText());
        else if (!launcher().openUrl(page))
            tell(cannotOpenText(page.toString()));
    });
}

void HelpMenu::showContact()
{
    skipFailure([&] {
        dialogs().message(contactText(kDistributor), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("联系方式..."));
    });
}

void HelpMenu::showAbout()
{
    skipFailure([&] {
        dialogs().message(aboutText(kProgramVersion), MsgButtons::Ok, MsgIcon::Exclamation,
                          QStringLiteral("关于Talvenor..."));
    });
}

void HelpMenu::startCalculator()
{
    skipFailure([&] {
        const QStringList names = calculatorPrograms();
        for (const QString& name : names) {
            const QString program = launcher().findProgram(name);
            if (program.isEmpty())
                continue;
            if (!launcher().startProgram(program))
                tell(calculatorNotStartedText(QDir::toNativeSeparators(program)));
            return;
        }
        tell(noCalculatorText(names));
    });
}

}  // namespace talvenor
