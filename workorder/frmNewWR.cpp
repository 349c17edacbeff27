/*
 * Lets the user start a new request or order, or link requests selected elsewhere to an existing
 * or new order; LinkingFace() decides which of the two faces is shown. In the plain face a button
 * hands its index to modTavrin::NewDocument. In the linking face LinkRequests picks the requests
 * whose status allows it, writes them in one statement, and then refreshes the cached search rows
 * and mails the requestors. The selection travels in sSelected as a three-character prefix and
 * comma-separated ids, such as "WR;12,15". While m_busy is set, a second click and a cancel are
 * ignored.
 */
#include "workorder/frmNewWR.h"
#include "workorder/WorkOrderSql.h"

#include "core/DocumentOpeners.h"
#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/modTavrinDocWindows.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinMail.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "mail/StatusMail.h"
#include "mail/modEmail.h"
#include "platform/mapisession.h"
#include "core/clsLookup.h"
#include "platform/ui.h"
#include "search/SearchResults.h"
#include "search/frmSearch.h"
#include "widgets/ResultGrid.h"
#include "widgets/InputFields.h"
#include "core/HelpPages.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// sSelected must be filled before exec(), because the linking steps read their ids from it while
// the dialog runs. The dialog is modal and lives on the stack, so it is gone when the opener
// returns.
void frmNewWR::RegisterOpener()
{
    DocumentOpeners::Set(DocumentOpeners::kNewWorkOrder, [](const DocumentOpeners::Request& r) {
        frmNewWR chooser(r.owner);
        chooser.sSelected = r.sSelected;
        chooser.exec();
    });
}

