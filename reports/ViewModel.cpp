// The view file reader and the field records of a view.

#include "reports/ViewModel.h"

#include "core/clsDB.h"
#include "core/modTavrinSchema.h"
#include "core/modZTQ.h"
#include "core/modZTQSql.h"
#include "platform/folders.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kComma = QLatin1Char(',');

// Ends the parse of the whole file. ParseReport catches the error and shows it, while a direct
// caller of ParseText gets the exception itself.
[[noreturn]] void fail(ViewFileError::Code code)
{
    throw ViewFileError{code};
}

// Removes every quote in the text, not just an outer pair, so positions found in the result do not
// fit the original line.
QString unquoted(QString text)
{
    text.remove(kQuote);
    return text;
}

// The text from `skip` characters after the first `marker` of the line.
QString restOf(const QString& plain, const QString& marker, int skip)
{
    // The skip counts from the start of the marker. In "Avw.FldOn wr.wr_id" the first "n" is at 8,
    // and 8 + 2 = 10 is where "wr.wr_id" begins.
    const qsizetype at = plain.indexOf(marker);
    return plain.mid(at + skip);
}

// The text before the last comma; a text without one cannot be cut.
QString headOf(const QString& text)
{
    const qsizetype at = text.lastIndexOf(kComma);
    if (at < 0)
        fail(ViewFileError::BadArgument);
    return text.left(at);
}

// The line after its last comma and the blank that follows it (the line
// from its second character when it holds no comma).
QString tailOf(const QString& plain)
{
    // Counts on exactly one blank after the comma: "Avw.FldWidth wr.wr_id, 12" gives "12".
    return plain.mid(plain.lastIndexOf(kComma) + 2);
}

// A whole number as a view file writes it; `max` its largest value.
qint64 wholeNumber(const QString& text, qint64 max)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) {
        // Digits that do not fit are an overflow, anything else a mismatch.
        const QString t = text.trimmed();
        // Twenty nines are an overflow, while "12a", a lone minus sign and an empty text are
        // mismatches.
        const bool digits = !t.isEmpty() && std::all_of(t.begin() + (t.startsWith(QLatin1Char('-')) ? 1 : 0), t.end(),
                                                        [](QChar c) { return c.isDigit(); });
        fail(digits && t != QLatin1String("-") ? ViewFileError::Overflow : ViewFileError::TypeMismatch);
    }
    // The lower limit is one further from zero than the upper: a max of 32767 admits -32768 to
    // 32767, so the callers' casts to the narrower type lose nothing.
    if (n > max || n < -max - 1)
        fail(ViewFileError::Overflow);
    return n;
}

// The text after the text `after` of the line and one more character.
QString afterWord(const QString& plain, const QString& after)
{
    // The extra character is the blank after the word. If the word is not found, the whole text is
    // returned.
    const qsizetype at = plain.indexOf(after);
    return plain.mid(at < 0 ? 0 : at + after.size() + 1);
}

enum class Kw {
    FldOn, StartDef, AddOwner, AddAssigned, AddStandard, EndDef, FldWidth, SetSys, AddAction, AddStat,
    AddPermRest, SetSort, AddBreak, SetViewLoadProc, SetRecalcAction, SetPermSqlRest, AddFieldDefaultValue,
    SetColumnWidths, SetGroupBandHeaderFont, SetBandFont, SetBreakBandHeaderFont, SetPageHeaderFont,
    SetBarcodeFont, AddTemplateLayer, CurrentTemplateLayer
};

// How each statement is cut: rest alone, head(rest) and the tail, or a form of its own.
enum class Cut { Rest, HeadTail, None, Special };

// One row tells AvwParse how to recognise and cut a statement. The marker is a letter or two near
// the end of the word, and skip covers the rest of the word and the blank after it. The marker
// must not occur earlier in the line, capitals counting as different letters, or the argument
// would start at the wrong place.
struct Keyword {
    Kw kw;
    const char* word;
    const char* marker;
    int skip;
    Cut cut;
};

