#include "shell/modProjectHooks.h"

#include "shell/frmMain.h"

namespace modProjectHooks {

void ProjectOpen(frmMain& frm)
{
    Q_UNUSED(frm);
}

void LoginLoop(frmMain& frm)
{
    Q_UNUSED(frm);
}

void ShowSearchAfterLogin(frmMain& frm)
{
    Q_UNUSED(frm);
}

} // namespace modProjectHooks
