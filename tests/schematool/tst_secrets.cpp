// Protected secrets: the round trip, the key file, and data that cannot be
// unprotected.
#include "platform/secrets.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace platform::secrets;

class TestSecrets : public QObject {
    Q_OBJECT
    testsupport::TestEnvironment env;

private slots:
    void init() { QFile::remove(keyFilePath()); }

    void roundTrip()
    {
        const QString text = QString::fromUtf8("p\u00e4ss w\u00f6rd \u041f;=");
        const QByteArray data = protect(text);
        QVERIFY(looksProtected(data));
        QVERIFY(!data.contains(text.toUtf8()));
        QCOMPARE(unprotect(data).value_or("<none>"), text);
        // A fresh nonce each time: the same text never gives the same data.
        QVERIFY(protect(text) != data);
    }

    void keyFileIsTheUsersAlone()
    {
        protect("x");
        const QFileInfo key(keyFilePath());
        QVERIFY(key.exists());
        QCOMPARE(key.size(), qint64(32));
        QCOMPARE(QFile::permissions(keyFilePath()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFileDevice::Permissions());
        // Loosened permissions are taken back at the next read.
        QFile::setPermissions(keyFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        unprotect(protect("y"));
        QVERIFY(!(QFile::permissions(keyFilePath()) & QFile::ReadOther));
    }

    void unreadableDataIsAbsent_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("damaged key file") << "key";
        QTest::newRow("another key") << "newkey";
        QTest::newRow("flipped cipher byte") << "data";
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("plain text") << "plain";
        QTest::newRow("no key file") << "nokey";
    }
    void unreadableDataIsAbsent()
    {
        QFETCH(QString, damage);
        QByteArray data = protect("secret");
        if (damage == "key") {
            QFile f(keyFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("short");
        } else if (damage == "newkey") {
            QFile::remove(keyFilePath());
            protect("other");  // makes a new key
        } else if (damage == "data") {
            data[data.size() - 20] = char(data[data.size() - 20] ^ 0x01);
        } else if (damage == "truncate") {
            data.chop(1);
        } else if (damage == "plain") {
            data = "secret";
        } else if (damage == "nokey") {
            QFile::remove(keyFilePath());
        }
        QVERIFY(!unprotect(data).has_value());
        // A damaged key file is replaced, so the next value can be stored.
        const QByteArray again = protect("next");
        QCOMPARE(unprotect(again).value_or("<none>"), QString("next"));
    }
};

QTEST_APPLESS_MAIN(TestSecrets)
#include "tst_secrets.moc"
