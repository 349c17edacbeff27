// The three texts in which a work view keeps the search window's criteria,
// columns and grouping, and the column chooser call. The formats themselves
// are WorkViewStrings'; this file moves them in and out of the window.
#include "search/frmSearch.h"

#include "core/clsLookup.h"
#include "core/modSearchRange.h"
#include "core/modTavrin.h"
#include "core/modZTQ.h"
#include "search/SearchDialogs.h"
#include "search/SearchResults.h"
#include "search/WorkViewStrings.h"
#include "search/frmWorkViewSelect.h"
#include "widgets/InputFields.h"
#include "widgets/ResultGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using WorkViewStrings::SearchCriteria;

namespace {

// The text fields of the criteria string in its order (fields 3 to 21), the
// status code (field 12) standing apart.
struct TextField {
    // Pointers to members let one table serve both directions: gather reads the window's field
    // into the criteria, apply writes it back.
    QString SearchCriteria::*value;
    fpText* frmSearch::*field;
};
// The position is the format: entry i is field 3 + i of the string, so wr (i = 0) is field 3 and
// pri (i = 18) is field 21. The null entry at i = 9 holds the place of field 12, the status;
// removing it or changing the order would shift the fields of work views already stored.
const TextField kTextFields[] = {
    {&SearchCriteria::wr, &frmSearch::fptWR},           {&SearchCriteria::wo, &frmSearch::fptWO},
    {&SearchCriteria::bldg, &frmSearch::fptBldg},       {&SearchCriteria::floor, &frmSearch::fptFloor},
    {&SearchCriteria::room, &frmSearch::fptRoom},       {&SearchCriteria::req, &frmSearch::fptReq},
    {&SearchCriteria::eq, &frmSearch::fptEq},           {&SearchCriteria::phone, &frmSearch::fptPhone},
    {&SearchCriteria::probType, &frmSearch::fptProbType}, {nullptr, nullptr},
    {&SearchCriteria::trade, &frmSearch::fptTrade},     {&SearchCriteria::vendor, &frmSearch::fptVendor},
    {&SearchCriteria::po, &frmSearch::fptPO},           {&SearchCriteria::project, &frmSearch::fptProject},
    {&SearchCriteria::pmp, &frmSearch::fptPMP},         {&SearchCriteria::div, &frmSearch::fptDiv},
    {&SearchCriteria::dept, &frmSearch::fptDept},       {&SearchCriteria::acct, &frmSearch::fptAcct},
    {&SearchCriteria::pri, &frmSearch::fptPri},
};
constexpr int kFirstTextField = 3;
constexpr int kStatusField = 12;
const TextField kLastFields[] = {
    {&SearchCriteria::site, &frmSearch::fptSite},
    {&SearchCriteria::cf, &frmSearch::fptCF},
    {&SearchCriteria::md, &frmSearch::fptMD},
};
// The entries of kLastFields follow from here: site is 34, cf 35 and md 36.
constexpr int kFirstLastField = 34;

// Takes a snapshot of the criteria from the window and from the range and advanced search globals.
// It changes nothing, so LoadSearchCriteria can also use it as the starting values for a string to
// be read.
SearchCriteria gather(const frmSearch& w)
{
    SearchCriteria c;
    c.optWR = w.ioptSelect == 0;
    c.optWO = w.ioptSelect != 0;
    for (const TextField& t : kTextFields)
        if (t.value)
            c.*t.value = (w.*t.field)->Text();
    // The code is kept, not the description that fptStatus displays; apply looks the description
    // up again.
    c.statusCode = w.sStatusCode;
    c.rangeOn = gbRangeOn;
    c.rangeDateType = giRangeDateType;
    c.rangeFrom = gdRangeFrom;
    c.rangeTo = gdRangeTo;
    c.rangeNumType = giRangeNumType;
    c.rangeNumFrom = glRangeNumFrom;
    c.rangeNumTo = glRangeNumTo;
    c.advList = gsAdvWRList;
    c.advPhrase = gsAdvPhrase;
    c.rangeCaption = w.lblRange->text();
    c.wrTypeMode = w.iWRTypeMode;
    for (const TextField& t : kLastFields)
        c.*t.value = (w.*t.field)->Text();
    return c;
}

// Applies the first n fields of c in the string's order: the mode first, so
// that a work-order string switches the window before its numbers are set.
void apply(frmSearch& w, const SearchCriteria& c, int n)
{
    if (n >= 1 && c.optWR)
        w.SelectWRMode();
    if (n >= 2 && c.optWO)
        w.SelectWOMode();
    // Stops at the last field the string held: with n = 5 just wr, wo and bldg (fields 3 to 5) are
    // set and the remaining fields keep their contents.
    for (int i = 0; i < int(std::size(kTextFields)) && kFirstTextField + i <= n; ++i) {
        const TextField& t = kTextFields[i];
        // This branch is taken exactly at the null entry, which therefore is not dereferenced. The
        // field shows the description, or nothing when no status lookup is loaded, while
        // sStatusCode keeps the code.
        if (kFirstTextField + i == kStatusField) {
            w.sStatusCode = modTavrin::NormalizeStatusCode(c.statusCode);
            w.fptStatus->SetText(goStatusLookup ? goStatusLookup->FindDescription(w.sStatusCode) : QString());
        } else {
            (w.*t.field)->SetText(c.*t.value);
        }
    }
    if (n >= 22)
        gbRangeOn = c.rangeOn;
    if (n >= 23)
        giRangeDateType = c.rangeDateType;
    if (n >= 24)
        gdRangeFrom = c.rangeFrom;
    if (n >= 25)
        gdRangeTo = c.rangeTo;
    if (n >= 26)
        giRangeNumType = c.rangeNumType;
    if (n >= 27)
        glRangeNumFrom = c.rangeNumFrom;
    if (n >= 28)
        glRangeNumTo = c.rangeNumTo;
    // The advanced button is bold while a word list is in force, so the font has to change
    // together with the list.
    if (n >= 29) {
        gsAdvWRList = c.advList;
        QFont f = w.cmdAdv->font();
        f.setBold(!gsAdvWRList.isEmpty());
        w.cmdAdv->setFont(f);
    }
    if (n >= 30)
        gsAdvPhrase = c.advPhrase;
    if (n >= 31)
        w.lblRange->setText(c.rangeCaption);
    // Field 33 follows the caption in field 31; field 32 sets nothing here. The mode doubles as
    // the index of its button in optFilter.
    if (n >= 33) {
        w.iWRTypeMode = c.wrTypeMode;
        w.optFilter[c.wrTypeMode]->setChecked(true);
    }
    for (int i = 0; i < int(std::size(kLastFields)) && kFirstLastField + i <= n; ++i)
        (w.*kLastFields[i].field)->SetText(c.*kLastFields[i].value);
}

// The gaSearchColumns entry a grid column shows (its key is the entry's
// number); 0 for the fixed type column and for a key that names none.
int entryOfColumn(const ResultGrid& grid, int col)
{
    // A key "5" gives 5 if there are that many columns. "TYPE" fails the conversion and "1", the
    // type column's entry, falls below the lower bound; both give 0.
    bool ok = false;
    const int i = grid.ColumnAt(col).key.toInt(&ok);
    return ok && i >= 2 && i <= giSearchColumns && i < gaSearchColumns.size() ? i : 0;
}

} // namespace

