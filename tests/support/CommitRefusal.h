#pragma once
// Makes the database refuse the commit of a transaction that updated rows
// of a table, for tests of what a write shows when only its commit fails:
// on PostgreSQL a deferred constraint trigger that raises "refused at
// commit"; on SQLite a deferred foreign key that a trigger breaks, checked
// at the commit once the program's connection turns foreign keys on.

#include "core/clsDB.h"
#include "tests/support/FixtureDb.h"

#include <QString>

namespace testsupport {

struct CommitRefusal {
    bool made = false;
    QString reason;   // a part of the text the refusal carries
    QString undo;     // the statements that take it away again
};

// `when` (optional): the trigger's condition on the old row, as
// "old.part_id = 'P'".
inline CommitRefusal RefuseCommitOfUpdates(const FixtureDb& db, const QString& table, const QString& when = QString())
{
    CommitRefusal r;
    const QString cond = when.isEmpty() ? QString() : QStringLiteral(" when (") + when + QStringLiteral(")");
    if (db.engine() == DbEngine::PostgreSQL) {
        r.made = db.exec("create function tst_refuse() returns trigger as $$ begin "
                         "raise exception 'refused at commit'; end $$ language plpgsql; "
                         "create constraint trigger tst_refuse after update on " + table +
                         " deferrable initially deferred for each row" + cond + " execute function tst_refuse()");
        r.reason = QStringLiteral("refused at commit");
        r.undo = "drop trigger tst_refuse on " + table + "; drop function tst_refuse()";
        return r;
    }
    r.made = db.exec("create table tst_parent (id integer primary key); "
                     "create table tst_child (parent integer references tst_parent (id) deferrable initially deferred); "
                     "create trigger tst_refuse after update on " + table + cond +
                     " begin insert into tst_child values (1); end");
    goDB().sSqlDirect(QStringLiteral("PRAGMA foreign_keys = ON"));
    r.made = r.made && goDB().bLastDirectOK;
    r.reason = QStringLiteral("FOREIGN KEY constraint failed");
    r.undo = QStringLiteral("drop trigger tst_refuse; drop table tst_child; drop table tst_parent");
    return r;
}

} // namespace testsupport
