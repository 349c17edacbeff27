/*
 * Moves text between a QString and a file as two bytes per UTF-16 code unit, low byte first.
 * Replacing and appending both encode through utf16le, and getFile reverses it pair by pair.
 */
#include "schematool/cFile.h"

#include <QFile>

namespace rst {

namespace {
QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes.append(char(u & 0xff));
        bytes.append(char(u >> 8));
    }
    return bytes;
}
} // namespace

bool cFile::getFile(const QString& sFilename, QString& sContents)
{
    sContents.clear();
    QFile f(sFilename);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    sContents.reserve(bytes.size() / 2);
    // An odd last byte has no partner and is dropped: five bytes give two characters. The uchar
    // casts keep bytes from 0x80 up from being sign-extended into the high half.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        sContents += QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
    return true;
}

bool cFile::setFile(const QString& sFilename, const QString& sContents)
{
    QFile::remove(sFilename);
    QFile f(sFilename);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = utf16le(sContents);
    return f.write(bytes) == bytes.size();
}

bool cFile::appendFile(const QString& sFilename, const QString& sContents)
{
    QFile f(sFilename);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = utf16le(sContents);
    return f.write(bytes) == bytes.size();
}

} // namespace rst
