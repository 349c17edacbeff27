#include "schematool/frmProjectOpen.h"

#include "core/cRegistry.h"
#include "core/modProjectDialog.h"
#include "core/modRegfunctions.h"
#include "platform/folders.h"
#include "platform/ui.h"
#include "schematool/modSchemaUpdate.h"
#include "schematool/modZTQ.h"
#include "widgets/ToolBarHost.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QStyle>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace rst {

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;
const QString kDefaultProject = QStringLiteral("Default Project");

QString databaseKey()
{
    return ::gsRegKey + QStringLiteral("\\Database");
}

bool allowedType(const QString& type)
{
    return type == QLatin1String("Microsoft SQL Server") || type == QLatin1String("Sybase SQL Anywhere")
        || type == QLatin1String("Adaptive Server Anywhere") || type == QLatin1String("Oracle")
        || type == QLatin1String("SQLite") || type == QLatin1String("PostgreSQL");
}

QString defaultType()
{
    return ::modRegfunctions::GetRegValue(databaseKey(), QStringLiteral("Default Type"),
                                          QStringLiteral("Sybase SQL Anywhere"))
        .toString();
}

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
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    p.title.clear();
    p.engineType.clear();
    p.engineMode.clear();
    p.path = path;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.left(5) == QLatin1String("Title"))
            p.title = line.mid(6).trimmed();
        if (line.contains(QLatin1String("Database Engine Type=")))
            p.engineType = afterFirstEquals(line).trimmed();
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

frmProjectOpen::frmProjectOpen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProjectOpen"));
    setWindowTitle(QStringLiteral("Select Project"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(::modZTQ::TwipsToPixels(4650), ::modZTQ::TwipsToPixels(5565));
    auto* v = new QVBoxLayout(this);
    lstvProjects = new QListWidget(this);
    lstvProjects->setObjectName(QStringLiteral("lstvProjects"));
    lstvProjects->setIconSize(QSize(32, 32));
    lstvProjects->setSelectionMode(QAbstractItemView::SingleSelection);
    lstvProjects->installEventFilter(this);
    lstvProjects->viewport()->installEventFilter(this);
    v->addWidget(lstvProjects);
    auto* h = new QHBoxLayout;
    h->addStretch();
    cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    h->addWidget(cmdOpen);
    h->addWidget(cmdCancel);
    v->addLayout(h);
    atbOpen = new ToolBarHost(this);
    atbOpen->setObjectName(QStringLiteral("atbOpen"));
    atbOpen->AddTool(QStringLiteral("rtcOpen"), ToolBarHost::ToolType::Menu, QStringLiteral("Open"));
    atbOpen->AddTool(QStringLiteral("mnuOpen"), ToolBarHost::ToolType::Button, QStringLiteral("Open"));
    atbOpen->AddTool(QStringLiteral("mnuSetDefault"), ToolBarHost::ToolType::Button, QStringLiteral("Set as default"));
    atbOpen->MenuAppend(QStringLiteral("rtcOpen"), QStringLiteral("mnuOpen"));
    atbOpen->MenuAppend(QStringLiteral("rtcOpen"), QStringLiteral("mnuSetDefault"));

    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(lstvProjects, &QListWidget::itemClicked, this, [this] { lstvProjects_Click(); });
    connect(lstvProjects, &QListWidget::currentItemChanged, this, [this] { lstvProjects_Click(); });
    connect(lstvProjects, &QListWidget::itemDoubleClicked, this, [this] { lstvProjects_DblClick(); });
    connect(atbOpen, &ToolBarHost::ToolClick, this, [this](const QString& id) { atbOpen_ToolClick(id); });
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
    gaProjects.append(ProjectEntry());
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
    for (qint32 n = 1; n <= count; ++n) {
        reg.setValueKey(names.value(n));
        reg.setDefault(QString());
        ProjectEntry p;
        if (!readProject(reg.Value().toString(), p))
            break;  // the reading stops at the first failure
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
    if (f.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The list of version 14 fills the project table too, so that an
    // all-projects run finds these projects.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        ProjectEntry p;
        if (!readProject(eq < 0 ? line : line.mid(eq + 1).trimmed(), p))
            continue;
        if (p.title == QLatin1String("Schema"))
            continue;
        if (p.engineType == QLatin1String("Default"))
            p.engineType = defaultType();
        if (!allowedType(p.engineType) || p.title.isEmpty())
            continue;
        gaProjects.append(p);
        if (dialog)
            dialog->addItem(p);
    }
    if (gaProjects.size() < 2) {
        showNoProjects(QStringLiteral("Use ARCHIBUS/FM to define at least one project."));
        if (dialog)
            dialog->cmdOpen->setEnabled(false);
        ::modRegfunctions::SetRegValue(databaseKey(), kDefaultProject, QString(), 1);
    }
}

void frmProjectOpen::addItem(const ProjectEntry& p)
{
    auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), p.title, lstvProjects);
    item->setData(kKeyRole, p.path);
    item->setToolTip(p.path);
}

