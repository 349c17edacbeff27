#pragma once
// "Tavrin Reports": the report explorer, a small modal window (no minimise or
// maximise button) holding the tree of TVN_VIEWS. The root "Building
// Operations" holds the rows without a parent, each of them the rows that
// name it as their parent, and so on three levels deep. Clicking (or
// expanding) a node opens its report: a report file in the fixed-format
// preview, else a view in the view report window, each modally; a folder
// opens nothing. Its placement is kept under "RE".

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class Explorer;

struct ReportTreeEntry {
    QString Description;
    QString View_Name;
    QString Parent;
    QString Display_Order;
    QString CR_Filename;
};

class frmReportExplorer : public QDialog {
    Q_OBJECT
public:
    explicit frmReportExplorer(QWidget* parent = nullptr);
    ~frmReportExplorer() override;

    Explorer* tvPrintRpt = nullptr;
    QList<ReportTreeEntry> rows;        // the row table, row n at index n - 1

    void LoadViews();
    void BuildTree();
    // The node's row by its tag (the root's tag is 1).
    void tvPrintRpt_NodeClick(qint32 node);
    void tvPrintRpt_Expand(qint32 node);
    void tvPrintRpt_Collapse(qint32 node);
    void ShowCrystalReport(int row);

    // Where a node's report goes: the view report window (view name,
    // caption) and the report file preview (row number). Tests put fakes here.
    std::function<void(const QString& viewName, const QString& caption)> openView;
    std::function<void(int row)> openReportFile;

    // The images of the tree by key: "bops", "red", "blue", "view", "open", "closed".
    static QIcon TreeIcon(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void OpenViewReport(const QString& viewName, const QString& caption);
};
