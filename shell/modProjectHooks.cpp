/*
 * Forwards two main window steps to a replacement function when one is set, and to frmMainProject
 * otherwise. The choice is made at each call, so setting or resetting a step takes effect from the
 * next call.
 */
#include "shell/modProjectHooks.h"

#include "shell/frmMain.h"
#include "shell/frmMainProject.h"

namespace modProjectHooks {

namespace {
Step g_projectOpen;
Step g_loginLoop;
} // namespace

void ProjectOpen(frmMain& frm)
{
    if (g_projectOpen)
        g_projectOpen(frm);
    else
        frmMainProject::mpProjectOpen(frm);
}

void LoginLoop(frmMain& frm)
{
    if (g_loginLoop)
        g_loginLoop(frm);
    else
        frmMainProject::LoginLoop(frm);
}

void SetProjectOpen(Step step) { g_projectOpen = std::move(step); }

void SetLoginLoop(Step step) { g_loginLoop = std::move(step); }

void Reset()
{
    g_projectOpen = nullptr;
    g_loginLoop = nullptr;
}

} // namespace modProjectHooks
