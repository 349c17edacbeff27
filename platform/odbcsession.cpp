/*
 * Sets one PostgreSQL session setting and reads it back over the same connection; a connection to
 * another engine returns true without a statement being run.
 */
#include "platform/odbcsession.h"

namespace platform::odbc {

bool prepareSession(const std::shared_ptr<Connection>& conn, Error& error)
{
    if (!conn->dbmsName().startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return true;
    if (!conn->execute(QStringLiteral("SET standard_conforming_strings = on"), error))
        return false;
    const std::unique_ptr<Snapshot> s = Snapshot::open(conn, QStringLiteral("SHOW standard_conforming_strings"), error);
    if (!s)
        return false;
    // The row and column counts are tested first, so value(0, 0) is read only when that cell
    // exists.
    if (s->rowCount() != 1 || s->columnCount() < 1 || s->value(0, 0).compare(QLatin1String("on"), Qt::CaseInsensitive) != 0) {
        error = Error::local(QStringLiteral("HY000"),
                             QStringLiteral("standard_conforming_strings cannot be turned on for the session"));
        return false;
    }
    return true;
}

} // namespace platform::odbc
