// The searches of the search window: the Search button, the work request and
// work order statements, the count with its question, and the fetch into the
// result table. Also the Advanced button.
#include "search/frmSearch.h"

#include "core/MainWindowLink.h"
#include "core/StatusColors.h"
#include "core/clsDB.h"
#include "core/clsLookup.h"
#include "core/modSearchRange.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modZTQ.h"
#include "dialogs/frmProgress.h"
#include "platform/odbc.h"
#include "platform/ui.h"
#include "search/SearchQuery.h"
#include "search/SearchResults.h"
#include "search/frmSearchAdv.h"
#include "widgets/ButtonBar.h"
#include "widgets/InputFields.h"
#include "widgets/ResultGrid.h"
#include "widgets/ToolBarHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString kStatus = QStringLiteral("Status");
const QString kStopTool = QStringLiteral("mnuStopSearch");

// How one shown column is filled from the fetched row.
struct ColumnSource {
    int column = -1;           // index in the fetched columns; -1: stays empty
    bool description = false;  // line breaks removed
    bool status = false;       // the status description
    bool time = false;         // data type 10
};

// Rows read from the server per step of the fetch.
constexpr qint64 kFetchBlock = 256;

// The columns a result row takes from the fetch: its keys, status and
// requestor (contact), and every shown column of the table read. The rest
// of the row the statement selects is left unread.
QStringList keptColumns(bool requests, const QString& sKind)
{
    QStringList kept = {requests ? QStringLiteral("wr_id") : QStringLiteral("wo_id"), QStringLiteral("wo_id"),
                        requests ? QStringLiteral("requestor") : QStringLiteral("name_of_contact")};
    if (requests)
        kept << QStringLiteral("status");
    for (int j = 2; j <= giSearchColumns && j < gaSearchColumns.size(); ++j)
        if (gaSearchColumns.at(j).table.toUpper() == sKind)
            kept << gaSearchColumns.at(j).field;
    return kept;
}

qint64 thresholdValue()
{
    bool found = false;
    const double v = modZTQ::Val(gsOptSearchThreshold, &found);
    return found ? qint64(v) : 200;
}

} // namespace

void frmSearch::cmdSearch_Click()
{
    if (m_inSearch)
        return;  // a search is fetching; its yields must not start a second one
    // The numbers reach the SQL only as whole numbers: any other text is dropped.
    for (fpText* f : {fptWR, fptWO, fptPri})
        if (!f->Text().isEmpty() && !SearchQuery::WholeNumber(f->Text()))
            f->SetText(QString());
    iFoundCount = 0;
    gbStopRequested = false;
    QPointer<frmSearch> self(this);
    const bool ok = ioptSelect == 0 ? ProcessSearchWR() : ProcessSearchWO();
    if (!self || !ok)
        return;
    if (iFoundCount == 0 && !gbStopRequested)
        modZTQ::ShowInfo(QStringLiteral("No Work Requests/Orders matched the Search Criteria"), QString());
    if (!self)
        return;
    modTavrin::ApplyStatusColors();
    ApplyGridStyles();
    ShowResultCount();
    platform::yield();
}

void frmSearch::ShowResultCount()
{
    txtProgressResults->setText(QStringLiteral("New search items: ") + QString::number(iFoundCount)
                                + QStringLiteral("  (Total: ") + QString::number(glResultCount)
                                + QLatin1Char(')'));
}

namespace {

SearchQuery::Criteria criteriaOf(const frmSearch& s)
{
    SearchQuery::Criteria c;
    c.wr = s.fptWR->Text();
    c.wo = s.fptWO->Text();
    c.cf = s.fptCF->Text();
    c.site = s.fptSite->Text();
    c.bl = s.fptBldg->Text();
    c.fl = s.fptFloor->Text();
    c.rm = s.fptRoom->Text();
    c.req = s.fptReq->Text();
    c.eq = s.fptEq->Text();
    c.phone = s.fptPhone->Text();
    c.probType = s.fptProbType->Text();
    c.statusCode = s.sStatusCode;
    c.tr = s.fptTrade->Text();
    c.vn = s.fptVendor->Text();
    c.dp = s.fptDept->Text();
    c.dv = s.fptDiv->Text();
    c.ac = s.fptAcct->Text();
    c.po = s.fptPO->Text();
    c.project = s.fptProject->Text();
    c.pmp = s.fptPMP->Text();
    c.pri = s.fptPri->Text();
    c.md = s.fptMD->Text();
    c.advList = gsAdvWRList;
    c.deptFilter = gsDeptFilter;
    c.workViewFilter = s.sWorkViewFilter;
    c.typeMode = s.iWRTypeMode;
    return c;
}

} // namespace

