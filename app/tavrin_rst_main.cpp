// The schema tool tavrin_rst. The command line is handed over as one text
// (see rst::modSchemaUpdate::JoinCommandLine), then the start-up either shows
// the main window, on whose events the program lives, or runs the update
// silently, which ends the program itself.

#include "schematool/modSchemaUpdate.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    // A silent run shows no window, so it needs no display: unless a
    // platform is named, it runs on the offscreen one (a help window, which
    // "?" shows even in a silent start, still needs the display).
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && rst::modSchemaUpdate::SilentRunRequested(rst::modSchemaUpdate::JoinCommandLine(given)))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrin_rst"));
    QApplication::setApplicationVersion(rst::modSchemaUpdate::VersionText());

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    rst::modSchemaUpdate::SetCommandLine(rst::modSchemaUpdate::JoinCommandLine(arguments));

    rst::modSchemaUpdate::Main();
    return app.exec();
}
