// What the work view bar shows for a table of icons, groups and work views:
// the groups after the fixed "WorkFlow" one, the views in sort_order with
// ties in list order and sort_order 0 hidden, a "WorkFlow" row after another
// group, views of no group, and where the web import view sits.

#include "search/WorkViewBar.h"

#include <QtTest>

namespace {

WorkViewEntry icon(const QString& file)
{
    WorkViewEntry e;
    e.wv_type = "PIC";
    e.name = file;
    return e;
}

WorkViewEntry group(qint32 id, const QString& name)
{
    WorkViewEntry e;
    e.wv_id = id;
    e.wv_type = "GP";
    e.name = name;
    return e;
}

WorkViewEntry view(qint32 id, qint32 parent, const QString& name, qint16 sort, qint16 icon = 1, QString options = {},
                   qint16 iconWeb = 0)
{
    WorkViewEntry e;
    e.wv_id = id;
    e.wv_type = "WV";
    e.parent = parent;
    e.name = name;
    e.sort_order = sort;
    e.icon = icon;
    e.icon_web = iconWeb;
    e.wv_options = options;
    return e;
}

// Items as "group:caption(key)".
QStringList shown(const WorkViewBar::Plan& plan)
{
    QStringList out;
    for (const WorkViewBar::Item& i : plan.items)
        out << QString("%1:%2(%3)").arg(i.group).arg(i.caption, i.key);
    return out;
}

QVector<WorkViewEntry> table(const QList<WorkViewEntry>& entries)
{
    QVector<WorkViewEntry> t{WorkViewEntry{}};
    t.append(QVector<WorkViewEntry>(entries.begin(), entries.end()));
    return t;
}

} // namespace

class TestWorkViewBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupsAndOrder()
    {
        const auto t = table({icon("a.png"), icon("b.png"), group(10, "WorkFlow"), group(20, "Trades"),
                              view(31, 20, "Third", 3), view(32, 20, "First", 1), view(33, 20, "Second", 2),
                              view(34, 20, "Second too", 2), view(35, 20, "Hidden", 0), view(36, 10, "Mine", 1),
                              view(37, 99, "Orphan", 1)});
        const WorkViewBar::Plan plan = WorkViewBar::PlanBar(t, int(t.size()) - 1);
        // "WorkFlow" adds no bar group: its views go into the fixed first one.
        QCOMPARE(plan.groups.size(), 1);
        QCOMPARE(plan.groups.first().caption, QString("Trades"));
        QCOMPARE(plan.groups.first().key, QString("4"));
        QCOMPARE(shown(plan), (QStringList{"1:Mine(10)", "2:First(6)", "2:Second(7)", "2:Second too(8)",
                                           "2:Third(5)"}));
        QCOMPARE(plan.webItem, 0);
    }

    void workFlowAfterAnotherGroupJoinsIt()
    {
        const auto t = table({group(20, "Trades"), group(10, "WorkFlow"), view(36, 10, "Mine", 1),
                              view(31, 20, "Plumbing", 1)});
        const WorkViewBar::Plan plan = WorkViewBar::PlanBar(t, int(t.size()) - 1);
        QCOMPARE(plan.groups.size(), 1);
        QCOMPARE(shown(plan), (QStringList{"2:Plumbing(4)", "2:Mine(3)"}));
    }

    void webImportViewLastOneWins()
    {
        const auto t = table({group(10, "WorkFlow"), group(20, "Web"), view(31, 10, "Old web", 1, 2, "1", 3),
                              view(32, 20, "Other", 1), view(33, 20, "Web requests", 2, 4, "1", 5)});
        const WorkViewBar::Plan plan = WorkViewBar::PlanBar(t, int(t.size()) - 1);
        QCOMPARE(plan.webGroup, 2);
        QCOMPARE(plan.webItem, 2);  // its position in its group
        QCOMPARE(plan.webIcon, 4);
        QCOMPARE(plan.webIconWeb, 5);
        // Only the entries counted are read.
        QCOMPARE(WorkViewBar::PlanBar(t, 3).webGroup, 1);
        QVERIFY(WorkViewBar::PlanBar(t, 0).items.isEmpty());
        QVERIFY(WorkViewBar::PlanBar(t, 99).items.size() == 3);
    }
};

QTEST_GUILESS_MAIN(TestWorkViewBar)
#include "tst_workviewbar.moc"