// Words are compared with case. The rows marked Special have their own branch in AvwParse; those
// for StartDef and SetColumnWidths cut the line without marker or skip.
const Keyword kKeywords[] = {
    {Kw::FldOn, "Avw.FldOn", "n", 2, Cut::Rest},
    {Kw::StartDef, "Avw.StartDef", "", 0, Cut::Special},
    {Kw::AddOwner, "Avw.AddOwner", "r", 2, Cut::HeadTail},
    {Kw::AddAssigned, "Avw.AddAssigned", "ed", 3, Cut::HeadTail},
    {Kw::AddStandard, "Avw.AddStandard", "r", 3, Cut::Rest},
    {Kw::EndDef, "Avw.EndDef", "", 0, Cut::None},
    {Kw::FldWidth, "Avw.FldWidth", "h", 2, Cut::Special},
    {Kw::SetSys, "Avw.SetSys", "s", 2, Cut::Special},
    {Kw::AddAction, "Avw.AddAction", "n", 2, Cut::Rest},
    {Kw::AddStat, "Avw.AddStat", "a", 3, Cut::HeadTail},
    {Kw::AddPermRest, "Avw.AddPermRest", "t", 2, Cut::Special},
    {Kw::SetSort, "Avw.SetSort", "r", 3, Cut::HeadTail},
    {Kw::AddBreak, "Avw.AddBreak", "k", 2, Cut::Special},
    {Kw::SetViewLoadProc, "Avw.SetViewLoadProc", "c", 2, Cut::Rest},
    {Kw::SetRecalcAction, "Avw.SetRecalcAction", "n", 2, Cut::HeadTail},
    {Kw::SetPermSqlRest, "Avw.SetPermSqlRest", "s", 3, Cut::Rest},
    {Kw::AddFieldDefaultValue, "Avw.AddFieldDefaultValue", "V", 6, Cut::HeadTail},
    {Kw::SetColumnWidths, "Avw.SetColumnWidths", "", 0, Cut::Special},
    {Kw::SetGroupBandHeaderFont, "Avw.SetGroupBandHeaderFont", "F", 5, Cut::HeadTail},
    {Kw::SetBandFont, "Avw.SetBandFont", "o", 4, Cut::HeadTail},
    {Kw::SetBreakBandHeaderFont, "Avw.SetBreakBandHeaderFont", "o", 4, Cut::HeadTail},
    {Kw::SetPageHeaderFont, "Avw.SetPageHeaderFont", "o", 4, Cut::HeadTail},
    {Kw::SetBarcodeFont, "Avw.SetBarcodeFont", "n", 3, Cut::Special},
    {Kw::AddTemplateLayer, "Avw.AddTemplateLayer", "y", 4, Cut::Rest},
    {Kw::CurrentTemplateLayer, "Avw.CurrentTemplateLayer", "y", 4, Cut::Rest},
};

// The kind name stored for a keyword: the keyword without "Avw.".
QString kindOf(const Keyword& k)
{
    // The 4 is the length of "Avw.". CountFields compares these names as text, so a word changed
    // in the table has to be changed there too.
    return QString::fromLatin1(k.word + 4);
}

enum class Vf { Table, Name, SqlDataType, Width, Decimals, NumFormat, SingleLineHeading, MultiLineHeading,
                SetOperation, SetFormula, AddVirtualField };

struct VfKeyword {
    Vf vf;
    const char* word;
};

// The small "a" in "avw.AddVirtualField" keeps that line out of the other keyword table, whose
// words begin with a capital.
const VfKeyword kVfKeywords[] = {
    {Vf::Table, "vf.Table"},
    {Vf::Name, "vf.Name"},
    {Vf::SqlDataType, "vf.SqlDataType"},
    {Vf::Width, "vf.width"},
    {Vf::Decimals, "vf.Decimals"},
    {Vf::NumFormat, "vf.NumFormat"},
    {Vf::SingleLineHeading, "vf.SingleLineHeading"},
    {Vf::MultiLineHeading, "vf.MultiLineHeading"},
    {Vf::SetOperation, "vf.SetOperation"},
    {Vf::SetFormula, "vf.SetFormula"},
    {Vf::AddVirtualField, "avw.AddVirtualField"},
};

