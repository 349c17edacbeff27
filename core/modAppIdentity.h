#pragma once
// The two globals that every program of the product sets first: the title of
// its message boxes and its per-user registry key. They live apart from the
// main program's start-up module so that the schema tool, which shares the
// registry class, the settings helpers and the message boxes, has them too.

#include <QString>

inline QString gsAppTitle;       // "Tavrin " / "Tavrin Remote Schema Tool " (trailing blank)
inline QString gsRegKey;         // "Software\Halvern\Tavrin"
