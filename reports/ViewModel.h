#pragma once
// The view model of a printed ARCHIBUS view: what the view file says (its
// statements and virtual fields), the field records with their dictionary
// metadata, the per-group table strings, the report title, and the query
// built from them. No widget and no database of its own: the dictionary
// comes through ViewDictionary (DbViewDictionary reads the project's), so
// the reader, the metadata and the query builders run in tests without a
// window. One view is in hand at a time; reading another replaces it all.
//
// A view file is a text file (CR LF or LF line ends, Windows-1252) of
// statements; the reader scans every line for the keywords it knows and keeps
// what each says. A line of a shape it cannot take ends the reading:
// "Invalid View File." (ParseReport shows the box, ParseText throws).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

struct ViewStatement {
    QString sKind;
    QString sArg1;
    QString sArg2;
};

struct VirtualField {
    QString sTable;
    QString sName;
    QString sSetFormula;
    // Read and kept, not used by the report.
    QString sSqlDataType;
    QString sNumFormat;
    QString sSingleLineHeading;
    QString sMultiLineHeading;
    QString sSetOperation;
    QString sAddVirtualField;
    qint32 lWidth = 0;
    qint16 iDecimals = 0;
};

// One record per "FldOn", "AddBreak" and "AddStat" statement. A field the
// dictionary lacks keeps an empty record (empty sName): it prints nothing.
struct ViewField {
    QString sName;        // the field after the table's period; "use"/"use1" as gsEqUseField
    QString sFullName;    // table, period, field, as written
    QString sHeading;     // the dictionary's heading (":" closed in a pairs layout or for a memo)
    qint32 lWidth = 0;    // twips, "FldOn" only
    qint16 iStringFormat = 0;   // 25 numeric, 40 memo
    QString sMemoFormat;  // a memo's table format in a pairs layout
    QString sAlign;       // "~>" or "<~"
    QString sDataType;
    qint16 iDecimals = 0;
    qint16 iNumFormat = 0;
    qint16 iLayout = 0;   // 0 table, 1 to 5 label/value pairs per line
    qint16 iGroup = 0;    // the position of its table among the owner and assigned tables
};

// What the report reads of the field dictionary (AFM_FLDS, AFM_TBLS).
struct ViewFieldDef {
    QString sHeading;     // ml_heading
    QString sSize;        // afm_size as text
    qint16 iStringFormat = 0;
    QString sDataType;
    qint16 iDecimals = 0;
    qint16 iNumFormat = 0;
    qint16 iPrimaryKey = 0;
};

class ViewDictionary {
public:
    virtual ~ViewDictionary() = default;
    // The dictionary row of a field (names as written in the view).
    virtual std::optional<ViewFieldDef> Field(const QString& table, const QString& field) const = 0;
    // The table's title; empty when it has none.
    virtual QString TableTitle(const QString& table) const = 0;
    // The first key field (primary_key 1) of the table; empty when none.
    virtual QString KeyField(const QString& table) const = 0;
};

// The project's dictionary through the shared connection (names escaped).
class DbViewDictionary : public ViewDictionary {
public:
    std::optional<ViewFieldDef> Field(const QString& table, const QString& field) const override;
    QString TableTitle(const QString& table) const override;
    QString KeyField(const QString& table) const override;
};

// A view file that cannot be read: the run-time text and number shown with
// "Invalid View File.".
struct ViewFileError {
    enum Code { BadArgument = 5, Overflow = 6, NoField = 9, TypeMismatch = 13, FileNotFound = 53,
                DeviceError = 57, PathNotFound = 76 };
    Code number = BadArgument;
    QString text() const;
    static QString TextOf(Code code);
};

class ViewModel {
public:
    // --- what the view file says ----------------------------------------------
    QList<ViewStatement> gaViewStatements;   // positions 1.. are indexes 0..
    qint32 giViewStatementCount = 0;
    QList<VirtualField> gaVirtualFields;
    qint32 giVirtualFieldCount = 0;

    // Reads the view file `iData` (a Windows path, translated; a path whose
    // folder is missing is tried again without the part from "Common" on).
    // False after showing "Invalid View File." (procedure "Parse View").
    bool ParseReport(QString& iData);
    // The statements and virtual fields of a file's text; throws
    // ViewFileError for a line of a shape the reader cannot take, and then
    // leaves the lists as they were.
    void ParseText(const QString& text);
    // One line each; the counters are the statements and virtual fields so far.
    void AvwParse(qint32& lCtr, const QString& iData);
    void VFParse(qint32& lCtr, const QString& iData);
    // Windows-1252 bytes as text.
    static QString DecodeWindows1252(const QByteArray& bytes);

    static QString ReplaceSemiWithColon(const QString& sString);
    static QString RemoveCRLFinFirstPos(const QString& sString);

    // --- the field records ----------------------------------------------------
    QList<ViewField> aFields;                 // positions 1.. are indexes 0..
    qint32 lFieldCtr = 0;
    qint32 lFieldCount = 0;
    QString sLayoutNo;
    // The numeric value of sLayoutNo, which the page heading and the label
    // colours ask for again and again; SetLayoutNo sets both.
    qint16 iLayoutNo = 0;
    void SetLayoutNo(qint16 layout)
    {
        if (layout == iLayoutNo && !sLayoutNo.isEmpty())
            return;
        iLayoutNo = layout;
        sLayoutNo = QString::number(layout);
    }
    QStringList asTableFormat;                // by group position (index = group)
    QStringList asTableTitles;
    QStringList asTableRule;
    QString sReportTitle;

    // Field records, group strings and the title from the statements.
    void CountFields(const ViewDictionary& dictionary);
    // The title of a table, empty when it has none.
    static QString GetTableTitle(const ViewDictionary& dictionary, const QString& table);
    // "." and the table's key field; "." + table + "_id" when it has none.
    static QString GetTableID(const ViewDictionary& dictionary, const QString& TableName);
    // The heading of a table layout's column, filling three lines with its
    // text at the bottom.
    static QString ShapeTableHeading(const QString& heading);
    // A "FldOn" column's width in twips from its width statement (empty: none)
    // or the dictionary's size.
    static qint32 FieldWidth(const QString& widthStatement, const QString& size, qint16 stringFormat);

    // --- the query ------------------------------------------------------------
    qint32 lTableCount = 0;
    QString BuildSelectList();
    QString BuildFrom(const ViewDictionary& dictionary) const;
    // `today` stands for the present date of a CURRENT DATE restriction.
    QString BuildRestriction(const QDate& today) const;
    QString BuildSort() const;
    QString RemovePeriod(const QString& sString) const;
    // "select " + list + " FROM " + FROM upper-cased + restriction + sort.
    QString BuildQuery(const ViewDictionary& dictionary, const QDate& today);

    // The result column a field record is read from.
    QString ValueColumn(const ViewField& field) const;

    // Starts afresh, as a new window does.
    void Clear();
};
