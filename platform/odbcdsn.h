#pragma once
// User data sources, written through unixODBC's installer API into the user's
// odbc.ini ($ODBCINI when set, else ~/.odbc.ini).

#include <QList>
#include <QPair>
#include <QString>

namespace platform::odbc {

using Attributes = QList<QPair<QString, QString>>;

// The pairs of an attribute text: "keyword=value" items each ended by a NUL
// character. An item without "=" has an empty value.
Attributes splitAttributes(const QString& text);

// Writes the user data source `dsn` for `driver` with the attributes in
// order, afresh: the installer drops an earlier source of that name first,
// so nothing of it stays. A "DSN" attribute names the source and is not
// written again. Returns false, with the installer's text in `error`, when a write
// was refused. A password is the caller's to keep out of `attributes`.
bool writeUserDataSource(const QString& dsn, const QString& driver, const Attributes& attributes,
                         QString* error = nullptr);

// One value of a user data source, "" when it is not there.
QString userDataSourceValue(const QString& dsn, const QString& keyword);

// Removes the user data source `dsn`; false when the installer refused.
bool removeUserDataSource(const QString& dsn);

// True when a user data source of that name exists.
bool userDataSourceExists(const QString& dsn);

// One value of a system data source (the system odbc.ini), "" when it is not there.
QString systemDataSourceValue(const QString& dsn, const QString& keyword);

// The data sources the driver manager knows, user and system ones, in its
// order: name and driver description of each (SQLDataSources). Names longer
// than `maxName` - 1 characters or descriptions longer than `maxDescription`
// - 1 end the list there, as the fixed buffers of the old chooser did.
struct DataSourceEntry {
    QString name;
    QString description;
};
QList<DataSourceEntry> listDataSources(int maxName = 32, int maxDescription = 128);

} // namespace platform::odbc
