/*
 * Shows message boxes, ends the process, lets pending events run and keeps the wait cursor, all
 * with state that is global to the process. A request goes from showMessageBox() to the installed
 * presenter, or else to the built-in one, which gets its answer codes from buttonsOf() and returns
 * one of them. setWaitCursor() and WaitCursor share one depth counter, so that they take off Qt's
 * override stack only what was counted here.
 */
#include "platform/ui.h"

#include "platform/odbc.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

namespace platform {

// Only the low four bits choose the set, so icon and default-button bits may still be in the
// value. An unknown code such as 6 gives OK alone. The list is never empty, which present() needs
// when it falls back to the first or last answer.
QList<int> buttonsOf(int buttonFlags)
{
    switch (buttonFlags & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

// Flags of 0x124 give buttons 4 (Yes, No), the question icon from 0x20, and default button 0x100
// >> 8 = 1, which is No. The kind, title and text are left alone.
void applyStyleFlags(MessageRequest& req, int flags)
{
    req.buttons = flags & 0xF;
    switch (flags & 0xF0) {
    case MB_ICONHAND: req.icon = MsgIcon::Critical; break;
    case MB_ICONQUESTION: req.icon = MsgIcon::Question; break;
    case MB_ICONEXCLAMATION: req.icon = MsgIcon::Exclamation; break;
    case MB_ICONASTERISK: req.icon = MsgIcon::Information; break;
    default: req.icon = MsgIcon::None; break;
    }
    req.defaultButton = (flags & 0xF00) >> 8;
}

namespace {

class QtPresenter : public MessagePresenter {
public:
    int present(const MessageRequest& req) override
    {
        // Unattended runs (the test suite) must never wait on a box nobody
        // answers: the box is written to the error output and answered with
        // its default button.
        if (qEnvironmentVariableIntValue("TAVRIN_UNATTENDED") == 1) {
            const QList<int> answers = buttonsOf(req.buttons);
            // An index beyond the buttons falls back to the first: 2 on a Yes/No box answers Yes.
            const int i = (req.defaultButton >= 0 && req.defaultButton < answers.size()) ? req.defaultButton : 0;
            QString shown = req.text;
            shown.replace(QChar('\r'), QStringLiteral(" | "));
            std::fprintf(stderr, "unattended message box [%s] %s\n", qPrintable(req.title), qPrintable(shown));
            return answers[i];
        }
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(req.title);
        QString shown = req.text;
        // The pairs have to go first. If single carriage returns were replaced before them, each
        // pair would end up as two line breaks.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        shown.replace(QChar('\r'), QChar('\n'));
        box.setText(shown);
        switch (req.icon) {
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        }
        const QList<int> answers = buttonsOf(req.buttons);
        // Runs parallel to answers: the index of the clicked button is also the index of its
        // answer code.
        QList<QAbstractButton*> made;
        for (int a : answers) {
            QMessageBox::StandardButton sb = QMessageBox::Ok;
            switch (a) {
            case IDOK: sb = QMessageBox::Ok; break;
            case IDCANCEL: sb = QMessageBox::Cancel; break;
            case IDABORT: sb = QMessageBox::Abort; break;
            case IDRETRY: sb = QMessageBox::Retry; break;
            case IDIGNORE: sb = QMessageBox::Ignore; break;
            case IDYES: sb = QMessageBox::Yes; break;
            case IDNO: sb = QMessageBox::No; break;
            }
            made << box.addButton(sb);
        }
        if (req.defaultButton >= 0 && req.defaultButton < made.size())
            box.setDefaultButton(qobject_cast<QPushButton*>(made[req.defaultButton]));
        // Lies on top of a wait cursor while the box is open, so that the user does not get an
        // hourglass over the buttons. The restore after exec() uncovers the earlier cursor.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        box.exec();
        QApplication::restoreOverrideCursor();
        const int i = made.indexOf(box.clickedButton());
        // Without a Cancel button the last answer stands in: No for Yes/No, Ignore for
        // Abort/Retry/Ignore.
        if (i < 0) // closed by Escape or the title bar
            return answers.contains(IDCANCEL) ? IDCANCEL : answers.back();
        return answers[i];
    }
};

QtPresenter g_qtPresenter;
MessagePresenter* g_presenter = nullptr;
EndProgramHook g_endHook;
int g_waitDepth = 0;

} // namespace

MessagePresenter* presenter() { return g_presenter ? g_presenter : &g_qtPresenter; }
MessagePresenter* installedPresenter() { return g_presenter; }
void setPresenter(MessagePresenter* p) { g_presenter = p; }
int showMessageBox(const MessageRequest& req) { return presenter()->present(req); }

// A hook gets out by throwing; one that returns falls through to the exit. _Exit() runs no
// destructors or atexit handlers and need not write out buffered output, hence the flush before
// it.
void endProgram(int code)
{
    if (g_endHook)
        g_endHook(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

void setEndProgramHook(EndProgramHook hook) { g_endHook = std::move(hook); }

void yield()
{
    // Inside a write transaction no event may run: a command started from
    // it (a click, a timer) would join the transaction and share its fate,
    // reported done and then rolled back with it.
    if (odbc::Connection::openTransactions() > 0)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void setWaitCursor(bool on)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++g_waitDepth;
    } else {
        // Switching off undoes all counted levels at once, however many calls switched it on.
        while (g_waitDepth > 0) {
            QApplication::restoreOverrideCursor();
            --g_waitDepth;
        }
    }
}

WaitCursor::WaitCursor()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++g_waitDepth;
    }
}

WaitCursor::~WaitCursor()
{
    // The depth may already be 0 when setWaitCursor(false) ran during this object's life.
    // Restoring then would take away an override cursor that was set elsewhere.
    if (g_waitDepth > 0 && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::restoreOverrideCursor();
        --g_waitDepth;
    }
}

} // namespace platform
