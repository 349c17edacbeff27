/*
 * Sets the program's short date format and rebuilds the assigned-craftsperson text of work
 * requests from their WRCF rows. The rebuild has two paths that build and cut the lists alike: one
 * UPDATE inside the database, tried just for a run over every request, and a row loop that groups
 * sorted rows and writes through a BatchWriter. The loop also takes over when the single statement
 * reports failure.
 */
#include "core/modTavrinCommon.h"

#include "core/BatchWriter.h"
#include "core/Dialect.h"
#include "core/clsDB.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/regional.h"
#include "platform/text.h"
#include "platform/ui.h"


namespace modTavrinCommon {

bool SetShortDateFormat(const QString& format)
{
    if (platform::setShortDateFormat(format))
        return true;
    modZTQ::ShowMessage(QStringLiteral("The Locale code ") + format
                            + QStringLiteral(" is invalid.  No changes made to the Regional Settings."),
                        QStringLiteral("SetLocaleInfo_SSHORTDATE"), 0);
    return false;
}

QString UpdateAssignedCF(Progress* progress, const QString& sWR, qint16& iLen)
{
    platform::WaitCursor wait;
    if (iLen <= 0)
        iLen = 75;

    QString sql;
    if (sWR.isEmpty()) {
        sql = QStringLiteral("SELECT wr_id, cf_id from WRCF order by wr_id");
    } else {
        const QString key = modZTQ::SqlKeyFromText(sWR);
        if (key.isEmpty())
            return QString();
        sql = QStringLiteral("SELECT wr_id, cf_id from WRCF where wr_id = ") + key + QStringLiteral(" order by wr_id");
    }
    Progress* shown = sWR.isEmpty() ? progress : nullptr;

    // Every request at once: one set-shaped statement where the engine has
    // the list aggregate, the lists cut as below (a cut that leaves a final
    // ", " loses it). The result is then the list of the last request.
    const Dialect& dialect = CurrentDialect();
    const QString lists = dialect.textList(QStringLiteral("cf_id"));
    // The separator is appended once more after the aggregate, so the text being cut equals the
    // loop's, where each id is followed by ", ". With ids AB and CD and a length of 4, "AB, CD, "
    // is cut to "AB, " and stored as "AB"; a length of 7 leaves "AB, CD,", whose lone comma stays.
    if (sWR.isEmpty() && dialect.updatesFrom() && !lists.isEmpty()) {
        const QString n = QString::number(iLen);
        const QString update =
            QStringLiteral("UPDATE WR SET tvn_assigned_cf = CASE WHEN substr(s.l, length(s.l) - 1, 2) = ', ' "
                           "THEN substr(s.l, 1, length(s.l) - 2) ELSE s.l END FROM (SELECT wr_id AS id, substr(")
            + lists + QStringLiteral(" || ', ', 1, ") + n
            + QStringLiteral(") AS l FROM WRCF GROUP BY wr_id) s WHERE WR.wr_id = s.id");
        if (BatchWriter::RunSetWise({update}, shown)) {
            clsDBINST q;
            // The UPDATE hands back no text, so the result is read from the request with the
            // greatest id in WRCF, the one the sorted loop would write last.
            q.sSql(QStringLiteral("SELECT tvn_assigned_cf FROM WR WHERE wr_id = (SELECT MAX(wr_id) FROM WRCF)"));
            return goDB().SnapshotOK(q.inst) ? goDB().GetField(QStringLiteral("tvn_assigned_cf"), q.inst) : QString();
        }
    }

    clsDBINST q;
    q.sSql(sql);
    clsDB& db = goDB();
    const qint32 count = db.RecordCount(q.inst);
    BatchWriter writer(shown, count);

    // Cuts the list and writes it into its request; gives the list as cut.
    const qint16 len = iLen;
    auto write = [len, &writer](const QString& wr, const QString& list) {
        QString cut = platform::leftCharacters(list, len);
        if (cut.endsWith(QLatin1String(", ")))
            cut.chop(2);
        // A request id that gives no key is not written, yet its cut list is still returned and
        // can become the result.
        const QString key = modZTQ::SqlKeyFromText(wr);
        if (!key.isEmpty()) {
            writer.beginUnit();
            writer.statement(QStringLiteral("update WR set ") + QStringLiteral(" tvn_assigned_cf = '")
                             + modZTQ::SqlEscape(cut) + QStringLiteral("' ") + QStringLiteral(" where wr_id = ") + key);
            writer.endUnit();
        }
        return cut;
    };

    QString current;   // the request whose list is being built
    QString list;
    QString last;      // the list written last
    // Tells "no row read yet" apart from a current request whose id is empty text.
    bool building = false;
    qint32 row = 0;
    while (db.SnapshotOK(q.inst)) {
        ++row;
        const QStringView wr = db.GetFieldView(QString(), q.inst, 0);
        const QStringView cf = db.GetFieldView(QString(), q.inst, 1);
        if (!building) {
            current = wr.toString();
            list = cf.toString() + QStringLiteral(", ");
            building = true;
        } else if (wr != current) {
            // A changed id closes the previous group. This relies on the query's order by wr_id:
            // unsorted rows would write one request several times, each time with a partial list.
            last = write(current, list);
            current = wr.toString();
            list = cf.toString() + QStringLiteral(", ");
        } else {
            list += cf;
            list += QStringLiteral(", ");
        }
        writer.rowDone(row);
        db.MoveNext(q.inst);
    }
    // No later id closes the last group, so it is written here; without any rows nothing is
    // written and the result stays empty.
    if (building)
        last = write(current, list);
    writer.finish();
    return last;
}

} // namespace modTavrinCommon
