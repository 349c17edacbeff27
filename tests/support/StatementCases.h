#pragma once
// A table of statements built as text: each case names the engine whose
// form it is built in and the text it must give. The rows of a data-driven
// test, one row a case:
//
//     void builds_data() { testsupport::AddStatementRows(statements()); }
//     void builds() { testsupport::CompareStatement(statements()); }

#include "core/Dialect.h"

#include <QList>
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

} // namespace testsupport
