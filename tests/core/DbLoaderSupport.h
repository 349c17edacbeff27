#pragma once
// Shared by the database tests of the project-open loaders: the engines to run
// on, one fixture database per engine kept for the whole test program, SQL run
// on the open connection, and a stand-in main window that records the texts
// written into its "Status" panel.

#include "core/MainWindowLink.h"
#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "platform/ui.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"

#include <QMap>
#include <QStringList>
#include <QtTest>
#include <memory>

// Runs a loader; when it ends the program (a failing query shows its box and
// throws under EndProgramTrap) the test fails with the boxes shown. Needs a
// testsupport::ScriptedPresenter named `boxes` in scope.
#define TRY_LOAD(expr)                                                                     \
    do {                                                                                   \
        try {                                                                              \
            expr;                                                                          \
        } catch (const platform::ProgramEnded&) {                                          \
            QFAIL(qPrintable("the program ended: " + boxes.texts().value(boxes.texts().size() - 1)));          \
        }                                                                                  \
    } while (0)

namespace dbsupport {

// The engines of every database test, by engine code (tests/support/Engines.h);
// useEngine reports the skip of an engine whose server is absent.
inline QStringList engines() { return testsupport::engineCodes(); }

// Adds the "engine" column with one row per engine.
inline void engineColumn() { testsupport::addEngineColumn(); }

inline QMap<QString, std::shared_ptr<testsupport::FixtureDb>>& fixtures()
{
    static QMap<QString, std::shared_ptr<testsupport::FixtureDb>> map;
    return map;
}

inline testsupport::FixtureDb* current()
{
    return fixtures().value(gsDbEngine).get();
}

// Makes the fixture database of the engine (built on first use) the open
// connection. False, with the row skipped when the engine's server is absent
// or failed when the database cannot be built.
inline bool useEngine(const QString& engine)
{
    if (!testsupport::requireEngine(engine, __FILE__, __LINE__))
        return false;
    auto& map = fixtures();
    if (!map.contains(engine)) {
        map.insert(engine, std::make_shared<testsupport::FixtureDb>(testsupport::engineOfCode(engine)));
    }
    testsupport::FixtureDb* db = map.value(engine).get();
    if (!db->isValid()) {
        QTest::qFail(qPrintable("fixture database: " + db->errorText()), __FILE__, __LINE__);
        return false;
    }
    const QString connect = QStringLiteral("ODBC;") + db->dsn();
    if (gsDbEngine != engine || gsConnect != connect || !goDBExists()) {
        ReleaseDB();
        gsDbEngine = engine;
        gsDSN = connect;
        gsConnect = connect;
        gsDbServer = db->serverName();
        gsDbName = db->databaseName();
        modDbLogin::SetUserName(db->user());
    }
    return true;
}

inline void closeAll()
{
    ReleaseDB();
    fixtures().clear();
}

// A text as an SQL literal of the current engine; carriage returns and line
// feeds are written as character codes, since the command-line clients would
// change them inside a literal.
inline QString quoted(const QString& s)
{
    const QString chr = gsDbEngine == QLatin1String("PGSQL") ? QStringLiteral("chr") : QStringLiteral("char");
    QStringList parts;
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            parts << "'" + run.replace("'", "''") + "'";
        run.clear();
    };
    for (const QChar c : s) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            flush();
            parts << QStringLiteral("%1(%2)").arg(chr).arg(int(c.unicode()));
        } else {
            run += c;
        }
    }
    flush();
    return parts.isEmpty() ? QStringLiteral("''") : parts.join(QStringLiteral(" || "));
}

// Runs one statement on the fixture database of the current engine, apart
// from the program's connection; the test fails when it fails.
inline void exec(const QString& sql)
{
    QString error;
    testsupport::FixtureDb* db = current();
    if (!db || !db->exec(sql, &error))
        QTest::qFail(qPrintable("statement failed: " + sql + " -- " + error), __FILE__, __LINE__);
}

// A main window reduced to its panels, registered while it lives.
class StatusRecorder : public MainWindowLink {
public:
    StatusRecorder() { MainLink::Register(this); }
    ~StatusRecorder() override { MainLink::Unregister(this); }
    void SetPanelText(const QString& key, const QString& text) override
    {
        if (key == QLatin1String("Status"))
            statusTexts << text;
        panels[key] = text;
    }
    QString PanelText(const QString& key) const override { return panels.value(key); }
    ToolBarHost* ToolHost() override { return nullptr; }
    QMdiArea* MdiArea() override { return nullptr; }
    QWidget* MainWidget() override { return nullptr; }

    QString last() const { return statusTexts.isEmpty() ? QString() : statusTexts.last(); }
    QStringList statusTexts;
    QMap<QString, QString> panels;
};

} // namespace dbsupport
