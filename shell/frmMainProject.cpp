// The main window's project chain, as members of frmMain: engine settings,
// opening a project (the project dialog and the loads that follow), the
// connection with its schema check, and the login loop with the user's
// filters. Each step reads and writes the window it belongs to.

#include "shell/frmMain.h"

#include "core/Dialect.h"
#include "core/EngineTable.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modDbLogin.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modTavrinSql.h"
#include "core/modZTQ.h"
#include "craft/frmFenrow.h"
#include "mail/StatusMail.h"
#include "mail/modEmail.h"
#include "platform/ui.h"
#include "search/frmSearch.h"
#include "shell/frmLogin.h"
#include "shell/frmProjectOpen.h"
#include "shell/modProjectFile.h"
#include "widgets/ToolBarHost.h"

#include <QLineEdit>
#include <QPointer>

namespace {

const QString kStatus = QStringLiteral("Status");
const QString kUser = QStringLiteral("User");
const QString kConnection = QStringLiteral("Connection");

frmMain::ProjectStep g_projectOpenStep;
frmMain::ProjectStep g_loginLoopStep;

// The open search window, if any.
frmSearch* openSearch()
{
    frmSearch* s = frmSearch::Instance();
    return (s && !s->IsUnloading()) ? s : nullptr;
}

void closeSearch()
{
    if (frmSearch* s = openSearch())
        s->Unload();
    platform::yield();
}

} // namespace

void frmMain::SetProjectSteps(ProjectStep projectOpen, ProjectStep loginLoop)
{
    g_projectOpenStep = std::move(projectOpen);
    g_loginLoopStep = std::move(loginLoop);
}

std::pair<frmMain::ProjectStep, frmMain::ProjectStep> frmMain::ProjectSteps()
{
    return {g_projectOpenStep, g_loginLoopStep};
}

bool frmMain::LoginPromptRequired()
{
    const bool forceOff = gsOptForceLogin.isEmpty() || gsOptForceLogin == QLatin1String("0");
    return !(gsAfmSecurity == QLatin1String("d") && forceOff);
}

QString frmMain::DeptFilter(const QString& column, const QString& department)
{
    if (department.isEmpty())
        return QString();
    return QStringLiteral("((%1 = '') or (%1 is null) or (%1 = '%2'))").arg(column, modZTQ::SqlEscape(department));
}

void frmMain::LoadEngineSettings()
{
    const QString key = gsRegKey + QStringLiteral("\\Engines");
    const QMap<QString, QString> defaults = EngineTable::DefaultEngineCommands(gsAfmVersion, gsAfmPath);
    gsEngineCmd.clear();
    for (const QString& name : EngineTable::EngineCommandKeys())
        gsEngineCmd[name] = modRegfunctions::GetRegValue(key, name, defaults.value(name)).toString();

    const QString def =
        modRegfunctions::GetRegValue(gsRegKey + QStringLiteral("\\Database"), QStringLiteral("Default Project"), QString())
            .toString();
    if (!def.isEmpty())
        atbMain->SetEnabled(QStringLiteral("mnuDefaultClear"), true);
}

void frmMain::mpProjectOpen()
{
    if (g_projectOpenStep) {
        g_projectOpenStep(*this);
        return;
    }
    bool cancelled = true;   // a dialog gone without an answer counts as cancelled
    {
        // Creating the dialog runs its load step, which may already open the
        // default or "-clp" project.
        QPointer<frmProjectOpen> dlg = new frmProjectOpen(this);
        if (!dlg->bFoundDefault)
            dlg->exec();
        if (dlg) {
            cancelled = dlg->bCancel;
            delete dlg;
        }
    }
    platform::yield();
    if (cancelled)
        return;   // "Choose a project to open." stays: the menu can start the chain again

    if (AppConnect() != 0)
        return;

    modTavrin::LoadCodeLookups();
    modTavrin::LoadOptions();

    SetPanelText(kStatus, QStringLiteral("Loading Email Options..."));
    platform::yield();
    modEmail::LoadEmailOptions();

    modTavrin::CheckEqUseField();
    modTavrin::InvestigateCustomizations();
    modTavrin::ExamineSchema();

    platform::setWaitCursor(false);

    // E-mail type "M" with e-mail on signs on to the mail session (once per
    // run); a log-on cancelled at an earlier project open is tried again.
    StatusMail::ProjectOpened();

    SetPanelText(kStatus, QStringLiteral("Ready."));
    LoginLoop();
}

