#include "search/frmSearchBuild.h"

#include "core/clsDB.h"
#include "core/Dialect.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "platform/odbc.h"
#include "platform/ui.h"
#include "core/HelpPages.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr int kSliceMs = 50;
constexpr int kStatementsPerTrip = 100;
constexpr int kRowsPerStatement = 1000;
constexpr qint64 kRowsPerRead = 1000;

struct ScanStep {
    int overall;
    const char* sql;
    QList<const char*> columns;
};

// Every text is filed under the wr_id of its row; a work order's description
// under each of its requests.
const QList<ScanStep>& scanSteps()
{
    static const QList<ScanStep> steps = {
        {10, "SELECT wr_id, description, location, tvn_notes FROM WR", {"description", "location", "tvn_notes"}},
        {20, "SELECT wr_id, comments FROM WRTR", {"comments"}},
        {30, "SELECT wr_id, comments FROM WRTL", {"comments"}},
        {40, "SELECT wr_id, comments FROM WRPT", {"comments"}},
        {50, "SELECT wr_id, comments FROM WRCF", {"comments"}},
        {70, "SELECT WO.wo_id, WO.description, WR.wr_id FROM WR INNER JOIN WO ON WR.wo_id = WO.wo_id", {"description"}},
        {80, "SELECT wr_id, comments FROM WRTT", {"comments"}},
        {85, "SELECT wr_id, comments FROM TVN_WRPT", {"comments"}},
    };
    return steps;
}

} // namespace

