/*
 * Lists the selected work requests in a grid and assigns one craftsperson to them, row by row. The
 * caller sets sSelected before Show; each activation outside a run then goes through
 * RefreshRequests, which rebuilds the grid and sets m_refusal when a request is open in a window.
 * The Assign button depends on three things together: a code in the field, no refusal and no run
 * in progress. cmdProcess_Click walks the grid, AssignCraftsperson writes each request in its own
 * transaction, and the new text goes to the grid and the search rows. m_running keeps activation,
 * closing and field checks from disturbing the walk.
 */
#include "workorder/frmAssignResources.h"

#include "core/DocumentOpeners.h"
#include "core/MainWindowLink.h"
#include "core/ProjectWindows.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modTavrin.h"
#include "core/modTavrinCommon.h"
#include "core/modTavrinDocs.h"
#include "core/modTavrinRecords.h"
#include "core/modTavrinSchema.h"
#include "core/modTavrinWindows.h"
#include "core/modZTQ.h"
#include "dialogs/CodeFields.h"
#include "platform/ui.h"
#include "widgets/InputFields.h"
#include "widgets/SpreadGrid.h"
#include "search/SearchRefresh.h"
#include "search/SearchResults.h"
#include "core/HelpPages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Limits one load of the grid. Requests after the thousandth are not listed, and as the run walks
// the grid they are not assigned either.
constexpr int kMaxRows = 1000;
// Fifteen widths for the grid columns 0 to 14, the range that is read in Form_Load and saved in
// Form_Unload.
const QList<double> kDefaultWidths = {5, 11.25, 11.25, 16.5, 15, 7.5, 18, 20, 10, 14.3, 10, 10, 15, 15, 15};
// Heading c stands over grid column c + 1. LoadRequests writes its cells in this same order, and
// cmdProcess_Click addresses the ID as column 1 and the craftsperson as column 3, so a change of
// order has to be made in all three places.
const QStringList kHeadings = {"ID", "Status", "Assigned Craftsperson", "Description", "Date", "Problem Type",
                               "Requestor", "Bldg/Flr/Rm", "Equip", "Phone", "Work Order", "Trade",
                               "Service Contact", "Priority"};

QString formsKey() { return gsRegKey + QStringLiteral("\\Forms\\WRAR"); }

} // namespace

// Each request makes a new window. The selection is set before Show because the activation that
// follows reads it.
void frmAssignResources::RegisterOpener()
{
    DocumentOpeners::Set(DocumentOpeners::kAssignResources, [](const DocumentOpeners::Request& r) {
        auto* w = new frmAssignResources(MainLink::MainWidget());
        w->sSelected = r.sSelected;
        w->lClickedRowFromSearch = r.lRow;
        w->Show();
    });
}

