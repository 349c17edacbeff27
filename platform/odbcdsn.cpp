/*
 * Reads, writes, tests, removes and lists ODBC data sources through unixODBC's installer and
 * driver manager. The functions that work on odbc.ini first create a scoped guard that puts the
 * installer on user or system sources, then make their call while it lives; the guard puts the
 * earlier mode back on every return path. Listing needs no such mode and works on an environment
 * handle of its own.
 */
#include "platform/odbcdsn.h"
#include "platform/text.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace platform::odbc {

namespace {

// Takes only the first installer error record. A message cut to the buffer (SQL_SUCCESS_WITH_INFO)
// is still used; with no record a fixed text stands in.
QString installerError()
{
    DWORD code = 0;
    char msg[SQL_MAX_MESSAGE_LENGTH] = {};
    WORD len = 0;
    const RETCODE rc = SQLInstallerError(1, &code, msg, sizeof(msg), &len);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return QString::fromLocal8Bit(msg);
    return QStringLiteral("The data source could not be written.");
}

// Keeps the installer on one kind of data source while it lives.
class ConfigMode {
public:
    // Saves the old mode before setting the new one, so nested guards unwind in order. A copy
    // would restore the mode a second time, hence no copying.
    explicit ConfigMode(UWORD mode) { SQLGetConfigMode(&m_old); SQLSetConfigMode(mode); }
    ~ConfigMode() { SQLSetConfigMode(m_old); }
    ConfigMode(const ConfigMode&) = delete;
    ConfigMode& operator=(const ConfigMode&) = delete;
private:
    UWORD m_old = ODBC_BOTH_DSN;
};

class UserMode : public ConfigMode {
public:
    UserMode() : ConfigMode(ODBC_USER_DSN) {}
};

// The caller must hold a ConfigMode, which decides whose odbc.ini is read. A missing key and an
// empty value both give a null string.
QString profileValue(const QString& dsn, const QString& keyword)
{
    char buf[4096] = {};
    const int n = SQLGetPrivateProfileString(dsn.toUtf8().constData(), keyword.toUtf8().constData(), "",
                                             buf, sizeof(buf), "odbc.ini");
    return n > 0 ? QString::fromUtf8(buf, n) : QString();
}

} // namespace

Attributes splitAttributes(const QString& text)
{
    Attributes out;
    for (const QString& item : text.split(QChar(u'\0'), Qt::SkipEmptyParts)) {
        // Only the first "=" divides, so "Option=a=b" gives "Option" and "a=b".
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            out.append({item, QString()});
        else
            out.append({item.left(eq), item.mid(eq + 1)});
    }
    return out;
}

bool writeUserDataSource(const QString& dsn, const QString& driver, const Attributes& attributes, QString* error)
{
    UserMode mode;
    const QByteArray name = dsn.toUtf8();
    // This must come before the keys: it drops the old section and would take them with it.
    if (!SQLWriteDSNToIni(name.constData(), driver.toUtf8().constData())) {
        if (error)
            *error = installerError();
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : attributes) {
        if (key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0)
            continue;
        // Without control characters: a line break would end the line of
        // the file and write what follows as a key of its own.
        if (!SQLWritePrivateProfileString(name.constData(), withoutControlCharacters(key).toUtf8().constData(),
                                          withoutControlCharacters(value).toUtf8().constData(), "odbc.ini")) {
            // The loop goes on after a refused key, so later keys are still written; `error` keeps
            // the text of the first refusal.
            if (error && ok)
                *error = installerError();
            ok = false;
        }
    }
    return ok;
}

QString userDataSourceValue(const QString& dsn, const QString& keyword)
{
    UserMode mode;
    return profileValue(dsn, keyword);
}

bool removeUserDataSource(const QString& dsn)
{
    UserMode mode;
    return SQLRemoveDSNFromIni(dsn.toUtf8().constData());
}

bool userDataSourceExists(const QString& dsn)
{
    if (dsn.isEmpty())
        return false;
    UserMode mode;
    // The names of the section's keys, each ended by a NUL: any at all means it is there.
    char buf[4096] = {};
    // A null keyword asks for the key names instead of one value.
    const int n = SQLGetPrivateProfileString(dsn.toUtf8().constData(), nullptr, "", buf, sizeof(buf), "odbc.ini");
    return n > 0 && buf[0] != '\0';
}

QString systemDataSourceValue(const QString& dsn, const QString& keyword)
{
    ConfigMode mode(ODBC_SYSTEM_DSN);
    return profileValue(dsn, keyword);
}

QList<DataSourceEntry> listDataSources(int maxName, int maxDescription)
{
    QList<DataSourceEntry> out;
    SQLHENV env = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return out;
    if (SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        // At least 2 leaves room for one character and its NUL, and keeps a negative argument from
        // becoming a huge size.
        std::vector<SQLCHAR> name(size_t(std::max(2, maxName))), desc(size_t(std::max(2, maxDescription)));
        for (;;) {
            SQLSMALLINT nameLen = 0, descLen = 0;
            const SQLRETURN rc = SQLDataSources(env, SQL_FETCH_NEXT, name.data(), SQLSMALLINT(name.size()), &nameLen,
                                                desc.data(), SQLSMALLINT(desc.size()), &descLen);
            if (rc != SQL_SUCCESS)
                break;  // the end, or a name or description that did not fit
            out.append({QString::fromUtf8(reinterpret_cast<const char*>(name.data()), nameLen),
                        QString::fromUtf8(reinterpret_cast<const char*>(desc.data()), descLen)});
        }
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

} // namespace platform::odbc
