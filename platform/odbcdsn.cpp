#include "platform/odbcdsn.h"

#include <odbcinst.h>

namespace platform::odbc {

namespace {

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

// Keeps the installer on user data sources while it lives.
class UserMode {
public:
    UserMode() { SQLGetConfigMode(&m_old); SQLSetConfigMode(ODBC_USER_DSN); }
    ~UserMode() { SQLSetConfigMode(m_old); }
    UserMode(const UserMode&) = delete;
    UserMode& operator=(const UserMode&) = delete;
private:
    UWORD m_old = ODBC_BOTH_DSN;
};

} // namespace

Attributes splitAttributes(const QString& text)
{
    Attributes out;
    for (const QString& item : text.split(QChar(u'\0'), Qt::SkipEmptyParts)) {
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
    if (!SQLWriteDSNToIni(name.constData(), driver.toUtf8().constData())) {
        if (error)
            *error = installerError();
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : attributes) {
        if (key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0)
            continue;
        if (!SQLWritePrivateProfileString(name.constData(), key.toUtf8().constData(),
                                          value.toUtf8().constData(), "odbc.ini")) {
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
    char buf[4096] = {};
    const int n = SQLGetPrivateProfileString(dsn.toUtf8().constData(), keyword.toUtf8().constData(), "",
                                             buf, sizeof(buf), "odbc.ini");
    return n > 0 ? QString::fromUtf8(buf, n) : QString();
}

} // namespace platform::odbc