// Builds the controls and connects them; no request is read until the window is activated.
frmAssignResources::frmAssignResources(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    HelpPages::SetPage(this, QStringLiteral("assign-craftsperson.html"));
    setObjectName(QStringLiteral("frmAssignResources"));
    // The opener keeps no pointer to the window, so closing it has to free it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The same text identifies the window in the main window's list when it is added, checked and
    // removed, so it is kept in one member.
    m_caption = QStringLiteral("Assign Craftperson to Work Request(s)");
    setWindowTitle(m_caption);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* fields = new QGridLayout;
    lblStatus = new QLabel(QStringLiteral("Please select the craftsperson below."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    chkDoNotAssign =
        new QCheckBox(QStringLiteral("Do not assign if there already is a craftsperson assigned to the Work Request."), this);
    chkDoNotAssign->setObjectName(QStringLiteral("chkDoNotAssign"));
    chkDoNotAssign->setChecked(true);
    lblCF = new QLabel(QStringLiteral("Craftsperson:"), this);
    fptCF = new fpText(this);
    fptCF->setObjectName(QStringLiteral("fptCF"));
    fptCF->SetButtonStyle(fpField::LookupButton);
    fields->addWidget(lblStatus, 0, 0, 1, 2);
    fields->addWidget(chkDoNotAssign, 1, 0, 1, 2);
    fields->addWidget(lblCF, 2, 0);
    fields->addWidget(fptCF, 2, 1);
    top->addLayout(fields, 1);
    auto* buttons = new QVBoxLayout;
    cmdProcess = new QPushButton(QStringLiteral("&Assign"), this);
    cmdProcess->setObjectName(QStringLiteral("cmdProcess"));
    cmdProcess->setEnabled(false);
    cmdClose = new QPushButton(QStringLiteral("Exit"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdProcess);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top);
    auto* fraProgress = new QGroupBox(QStringLiteral("Progress"), this);
    auto* progressLayout = new QHBoxLayout(fraProgress);
    pbOverall = new QProgressBar(fraProgress);
    pbOverall->setObjectName(QStringLiteral("pbOverall"));
    pbOverall->setRange(0, 100);
    pbOverall->setValue(0);
    progressLayout->addWidget(new QLabel(QStringLiteral("Update:"), fraProgress));
    progressLayout->addWidget(pbOverall, 1);
    layout->addWidget(fraProgress);
    auto* fraWR = new QGroupBox(QStringLiteral("Work Requests"), this);
    auto* wrLayout = new QVBoxLayout(fraWR);
    spdWR = new SpreadGrid(fraWR);
    spdWR->setObjectName(QStringLiteral("spdWR"));
    spdWR->SetMaxCols(14);
    spdWR->SetMaxRows(0);
    spdWR->SetOperationMode(SpreadGrid::OperationMode::ReadOnly);
    wrLayout->addWidget(spdWR);
    layout->addWidget(fraWR, 1);

    connect(cmdProcess, &QPushButton::clicked, this, [this]() { cmdProcess_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this]() { cmdClose_Click(); });
    CodeFieldDef cf;
    cf.field = fptCF;
    cf.marksDirty = false;
    cf.lookup = [](CodeLookup& l) { l = CodeLookup::Craftspersons(); };
    // Chosen or not, Assign goes with a craftsperson in the field.
    cf.always = [this]() {
        if (!fptCF->Text().isEmpty()) {
            lblStatus->setText(QStringLiteral("Click 'Assign' to assign this craftsperson to these work request(s)."));
            cmdProcess->setEnabled(!m_running && m_refusal.isEmpty());
        } else {
            cmdProcess->setEnabled(false);
        }
        platform::yield();
    };
    cf.onEnter = [this]() {
        fptCF_Confirm(QStringLiteral("Click 'Assign' to assign this craftsperson to these work requests."));
    };
    // Skipped during a run: the check may rewrite the field, and AssignCraftsperson reads the code
    // from it again for each request.
    cf.onLeave = [this]() {
        if (!m_running)
            fptCF_Confirm(QStringLiteral("Click 'Assign' to assign this craftsperson to these work requests."));
    };
    cf.leaveDuringLookup = true;
    (new CodeFieldEditors(this))->Add(cf);
}

// Covers a window that is destroyed without a close event, for example together with its parent.
// The child widgets still exist while this body runs, so Form_Unload can read the grid.
frmAssignResources::~frmAssignResources()
{
    if (m_loaded && !m_unloaded)
        Form_Unload();
}

// Loads at the first call only; later calls just bring the window forward. m_loaded is set before
// Form_Load because that yields to the message loop, where a second call could otherwise load
// again.
void frmAssignResources::Show()
{
    if (!m_loaded) {
        m_loaded = true;
        ProjectWindows::Join(this);
        Form_Load();
    }
    show();
    raise();
    activateWindow();
}

void frmAssignResources::Form_Load()
{
    platform::yield();
    m_firstActivation = true;
    move(0, 0);
    spdWR->ReadColWidths(formsKey(), 0, 14, kDefaultWidths);
    // Cleared after the stored widths are applied, so that only a later change makes Form_Unload
    // save them.
    spdWR->SetUserChangedWidths(false);
    setFixedSize(widgets::DesignedSize(*this, 8100, 5715));
}

// The base class handles the event first. Activation is ignored before loading, after unloading
// and during a run, since a refresh would empty the grid that cmdProcess_Click is walking.
bool frmAssignResources::event(QEvent* e)
{
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::WindowActivate && m_loaded && !m_unloaded && !m_running)
        Form_Activate();
    return handled;
}

void frmAssignResources::Form_Activate()
{
    setFixedSize(widgets::DesignedSize(*this, 8100, 5715));
    // The first activation adds the window to the list, later ones only check its entry.
    // Form_Unload reads the same flag to know whether there is an entry to remove.
    if (m_firstActivation) {
        m_firstActivation = false;
        modTavrin::AddWindowTool(nullptr, m_caption);
    } else {
        modTavrin::CheckWindowTool(nullptr, m_caption);
    }
    RefreshRequests();
}

// Clears the grid, loads it, and then sets the controls from the m_refusal that LoadRequests left
// behind. On a refusal the craftsperson field is hidden with its label; once the open request is
// closed, the next activation shows both again.
void frmAssignResources::RefreshRequests()
{
    InitSpreadWR();
    LoadRequests();
    const bool refused = m_refusal == QLatin1String("WR");
    if (refused)
        lblStatus->setText(QStringLiteral("It appears that one of the Work Request(s) you selected is open in a "
                                          "window.  Please close all open Work Request windows."));
    lblCF->setVisible(!refused);
    fptCF->setVisible(!refused);
    // The refresh runs at every activation, also the one of the click that
    // brings the window back after the lookup: a craftsperson in the field
    // keeps Assign ready (the field holds only a checked or chosen code:
    // leaving it, as the window does when it loses the focus, checks it).
    cmdProcess->setEnabled(m_refusal.isEmpty() && !m_running && !fptCF->Text().isEmpty());
}

// Row 0 is the heading row, so the headings stay when the data rows are dropped.
void frmAssignResources::InitSpreadWR()
{
    spdWR->SetMaxRows(0);
    for (int c = 0; c < kHeadings.size(); ++c)
        spdWR->SetText(c + 1, 0, kHeadings.at(c));
}

namespace {

// The ids of a selected-keys list that are whole numbers, comma-joined.
QString idList(const QString& sSelected)
{
    QStringList ids;
    // The first three characters are the "WR;" prefix. "WR;12, 15,,x" gives "12,15": blanks are
    // trimmed, and the empty item and the one that is no whole number are dropped.
    for (const QString& item : sSelected.mid(3).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = modZTQ::SqlKeyFromText(item.trimmed());
        if (!key.isEmpty())
            ids << key;
    }
    return ids.join(QLatin1Char(','));
}

bool requestOpen(qint32 lWR)
{
    // gaOpenDocs is counted from 1, and an entry with an empty sDocKey does not count as an open
    // document. The second bound keeps the index inside the list if the count is larger.
    for (qint32 i = 1; i <= giOpenDocCount && i < gaOpenDocs.size(); ++i)
        if (!gaOpenDocs.at(i).sDocKey.isEmpty() && gaOpenDocs.at(i).lWRID == lWR)
            return true;
    return false;
}

} // namespace

// Reads the selected requests into the grid and stops at the first one that is open in a window.
// It relies on InitSpreadWR having emptied the grid, because an empty selection returns before
// anything is written.
void frmAssignResources::LoadRequests()
{
    m_refusal.clear();
    m_rows = 0;
    const QString ids = idList(sSelected);
    if (ids.isEmpty())
        return;
    platform::WaitCursor wait;
    clsDBINST q;
    q.sSql(QStringLiteral("select * from WR where wr_id in (") + modZTQ::OracleQuoteList(ids) + QStringLiteral(")"));
    clsDB& db = goDB();
    auto field = [&db, &q](const char* name) { return db.GetField(QString::fromLatin1(name), q.inst); };
    // The rows' texts are gathered and written as one block, those read
    // before an open request stops the list included.
    QStringList cells;
    int n = 0;
    // Runs at both exits, so m_rows and the grid agree after a full load and after a refusal. The
    // cells lie row after row, 14 to a row: two requests make 28 texts.
    const auto show = [this, &n, &cells] {
        m_rows = n;
        spdWR->SetMaxRows(n);
        spdWR->SetTexts(1, 1, int(kHeadings.size()), cells);
    };
    while (db.SnapshotOK(q.inst) && n < kMaxRows) {
        const QString wr = field("wr_id");
        // Tested before the row is counted, so the open request itself is not listed. If 12, 15
        // and 18 are read in that order and 15 is open, the grid shows 12 alone.
        if (requestOpen(qint32(modZTQ::Val(wr)))) {
            m_refusal = QStringLiteral("WR");
            show();
            return;
        }
        ++n;
        const QString status = modTavrin::NormalizeStatusCode(field("status"));
        // Each request has to add exactly one text per heading, or the rows after it shift. That
        // is why a missing status lookup still adds an empty text.
        cells << QStringLiteral("WR-") + wr << (goStatusLookup ? goStatusLookup->FindDescription(status) : QString())
              << field("tvn_assigned_cf") << field("description") << field("date_requested") << field("prob_type")
              << field("requestor")
              << field("bl_id") + QStringLiteral("-") + field("fl_id") + QStringLiteral("-") + field("rm_id")
              << field("eq_id") << field("phone") << field("wo_id") << field("tr_id") << field("vn_id")
              << field("priority");
        db.MoveNext(q.inst);
    }
    show();
}

// Takes the ids from the grid, where "WR-57" without its first three characters gives 57. It looks
// only at the open documents, so it costs no query.
bool frmAssignResources::AnyListedRequestOpen() const
{
    for (int i = 1; i <= m_rows; ++i)
        if (requestOpen(qint32(modZTQ::Val(spdWR->Text(1, i).mid(3)))))
            return true;
    return false;
}

// Validation works on a copy, which goes back into the field only if it was changed. Whatever is
// then in the field decides whether Assign is enabled.
void frmAssignResources::fptCF_Confirm(const QString& sReadyText)
{
    QString text = fptCF->Text();
    modTavrin::ValidateCodeField(text, QStringLiteral("cf"), QStringLiteral("cf_id"), QString());
    if (text != fptCF->Text())
        fptCF->SetText(text);
    if (!fptCF->Text().isEmpty()) {
        lblStatus->setText(sReadyText);
        cmdProcess->setEnabled(!m_running && m_refusal.isEmpty());
    } else {
        cmdProcess->setEnabled(false);
    }
}

// Assigns the craftsperson to the listed requests from top to bottom. Each request is committed on
// its own, so when one fails the run stops there and the earlier ones stay assigned.
void frmAssignResources::cmdProcess_Click()
{
    if (m_running || fptCF->Text().isEmpty() || !m_refusal.isEmpty())
        return;
    // A request window opened since the last activation refuses as well.
    if (AnyListedRequestOpen()) {
        // Refreshing finds the open request again, shows the message and leaves Assign disabled.
        RefreshRequests();
        return;
    }
    // Set before the first step that can yield. From here on event, closeEvent and the leave
    // handler hold back, and a second click returns at once.
    m_running = true;
    cmdProcess->setEnabled(false);
    cmdClose->setEnabled(false);
    {
        platform::WaitCursor wait;
        for (int i = 1; i <= m_rows; ++i) {
            // The division is done in double, since whole numbers would give 0 until the last row.
            // With three rows the bar shows 33, 66 and 100.
            pbOverall->setValue(int(double(i) / m_rows * 100));
            // AssignCraftsperson and UpdateSearchSpread take the request from this member, so it
            // is set before either runs.
            m_currentWR = spdWR->Text(1, i).mid(3);
            // Goes by the text in the grid, as read at the last refresh or written by an earlier
            // run, not by a new query.
            if (chkDoNotAssign->isChecked() && !spdWR->Text(3, i).isEmpty())
                continue;
            const QString text = AssignCraftsperson();
            // Null means failure. An empty but non-null text is a success and must not stop the
            // run.
            if (text.isNull()) {
                modZTQ::ShowMessage(QStringLiteral("The craftsperson could not be assigned to Work Request ")
                                        + m_currentWR + QStringLiteral("."),
                                    goDB().sLastDirectError, 0);
                break;
            }
            spdWR->SetText(3, i, text);
        }
    }
    cmdClose->setEnabled(true);
    cmdProcess->setEnabled(true);
    m_running = false;
}

QString frmAssignResources::AssignCraftsperson()
{
    const QString id = modZTQ::SqlKeyFromText(m_currentWR);
    if (id.isEmpty())
        return QString();
    // Read once, so the date and the time columns belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    clsDB& db = goDB();
    // The labour row and the request's list of craftspersons stand together:
    // a list that could not be rewritten takes the new row back with it.
    clsDBTransaction t;
    db.sSqlDirect(QStringLiteral("insert into WRCF (wr_id,cf_id,date_assigned,time_assigned,tvn_syncflag) values (")
                  + id + QStringLiteral(", '") + modZTQ::SqlEscape(fptCF->Text()) + QStringLiteral("', ")
                  + modZTQ::SqlDate(now) + QStringLiteral(", ") + modZTQ::SqlTime(now) + QStringLiteral(",'I')"));
    if (!db.bLastDirectOK)
        return QString();
    qint16 len = giAssignedCFLen;
    QString text = modTavrinCommon::UpdateAssignedCF(nullptr, m_currentWR, len);
    if (!t.commit())
        return QString();
    // The row is committed by now, so a null text is turned into an empty one; the caller would
    // take null for a failure.
    if (text.isNull())
        text = QStringLiteral("");
    UpdateSearchSpread(text);
    return text;
}

// Search columns are counted from 1. Each column that shows wr.tvn_assigned_cf gets the text, and
// the grid is refreshed once after the loop instead of once per cell.
void frmAssignResources::UpdateSearchSpread(const QString& sText)
{
    for (qint16 k = 1; k <= giSearchColumns && k < gaSearchColumns.size(); ++k) {
        const FieldDef& c = gaSearchColumns.at(k);
        if (c.table == QLatin1String("wr") && c.field == QLatin1String("tvn_assigned_cf"))
            modSearchRefresh::UpdateSearchCell(m_currentWR, k, sText, QString());
    }
    modSearchRefresh::RefreshSearchGrid();
}

void frmAssignResources::cmdClose_Click()
{
    if (!m_running)
        close();
}

void frmAssignResources::closeEvent(QCloseEvent* e)
{
    if (m_running) {
        e->ignore();
        return;
    }
    Form_Unload();
    e->accept();
}

// Reached from closeEvent and again from the destructor, so m_unloaded makes the second call do
// nothing.
void frmAssignResources::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The entry exists only after a first activation, and the main window may already be gone when
    // the program ends.
    if (!m_firstActivation && MainLink::Get())
        modTavrin::RemoveWindowTool(nullptr, m_caption);
    gbCloseOutFromSearch = false;
    if (spdWR->UserChangedWidths())
        spdWR->SaveColWidths(formsKey(), 0, 14);
}
