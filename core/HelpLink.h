#pragma once
// How a window below the shell opens the help book at a context number: the
// help module installs the opener once (modHelp::InstallF1Help); without one the
// call does nothing.

#include <functional>

class QWidget;

namespace HelpLink {

using ContextOpener = std::function<void(QWidget* caller, int context)>;

inline ContextOpener& contextOpener()
{
    static ContextOpener opener;
    return opener;
}

inline void SetContextOpener(ContextOpener opener) { contextOpener() = std::move(opener); }

inline void OpenContext(QWidget* caller, int context)
{
    if (contextOpener())
        contextOpener()(caller, context);
}

} // namespace HelpLink
