#pragma once
// The step resources dialog: the trades, tool types and parts of one PM
// procedure step in a grid of 20 rows (Type, Code, Units and two hidden
// columns, the load position and the row state: "X" changed, "D" deleted).
// The caller sets the caption, sPmp_ID and iPmps_ID and shows it with exec();
// the resources are read on the first activation and written by Save.

#include "pm/StepResources.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QPushButton;
class SpreadGrid;
class ToolBarHost;
class frmLookup;

class frmPPmRes : public QDialog {
    Q_OBJECT
public:
    explicit frmPPmRes(QWidget* parent = nullptr);

    QString sPmp_ID;
    QString iPmps_ID;

    SpreadGrid* spdResources = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    ToolBarHost* atbWR = nullptr;   // holds the popup "PM Resources"

    enum Column { colType = 1, colCode = 2, colUnits = 3, colPosition = 4, colState = 5 };

    // The first activation: reads the resources and fills the grid (later calls do nothing).
    void Activate();
    void DisplaySpdRES();
    // The lookup of a type name ("TRADE", "T-TYPE", "PART", "LABOR"); another
    // name returns at once and leaves the outputs alone.
    void GetResourceLookup(const QString& typeName, QString& code, QString& description, bool& cancel);
    // Writes every changed row; false when a row failed its check or its
    // write (that row keeps its state and the dialog stays open).
    bool SaveData();

    // The grid's events, public for tests.
    void spdResources_Click(int col, int row);
    void spdResources_Change(int col, int row);
    void spdResources_LeaveCell(int col, int row);
    void spdResources_RightClick(int col, int row, const QPoint& globalPos);
    void mnuDelete_Click();
    void cmdSave_Click();

    // How a prepared lookup dialog is shown; by default exec(). Tests put an
    // answer in its place; an empty function restores the default.
    using LookupShow = std::function<void(frmLookup&)>;
    static void SetLookupShow(LookupShow show);

protected:
    bool event(QEvent* e) override;

private:
    void setDirty(int row);
    void defaultUnits(int row);
    bool validateRow(int row);
    // True when the row's units were given: read with the row, or typed (and
    // not emptied again) since. The "0.00" the grid puts into an empty
    // units cell is no amount the user gave.
    bool unitsGiven(int row) const;
    bool m_firstActivation = true;
    int m_row = 0;
    QList<StepResources::Loaded> m_loaded;
    QHash<int, bool> m_unitsTyped;   // grid row -> the units cell's last typing left a text
};
