#pragma once
// The printed document of one ARCHIBUS view on a print surface, without a
// window: the view file read into the view model, the field metadata, the
// query run, its rows laid out as tables (layout 0) or label/value pairs
// (layouts 1 to 5), and every page headed by the logo, the report title,
// "Page n" and the date, footed "TAVRIN". The report window (frmReportView)
// holds one and shows its surface; tests and the benchmark build one alone.
//
// Rows come through ViewRows: DbViewRows runs the view's query on the shared
// connection (pass-through), tests hand in rows of their own.

#include "reports/ViewModel.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class PrintSurface;
class clsDBINST;

// The current row of a result and the way to the next one.
class ViewRows {
public:
    virtual ~ViewRows() = default;
    virtual bool AtRow() const = 0;
    // The value of a named column of the current row (text, right-trimmed).
    virtual QString Value(const QString& column) const = 0;
    virtual void Next() = 0;
    // The place of a named column, for reading it row after row without
    // looking the name up again; -1 when there is no such column, or when
    // these rows are read by name only.
    virtual int Place(const QString& column) const
    {
        Q_UNUSED(column);
        return -1;
    }
    // The value at a place Place gave, of the current row.
    virtual QString ValueAt(int place) const
    {
        Q_UNUSED(place);
        return QString();
    }
};

// The rows of a query on the shared connection, sent pass-through; with
// `keep`, only the columns of those names are read and held.
class DbViewRows : public ViewRows {
public:
    explicit DbViewRows(const QString& sql, const QStringList& keep = {});
    ~DbViewRows() override;
    bool AtRow() const override;
    QString Value(const QString& column) const override;
    void Next() override;
    int Place(const QString& column) const override;
    QString ValueAt(int place) const override;

private:
    std::unique_ptr<clsDBINST> m_query;
};

// A failure while laying out a row ("Report not suported."): the run-time
// text and number.
struct ViewReportError {
    int number = 0;
    QString text;
};

class ViewReport : public QObject {
    Q_OBJECT
public:
    // Writes on `surface` (not owned); connects to its new-page and table-cell events.
    explicit ViewReport(PrintSurface* surface, QObject* parent = nullptr);
    ~ViewReport() override;

    PrintSurface* vsP = nullptr;
    ViewModel model;
    std::unique_ptr<ViewDictionary> dictionary;   // the project's, unless a test gives another
    QDate today;                                  // the date of the heading and of CURRENT DATE
    // The rows of the view's query: DbViewRows unless a test gives others.
    std::function<std::unique_ptr<ViewRows>(const QString& sql)> rowsFor;

    // --- report state ---------------------------------------------------------------
    bool bTitlesPrinted = false;
    bool bAnyValuePrinted = false;
    qint16 iHeadingGroup = 0;
    QString sLastPairsRow;
    qint16 iPageNo = 0;
    QImage Picture1;             // the logo of the heading: the built-in picture until a logo loads

    // --- the build ------------------------------------------------------------------
    // Reads the view file `path` (Windows path); false after its box.
    bool ReadView(QString path);
    // Starts the document: landscape, zoom 65, no border, the footer "TAVRIN".
    void PDConstruct();
    void PDFooter();
    void Destruct();
    // The query of the view, as sent.
    QString ViewQuery();
    // Runs the view's query and prints its rows.
    void PrintReport();
    // Prints the rows of `rows` (the body of PrintReport).
    void PrintRows(ViewRows& rows);
    // The whole document of a view read already: metadata, document, rows.
    void BuildDocument();

    // --- layouts ----------------------------------------------------------------------
    // The formatted value of field record iPos (from 1) and "|"; empty for a
    // record without a name.
    QString PrintTableLayout(qint32 iPos, const ViewRows& rows);
    // The label/value table of a group for the current row; sDescFields gets
    // its memo table. Throws ViewReportError when the pairs do not fit.
    // `lineCells` and `memoCells`, when given, get the same cells as lists,
    // so that a value holding "|" or ";" prints whole.
    QString PrintColumnLayout(const QString& sLayout, const ViewRows& rows, qint16 iCurrentGroup, QString& sDescFields,
                              QList<QStringList>* lineCells = nullptr, QStringList* memoCells = nullptr);
    // The columns the view reads of its query's result: the value column of
    // every field record that has a name.
    QStringList ReadColumns() const;
    // A value as the field's number format prints it.
    static QString FormatValue(const QString& value, const ViewField& field);
    // The break count of a label/value layout: its fraction times the field
    // records, rounded half to even.
    static qint32 BreakCount(int layout, qint32 fieldCount);
    static QString PairsFormat(int layout);

    // --- the page heading and the label colours ---------------------------------------
    void PageHeading();
    void TableCell(int column);
    // The picture drawn when no logo is configured or it cannot be loaded.
    static QImage BuiltInLogo();

    static inline const QColor kTitleColour = QColor(0, 0, 255);
    static inline const QColor kHeadingColour = QColor(2, 2, 16);

private:
    // The value of field record iPos (from 1) in the current row: by the
    // place its column has in `rows` when PrintRows found it, else by name.
    QString fieldValue(qint32 iPos, const ViewRows& rows) const;
    // The cell of a table-layout record that has a name: its value,
    // formatted (PrintTableLayout without the "|").
    QString tableValue(qint32 iPos, const ViewRows& rows);

    // The logo file as last tried, so that it is read once per document.
    QString m_logoTried;
    // While PrintRows reads `m_placesOf`: each field record's place in it (-1: by name).
    const ViewRows* m_placesOf = nullptr;
    std::vector<int> m_places;
};