// Code points 0x80 to 0x9F of Windows-1252 (0 where the code page has none:
// those bytes stand for the control character of the same number).
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Reads from the row the query instance stands on, so the callers first make sure that there is
// one.
QString field(const char* name, qint16 inst)
{
    return goDB().GetField(QString::fromLatin1(name), inst);
}

// Bounds the value before the cast, since converting a double that does not fit is undefined.
// 40000 becomes 32767 and 12.9 becomes 12; unlike wholeNumber, it reports no error.
qint16 smallNumber(const QString& text)
{
    const double v = modZTQ::Val(text);
    return qint16(qBound(-32768.0, v, 32767.0));
}

} // namespace

// --- the dictionary ---------------------------------------------------------------

std::optional<ViewFieldDef> DbViewDictionary::Field(const QString& table, const QString& fieldName) const
{
    // Both names come from the view file, hence the escaping before they go between quotes. No row
    // gives nullopt, for which CountFields keeps a blank record.
    clsDBINST q;
    q.sSql(QStringLiteral("select * from AFM_FLDS where table_name = '") + modZTQ::SqlEscape(table) +
           QStringLiteral("' and field_name = '") + modZTQ::SqlEscape(fieldName) + QLatin1Char('\''));
    if (!goDB().SnapshotOK(q.inst))
        return std::nullopt;
    ViewFieldDef d;
    d.sHeading = field("ml_heading", q.inst);
    d.sSize = field("afm_size", q.inst);
    d.iStringFormat = smallNumber(goDB().GetFieldV(QStringLiteral("string_format"), q.inst));
    d.sDataType = field("data_type", q.inst);
    d.iDecimals = smallNumber(goDB().GetFieldV(QStringLiteral("decimals"), q.inst));
    d.iNumFormat = smallNumber(goDB().GetFieldV(QStringLiteral("num_format"), q.inst));
    d.iPrimaryKey = smallNumber(goDB().GetFieldV(QStringLiteral("primary_key"), q.inst));
    return d;
}

QString DbViewDictionary::TableTitle(const QString& table) const
{
    clsDBINST q;
    q.sSql(QStringLiteral("select title from AFM_TBLS where table_name = '") + modZTQ::SqlEscape(table) +
           QLatin1Char('\''));
    // An empty title makes CountFields fall back on the table's name in capitals.
    return goDB().SnapshotOK(q.inst) ? field("title", q.inst) : QString();
}

// Returns the bare field name, or an empty text when the dictionary marks no key field; GetTableID
// then makes up a name.
QString DbViewDictionary::KeyField(const QString& table) const
{
    clsDBINST q;
    q.sSql(QStringLiteral("select field_name from AFM_FLDS where primary_key = 1 and table_name = '") +
           modZTQ::SqlEscape(table) + QLatin1Char('\''));
    return goDB().RecordCount(q.inst) > 0 ? field("field_name", q.inst) : QString();
}

// --- errors --------------------------------------------------------------------------

QString ViewFileError::TextOf(Code code)
{
    switch (code) {
    case BadArgument: return QStringLiteral("Invalid procedure call or argument");
    case Overflow: return QStringLiteral("Overflow");
    case NoField: return QStringLiteral("Subscript out of range");
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case FileNotFound: return QStringLiteral("File not found");
    case DeviceError: return QStringLiteral("Device I/O error");
    case PathNotFound: return QStringLiteral("Path not found");
    }
    return QString();
}

QString ViewFileError::text() const
{
    return TextOf(number);
}

// --- reading -------------------------------------------------------------------------

