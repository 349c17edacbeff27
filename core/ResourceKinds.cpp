/*
 * Holds the fixed facts about each resource kind in one table and derives from them, together with
 * the parts mode, where a kind's request lines are stored, how they are keyed and how they are
 * read. The line type decides the rest: a kind with a type shares TVN_WRPT and is keyed by line
 * id, the others have a table of their own.
 */
#include "core/ResourceKinds.h"

namespace ResourceKinds {

namespace {

const QStringList kHourRates = {QStringLiteral("rate_hourly"), QStringLiteral("rate_over"),
                                QStringLiteral("rate_double")};
const QStringList kToolRates = {QStringLiteral("rate_hourly"), QStringLiteral("rate_over")};

} // namespace

const std::array<Kind, kCount>& All()
{
    // The rows must stand in the order of the Id enum, because Of uses the id as an index; a row
    // out of place would hand out another kind's columns.
    static const std::array<Kind, kCount> kinds = {{
        {Id::Trade, "TRADE", "T", "Trade", "tr_id", "hours_est", false, "TR", "description", "Select Trade",
         "Trade Code", "Description", "TR", "tr_id", kHourRates, "PMPSTR", "hours_req"},
        {Id::Tool, "TOOL", "A", "Tool", "tool_id", "hours_est", true, "TL", "tool_type", "Select Tool", "Tool Code",
         "Description", "TT", "tool_type", kToolRates, "", ""},
        {Id::Part, "PART", "P", "Part", "part_id", "qty_estimated", true, "PT", "description", "Select Part",
         "Part Code", "Description", "PT", "part_id", {QStringLiteral("cost_unit_std")}, "PMPSPT", "qty_required"},
        {Id::Other, "OTHER", "N", "Other", "part_code", "qty_estimated", false, "", "", "", "", "", "", "", {}, "",
         ""},
        {Id::Labor, "LABOR", "C", "Labor", "cf_id", "hours_est", true, "CF", "name", "Select Craftsperson",
         "Craftsperson Code", "Name", "CF", "cf_id", kHourRates, "", ""},
        {Id::ToolType, "T-TYPE", "Y", "Tool Type", "tool_type", "hours_est", false, "TT", "description",
         "Select Tool Type", "Tool Type", "Description", "TT", "tool_type", kToolRates, "PMPSTT", "hours_req"},
    }};
    return kinds;
}

const Kind& Of(Id id)
{
    return All()[size_t(id)];
}

const Kind* ByWord(const QString& word)
{
    // The comparison is exact, so "trade" or a padded "TRADE " finds nothing and callers must be
    // ready for a null result.
    for (const Kind& k : All())
        if (k.word == word)
            return &k;
    return nullptr;
}

const Kind* ByLetter(const QString& letter)
{
    for (const Kind& k : All())
        if (k.letter == letter)
            return &k;
    return nullptr;
}

QString LineTable(const Kind& kind, Stock::Mode mode)
{
    switch (kind.id) {
    case Id::Trade:
        return QStringLiteral("WRTR");
    case Id::Tool:
        return QStringLiteral("WRTL");
    case Id::Part:
        return Stock::LineTable(mode);
    case Id::Other:
        return QStringLiteral("TVN_WRPT");
    case Id::Labor:
        return QStringLiteral("WRCF");
    case Id::ToolType:
        return QStringLiteral("WRTT");
    }
    return QString();
}

QString LineType(const Kind& kind, Stock::Mode mode)
{
    // Other costs carry their type in both modes; parts need one only by location, where the two
    // share a table and the type tells them apart.
    if (kind.id == Id::Other)
        return QStringLiteral("NI");
    if (kind.id == Id::Part && mode == Stock::Mode::ByLocation)
        return QStringLiteral("M");
    return QString();
}

bool KeyedByLine(const Kind& kind, Stock::Mode mode)
{
    return !LineType(kind, mode).isEmpty();
}

bool KeyedByDate(const Kind& kind, Stock::Mode mode)
{
    // datedKey alone is not enough: it is true for parts, yet by location their line id takes over
    // and the result is false.
    return kind.datedKey && !KeyedByLine(kind, mode);
}

QString LinesQuery(const Kind& kind, const QString& requests, Stock::Mode mode)
{
    // For trades and "= 12" the result is: SELECT WRTR.*, TR.description FROM WRTR INNER JOIN TR
    // ON WRTR.tr_id = TR.tr_id where wr_id = 12. The inner join drops lines whose code is no
    // longer in the code table. The requests text goes in unquoted, so it must be a finished piece
    // of SQL.
    const QString table = LineTable(kind, mode);
    const QString type = LineType(kind, mode);
    const QString ofType = type.isEmpty() ? QString() : QStringLiteral(" and tvn_type = '") + type + QLatin1Char('\'');
    if (kind.codeTable.isEmpty())
        return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" where wr_id ") + requests + ofType;
    const QString c = kind.codeTable;
    const QString join = QStringLiteral(" FROM ") + table + QStringLiteral(" INNER JOIN ") + c + QStringLiteral(" ON ")
                         + table + QLatin1Char('.') + kind.codeColumn + QStringLiteral(" = ") + c + QLatin1Char('.')
                         + kind.codeColumn;
    // Tools name the table before wr_id and also read the code column from TL. The type filter is
    // left out because a tool line has no type.
    if (kind.id == Id::Tool)
        return QStringLiteral("SELECT ") + table + QStringLiteral(".*, ") + table + QStringLiteral(".wr_id, ") + c
               + QLatin1Char('.') + kind.codeColumn + QStringLiteral(", ") + c + QLatin1Char('.') + kind.descColumn
               + join + QStringLiteral(" where ") + table + QStringLiteral(".wr_id ") + requests;
    return QStringLiteral("SELECT ") + table + QStringLiteral(".*, ") + c + QLatin1Char('.') + kind.descColumn + join
           + QStringLiteral(" where wr_id ") + requests + ofType;
}

bool HasDoubleTime(const Kind& kind)
{
    return kind.rateColumns.contains(QStringLiteral("rate_double"));
}

} // namespace ResourceKinds
