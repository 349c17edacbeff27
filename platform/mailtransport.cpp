/*
 * Delivers a message by SMTP through libcurl or writes it as a file. deliver checks the sender and
 * every recipient, then chooses by the server name: blank goes to spool, anything else to
 * sendSmtp. Both get their bytes from buildMessage and report through SendResult. SmtpComponent
 * gathers settings and message by its setters, and its Send passes them to deliver and keeps the
 * result for the error getters.
 */
#include "platform/mailtransport.h"

#include "platform/folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <curl/curl.h>

#include <memory>

namespace platform::mail {

namespace {

// The message bytes and how many of them libcurl has already taken.
struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// libcurl calls this repeatedly, with room for size * count bytes. Once pos reaches the end it
// returns 0, which tells libcurl that the message is complete.
size_t readPayload(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = qMin(room, up->data.size() - up->pos);
    if (n > 0) {
        memcpy(buffer, up->data.constData() + up->pos, size_t(n));
        up->pos += n;
    }
    return size_t(n);
}

// Keeps the last answer line of the server that reports a failure (4xx/5xx),
// and the last answer at all, for the error text.
struct Dialogue {
    QString lastAnswer;
    QString lastFailure;
};

// The data has no terminating zero, so the length must be passed on. The return value is 0 on
// every path, as libcurl requires.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* d = static_cast<Dialogue*>(user);
    const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
    if (line.isEmpty())
        return 0;
    d->lastAnswer = line;
    // A failure such as "550 ..." is kept apart, so that a later answer, for instance to the
    // closing QUIT, does not hide it.
    if (line.size() >= 3 && (line[0] == QLatin1Char('4') || line[0] == QLatin1Char('5')) && line[1].isDigit())
        d->lastFailure = line;
    return 0;
}

struct CurlEasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

void ensureCurlInit()
{
    // A function-local static runs the global initialisation once, even when several threads
    // arrive together.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    Q_UNUSED(done);
}

// The address for an SMTP command: a host given in brackets or with a colon
// (IPv6) is bracketed for the URL.
QString urlHost(const QString& server)
{
    if (server.contains(QLatin1Char(':')) && !server.startsWith(QLatin1Char('[')))
        return QLatin1Char('[') + server + QLatin1Char(']');
    return server;
}

SendResult sendSmtp(MailMessage& message, const TransportSettings& settings)
{
    SendResult result;
    ensureCurlInit();
    std::unique_ptr<CURL, CurlEasyDeleter> curl(curl_easy_init());
    if (!curl) {
        result.errorText = QStringLiteral("The mail transport could not be started.");
        result.errorCode = QString::number(int(CURLE_FAILED_INIT));
        return result;
    }
    const int port = settings.port > 0 ? settings.port : 25;
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(urlHost(settings.server)).arg(port).toUtf8();
    const QByteArray from = '<' + message.from.address.toUtf8() + '>';

    curl_slist* rcpt = nullptr;
    // Bcc recipients are named here in the envelope, while buildMessage below leaves them out of
    // the headers.
    for (const QList<MailAddress>* list : {&message.to, &message.cc, &message.bcc})
        for (const MailAddress& a : *list)
            rcpt = curl_slist_append(rcpt, ('<' + a.address.toUtf8() + '>').constData());
    std::unique_ptr<curl_slist, CurlListDeleter> rcptOwner(rcpt);

    // libcurl keeps pointers to the upload, the dialogue, the error buffer and the recipient list,
    // so all of them must live until curl_easy_perform returns.
    Upload up;
    up.data = buildMessage(message, false);
    Dialogue dialogue;
    char errbuf[CURL_ERROR_SIZE] = {0};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readPayload);
    curl_easy_setopt(c, CURLOPT_READDATA, &up);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));   // STARTTLS when offered
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(settings.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.timeoutSeconds));
    // Caps the whole transfer at four times the single time-out: 120 seconds for the default of
    // 30.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(settings.timeoutSeconds) * 4);
    // Keeps libcurl from using signals for its time-outs, which would be unsafe with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogue);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);   // feeds the debug callback only

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        result.ok = true;
        return result;
    }
    // The error buffer has the more exact text but may stay empty; the general text for the code
    // then stands in.
    QString text = QString::fromUtf8(errbuf).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(curl_easy_strerror(rc));
    const QString answer = dialogue.lastFailure.isEmpty() ? QString() : dialogue.lastFailure;
    if (!answer.isEmpty()) {
        text += QStringLiteral(" Server answer: ") + answer;
        // The first three characters are the reply code, such as "550". Without a failure answer,
        // as when the connection is refused, libcurl's own number is given instead.
        result.errorCode = answer.left(3);
    } else {
        result.errorCode = QString::number(int(rc));
    }
    result.errorText = QStringLiteral("%1:%2: %3").arg(settings.server).arg(port).arg(text);
    return result;
}