QString ViewModel::DecodeWindows1252(const QByteArray& bytes)
{
    // One byte gives one character, so the length is known beforehand and each place is written
    // exactly once.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up could turn negative and miss
        // the range test below.
        const auto b = static_cast<unsigned char>(c);
        char16_t u = b;
        if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80])
            u = kCp1252High[b - 0x80];
        *to++ = QChar(u);
    }
    return out;
}

// iData is changed when the folder before "Common" is tried, so the caller afterwards holds the
// path really used. On a failure the user is told, false is returned, and the statements and
// virtual fields read earlier remain as they were.
bool ViewModel::ParseReport(QString& iData)
{
    QString local = platform::localPath(iData);
    // A folder that is not there: the file is looked for in the folder
    // before "Common" (Schema\Common\Sub\x.avw as Schema\x.avw).
    if (!QFileInfo(QFileInfo(local).absolutePath()).isDir()) {
        // The first "Common" counts, compared with case. Without one the path stays the same, and
        // the missing folder is reported below.
        const qsizetype common = iData.indexOf(QLatin1String("Common"));
        if (common >= 0)
            iData = iData.left(common) + modZTQ::FileNameOf(iData);
        local = platform::localPath(iData);
    }
    try {
        const QFileInfo info(local);
        if (!QFileInfo(info.absolutePath()).isDir())
            fail(ViewFileError::PathNotFound);
        if (!info.isFile())
            fail(ViewFileError::FileNotFound);
        QFile file(local);
        if (!file.open(QIODevice::ReadOnly))
            fail(ViewFileError::FileNotFound);
        const QByteArray bytes = file.readAll();
        // readAll returns whatever it could get, so a read that broke off shows only in the file's
        // error state.
        if (file.error() != QFileDevice::NoError)
            fail(ViewFileError::DeviceError);
        ParseText(DecodeWindows1252(bytes));
        return true;
    } catch (const ViewFileError& e) {
        modZTQ::ShowAppError(QStringLiteral("Invalid View File."), QStringLiteral("Parse View"), e.text(),
                             QString::number(int(e.number)), 0);
        return false;
    }
}

void ViewModel::ParseText(const QString& text)
{
    // Everything is read into a separate model and moved over at the end, so an error thrown
    // halfway leaves this one unchanged.
    ViewModel read;
    qint32 statements = 0;
    qint32 virtuals = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        // Takes lines ending in CR LF as well as LF alone; a last line without a line end is read
        // too.
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        const QString line = text.mid(start, stop - start);
        read.AvwParse(statements, line);
        read.VFParse(virtuals, line);
        start = end + 1;
    }
    // Only statements and virtual fields are replaced. The title and the field records stay until
    // CountFields or Clear deals with them.
    gaViewStatements = std::move(read.gaViewStatements);
    gaVirtualFields = std::move(read.gaVirtualFields);
    giViewStatementCount = statements;
    giVirtualFieldCount = virtuals;
}

