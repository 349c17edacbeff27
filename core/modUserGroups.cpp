/*
 * Finds a group by splitting the list at each bar and comparing whole pieces.
 */
#include "core/modUserGroups.h"

namespace modTavrin {

bool UserInGroup(const QString& group, const QString& groups)
{
    // A list such as "MGR|" splits into "MGR" and an empty piece, which an empty group would
    // otherwise match.
    if (group.isEmpty())
        return false;
    for (const QStringView held : QStringView(groups).split(QLatin1Char('|')))
        if (held == group)
            return true;
    return false;
}

} // namespace modTavrin
