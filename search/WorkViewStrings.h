#pragma once
// The three texts a work view keeps in its TVN_WORKVIEW row, and the icon
// list of the work view bar:
//
// - search_params: the 36 criteria fields of the search window, each followed
//   by "|" (the last one too), values as they stand;
// - column_data: one entry per result column, table "." field "|" sort
//   [ "*" width "*" ] "|", the sort two characters wide (" 0", " 1", "-1");
// - column_groups: the number of groups, "|", then table "." field "|" per group.
//
// The search window gathers its state into SearchCriteria and applies it back;
// everything here is plain text work, so stored strings can be read and
// written without a window.

#include "core/modTavrinSchema.h"  // FieldDef

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace WorkViewStrings {

inline constexpr int kCriteriaFieldCount = 36;

// The criteria of the search window, one member per field of search_params
// (the field's number in the comment).
struct SearchCriteria {
    bool optWR = true;        // 1: work-request mode selected
    bool optWO = false;       // 2: work-order mode selected
    QString wr;               // 3
    QString wo;               // 4
    QString bldg;             // 5
    QString floor;            // 6
    QString room;             // 7
    QString req;              // 8 requestor, or contact in work-order mode
    QString eq;               // 9
    QString phone;            // 10
    QString probType;         // 11
    QString statusCode;       // 12 the status code, not the shown description
    QString trade;            // 13
    QString vendor;           // 14
    QString po;               // 15
    QString project;          // 16
    QString pmp;              // 17
    QString div;              // 18
    QString dept;             // 19
    QString acct;             // 20
    QString pri;              // 21
    bool rangeOn = false;     // 22
    qint16 rangeDateType = 0; // 23
    QDate rangeFrom;          // 24 (null: no bound)
    QDate rangeTo;            // 25
    qint16 rangeNumType = 0;  // 26
    qint32 rangeNumFrom = 0;  // 27
    qint32 rangeNumTo = 0;    // 28
    QString advList;          // 29
    QString advPhrase;        // 30
    QString rangeCaption;     // 31
                              // 32 reserved, always empty
    qint16 wrTypeMode = 0;    // 33
    QString site;             // 34
    QString cf;               // 35
    QString md;               // 36

    bool operator==(const SearchCriteria&) const = default;
};

// The criteria string. A "|" inside a value is dropped, since it would end
// the field on reading and shift every later one.
QString WriteCriteria(const SearchCriteria& criteria);
// Applies the fields the string has (up to its last "|") to `criteria`;
// the others keep their values. Values that do not convert take their
// type's empty state (False, 0, no date). Returns the number of fields read.
int ReadCriteria(const QString& text, SearchCriteria& criteria);

// Conversions of the reading, also used by the window.
// The leading decimal number of a text (blanks first are skipped); 0 when none.
double LeadingNumber(const QString& text);
// A range date as written (the short date format); an unset date is written
// as the text of day zero (30 December 1899) and reads back unset.
QString DateField(const QDate& date);
QDate ReadDateField(const QString& text);

// --- column_data --------------------------------------------------------------
extern const QString kWRDefaultColumns;
extern const QString kWODefaultColumns;
// The default column string of a mode (ioptSelect 0 requests, else orders).
const QString& DefaultColumnData(int ioptSelect);

// One entry of a column string.
QString ColumnEntry(const QString& table, const QString& field, int sort, int width);
// The entries of a column string with table, field (lower case), sort and
// width. An entry cut off before its closing "|" ends the list unused.
QList<FieldDef> ReadColumnEntries(const QString& text);
// The columns of a column string as the grid shows them: heading and data
// type from `schema` (the first entry with the same table and field), with
// the entry's sort and width; a column the schema lacks keeps table and field
// alone (empty heading, sort 0, width 0, data type 0).
QList<FieldDef> ColumnsFromString(const QString& text, const QList<FieldDef>& schema);

// --- column_groups ------------------------------------------------------------
// The group string of columns given as (table, field).
QString GroupString(const QList<QPair<QString, QString>>& columns);
// The (table, field) pairs of a group string, lower case; none for "", for a
// string beginning with "0", or after the last "|".
QList<QPair<QString, QString>> ReadGroupString(const QString& text);

// --- the icon list --------------------------------------------------------------
// The entries of the work view icon list: an entry ends at a line end or a
// comma; one in double quotes may hold commas and loses its quotes; leading
// blanks are skipped; an empty entry ends the list.
QStringList ReadIconListEntries(const QString& contents);
// The icon file an entry names: what follows the "|" when the entry's fifth
// character is "|" (a four-character prefix), else the entry itself.
QString IconFileName(const QString& entry);

} // namespace WorkViewStrings