// Turns a line with a known keyword into one stored statement and counts it in lCtr; other lines
// are passed over. FldWidth is the exception: it stores nothing but completes an earlier
// statement.
void ViewModel::AvwParse(qint32& lCtr, const QString& iData)
{
    // Every keyword the line holds decides anew: the last one in the table wins.
    const Keyword* k = nullptr;
    for (const Keyword& candidate : kKeywords)
        if (iData.contains(QLatin1String(candidate.word)))
            k = &candidate;
    if (!k)
        return;
    const QString plain = unquoted(iData);
    const QString marker = QString::fromLatin1(k->marker);
    auto rest = [&] { return restOf(plain, marker, k->skip); };

    ViewStatement st;
    st.sKind = kindOf(*k);
    switch (k->kw) {
    // The width goes to the first earlier statement with the same first argument, so it has to
    // follow its FldOn; with no match it is dropped. After FldOn "wr.wr_id", a FldWidth
    // "wr.wr_id", 12 sets sArg2 to "12", which FieldWidth later turns into 12 * 190 = 2280.
    case Kw::FldWidth: {
        const QString r = rest();
        const QString name = headOf(r);
        const QString width = tailOf(plain);
        for (ViewStatement& earlier : gaViewStatements) {
            if (earlier.sArg1 == name) {
                earlier.sArg2 = width;
                break;
            }
        }
        return;
    }
    case Kw::StartDef: {
        // The argument is found by its first quote in the original line, since the copy without
        // quotes no longer shows where it starts.
        const qsizetype q = iData.indexOf(kQuote);
        if (q < 0)
            fail(ViewFileError::BadArgument);
        st.sArg1 = unquoted(iData.mid(q));
        break;
    }
    case Kw::SetSys: {
        const QString r = rest();
        const QString name = headOf(r);
        const QString value = tailOf(plain);
        // The title gets a kind of its own, with its text in sArg1, where CountFields looks for
        // it.
        if (name == QLatin1String("Report Title")) {
            st.sKind = QStringLiteral("ReportTitle");
            st.sArg1 = value;
        } else {
            st.sArg1 = name;
            st.sArg2 = value;
        }
        break;
    }
    // The first argument keeps the whole rest, commas included, and the second repeats what
    // follows the last comma. No comma is needed here, as headOf is not called.
    case Kw::AddPermRest:
        st.sArg1 = rest();
        st.sArg2 = tailOf(plain);
        break;
    case Kw::AddBreak: {
        const QString r = rest();
        // Cut at the first comma, while the second argument starts after the last: "wr.bl_id, x,
        // 1" gives "wr.bl_id" and "1", and the middle is dropped.
        const qsizetype comma = r.indexOf(kComma);
        if (comma < 0)
            fail(ViewFileError::BadArgument);
        st.sArg1 = r.left(comma);
        st.sArg2 = tailOf(plain);
        break;
    }
    case Kw::SetColumnWidths: {
        // Cut by quotes in the original line, so that a list holding commas stays whole. The first
        // small "s" ends the keyword, and + 2 passes it and the blank; for the second argument + 2
        // passes the closing quote and the comma.
        const qsizetype s = iData.indexOf(QLatin1Char('s'));
        const QString y = iData.mid(s + 2);
        const qsizetype lastInY = y.lastIndexOf(kQuote);
        if (s < 0 || lastInY < 0)
            fail(ViewFileError::BadArgument);
        st.sArg1 = unquoted(y.left(lastInY));
        st.sArg2 = unquoted(iData.mid(iData.lastIndexOf(kQuote) + 2));
        break;
    }
    case Kw::SetBarcodeFont: {
        const QString r = rest();
        st.sArg1 = headOf(r);
        // Takes everything after the comma, so a blank there stays in the argument, unlike with
        // tailOf.
        st.sArg2 = plain.mid(plain.lastIndexOf(kComma) + 1);
        break;
    }
    default:
        // EndDef is neither of the two and is stored with empty arguments; it still counts as a
        // statement.
        if (k->cut == Cut::Rest) {
            st.sArg1 = rest();
        } else if (k->cut == Cut::HeadTail) {
            const QString r = rest();
            st.sArg1 = headOf(r);
            st.sArg2 = tailOf(plain);
        }
        break;
    }
    gaViewStatements.append(st);
    ++lCtr;
}

