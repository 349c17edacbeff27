#pragma once
// The state of the one record that a window or a modal dialog edits, apart
// from the window: whether it has changes not yet saved (bDirty), whether it
// has been written from this window at least once (bSaved), and the question
// asked before those changes would be lost:
//
//     "Do you want to save the changes you made to <name>?"   Yes / No / Cancel
//
// Yes saves (the caller's save tells whether the record was written), No
// lets the changes go, Cancel keeps everything as it is; without changes
// nothing is asked. What an answer means for the window (close it, stay,
// switch to another row) is the caller's: AskToSave only reports it.
//
// RouteClose sends the window's own ways of closing (its title-bar close box
// and the Escape key) through the caller's Close command, so that they ask
// as the Close button does and can be refused.
//
// A modal record dialog uses it so:
//
//     RecordState record;                       // a member
//     connect(field, &fpField::Change, this, [this] { record.MarkDirty(); });
//     ...after loading the row:  record.MarkClean();
//     ...Save:   if (SaveRow()) record.MarkSaved();
//     ...Close:  if (record.AskToSave(id, [this] { return SaveRow(); }) == RecordState::Answer::Cancelled)
//                    return;   // the dialog stays open
//                hide();
//     ...in the constructor: RecordState::RouteClose(this, [this] { cmdClose_Click(); });

#include <QString>
#include <functional>

class QWidget;

class RecordState {
public:
    enum class Answer {
        Unchanged,   // no changes: nothing was asked
        Saved,       // Yes, and the record was written
        NotSaved,    // Yes, and the save did not go through (it has told the user why)
        Discarded,   // No: the changes are to go
        Cancelled,   // Cancel: nothing is to change
    };

    bool bDirty = false;   // changes not yet saved
    bool bSaved = false;   // written from this window at least once

    // A field changed.
    void MarkDirty() { bDirty = true; }
    // The shown values are the stored ones (after a load).
    void MarkClean() { bDirty = false; }
    // The record was written: nothing pending, saved once.
    void MarkSaved()
    {
        bDirty = false;
        bSaved = true;
    }

    // With changes pending, asks whether to save them to `name` and, on
    // Yes, runs `save` (true when the record was written; the state is then
    // saved). Without changes asks nothing.
    Answer AskToSave(const QString& name, const std::function<bool()>& save);
    // The question's text for `name`.
    static QString SaveQuestion(const QString& name);

    // The close box and Escape of `window` run `close` instead of closing
    // it; `close` closes the window itself when it may.
    static void RouteClose(QWidget* window, std::function<void()> close);
};