// Builds the controls of both faces; Form_Activate later hides those that do not apply. The loop
// index doubles as the mode: 0 request, 1 request with a new order, 2 request on an existing
// order, 3 new order.
frmNewWR::frmNewWR(QWidget* parent)
    : QDialog(parent), MAPIM(std::make_unique<platform::mail::MapiMessages>())
{
    HelpPages::SetPage(this, QStringLiteral("new-request.html"));
    setObjectName(QStringLiteral("frmNewWR"));
    setWindowTitle(QStringLiteral("New Work Request/Work Order"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Please choose one of the following:"), this);
    layout->addWidget(Label1, 0, 0, 1, 3);
    static const char* const captions[] = {"&Request", "&Auto", "&Existing", "&Order"};
    static const char* const texts[] = {
        "Create a NEW Work Request.",
        "Create a NEW Work Request assigned to a NEW Work Order. (Auto Create, Emergency, etc.)",
        "Create a NEW Work Request assigned to an EXISTING Work Order.", "Create a NEW Work Order."};
    chkIssue = new QCheckBox(QStringLiteral("Issue"), this);
    chkIssue->setObjectName(QStringLiteral("chkIssue"));
    chkIssue->setChecked(true);
    chkCompleted = new QCheckBox(QStringLiteral("Completed"), this);
    chkCompleted->setObjectName(QStringLiteral("chkCompleted"));
    lblWO = new QLabel(QStringLiteral("Work Order:"), this);
    fptWO = new fpText(this);
    fptWO->setObjectName(QStringLiteral("fptWO"));
    fptWO->SetButtonStyle(fpField::LookupButton);
    chkAssignWO = new QCheckBox(QStringLiteral("Assign each Work Request to its own Work Order"), this);
    chkAssignWO->setObjectName(QStringLiteral("chkAssignWO"));
    chkAssignWO->setChecked(true);
    int row = 1;
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("cmdNew%1").arg(i));
        auto* label = new QLabel(QString::fromLatin1(texts[i]), this);
        label->setWordWrap(true);
        cmdNew << button;
        lblNew << label;
        layout->addWidget(button, row, 0);
        layout->addWidget(label, row, 1, 1, 2);
        ++row;
        // The options of a choice take a grid row of their own below its button. The buttons so
        // land in rows 1, 2, 4 and 6, their options in rows 3, 5 and 7, and Cancel in row 8.
        if (i == 1) {
            auto* checks = new QHBoxLayout;
            checks->addWidget(chkIssue);
            checks->addWidget(chkCompleted);
            checks->addStretch();
            layout->addLayout(checks, row++, 1, 1, 2);
        } else if (i == 2) {
            layout->addWidget(lblWO, row, 1);
            layout->addWidget(fptWO, row++, 2);
        } else if (i == 3) {
            layout->addWidget(chkAssignWO, row++, 1, 1, 2);
        }
        // i is captured by value, so each button keeps its own index after the loop has ended.
        connect(button, &QPushButton::clicked, this, [this, i]() { cmdNew_Click(i); });
    }
    // These point at labels already in lblNew, because Form_Activate rewords them for the face
    // shown.
    lblExisting = lblNew.at(2);
    lblExisting->setObjectName(QStringLiteral("lblExisting"));
    lblOrder = lblNew.at(3);
    lblOrder->setObjectName(QStringLiteral("lblOrder"));

    frameSelectMode = new QGroupBox(this);
    frameSelectMode->setObjectName(QStringLiteral("frameSelectMode"));
    auto* frameLayout = new QVBoxLayout(frameSelectMode);
    chkIssueWO = new QCheckBox(QStringLiteral("Issue the Work Requests"), frameSelectMode);
    chkIssueWO->setObjectName(QStringLiteral("chkIssueWO"));
    chkIssueWO->setChecked(true);
    Label7 = new QLabel(QStringLiteral("You have the option to either assign the Work Request(s)  to an EXISTING Work "
                                       "Order or to a new Work Order."),
                        frameSelectMode);
    Label7->setWordWrap(true);
    Label8 = new QLabel(QStringLiteral("If choosing the second option, you can indicate if you want each Work Request "
                                       "to have its own Work Order or have all selected assigned to a single NEW Work "
                                       "Order (unchecked)."),
                        frameSelectMode);
    Label8->setWordWrap(true);
    frameLayout->addWidget(Label7);
    frameLayout->addWidget(Label8);
    frameLayout->addWidget(chkIssueWO);
    // The frame covers the Request and Auto choices in the linking face.
    layout->addWidget(frameSelectMode, 1, 0, 3, 3);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(cmdCancel, row, 2, Qt::AlignRight);
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    CodeFieldDef order;
    order.field = fptWO;
    order.lookup = [](CodeLookup& l) {
        l = CodeLookup::TwoColumns("Select Work Order", "WO", "wo_id", "wo_id;Work Order ID", "description;Description");
    };
    order.marksDirty = false;
    (new CodeFieldEditors(this))->Add(order);
    setFixedWidth(widgets::DesignedWidth(*this, 7200));
    Form_Load();
}

// Defined here, where mapisession.h is included, because destroying the unique_ptr in MAPIM needs
// the complete type.
frmNewWR::~frmNewWR() = default;

void frmNewWR::Form_Load()
{
    platform::yield();
    m_busy = false;
}

// The face is chosen on showing and not in the constructor, since the opener sets sSelected in
// between.
void frmNewWR::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// The plain face keeps the constructor's texts and buttons and hides the linking controls. The
// linking face hides the first two choices and their check boxes, as its requests already exist;
// there chkIssueWO takes the place of chkIssue.
void frmNewWR::Form_Activate()
{
    if (!LinkingFace()) {
        lblExisting->setText(QStringLiteral("Create a NEW Work Request assigned to an EXISTING Work Order."));
        lblOrder->setText(QStringLiteral("Create a NEW Work Order."));
        frameSelectMode->hide();
        chkAssignWO->hide();
        return;
    }
    setWindowTitle(QStringLiteral("Issue/Assign Work Request(s) to Work Order"));
    lblExisting->setText(QStringLiteral("Link the Work Request(s) to an EXISTING Single Work Order."));
    lblOrder->setText(QStringLiteral("Link the Work Request(s) to a New Work Order."));
    chkAssignWO->show();
    for (int i = 0; i < 2; ++i) {
        cmdNew.at(i)->setEnabled(false);
        lblNew.at(i)->setEnabled(false);
        cmdNew.at(i)->hide();
        lblNew.at(i)->hide();
    }
    chkIssue->setEnabled(false);
    chkCompleted->setEnabled(false);
    chkIssue->hide();
    chkCompleted->hide();
    frameSelectMode->show();
}

