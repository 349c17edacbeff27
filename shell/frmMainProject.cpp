#include "shell/frmMainProject.h"

#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modTavrinSql.h"
#include "core/modZTQ.h"
#include "craft/frmFenrow.h"
#include "mail/modEmail.h"
#include "platform/ui.h"
#include "search/frmSearch.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "shell/frmProjectOpen.h"
#include "shell/modProjectFile.h"
#include "widgets/ToolBarHost.h"

#include <QLineEdit>
#include <QPointer>

namespace frmMainProject {

namespace {

LoginResults g_lastLogin;

const QString kStatus = QStringLiteral("Status");
const QString kUser = QStringLiteral("User");
const QString kConnection = QStringLiteral("Connection");

void setTool(frmMain& main, const char* id, bool enabled)
{
    if (main.atbMain)
        main.atbMain->SetEnabled(QString::fromLatin1(id), enabled);
}

// The open search window, if any.
frmSearch* openSearch()
{
    frmSearch* s = frmSearch::Instance();
    return (s && !s->IsUnloading()) ? s : nullptr;
}

// The e-mail address of an employee (EM.email); empty without a query for an
// empty id, empty when there is no such employee.
QString employeeEmail(const QString& emId)
{
    return modTavrin::LookupFieldValue(QStringLiteral("EM"), QStringLiteral("em_id"), QStringLiteral("email"), emId,
                                       QString());
}

void closeSearch()
{
    if (frmSearch* s = openSearch())
        s->Unload();
    platform::yield();
}

} // namespace

const LoginResults& LastLogin() { return g_lastLogin; }
void SetLastLogin(const LoginResults& results) { g_lastLogin = results; }

void ResetState()
{
    g_lastLogin = LoginResults();
}

bool LoginPromptRequired()
{
    const bool forceOff = gsOptForceLogin.isEmpty() || gsOptForceLogin == QLatin1String("0");
    return !(gsAfmSecurity == QLatin1String("d") && forceOff);
}

QString DeptFilter(const QString& column, const QString& department)
{
    if (department.isEmpty())
        return QString();
    return QStringLiteral("((%1 = '') or (%1 is null) or (%1 = '%2'))").arg(column, modZTQ::SqlEscape(department));
}

// ---------------------------------------------------------------------------

void LoadEngineSettings(frmMain& main)
{
    const QString key = gsRegKey + QStringLiteral("\\Engines");
    const QMap<QString, QString> defaults = modProjectFile::DefaultEngineCommands(gsAfmVersion, gsAfmPath);
    gsEngineCmd.clear();
    for (const QString& name : modProjectFile::EngineCommandKeys())
        gsEngineCmd[name] = modRegfunctions::GetRegValue(key, name, defaults.value(name)).toString();

    const QString def =
        modRegfunctions::GetRegValue(gsRegKey + QStringLiteral("\\Database"), QStringLiteral("Default Project"), QString())
            .toString();
    if (!def.isEmpty())
        setTool(main, "mnuDefaultClear", true);
}

void mpProjectOpen(frmMain& main)
{
    bool cancelled = true;   // a dialog gone without an answer counts as cancelled
    {
        // Creating the dialog runs its load step, which may already open the
        // default or "-clp" project.
        QPointer<frmProjectOpen> dlg = new frmProjectOpen(&main);
        if (!dlg->bFoundDefault)
            dlg->exec();
        if (dlg) {
            cancelled = dlg->bCancel;
            delete dlg;
        }
    }
    platform::yield();
    if (cancelled)
        return;

    if (AppConnect(main) != 0)
        return;

    modTavrin::LoadCodeLookups();
    modTavrin::LoadOptions();

    MainLink::SetPanel(kStatus, QStringLiteral("Loading Email Options..."));
    platform::yield();
    modEmail::LoadEmailOptions();

    modTavrin::CheckEqUseField();
    modTavrin::InvestigateCustomizations();
    modTavrin::ExamineSchema();

    platform::setWaitCursor(false);

    // E-mail type "M" with e-mail on signs on to the mail session (once per
    // run); a log-on cancelled at an earlier project open is tried again.
    modTavrin::ResetMailState();
    if (gsOptEmailType == QLatin1String("M") && gsOptEmailMgr == QLatin1String("1"))
        modTavrin::MapiLogon(modTavrin::MainMapiSession());

    MainLink::SetPanel(kStatus, QStringLiteral("Ready."));
    LoginLoop(main);
}

qint16 AppConnect(frmMain& main)
{
    Q_UNUSED(main);
    qint16 result = 0;
    {
        platform::WaitCursor wait;
        MainLink::SetPanel(kStatus, QStringLiteral("Connecting..."));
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
            modZTQ::ShowAppError(QStringLiteral("Connection Error.") + modZTQ::CR
                                     + QStringLiteral("Make sure the correct database is specified and reconnect."),
                                 QStringLiteral("AppConnect"), db.sError, QString::number(err), 0);
            MainLink::SetPanel(kConnection, QStringLiteral("Cannot connect"));
            MainLink::SetPanel(kStatus, QStringLiteral("Cannot connect to the database."));
            ReleaseDB();   // the next use creates a new connection
            return err;
        }

        const qsizetype us = gsDSN.indexOf(QLatin1Char('_'));
        MainLink::SetPanel(kConnection, gsDSN.mid(us + 1) + QStringLiteral(" (") + gsDbEngine + QStringLiteral(")"));
        MainLink::SetPanel(kStatus, QStringLiteral("Ready."));
        CheckDBVersion(main);
        result = db.iError;
        db.iError = 0;
    }
    platform::setWaitCursor(false);
    return result;
}

