#pragma once
// The help book: HTML pages in the "help" folder beside the program, opened in
// the user's browser through the shell's open hook, or in the program's own
// help window (frmHelp) when no browser can be started, which the status bar
// then says. Contents is index.html, Search the book's index page (in the help
// window, its search); a help context number opens the page of that context,
// and a context without a page opens the contents. The F1 key opens the page
// that the window in use names (core/HelpPages.h). The help commands live
// here, below the windows, so that every window can call them.

#include <QString>

class CommandTable;
class QWidget;

namespace modHelp {

// How long the status bar says that the help window stands in for a browser
// (milliseconds); then it has back what it said before.
inline int giHelpNoticeMs = 10000;

// The help folder: $TAVRIN_HELP_DIR when set (tests), else "help" beside the program.
QString HelpFolder();
// The page of a context number ("" when the book has none).
QString PageOfContext(int context);
// The page of F1 on a widget: the page named by it or the nearest of its
// parents that names one ("" when none does).
QString PageOfWindow(const QWidget* widget);
// The file to open for a page: the page when it is in the book, else the contents.
QString PagePath(const QString& page);

// Opens the contents page. Failures are ignored.
void mpHelpContents(QWidget* caller = nullptr);
// Opens the book's index of pages. Failures are ignored.
void mpHelpSearch(QWidget* caller = nullptr);
// Opens the page of a context number; a context without a page opens the contents.
void mpHelpContext(QWidget* caller, int context);
// mnuHelpContents and mnuHelpSearch.
void RegisterHelpCommands(CommandTable& table);
// F1 anywhere in the program opens the page of the window that has the focus
// (PageOfWindow), or the contents. Installed once on the application, with the
// help context opener of the windows that cannot call this module (HelpLink).
void InstallF1Help();

} // namespace modHelp
