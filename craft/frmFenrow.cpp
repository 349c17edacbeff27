#include "craft/frmFenrow.h"

#include "core/HelpPages.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

frmFenrow::frmFenrow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFenrow"));
    HelpPages::SetPage(this, QStringLiteral("craftsperson.html"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* lblList = new QLabel(QStringLiteral("My Work Requests:"), this);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setStyleSheet(QStringLiteral("color: red;"));

    spdResults = new QTableWidget(this);
    spdResults->setObjectName(QStringLiteral("spdResults"));
    spdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    spdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    spdResults->setSelectionMode(QAbstractItemView::SingleSelection);
    spdResults->verticalHeader()->setDefaultSectionSize(20);

    cmdOK = new QPushButton(QStringLiteral("Close"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);

    sbStatus = new QStatusBar(this);
    sbStatus->setSizeGripEnabled(false);
    sbStatus->showMessage(QStringLiteral("Ready..."));

    auto* head = new QHBoxLayout;
    head->addWidget(lblList);
    head->addWidget(lblMsg, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(head);
    left->addWidget(spdResults, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(cmdOK);
    right->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);

    auto* top = new QVBoxLayout(this);
    top->addLayout(body, 1);
    top->addWidget(sbStatus);

    resize(980, 560);
    setFixedSize(size());

    connect(cmdOK, &QPushButton::clicked, this, [this] { close(); });
    connect(spdResults, &QTableWidget::cellClicked, this, [this](int row, int) { SelectRequest(row + 1); });

    Form_Load();
}

frmFenrow::~frmFenrow() = default;

QStringList frmFenrow::ListHeadings()
{
    return {QStringLiteral("ID"), QStringLiteral("Status"), QStringLiteral("Description"),
            QStringLiteral("Date"), QStringLiteral("Complete Date"), QStringLiteral("Problem Type"),
            QStringLiteral("Requestor"), QStringLiteral("Bldg/Flr/Rm"), QStringLiteral("Location"),
            QStringLiteral("Equip"), QStringLiteral("Phone"), QStringLiteral("Work Order"),
            QStringLiteral("Trade"), QStringLiteral("Vendor"), QStringLiteral("PM Code"),
            QStringLiteral("Priority"), QStringLiteral("Completed By")};
}

void frmFenrow::Form_Load()
{
    SetListHeadings();
    bFirstActivate = true;
    bListEmpty = false;
}

void frmFenrow::SetListHeadings()
{
    spdResults->setColumnCount(colCount);
    QStringList headings = ListHeadings();
    while (headings.size() < colCount)
        headings << QString();
    spdResults->setHorizontalHeaderLabels(headings);
    for (int c = colSpare18; c <= colCount; ++c)
        spdResults->setColumnHidden(c - 1, true);
    spdResults->setColumnWidth(colDescription - 1, 220);
}

void frmFenrow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the owner.
    if (QWidget* owner = parentWidget()) {
        const QPoint c = owner->mapToGlobal(owner->rect().center());
        move(c - QPoint(width() / 2, height() / 2));
    }
    // The first activation reads the list once the window is up.
    if (bFirstActivate)
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmFenrow::Form_Activate()
{
    if (!bFirstActivate)
        return;
    bFirstActivate = false;
    LoadWindow();
}

void frmFenrow::LoadWindow()
{
    sbStatus->showMessage(QStringLiteral("Loading..."));
    platform::yield();
    LoadRequestList();
    spdResults->setEnabled(!bListEmpty);
    if (!bListEmpty)
        SelectRequest(1);
    sbStatus->showMessage(QStringLiteral("Ready."));
}

QString frmFenrow::CraftspersonName() const
{
    if (sCFID.isEmpty())
        return QString();
    clsDBINST q;
    q.sSql(QStringLiteral("SELECT name FROM CF where cf_id = '") + modZTQ::SqlEscape(sCFID) + QStringLiteral("'"));
    if (goDB().SnapshotOK(q.inst))
        return goDB().GetField(QStringLiteral("name"), q.inst);
    return QString();
}

void frmFenrow::ClearRequestList()
{
    spdResults->setRowCount(0);
    iListRows = 0;
}

void frmFenrow::LoadRequestList()
{
    platform::WaitCursor wait;
    bListEmpty = false;
    lblMsg->clear();

    const QString name = CraftspersonName();
    setWindowTitle(QStringLiteral("Requests for Craftsperson: ") + name);

    ClearRequestList();
    // One row per request, even with several labour rows on it; newest first.
    const QString sql =
        QStringLiteral("SELECT distinct WRCF.cf_id, WRCF.wr_id, WR.wr_id, WR.status, WR.pms_id, WR.date_requested,"
                       " WR.date_completed, WR.time_completed, WR.priority, WR.requestor, WR.prob_type,"
                       " WR.bl_id, WR.fl_id, WR.rm_id, WR.eq_id, WR.phone, WR.wo_id, WR.tr_id, WR.vn_id,"
                       " WR.completed_by, WR.location, WR.description"
                       " FROM WR INNER JOIN WRCF ON WR.wr_id = WRCF.wr_id WHERE WRCF.cf_id = '")
        + modZTQ::SqlEscape(sCFID) + QStringLiteral("' order by WR.wr_id desc");

    int i = 0;
    {
        clsDBINST q;
        q.sSql(sql);
        while (goDB().SnapshotOK(q.inst)) {
            auto f = [&](const char* field) { return goDB().GetField(QString::fromLatin1(field), q.inst); };
            ++i;
            spdResults->setRowCount(i);
            auto put = [&](int col, const QString& text) {
                spdResults->setItem(i - 1, col - 1, new QTableWidgetItem(text));
            };
            const QString status = f("status");
            put(colID, QStringLiteral("WR-") + f("wr_id"));
            put(colStatusCode, status);
            put(colStatus, goStatusLookup ? goStatusLookup->FindDescription(status) : QString());
            put(colDescription, f("description"));
            put(colDate, f("date_requested"));
            const QString completed = f("date_completed");
            put(colCompleteDate, completed.isEmpty() ? QString() : completed + QLatin1Char(' ') + f("time_completed"));
            put(colProblemType, f("prob_type"));
            put(colRequestor, f("requestor"));
            put(colLocationIds, f("bl_id") + QLatin1Char('-') + f("fl_id") + QLatin1Char('-') + f("rm_id"));
            put(colLocation, f("location"));
            put(colEquip, f("eq_id"));
            put(colPhone, f("phone"));
            put(colWorkOrder, f("wo_id"));
            put(colTrade, f("tr_id"));
            put(colVendor, f("vn_id"));
            put(colPriority, f("priority"));
            put(colCompletedBy, f("completed_by"));
            goDB().MoveNext(q.inst);
        }
    }
    iListRows = i;
    if (i == 0) {
        const QString msg = QStringLiteral("No Work Requests/Orders for ") + name;
        lblMsg->setText(msg);
        modZTQ::ShowInfo(msg, QString());
        bListEmpty = true;
    }
}

void frmFenrow::SelectRequest(qint32 row)
{
    if (row <= 0)
        row = 1;
    if (row > iListRows)
        return;
    lCurrentWR = CellText(row, colID).mid(3).toInt();
    spdResults->selectRow(row - 1);
}

QString frmFenrow::CellText(int row, int col) const
{
    const QTableWidgetItem* it = spdResults->item(row - 1, col - 1);
    return it ? it->text() : QString();
}