SendResult spool(MailMessage& message, const TransportSettings& settings)
{
    SendResult result;
    const QString folder = settings.spoolFolder.isEmpty() ? defaultSpoolFolder() : settings.spoolFolder;
    if (!QDir().mkpath(folder)) {
        result.errorText = QStringLiteral("The mail spool folder %1 cannot be created.").arg(folder);
        result.errorCode = QStringLiteral("-1");
        return result;
    }
    // Mail about requests may name people and places: the folder and its
    // files are the user's alone.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Bcc is written here because no envelope goes with the file; without the header those
    // recipients would be lost.
    const QByteArray data = buildMessage(message, true);
    // The time makes the names sort by age, and the eight random hex digits keep apart files
    // written in the same millisecond.
    const QString name = QStringLiteral("%1-%2.eml")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    const QString path = QDir(folder).filePath(name);
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves no partial .eml under the final name.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        result.errorText = QStringLiteral("The message cannot be written to %1: %2").arg(path, f.errorString());
        result.errorCode = QStringLiteral("-1");
        return result;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    result.ok = true;
    result.spooledFile = path;
    return result;
}

} // namespace

QString defaultSpoolFolder()
{
    const QString env = qEnvironmentVariable("TAVRIN_MAIL_SPOOL");
    if (!env.isEmpty())
        return env;
    return appDataDir() + QStringLiteral("/Mail Spool");
}

// The message is taken by value, so the date and Message-ID that buildMessage fills in stay in
// this copy. The first address that fails the check ends the call before anything is sent or
// written.
SendResult deliver(MailMessage message, const TransportSettings& settings)
{
    SendResult result;
    QString problem = addressProblem(message.from.address);
    if (!problem.isEmpty()) {
        result.errorText = QStringLiteral("Sender: ") + problem;
        result.errorCode = QStringLiteral("-1");
        return result;
    }
    if (message.to.isEmpty() && message.cc.isEmpty() && message.bcc.isEmpty()) {
        result.errorText = QStringLiteral("The message has no recipient.");
        result.errorCode = QStringLiteral("-1");
        return result;
    }
    for (const QList<MailAddress>* list : {&message.to, &message.cc, &message.bcc})
        for (const MailAddress& a : *list) {
            problem = addressProblem(a.address);
            if (!problem.isEmpty()) {
                result.errorText = problem;
                result.errorCode = QStringLiteral("-1");
                return result;
            }
        }
    if (settings.server.trimmed().isEmpty())
        return spool(message, settings);
    return sendSmtp(message, settings);
}

void SmtpComponent::SetPort(const QString& port)
{
    bool ok = false;
    // Text that is no number, or a number outside 1 to 65535, gives port 25: "abc", "0" and
    // "70000" all do.
    const int p = port.trimmed().toInt(&ok);
    m_settings.port = ok && p > 0 && p < 65536 ? p : 25;
}

void SmtpComponent::add(QList<MailAddress>& list, const QString& name, const QString& address)
{
    // A name inside the address text wins over the separate one, which is used only when it
    // differs from the address.
    MailAddress a = parseAddress(address);
    if (a.name.isEmpty() && name != address)
        a.name = name;
    list.append(a);
}

qint16 SmtpComponent::Send()
{
    // Each Send replaces the previous result. The message stays until Close, so without it a
    // further Send goes to the same recipients plus those added since.
    m_result = deliver(m_message, m_settings);
    return m_result.ok ? qint16(1) : qint16(0);
}

} // namespace platform::mail