// Lines describe one virtual field after another: "vf.Table" opens a record, and later properties
// go to the last one opened until the next "vf.Table".
void ViewModel::VFParse(qint32& lCtr, const QString& iData)
{
    const VfKeyword* k = nullptr;
    for (const VfKeyword& candidate : kVfKeywords)
        if (iData.contains(QLatin1String(candidate.word)))
            k = &candidate;
    if (!k)
        return;
    const QString plain = unquoted(iData);
    // Skips the equals sign and the blank after it: vf.Table = "wr" gives "wr" without its quotes.
    // The three forms at the end of the switch are calls, not assignments, and are cut by
    // afterWord, so an equals sign inside a formula does no harm.
    const QString value = plain.mid(plain.indexOf(QLatin1Char('=')) + 2);
    if (k->vf == Vf::Table) {
        VirtualField vf;
        vf.sTable = value;
        gaVirtualFields.append(vf);
        ++lCtr;
        return;
    }
    // A property before the first "vf.Table" belongs to no field.
    if (gaVirtualFields.isEmpty())
        fail(ViewFileError::NoField);
    VirtualField& vf = gaVirtualFields.last();
    switch (k->vf) {
    case Vf::Table: break;
    case Vf::Name: vf.sName = value; break;
    case Vf::SqlDataType: vf.sSqlDataType = value; break;
    case Vf::NumFormat: vf.sNumFormat = value; break;
    case Vf::SingleLineHeading: vf.sSingleLineHeading = value; break;
    // A width or decimals value that is no whole number, or is out of range, fails the whole file.
    case Vf::Width: vf.lWidth = qint32(wholeNumber(value, 2147483647)); break;
    case Vf::Decimals: vf.iDecimals = qint16(wholeNumber(value, 32767)); break;
    case Vf::MultiLineHeading: {
        // Works on the original line, so the quotes stay in the result: "Work" + chr$(13) +
        // chr$(10) + "Request" is stored as "Work"@"Request".
        QString raw = iData;
        raw.replace(QLatin1String(" + chr$(13) + chr$(10) + "), QLatin1String("@"));
        vf.sMultiLineHeading = raw.mid(raw.indexOf(QLatin1Char('=')) + 2);
        break;
    }
    case Vf::SetOperation: vf.sSetOperation = afterWord(plain, QStringLiteral("SetOperation")); break;
    case Vf::SetFormula: vf.sSetFormula = afterWord(plain, QStringLiteral("SetFormula")); break;
    case Vf::AddVirtualField: vf.sAddVirtualField = afterWord(plain, QStringLiteral("AddVirtualField")); break;
    }
}

QString ViewModel::ReplaceSemiWithColon(const QString& sString)
{
    QString s = sString;
    s.replace(QLatin1Char(';'), QLatin1Char(':'));
    return s;
}

QString ViewModel::RemoveCRLFinFirstPos(const QString& sString)
{
    // Drops one character only, so "\n\nStatus" becomes "\nStatus".
    if (!sString.isEmpty() && (sString.at(0) == QLatin1Char('\r') || sString.at(0) == QLatin1Char('\n')))
        return sString.mid(1);
    return sString;
}

// --- the field records ------------------------------------------------------------------

QString ViewModel::GetTableTitle(const ViewDictionary& dictionary, const QString& table)
{
    return dictionary.TableTitle(table);
}

QString ViewModel::GetTableID(const ViewDictionary& dictionary, const QString& TableName)
{
    const QString key = dictionary.KeyField(TableName);
    // The result has a leading dot, ready to follow a table name. Without a key in the dictionary,
    // table "wr" gives ".wr_id".
    if (key.isEmpty())
        return QLatin1Char('.') + TableName + QStringLiteral("_id");
    return QLatin1Char('.') + key;
}

// Pads a heading at the top so that shorter ones take as many lines as those of three. Breaks are
// counted by character, a CR LF pair as two: "Status" gets two line feeds, "Work\r\nRequest" has a
// count of 2 and gets one, and a count above 2 gets none.
QString ViewModel::ShapeTableHeading(const QString& heading)
{
    auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    const qsizetype n = heading.size();
    // Breaks among the last two characters are taken as the heading's end: they are left out of
    // the count, and the text is cut before them.
    const qsizetype lastTwo = qMax<qsizetype>(0, n - 2);
    int count = 0;
    for (qsizetype i = 0; i < lastTwo; ++i)
        if (isBreak(heading.at(i)))
            ++count;
    QString shaped = heading;
    std::optional<QString> chosen;
    for (qsizetype i = lastTwo; i < n; ++i) {
        if (!isBreak(heading.at(i)))
            continue;
        const QString candidate = heading.left(i);
        // Both candidates start alike, so the smaller is the shorter, which cuts at the first of
        // the two breaks.
        if (!chosen || candidate < *chosen)
            chosen = candidate;
    }
    if (chosen)
        shaped = *chosen;
    if (count == 0)
        return QStringLiteral("\n\n") + shaped;
    if (count <= 2)
        return QLatin1Char('\n') + shaped;
    return shaped;
}

