// The main program. The command line is handed over as one text (see
// modTavrin::JoinCommandLine for how the arguments are joined), then the
// start-up runs and the program lives in the main window's event handlers.

#include "core/modTavrin.h"
#include "dialogs/modHelp.h"
#include "mail/modEmail.h"
#include "reports/modTVNReports.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/modMenusViews.h"
#include "shell/TavrinApplication.h"

int main(int argc, char** argv)
{
    TavrinApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrin"));
    QApplication::setApplicationVersion(modTavrin::VersionText());

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    modTavrin::SetCommandLine(modTavrin::JoinCommandLine(arguments));

    // A message shown before it goes (EMAIL_EDIT "1") opens in the compose window.
    modEmail::InstallComposeWindow();
    // RPTS_CUSTW "C" prints work requests and orders through the custom report.
    modTVNReports::InstallCustomReportPrinter();
    // F1 opens the help page of the window in use.
    modHelp::InstallF1Help();
    // The search window's column chooser and group manager.
    modMenus::InstallWorkViewDialogs();

    modTavrin::SetSplashRunner([] {
        frmSplash splash;
        splash.exec();
    });
    modTavrin::SetMainWindowFactory([]() -> QWidget* {
        return new frmMain; // registers itself and runs its load steps
    });

    modTavrin::Main();
    return app.exec();
}
