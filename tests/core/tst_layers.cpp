// The folders' layers: platform, widgets and core include nothing above them,
// and no two window folders include each other both ways (shared pieces
// belong below them, in dialogs/ or core/, or are reached through a
// registered opener). The rules kept in one place stay there: every
// statement that writes the stock rows, and the reading of the parts mode,
// belong to core/Stock.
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
    // Path from the source root -> the file's text without its comments.
    QMap<QString, QString> m_code;

    // The text without whole-line comments and without comments that end a
    // line after the code (the comments may name the statements they explain).
    static QString withoutComments(const QString& text)
    {
        static const QRegularExpression wholeLine(QStringLiteral("^\\s*//.*$"), QRegularExpression::MultilineOption);
        static const QRegularExpression lineEnd(QStringLiteral("\\s//[^\"\\n]*$"), QRegularExpression::MultilineOption);
        QString code = text;
        code.remove(wholeLine);
        code.remove(lineEnd);
        return code;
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
};

QTEST_GUILESS_MAIN(tst_Layers)
#include "tst_layers.moc"
