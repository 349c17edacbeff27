#pragma once
// "Rebuild Word Index": reads the texts of every work request and of its
// resources and work order, cuts them into index words and replaces the rows
// of TVN_SEARCH by them. Close (or Esc) during the scan ends the rebuild and
// leaves the table as it was; the save runs in one transaction, so that a
// failing statement leaves the old index whole.

#include "search/WordIndex.h"

#include <QDialog>
#include <QElapsedTimer>

class QProgressBar;
class QPushButton;
namespace platform::odbc {
struct Error;
}

class frmSearchBuild : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchBuild(QWidget* parent = nullptr);

    WordIndex::Index aWordIndex;  // the words gathered so far
    qint32 iWordCount = 0;        // entries of aWordIndex
    bool bStop = false;           // set by Close

    QProgressBar* pbProg = nullptr;  // "Overall:"
    QProgressBar* pbSave = nullptr;  // "Save Data:"
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdClose = nullptr;

    // Scans every text and saves the index; false when stopped or not saved.
    bool RebuildIndex();
    // Files `key` under every word of `text`.
    void WordExtract(const QString& text, const QString& key);
    void AddChar(QChar ch, QString& word) const { WordIndex::AddChar(ch, word); }
    // Replaces the rows of TVN_SEARCH by aWordIndex in one transaction;
    // false, with the old rows kept, when a statement failed.
    bool SaveBuild();

    void cmdStart_Click();
    void cmdClose_Click();

protected:
    void reject() override;

private:
    // Yields to the message loop when a time slice has passed.
    void maybeYield();
    // The scan ends without a save: the words gathered go. False.
    bool stopScan();
    // A read that failed: the engine's text shown, the scan ended. False.
    bool readFailed(const platform::odbc::Error& e);
    bool writeIndex(bool batched);
    QElapsedTimer m_slice;
    bool m_running = false;
};
