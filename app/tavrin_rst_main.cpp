// The schema tool tavrin_rst. The command line is handed over as one text
// (see rst::modSchemaUpdate::JoinCommandLine), then the start-up either shows
// the main window, on whose events the program lives, or runs the update
// silently, which ends the program itself.

#include "schematool/modSchemaUpdate.h"

#include <QApplication>

int main(int argc, char** argv)
{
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
