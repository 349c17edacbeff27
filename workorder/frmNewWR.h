#pragma once
// The chooser through which every new work request or work order of the full
// mode begins ("New Work Request/Work Order"), and through which requests
// picked in the search list are linked to a work order. sSelected empty: the
// creation face, whose four choices hand their mode to NewDocument. sSelected
// "WR;" and request ids: the linking face, which links the listed requests
// in status "R", "Rev", "A" or "Rej" to an existing order, to one new order,
// or to a new order each, refreshes their search rows and mails the
// requestors.
//
// A typed work order id must be a whole number that WO holds; otherwise
// "Work Order <x> does not exist." and the dialog stays open. A busy flag
// keeps a second press from starting a choice while one runs (message boxes,
// the lookup and the mail senders yield to the message loop).

#include <QDialog>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class fpText;
namespace platform::mail { class MapiMessages; }

class frmNewWR : public QDialog {
    Q_OBJECT
public:
    explicit frmNewWR(QWidget* parent = nullptr);
    // Registers the opener of the chooser on selected requests
    // (DocumentOpeners::kNewWorkOrder: modal over the owner, sSelected).
    static void RegisterOpener();
    ~frmNewWR() override;

    QString sSelected;  // empty, or "WR;" and comma-joined request ids

    // --- controls ------------------------------------------------------------
    QLabel* Label1 = nullptr;
    QList<QPushButton*> cmdNew;   // 0 Request, 1 Auto, 2 Existing, 3 Order
    QList<QLabel*> lblNew;        // the labels beside them (2 is lblExisting, 3 lblOrder)
    QLabel* lblExisting = nullptr;
    QLabel* lblOrder = nullptr;
    QCheckBox* chkIssue = nullptr;
    QCheckBox* chkCompleted = nullptr;
    QLabel* lblWO = nullptr;
    fpText* fptWO = nullptr;
    QCheckBox* chkAssignWO = nullptr;
    QGroupBox* frameSelectMode = nullptr;
    QCheckBox* chkIssueWO = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool LinkingFace() const { return !sSelected.isEmpty(); }
    bool Busy() const { return m_busy; }

    // --- procedures -------------------------------------------------------------
    // Links the qualifying requests of sSelected to work order sWO; their ids,
    // each followed by a comma, or empty when none qualified or the link failed.
    QString LinkRequests(const QString& sWO);
    // Refreshes the search rows of the listed requests from the database.
    static void UpdateSearchSpread(const QString& sStatus, const QString& sWO, const QString& sList);
    // Mails the requestors of the listed requests (EMAIL_MAN "1" only).
    void NotifyRequestors(const QString& sStatus, const QString& sWO, const QString& sList);
    // The ids of sSelected that are whole numbers, comma-joined for SQL.
    QString SelectedIdList() const;

    // --- events -------------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void cmdNew_Click(int index);
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    // Esc and the close box; refused while a choice runs.
    void reject() override;

private:
    // The typed order id when WO holds it; else shows why and gives empty text.
    QString CheckedOrder();
    void SetLastNew(qint16 mode);
    void LinkToNewOrder();

    bool m_busy = false;
    QString m_workList;
    std::unique_ptr<platform::mail::MapiMessages> MAPIM;
};

namespace modTavrin {
// The New command: with LDRN_BPND "1" the document of LDRN_BPND_I at once,
// else the chooser in its creation face.
void mpNewChooser();
} // namespace modTavrin