qint16 frmMain::AppConnect()
{
    qint16 result = 0;
    {
        platform::WaitCursor wait;
        SetPanelText(kStatus, QStringLiteral("Connecting..."));
        platform::yield();

        // The prefix is added once: a chain that runs again on the globals of
        // an earlier open (a failed automatic open) must not double it.
        if (!gsDSN.startsWith(QLatin1String("ODBC;")))
            gsDSN = QStringLiteral("ODBC;") + gsDSN;
        gsConnect = gsDSN;

        clsDB& db = goDB();
        if (db.iError != 0 || !gbConnected) {
            const qint16 err = db.iError != 0 ? db.iError : qint16(-1);
            platform::setWaitCursor(false);
            // On a server the login may be what failed: the box names the
            // setting of its user name.
            QString why = db.sError;
            if (Dialect::of(gsDbEngine).usesLogin())
                why += modZTQ::CR + modDbLogin::UserNameNote();
            modZTQ::ShowAppError(QStringLiteral("Connection Error.") + modZTQ::CR
                                     + QStringLiteral("Make sure the correct database is specified and reconnect."),
                                 QStringLiteral("AppConnect"), why, QString::number(err), 0);
            SetPanelText(kConnection, QStringLiteral("Cannot connect"));
            SetPanelText(kStatus, QStringLiteral("Cannot connect to the database."));
            ReleaseDB();   // the next use creates a new connection
            return err;
        }

        const qsizetype us = gsDSN.indexOf(QLatin1Char('_'));
        SetPanelText(kConnection, gsDSN.mid(us + 1) + QStringLiteral(" (") + gsDbEngine + QStringLiteral(")"));
        SetPanelText(kStatus, QStringLiteral("Ready."));
        CheckDBVersion();
        result = db.iError;
        db.iError = 0;
    }
    platform::setWaitCursor(false);
    return result;
}

void frmMain::CheckDBVersion()
{
    if (modTavrin::CommandLineHas(QStringLiteral("-idv")))
        return;
    const QString version = modTavrin::GetDbVersion();
    const QString second =
        QStringLiteral("Have your system administrator run the Tavrin Project Wizard to upgrade your project for Tavrin.");
    if (version.isEmpty()) {
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(QStringLiteral("This project database is not setup for Tavrin."), second, 3);
        platform::endProgram(platform::kExitOnError);   // not reached: severity 3 ends the program
    }
    if (modZTQ::Val(version) < kMinDbVersion) {
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(QStringLiteral("This project database version is at ") + version
                                + QStringLiteral(", it needs to be at least database version ")
                                + QString::number(kMinDbVersion),
                            second, 3);
        platform::endProgram(platform::kExitOnError);
    }
}

void frmMain::SetLoginFilter(const frmLogin::Result& login)
{
    gsLoginFilter = login.sFilter;
    gsDeptFilter = DeptFilter(QStringLiteral("tvn_eq_maintdept"), gsLoginFilter);
    gsEqDeptFilter = DeptFilter(QStringLiteral("EQ.tvn_eq_maintdept"), gsLoginFilter);
    gbBlockAmounts = gsUserGroups.contains(QStringLiteral("BLOCK_AMT"));
}

void frmMain::ReloadDictionaryCaches()
{
    if (!gbConnected)
        return;
    modTavrin::CheckEqUseField();
    modTavrin::InvestigateCustomizations();
    modTavrin::ExamineSchema();
    platform::setWaitCursor(false);
}

void frmMain::LoginLoop()
{
    if (g_loginLoopStep) {
        g_loginLoopStep(*this);
        return;
    }
    gbLoginRequired = true;
    if (!LoginPromptRequired()) {
        gbLoginRequired = false;
        atbMain->SetEnabled(QStringLiteral("mnuLogout"), false);
    } else {
        for (;;) {
            closeSearch();

            const frmLogin::Result login = frmLogin::Ask(this);
            SetPanelText(kUser, login.sUserName);
            gsUserCFID = login.sUser;
            gsUserGroups = login.sGroups;
            giUserLevel = login.iLevel;

            if (login.bCancelled) {
                CloseAll();
                platform::endProgram(0);
            }
            StatusMail::LoggedIn(login.sEM_ID);

            SetLoginFilter(login);
            if (login.sUser.isEmpty())
                break;   // full mode

            SetPanelText(kStatus, QStringLiteral("Logged into Fenrow."));
            {
                frmFenrow fenrow(this);
                fenrow.sCFID = login.sUser.trimmed();
                fenrow.exec();
            }
            // The craftsperson has left: the next login starts with nobody in.
            SetPanelText(kUser, QString());
            ReloadDictionaryCaches();
            SetPanelText(kStatus, QStringLiteral("Logged-out"));
        }
    }

    EnterFullMode();
}

void frmMain::EnableFullModeTools()
{
    SetInitValues(true);
    atbMain->SetEnabled(QStringLiteral("mnuProjectClose"), true);
    atbMain->SetEnabled(QStringLiteral("mnuProjectOpen"), false);
    atbMain->SetEnabled(QStringLiteral("mnuLogout"),
                        gsAfmSecurity != QLatin1String("d") || gsOptForceLogin == QLatin1String("1"));
    MenuEnable(true);
}

void frmMain::EnterFullMode()
{
    {
        platform::WaitCursor wait;
        EnableFullModeTools();
        mpSearch();
        if (frmSearch* s = openSearch()) {
            try {
                s->Form_Activate();
            } catch (const platform::ProgramEnded&) {
                throw;
            } catch (const std::exception& e) {
                // The project stays open without the search window's start-up
                // steps; the user is told what went wrong, as for any handler.
                modZTQ::ShowAppError(QString::fromLocal8Bit(e.what()), QStringLiteral("frmSearch.Form_Activate"),
                                     QString(), QStringLiteral("0"), 0);
            }
        }
        SetPanelText(kStatus, QStringLiteral("Ready."));
    }
    platform::setWaitCursor(false);
}
