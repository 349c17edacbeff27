#pragma once
// Opening a web address or a file with the desktop's program for it (the
// shell's "open" verb). The opening goes through one replaceable hook so that
// tests see what would have been opened without starting a browser.

#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// The outcome of an opening: ok, or an error number and its description.
struct ShellOpenResult {
    bool ok = true;
    int errorNumber = 0;
    QString description;
};

// The URL the default opening hands to the desktop: an address with a scheme
// ("https://...", "mailto:...") as written, a path of this machine or a
// Windows path ("C:\...", "\\server\...", "/...") as a local file, anything
// else ("www.example.com") as a web address. Invalid for a blank address.
QUrl shellUrl(const QString& address);

// Opens the address. An empty or blank address opens nothing and is not an
// error (the hook is not called). The default hook fails with
// 2 "The file was not found" for a local file that does not exist,
// 123 "The address is not valid" for an address that is no URL, and
// 31 "No program is set up to open this address" when the desktop refuses it.
ShellOpenResult shellOpen(const QString& address);

using ShellOpenHook = std::function<ShellOpenResult(const QString& address)>;
// Replaces the opening (tests); an empty hook restores the desktop's.
void setShellOpenHook(ShellOpenHook hook);

} // namespace platform
