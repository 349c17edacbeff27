#pragma once
// The logged-in user's security groups. gsUserGroups holds the user's group
// values, each followed by "|"; a group is held only by its whole name, so
// "MGR" is not held by a user of "FMGR".

#include "core/modTavrin.h"

#include <QString>

namespace modTavrin {

// True when `group` is one of the groups in `groups` (by default the user's),
// compared whole and case-sensitive. An empty group is held by nobody.
bool UserInGroup(const QString& group, const QString& groups = gsUserGroups);

} // namespace modTavrin
