#pragma once
// frmDSNSelect: the system ODBC data sources, one of which can be chosen as
// the update target instead of a project file; the chosen one's driver is
// classified into an engine class ("MSSQL", "ORACLE" or "SYBASE").

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace rst {

class frmDSNSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmDSNSelect(QWidget* parent = nullptr);

    QString sDSN;
    QString sDSNDriver;
    bool bCancel = false;

    QListWidget* lstDSNs = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void cmdOpen_Click();
    void cmdCancel_Click();

    // The engine class of a driver table entry ("<name> (<driver>)"), by the
    // engine table (core/EngineTable).
    static QString ClassifyDriver(const QString& entry);

private:
    // The names and "<name> (<driver>)" texts, each list joined by "|".
    static void ListDataSources(QString& names, QString& descriptions);
    static bool IsUserDSN(const QString& name);

    QStringList m_names;
    QStringList m_drivers;

protected:
    void reject() override { cmdCancel_Click(); }
};

} // namespace rst
