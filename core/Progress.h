#pragma once
// What a long operation tells its user and learns from them, without a
// widget: how far it has come (a value out of a maximum), a line of text,
// and whether the user asked it to stop. The services of core take a
// Progress* (nullptr: nothing shown); the windows hand in an adapter that
// shows it (dialogs/WidgetProgress: a window's own bar and label, or the
// progress dialog with its Stop), tests a recording fake
// (tests/support/RecordingProgress.h).
//
// An operation sets the maximum first, then the value as it goes (0 to the
// maximum), and asks Progress::Stopping(progress) where it can stop (before
// a row); one that cannot be stopped never asks. The batch helpers report
// the percentage done, out of 100. Each value and text is shown as it
// comes, so an operation reports only as often as its user needs to see it.

#include <QString>
#include <QtGlobal>

class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetMaximum(qint32 maximum) = 0;
    virtual void SetValue(qint32 value) = 0;
    virtual void SetText(const QString& text) = 0;
    // Whether the user asked the operation to stop: by default the shared
    // stop flag gbStopRequested, which the progress dialog's Stop and the
    // Stop command set (the operation's caller clears it before it starts).
    // A progress that offers no Stop answers false.
    virtual bool StopAsked() const;

    // The one question an operation asks before its next row: the
    // progress's answer, or without a progress (nothing shown) the shared
    // stop flag.
    static bool Stopping(const Progress* progress);
};
