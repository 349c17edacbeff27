/*
 * Passes progress reports on to a bar and a label, skipping whichever is null or already deleted.
 */
#include "dialogs/WidgetProgress.h"

#include "dialogs/frmProgress.h"

#include <QLabel>
#include <QProgressBar>

WidgetProgress::WidgetProgress(QProgressBar* bar, QLabel* text) : m_bar(bar), m_text(text) {}

// A null dialog is accepted: both widgets stay null and m_stops false, so reports do nothing and
// no stop is asked.
WidgetProgress::WidgetProgress(frmProgress* dialog)
    : m_bar(dialog ? dialog->pbProg : nullptr), m_text(dialog ? dialog->lblProgress : nullptr), m_stops(dialog != nullptr)
{
}

void WidgetProgress::SetMaximum(qint32 maximum)
{
    if (m_bar)
        m_bar->setMaximum(maximum);
}

void WidgetProgress::SetValue(qint32 value)
{
    if (m_bar)
        m_bar->setValue(value);
}

void WidgetProgress::SetText(const QString& text)
{
    if (m_text)
        m_text->setText(text);
}

bool WidgetProgress::StopAsked() const
{
    return m_stops && Progress::StopAsked();
}
