#pragma once
// Shows a long operation's progress (core/Progress.h) on widgets: a window's
// own progress bar and, where it has one, a label for the text; or the
// progress dialog, whose Stop the operation hears as StopAsked() (the shared
// stop flag that the dialog's Stop and the Stop command set; a window's own
// bar offers no Stop and never asks one). A widget that is gone by the time
// the operation reports is passed over.
//
//     WidgetProgress progress(pbUpdate);
//     modTavrin::UpdateWOCosts(&progress, 0);

#include "core/Progress.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class frmProgress;

class WidgetProgress : public Progress {
public:
    // A window's own bar (and label): nothing there asks a stop.
    explicit WidgetProgress(QProgressBar* bar, QLabel* text = nullptr);
    // The progress dialog: its pbProg, lblProgress and Stop.
    explicit WidgetProgress(frmProgress* dialog);

    void SetMaximum(qint32 maximum) override;
    void SetValue(qint32 value) override;
    void SetText(const QString& text) override;
    bool StopAsked() const override;

private:
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_text;
    bool m_stops = false;
};
