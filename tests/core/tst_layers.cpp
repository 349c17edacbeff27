// The folders' layers: platform, widgets and core include nothing above them,
// and no two window folders include each other both ways (shared pieces
// belong below them, in dialogs/ or core/, or are reached through a
// registered opener). What depends on the database engine is asked of the
// dialect: no code outside it and the engine table branches on the engine.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

class tst_Layers : public QObject {
    Q_OBJECT

    // Folder -> the other source folders its files include.
    QMap<QString, QSet<QString>> m_includes;
    // Path (from the root) -> the file's text without its comments.
    QMap<QString, QString> m_code;

    // The text with its comments blanked out; string and character literals
    // stay as they are.
    static QString withoutComments(const QString& text)
    {
        QString out = text;
        const qsizetype n = out.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = out[i];
            if (c == u'"' || c == u'\'') {
                // A raw string literal R"(...)" has no escapes.
                if (c == u'"' && i > 0 && out[i - 1] == u'R') {
                    const qsizetype open = out.indexOf(u'(', i);
                    const QString end = QLatin1Char(')') + out.mid(i + 1, open - i - 1) + QLatin1Char('"');
                    const qsizetype close = out.indexOf(end, open);
                    i = close < 0 ? n : close + end.size() - 1;
                    continue;
                }
                for (++i; i < n && out[i] != c && out[i] != u'\n'; ++i)
                    if (out[i] == u'\\')
                        ++i;
            } else if (c == u'/' && i + 1 < n && out[i + 1] == u'/') {
                for (; i < n && out[i] != u'\n'; ++i)
                    out[i] = u' ';
            } else if (c == u'/' && i + 1 < n && out[i + 1] == u'*') {
                for (; i < n && !(out[i] == u'*' && i + 1 < n && out[i + 1] == u'/'); ++i)
                    if (out[i] != u'\n')
                        out[i] = u' ';
                if (i + 1 < n) {
                    out[i] = u' ';
                    out[++i] = u' ';
                }
            }
        }
        return out;
    }

    static bool isSourceFolder(const QString& name)
    {
        static const QStringList notSource = {"tests", "bench", "help", "demo", "scripts", "cmake", "Reports", "views"};
        return !name.startsWith(QLatin1Char('.')) && !name.startsWith(QLatin1String("build")) && !notSource.contains(name);
    }

private slots:
    void initTestCase()
    {
        const QDir root(QStringLiteral(TAVRIN_SOURCE_DIR));
        QStringList folders;
        for (const QString& d : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (isSourceFolder(d))
                folders << d;
        const QRegularExpression include(QStringLiteral("^#include \"([A-Za-z_]+)/"), QRegularExpression::MultilineOption);
        for (const QString& folder : folders) {
            QDirIterator it(root.filePath(folder), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // The controls' example program shows them with core's classes; it is no part of widgets.
                if (path.contains(QLatin1String("/widgets/examples/")))
                    continue;
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                m_code.insert(root.relativeFilePath(path), withoutComments(text));
                for (auto m = include.globalMatch(text); m.hasNext();) {
                    const QString target = m.next().captured(1);
                    if (target != folder && folders.contains(target))
                        m_includes[folder].insert(target);
                }
            }
        }
        QVERIFY(m_includes.contains(QStringLiteral("core")));
    }

    void lowerLayersIncludeNothingAbove()
    {
        // Without it, a service below the windows could come to need a window.
        const QMap<QString, QSet<QString>> allowed = {
            {"platform", {}},
            {"widgets", {"platform"}},
            {"core", {"platform", "widgets"}},
        };
        for (auto it = allowed.begin(); it != allowed.end(); ++it) {
            const QSet<QString> above = m_includes.value(it.key()) - it.value();
            QVERIFY2(above.isEmpty(), qPrintable(it.key() + " includes " + QStringList(above.values()).join(", ")));
        }
    }

    void noTwoFoldersIncludeEachOther()
    {
        // Without it, two windows' folders grow into one that cannot be built or read apart.
        QStringList pairs;
        for (auto it = m_includes.begin(); it != m_includes.end(); ++it)
            for (const QString& other : it.value())
                if (it.key() < other && m_includes.value(other).contains(it.key()))
                    pairs << it.key() + " <-> " + other;
        QVERIFY2(pairs.isEmpty(), qPrintable(pairs.join("; ")));
    }

    void engineRulesLiveInTheDialect()
    {
        // Without it an engine's rule is written again where it is needed, and
        // the next engine or the next change of the rule misses that copy.
        const QStringList owners = {"core/Dialect.h", "core/Dialect.cpp", "core/EngineTable.h", "core/EngineTable.cpp"};
        static const QRegularExpression branch(QStringLiteral("\\bFamily::"));
        static const QRegularExpression code(
            QStringLiteral("\"(ORACLE|MSSQL|SQLITE|PGSQL|SYBASE|SYB_RT|SYB_A|SYB_MU|ASA_RT|ASA_A|ASA_MU)\""));
        QStringList found;
        for (auto it = m_code.cbegin(); it != m_code.cend(); ++it) {
            if (owners.contains(it.key()))
                continue;
            const QStringList lines = it.value().split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].contains(branch) || lines[i].contains(code))
                    found << it.key() + QLatin1Char(':') + QString::number(i + 1) + QStringLiteral(": ")
                              + lines[i].trimmed();
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void commentsAndLiteralsAreTold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("line comment") << "a; // \"ORACLE\"\nb;" << "a;" + QString(12, u' ') + "\nb;";
        QTest::newRow("block comment") << "a /* x\ny */ b" << "a     \n     b";
        QTest::newRow("comment mark in a literal") << "s = \"http://x\"; t" << "s = \"http://x\"; t";
        QTest::newRow("escaped quote") << "s = \"a\\\"//\"; // c" << "s = \"a\\\"//\";     ";
        QTest::newRow("raw literal") << "R\"(a // \" b)\" // c" << "R\"(a // \" b)\"     ";
    }
    void commentsAndLiteralsAreTold()
    {
        // Without it a comment naming an engine failed the check above, or a
        // literal after a "//" inside a string went unseen.
        QFETCH(QString, text);
        QTEST(withoutComments(text), "code");
    }
};

QTEST_GUILESS_MAIN(tst_Layers)
#include "tst_layers.moc"