// Returns the order number in plain digits, so "0042" comes back as "42", or an empty string once
// the user has been told that the order does not exist. Zero and negative numbers count as not
// found without a query.
QString frmNewWR::CheckedOrder()
{
    const QString typed = fptWO->Text().trimmed();
    const QString sql = WorkOrderSql::OrderExistsQuery(typed);
    bool found = false;
    if (!sql.isEmpty() && modZTQ::Val(typed) > 0) {
        clsDBINST q;
        q.sSql(sql);
        found = goDB().SnapshotOK(q.inst);
    }
    if (!found) {
        modZTQ::ShowMessage(QStringLiteral("Work Order ") + typed + QStringLiteral(" does not exist."), QString(), 0);
        return QString();
    }
    return QString::number(qint64(modZTQ::Val(typed)));
}

// Records the last choice in the globals. In the linking face it is called from LinkToNewOrder,
// after a link has succeeded.
void frmNewWR::SetLastNew(qint16 mode)
{
    giLastNewMode = mode;
    gsLastNewWO = fptWO->Text();
    gbLastNewIssue = chkIssue->isChecked();
    gbLastNewCompleted = chkCompleted->isChecked();
}

// m_busy is set at the first click and cleared on the paths that leave the dialog open for another
// try. The other paths end in accept(), which m_busy does not hold back.
void frmNewWR::cmdNew_Click(int index)
{
    if (m_busy)
        return;
    m_busy = true;
    if (!LinkingFace()) {
        QString wo = fptWO->Text().trimmed();
        // An order that was typed in must exist; an empty field goes on to NewDocument as it is.
        if (index == 2 && !wo.isEmpty()) {
            wo = CheckedOrder();
            if (wo.isEmpty()) {
                m_busy = false;
                return;
            }
        }
        modTavrin::NewDocument(qint16(index), wo, chkIssue->isChecked(), chkCompleted->isChecked());
        SetLastNew(qint16(index));
        accept();
        return;
    }
    // Here an order is required, unlike in the plain face, since there would be nothing to link
    // to.
    if (index == 2) {
        if (fptWO->Text().trimmed().isEmpty()) {
            modZTQ::ShowMessage(QStringLiteral("Please select a Work Order"), QString(), 0);
            m_busy = false;
            return;
        }
        const QString wo = CheckedOrder();
        if (wo.isEmpty()) {
            m_busy = false;
            return;
        }
        // The result is not needed: LinkRequests has already told the user if nothing was linked,
        // and the dialog closes either way.
        LinkRequests(wo);
        accept();
        return;
    }
    if (index == 3)
        LinkToNewOrder();
    accept();
}

// Links the selection to one new order or, with chkAssignWO checked, gives each request an order
// of its own. An order's window opens, and the choice is remembered, once LinkRequests reports at
// least one linked request.
void frmNewWR::LinkToNewOrder()
{
    auto linkOne = [this]() {
        const QString wo = modTavrin::GetNewWOID();
        if (wo.isEmpty())
            return;
        if (!LinkRequests(wo).isEmpty()) {
            modTavrin::OpenWODocument(wo);
            SetLastNew(3);
        }
    };
    if (!chkAssignWO->isChecked()) {
        linkOne();
        return;
    }
    // linkOne works on sSelected, which the loop overwrites, so the ids are copied first.
    // "WR;12,15" leaves "12,15"; the passes set "WR;12" and then "WR;15", and the empty third
    // token ends the loop.
    m_workList = sSelected.mid(3);
    QString list = m_workList;
    for (qint32 i = 1;; ++i) {
        const QString item = modZTQ::GetToken(list, QLatin1Char(','), i).trimmed();
        if (item.isEmpty())
            break;
        // The prefix is put back because SelectedIdList cuts off the first three characters.
        sSelected = QStringLiteral("WR;") + item;
        linkOne();
    }
}