void frmProjectOpen::emptyListMessage(const QString& help)
{
    showNoProjects(help);
    cmdOpen->setEnabled(false);
    ::modRegfunctions::SetRegValue(databaseKey(), kDefaultProject, QString(), 1);
}

void frmProjectOpen::LoadList()
{
    double version = 0;
    if (IsNumericText(gsAfmVersion))
        version = LeadingNumber(gsAfmVersion);
    if (version < 14) {
        for (int i = 0; i < gaProjects.size(); ++i) {
            ProjectEntry& p = gaProjects[i];
            if (p.title == QLatin1String("Schema"))
                continue;
            if (p.engineType == QLatin1String("Default"))
                p.engineType = defaultType();
            if (!allowedType(p.engineType))
                continue;
            if (!p.engineMode.contains(QLatin1String("auth"), Qt::CaseInsensitive)
                && !p.engineMode.contains(QLatin1String("multi"), Qt::CaseInsensitive))
                continue;
            if (p.title.isEmpty())
                continue;
            addItem(p);
        }
    }
    if (lstvProjects->count() == 0)
        emptyListMessage(QStringLiteral("Use ARCHIBUS to define at lease one project.") + QStringLiteral("\r")
                         + QStringLiteral("Note: This tool can only update single-user/authoring or multi-user projects."));
    platform::setWaitCursor(false);
}

QString frmProjectOpen::SelectedKey() const
{
    QListWidgetItem* item = lstvProjects->currentItem();
    if (!item) {
        const auto sel = lstvProjects->selectedItems();
        item = sel.isEmpty() ? nullptr : sel.first();
    }
    return item ? item->data(kKeyRole).toString() : QString();
}

void frmProjectOpen::cmdOpen_Click()
{
    if (lstvProjects->count() == 0)
        return;
    sCurrent = SelectedKey();
    accept();
}

void frmProjectOpen::cmdCancel_Click()
{
    ::modProjectDialog::cmdCancel_Click(*this, bCancel);
}

void frmProjectOpen::reject()
{
    cmdCancel_Click();
}

void frmProjectOpen::lstvProjects_Click()
{
    ::modProjectDialog::lstvProjects_Click(*cmdOpen, SelectedKey(), sCurrent);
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
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        accept();
}

void frmProjectOpen::lstvProjects_MouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton || !cmdOpen->isEnabled())
        return;
    sCurrent = SelectedKey();
    atbOpen->PopupMenu(QStringLiteral("rtcOpen"), QCursor::pos());
}

void frmProjectOpen::atbOpen_ToolClick(const QString& id)
{
    if (id == QLatin1String("mnuOpen"))
        accept();
    else if (id == QLatin1String("mnuSetDefault"))
        ::modRegfunctions::SetRegValue(databaseKey(), kDefaultProject, sCurrent, 1);
}

bool frmProjectOpen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstvProjects && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lstvProjects_KeyPress(key);
            return true;
        }
    }
    if (watched == lstvProjects->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            if (QListWidgetItem* item = lstvProjects->itemAt(me->position().toPoint()))
                lstvProjects->setCurrentItem(item);
            lstvProjects_MouseDown(Qt::RightButton);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rst
