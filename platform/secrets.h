#pragma once
// Protected secrets (stored logins): AES-256-GCM through OpenSSL with a
// per-user key file that only the user can read, created on first use.
//
// The key file is $TAVRIN_SECRETS_KEY, else secrets.key in the user's
// tavrin config folder (~/.config/tavrin). Protected data is
// "TVS1" + 12-byte nonce + cipher text + 16-byte tag; the text is UTF-8.
// Data that cannot be unprotected (another key, damaged data, no key file)
// gives no value, and callers treat it as absent.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::secrets {

// The key file's path.
QString keyFilePath();
// The protected form of the text; empty when no key can be had (the error,
// when asked for, says why). A key file that is missing, or damaged (not a
// key), is made anew.
QByteArray protect(const QString& text, QString* error = nullptr);
// The text of protected data; nothing when it cannot be unprotected.
std::optional<QString> unprotect(const QByteArray& data);
// True when the data has the form protect() writes.
bool looksProtected(const QByteArray& data);

} // namespace platform::secrets
