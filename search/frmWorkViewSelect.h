#pragma once
// "Select WorkView Fields": the modal dialog in which the user chooses the
// columns of a result list and their order. It starts from a column text
// (sColumnOrig: for each column "table.field|SS*width*|"), offers the other
// fields of the current table from the field dictionary gaSchemaFields, and
// returns the new column text in sColumns. Cancel, Esc and the close box
// leave bCancel true and sColumns untouched.

#include "core/modTavrinSchema.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QListWidget;
class QPushButton;

class frmWorkViewSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmWorkViewSelect(QWidget* parent = nullptr);

    QString sColumnOrig;   // the column text to start from
    QString sColumns;      // the result (after OK)
    bool bCancel = true;   // false only after OK

    QComboBox* cmbTable = nullptr;
    QListWidget* lstAvail = nullptr;
    QListWidget* lstAssigned = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdShowAll = nullptr;
    QPushButton* cmdFromWorkView = nullptr;   // "From Current"
    QPushButton* cmdHide = nullptr;
    QPushButton* cmdHideAll = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // One column named by a column text.
    struct ColumnRef {
        QString table;
        QString field;
        bool operator==(const ColumnRef&) const = default;
    };
    // Reads a column text: the (table, field) pairs in order, lower-cased;
    // the first dictionary entry of each gets the column's sort and width
    // (a missing width, or one that is not a number, reads as 0). A text
    // without any "." names no column.
    static QList<ColumnRef> ParseColumnList(const QString& sText, QList<FieldDef>& dictionary);
    // The column text of dictionary entries `indexes`, in order (each entry
    // "table.field|SS*width*|", the sort right-aligned in two characters).
    static QString BuildColumnList(const QList<int>& indexes, const QList<FieldDef>& dictionary);

    // The table code of the list: "wr" in work request mode, "wo" otherwise.
    QString TableCode() const { return m_table; }

    void Form_Activate();
    void LoadAssignedFields();
    void LoadAvailableFields();
    void SetButtonStates();

    void cmdShow_Click();
    void cmdShowAll_Click();
    void cmdFromWorkView_Click();
    void cmdHide_Click();
    void cmdHideAll_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Esc and the close box: Cancel

private:
    void appendAssigned(int index);
    void moveAssigned(int step);

    bool m_firstActivate = true;
    QString m_table = QStringLiteral("wr");
};
