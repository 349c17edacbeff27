#pragma once
// The fixed-format reports: the custom work order and work request report
// (RPTS_CUSTW "C", the file RPTS_CRPTH) that the print command hands every
// print and preview to, and the report files of the report explorer. Both
// open their file through the fixed-format report engine
// (FixedReportEngine.h), log every table on to the project's data source
// with the database login, and preview in frmCRView.
//
// goCrystalApp and goCrystalReport, the engine and the report of the print
// or preview in hand, live for that one print or preview.

#include "reports/FixedReportEngine.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

inline std::unique_ptr<FixedReportEngine> goCrystalApp;
inline std::unique_ptr<FixedReport> goCrystalReport;

namespace modTVNReports {

// The engine every print or preview creates; tests give a recording one.
// An empty factory restores our report files' engine. A factory that
// throws FixedReportError stands for an engine that cannot be created.
using EngineFactory = std::function<std::unique_ptr<FixedReportEngine>()>;
void SetEngineFactory(EngineFactory factory);
std::unique_ptr<FixedReportEngine> CreateEngine();

// The data source of a connect text: after "ODBC;" when it holds "ODBC",
// else the text itself.
QString DataSourceName(const QString& connect);

// Logs every table of the report, and of each subreport its sections'
// report objects name, on to the data source with the login.
void SetReportLogon(FixedReport& report, const QString& dataSource, const QString& user, const QString& password);

// The condition of the records to print: from the key list ("WR" or "WO",
// one separator, the ids comma-joined) or, when it is empty, from
// gsPrintType and gsPrintKey. Ids are whole numbers (framed for the engine).
QString CustomReportClause(const QString& sKeyListSelected);
// The report's SQL with the clause merged in: "WHERE" becomes "AND" in the
// clause when the SQL has a condition; the clause goes before "group by",
// else at the end when there is no "order by", else before "order by".
QString MergeReportCondition(const QString& sql, const QString& clause);

// Prints (bPrintMode) or previews the custom report for the key list.
// Every failure shows "Error loading fixed format report specified in
// options." and nothing is printed.
void PrintCustomWOWR(bool bPrintMode, const QString& sKeyListSelected);
// Previews the report file `fileName` of the product's Reports folder ("Orcl "
// in front of its name on Oracle) over `owner`. A failure shows "Error
// loading the report file chosen in Tavrin Reports." with the file as this
// machine names it.
void ShowReportFile(QWidget* owner, const QString& fileName);

// Makes the custom report the print command's route for RPTS_CUSTW "C".
void InstallCustomReportPrinter();

} // namespace modTVNReports