// A width statement goes before the dictionary's size. Widths of 19 and 20 give 3610 and 7440.
// Without one, sizes 6, 7 and 19 give 875, 1050 and 2850; from 20 up the result is 2440, or size *
// 15 for string format 40, so 2000 gives 30000.
qint32 ViewModel::FieldWidth(const QString& widthStatement, const QString& size, qint16 stringFormat)
{
    // Both are read as whole numbers, rounded half to even.
    auto whole = [](const QString& text) { return qint64(std::nearbyint(qBound(-1e15, modZTQ::Val(text), 1e15))); };
    if (!widthStatement.isEmpty()) {
        const qint64 w = whole(widthStatement);
        return w < 20 ? qint32(w * 190) : 7440;
    }
    const qint64 s = whole(size);
    if (s < 7)
        return 875;
    if (s < 20)
        return qint32(s * 150);
    return stringFormat == 40 ? qint32(qMin<qint64>(s * 15, 2147483647)) : 2440;
}

// Goes through the statements once, in file order, and builds the field records and, for each
// table group, the column format, titles and rule. Because tables are collected in the same pass,
// an AddOwner or AddAssigned must come before the fields of its table. ParseText has to have run
// first.
void ViewModel::CountFields(const ViewDictionary& dictionary)
{
    lFieldCtr = 0;
    aFields.clear();
    asTableFormat.clear();
    asTableTitles.clear();
    asTableRule.clear();
    struct TableEntry {
        QString table;
        QString layout;
    };
    QList<TableEntry> tables;
    // Outside the loop on purpose of the lookup below: a field whose table is not listed keeps the
    // group of the field before it, and 0 holds until a first match.
    qint16 group = 0;
    const QString rule = QString(70, QLatin1Char('_')) + QLatin1Char('|');

    // Groups count from 1 and serve directly as indexes, so the lists are filled up with empty
    // entries as far as the group asked for.
    auto ensureGroup = [this](int g) {
        while (asTableFormat.size() <= g) {
            asTableFormat.append(QString());
            asTableTitles.append(QString());
            asTableRule.append(QString());
        }
    };

    for (const ViewStatement& st : gaViewStatements) {
        const QString& kind = st.sKind;
        if (kind == QLatin1String("ReportTitle")) {
            sReportTitle = st.sArg1;
        } else if (kind == QLatin1String("AddAssigned") || kind == QLatin1String("AddOwner")) {
            // Bounded before it becomes a whole number: the file may give any digits.
            tables.append({st.sArg1, QString::number(smallNumber(st.sArg2))});
        } else if (kind == QLatin1String("FldOn") || kind == QLatin1String("AddBreak") ||
                   kind == QLatin1String("AddStat")) {
            const qsizetype dot = st.sArg1.indexOf(QLatin1Char('.'));
            const QString table = dot < 0 ? st.sArg1 : st.sArg1.left(dot);
            QString name = dot < 0 ? QString() : st.sArg1.mid(dot + 1);
            // There is no early exit, so a table listed twice counts with its later entry.
            for (int i = 0; i < tables.size(); ++i)
                if (tables.at(i).table == table)
                    group = qint16(i + 1);
            // Only the name for the lookup and sName change; sFullName keeps what the file wrote.
            const QString lower = name.toLower();
            if (lower == QLatin1String("use") || lower == QLatin1String("use1"))
                name = gsEqUseField;
            const std::optional<ViewFieldDef> def = dictionary.Field(table, name);
            // The record is added even when the dictionary does not know the field, so lFieldCtr
            // and the size of aFields stay equal.
            ++lFieldCtr;
            aFields.append(ViewField());
            if (def) {
                ViewField& f = aFields.last();
                const QString heading = def->sHeading;
                f.sName = name;
                f.sFullName = st.sArg1;
                f.sHeading = heading;
                f.iStringFormat = def->iStringFormat;
                f.sDataType = def->sDataType;
                f.iDecimals = def->iDecimals;
                f.iNumFormat = def->iNumFormat;
                f.iGroup = group;
                f.iLayout = group >= 1 && group <= tables.size() ? smallNumber(tables.at(group - 1).layout) : 0;
                SetLayoutNo(f.iLayout);
                const QString shaped = f.iLayout == 0 ? ShapeTableHeading(heading) : heading;
                QString oneLine = heading;
                // Each break character becomes a blank here, so "Work\r\nRequest" gives "Work
                // Request:" with two blanks.
                if (f.iStringFormat == 40) {
                    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
                    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
                    f.sHeading = oneLine + QLatin1Char(':');
                }
                // Here LF is dropped and CR becomes the blank, giving "Work Request:". After the
                // step above no breaks are left, and since oneLine itself never got the colon, it
                // is not doubled.
                if (f.iLayout != 0) {
                    oneLine.remove(QLatin1Char('\n'));
                    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
                    f.sHeading = oneLine + QLatin1Char(':');
                }
                // Only FldOn makes a column or a memo format; AddBreak and AddStat end with their
                // record.
                if (kind == QLatin1String("FldOn")) {
                    f.lWidth = FieldWidth(st.sArg2, def->sSize, f.iStringFormat);
                    if (f.iStringFormat == 40 && f.iLayout != 0) {
                        // The label's width comes from the titles gathered so far in the group, so
                        // the field's place in the file matters: 20 characters give 20 * 45 = 900,
                        // and 60 give 60 * 12 = 720.
                        const qsizetype titles = f.iGroup < asTableTitles.size() ? asTableTitles.at(f.iGroup).size() : 0;
                        const qint16 label = qint16(titles > 50 ? titles * 12 : titles * 45);
                        f.sMemoFormat = QStringLiteral("<~") + QString::number(label) + QStringLiteral("|<") +
                                        QString::number(f.lWidth) + QLatin1Char(';');
                    } else {
                        f.sAlign = f.iStringFormat == 25 && def->iPrimaryKey == 0 ? QStringLiteral("~>")
                                                                                  : QStringLiteral("<~");
                        // Format, titles and rule grow together, one piece per column, which keeps
                        // them matched. A width of 2280 adds "<~2280|" to the format. A statement
                        // without a dot has no field name and gets no column.
                        if (!f.sName.isEmpty()) {
                            ensureGroup(f.iGroup);
                            asTableFormat[f.iGroup] += f.sAlign + QString::number(f.lWidth) + QLatin1Char('|');
                            asTableTitles[f.iGroup] += RemoveCRLFinFirstPos(shaped) + QLatin1Char('|');
                            asTableRule[f.iGroup] += rule;
                        }
                    }
                }
            }
        }
        // The table's title only fills a gap, whereas a ReportTitle statement replaces the title
        // wherever it stands in the file.
        if (sReportTitle.isEmpty() && kind == QLatin1String("StartDef")) {
            sReportTitle = GetTableTitle(dictionary, st.sArg1);
            if (sReportTitle.isEmpty())
                sReportTitle = st.sArg1.toUpper();
        }
    }
    lFieldCount = lFieldCtr;
    for (int g = 0; g < asTableFormat.size(); ++g) {
        // The bar after the last column becomes the semicolon that ends the row. Entries added
        // only as filling are empty, and back() needs at least one character.
        if (!asTableFormat[g].isEmpty())
            asTableFormat[g].back() = QLatin1Char(';');
        if (!asTableTitles[g].isEmpty())
            asTableTitles[g].back() = QLatin1Char(';');
    }
}

// Also empties the report title, which CountFields does not reset; call this before reading
// another view into the same model, or the earlier title can remain.
void ViewModel::Clear()
{
    *this = ViewModel();
}