// Turns the selection into the id list for the query: "WR;12,,15" gives "12,15". Each item passes
// through SqlKeyFromText first, and one that yields no key is left out.
QString frmNewWR::SelectedIdList() const
{
    QStringList ids;
    for (const QString& item : sSelected.mid(3).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = modZTQ::SqlKeyFromText(item.trimmed());
        if (!key.isEmpty())
            ids << key;
    }
    return ids.join(QLatin1Char(','));
}

// Returns the linked ids with a comma after each, or an empty string when nothing was linked; the
// user has then been told why. Callers use the empty result to tell failure from success.
QString frmNewWR::LinkRequests(const QString& sWO)
{
    const QString status = chkIssueWO->isChecked() ? QStringLiteral("I") : QStringLiteral("AA");
    const QString ids = SelectedIdList();
    QString taken;
    QStringList takenIds;
    // Without a usable id the query is skipped, and the empty takenIds leads to the same message
    // as a selection with no qualifying status.
    if (!ids.isEmpty()) {
        clsDBINST q;
        q.sSql(WorkOrderSql::RequestsQuery(ids));
        clsDB& db = goDB();
        static const QStringList qualifying = {"R", "Rev", "A", "Rej"};
        while (db.SnapshotOK(q.inst)) {
            // Requests in another status are dropped silently as long as one qualifies. With 12 in
            // "R" and 15 in "Com", takenIds holds 12 and taken is "12,".
            if (qualifying.contains(db.GetField(QStringLiteral("status"), q.inst))) {
                const QString id = db.GetField(QStringLiteral("wr_id"), q.inst);
                taken += id + QStringLiteral(",");
                takenIds << id;
            }
            db.MoveNext(q.inst);
        }
    }
    if (takenIds.isEmpty()) {
        modZTQ::ShowInfo(QStringLiteral("None of these Work Request(s) met the criteria of having the status code of "
                                        "Requested, Reviewed, Approved, or Rejected."),
                         QString());
        return QString();
    }
    clsDB& db = goDB();
    db.sSqlDirect(WorkOrderSql::LinkRequests(sWO, status, takenIds));
    // A failed statement ends here, before the cached rows are touched or mail is sent.
    if (!db.bLastDirectOK) {
        modZTQ::ShowMessage(QStringLiteral("The Work Request(s) could not be linked to Work Order ") + sWO
                                + QStringLiteral("."),
                            db.sLastDirectError, 0);
        return QString();
    }
    // Must follow the write, because UpdateSearchSpread reads the new status and order back from
    // the database.
    UpdateSearchSpread(status, sWO, taken);
    NotifyRequestors(status, sWO, taken);
    return taken;
}

// Takes the list as LinkRequests built it, and does nothing when the mail option is off.
void frmNewWR::NotifyRequestors(const QString& sStatus, const QString& sWO, const QString& sList)
{
    if (gsOptEmailMgr != QLatin1String("1"))
        return;
    QString list = sList;
    // The closing comma would leave an empty item in the query's id list, so "12,15," becomes
    // "12,15".
    if (list.endsWith(QLatin1Char(',')))
        list.chop(1);
    struct Notice {
        QString wr, requestor;
    };
    // The requests are collected first, so the query object is gone before the first message is
    // sent.
    QList<Notice> notices;
    {
        clsDBINST q;
        q.sSql(WorkOrderSql::RequestsQuery(list));
        clsDB& db = goDB();
        while (db.SnapshotOK(q.inst)) {
            notices << Notice{db.GetField(QStringLiteral("wr_id"), q.inst), db.GetField(QStringLiteral("requestor"), q.inst)};
            db.MoveNext(q.inst);
        }
    }
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    for (const Notice& n : notices) {
        // "XXX" is never a status: the message of the change into sStatus.
        const QString body =
            modEmail::GetStatusMessage(QStringLiteral("XXX"), sStatus, n.wr, sWO, n.requestor, today);
        if (!body.isEmpty())
            StatusMail::Send(StatusMail::Notice(QStringLiteral("XXX"), sStatus, n.wr, body, n.requestor), *MAPIM);
    }
}

