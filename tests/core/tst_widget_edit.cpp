// The Edit menu's Undo, Copy, Cut and Paste on the focused control, and closing a
// top-level window of the program by its title.
#include "core/modTavrin.h"
#include "core/modZTQ.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Focuses a control in a small window, runs an Edit command and checks the control's text and the
// clipboard. The commands take no argument and act on the widget that has the focus, so a test
// calls focus before them. init builds a new window and puts "clip" on the clipboard for each
// test, and cleanup deletes the window. Within a test the clipboard carries over from one step to
// the next.
class TestEdit : public QObject {
    Q_OBJECT
    QWidget* window = nullptr;
    // The layout makes the three controls children of window, so they are deleted with it.
    QLineEdit* line = nullptr;
    QPlainTextEdit* text = nullptr;
    QLabel* label = nullptr;

    void focus(QWidget* w)
    {
        w->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }

private slots:
    void init()
    {
        window = new QWidget;
        auto* l = new QVBoxLayout(window);
        line = new QLineEdit("hello world");
        text = new QPlainTextEdit("first second");
        label = new QLabel("static");
        // A label does not accept focus by default; this one plays the focused control that is no
        // text control.
        label->setFocusPolicy(Qt::StrongFocus);
        l->addWidget(line);
        l->addWidget(text);
        l->addWidget(label);
        window->show();
        window->activateWindow();
        // Focus reaches a control only in the active window, so the tests must not start earlier.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QApplication::clipboard()->setText("clip");
    }
    void cleanup() { delete window; }

    void copyCutPasteOnALineEdit()
    {
        focus(line);
        line->setSelection(0, 5);
        modTavrin::EditCopy();
        QCOMPARE(QApplication::clipboard()->text(), QString("hello"));
        QCOMPARE(line->text(), QString("hello world"));

        // Start 6 and length 5 select "world"; the blank before it stays in the field.
        line->setSelection(6, 5);
        modTavrin::EditCut();
        QCOMPARE(QApplication::clipboard()->text(), QString("world"));
        QCOMPARE(line->text(), QString("hello "));

        // The clipboard still holds "world" from the cut, and pasting replaces the selected
        // "hello".
        line->setSelection(0, 5);
        modTavrin::EditPaste();
        QCOMPARE(line->text(), QString("world "));
    }

    void pasteIntoATextBox()
    {
        focus(text);
        QTextCursor c = text->textCursor();
        c.setPosition(0);
        // Keeping the anchor at 0 selects "first". The cursor is a copy, so it must be set back to
        // take effect.
        c.setPosition(5, QTextCursor::KeepAnchor);
        text->setTextCursor(c);
        modTavrin::EditPaste();
        QCOMPARE(text->toPlainText(), QString("clip second"));
    }

    void undoTakesBackAPasteAndACut()
    {
        // Without it, Edit/Undo after a paste did nothing.
        focus(line);
        // A line edit sends textEdited for user edits but not for setText.
        QSignalSpy edited(line, &QLineEdit::textEdited);
        line->setSelection(0, 5);
        modTavrin::EditPaste();
        QCOMPARE(line->text(), QString("clip world"));
        QCOMPARE(edited.count(), 1);  // a paste is the user's edit: the window marks itself changed
        modTavrin::EditUndo();
        QCOMPARE(line->text(), QString("hello world"));
        line->setSelection(5, 6);
        modTavrin::EditCut();
        QCOMPARE(line->text(), QString("hello"));
        modTavrin::EditUndo();
        QCOMPARE(line->text(), QString("hello world"));

        focus(text);
        text->moveCursor(QTextCursor::End);
        // The cut above left " world" on the clipboard.
        QApplication::clipboard()->setText("clip");
        modTavrin::EditPaste();
        QCOMPARE(text->toPlainText(), QString("first secondclip"));
        modTavrin::EditUndo();
        QCOMPARE(text->toPlainText(), QString("first second"));

        // A read-only control and one that is no text control are left alone.
        focus(label);
        modTavrin::EditUndo();
        line->setReadOnly(true);
        focus(line);
        modTavrin::EditUndo();
        QCOMPARE(line->text(), QString("hello world"));
    }

    void nothingWithoutSelectedText()
    {
        focus(label);
        modTavrin::EditCopy();
        modTavrin::EditCut();
        modTavrin::EditPaste();
        QCOMPARE(QApplication::clipboard()->text(), QString("clip"));

        // An empty selection must not wipe the clipboard.
        focus(line);
        line->deselect();
        modTavrin::EditCopy();
        QCOMPARE(QApplication::clipboard()->text(), QString("clip"));

        line->setReadOnly(true);
        // With everything selected, a paste that got through would replace the whole text.
        line->selectAll();
        modTavrin::EditPaste();
        QCOMPARE(line->text(), QString("hello world"));
    }

    // The call returns 1 for the window it closed and 0 when no title matches.
    void closeWindowByTitle()
    {
        auto* other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->setWindowTitle("Work Order 42");
        other->show();
        QPointer<QWidget> guard(other);
        QCOMPARE(modZTQ::CloseWindowByTitle("work order 42"), 1);   // ignoring case
        // Deletion on close is deferred to the event loop, so the check has to wait.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(modZTQ::CloseWindowByTitle("No Such Window"), 0);
    }
};

QTEST_MAIN(TestEdit)
#include "tst_widget_edit.moc"
