/*
 * Turns text into an authenticated, encrypted byte string and back with AES-256-GCM, under one key
 * kept in a file. protect() reads that key, or writes a new one when none of the right length can
 * be read, and seals the text under a fresh nonce. unprotect() checks the form, reads the same key
 * without ever creating one, and gives the text only after the tag has been verified. Both sides
 * depend on the same byte layout and on the same order of cipher calls, so a change to one has to
 * be made in the other.
 */
#include "platform/secrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace platform::secrets {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
// Opens the stored data and is also fed to the cipher as authenticated data. Changing it makes
// data stored earlier unreadable, as looksProtected() would refuse it.
const QByteArray kMagic("TVS1");

// Frees the context on every return path. The free call accepts null, so a failed allocation needs
// no special case here; the users test ctx before their first cipher call.
struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The key of the key file, empty when there is none or it is not a key.
QByteArray readKey()
{
    QFile f(keyFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray key = f.readAll();
    // Only the length is tested: 31 or 33 bytes count as no key, any 32 bytes as one.
    if (key.size() != kKeyBytes)
        return QByteArray();
    // Whatever else could read it is taken away.
    if (f.permissions() != kOwnerOnly)
        f.setPermissions(kOwnerOnly);
    return key;
}

QByteArray createKey(QString* error)
{
    QByteArray key(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1) {
        if (error)
            *error = QStringLiteral("No random numbers for a new key.");
        return QByteArray();
    }
    const QString path = keyFilePath();
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return QByteArray();
    }
    // Comes before the write, so that the permissions are asked for while the file is still empty.
    f.setPermissions(kOwnerOnly);
    // The result is not tested here because QSaveFile remembers a failed write and commit() then
    // fails, leaving the file at the path as it was.
    f.write(key);
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return QByteArray();
    }
    QFile::setPermissions(path, kOwnerOnly);
    return key;
}

} // namespace

QString keyFilePath()
{
    const QString env = qEnvironmentVariable("TAVRIN_SECRETS_KEY");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tavrin/secrets.key");
}

bool looksProtected(const QByteArray& data)
{
    // The smallest size accepted is 4 + 12 + 16 = 32 bytes, which is what an empty text gives.
    // unprotect() relies on this: its cipher length cannot become negative.
    return data.startsWith(kMagic) && data.size() >= kMagic.size() + kNonceBytes + kTagBytes;
}

QByteArray protect(const QString& text, QString* error)
{
    QByteArray key = readKey();
    if (key.isEmpty())
        key = createKey(error);
    if (key.isEmpty())
        return QByteArray();
    // GCM must not meet the same nonce twice under one key, so each call draws a new one. It is no
    // secret and travels with the data.
    QByteArray nonce(kNonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1) {
        if (error)
            *error = QStringLiteral("No random numbers for a nonce.");
        return QByteArray();
    }
    const QByteArray plain = text.toUtf8();
    QByteArray cipher(plain.size() + kTagBytes, '\0');
    CipherCtx c;
    int len = 0, total = 0;
    auto u = [](QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); };
    auto cu = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    // The order counts: the cipher first, then the nonce length, then key and nonce. The update
    // with a null output takes kMagic as data that is authenticated but not encrypted, and it has
    // to come before the text.
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, cu(key), cu(nonce)) != 1
        || EVP_EncryptUpdate(c.ctx, nullptr, &len, cu(kMagic), int(kMagic.size())) != 1
        || EVP_EncryptUpdate(c.ctx, u(cipher), &len, cu(plain), int(plain.size())) != 1) {
        if (error)
            *error = QStringLiteral("The text could not be protected.");
        return QByteArray();
    }
    total = len;
    // GCM adds no bytes here, but the tag can be read only after this call.
    if (EVP_EncryptFinal_ex(c.ctx, u(cipher) + total, &len) != 1) {
        if (error)
            *error = QStringLiteral("The text could not be protected.");
        return QByteArray();
    }
    total += len;
    QByteArray tag(kTagBytes, '\0');
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, u(tag)) != 1) {
        if (error)
            *error = QStringLiteral("The text could not be protected.");
        return QByteArray();
    }
    cipher.truncate(total);
    return kMagic + nonce + cipher + tag;
}

std::optional<QString> unprotect(const QByteArray& data)
{
    if (!looksProtected(data))
        return std::nullopt;
    const QByteArray key = readKey();
    if (key.isEmpty())
        return std::nullopt;
    const QByteArray nonce = data.mid(kMagic.size(), kNonceBytes);
    // For 37 bytes of data the cipher text is 37 - 4 - 12 - 16 = 5 bytes long.
    const QByteArray cipher = data.mid(kMagic.size() + kNonceBytes, data.size() - kMagic.size() - kNonceBytes - kTagBytes);
    QByteArray tag = data.right(kTagBytes);
    // The spare byte keeps the buffer from being empty when the cipher text is.
    QByteArray plain(cipher.size() + 1, '\0');
    CipherCtx c;
    int len = 0, total = 0;
    auto cu = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, cu(key), cu(nonce)) != 1
        || EVP_DecryptUpdate(c.ctx, nullptr, &len, cu(kMagic), int(kMagic.size())) != 1
        || EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, cu(cipher),
                             int(cipher.size())) != 1)
        return std::nullopt;
    total = len;
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1)
        return std::nullopt;
    // Compares the tag set above. Until it succeeds the bytes in plain are unverified, so none of
    // them may be returned earlier.
    if (EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &len) != 1)
        return std::nullopt;  // another key, or damaged data
    total += len;
    plain.truncate(total);
    return QString::fromUtf8(plain);
}

} // namespace platform::secrets