frmSearchBuild::frmSearchBuild(QWidget* parent)
    : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("advanced-search.html"));
    setObjectName(QStringLiteral("frmSearchBuild"));
    setWindowTitle(QStringLiteral("Rebuild Word Index"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    pbProg = new QProgressBar(this);
    pbProg->setObjectName(QStringLiteral("pbProg"));
    pbSave = new QProgressBar(this);
    pbSave->setObjectName(QStringLiteral("pbSave"));
    for (QProgressBar* b : {pbProg, pbSave}) {
        b->setRange(0, 100);
        b->setValue(0);
        b->setMinimumWidth(300);
    }
    grid->addWidget(new QLabel(QStringLiteral("Overall:"), this), 0, 0);
    grid->addWidget(pbProg, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Save Data:"), this), 1, 0);
    grid->addWidget(pbSave, 1, 1, 1, 2);
    cmdStart = new QPushButton(QStringLiteral("&Start"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdStart->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    grid->addWidget(cmdStart, 2, 1);
    grid->addWidget(cmdClose, 2, 2);
    connect(cmdStart, &QPushButton::clicked, this, [this]() { cmdStart_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this]() { cmdClose_Click(); });
    setFixedSize(sizeHint());
}

void frmSearchBuild::cmdStart_Click()
{
    if (m_running)
        return;
    QPointer<frmSearchBuild> self(this);
    platform::setWaitCursor(true);
    cmdStart->setEnabled(false);
    pbProg->setValue(0);
    iWordCount = 0;
    RebuildIndex();
    if (self)
        cmdStart->setEnabled(true);
    platform::setWaitCursor(false);
}

void frmSearchBuild::cmdClose_Click()
{
    bStop = true;
    platform::setWaitCursor(false);
    QDialog::reject();
}

void frmSearchBuild::reject()
{
    // Esc and the close box stop a scan as Close does.
    cmdClose_Click();
}

void frmSearchBuild::maybeYield()
{
    if (!m_slice.isValid() || m_slice.elapsed() >= kSliceMs) {
        platform::yield();
        m_slice.restart();
    }
}

void frmSearchBuild::WordExtract(const QString& text, const QString& key)
{
    aWordIndex.addText(text, key);
    iWordCount = aWordIndex.size();
}

bool frmSearchBuild::stopScan()
{
    aWordIndex.clear();
    iWordCount = 0;
    m_running = false;
    return false;
}

bool frmSearchBuild::readFailed(const platform::odbc::Error& e)
{
    // The engine's text reaches the user; the table keeps its rows.
    modZTQ::ShowAppError(QStringLiteral("The word index cannot be rebuilt."), QStringLiteral("RebuildIndex"), e.text(),
                         QString::number(DbErrorNumber(platform::odbc::Operation::Query, e)), 0);
    return stopScan();
}

bool frmSearchBuild::RebuildIndex()
{
    m_running = true;
    QPointer<frmSearchBuild> self(this);
    pbProg->setValue(5);
    aWordIndex.clear();
    iWordCount = 0;
    m_slice.invalidate();
    for (const ScanStep& step : scanSteps()) {
        pbProg->setValue(step.overall);
        QStringList columns;
        for (const char* c : step.columns)
            columns << QString::fromLatin1(c);
        // Read as it comes, a block of rows at a time (a streamed read: on a
        // server through a cursor), so that a large table is never held
        // whole beside the words gathered from it.
        platform::odbc::ResultReader reader;
        platform::odbc::Error e;
        const QString sql = QString::fromLatin1(step.sql);
        if (!reader.open(goDB().DataConnection(), sql, e, true))
            return readFailed(e);
        const int width = reader.columns().count();
        const int keyColumn = reader.columns().indexOf(QStringLiteral("wr_id"));
        QList<int> textColumns;
        for (const QString& c : std::as_const(columns))
            textColumns << reader.columns().indexOf(c);
        platform::odbc::CellStore cells;
        while (!reader.atEnd()) {
            cells.clear();
            const qint64 rows = reader.fetch(cells, kRowsPerRead, e);
            if (rows < 0)
                return readFailed(e);
            for (qint64 r = 0; r < rows; ++r) {
                const QString key = cells.view(r * width + keyColumn).toString();
                for (int c : std::as_const(textColumns))
                    WordExtract(cells.view(r * width + c).toString(), key);
            }
            maybeYield();
            if (!self)
                return false;
            // Stopped: the words gathered go, the table keeps its rows.
            if (bStop)
                return stopScan();
        }
    }
    pbProg->setValue(90);
    const bool saved = SaveBuild();
    pbProg->setValue(100);
    m_running = false;
    return saved;
}

bool frmSearchBuild::writeIndex(bool batched)
{
    clsDB& db = goDB();
    clsDBTransaction t;
    db.sSqlDirect(QStringLiteral("delete from TVN_SEARCH"));
    if (!db.bLastDirectOK)
        return false;
    pbProg->setValue(95);
    pbSave->setValue(0);
    const qint32 n = aWordIndex.size();
    int shown = 0;
    const auto progress = [&](qint32 done) {
        const int v = n > 0 ? int(qint64(done) * 100 / n) : 100;
        if (v != shown) {
            shown = v;
            pbSave->setValue(v);
            // Painted without a turn of the message loop: nothing the user
            // does may run inside the open transaction.
            pbSave->repaint();
        }
    };
    // Batched: many rows a statement where the engine takes them (their
    // words and links bound, not written into the text), else many
    // statements a round trip (a server); each batch runs quietly, so that a
    // failure is named by the run statement by statement that follows.
    const bool manyRows = batched && CurrentDialect().insertsManyRows();
    QVector<WordIndex::WordIndexEntry> rowsPending;
    QStringList pending;
    std::vector<qint64> rows;
    QStringList values;
    const auto send = [&]() {
        bool ok = true;
        if (!rowsPending.isEmpty())
            ok = db.sSqlDirectBoundQuiet(WordIndex::InsertStatement(rowsPending, values), values,
                                         [&] { return WordIndex::InsertStatement(rowsPending); });
        else if (!pending.isEmpty())
            ok = db.sSqlDirectMany(pending, rows);
        rowsPending.clear();
        pending.clear();
        return ok;
    };
    for (qint32 i = 0; i < n; ++i) {
        const WordIndex::WordIndexEntry& e = aWordIndex.at(i);
        if (e.word.isEmpty())
            continue;
        if (!batched) {
            db.sSqlDirect(WordIndex::InsertStatement(e));
            if (!db.bLastDirectOK)
                return false;
        } else if (manyRows) {
            rowsPending << e;
            if (rowsPending.size() < kRowsPerStatement)
                continue;
            if (!send())
                return false;
        } else {
            pending << WordIndex::InsertStatement(e);
            if (pending.size() < kStatementsPerTrip)
                continue;
            if (!send())
                return false;
        }
        progress(i + 1);
    }
    if (!send())
        return false;
    return t.commit();
}

bool frmSearchBuild::SaveBuild()
{
    platform::WaitCursor wait;
    // Where the engine takes many rows a statement, or on a server many
    // statements a round trip, the inserts go in batches; should that fail,
    // the save runs again statement by statement, which names the failing one.
    const bool batches = CurrentDialect().insertsManyRows() || CurrentDialect().sendsManyStatements();
    bool ok = (batches && writeIndex(true)) || writeIndex(false);
    if (ok) {
        pbSave->setValue(100);
    } else {
        modZTQ::ShowMessage(QStringLiteral("The word index could not be saved."),
                            QStringLiteral("The previous word index is kept."), 1);
    }
    return ok;
}
