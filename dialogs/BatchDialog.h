#pragma once
// The frame of the batch tools' small modal dialogs (the Tools menu's
// updates of work-order costs, assigned craftspeople and request parts):
// the dialog's own controls stacked from the top, the "&Update" and "Close"
// buttons at the bottom right, a progress bar from 0 to 100 that the work
// moves, and the guard of a run. The work yields to the message loop as it
// goes, so while it runs Update and Close are disabled and the close box and
// Esc are refused: a second run started meanwhile would do the work twice
// over, and a dialog closed under a run would leave it moving a gone bar.

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

class BatchDialog : public QDialog {
    Q_OBJECT
public:
    // --- controls ------------------------------------------------------------
    QProgressBar* pbUpdate = nullptr;  // 0 to 100
    QPushButton* cmdOK = nullptr;      // "&Update"
    QPushButton* cmdCancel = nullptr;  // "Close" (also Esc)

    // --- events ----------------------------------------------------------------
    // Update: the dialog's work, through RunBatch.
    virtual void cmdOK_Click() = 0;
    // Close: refused while a run is under way.
    void cmdCancel_Click();
    bool Running() const { return m_running; }

protected:
    // A fixed-width dialog named `objectName`. The derived dialog adds its
    // controls to Body, then the buttons with AddButtonRow, so that the
    // keyboard reaches its controls before the buttons.
    BatchDialog(const QString& objectName, int width, QWidget* parent);
    void AddButtonRow();

    // Where the dialog's own controls go, top to bottom, above the buttons.
    QVBoxLayout* Body() const { return m_body; }
    // A "Progress" frame holding the bar with `label` above it, or at its left when `beside`.
    QGroupBox* MakeProgressFrame(QLabel* label, bool beside);
    // Runs `work` once at a time: the buttons off and the hourglass shown meanwhile.
    void RunBatch(const std::function<void()>& work);
    void reject() override;

private:
    QVBoxLayout* m_body = nullptr;
    bool m_running = false;
};
