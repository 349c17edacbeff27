/*
 * Turns a typed phrase into a comma-separated list of request keys by looking its words up in
 * TVN_SEARCH. The search gathers the links of the matching rows into sResult, then accepts the
 * dialog; with no match it stays open for another try. The caller reads sResult, bImmed and
 * bCancel once the dialog has closed.
 */
#include "search/frmSearchAdv.h"

#include "core/clsDB.h"
#include "core/modZTQ.h"
#include "platform/ui.h"
#include "search/WordIndex.h"
#include "core/HelpPages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

frmSearchAdv::frmSearchAdv(QWidget* parent)
    : QDialog(parent)
{
    HelpPages::SetPage(this, QStringLiteral("advanced-search.html"));
    setObjectName(QStringLiteral("frmSearchAdv"));
    setWindowTitle(QStringLiteral("Advanced Search"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    auto* fraSearch = new QGroupBox(QStringLiteral("Search"), this);
    auto* s = new QGridLayout(fraSearch);
    s->addWidget(new QLabel(QStringLiteral("Enter Word or Phrase:"), fraSearch), 0, 0, 1, 2);
    txtPhrase = new QLineEdit(fraSearch);
    txtPhrase->setObjectName(QStringLiteral("txtPhrase"));
    cmdSearch = new QPushButton(QStringLiteral("&Search"), fraSearch);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    // Enter in the phrase field starts the search. Cancel gives up autoDefault below so that it
    // does not become the default button when it gets the focus.
    cmdSearch->setDefault(true);
    s->addWidget(txtPhrase, 1, 0);
    s->addWidget(cmdSearch, 1, 1);
    auto* fraProgress = new QGroupBox(QStringLiteral("Progress"), this);
    auto* p = new QVBoxLayout(fraProgress);
    pbSearch = new QProgressBar(fraProgress);
    pbSearch->setObjectName(QStringLiteral("pbSearch"));
    pbSearch->setRange(0, 100);
    pbSearch->setValue(0);
    lblProgress = new QLabel(fraProgress);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setAlignment(Qt::AlignCenter);
    p->addWidget(pbSearch);
    p->addWidget(lblProgress);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* note = new QLabel(
        QStringLiteral("Note: The \"Rebuild Word Index\" function needs to be run periodically for accurate results."),
        this);
    note->setWordWrap(true);
    grid->addWidget(fraSearch, 0, 0);
    grid->addWidget(cmdCancel, 0, 1, Qt::AlignTop);
    grid->addWidget(fraProgress, 1, 0);
    grid->addWidget(note, 2, 0, 1, 2);
    connect(cmdSearch, &QPushButton::clicked, this, [this]() { cmdSearch_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this]() { cmdCancel_Click(); });
    setFixedWidth(widgets::DesignedWidth(*this, 7140));
}

QString frmSearchAdv::BuildSearch() const
{
    return WordIndex::BuildSearch(txtPhrase->text());
}

void frmSearchAdv::cmdSearch_Click()
{
    QPointer<frmSearchAdv> self(this);
    platform::WaitCursor wait;
    // The rows below are appended, so a second search in the same dialog must start from an empty
    // list.
    sResult.clear();
    // The bar shows fixed stages (10, 30, 60, 100), not a measured share of the rows.
    pbSearch->setValue(10);
    lblProgress->setText(QStringLiteral("Searching..."));
    const QString words = BuildSearch();
    // A phrase can hold text and still yield no index words; the list would then read "in ()",
    // which is not valid SQL.
    if (!txtPhrase->text().isEmpty() && !words.isEmpty()) {
        clsDBINST q;
        q.sSql(QStringLiteral("SELECT * FROM TVN_SEARCH where word_id in (") + words + QLatin1Char(')'));
        pbSearch->setValue(30);
        clsDB& db = goDB();
        while (db.SnapshotOK(q.inst)) {
            // Rows with links "12,15" and "15" give "12,15,15,"; the last comma is chopped off
            // below and the repeated key stays.
            sResult += db.GetField(QStringLiteral("links"), q.inst) + QLatin1Char(',');
            db.MoveNext(q.inst);
        }
    }
    pbSearch->setValue(60);
    if (sResult.isEmpty()) {
        lblProgress->setText(QStringLiteral("NO MATCHING WORDS FOUND"));
    } else {
        sResult.chop(1);
        lblProgress->setText(QStringLiteral("Finished! word(s) found."));
        platform::yield();
        // The yield lets pending events run, and these may destroy the dialog; no member may be
        // touched before this check.
        if (!self)
            return;
        bImmed = true;
        bCancel = false;
        accept();
    }
    pbSearch->setValue(100);
}

void frmSearchAdv::cmdCancel_Click()
{
    bCancel = true;
    // Named with its class because a plain reject() would call the override below, which calls
    // this method again without end.
    QDialog::reject();
}

void frmSearchAdv::reject()
{
    // Esc and the close box are Cancel: they never hand over a word list.
    sResult.clear();
    cmdCancel_Click();
}
