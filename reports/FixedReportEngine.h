#pragma once
// Fixed-format reports: a report file that holds its own SQL, its columns and
// its subreports, printed or previewed as the file lays it out. The program
// drives a report through FixedReportEngine and FixedReport with these
// operations only: open a report file, log every table of the report on to
// the data source, walk the sections' report objects to reach the
// subreports (one level deep), log the database on to the server and verify
// it, read and write the report's SQL, print it, and show it in a viewer.
//
// The engine here (XmlReportEngine) reads report files of our own XML form:
//
//   <report title="Work Requests">
//     <table name="wr"/>                        tables the SQL reads (log-on)
//     <sql>SELECT wr.wr_id, ... FROM wr ORDER BY wr.wr_id</sql>
//     <columns>
//       <column field="wr_id" heading="Request" width="1000" align="right"/>
//     </columns>
//     <subreport name="Trades" link="wr_id">      rows whose link field equals the
//       <table name="wrtr"/>                         main row's, under that row
//       <sql>SELECT wr_id, tr_id FROM wrtr</sql>
//       <columns>...</columns>
//     </subreport>
//   </report>
//
// Widths are twips (1440 to the inch), align "left", "center" or "right";
// each subreport has a name of its own (it is opened by that name).
// A report runs its SQL on the project's shared connection, and only after
// its database was logged on to that connection's data source. The log-on's
// password is kept in memory for the run of the report: never logged, shown
// or written. A file of any other form (a Crystal Reports file among them)
// cannot be opened: FixedReportError.

#include <QList>
#include <QString>

#include <memory>

class PrintSurface;

// Why a report operation failed: a text and a number for the error box.
struct FixedReportError {
    int number = 0;
    QString text;
};

class FixedReport {
public:
    static constexpr int kSubreportObject = 5;   // Kind of a subreport object

    virtual ~FixedReport() = default;

    // --- the report's database ---------------------------------------------------
    virtual int TableCount() const = 0;
    // Table `table` (from 1) is read through the server (data source), database,
    // user and password given.
    virtual void SetLogOnInfo(int table, const QString& server, const QString& database, const QString& user,
                              const QString& password) = 0;
    virtual void LogOnServer(const QString& driver, const QString& server, const QString& database,
                             const QString& user, const QString& password) = 0;
    // Throws when the database cannot be reached as logged on.
    virtual void Verify() = 0;

    // --- sections and their report objects (numbered from 1) -----------------------------
    virtual int SectionCount() const = 0;
    virtual int ReportObjectCount(int section) const = 0;
    virtual int ReportObjectKind(int section, int object) const = 0;
    virtual QString SubreportName(int section, int object) const = 0;
    // The subreport of that name, owned by this report.
    virtual FixedReport& OpenSubreport(const QString& name) = 0;

    // --- SQL, printing, the viewer ------------------------------------------------------------
    virtual QString SQLQueryString() const = 0;
    virtual void SetSQLQueryString(const QString& sql) = 0;
    // Prints the report on the chosen printer (a PDF file when none is installed).
    virtual void PrintOut() = 0;
    // Lays the report out on a surface that the caller has not started.
    virtual void Render(PrintSurface& surface) = 0;
};

class FixedReportEngine {
public:
    virtual ~FixedReportEngine() = default;
    // The report file at `path` (a Windows path, translated). Throws
    // FixedReportError when it is missing or of another form.
    virtual std::unique_ptr<FixedReport> OpenReport(const QString& path, int method) = 0;
};

// The engine of our report files.
class XmlReportEngine : public FixedReportEngine {
public:
    std::unique_ptr<FixedReport> OpenReport(const QString& path, int method) override;
};
