#pragma once
// The loopback SMTP server of the mail tests: tests/mail/smtpserver.py
// (aiosmtpd) on a free port of 127.0.0.1, started by the test that needs it
// and stopped when the object goes. Recipients whose local part starts with
// "reject" are refused with 550. What arrived is read back from its folder.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mailtest {

struct Delivered {
    QByteArray raw;          // the DATA as received
    QString mailFrom;        // envelope sender
    QStringList rcptTo;      // envelope recipients

    // The unfolded value of the first header `name` (empty when missing).
    QString header(const QString& name) const
    {
        const qsizetype end = raw.indexOf("\r\n\r\n");
        const QString head = QString::fromUtf8(raw.left(end < 0 ? raw.size() : end));
        QString value;
        bool in = false;
        for (const QString& line : head.split(QStringLiteral("\r\n"))) {
            if (in && (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t')))) {
                value += line;
                continue;
            }
            if (in)
                break;
            if (line.startsWith(name + QLatin1Char(':'), Qt::CaseInsensitive)) {
                value = line.mid(name.size() + 1);
                in = true;
            }
        }
        return value.trimmed();
    }
    QByteArray body() const
    {
        const qsizetype end = raw.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : raw.mid(end + 4);
    }
};

// A socket of 127.0.0.1 on a port the system picks, listening with a backlog
// and never accepting: a connection to it succeeds and then hears nothing.
class SilentListener {
public:
    // port 0: one the system picks.
    explicit SilentListener(quint16 port = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
    }
    ~SilentListener() { close(); }
    bool listen() { return m_fd >= 0 && m_port != 0 && ::listen(m_fd, 4) == 0; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// A free TCP port of the loopback interface, with nothing listening on it.
// Below 32768, since the port option EMAIL_SMTP_PORT is a 16-bit signed number.
inline quint16 freeLoopbackPort()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const quint16 candidate = quint16(20000 + QRandomGenerator::global()->bounded(12000));
        SilentListener probe(candidate);
        if (probe.port() == candidate)
            return candidate;
    }
    return 0;
}

class SmtpTestServer {
public:
    SmtpTestServer() = default;
    ~SmtpTestServer() { stop(); }

    // Starts the server; false (with the reason in error()) when it cannot.
    bool start()
    {
        m_port = freeLoopbackPort();
        const QString script = QStringLiteral(TAVRIN_TEST_DATA "/mail/smtpserver.py");
        m_proc.setProgram(QStringLiteral("/usr/bin/python3"));
        m_proc.setArguments({script, QString::number(m_port), m_dir.path()});
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        m_proc.start();
        if (!m_proc.waitForStarted(5000)) {
            m_error = QStringLiteral("python3 did not start: ") + m_proc.errorString();
            return false;
        }
        QElapsedTimer t;
        t.start();
        QByteArray out;
        while (t.elapsed() < 15000 && !out.contains("READY")) {
            if (m_proc.state() != QProcess::Running)
                break;
            m_proc.waitForReadyRead(200);
            out += m_proc.readAllStandardOutput();
        }
        if (!out.contains("READY")) {
            m_error = QStringLiteral("the SMTP test server did not come up: ")
                      + QString::fromUtf8(m_proc.readAllStandardError());
            stop();
            return false;
        }
        return true;
    }

    void stop()
    {
        if (m_proc.state() == QProcess::NotRunning)
            return;
        m_proc.terminate();
        if (!m_proc.waitForFinished(5000)) {
            m_proc.kill();
            m_proc.waitForFinished(2000);
        }
    }

    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

    // The messages received so far, in order of arrival.
    QList<Delivered> messages() const
    {
        QList<Delivered> list;
        for (int n = 1;; ++n) {
            QFile eml(QDir(m_dir.path()).filePath(QString::number(n) + QStringLiteral(".eml")));
            QFile env(QDir(m_dir.path()).filePath(QString::number(n) + QStringLiteral(".env")));
            if (!eml.open(QIODevice::ReadOnly) || !env.open(QIODevice::ReadOnly))
                break;
            Delivered d;
            d.raw = eml.readAll();
            QStringList lines = QString::fromUtf8(env.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            d.mailFrom = lines.value(0);
            d.rcptTo = lines.mid(1);
            list << d;
        }
        return list;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace mailtest
