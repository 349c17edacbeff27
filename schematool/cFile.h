#pragma once
// cFile: whole-file reads and writes of the run log, as UTF-16LE text
// without a byte-order mark.

#include <QString>

namespace rst {

class cFile {
public:
    // The whole file taken as UTF-16LE text; false when it cannot be read
    // (a missing file among them).
    static bool getFile(const QString& sFilename, QString& sContents);
    // Replaces the file with the text's UTF-16LE code units, nothing added.
    static bool setFile(const QString& sFilename, const QString& sContents);
    // Appends the text's UTF-16LE code units, creating the file when missing.
    static bool appendFile(const QString& sFilename, const QString& sContents);
};

} // namespace rst
