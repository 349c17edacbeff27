/*
 * Turns the rows of TVN_STATUS into finished message texts and sends mail through the compose
 * window. LoadEmailOptions fills gaStatusEmail and has to run before GetStatusMessage can find a
 * template there and pass it to ExpandMessageCodes, which fills the codes from its arguments and
 * the WR row. Sending is a separate step: SendSmtpMail takes ready text, creates a frmEmailSMTP
 * and leaves the checks, the filling and the sending to sendSmtp. ComposeBlankMessage opens the
 * same window empty, and InstallComposeWindow hands it to the mail session.
 */
#include "mail/modEmail.h"

#include "core/clsDB.h"
#include "core/modTavrin.h"
#include "core/modTavrinOptions.h"
#include "core/modTavrinRecords.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "mail/frmEmailSMTP.h"
#include "platform/regional.h"
#include "platform/ui.h"

#include <QApplication>
#include <QDate>
#include <QHash>

#include <optional>

namespace modEmail {

void LoadEmailOptions()
{
    platform::setWaitCursor(true);
    platform::yield();

    gaStatusEmail.clear();

    clsDBINST q;
    // The sort order becomes the list order, and FindStatusMessage stops at the first match, so it
    // matters when ids repeat.
    q.sSql(QStringLiteral("SELECT * FROM TVN_STATUS ORDER BY TVN_STATUS.status_id"));
    while (goDB().SnapshotOK(q.inst)) {
        const QString statusId = goDB().GetField(QStringLiteral("status_id"), q.inst);
        // Only the test is trimmed: a blank id is skipped, but an id with spaces around it is
        // stored with them and matches only a status written the same way.
        if (!statusId.trimmed().isEmpty()) {
            // toShort gives 0 for text that is not a number or does not fit, so such a switch
            // counts as off; " 1 " is trimmed and counts as on.
            StatusEmailEntry e;
            // An empty enable_email counts as 0.
            e.enableEmail = goDB().GetField(QStringLiteral("enable_email"), q.inst).trimmed().toShort();
            e.status_id = statusId;
            e.description = goDB().GetField(QStringLiteral("description"), q.inst);
            e.default_message = goDB().GetField(QStringLiteral("default_message"), q.inst);
            gaStatusEmail.append(e);
        }
        // Stands outside the test so that a skipped row is passed too; otherwise the loop would
        // stay on it.
        goDB().MoveNext(q.inst);
    }
}

void ResetEmailGlobals()
{
    gaStatusEmail.clear();
}

} // namespace modEmail

