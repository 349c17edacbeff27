/*
 * Builds the list of projects to choose from and the shared table gaProjects behind it. On
 * construction GetProjects reads the project files named by the registry or, from version 14 on,
 * by the preferences file. LoadList then fills the rows for the older versions, while the version
 * 14 reader adds its rows itself. GetProjects also works without a dialog and then fills the table
 * alone. The chosen path is left in sCurrent for the caller.
 */
#include "schematool/frmProjectOpen.h"

#include "core/EngineTable.h"
#include "core/cRegistry.h"
#include "core/modRegfunctions.h"
#include "platform/folders.h"
#include "platform/ui.h"
#include "schematool/modSchemaUpdate.h"
#include "schematool/modZTQ.h"
#include "widgets/DialogButtonRow.h"
#include "widgets/ToolBarHost.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStringDecoder>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rst {

namespace {

// A project file may give "Default" as its engine type; this setting says which engine that means.
QString defaultType()
{
    return ::modRegfunctions::GetRegValue(ProjectListDialog::DatabaseKey(), QStringLiteral("Default Type"),
                                          QStringLiteral("Sybase SQL Anywhere"))
        .toString();
}

// Cuts at the first sign, so "Database Engine=a=b" gives "a=b"; a line without one gives an empty
// text.
QString afterFirstEquals(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// The three values of a project file; false when it cannot be read.
bool readProject(const QString& path, ProjectEntry& p)
{
    QFile f(platform::localPath(path));
    if (path.trimmed().isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // The assignment above has done the decoding, so the error state is valid here. Latin-1 takes
    // each byte as one character and so accepts what UTF-8 refused.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A key that the file lacks leaves its field empty; if a key occurs twice, the later line
    // wins.
    p.title.clear();
    p.engineType.clear();
    p.engineMode.clear();
    p.path = path;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Position 6 is just behind "Title=": "Title=Main Site" gives "Main Site".
        if (line.left(5) == QLatin1String("Title"))
            p.title = line.mid(6).trimmed();
        if (line.contains(QLatin1String("Database Engine Type=")))
            p.engineType = afterFirstEquals(line).trimmed();
        // The equals sign keeps the two keys apart: "Database Engine Type=" does not contain
        // "Database Engine=".
        if (line.contains(QLatin1String("Database Engine=")))
            p.engineMode = afterFirstEquals(line).trimmed();
    }
    return true;
}

void showNoProjects(const QString& help)
{
    modZTQ::ShowMessage(QStringLiteral("There are no projects defined."), help, QString(), QVariant(), 0);
}

} // namespace

void ResetProjectList()
{
    gaProjects.clear();
    gbProjectsRead = false;
}

frmProjectOpen::frmProjectOpen(QWidget* parent) : ProjectListDialog(parent)
{
    setObjectName(QStringLiteral("frmProjectOpen"));
    setWindowTitle(QStringLiteral("Select Project"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(::modZTQ::TwipsToPixels(4650), ::modZTQ::TwipsToPixels(5565));
    // The projects by title with their large icons; the path is each item's
    // key and tooltip, not a column of its own in this narrow window.
    lstvProjects->setIconSize(QSize(32, 32));
    lstvProjects->setHeaderHidden(true);
    lstvProjects->setColumnHidden(1, true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lstvProjects);
    v->addLayout(new DialogButtonRow({cmdOpen, cmdCancel}));

    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(lstvProjects, &QTreeWidget::currentItemChanged, this, [this] { lstvProjects_Click(); });
    connect(lstvProjects, &QTreeWidget::itemDoubleClicked, this, [this] { lstvProjects_DblClick(); });
    connect(atbOpen, &ToolBarHost::ToolClick, this, [this](const QString& id) { atbOpen_ToolClick(id); });
    // Comes last because the version 14 reader adds rows to the list while reading.
    Form_Load();
}

frmProjectOpen::~frmProjectOpen() = default;

void frmProjectOpen::Form_Load()
{
    GetProjects(this);
    LoadList();
}

void frmProjectOpen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    lstvProjects->setFocus();
}

void frmProjectOpen::GetProjects(frmProjectOpen* dialog)
{
    platform::WaitCursor wait;
    double version = 0;
    if (IsNumericText(gsAfmVersion))
        version = LeadingNumber(gsAfmVersion);
    gaProjects.clear();
    // With this placeholder the size is one more than the number of projects, so a size below 2
    // further down means that none was read.
    gaProjects.append(ProjectEntry());
    // Set before the reading, so a reading that finds nothing counts as done too.
    gbProjectsRead = true;
    if (version >= 14) {
        GetProjects14(dialog);
        return;
    }
    if (!IsNumericText(gsAfmVersion)) {
        showNoProjects(QStringLiteral("Use ARCHIBUS to define at lease one project."));
        return;
    }
    cRegistry reg;
    reg.setClassKey(HKEY_CURRENT_USER);
    reg.setSectionKey(QStringLiteral("Software\\Archibus\\ARCHIBUS/FM ") + gsAfmVersion + QStringLiteral("\\Projects"));
    QStringList names;
    qint32 count = 0;
    reg.EnumerateValues(names, count);
    // The names are taken from index 1 up to count; value() gives an empty text for an index past
    // the end.
    for (qint32 n = 1; n <= count; ++n) {
        reg.setValueKey(names.value(n));
        reg.setDefault(QString());
        ProjectEntry p;
        if (!readProject(reg.Value().toString(), p))
            break;  // the reading stops at the first failure
        // Stored unfiltered; LoadList applies the engine and mode tests when it fills the rows.
        gaProjects.append(p);
    }
    if (gaProjects.size() < 2 || gaProjects[1].title.isEmpty())
        showNoProjects(QStringLiteral("Use ARCHIBUS to define at lease one project."));
}

void frmProjectOpen::GetProjects14(frmProjectOpen* dialog)
{
    const QString folder = platform::localPath(modZTQ::GetSpecialFolder(dialog, 26) + QStringLiteral("\\archibus"));
    if (!QFileInfo(folder).isDir()) {
        showNoProjects(QStringLiteral("Use ARCHIBUS/FM 14 (or greater) to define at least one project for the user "
                                      "currently logged-in."));
        platform::endProgram(1);
    }
    QFile f(QDir(folder).filePath(QStringLiteral("afmuserpreferences.ini")));
    QString text;
    // If the file cannot be opened, the text stays empty, the loop finds no lines and the run ends
    // at the message below.
    if (f.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The list of version 14 fills the project table too, so that an
    // all-projects run finds these projects.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        ProjectEntry p;
        // The text behind the first equals sign is tried as a project path, or the whole line when
        // it has none. A line that names no readable file is passed over, whereas the registry
        // reading stops there.
        if (!readProject(eq < 0 ? line : line.mid(eq + 1).trimmed(), p))
            continue;
        if (p.title == QLatin1String("Schema"))
            continue;
        // Replaced before the engine test below, which then judges the actual engine type.
        if (p.engineType == QLatin1String("Default"))
            p.engineType = defaultType();
        if (!EngineTable::IsListedEngineType(p.engineType) || p.title.isEmpty())
            continue;
        gaProjects.append(p);
        if (dialog)
            dialog->AddItem(p.title, p.path);
    }
    if (gaProjects.size() < 2) {
        showNoProjects(QStringLiteral("Use ARCHIBUS/FM to define at least one project."));
        if (dialog)
            dialog->NoProjectsListed();
        else
            SetDefaultProject(QString());
    }
}

void frmProjectOpen::emptyListMessage(const QString& help)
{
    showNoProjects(help);
    NoProjectsListed();
}

// Adds rows for versions below 14. From 14 on they are already in the list, and what remains is
// the check for an empty one.
void frmProjectOpen::LoadList()
{
    double version = 0;
    if (IsNumericText(gsAfmVersion))
        version = LeadingNumber(gsAfmVersion);
    if (version < 14) {
        for (int i = 0; i < gaProjects.size(); ++i) {
            // Held by reference, so replacing "Default" changes the entry in gaProjects as well.
            ProjectEntry& p = gaProjects[i];
            if (p.title == QLatin1String("Schema"))
                continue;
            if (p.engineType == QLatin1String("Default"))
                p.engineType = defaultType();
            if (!EngineTable::IsListedEngineType(p.engineType))
                continue;
            // The mode must contain "auth" or "multi" in either letter case: "Multi-User" passes,
            // "Single-User" does not. An empty mode fails too, which keeps entry 0 out of the
            // list.
            if (!p.engineMode.contains(QLatin1String("auth"), Qt::CaseInsensitive)
                && !p.engineMode.contains(QLatin1String("multi"), Qt::CaseInsensitive))
                continue;
            if (p.title.isEmpty())
                continue;
            AddItem(p.title, p.path);
        }
    }
    if (ProjectCount() == 0)
        emptyListMessage(QStringLiteral("Use ARCHIBUS to define at lease one project.") + QStringLiteral("\r")
                         + QStringLiteral("Note: This tool can only update single-user/authoring or multi-user projects."));
    platform::setWaitCursor(false);
}

void frmProjectOpen::cmdOpen_Click()
{
    if (ProjectCount() == 0)
        return;
    // Set before accept(), because the caller reads sCurrent once exec() returns.
    sCurrent = SelectedKey();
    accept();
}

void frmProjectOpen::lstvProjects_DblClick()
{
    if (!cmdOpen->isEnabled())
        return;
    sCurrent = SelectedKey();
    accept();
}

void frmProjectOpen::lstvProjects_KeyPress(int key)
{
    // Accepts without reading the row, so the result is sCurrent as it was last set.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        accept();
}

void frmProjectOpen::lstvProjects_KeyPressEnter()
{
    lstvProjects_KeyPress(Qt::Key_Return);
}

void frmProjectOpen::lstvProjects_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        lstvProjects_RightMouseDown(QCursor::pos());
}

void frmProjectOpen::atbOpen_ToolClick(const QString& id)
{
    if (id == QLatin1String("mnuOpen"))
        accept();
    else if (id == QLatin1String("mnuSetDefault"))
        SetDefaultProject(sCurrent);
}

} // namespace rst
