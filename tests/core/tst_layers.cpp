// The folders' layers: platform, widgets and core include nothing above them,
// and no two window folders include each other both ways (shared pieces
// belong below them, in dialogs/ or core/, or are reached through a
// registered opener).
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
};

QTEST_GUILESS_MAIN(tst_Layers)
#include "tst_layers.moc"
