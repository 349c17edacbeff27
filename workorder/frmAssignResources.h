#pragma once
// "Assign Craftperson to Work Request(s)": one craftsperson to many requests.
// The search window opens it (modeless, a top-level window that stands in the
// main window's window list) with sSelected "WR;" and the request ids. Every
// activation lists the requests anew and refuses while one of them is open in
// a work request window. Assign adds a labour row (sync flag 'I') per listed
// request, rebuilds its assigned-craftsperson text and puts that text into the
// search rows. It stops at the first labour row that cannot be written. While
// it runs, Assign and Exit are disabled and the close box is refused: the
// rebuild yields to the message loop, and a second run would double the rows.

#include <QString>
#include <QWidget>
#include <QtGlobal>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class SpreadGrid;
class fpText;

class frmAssignResources : public QWidget {
    Q_OBJECT
public:
    explicit frmAssignResources(QWidget* parent = nullptr);
    // Registers the opener of the search rows' Assign command
    // (DocumentOpeners::kAssignResources: the selected requests, the clicked row).
    static void RegisterOpener();
    ~frmAssignResources() override;

    // --- set by the caller ------------------------------------------------------
    QString sSelected;
    qint32 lClickedRowFromSearch = 0;

    // --- controls -------------------------------------------------------------------
    QLabel* lblStatus = nullptr;
    QCheckBox* chkDoNotAssign = nullptr;
    QLabel* lblCF = nullptr;
    fpText* fptCF = nullptr;
    QPushButton* cmdProcess = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* pbOverall = nullptr;
    SpreadGrid* spdWR = nullptr;

    // Loads the window (Form_Load) and shows it.
    void Show();

    // --- procedures -------------------------------------------------------------------
    void RefreshRequests();
    void InitSpreadWR();
    void LoadRequests();
    // Writes the labour row of the current request; the rebuilt assigned text,
    // or a null text when the row could not be written.
    QString AssignCraftsperson();
    // The text into every search row of the current request that shows it.
    void UpdateSearchSpread(const QString& sText);

    QString RefusalMarker() const { return m_refusal; }
    int RequestCount() const { return m_rows; }
    bool Running() const { return m_running; }

    // --- events -----------------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void cmdProcess_Click();
    void cmdClose_Click();
    // Enter in the field and leaving it: an unknown code is emptied.
    void fptCF_Confirm(const QString& sReadyText);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool AnyListedRequestOpen() const;

    bool m_firstActivation = true;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_running = false;
    QString m_currentWR;
    QString m_refusal;
    QString m_caption;
    int m_rows = 0;
};
