#pragma once
// The code lookup dialog every window uses. The caller creates it, sets its
// caption (setWindowTitle), sMode and the members of that mode, shows it with
// exec(), reads bCancel and the results, then destroys it:
//
//     frmLookup dlg(this);
//     dlg.setWindowTitle("Select Building");
//     dlg.sMode = "2";
//     dlg.sTable = "BL";
//     dlg.sKey = "bl_id";
//     dlg.sDesc = "bl_id;Building Code";
//     dlg.sDesc2 = "name;Building Name";
//     dlg.bEnabledNew = true;
//     dlg.bEnable2nd = true;
//     dlg.exec();
//     if (!dlg.bCancel) txtBl->setText(dlg.sReturn);
//
// Modes: "2" the rows of one table (a searched code column and a second,
// describing column), "F" the floors of a building, "R" the rooms of a
// building and floor. Any other mode cancels the dialog as soon as it opens.
// The list is read through a read-only data source on the shared connection;
// the only write is the insert of the New button. A search text narrows the
// list within the caller's sWhereExt, never past it. New returns its code only
// when the row is in the table afterwards (added, or there before); otherwise
// it shows why and the dialog stays open.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>

class ChildForm;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace platform::odbc { class DataSourceModel; }
class frmLookupGridModel;

class frmLookup : public QDialog {
    Q_OBJECT
public:
    explicit frmLookup(QWidget* parent = nullptr);
    ~frmLookup() override;
    // The control that has the focus back when the dialog closes: by default
    // the one that had it when the dialog was made; a field's lookup names
    // its field.
    void SetReturnFocus(QWidget* control) { m_callerFocus = control; }

    // --- in ---------------------------------------------------------------------
    QString sMode;            // "2", "F" or "R"
    QString sTable;           // "2": table listed and inserted into (used upper-cased)
    QString sKey;             // "2": key column, returned and inserted into by New
    QString sDesc;            // "2": "field;Heading" of the first, searched column (keeps the field once open)
    QString sDesc2;           // "2": "field;Heading" of the second column (keeps the field once open)
    bool bEnabledNew = false; // enables New
    bool bFMContactsFirst = false; // "2": order by fm_contact desc, em_id (employee lists)
    bool bEnable2nd = false;  // New also asks for the second value
    QString sBl;              // "F", "R": building listed; empty lists all
    QString sFl;              // "R": floor listed; empty lists every floor of the building
    QString sWhere;           // search text; a caller may set it to open the list narrowed
    QString sWhereExt;        // "2": a caller's condition (without "where") that limits the list

    // --- out --------------------------------------------------------------------
    QString sReturn;          // "2": the chosen or new key, right-trimmed; empty after Cancel
    QString sReturnS2;        // "2": the chosen row's second column, right-trimmed
    QString sReturn_bl;       // "F", "R": building of the chosen or new floor or room
    QString sReturn_fl;       // "F", "R": the chosen or new floor
    QString sReturn_rm;       // "R": the chosen or new room
    bool bCancel = false;     // True after Cancel (Escape, the window's close box)

    // --- controls -----------------------------------------------------------------
    QTableView* spdLookup = nullptr;   // the list; a click on a row acts as OK
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;    // never shown
    QPushButton* cmdNew = nullptr;     // enabled only by bEnabledNew
    QGroupBox* Frame1 = nullptr;       // "&Search on " and the searched column's heading
    QLineEdit* txtPrefix = nullptr;    // the search text; Enter runs Search
    QPushButton* cmdApply = nullptr;   // "Search", the default button
    QPushButton* cmdClear = nullptr;
    platform::odbc::DataSourceModel* datLookup = nullptr; // source of the list rows

    // --- procedures ---------------------------------------------------------------
    void LoadData();        // loads the list of the mode (cancels on an unknown mode)
    void ClearSpread();     // empties the list
    void LoadData2Col();
    void LoadDataFloor();
    void LoadDataRoom();
    void SetColumnWidth();  // widens the columns to their texts; they never narrow
    void WidenForRows(int first, int last);  // the same for rows fetched later (0-based)

    // The query of the list for the current mode, members and search text.
    QString RecordSource() const;
    // The list as shown: rows from 1, columns 1 to 8 (row 0 the headings).
    int RowCount() const;
    QString CellText(int row, int col) const;
    // The row that OK returns (from 1), 0 when there is none.
    int ActiveRow() const;
    // The row New would add for `code` is in its table.
    bool NewRowExists(const QString& code) const;

    // --- events ---------------------------------------------------------------------
    void Form_Load();
    void Form_Activate();   // the first activation loads the list; later ones do nothing
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdNew_Click();
    void cmdApply_Click();
    void cmdClear_Click();
    void spdLookup_Click(int row);

    static constexpr int kColumns = 8;

    // Closing, however it closes, gives the window that opened the dialog
    // back its place in front and its field back the focus.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Escape and the close box: as Cancel

private:
    void loadRows(const QString& mode);
    QString heading(int col) const;
    // Widens the dialog (up to the screen's width) so that the list shows its
    // columns whole.
    void fitToColumns();

    QPointer<ChildForm> m_callerWindow;  // the document window active when the dialog was made
    QPointer<QWidget> m_callerFocus;     // the control that had the focus then

    frmLookupGridModel* m_grid = nullptr;
    bool m_bFirstLoad = true;
    bool m_bFirstActivate = true;
    bool m_bCentred = false;
    std::array<int, kColumns> m_widths{};   // per column, only ever grows
};
