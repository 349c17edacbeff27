#include "core/modZTQ.h"

#include "core/modTavrin.h"
#include "platform/ui.h"

namespace modZTQ {

namespace {
void endIfFatal(int severity)
{
    if (severity == 3)
        platform::endProgram(0);
}
} // namespace

void ShowAppError(const QString& message, const QString& procedure,
                  const QString& errorText, const QString& code, int severity)
{
    platform::MessageRequest req;
    req.kind = QStringLiteral("ShowAppError");
    req.title = gsAppTitle;
    req.text = QStringLiteral("Application Error:") + CR + CR + message + CR
        + QStringLiteral("Procedure: ") + procedure + CR + errorText + CR
        + QStringLiteral("Code: ") + code;
    req.icon = platform::MsgIcon::Exclamation;
    req.buttons = platform::MB_OK;
    platform::showMessageBox(req);
    endIfFatal(severity);
}

void ShowMessage(const QString& message, const QString& secondLine, int severity)
{
    platform::MessageRequest req;
    req.kind = QStringLiteral("ShowMessage");
    req.title = gsAppTitle;
    req.text = message + CR + CR + secondLine + CR;
    req.icon = platform::MsgIcon::None;
    req.buttons = platform::MB_OK;
    platform::showMessageBox(req);
    endIfFatal(severity);
}

void ShowInfo(const QString& message, const QString& secondLine)
{
    platform::MessageRequest req;
    req.kind = QStringLiteral("ShowInfo");
    req.title = gsAppTitle;
    req.text = message + CR + CR + secondLine;
    req.icon = platform::MsgIcon::Information;
    req.buttons = platform::MB_OK;
    platform::showMessageBox(req);
}

int AskUser(const QString& prompt, qint32& buttons)
{
    if (buttons == 0)
        buttons = platform::MB_YESNO | platform::MB_DEFBUTTON2; // 260
    platform::MessageRequest req;
    req.kind = QStringLiteral("AskUser");
    req.title = gsAppTitle;
    req.text = prompt;
    platform::applyStyleFlags(req, buttons);
    return platform::showMessageBox(req);
}

} // namespace modZTQ
