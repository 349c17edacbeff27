#pragma once
// The demo databases of one test program, one per engine, built on first use,
// and the program's connection pointed at one of them.

#include "core/clsDB.h"
#include "core/modDbLogin.h"
#include "core/modTavrin.h"
#include "tests/support/Engines.h"
#include "tests/support/FixtureDb.h"

#include <QStringList>
#include <map>
#include <memory>

namespace testsupport {

class DemoDbs {
public:
    // The engine's demo database (its `setup` statements run once, when it is
    // built) with gsDbEngine, gsConnect and the login set for it; nullptr
    // with the reason in error() when it cannot be built or opened.
    FixtureDb* use(const QString& engine, const QStringList& setup = {})
    {
        auto it = m_dbs.find(engine);
        if (it == m_dbs.end()) {
            FixtureOptions options;
            options.demo = true;
            auto fixture = std::make_unique<FixtureDb>(engineOfCode(engine), options);
            if (!fixture->isValid()) {
                m_error = fixture->errorText();
                return nullptr;
            }
            for (const QString& s : setup)
                if (!fixture->exec(s, &m_error))
                    return nullptr;
            it = m_dbs.emplace(engine, std::move(fixture)).first;
        }
        FixtureDb* db = it->second.get();
        gsDbEngine = db->engineCode();
        gsConnect = db->connectString();
        if (db->engine() == DbEngine::PostgreSQL)
            modDbLogin::SetUserName(db->user());
        if (goDB().iError != 0) {
            m_error = goDB().sError;
            return nullptr;
        }
        return db;
    }
    QString error() const { return m_error; }
    void clear() { m_dbs.clear(); }

private:
    std::map<QString, std::unique_ptr<FixtureDb>> m_dbs;
    QString m_error;
};

} // namespace testsupport