void CheckDBVersion(frmMain& main)
{
    Q_UNUSED(main);
    if (modTavrin::CommandLineHas(QStringLiteral("-idv")))
        return;
    const QString version = modTavrin::GetDbVersion();
    const QString second =
        QStringLiteral("Have your system administrator run the Tavrin Project Wizard to upgrade your project for Tavrin.");
    if (version.isEmpty()) {
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(QStringLiteral("This project database is not setup for Tavrin."), second, 3);
        platform::endProgram(0);   // not reached: severity 3 ends the program
    }
    if (modZTQ::Val(version) < kMinDbVersion) {
        platform::setWaitCursor(false);
        modZTQ::ShowMessage(QStringLiteral("This project database version is at ") + version
                                + QStringLiteral(", it needs to be at least database version ")
                                + QString::number(kMinDbVersion),
                            second, 3);
        platform::endProgram(0);
    }
}

void SetLoginFilter(frmMain& main)
{
    Q_UNUSED(main);
    gsLoginFilter = g_lastLogin.sFilter;
    gsDeptFilter = DeptFilter(QStringLiteral("tvn_eq_maintdept"), gsLoginFilter);
    gsEqDeptFilter = DeptFilter(QStringLiteral("EQ.tvn_eq_maintdept"), gsLoginFilter);
    gbBlockAmounts = gsUserGroups.contains(QStringLiteral("BLOCK_AMT"));
}

void LoginLoop(frmMain& main)
{
    gbLoginRequired = true;
    if (!LoginPromptRequired()) {
        gbLoginRequired = false;
        setTool(main, "mnuLogout", false);
    } else {
        for (;;) {
            closeSearch();

            LoginResults r;
            {
                frmLogin dlg(&main);
                dlg.exec();
                r.sUser = dlg.sUser;
                r.sGroups = dlg.sGroups;
                r.iLevel = dlg.iLevel;
                r.sEM_ID = dlg.sEM_ID;
                r.sFilter = dlg.sFilter;
                r.sUserName = dlg.txtUserName->text();
            }   // the dialog (and the typed password) is released here
            g_lastLogin = r;

            MainLink::SetPanel(kUser, r.sUserName);
            gsUserCFID = r.sUser;
            gsUserGroups = r.sGroups;
            giUserLevel = r.iLevel;

            if (r.sUser == QLatin1String("X")) {
                main.CloseAll();
                platform::endProgram(0);
            }
            if (gsOptEmailType == QLatin1String("S"))
                gsUserEmail = employeeEmail(r.sEM_ID);

            SetLoginFilter(main);
            if (r.sUser.isEmpty())
                break;   // full mode

            MainLink::SetPanel(kStatus, QStringLiteral("Logged into Fenrow."));
            {
                frmFenrow fenrow(&main);
                fenrow.sCFID = r.sUser.trimmed();
                fenrow.exec();
            }
            MainLink::SetPanel(kStatus, QStringLiteral("Logged-out"));
        }
    }

    {
        platform::WaitCursor wait;
        main.SetInitValues(true);
        setTool(main, "mnuProjectClose", true);
        setTool(main, "mnuProjectOpen", false);
        setTool(main, "mnuLogout", gsAfmSecurity != QLatin1String("d") || gsOptForceLogin == QLatin1String("1"));
        main.MenuEnable(true);

        main.mpSearch();
        if (frmSearch* s = openSearch()) {
            try {
                s->Form_Activate();
            } catch (const platform::ProgramEnded&) {
                throw;
            } catch (...) {
                // A failure inside the search window's activation is ignored.
            }
        }
        MainLink::SetPanel(kStatus, QStringLiteral("Ready."));
    }
    platform::setWaitCursor(false);
}

} // namespace frmMainProject