// Brings the cached rows of the linked requests up to date and lets the grid re-read them. When
// the grid shows neither the status nor the order of requests, it returns without a query.
void frmNewWR::UpdateSearchSpread(const QString& sStatus, const QString& sWO, const QString& sList)
{
    // The values written come from the database; only the ids are used.
    Q_UNUSED(sStatus);
    Q_UNUSED(sWO);
    bool shown = false;
    for (qint16 k = 1; k <= giSearchColumns && k < gaSearchColumns.size(); ++k) {
        const FieldDef& c = gaSearchColumns.at(k);
        shown = shown || (c.table == QLatin1String("wr") && (c.field == QLatin1String("status") || c.field == QLatin1String("wo_id")));
    }
    if (!shown)
        return;
    platform::WaitCursor wait;
    clsDB& db = goDB();
    // The comma at the end of the list gives an empty last part, which SkipEmptyParts drops.
    for (const QString& id : sList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString sql = WorkOrderSql::RequestQuery(id);
        if (sql.isEmpty())
            continue;
        for (qint32 r = 1; r <= glResultCount && r < gaResults.size(); ++r) {
            if (gaResults.type(r) != QLatin1String("WR") || gaResults.id(r) != id)
                continue;
            // The query runs once a cached row has matched, so an id that is not among the results
            // costs no database read.
            clsDBINST q;
            q.sSql(sql);
            if (!db.SnapshotOK(q.inst))
                continue;
            const QString status = db.GetField(QStringLiteral("status"), q.inst);
            const QString wo = db.GetField(QStringLiteral("wo_id"), q.inst);
            const QString desc = goStatusLookup ? goStatusLookup->FindDescription(status) : QString();
            gaResults.update(r, [&](SearchResultRow& row) {
                for (qint16 k = 1; k <= giSearchColumns && k < gaSearchColumns.size(); ++k) {
                    const FieldDef& c = gaSearchColumns.at(k);
                    if (c.table != QLatin1String("wr"))
                        continue;
                    // A cached row may hold fewer values than there are columns: with 2 values and
                    // k = 4 it grows to 5, so that index 4 exists.
                    while (row.vValues.size() <= k)
                        row.vValues << QString();
                    if (c.field == QLatin1String("status"))
                        row.vValues[k] = desc;
                    else if (c.field == QLatin1String("wo_id"))
                        row.vValues[k] = wo;
                }
                // These fields sit beside the displayed values and are set whichever of the two
                // columns is shown; cmdComplete_Click in the order window finds its request rows
                // by the order kept here.
                row.sWOID = wo;
                row.sStatusCode = status;
                row.sStatusDesc = desc;
            });
        }
    }
    // One refetch after the loop covers all changed rows. The search window may not exist, hence
    // the check.
    if (frmSearch* search = frmSearch::Instance())
        search->spdResults->Refetch();
}

void frmNewWR::cmdCancel_Click()
{
    reject();
}

// Escape and the title bar's close button also arrive here through QDialog, so one test keeps the
// dialog open while a choice is being carried out.
void frmNewWR::reject()
{
    if (!m_busy)
        QDialog::reject();
}

namespace modTavrin {

// With the bypass option on, no dialog appears: the mode comes from the option text, with the same
// numbers as the buttons, so "1" creates a request with a new order. Issue is on, completed is off
// and no order is given.
void mpNewChooser()
{
    if (gsOptBypassNew == QLatin1String("1")) {
        const qint16 mode = qint16(modZTQ::Val(gsOptBypassNewIssue));
        QString none;
        NewDocument(mode, none, true, false);
        // SetLastNew reads the dialog's controls, and there is no dialog here, so the globals are
        // set by hand to the values just passed to NewDocument.
        giLastNewMode = mode;
        gsLastNewWO.clear();
        gbLastNewIssue = true;
        gbLastNewCompleted = false;
        return;
    }
    frmNewWR dlg(MainLink::MainWidget());
    dlg.exec();
}

} // namespace modTavrin
