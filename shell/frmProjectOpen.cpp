/*
 * Finds the project to work with and turns its file into the project globals and a registered data
 * source. The constructor ends in Form_Load, which opens a project named on the command line or
 * stored as default, or else fills the list. The user's choice travels as a file path in sCurrent
 * to OpenProject, where all ways of opening meet. A successful open sets bOpened and starts
 * Timer1, whose timeout accepts the dialog; a failed read clears sCurrent, so closeEvent treats it
 * as nothing chosen.
 */
#include "shell/frmProjectOpen.h"

#include "core/Dialect.h"
#include "core/HelpPages.h"
#include "core/MainWindowLink.h"
#include "core/cRegistry.h"
#include "core/EngineTable.h"
#include "core/modOdbcDsnRegEntry.h"
#include "core/modRegfunctions.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/folders.h"
#include "platform/ui.h"
#include "widgets/ToolBarHost.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Value names under DatabaseKey(): the first holds the path of the project file to open at start,
// the second the engine type for project files that say "Default".
const QString kDefaultProject = QStringLiteral("Default Project");
const QString kDefaultType = QStringLiteral("Default Type");

} // namespace

frmProjectOpen::frmProjectOpen(QWidget* parent) : ProjectListDialog(parent)
{
    setObjectName(QStringLiteral("frmProjectOpen"));
    HelpPages::SetPage(this, QStringLiteral("project-open.html"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lstvProjects->setColumnWidth(0, 200);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(iTimerInterval);
    Timer1->setSingleShot(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOpen);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout(this);
    top->addWidget(lstvProjects, 1);
    top->addLayout(buttons);
    resize(560, 300);
    setFixedSize(size());

    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(lstvProjects, &QTreeWidget::itemDoubleClicked, this, [this] { lstvProjects_DblClick(); });
    connect(atbOpen, &ToolBarHost::ToolClick, this, [this](const QString& id) { atbOpen_ToolClick(id); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    // Must stay last: the load step may open a project at once and start Timer1, or fill the list,
    // so both have to exist.
    Form_Load();
}

frmProjectOpen::~frmProjectOpen() = default;

void frmProjectOpen::Form_Load()
{
    setWindowTitle(gsAppTitle + QStringLiteral(" - Open Project"));

    // The stored default is emptied before it is read below, so with this switch the list appears
    // unless the command line names a project.
    if (modTavrin::CommandLineHas(QStringLiteral("-CD")) || modTavrin::CommandLineHas(QStringLiteral("-cd"))) {
        modRegfunctions::SetRegValue(DatabaseKey(), kDefaultProject, QString(), 1);
        platform::yield();
    }

    // A project from the command line wins over the stored default.
    sCurrent = !gsCmdLineProject.isEmpty()
                   ? gsCmdLineProject
                   : modRegfunctions::GetRegValue(DatabaseKey(), kDefaultProject, QString()).toString();
    if (sCurrent.isEmpty()) {
        GetProjects();
    } else {
        OpenProject();
        bFoundDefault = true;
    }
}

void frmProjectOpen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; the flag limits the activation step to the first time.
    if (!m_activated) {
        m_activated = true;
        Form_Activate();
    }
}

void frmProjectOpen::Form_Activate()
{
    MainLink::SetPanel(QStringLiteral("Status"), QStringLiteral("Choose a project to open."));
    lstvProjects->setFocus(Qt::OtherFocusReason);
}

// The path serves as the item's key, which the open handlers later read back as sCurrent.
// Unreadable files, files titled "Schema", files without a title and engine types that are not
// listed are skipped silently, so one bad entry does not stop the listing.
bool frmProjectOpen::AddProject(const QString& path, const QString& defaultType)
{
    if (path.isEmpty() || FindItem(path))
        return false;   // a project file already in the list is listed once
    const modProjectFile::ReadResult r = modProjectFile::ReadProjectFile(platform::localPath(path));
    if (r.status != modProjectFile::ReadStatus::Ok)
        return false;
    const modProjectFile::ProjectFile& p = r.file;
    if (p.title == QLatin1String("Schema"))
        return false;
    // "Default" is replaced before the check, so such a project is listed only if the machine's
    // default type is itself a listed one.
    const QString type = p.engineType == QLatin1String("Default") ? defaultType : p.engineType;
    if (!EngineTable::IsListedEngineType(type) || p.title.isEmpty())
        return false;

    QTreeWidgetItem* item = AddItem(p.title, path);
    // The first accepted project is preselected and is what OpenProject falls back to when
    // sCurrent is empty.
    if (sFirstValue.isEmpty()) {
        sFirstValue = path;
        lstvProjects->setCurrentItem(item);
    }
    return true;
}

void frmProjectOpen::EmptyListMessage(const QString& secondLine)
{
    modZTQ::ShowMessage(QStringLiteral("There are no projects defined."), secondLine, 0);
    NoProjectsListed();
}

void frmProjectOpen::GetProjects()
{
    if (modZTQ::Val(gsAfmVersion) >= 14) {
        GetProjects14();
        return;
    }
    {
        platform::WaitCursor wait;
        sFirstValue.clear();
        const QString defaultType =
            modRegfunctions::GetRegValue(DatabaseKey(), kDefaultType, QStringLiteral("Sybase SQL Anywhere")).toString();

        cRegistry reg;
        reg.setClassKey(HKEY_CURRENT_USER);
        reg.setSectionKey(QStringLiteral("Software\\Archibus\\ARCHIBUS/FM ") + gsAfmVersion
                          + QStringLiteral("\\Projects"));
        QStringList names;
        qint32 count = 0;
        reg.EnumerateValues(names, count);
        // Names are read from index 1 up to and including count; the size test guards against a
        // list shorter than count says.
        for (qint32 i = 1; i <= count && i < names.size(); ++i) {
            reg.setValueKey(names[i]);
            // With an empty default, a value that cannot be read comes back without a type and
            // fails the string test below, as do values that are not text.
            reg.setDefault(QVariant());
            const QVariant data = reg.Value();
            if (data.typeId() == QMetaType::QString)
                AddProject(data.toString(), defaultType);
        }
    }
    // Asked after the block has ended, so the wait cursor object is gone before the message waits
    // for the user.
    if (ProjectCount() == 0)
        EmptyListMessage(QStringLiteral("Use ARCHIBUS/FM to define at least one project."));
}

// Two outcomes differ here: a missing folder ends the program after a message, while a missing or
// unreadable preferences file only leaves the list empty.
void frmProjectOpen::GetProjects14()
{
    {
        platform::WaitCursor wait;
        sFirstValue.clear();
        const QString folder = platform::localPath(modZTQ::GetSpecialFolder(this, 26) + QStringLiteral("\\archibus"));
        if (!QFileInfo(folder).isDir()) {
            // The wait object is still in scope here, so the cursor is reset by hand before the
            // message.
            platform::setWaitCursor(false);
            modZTQ::ShowMessage(QStringLiteral("There are no projects defined."),
                                QStringLiteral("Use ARCHIBUS/FM 14 (or greater) to define at least one project for the "
                                               "user currently logged-in."),
                                0);
            platform::endProgram(0);
        }
        const QString defaultType =
            modRegfunctions::GetRegValue(DatabaseKey(), kDefaultType, QStringLiteral("Sybase SQL Anywhere")).toString();
        // A folder without the file (or a file that cannot be read) gives an
        // empty list and the message below, so the dialog never waits.
        QFile f(QDir(folder).filePath(QStringLiteral("afmuserpreferences.ini")));
        if (f.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(f.readAll());
            f.close();
            for (const QString& item : modProjectFile::SplitItems(text)) {
                // Only the first "=" separates, so a path may contain more of them: "a=C:\x=y"
                // gives "C:\x=y". An item without "=" is tried whole, and AddProject drops what is
                // no readable project file.
                const qsizetype eq = item.indexOf(QLatin1Char('='));
                AddProject(eq < 0 ? item : item.mid(eq + 1), defaultType);
            }
        }
    }
    if (ProjectCount() == 0)
        EmptyListMessage(QStringLiteral("Use ARCHIBUS/FM to define at least one project."));
}

void frmProjectOpen::OpenProject()
{
    MainLink::SetPanel(QStringLiteral("Status"), QStringLiteral("Opening Project..."));
    platform::yield();
    // Cleared first so that each early return below leaves the dialog marked as not opened, even
    // after an earlier success.
    bOpened = false;
    if (sCurrent.isEmpty())
        sCurrent = sFirstValue;
    if (sCurrent.isEmpty())
        return;

    {
        platform::WaitCursor wait;
        const modProjectFile::ReadResult r = modProjectFile::ReadProjectFile(platform::localPath(sCurrent));
        if (r.status == modProjectFile::ReadStatus::NotFound) {
            // Forgetting the path keeps the failed project from being retried; the next open
            // without a selection starts from sFirstValue.
            sCurrent.clear();
            platform::setWaitCursor(false);
            modZTQ::ShowAppError(QStringLiteral("Unable to find the or default project or database engine.  Use "
                                                "File/Project/Default Project/Clear."),
                                 QStringLiteral("Open Project"), QString(), QStringLiteral("0"), 0);
            return;
        }
        if (r.status != modProjectFile::ReadStatus::Ok) {
            sCurrent.clear();
            platform::setWaitCursor(false);
            modZTQ::ShowAppError(QStringLiteral("Unidentified project open error."), QStringLiteral("Open Project"),
                                 r.errorText, QStringLiteral("75"), 0);
            return;
        }
        const modProjectFile::ProjectFile& p = r.file;
        gsDbServer = p.serverName;
        const QString directory = modProjectFile::StripOneBackslash(p.directory);
        const QString type = EngineTable::ResolveDefaultType(p.engineType, gsAfmVersion, giAfmDbEngineType);
        gsDbName = p.dbName;

        QString engineCmd;
        EngineTable::Engine engine;
        // For an unknown combination of type and mode the current engine setting stays as it was
        // and the command line is left empty. It is also empty for an engine without a command
        // key.
        if (EngineTable::EngineFor(type, p.engineMode, engine)) {
            SetDbEngine(engine.code);
            if (!engine.cmdKey.isEmpty())
                engineCmd = gsEngineCmd.value(engine.cmdKey);
        }
        gsDSN = modProjectFile::DataSourceName(gsAfmVersion, p.section);
        // A database file that this machine opens itself (SQLite) is named by
        // a path of this machine; the other engines get the folder as written.
        const QString dsnDirectory = type == QLatin1String("SQLite") ? platform::localPath(directory) : directory;
        modOdbcDsnRegEntry::RegisterDsn(
            {gsAfmVersion, gsDSN, dsnDirectory, type, p.engineMode, engineCmd, gsDbServer, gsDbName});
    }
    bOpened = true;
    // The dialog stays up for iTimerInterval ms after the open; Timer1_Timer then closes it as
    // accepted.
    Timer1->start();
    platform::yield();
}

void frmProjectOpen::cmdOpen_Click()
{
    if (ProjectCount() == 0)
        return;
    sCurrent = SelectedKey();
    OpenProject();
}

void frmProjectOpen::cmdCancel_Click()
{
    // Stopped before the shared cancel step, so that a pending timeout from an earlier open cannot
    // accept a cancelled dialog.
    Timer1->stop();
    ProjectListDialog::cmdCancel_Click();
}

void frmProjectOpen::lstvProjects_DblClick()
{
    if (!cmdOpen->isEnabled())
        return;
    sCurrent = SelectedKey();
    OpenProject();
}

void frmProjectOpen::lstvProjects_KeyPressEnter()
{
    if (!cmdOpen->isEnabled())
        return;
    OpenProject();
}

// Both commands act on sCurrent as it stands and do not read the selection again, unlike
// cmdOpen_Click.
void frmProjectOpen::atbOpen_ToolClick(const QString& id)
{
    if (id == QLatin1String("mnuOpen")) {
        OpenProject();
    } else if (id == QLatin1String("mnuSetDefault")) {
        // The main tool bar may not exist yet, hence the test; storing the default does not depend
        // on it.
        if (ToolBarHost* main = MainLink::atbMain())
            main->SetEnabled(QStringLiteral("mnuDefaultClear"), true);
        SetDefaultProject(sCurrent);
    }
}

void frmProjectOpen::Timer1_Timer()
{
    Timer1->stop();
    done(QDialog::Accepted);
    platform::yield();
    platform::setWaitCursor(false);
}

void frmProjectOpen::closeEvent(QCloseEvent* event)
{
    // The close box: after an open the dialog just closes (the chain goes
    // on); with nothing chosen the program ends; with a project only clicked
    // but not opened it counts as Cancel, so the chain does not connect with
    // the globals of an earlier project.
    event->accept();
    Timer1->stop();
    // After an open this accepts at once instead of waiting for the timer stopped above.
    if (bCancel || bOpened) {
        platform::setWaitCursor(false);
        done(bCancel ? QDialog::Rejected : QDialog::Accepted);
        return;
    }
    // This also covers a failed open, because OpenProject cleared sCurrent.
    if (sCurrent.isEmpty())
        platform::endProgram(0);
    bCancel = true;
    platform::setWaitCursor(false);
    done(QDialog::Rejected);
}
