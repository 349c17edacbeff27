#pragma once
// A table of statements built as text: each case names the engine whose
// form it is built in and the text it must give. The rows of a data-driven
// test, one row a case:
//
//     void builds_data() { testsupport::AddStatementRows(statements()); }
//     void builds() { testsupport::CompareStatement(statements()); }
//
// StatementTest is a whole test of such a table: a test class derives from
// it, gives its cases in statements() and adds test functions of its own;
// each runs with the program at its state at start, the regional settings
// read, and SQLite as the engine again after it.

#include "core/Dialect.h"
#include "platform/regional.h"
#include "tests/support/ProgramState.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtTest>

#include <functional>

namespace testsupport {

struct StatementCase {
    const char* name;
    const char* engine;   // the engine code in force while it is built
    std::function<QString()> build;
    QString expected;
};

// The column "index" and one row a case.
inline void AddStatementRows(const QList<StatementCase>& cases)
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << i;
}

// The current row's case built on its engine and compared with its text.
inline void CompareStatement(const QList<StatementCase>& cases)
{
    QFETCH(int, index);
    const StatementCase& c = cases[index];
    SetDbEngine(QString::fromLatin1(c.engine));
    QCOMPARE(c.build(), c.expected);
}

class StatementTest : public QObject {
    Q_OBJECT
protected:
    virtual QList<StatementCase> statements() const = 0;

protected Q_SLOTS:
    void initTestCase() { platform::reloadRegionalSettings(); }
    void init() { ResetProgramState(); }
    void cleanup() { SetDbEngine(QStringLiteral("SQLITE")); }

private Q_SLOTS:
    void builds_data() { AddStatementRows(statements()); }
    void builds() { CompareStatement(statements()); }
};

} // namespace testsupport
