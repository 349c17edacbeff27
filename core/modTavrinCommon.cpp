#include "core/modTavrinCommon.h"

#include "core/modZTQ.h"
#include "platform/regional.h"

namespace modTavrinCommon {

bool SetShortDateFormat(const QString& format)
{
    if (platform::setShortDateFormat(format))
        return true;
    modZTQ::ShowMessage(QStringLiteral("The Locale code ") + format
                            + QStringLiteral(" is invalid.  No changes made to the Regional Settings."),
                        QStringLiteral("SetLocaleInfo_SSHORTDATE"), 0);
    return false;
}

} // namespace modTavrinCommon
