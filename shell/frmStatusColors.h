#pragma once
// The status colour dialog "Status Code Colors": one grid row per status code
// of gaStatusColors with its Enable switch, code, description and the two
// colour swatches with their "..." picker buttons. OK writes every row to
// TVN_STATUS in one transaction and switches the colours on; Close saves
// nothing.

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class SpreadGrid;

class frmStatusColors : public QDialog {
    Q_OBJECT
public:
    enum Column { ColEnable = 1, ColStatus, ColDesc, ColBack, ColBackPick, ColFore, ColForePick };

    explicit frmStatusColors(QWidget* parent = nullptr);

    void LoadColorsSpread();
    // Writes the grid to TVN_STATUS, gaStatusColors and the styles; false
    // (nothing changed, the error shown) when a statement or the commit failed.
    bool SaveColorsSpread();
    // Lets the user pick the colour of the swatch of (row, col) (columns 4 to 7).
    void ShowColorDialog(int row, int col);

    void cmdOK_Click();
    void cmdCancel_Click();

    // The colour picker: the starting colour in, the chosen one out, nothing
    // when cancelled. Tests replace it; an empty picker restores the dialog.
    using ColorPicker = std::function<std::optional<QColor>(const QColor& initial, QWidget* owner)>;
    static void SetColorPicker(ColorPicker picker);

    QGroupBox* fraEmailMess = nullptr;
    QLabel* Label2 = nullptr;
    SpreadGrid* spdColors = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

class CommandTable;

namespace modMenus {
// The status colour dialog, then modTavrin::ApplyStatusColors whichever
// button closed it.
void mpStatusCodeColors();
// mnuStatusCodeColors and the two-state tool mnuStatusCodeColorsOn.
void RegisterStatusColorCommands(CommandTable& table);
} // namespace modMenus
