#pragma once
// Shared by the view report tests: a field dictionary and result rows held in
// memory, and the sample views of the demo.

#include "reports/ViewModel.h"
#include "reports/ViewReport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QStringList>

namespace viewtest {

// Fields by "table.field"; titles and key fields by table.
class FakeDictionary : public ViewDictionary {
public:
    QHash<QString, ViewFieldDef> fields;
    QHash<QString, QString> titles;
    QHash<QString, QString> keys;
    mutable QStringList asked;   // every name asked for, as given

    // A field: heading, size, string format, data type, decimals, number format, key position.
    FakeDictionary& field(const QString& full, const QString& heading, int size = 12, int stringFormat = 0,
                          const QString& dataType = QStringLiteral("1"), int decimals = 0, int numFormat = 0,
                          int primaryKey = 0)
    {
        ViewFieldDef d;
        d.sHeading = heading;
        d.sSize = QString::number(size);
        d.iStringFormat = qint16(stringFormat);
        d.sDataType = dataType;
        d.iDecimals = qint16(decimals);
        d.iNumFormat = qint16(numFormat);
        d.iPrimaryKey = qint16(primaryKey);
        fields.insert(full, d);
        return *this;
    }

    std::optional<ViewFieldDef> Field(const QString& table, const QString& name) const override
    {
        asked << table + QLatin1Char('.') + name;
        const auto it = fields.constFind(table + QLatin1Char('.') + name);
        if (it == fields.constEnd())
            return std::nullopt;
        return *it;
    }
    QString TableTitle(const QString& table) const override { return titles.value(table); }
    QString KeyField(const QString& table) const override { return keys.value(table); }
};

// Rows of named columns (names compared without regard to case, as the
// query layer does); a name the rows lack reads as empty and is counted.
class FakeRows : public ViewRows {
public:
    QList<QMap<QString, QString>> rows;
    mutable QStringList missing;
    qsizetype at = 0;

    FakeRows& row(const QMap<QString, QString>& values)
    {
        QMap<QString, QString> lower;
        for (auto it = values.begin(); it != values.end(); ++it)
            lower.insert(it.key().toLower(), it.value());
        rows << lower;
        return *this;
    }
    bool AtRow() const override { return at < rows.size(); }
    QString Value(const QString& column) const override
    {
        const auto& r = rows.at(at);
        const auto it = r.constFind(column.toLower());
        if (it == r.constEnd()) {
            missing << column;
            return QString();
        }
        return *it;
    }
    void Next() override { ++at; }
};

// The statements of a view text (lines joined by CR LF).
inline ViewModel parsed(const QStringList& lines)
{
    ViewModel m;
    m.ParseText(lines.join(QStringLiteral("\r\n")));
    return m;
}

// The sample views shipped with the demo: file name -> content.
inline QMap<QString, QByteArray> sampleViews()
{
    QMap<QString, QByteArray> out;
    const QString root = QStringLiteral(TAVRIN_TEST_DATA "/../demo/views");
    for (const QString& folder : {root + QStringLiteral("/Common"), root}) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.avw")}, QDir::Files)) {
            QFile f(folder + QLatin1Char('/') + name);
            if (f.open(QIODevice::ReadOnly))
                out.insert(name, f.readAll());
        }
    }
    return out;
}

} // namespace viewtest