bool frmSearch::ProcessSearchWR()
{
    const SearchQuery::RangeClause range = [this](const QString& kind, const QString& where) {
        return BuildRangeClause(kind, where);
    };
    return runSearch(QStringLiteral("WR"), SearchQuery::WRStatement(criteriaOf(*this), gbRangeOn ? range : nullptr));
}

bool frmSearch::ProcessSearchWO()
{
    const SearchQuery::RangeClause range = [this](const QString& kind, const QString& where) {
        return BuildRangeClause(kind, where);
    };
    return runSearch(QStringLiteral("WO"), SearchQuery::WOStatement(criteriaOf(*this), gbRangeOn ? range : nullptr));
}

bool frmSearch::runSearch(const QString& sKind, const QString& sStatement)
{
    const bool requests = sKind == QLatin1String("WR");
    QPointer<frmSearch> self(this);
    m_inSearch = true;
    platform::setWaitCursor(true);
    MainLink::SetPanel(kStatus, QStringLiteral("Processing Search..."));
    QString failure;
    QPointer<frmProgress> progress;
    ToolBarHost* atb = MainLink::atbMain();

    // The count, so that the user is asked before a large fetch.
    qint64 total = 0;
    const auto conn = goDB().DataConnection();
    if (!conn) {
        failure = QStringLiteral("No database connection.");
    } else {
        platform::odbc::Error e;
        const auto count = platform::odbc::Snapshot::open(conn, SearchQuery::CountStatement(sStatement, sKind), e);
        if (!count)
            failure = e.text();
        else if (count->rowCount() > 0 && count->columnCount() > 0)
            total = count->value(0, 0).toLongLong();
    }
    if (failure.isEmpty() && total >= thresholdValue()) {
        qint32 buttons = 0;
        const int answer = modZTQ::AskUser(QStringLiteral("The search will return ") + QString::number(total)
                                               + QStringLiteral(" items which could take some time.  Do you wish to continue?"),
                                           buttons);
        if (!self)
            return false;
        if (answer != 6) {
            gbStopRequested = true;
        } else {
            progress = new frmProgress(MainLink::MainWidget());
            progress->setAttribute(Qt::WA_DeleteOnClose, false);
            progress->cmdStop->setEnabled(false);
            progress->show();
            platform::yield();
        }
    }

    if (self && failure.isEmpty() && !gbStopRequested) {
        // The rows come from the server a block at a time as they are
        // listed (a streamed read): the first ones show while the rest are
        // still on their way, and only the listed texts are kept.
        platform::odbc::ResultReader fetch;
        platform::odbc::Error e;
        if (!fetch.open(conn, SearchQuery::FetchStatement(sStatement, sKind), e, true, keptColumns(requests, sKind))) {
            failure = e.text();
        } else {
            if (progress)
                progress->cmdStop->setEnabled(true);
            if (atb)
                atb->SetEnabled(kStopTool, true);
            platform::yield();
            // Columns are looked up once per search.
            const platform::odbc::ColumnSet& cols = fetch.columns();
            const int width = cols.count();
            const int cId = cols.indexOf(requests ? QStringLiteral("wr_id") : QStringLiteral("wo_id"));
            const int cWO = cols.indexOf(QStringLiteral("wo_id"));
            const int cStatus = requests ? cols.indexOf(QStringLiteral("status")) : -1;
            const int cReq = cols.indexOf(requests ? QStringLiteral("requestor") : QStringLiteral("name_of_contact"));
            QVector<ColumnSource> sources(qMax<int>(giSearchColumns + 1, 2));
            for (int j = 2; j <= giSearchColumns && j < gaSearchColumns.size(); ++j) {
                const FieldDef& d = gaSearchColumns.at(j);
                if (d.table.toUpper() != sKind)
                    continue;
                const QString field = d.field.toLower();
                ColumnSource& src = sources[j];
                src.time = d.dataType == 10;
                if (requests && field == QLatin1String("status")) {
                    src.status = true;
                } else {
                    src.column = cols.indexOf(d.field);
                    src.description = requests && field == QLatin1String("description");
                }
            }
            const qint32 step = requests ? 20 : 100;
            const QString type = sKind;
            // One row's texts as the table takes them: the keys, then the
            // values (value 0 unused, value 1 the type).
            constexpr qsizetype kFixed = SearchResultTable::kFixed;
            std::vector<QStringView> texts(size_t(kFixed + sources.size()));
            std::vector<QString> made(size_t(sources.size()));
            QString statusDesc;
            QString lastStatus;  // whose description statusDesc is
            gaResults.reserve(qsizetype(glResultCount) + 1 + total);
            platform::odbc::CellStore block;
            qint64 inBlock = 0;
            qint64 next = 0;
            qint64 r = 0;
            while (self && !gbStopRequested && r < total) {
                if (next >= inBlock) {
                    if (!failure.isEmpty())
                        break;
                    block.clear();
                    next = 0;
                    inBlock = fetch.fetch(block, kFetchBlock, e);
                    if (inBlock < 0) {
                        // The rows read so far are listed and stay; the user
                        // reads why the rest did not come.
                        failure = e.text();
                        inBlock = width > 0 ? block.size() / width : 0;
                    }
                    if (inBlock == 0)
                        break;
                }
                // The row goes into the table as views of the fetched texts;
                // only a text made anew (the status description, a time, a
                // description without its line breaks) is held apart.
                const auto cell = [&](int c) { return c >= 0 ? block.view(next * width + c) : QStringView(); };
                const QStringView statusCode = requests ? cell(cStatus) : QStringView();
                if (requests && (r == 0 || statusCode != lastStatus)) {
                    lastStatus = statusCode.toString();
                    statusDesc = goStatusLookup
                        ? goStatusLookup->FindDescription(modTavrin::NormalizeStatusCode(lastStatus))
                        : QString();
                }
                texts[0] = cell(cId);
                texts[1] = cell(cWO);
                texts[2] = type;
                texts[3] = statusDesc;
                texts[4] = statusCode;
                texts[5] = cell(cReq);
                texts[kFixed + 1] = type;
                for (int j = 2; j < sources.size(); ++j) {
                    const ColumnSource& src = sources.at(j);
                    QStringView v;
                    if (src.status) {
                        v = statusDesc;
                    } else if (src.column >= 0) {
                        v = cell(src.column);
                        if (src.description && (v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r')))) {
                            QString t = v.toString();
                            made[size_t(j)] = modZTQ::ReplaceLineBreaks(t, QString());
                            v = made[size_t(j)];
                        }
                    }
                    if (src.time && !v.isEmpty()) {
                        made[size_t(j)] = SearchQuery::TimeColumnText(v.toString());
                        v = made[size_t(j)];
                    }
                    texts[kFixed + j] = v;
                }
                modSearchResults::AppendResultTexts(texts.data(), qsizetype(texts.size()));
                ++iFoundCount;
                spdResults->SetItemCount(glResultCount);
                ++next;
                ++r;
                if (glResultCount % step == 0) {
                    if (progress) {
                        progress->pbProg->setValue(int(qMin<qint64>(100, qint64(iFoundCount) * 100 / qMax<qint64>(1, total))));
                        progress->lblProgress->setText(QString::number(iFoundCount) + QStringLiteral(" of ")
                                                       + QString::number(total)
                                                       + QStringLiteral(" records retrieved so far..."));
                    }
                    platform::yield();
                }
            }
            if (self && requests && !sWorkViewFilter.isEmpty() && iFoundCount == 0 && iWebViewIcon > 0
                && jbbWorkView)
                jbbWorkView->SetItemIcons(iWebViewGroup, iWebViewItem, iWebViewIcon, iWebViewIcon);
        }
    }

    // Finishing, after a normal end and after a failure alike.
    if (!failure.isEmpty())
        modZTQ::ShowMessage(QStringLiteral("The search could not be completed."), failure, 1);
    MainLink::SetPanel(kStatus, gbStopRequested ? QStringLiteral("SEARCH STOPPED.") : QStringLiteral("Ready."));
    if (!failure.isEmpty())
        MainLink::SetPanel(kStatus, QStringLiteral("Please close and restart the Ludrane."));
    if (atb)
        atb->SetEnabled(kStopTool, false);
    delete progress.data();
    platform::setWaitCursor(false);
    if (self) {
        m_inSearch = false;
        spdResults->FlushInserts();
    }
    return failure.isEmpty();
}

void frmSearch::cmdAdv_Click()
{
    frmSearchAdv dlg(this);
    dlg.txtPhrase->setText(gsAdvPhrase);
    dlg.exec();
    gsAdvWRList = dlg.sResult;
    gsAdvPhrase = dlg.txtPhrase->text();
    const bool immed = dlg.bImmed;
    QFont f = cmdAdv->font();
    // The bold mark says whether a word list is in force; after Cancel there is none.
    f.setBold(!gsAdvWRList.isEmpty());
    cmdAdv->setFont(f);
    if (dlg.bCancel)
        return;
    if (immed) {
        SelectWRMode();
        platform::yield();
        cmdSearch_Click();
    }
}
