#pragma once
// What every connection needs set before the program's first statement.

#include "platform/odbc.h"

#include <memory>

namespace platform::odbc {

// PostgreSQL: turns standard_conforming_strings on for the session and checks
// that it is on, so that a backslash in a literal is an ordinary character
// and a doubled apostrophe is the whole escape of a text, as on every other
// engine (a server or database set to "off" would let a backslash end a
// literal early). False, with `error`, when it cannot be set. Other engines
// need nothing.
bool prepareSession(const std::shared_ptr<Connection>& conn, Error& error);

} // namespace platform::odbc
