// The print surface's layout, read from its pages in memory: the table format,
// wrapping, page breaks with the new-page event, the footer's page number and
// the bar codes drawn when no bar-code font is installed.

#include "widgets/PrintSurface.h"

#include <QGuiApplication>
#include <QtTest>

namespace {

struct FormatRow {
    QString format;
    QList<int> aligns;
    QList<int> widths;
    QList<bool> plus;
};

QList<const PrintItem*> textsOf(const PrintPage& page)
{
    QList<const PrintItem*> out;
    for (const PrintItem& it : page.items)
        if (it.kind == PrintItem::Kind::Text)
            out << &it;
    return out;
}

} // namespace

Q_DECLARE_METATYPE(FormatRow)

class TestPrintSurface : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tableFormat_data()
    {
        QTest::addColumn<FormatRow>("row");
        const int L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
        QTest::newRow("work order fields") << FormatRow{"<+2000|<+2000", {L, L}, {2000, 2000}, {true, true}};
        QTest::newRow("flag before mark") << FormatRow{"+^800|+<2500|>600", {C, L, R}, {800, 2500, 600}, {true, true, false}};
        QTest::newRow("tilde, no width") << FormatRow{"<~2800|~>", {L, R}, {2800, 1440}, {false, false}};
        QTest::newRow("no mark is left") << FormatRow{"1000", {L}, {1000}, {false}};
    }
    void tableFormat()
    {
        QFETCH(FormatRow, row);
        const QList<PrintTableColumn> cols = PrintSurface::ParseTableFormat(row.format);
        QCOMPARE(cols.size(), row.aligns.size());
        for (int i = 0; i < cols.size(); ++i) {
            QCOMPARE(cols[i].align, row.aligns[i]);
            QCOMPARE(cols[i].width, row.widths[i]);
            QCOMPARE(cols[i].plus, row.plus[i]);
        }
    }

    void cellsWrapAtTheirWidthAndHonourLineBreaks()
    {
        PrintSurface s;
        s.StartDoc();
        s.FontSize = 9;
        const QString longText = QStringLiteral("word ").repeated(40).trimmed();
        s.Table("<2000|<3000;Notes:|" + longText + ";");
        s.Table("<2000|<3000;A:|one\r\ntwo\rthree;");
        s.EndDoc();
        const auto texts = textsOf(s.Pages().at(0));
        int wrapped = 0;
        for (const PrintItem* t : texts) {
            if (t->column == 1 && t->text.startsWith("word")) {
                ++wrapped;
                // Without wrapping the run would run far past its 3000-twip column.
                QVERIFY2(t->rect.width() <= 3000, qPrintable(t->text));
            }
        }
        QVERIFY(wrapped > 2);
        // The row is as tall as its most lines: the next row starts below them.
        double lastWordBottom = 0, nextRowTop = 0;
        for (const PrintItem* t : texts) {
            if (t->text.startsWith("word"))
                lastWordBottom = qMax(lastWordBottom, t->rect.bottom());
            if (t->text == "A:")
                nextRowTop = t->rect.top();
        }
        QVERIFY2(nextRowTop >= lastWordBottom, qPrintable(QString("%1 < %2").arg(nextRowTop).arg(lastWordBottom)));
        const QStringList all = s.Pages().at(0).texts();
        const int one = all.indexOf("one");
        QVERIFY(one > 0);
        QCOMPARE(all.mid(one, 3), QStringList({"one", "two", "three"}));
    }

    void aWordBrokenBetweenCharactersKeepsItsSurrogatePairs()
    {
        // A word wider than its column is broken between characters; cut by
        // UTF-16 units, a character beyond the Basic Multilingual Plane (here
        // U+1F600) was split in two at some widths, each half drawn as a broken
        // character. Every width of a range is tried, wrapped and cut ("~").
        const QString face = QString::fromUcs4(U"\U0001F600");
        const QString word = face.repeated(40);
        PrintSurface s;
        s.StartDoc();
        s.FontSize = 9;
        for (int width = 500; width < 720; ++width) {
            s.Table(QStringLiteral("<%1;").arg(width) + word + ";");
            s.Table(QStringLiteral("<%1~;").arg(width) + word + ";");
        }
        s.EndDoc();
        int pieces = 0;
        for (const PrintPage& page : s.Pages())
            for (const PrintItem* t : textsOf(page)) {
                if (!t->text.contains(face.at(0)) && !t->text.contains(face.at(1)))
                    continue;
                ++pieces;
                QVERIFY2(t->text == face.repeated(t->text.size() / 2) && t->text.size() % 2 == 0,
                         qPrintable(QStringLiteral("a piece of %1 UTF-16 units").arg(t->text.size())));
            }
        QVERIFY(pieces > 440);
    }

    void cellsBeyondTheFormatAreDropped()
    {
        PrintSurface s;
        s.StartDoc();
        s.Table("<2000|<2000;a|b|c|d;");
        s.EndDoc();
        QCOMPARE(s.Pages().at(0).texts(), QStringList({"a", "b"}));
    }

    void theNewPageEventComesFirstOnEveryPage()
    {
        PrintSurface s;
        QList<int> itemsAtEvent;
        connect(&s, &PrintSurface::NewPageEvent, this, [&](int page) {
            itemsAtEvent << int(s.Pages().at(page - 1).items.size());
            s.Paragraph("HEADING");
        });
        s.StartDoc();
        QCOMPARE(s.PageCount(), 0); // page 1 begins with the first drawing
        s.MarginLeft = 1200;
        QString rows;
        for (int i = 0; i < 120; ++i)
            rows += QStringLiteral("row %1|x;").arg(i);
        s.TableBorder = 7;
        s.Table("<3000|<3000;" + rows);
        s.EndDoc();
        QVERIFY(s.PageCount() >= 2);
        QCOMPARE(itemsAtEvent.size(), s.PageCount());
        for (int n : itemsAtEvent)
            QCOMPARE(n, 0);
        for (const PrintPage& p : s.Pages()) {
            QCOMPARE(p.texts().value(0), QString("HEADING"));
            // Every row stays above the bottom margin.
            for (const PrintItem& it : p.items)
                if (it.kind == PrintItem::Kind::Box)
                    QVERIFY(it.rect.bottom() <= s.PageHeight() - s.MarginBottom);
        }
        // The row that did not fit went whole to the next page, after the heading.
        QVERIFY(s.Pages().at(1).texts().value(1).startsWith("row "));
        QCOMPARE(s.Pages().at(0).items.at(1).rect.left(), 1200.0); // the margin set after StartDoc
    }

    // A heading taller than a page, with a line drawn first (so the page is
    // not empty above the overflow): without the guard its rows started a new
    // page, whose event wrote the heading again, until the stack ran out.
    void aHeadingTallerThanAPageStaysOnItsPage()
    {
        PrintSurface s;
        int events = 0;
        connect(&s, &PrintSurface::NewPageEvent, this, [&](int) {
            ++events;
            s.Paragraph("TITLE");
            s.NewPage();   // no new page from inside the event either
            QString rows;
            for (int i = 0; i < 200; ++i)
                rows += QStringLiteral("heading %1;").arg(i);
            s.Table("<3000;" + rows);
        });
        s.StartDoc();
        s.Paragraph("body 1");
        s.Paragraph("body 2");
        s.EndDoc();
        // Page 1 holds the heading alone (no line fits below it); each later
        // page takes one line after its heading, so the pages end.
        QCOMPARE(events, 3);
        QCOMPARE(s.PageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            const QStringList texts = s.Pages().at(p).texts();
            QCOMPARE(texts.value(0), QString("TITLE"));
            QCOMPARE(texts.value(200), QString("heading 199"));   // the heading whole, cut only by the paper
            QCOMPARE(texts.value(201), p == 0 ? QString() : QStringLiteral("body %1").arg(p));
        }
    }

    void footerCarriesThePageNumber()
    {
        PrintSurface s;
        s.StartDoc();
        s.Footer = "Generated: now||%d";
        s.Paragraph("one");
        s.NewPage();
        s.Paragraph("two");
        s.NewPage();
        s.EndDoc();
        QCOMPARE(s.PageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            const QStringList t = s.Pages().at(p).texts();
            QVERIFY(t.contains("Generated: now"));
            QCOMPARE(t.last(), QString::number(p + 1));
        }
        QCOMPARE(s.PreviewPage(), 1);
    }

    void centredParagraphs()
    {
        PrintSurface s;
        s.StartDoc();
        s.TextAlign = 7;
        s.Paragraph("MAINTENANCE WORK ORDER\r");
        s.TextAlign = 3;
        s.Paragraph("left");
        s.EndDoc();
        const auto texts = textsOf(s.Pages().at(0));
        QCOMPARE(texts.at(0)->align, int(Qt::AlignHCenter));
        QCOMPARE(texts.at(1)->align, int(Qt::AlignLeft));
        // The final line break ends the paragraph's line and adds none.
        QCOMPARE(texts.at(1)->rect.top() - texts.at(0)->rect.top(), texts.at(0)->rect.height());
    }

    void barcodeFontWithoutTheFontDrawsBars()
    {
        QVERIFY(PrintSurface::DrawsAsBars("BAR CODE 39 F"));
        QVERIFY(!PrintSurface::DrawsAsBars("Arial"));
        PrintSurface s;
        s.StartDoc();
        s.FontName = "BAR CODE 39 F";
        s.FontSize = 18;
        s.Table("<+3470|<+3500;|*1234*;");
        s.EndDoc();
        const PrintItem* bars = nullptr;
        for (const PrintItem& it : s.Pages().at(0).items)
            if (it.kind == PrintItem::Kind::Bars)
                bars = &it;
        QVERIFY(bars);
        QCOMPARE(bars->text, QString("1234"));
        QCOMPARE(bars->column, 1);
        // Start and stop characters, four data characters: 6 x 5 bars.
        QCOMPARE(bars->bars.size(), 30);
        // A quiet zone of ten narrow bars before the first bar.
        QVERIFY(bars->bars.first().left() - bars->rect.left() >= 10 * 18 * 20 / 12.0 - 1);
        QVERIFY(s.Pages().at(0).texts().isEmpty());
    }

    void zoomStaysInItsLimits()
    {
        PrintSurface s;
        s.setZoom(5);
        QCOMPARE(s.Zoom(), PrintSurface::ZoomMin);
        s.setZoom(1000);
        QCOMPARE(s.Zoom(), PrintSurface::ZoomMax);
    }
};

QTEST_MAIN(TestPrintSurface)
#include "tst_printsurface.moc"
