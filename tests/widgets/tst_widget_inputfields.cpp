// The input fields: change reports for typed and set texts, key filtering
// and consuming, cutting (never inside a character) and single-line pasting, the date field's two-digit
// years and empty state, refused dates and numbers, and the spin buttons.
#include "widgets/InputFields.h"

#include "platform/regional.h"
#include "widgets/TextLimits.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QAbstractButton>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {
struct YearCase {
    QString typed;
    QDate date;   // invalid: refused
};

// Shows `w` with the focus in it and a second field to move the focus to.
struct Host {
    QWidget window;
    QLineEdit other{&window};
    fpField* field;
    explicit Host(fpField& f) : field(&f)
    {
        f.setParent(&window);
        f.move(0, 40);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        f.setFocus();
    }
    ~Host() { field->setParent(nullptr); }   // the field lives on the test's stack
    void leave() { other.setFocus(); }
};
} // namespace

Q_DECLARE_METATYPE(YearCase)

class TestInputFields : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;

private slots:
    // Each kind of field is wide enough for the widest value it can hold, at
    // the font of its window, also when the font or the format changes after
    // the field is made.
    void aFieldHoldsItsWidestValueAtAnyFont_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("fontLater");   // the window's font changes after the field is made
        for (const char* kind : {"date and time", "number", "code"})
            for (int points : {9, 14})
                for (bool later : {false, true})
                    QTest::addRow("%s, %d pt%s", kind, points, later ? ", font set later" : "")
                        << QString::fromLatin1(kind) << points << later;
    }
    void aFieldHoldsItsWidestValueAtAnyFont()
    {
        QFETCH(QString, kind);
        QFETCH(int, points);
        QFETCH(bool, fontLater);
        QWidget window;
        QFont f = window.font();
        f.setPointSize(points);
        if (!fontLater)
            window.setFont(f);
        fpField* field = nullptr;
        QStringList widest;
        if (kind == "date and time") {
            // Without it, "12/27/26 10:15:00 AM" showed as "7/26 10:15:00 AM" in its window's layout.
            auto* d = new fpDateTime(&window);
            d->SetMode(fpDateTime::Mode::DateTime);
            widest << d->Format(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)));
            field = d;
        } else if (kind == "number") {
            // Without it, a number field was some 28 px wide in a dialog's
            // layout and cut the first digit of 37.50.
            auto* n = new fpDoubleSingle(&window);
            n->SetDecimals(2);
            n->SetRange(-99999999.99, 99999999.99);
            widest << "-99999999.99" << "37.50";
            field = n;
        } else {
            // Without it, a location field showed three letters of WHSE-STORES.
            auto* t = new fpText(&window);
            t->SetMaxLength(16);
            widest << "WHSE-STORES-0001" << "FLT-24242-MERV13";
            field = t;
        }
        if (fontLater)
            window.setFont(f);
        auto* edit = field->findChild<QLineEdit*>();
        QVERIFY(edit);
        QCOMPARE(edit->font().pointSize(), points);
        for (const QString& value : widest)
            QVERIFY2(edit->minimumWidth() > edit->fontMetrics().horizontalAdvance(value) + 6, qPrintable(value));
    }

    void textChangeFiresForTypingAndSetting()
    {
        fpText f;
        Host host(f);
        QSignalSpy change(&f, &fpField::Change);
        f.SetText("loaded");
        QCOMPARE(change.count(), 1);   // a load's set is a change, as windows expect
        f.SetMaxLength(4);
        f.SetUpperCase(true);
        f.edit()->clear();
        QTest::keyClicks(f.edit(), "abcdef");
        QCOMPARE(f.Text(), QString("ABCD"));
        f.SetText("one\r\ntwo");
        QCOMPARE(f.Text(), QString("ONET"));
        f.SetMaxLength(0);
        f.edit()->clear();
        QApplication::clipboard()->setText("a\nb\nc");
        QTest::keyClick(f.edit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.Text(), QString("ABC"));
        QVERIFY(change.count() > 5);
    }

    // A paste keeps no character that no key types into a line: a NUL stayed
    // in the field, cut every statement that quoted it at the driver, and a
    // read that failed so ended the program.
    void pasteLeavesControlCharactersOut_data()
    {
        QTest::addColumn<QString>("field");    // "text", "number", "date" or "line" (a plain line edit with a limit)
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        const QString nul(QChar(0));
        QTest::newRow("text: NUL") << "text" << "AB" + nul + "CD" << "ABCD";
        QTest::newRow("text: NUL at the end") << "text" << "AB" + nul << "AB";
        QTest::newRow("text: tab and escape") << "text" << "A\tB\x1b" << "AB";
        QTest::newRow("text: DEL and C1") << "text" << QStringLiteral("A\u007fB\u0085C\u009f") << "ABC";
        QTest::newRow("text: line breaks") << "text" << "one\r\ntwo" << "onetwo";
        QTest::newRow("text: printable kept") << "text" << QStringLiteral("Zo\u00eb\u00a0x \u20ac") << QStringLiteral("Zo\u00eb\u00a0x \u20ac");
        QTest::newRow("number: NUL") << "number" << "12" + nul + ".5" << "12.5";
        QTest::newRow("date: NUL") << "date" << "01/02" + nul + "/2026" << "01/02/2026";
        QTest::newRow("line: NUL and tab") << "line" << "AB" + nul + "C\tD" << "ABCD";
    }
    void pasteLeavesControlCharactersOut()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        QApplication::clipboard()->setText(pasted);
        if (field == "line") {
            QLineEdit edit;
            SetLineLimit(&edit, 20);
            edit.show();
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(edit.text(), expected);
            return;
        }
        std::unique_ptr<fpField> f;
        if (field == "text")
            f = std::make_unique<fpText>();
        else if (field == "number")
            f = std::make_unique<fpDoubleSingle>();
        else
            f = std::make_unique<fpDateTime>();
        Host host(*f);
        f->edit()->clear();
        QTest::keyClick(f->edit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f->edit()->text(), expected);
    }

    void limitKeepsWholeCharacters_data()
    {
        QTest::addColumn<QString>("how");      // "set", "paste" or "paste at 1"
        QTest::addColumn<QString>("before");   // the field's text first
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString e = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("set, emoji across the limit") << "set" << "" << "abcd" + e + "x" << "abcd";
        QTest::newRow("set, emoji just fits") << "set" << "" << "abc" + e + "x" << "abc" + e;
        QTest::newRow("pasted, emoji across the limit") << "paste" << "ab" << "cd" + e << "abcd";
        QTest::newRow("pasted inside, emoji across the limit") << "paste at 1" << "ab" << "c" + e + e << "ac" + e + "b";
    }
    // A field of five units cut an emoji in half, which later ended an SQL literal on PostgreSQL.
    void limitKeepsWholeCharacters()
    {
        QFETCH(QString, how);
        QFETCH(QString, before);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        fpText f;
        Host host(f);
        f.SetMaxLength(5);
        f.SetText(before);
        if (how == "set") {
            f.SetText(input);
        } else {
            f.edit()->setCursorPosition(how == "paste" ? int(before.size()) : 1);
            QApplication::clipboard()->setText(input);
            QTest::keyClick(f.edit(), Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(f.Text(), expected);
        QVERIFY(f.Text().isValidUtf16());
    }

    // A memo box cut a pasted text at its limit inside a pair.
    void memoLimitKeepsWholeCharacters()
    {
        QPlainTextEdit box;
        SetMemoLimit(&box, 5);
        const QString e = QString::fromUcs4(U"\U0001F600");
        box.setPlainText("abcd" + e);
        QCOMPARE(box.toPlainText(), QString("abcd"));
        box.setPlainText("abc" + e + "x");
        QCOMPARE(box.toPlainText(), "abc" + e);
    }

    void keysFilteredAndConsumed()
    {
        fpText f;
        Host host(f);
        f.SetDigitsOnly(true);
        QTest::keyClicks(f.edit(), "1a2-3");
        QCOMPARE(f.Text(), QString("123"));
        QApplication::clipboard()->setText("4x5");
        QTest::keyClick(f.edit(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.Text(), QString("12345"));
        QList<int> codes;
        connect(&f, &fpField::KeyPress, &f, [&](int& code) {
            codes << code;
            if (code == 13 || code == '9')
                code = 0;
        });
        QSignalSpy left(&f, &fpField::LostFocus);
        QTest::keyClick(f.edit(), Qt::Key_9);
        QTest::keyClick(f.edit(), Qt::Key_Return);
        QCOMPARE(codes, QList<int>({'9', 13}));
        QCOMPARE(f.Text(), QString("12345"));
        host.leave();
        QCOMPARE(left.count(), 1);
    }

    void buttonsReportTheirNumbers()
    {
        fpText f;
        Host host(f);
        QSignalSpy hits(&f, &fpField::ButtonHit);
        QSignalSpy lookup(&f, &fpField::LookupClick);
        f.SetButtonStyle(fpField::SpinButtons);
        QTest::keyClick(f.edit(), Qt::Key_Up);
        QTest::keyClick(f.edit(), Qt::Key_Down);
        f.SetButtonStyle(fpField::LookupButton);
        auto* button = f.findChild<QAbstractButton*>();
        QVERIFY(button);
        button->click();
        QCOMPARE(hits.count(), 3);
        QCOMPARE(hits.at(0).first().toInt(), 3);
        QCOMPARE(hits.at(1).first().toInt(), 4);
        QCOMPARE(hits.at(2).first().toInt(), fpField::kButtonLookup);
        QCOMPARE(lookup.count(), 1);
    }

    void dateYears_data()
    {
        QTest::addColumn<YearCase>("c");
        QTest::newRow("00 is 2000") << YearCase{"01/02/00", QDate(2000, 1, 2)};
        QTest::newRow("49 is 2049") << YearCase{"01/02/49 10:00:00 AM", QDate(2049, 1, 2)};
        QTest::newRow("50 is 1950") << YearCase{"01/02/50", QDate(1950, 1, 2)};
        QTest::newRow("99 is 1999") << YearCase{"12/31/99 11:59:59 PM", QDate(1999, 12, 31)};
        QTest::newRow("four digits as written") << YearCase{"1/2/1949", QDate(1949, 1, 2)};
        QTest::newRow("no such day") << YearCase{"02/30/26", QDate()};
        QTest::newRow("no date") << YearCase{"soon", QDate()};
    }
    void dateYears()
    {
        QFETCH(YearCase, c);
        fpDateTime f;
        Host host(f);
        const QDateTime old(QDate(2026, 12, 26), QTime(8, 0));
        f.SetValue(old);
        QSignalSpy invalid(&f, &fpField::InvalidInput);
        f.edit()->selectAll();
        QTest::keyClicks(f.edit(), c.typed);
        host.leave();
        QCOMPARE(f.Value().date(), c.date.isValid() ? c.date : old.date());
        QCOMPARE(invalid.count(), c.date.isValid() ? 0 : 1);
        if (!c.date.isValid())
            QCOMPARE(f.Text(), QString("12/26/26 08:00:00 AM"));
    }

    void dateHoldsItsValueAndMayBeEmpty()
    {
        fpDateTime f;
        Host host(f);
        QVERIFY(f.IsEmpty());
        QCOMPARE(f.Text(), QString());
        // 1949 shows as "49", which would read back as 2049: the display is never re-read.
        const QDateTime v(QDate(1949, 5, 1), QTime(0, 0));
        f.SetValue(v);
        QCOMPARE(f.Text(), QString("05/01/49 12:00:00 AM"));
        f.setFocus();
        host.leave();
        QCOMPARE(f.Value(), v);
        QVERIFY(f.SetText("05/01/2049 13:30"));
        QCOMPARE(f.Value(), QDateTime(QDate(2049, 5, 1), QTime(13, 30)));
        f.setFocus();
        f.edit()->selectAll();
        QTest::keyClick(f.edit(), Qt::Key_Backspace);
        host.leave();
        QVERIFY(f.IsEmpty());
        QSignalSpy change(&f, &fpField::Change);
        f.SetMode(fpDateTime::Mode::Date);
        QVERIFY(f.SetText("7/4/26"));
        QCOMPARE(f.Text(), platform::formatShortDate(QDate(2026, 7, 4)));
        QCOMPARE(change.count(), 1);
    }

    void timesOfDay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12-hour, lower case") << "6:30 pm" << "6:30 PM";
        QTest::newRow("24-hour") << "18:05" << "6:05 PM";
        QTest::newRow("midnight") << "12:00 AM" << "12:00 AM";
        QTest::newRow("noon with seconds") << "12:00:59 PM" << "12:00 PM";
        QTest::newRow("no such hour") << "13:00 PM" << "9:15 AM";
        QTest::newRow("no time") << "later" << "9:15 AM";
    }
    void timesOfDay()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        fpDateTime f;
        Host host(f);
        f.SetMode(fpDateTime::Mode::Time);
        // AM and PM stay English in a locale with other words for them.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German));
        f.SetValue(QDateTime(fpDateTime::kTimeDate, QTime(9, 15)));
        QCOMPARE(f.Text(), QString("9:15 AM"));
        f.edit()->selectAll();
        QTest::keyClicks(f.edit(), typed);
        host.leave();
        QLocale::setDefault(before);
        QCOMPARE(f.Text(), shown);
        QCOMPARE(f.Value().date(), fpDateTime::kTimeDate);
    }

    void numbersRefuseWhatTheyCannotRead()
    {
        fpDoubleSingle f;
        Host host(f);
        f.SetDecimals(2);
        f.SetRange(-10, 10);
        QVERIFY(f.IsEmpty());
        QVERIFY(f.SetText("2.5"));
        QCOMPARE(f.Text(), QString("2.50"));
        QSignalSpy invalid(&f, &fpField::InvalidInput);
        QVERIFY(!f.SetText("11"));
        QVERIFY(!f.SetValue(-10.5));
        QCOMPARE(f.Value(), 2.5);
        f.edit()->selectAll();
        QTest::keyClicks(f.edit(), "abc");   // letters cannot be typed
        QCOMPARE(f.Text(), QString("2.50"));
        QTest::keyClicks(f.edit(), "1.2.3");
        host.leave();
        QCOMPARE(f.Value(), 2.5);            // unreadable: the old value, never 0
        QCOMPARE(f.Text(), QString("2.50"));
        QCOMPARE(invalid.count(), 3);
        f.SetSpinStep(5);
        f.SetButtonStyle(fpField::SpinButtons);
        f.setFocus();
        QTest::keyClick(f.edit(), Qt::Key_Up);
        QTest::keyClick(f.edit(), Qt::Key_Up);
        QCOMPARE(f.Value(), 10.0);           // held within the range
    }

    void disabledColours()
    {
        fpText f;
        f.SetBackColor(Qt::yellow);
        f.SetDisabledBackColor(Qt::gray);
        QCOMPARE(f.edit()->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::yellow));
        f.setEnabled(false);
        QCOMPARE(f.edit()->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::gray));
    }
};

QTEST_MAIN(TestInputFields)
#include "tst_widget_inputfields.moc"
