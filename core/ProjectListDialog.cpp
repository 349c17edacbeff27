/*
 * Builds a dialog that lists projects by title and path, and handles selecting, right-clicking and
 * cancelling. Each row carries its path as a key under kKeyRole, and selection and lookup work on
 * that key, not on the shown text. The rules for a click and for cancelling sit in
 * modProjectDialog, which is handed the dialog's sCurrent and bCancel. The enabled state of Open
 * also decides whether the context menu may appear.
 */
#include "core/ProjectListDialog.h"

#include "core/modAppIdentity.h"
#include "core/modProjectDialog.h"
#include "core/modRegfunctions.h"
#include "widgets/ToolBarHost.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

} // namespace

ProjectListDialog::ProjectListDialog(QWidget* parent) : QDialog(parent)
{
    lstvProjects = new QTreeWidget(this);
    lstvProjects->setObjectName(QStringLiteral("lstvProjects"));
    lstvProjects->setColumnCount(2);
    lstvProjects->setHeaderLabels({QStringLiteral("Project"), QStringLiteral("Path")});
    lstvProjects->setRootIsDecorated(false);
    lstvProjects->setUniformRowHeights(true);
    lstvProjects->setSelectionMode(QAbstractItemView::SingleSelection);
    lstvProjects->setContextMenuPolicy(Qt::NoContextMenu);
    lstvProjects->header()->setStretchLastSection(true);
    lstvProjects->installEventFilter(this);
    // Key presses arrive at the tree itself but mouse presses at its viewport, so eventFilter has
    // to watch both.
    lstvProjects->viewport()->installEventFilter(this);

    cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Otherwise Cancel would become the default button on taking focus, and Enter would cancel
    // instead of opening.
    cmdCancel->setAutoDefault(false);

    atbOpen = new ToolBarHost(this);
    atbOpen->setObjectName(QStringLiteral("atbOpen"));
    atbOpen->AddTool(QStringLiteral("rtcOpen"), ToolBarHost::ToolType::Menu, QStringLiteral("Open"));
    atbOpen->AddTool(QStringLiteral("mnuOpen"), ToolBarHost::ToolType::Button, QStringLiteral("Open"));
    atbOpen->AddTool(QStringLiteral("mnuSetDefault"), ToolBarHost::ToolType::Button, QStringLiteral("Set as default"));
    atbOpen->MenuAppend(QStringLiteral("rtcOpen"), QStringLiteral("mnuOpen"));
    atbOpen->MenuAppend(QStringLiteral("rtcOpen"), QStringLiteral("mnuSetDefault"));

    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(lstvProjects, &QTreeWidget::itemClicked, this, [this] { lstvProjects_Click(); });
}

ProjectListDialog::~ProjectListDialog() = default;

QString ProjectListDialog::DatabaseKey()
{
    return gsRegKey + QStringLiteral("\\Database");
}

void ProjectListDialog::SetDefaultProject(const QString& path)
{
    modRegfunctions::SetRegValue(DatabaseKey(), QStringLiteral("Default Project"), path, 1);
}

QString ProjectListDialog::KeyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

QTreeWidgetItem* ProjectListDialog::FindItem(const QString& key) const
{
    for (int i = 0; i < lstvProjects->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = lstvProjects->topLevelItem(i);
        // Case is ignored, so "C:\Jobs" finds a row keyed "c:\jobs"; with several matches the
        // first listed wins.
        if (KeyOf(it).compare(key, Qt::CaseInsensitive) == 0)
            return it;
    }
    return nullptr;
}

int ProjectListDialog::ProjectCount() const
{
    return lstvProjects->topLevelItemCount();
}

QString ProjectListDialog::SelectedKey() const
{
    const QList<QTreeWidgetItem*> sel = lstvProjects->selectedItems();
    if (!sel.isEmpty())
        return KeyOf(sel.front());
    // With nothing selected the current item serves, and KeyOf turns a null item into an empty
    // key.
    return KeyOf(lstvProjects->currentItem());
}

QTreeWidgetItem* ProjectListDialog::AddItem(const QString& title, const QString& path)
{
    auto* item = new QTreeWidgetItem(lstvProjects);
    item->setText(0, title);
    item->setText(1, path);  // the "Path" sub-item
    item->setData(0, kKeyRole, path);
    item->setToolTip(0, path);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    return item;
}

void ProjectListDialog::NoProjectsListed()
{
    // This also switches off the context menu, since lstvProjects_RightMouseDown returns early
    // while Open is disabled.
    cmdOpen->setEnabled(false);
    SetDefaultProject(QString());
}

void ProjectListDialog::cmdCancel_Click()
{
    modProjectDialog::cmdCancel_Click(*this, bCancel);
}

void ProjectListDialog::reject()
{
    // Escape and the window's close button reach reject(), so they take the same path as the
    // Cancel button.
    cmdCancel_Click();
}

void ProjectListDialog::lstvProjects_Click()
{
    modProjectDialog::lstvProjects_Click(*cmdOpen, SelectedKey(), sCurrent);
}

void ProjectListDialog::lstvProjects_RightMouseDown(const QPoint& globalPos)
{
    if (!cmdOpen->isEnabled())
        return;
    // Set before the menu opens, so that sCurrent already names the selected row while a tool is
    // being chosen.
    sCurrent = SelectedKey();
    atbOpen->PopupMenu(QStringLiteral("rtcOpen"), globalPos);
}

bool ProjectListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstvProjects && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lstvProjects_KeyPressEnter();
            // Consuming the key keeps the dialog from also pressing its default button, Open.
            return true;
        }
    }
    if (watched == lstvProjects->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton) {
            // The press is consumed below, so the tree would not move its selection by itself. The
            // row under the pointer is made current first because the handler reads SelectedKey; a
            // press on empty space keeps the earlier selection.
            if (QTreeWidgetItem* it = lstvProjects->itemAt(m->position().toPoint()))
                lstvProjects->setCurrentItem(it);
            lstvProjects_RightMouseDown(m->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