// Returns the criteria text, or "redo" after dropping an advanced word list that made it too long.
// The caller then has to ask again; the second answer cannot be "redo", because the list is empty
// by then.
QString frmSearch::SaveSearchCriteria()
{
    const QString s = WorkViewStrings::WriteCriteria(gather(*this));
    // 2000 characters still pass. A longer text without a word list is returned as it is, since
    // there is nothing here to drop.
    if (s.size() > 2000 && !gsAdvWRList.isEmpty()) {
        modZTQ::ShowMessage(QStringLiteral("Advanced search is too large."),
                            QStringLiteral("Tavrin will automatically disable the advanced criteria."), 1);
        // The window itself loses the advanced search, not just the saved text, so both stay the
        // same.
        gsAdvWRList.clear();
        gsAdvPhrase.clear();
        QFont f = cmdAdv->font();
        f.setBold(false);
        cmdAdv->setFont(f);
        return QStringLiteral("redo");
    }
    return s;
}

void frmSearch::LoadSearchCriteria(const QString& sCriteria)
{
    // Cleared first, because a string that ends before field 33 does not set the mode and would
    // otherwise leave that of the previous view.
    iWRTypeMode = 0;
    // ReadCriteria works on the current values and returns how many fields the string had; apply
    // then touches no field beyond that number.
    SearchCriteria c = gather(*this);
    const int n = WorkViewStrings::ReadCriteria(sCriteria, c);
    apply(*this, c, n);
}

