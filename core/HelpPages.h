#pragma once
// The page of the help book that a window's F1 opens. Each window names its
// page itself when it is made (SetPage in its constructor), so the help
// module holds no list of other modules' windows; F1 looks for the page from
// the focus up through the parents and opens the first it finds.

#include <QString>
#include <QVariant>
#include <QWidget>

namespace HelpPages {

inline constexpr char kProperty[] = "helpPage";

// Names the page of a window ("work-request.html"); an empty name removes it.
inline void SetPage(QWidget* window, const QString& page)
{
    window->setProperty(kProperty, page.isEmpty() ? QVariant() : QVariant(page));
}

// The page the window names, "" when it names none.
inline QString PageOf(const QWidget* window)
{
    return window ? window->property(kProperty).toString() : QString();
}

} // namespace HelpPages
