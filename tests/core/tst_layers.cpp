// The folders' layers: platform, widgets and core include nothing above them,
// and no two window folders include each other both ways (shared pieces
// belong below them, in dialogs/ or core/, or are reached through a
// registered opener). The rules kept in one place stay there: every
// statement that writes the stock rows, and the reading of the parts mode,
// belong to core/Stock; what depends on the database engine is asked of the
// dialect, and no code outside it and the engine table branches on the engine.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>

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

    // "file: line" for every match of `pattern` in the files outside `owners`
    // (paths from the source root, a trailing "*" matching any ending).
    QStringList findOutside(const QRegularExpression& pattern, const QStringList& owners) const
    {
        QStringList found;
        for (auto it = m_code.begin(); it != m_code.end(); ++it) {
            const bool owned = std::any_of(owners.begin(), owners.end(), [&](const QString& o) {
                return o.endsWith(QLatin1Char('*')) ? it.key().startsWith(o.chopped(1)) : it.key() == o;
            });
            if (owned)
                continue;
            for (auto m = pattern.globalMatch(it.value()); m.hasNext();) {
                const auto hit = m.next();
                const QString line = it.value().left(hit.capturedStart()).section(QLatin1Char('\n'), -1)
                                     + it.value().mid(hit.capturedStart()).section(QLatin1Char('\n'), 0, 0);
                found << it.key() + ": " + line.trimmed();
            }
        }
        return found;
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

    void stockIsWrittenByTheStockModuleOnly()
    {
        // Without it, a second copy of a stock statement misses the next change of the rule (relative
        // quantities, the row lock, the row made inside the caller's transaction).
        const QStringList owners = {"core/Stock.*"};
        const QList<QRegularExpression> writes = {
            // a statement on PT or TVN_PT spelt out
            QRegularExpression(QStringLiteral("\\b(update|insert\\s+into|delete\\s+from)\\s+(tvn_)?pt\\b"),
                               QRegularExpression::CaseInsensitiveOption),
            // a statement built on the stock table's name, or on a table picked by hand
            QRegularExpression(QStringLiteral("Stock::Table\\(")),
            QRegularExpression(QStringLiteral("\"tvn_pt\""), QRegularExpression::CaseInsensitiveOption),
        };
        QStringList found;
        for (const QRegularExpression& w : writes)
            found << findOutside(w, owners);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    void partsModeIsAnsweredByTheStockModuleOnly()
    {
        // Without it, windows answer "which mode" differently: one took every mode but "S" as by location,
        // another only "M", and a part line was saved without the location its stock row needs.
        QStringList found;
        // The option is loaded, shown and written in the options; everything else asks Stock::CurrentMode.
        found << findOutside(QRegularExpression(QStringLiteral("\\bgsOptPartsMode\\b")),
                             {"core/Stock.cpp", "core/modTavrinOptions.*", "shell/frmOptions.cpp"});
        // No mode text compared, in the options either.
        found << findOutside(QRegularExpression(QStringLiteral("\\w*parts?_?mode\\w*\\s*[!=]=|[!=]=\\s*\\w*parts?_?mode\\b"),
                                                QRegularExpression::CaseInsensitiveOption),
                             {"core/Stock.cpp"});
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    void engineRulesLiveInTheDialect()
    {
        // Without it an engine's rule is written again where it is needed, and
        // the next engine or the next change of the rule misses that copy.
        const QStringList owners = {"core/Dialect.*", "core/EngineTable.*"};
        const QStringList found =
            findOutside(QRegularExpression(QStringLiteral("\\bFamily::|\"(ORACLE|MSSQL|SQLITE|PGSQL|SYBASE|SYB_RT|SYB_A|"
                                                          "SYB_MU|ASA_RT|ASA_A|ASA_MU)\"")),
                        owners);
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
