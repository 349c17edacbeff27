#pragma once
// "List Similar (Open) Requests": a modal list of the open work requests
// that share the building, the equipment, the room or the requestor of the
// request in the active work request window, newest first, at most 1000. The
// user picks which values must match (four flags kept per user under
// \Forms\ListOpen, written at every click); every change rebuilds the list.
// A row's popup prints or previews that request. Nothing is written to the
// database.

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <functional>

class ChildForm;
class QCheckBox;
class QLabel;
class QPushButton;
class SpreadGrid;
class ToolBarHost;

class frmListOpen : public QDialog {
    Q_OBJECT
public:
    explicit frmListOpen(QWidget* parent = nullptr);

    static constexpr int kMaxRows = 1000;
    enum Col { ColID = 1, ColStatus, ColDescription, ColDate, ColProbType, ColRequestor, ColLocation,
               ColEquip, ColPhone, ColWO, ColPM, ColPriority };

    // The four values of the request being edited.
    struct MatchValues {
        QString building;
        QString equipment;
        QString room;
        QString requestor;
    };
    // Those of the active work request window (empty without one).
    static MatchValues ActiveRequestValues();
    // How they are read of the main window's active child window; the
    // request window's module installs it (frmDocument::RegisterOpeners).
    using RequestValuesReader = std::function<MatchValues(ChildForm* active)>;
    static void SetRequestValuesReader(RequestValuesReader reader);
    // The condition of the statement for the flags that are on and whose
    // value is not empty (building, equipment, requestor, room); empty when
    // nothing is to be matched.
    static QString BuildCondition(const MatchValues& values, bool bEq, bool bBl, bool bReq, bool bRoom);

    QCheckBox* chkEQ = nullptr;
    QCheckBox* chkBL = nullptr;
    QCheckBox* chkRoom = nullptr;
    QCheckBox* chkReq = nullptr;
    QLabel* lblTitle = nullptr;
    SpreadGrid* spdResults = nullptr;
    QPushButton* cmdCancel = nullptr;   // "Close"
    ToolBarHost* atbWR = nullptr;

    void Form_Load();
    void SetGridHeadings();
    void ClearGrid();
    void LoadSimilarRequests();
    void chk_Click(QCheckBox* box);
    void atbWR_ToolClick(const QString& sToolId);
    void spdResults_RightClick(int col, int row, const QPoint& globalPos);

private:
    int m_lastRow = 0;
};
