#pragma once
// Message boxes, the end of the program, the wait cursor and yielding to the
// message loop. The texts of the boxes are built by the callers (modZTQ);
// this layer only shows them through the installed presenter.

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace platform {

// Windows message-box style flags, as callers pass them in their button codes.
enum MsgBoxFlags : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONHAND = 0x10,        // critical
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40,    // information
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

// Windows message-box answer codes.
enum MsgBoxAnswer : int {
    IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7
};

enum class MsgIcon { None, Information, Exclamation, Critical, Question };

// What a message box shows. `text` is the logical text: its line breaks are
// single carriage returns; only the on-screen presenter turns them into
// visible line breaks.
struct MessageRequest {
    QString kind;          // who built it: "ShowAppError", "ShowMessage", "ShowInfo", "AskUser", ...
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    int buttons = MB_OK;   // the button part of the style flags (0..5)
    int defaultButton = 0; // 0-based index of the preselected button
};

// The buttons of a style code, in the order they stand in the box, as answer codes.
QList<int> buttonsOf(int buttonFlags);
// Splits Windows style flags into the request's icon, buttons and default button.
void applyStyleFlags(MessageRequest& req, int flags);

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the box modally and returns the answer code of the button pressed.
    virtual int present(const MessageRequest& req) = 0;
};

// The presenter in force: QMessageBox-based unless one was installed.
MessagePresenter* presenter();
// The presenter installed with setPresenter, nullptr when the on-screen one is in force.
MessagePresenter* installedPresenter();
// Installs a presenter (nullptr restores the on-screen one). Not owned.
void setPresenter(MessagePresenter* p);
// Shows a box through the presenter in force.
int showMessageBox(const MessageRequest& req);

// Thrown by the test hook of endProgram so that a test sees the end of the program.
struct ProgramEnded : std::runtime_error {
    explicit ProgramEnded(int c) : std::runtime_error("program ended"), code(c) {}
    int code;
};

// Ends the program at once (severity 3 boxes, a cancelled login). The default
// hook flushes the output and ends the process; tests install one that throws
// ProgramEnded.
[[noreturn]] void endProgram(int code = 0);
// The exit status of a program ended by an error it could not go on from.
inline constexpr int kExitOnError = 1;
using EndProgramHook = std::function<void(int)>;
void setEndProgramHook(EndProgramHook hook); // empty restores the default

// Lets the message loop run once (DoEvents); nothing while a transaction
// is open on a database connection.
void yield();

// The hourglass pointer while it lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
// The hourglass pointer on or off for the whole application.
void setWaitCursor(bool on);

} // namespace platform