namespace {

const QString kDemoRefusal = QStringLiteral("Sorry.  You cannot send an e-mail in public demo mode.");
const QString kNoRequestor = QStringLiteral(
    "Attempting to send an e-Mail for this work requests, but there is no Requestor for this work request.");

// Takes out every apostrophe, not just a surrounding pair: '05/01/2024' in quotes becomes
// 05/01/2024, but O'Neil also becomes ONeil.
QString withoutApostrophes(QString text)
{
    return text.remove(QLatin1Char('\''));
}

// Today as MM/DD/YYYY with the date separator of the program's short date form.
QString todayText()
{
    // Only the separator follows the format, never the order: with dd.MM.yyyy, 5 March 2024 gives
    // 03.05.2024. The slash stays when the format holds nothing but letters and apostrophes.
    QChar sep = QLatin1Char('/');
    for (const QChar c : platform::shortDateFormat())
        if (!c.isLetter() && c != QLatin1Char('\'')) {
            sep = c;
            break;
        }
    const QDate d = QDate::currentDate();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(d.month()) + sep + two(d.day()) + sep + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
}

// Empty text, "12a" and numbers beyond 64 bits fail; surrounding spaces and a sign are accepted.
bool isWholeNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

namespace modEmail {

QString FindStatusMessage(const QString& sStatus)
{
    // The first matching id decides, even when its switch is off; a later entry with the same id
    // is not considered.
    for (const StatusEmailEntry& e : std::as_const(gaStatusEmail))
        if (e.status_id == sStatus)
            return e.enableEmail == 1 ? e.default_message : QString();
    return QString();
}

QString GetStatusMessage(const QString& sOldStatus, const QString& sNewStatus, const QString& sWR,
                         const QString& sWO, const QString& sRequestor, const QString& sDate)
{
    if (sOldStatus == sNewStatus)
        return QString();
    const QString message = FindStatusMessage(sNewStatus);
    if (message.isEmpty())
        return QString();
    return ExpandMessageCodes(message, sWR, sWO, sRequestor, sDate);
}

QString ExpandMessageCodes(const QString& sMessage, const QString& sWR, const QString& sWO,
                           const QString& sRequestor, const QString& sDate)
{
    const QString date = sDate.isEmpty() ? todayText() : sDate;
    QString text = sMessage;
    text.replace(QStringLiteral("(WR#)"), sWR);
    text.replace(QStringLiteral("(WO#)"), sWO);
    text.replace(QStringLiteral("(REQUESTOR)"), sRequestor);
    text.replace(QStringLiteral("(CURDATE)"), withoutApostrophes(date));

    // The request row. A request id that is not a whole number names no row
    // (and is never put into the query): the codes then read as empty.
    std::optional<clsDBINST> q;
    // Without a query, q stays empty and field() returns empty text for each column, so the codes
    // vanish from the message instead of staying visible.
    if (isWholeNumber(sWR)) {
        q.emplace();
        const QString delim = modZTQ::SqlDelim(QStringLiteral("L"));
        q->sSql(QStringLiteral("SELECT * FROM WR WHERE wr_id  = ") + delim + sWR.trimmed() + delim);
    }
    auto field = [&](const QString& column) -> QString {
        return q ? goDB().GetField(column, q->inst) : QString();
    };

    text.replace(QStringLiteral("(COMDATE)"), withoutApostrophes(field(QStringLiteral("date_completed"))));
    // The description goes in with its apostrophes, unlike the dates and the (~column) values.
    text.replace(QStringLiteral("(DESC)"), field(QStringLiteral("description")));

    // Field codes, one pass from left to right over the text as it stands now:
    // each code is replaced where it stands and the scan goes on after it, so
    // a value that holds a code (a comment "(~comments)") is never expanded
    // again. Each column is read once.
    QHash<QString, QString> values;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = text.indexOf(QStringLiteral("(~"), from);
        if (p < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char(')'), p);
        if (close < 0)
            break;   // no closing parenthesis: the rest stays as written
        // For "Hi (~eq_id)." p is 3 and close is 10, so the name is the 5 characters from position
        // 5, "eq_id". "Hi " and the value go to out, and from becomes 11, the full stop.
        const QString name = text.mid(p + 2, close - p - 2);
        auto it = values.find(name);
        if (it == values.end())
            it = values.insert(name, withoutApostrophes(field(name)));
        out += QStringView(text).mid(from, p - from);
        out += it.value();
        from = close + 1;
    }
    // Adds what follows the last replaced code; with no code at all this is the whole text.
    out += QStringView(text).mid(from);
    return out;
}

QString GetEmployeeEmail(const QString& sEmID)
{
    return modTavrin::LookupFieldValue(QStringLiteral("EM"), QStringLiteral("em_id"), QStringLiteral("email"), sEmID,
                                       QString());
}

namespace {

MailOutcome sendSmtp(frmEmailSMTP& window, const QString& sOldStatus, const QString& sNewStatus,
                     const QString& sSubject, const QString& sBody, const QString& sRequestor, const QString& sTo,
                     const QString& sCC, const QString& sBCC, qint16 iMode)
{
    if (gbDemoMode) {
        modZTQ::ShowInfo(kDemoRefusal, QString());
        return MailOutcome::Refused;
    }
    if (gbMailUnavailable)
        return MailOutcome::Refused;
    // Mode 1 is a blank message with no work request behind it, so it needs no requestor.
    if (iMode != 1 && sRequestor.trimmed().isEmpty()) {
        modZTQ::ShowMessage(kNoRequestor, QString(), 0);
        return MailOutcome::NotSent;
    }
    window.m_Server = gsOptSmtpServer;
    window.m_Port = QString::number(giOptSmtpPort);
    window.m_From = gsUserEmail;
    // Equal statuses mean no change to announce. This holds in mode 1 too, so a caller without
    // statuses must pass two different texts.
    if (sOldStatus == sNewStatus)
        return MailOutcome::NotSent;

    if (!sTo.trimmed().isEmpty())
        window.Add_To(sTo);
    // The word "Disabled" anywhere in the text, in this exact case, drops the whole copy line; the
    // blind copy below follows the same rule.
    if (!sCC.isEmpty() && !sCC.contains(QLatin1String("Disabled")))
        window.Add_Cc(sCC);
    if (!sBCC.isEmpty() && !sBCC.contains(QLatin1String("Disabled")))
        window.Add_Bcc(sBCC);
    window.Add_Subject(sSubject);
    window.Add_Body(sBody);

    // SubmitEmail returns true on failure, hence the reversed outcomes. The window is not shown on
    // this path.
    if (gsOptEmailEdit != QLatin1String("1") && iMode != 1)
        return window.SubmitEmail() ? MailOutcome::Failed : MailOutcome::Sent;
    // Closing the window without sending leaves bSent false, which is reported as NotSent and not
    // as Failed.
    window.exec();
    return window.bSent ? MailOutcome::Sent : MailOutcome::NotSent;
}

} // namespace

MailOutcome SendSmtpMail(const QString& sOldStatus, const QString& sNewStatus, const QString& sSubject,
                         const QString& sBody, const QString& sRequestor, const QString& sTo, const QString& sCC,
                         const QString& sBCC, qint16 iMode)
{
    // Tested before the window is created; sendSmtp repeats the test for its own callers.
    if (gbDemoMode) {
        modZTQ::ShowInfo(kDemoRefusal, QString());
        return MailOutcome::Refused;
    }
    frmEmailSMTP window(QApplication::activeWindow());
    return sendSmtp(window, sOldStatus, sNewStatus, sSubject, sBody, sRequestor, sTo, sCC, sBCC, iMode);
}

MailOutcome ComposeBlankMessage()
{
    if (gbDemoMode) {
        modZTQ::ShowInfo(kDemoRefusal, QString());
        return MailOutcome::Refused;
    }
    // An empty e-mail type is the mail session's; any other type has no window.
    const QString type = gsOptEmailType.isEmpty() ? QStringLiteral("M") : gsOptEmailType;
    // Tested before gbMailUnavailable, so an unknown type gives NotSent even when mail is
    // unavailable.
    if (type != QLatin1String("S") && type != QLatin1String("M"))
        return MailOutcome::NotSent;
    if (gbMailUnavailable)
        return MailOutcome::Refused;
    // "Old" and "New" are there only to differ and so pass the equal-status test; mode 1 skips the
    // requestor test and always shows the window.
    if (type == QLatin1String("S"))
        return SendSmtpMail(QStringLiteral("Old"), QStringLiteral("New"), QString(), QString(), QString(), QString(),
                            QString(), QString(), 1);
    // The mail session: an empty message shown in the compose window.
    platform::mail::MailMessage blank;
    blank.from.address = modTavrin::MailSenderAddress();
    frmEmailSMTP window(QApplication::activeWindow());
    const platform::mail::TransportSettings t = modTavrin::MailTransport();
    window.m_Server = t.server;
    window.m_Port = QString::number(t.port);
    window.m_From = blank.from.address;
    window.m_SpoolFolder = t.spoolFolder;
    window.exec();
    return window.bSent ? MailOutcome::Sent : MailOutcome::NotSent;
}

void InstallComposeWindow()
{
    // The hook captures nothing, so it can run long after this function has returned. Its result
    // tells the mail session whether the user sent the message.
    platform::mail::setComposeHook(
        [](const platform::mail::MailMessage& m, const platform::mail::TransportSettings& t) {
            // Two addresses become "a; b"; an empty list gives empty text.
            auto join = [](const QList<platform::mail::MailAddress>& list) {
                QStringList items;
                for (const auto& a : list)
                    items << a.address;
                return items.join(QStringLiteral("; "));
            };
            frmEmailSMTP window(QApplication::activeWindow());
            window.m_Server = t.server;
            // A port of 0 or less means none was set, and 25, the standard SMTP port, is used.
            window.m_Port = QString::number(t.port > 0 ? t.port : 25);
            window.m_From = m.from.address;
            window.m_SpoolFolder = t.spoolFolder;
            window.Add_To(join(m.to));
            window.Add_Cc(join(m.cc));
            window.Add_Bcc(join(m.bcc));
            window.Add_Subject(m.subject);
            window.Add_Body(m.body);
            window.exec();
            return window.bSent;
        });
}

} // namespace modEmail