// Walks the grid's columns rather than gaSearchColumns, so the present sort order and widths are
// what gets saved.
QString frmSearch::SaveSearchColumns()
{
    QString s;
    for (int col = 1; col <= spdResults->ColumnCount(); ++col) {
        const ResultGrid::Column column = spdResults->ColumnAt(col);
        // The type column is fixed: ParseColumnData puts it back by itself, so it is not part of
        // the string.
        if (column.key == QLatin1String("TYPE"))
            continue;
        // A column without a key ends the list; one whose key names no entry is just left out.
        if (column.key.isEmpty())
            break;
        const int i = entryOfColumn(*spdResults, col);
        if (i == 0)
            continue;
        const FieldDef& f = gaSearchColumns.at(i);
        s += WorkViewStrings::ColumnEntry(f.table, f.field, column.sortOrder, spdResults->ColumnWidth(col));
    }
    return s;
}

// Rebuilds gaSearchColumns from the string. An empty sColumns is filled with the default for the
// present mode, and the caller gets that text back in its own variable.
void frmSearch::ParseColumnData(QString& sColumns)
{
    FieldDef type;
    type.heading = QStringLiteral("Type");
    // Entry 0 is a placeholder and entry 1 the type column, so that an entry's number equals its
    // column's number. Chosen columns start at 2.
    gaSearchColumns = {FieldDef{}, type};
    if (sColumns.isEmpty())
        sColumns = WorkViewStrings::DefaultColumnData(ioptSelect);
    gaSearchColumns.append(WorkViewStrings::ColumnsFromString(sColumns, gaSchemaFields));
    // Entry 0 is not counted: four chosen columns make six entries and giSearchColumns 5. The cap
    // keeps the number within qint16.
    giSearchColumns = qint16(qMin<qsizetype>(gaSearchColumns.size() - 1, std::numeric_limits<qint16>::max()));
}

QString frmSearch::SaveColumnGroups()
{
    QList<QPair<QString, QString>> groups;
    for (int g = 1; g <= spdResults->GroupCount(); ++g) {
        const int col = spdResults->GroupColumn(g);
        // A group on a column outside the table, or on none, is written as an empty pair, which
        // keeps the number and order of the groups.
        const int i = col >= 1 && col < gaSearchColumns.size() ? col : 0;
        groups.append(i ? qMakePair(gaSearchColumns.at(i).table, gaSearchColumns.at(i).field)
                        : qMakePair(QString(), QString()));
    }
    return WorkViewStrings::GroupString(groups);
}

// Groups are found again by table and field, not by position, so they survive a change in the
// order of the columns. A pair that matches no column is left out.
void frmSearch::LoadColumnGroups(const QString& sGroups)
{
    // A grid that is already grouped stays as it is; OpenWorkView therefore clears the groups
    // before loading.
    if (spdResults->GroupCount() > 0)
        return;
    for (const auto& [table, field] : WorkViewStrings::ReadGroupString(sGroups)) {
        // Starts at 1 so that the type column takes part; ParseColumnData sets no table or field
        // for it, the same as in an empty pair.
        for (int i = 1; i <= giSearchColumns && i < gaSearchColumns.size(); ++i) {
            if (gaSearchColumns.at(i).field == field && gaSearchColumns.at(i).table == table) {
                // The string holds no direction, so a restored group starts with order 1.
                spdResults->AddGroup(i, 1);
                break;
            }
        }
    }
}

void frmSearch::UpdateWorkViewGrid(qint32 lWvId)
{
    QString chosen;
    // If gColumnChooser is set it replaces the dialog; false from it counts as a cancel and leaves
    // the grid unchanged.
    if (SearchDialogs::gColumnChooser) {
        if (!SearchDialogs::gColumnChooser(this, SaveSearchColumns(), chosen))
            return;
    } else {
        frmWorkViewSelect chooser(this);
        chooser.sColumnOrig = SaveSearchColumns();
        chooser.exec();
        if (chooser.bCancel)
            return;
        chosen = chooser.sColumns;
    }
    // With no work view open the chosen columns go straight into the grid, and criteria and search
    // results are not loaded again.
    if (lWvId <= 0) {
        ParseColumnData(chosen);
        ClearSearchResults();
        spdResults->ClearColumns();
        spdResults->ClearGroups();
        spdResults->ClearSortKeys();
        BuildGridColumns();
        return;
    }
    if (giCurWorkView < 1 || giCurWorkView >= gaWorkViews.size())
        return;
    // Changes the view in memory; the table row is written by SaveWorkViewGrid.
    gaWorkViews[giCurWorkView].column_data = chosen;
    ClearSearchResults();
    ParseColumnData(gaWorkViews[giCurWorkView].column_data);
    // False, because a reload would fetch the stored strings and overwrite the columns just
    // chosen.
    OpenWorkView(false);
}
