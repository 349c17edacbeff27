#pragma once
// cDataCol: the schema model of one target: the target's current tables and
// columns (curSchemaCol), read when the model is created, and the source
// dictionary, read by the update sections that need it.
//
// curSchemaCol: key = table name in upper case, trimmed; item = a set of the
// table's columns (key = column name in upper case, trimmed; item = the
// column name as the target spells it, trimmed). curSchemaTablesCol: the
// same keys, the table names as the target spells them.

#include "schematool/CHive.h"

namespace rst {

class cDBado;

class cDataCol : public HiveObject {
public:
    cDataCol(cDBado& target, cDBado* source);
    ~cDataCol() override;

    CHivePtr curSchemaCol;
    CHivePtr curSchemaTablesCol;
    bool bCurSchemaLoaded = false;

    // Reads every table and column of the target.
    void PopCurSchemaCol();

    cDBado& Target() { return m_target; }
    cDBado* Source() { return m_source; }
    void setSource(cDBado* source) { m_source = source; }

private:
    cDBado& m_target;
    cDBado* m_source;
};

} // namespace rst
