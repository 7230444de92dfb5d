#include "app/window/form1.h"
#include "display/refresh_rules.h"
#include "platform/translations.h"
#include "platform/window/ui_controls.h"
#include "platform/window/ui_dialogs.h"
#include "platform/window/ui_front_launcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Qt keeps its per-user runtime files in XDG_RUNTIME_DIR and warns when the session gives
// none (a plain console, a container): a private folder of this user stands in for it.
void ensureRuntimeFolder()
{
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (given && *given && QDir(QString::fromLocal8Bit(given)).exists())
        return;
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

}  // namespace

int main(int argc, char** argv)
{
    ensureRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvenor"));
    talvenor::installQtTranslations(app);
    talvenor::registerFontSubstitutions();
    talvenor::setDialogs(std::make_shared<talvenor::QtDialogs>());
    talvenor::setLauncher(std::make_shared<talvenor::FrontLauncher>());

    std::printf("%s: starting in %s\n", qPrintable(talvenor::titleWithVersion(talvenor::kProgramVersion)),
                qPrintable(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
    std::fflush(stdout);

    talvenor::Form1 form;
    form.lifecycle().run();
    return app.exec();
}
