#include "dialogs/modHelp.h"

#include "core/CommandTable.h"
#include "core/HelpPages.h"
#include "core/HelpLink.h"
#include "core/MainWindowLink.h"
#include "dialogs/frmHelp.h"
#include "platform/shellopen.h"
#include "platform/ui.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace {

struct ContextPage {
    int context;
    const char* page;
};

// The context numbers the windows call with.
const ContextPage kContexts[] = {
    {10, "stelmar.html"},       // the Stelmar window's Help with Stelmar
    {11, "corvik.html"},        // the Corvik window's help tool
    {12, "craftsperson.html"},  // the craftsperson window's Help button
    {58, "email-messages.html"},// the e-mail template window
    {99, "routing-rules.html"}, // the routing-rule wizard's Help button
};

const QString kContents = QStringLiteral("index.html");
const QString kSearch = QStringLiteral("pages.html");

void openPage(const QString& page, frmHelp::Tab tab = frmHelp::Tab::Contents)
{
    const QString path = modHelp::PagePath(page);
    platform::ShellOpenResult opened;
    {
        platform::WaitCursor wait;
        opened = platform::shellOpen(path);
    }
    if (opened.ok)
        return;
    // No browser could show it: the program's own help window does, and
    // the status bar says so for a while, not through the work that follows.
    frmHelp::Open(path, tab);
    MainLink::ShowNotice(QStringLiteral("Status"),
                         QStringLiteral("No web browser could be started; the help is shown in Tavrin's help window."),
                         modHelp::giHelpNoticeMs);
}

class F1Filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1
            || static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
            return false;
        // A key press travels up the parents: act once, where it starts.
        QWidget* start = QApplication::focusWidget();
        if (!start && watched->isWidgetType())
            start = static_cast<QWidget*>(watched);
        if (watched != start)
            return false;
        openPage(modHelp::PageOfWindow(start));
        return true;
    }
};

} // namespace

namespace modHelp {

QString HelpFolder()
{
    const QString env = qEnvironmentVariable("TAVRIN_HELP_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/help"));
}

QString PageOfContext(int context)
{
    for (const ContextPage& c : kContexts)
        if (c.context == context)
            return QString::fromLatin1(c.page);
    return QString();
}

QString PageOfWindow(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const QString page = HelpPages::PageOf(w); !page.isEmpty())
            return page;
    return QString();
}

QString PagePath(const QString& page)
{
    const QDir folder(HelpFolder());
    // Only a plain file name of the book: never a path out of the folder.
    if (!page.isEmpty() && !page.contains(QLatin1Char('/')) && !page.contains(QLatin1Char('\\'))
        && QFileInfo(folder.filePath(page)).isFile())
        return folder.filePath(page);
    return folder.filePath(kContents);
}

void mpHelpContents(QWidget*)
{
    openPage(kContents);
}

void mpHelpSearch(QWidget*)
{
    openPage(kSearch, frmHelp::Tab::Search);
}

void mpHelpContext(QWidget*, int context)
{
    openPage(modHelp::PageOfContext(context));
}

void RegisterHelpCommands(CommandTable& table)
{
    table.Set(QStringLiteral("mnuHelpContents"), [] { mpHelpContents(); });
    table.Set(QStringLiteral("mnuHelpSearch"), [] { mpHelpSearch(); });
}

void InstallF1Help()
{
    HelpLink::SetContextOpener(&mpHelpContext);
    static F1Filter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new F1Filter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace modHelp
