/*
 * Keeps registry hives as in-memory trees of keys and values, parsed from text files and written
 * back to them. Functions that touch a hive take the cache mutex and get the tree from hiveFor(),
 * which parses the file again when its stamp has changed. Reads copy their results out of the
 * tree. Changes go through modify(), which adds a lock file against other processes, refreshes the
 * tree, runs a callback on it and replaces the file with serialize()'s text. The mutex is not
 * recursive, so code running under it must use the internal helpers, not the functions that lock.
 */
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLockFile>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtDebug>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::registry {

namespace {

// This is the only header serialize() writes, so a REGEDIT4 file that gets changed comes back as a
// version-5 file in UTF-8.
const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");

// QString::compare() does not depend on the locale, so a name matches the same entry whatever
// language the user runs in.
bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Skipping empty parts makes "\A\\B\" the same path as "A\B". The root's own path gives an empty
// list, so callers must check for that before they use first() or last().
QStringList pathParts(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// The deepest key a hive holds (the registry's own limit). A deeper key in a
// file is damage; a deeper path given to a write is refused.
constexpr qsizetype kMaxKeyDepth = 512;

// Subkeys are held by pointer, so a Key keeps its address when others are added beside it. Values
// lie directly in their vector, so a Value pointer is good only until the next insertion or
// removal. Destroying a key destroys its whole subtree by recursion, one level per depth, which
// kMaxKeyDepth keeps bounded.
struct Key {
    QString name;
    std::vector<std::unique_ptr<Key>> subkeys;
    std::vector<Value> values;

    Key* child(const QString& n) const
    {
        for (const auto& k : subkeys)
            if (sameName(k->name, n))
                return k.get();
        return nullptr;
    }
    // Does not look for an existing key of that name, so callers try child() first. A duplicate
    // could not be reached by name, since child() returns the first match.
    Key* addChild(const QString& n)
    {
        subkeys.push_back(std::make_unique<Key>());
        subkeys.back()->name = n;
        return subkeys.back().get();
    }
    Value* findValue(const QString& n)
    {
        for (auto& v : values)
            if (sameName(v.name, n))
                return &v;
        return nullptr;
    }
};

// What identifies one state of a file on disk. A rename gives a new inode, an
// edit in place a new modification time or size.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeSec = 0;
    qint64 mtimeNsec = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// When stat() fails the stamp keeps its defaults. Two such stamps compare equal, so a hive without
// a file is not loaded again on each call, and the stamp differs as soon as the file appears.
FileStamp stampOf(const QString& file)
{
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0) {
        s.exists = true;
        s.size = qint64(st.st_size);
        s.mtimeSec = qint64(st.st_mtim.tv_sec);
        s.mtimeNsec = qint64(st.st_mtim.tv_nsec);
        s.inode = quint64(st.st_ino);
    }
    return s;
}

// One cached file. Setting `loaded` to false makes the next hiveFor() read the file again whatever
// its stamp, and `damaged` makes modify() refuse to write while reads still use what was parsed.
struct Hive {
    QString file;
    QString rootName;
    Key root;
    bool loaded = false;
    FileStamp stamp;
    QString problem;   // "" when the last read was complete
    bool damaged = false;
};

// Guards the map and the trees in it. A Key or Value pointer must not be used after the lock is
// released, because another call may reload or clear the hive it points into.
std::mutex& cacheMutex()
{
    static std::mutex m;
    return m;
}

// The key is the full file path, not the root, so a root whose folder changes gets a new entry
// instead of the tree of the old file.
std::map<QString, std::unique_ptr<Hive>>& cache()
{
    static std::map<QString, std::unique_ptr<Hive>> c;
    return c;
}

QString userRegistryDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/tavrin/registry");
}

const QString kMachineRegistryDir = QStringLiteral("/etc/tavrin/registry");

// Decides by path, not by root: the machine folder also counts as such when the environment
// variable names it, and a HKEY_LOCAL_MACHINE hive kept elsewhere does not.
bool isMachineFolder(const QString& dir)
{
    return QDir::cleanPath(dir) == kMachineRegistryDir;
}

// Evaluated again on each call, so the answer can change while the program runs, for example when
// the machine folder is created after HKEY_LOCAL_MACHINE was first read from the user's folder.
QString registryDir(Root root)
{
    const QString env = qEnvironmentVariable("TAVRIN_REGISTRY_DIR");
    if (!env.isEmpty())
        return env;
    if (root == Root::LocalMachine) {
        if (QFileInfo(kMachineRegistryDir).isDir())
            return kMachineRegistryDir;
    }
    return userRegistryDir();
}

// ---------------------------------------------------------------------------
// Reading the export format.

// The text of a hive file. A file in the version-5 format is Unicode; one
// that is not valid UTF-8 is decoded as far as it goes and reported (in
// `problem`), so that the hive counts as damaged and is never rewritten with
// its names and values garbled. Only a REGEDIT4 file may be ANSI.
QString decodeBytes(const QByteArray& bytes, QString& problem)
{
    // Callers cut the byte order mark off first. The text is returned even on an error, so that
    // the readable part can still be parsed.
    const auto withBom = [&problem](QStringDecoder::Encoding encoding, const QByteArray& rest) {
        QStringDecoder d(encoding);
        QString text = d(rest);
        if (d.hasError())
            problem = QStringLiteral("not valid Unicode text");
        return text;
    };
    if (bytes.startsWith("\xFF\xFE"))
        return withBom(QStringDecoder::Utf16LE, bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return withBom(QStringDecoder::Utf16BE, bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return withBom(QStringDecoder::Utf8, bytes.mid(3));
    QStringDecoder d(QStringDecoder::Utf8);
    QString text = d(bytes);
    if (!d.hasError())
        return text;
    // Reached only when the bytes are not valid UTF-8, so a REGEDIT4 file that is valid UTF-8 has
    // already been read as such. Latin-1 has a character for every byte value, so this branch
    // cannot fail and leaves `problem` unset.
    if (bytes.trimmed().startsWith(kHeader4.toLatin1()))
        return QString::fromLatin1(bytes);   // an ANSI file (REGEDIT4)
    // The first byte that does not decode, to name its line.
    QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    qsizetype line = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes.at(i) != '\n')
            continue;
        (void)probe(QByteArrayView(bytes).sliced(start, i - start));
        if (probe.hasError())
            break;
        ++line;
        start = i + 1;
    }
    problem = QStringLiteral("line %1: not valid UTF-8").arg(line);
    return text;
}

QString decodeFile(const QByteArray& bytes, QString& problem)
{
    const QString text = decodeBytes(bytes, problem);
    // A name or text that is not valid UTF-16 (a lone surrogate) could not
    // be written back as it was read.
    if (problem.isEmpty() && !text.isValidUtf16())
        problem = QStringLiteral("not valid Unicode text");
    return text;
}

// Parses a quoted text starting at `pos` (on the opening quote). On success
// `pos` is just past the closing quote.
bool parseQuoted(const QString& line, qsizetype& pos, QString& out)
{
    out.clear();
    if (pos >= line.size() || line.at(pos) != QLatin1Char('"'))
        return false;
    ++pos;
    while (pos < line.size()) {
        const QChar c = line.at(pos);
        if (c == QLatin1Char('\\') && pos + 1 < line.size()) {
            const QChar n = line.at(pos + 1);
            if (n == QLatin1Char('\\') || n == QLatin1Char('"')) {
                out += n;
            } else {
                out += c;
                out += n;
            }
            pos += 2;
            continue;
        }
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        out += c;
        ++pos;
    }
    // The line ended before the closing quote. `pos` and `out` hold a partial result here, so
    // callers must not use them.
    return false;
}

// "25,00," gives the two bytes 25 00, while "25,,00" fails because only the last item may be
// empty. Empty text is valid and gives empty data, which is how hexLine() writes a value without
// bytes. After a failure `out` may hold the bytes before the bad item.
bool parseHexBytes(const QString& text, QByteArray& out)
{
    out.clear();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    const QStringList items = t.split(QLatin1Char(','));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString item = items.at(i).trimmed();
        if (item.isEmpty() && i == items.size() - 1)
            break;   // a trailing comma
        bool ok = false;
        const uint b = item.toUInt(&ok, 16);
        if (!ok || item.size() > 2 || b > 0xFF)
            return false;
        out.append(char(b));
    }
    return true;
}

QByteArray widenAnsi(const QByteArray& ansi)
{
    // hex(1), hex(2) and hex(7) data of a REGEDIT4 file are ANSI bytes.
    QByteArray out;
    // A zero after each byte turns Latin-1 into UTF-16LE: 41 42 becomes 41 00 42 00, the text
    // "AB". From then on the value looks the same as one from a version-5 file.
    out.reserve(ansi.size() * 2);
    for (char c : ansi) {
        out.append(c);
        out.append('\0');
    }
    return out;
}

// Adds to the hive's tree without clearing it, so load() empties the root first. A bad line is
// recorded in `problems` and parsing goes on with the next one; only a wrong header stops it.
class Parser {
public:
    explicit Parser(Hive& hive) : m_hive(hive) {}

    void parse(const QString& text)
    {
        QStringList lines = text.split(QLatin1Char('\n'));
        for (QString& l : lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        qsizetype i = 0;
        while (i < lines.size() && lines.at(i).trimmed().isEmpty())
            ++i;
        if (i == lines.size())
            return;   // an empty file is an empty hive
        const QString header = lines.at(i).trimmed();
        if (header == kHeader5) {
            m_ansi = false;
        } else if (header == kHeader4) {
            m_ansi = true;
        } else {
            problem(i, QStringLiteral("not a registry file (first line \"%1\")").arg(header.left(60)));
            return;
        }
        m_current = nullptr;
        m_skipping = false;
        for (++i; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (line.startsWith(QLatin1Char('['))) {
                section(i, line);
                continue;
            }
            if (line.startsWith(QLatin1Char('"')) || line.startsWith(QLatin1Char('@'))) {
                // Hex data may continue on the following lines after a "\".
                QString full = line;
                const qsizetype first = i;
                bool cut = false;
                while (full.endsWith(QLatin1Char('\\')) && isHexValue(full)) {
                    const QString next = i + 1 < lines.size() ? lines.at(i + 1).trimmed() : QString();
                    if (next.isEmpty()) {
                        cut = true;
                        break;
                    }
                    full.chop(1);
                    full += next;
                    ++i;
                }
                // A value whose continuation is missing is dropped whole, not stored with the
                // bytes read so far. The report names the line the value began on, as `i` may have
                // moved past it.
                if (cut)
                    problem(first, QStringLiteral("hex value cut short"));
                else
                    valueLine(first, full);
                continue;
            }
            problem(i, QStringLiteral("unrecognised line"));
        }
    }

    QStringList problems;

private:
    // Reads past the quoted name before looking for the data, so that "=hex" inside a name is not
    // mistaken for it. Text values must not match, or one ending in a backslash would swallow the
    // next line.
    static bool isHexValue(const QString& line)
    {
        // After the name: =hex: or =hex(n):
        qsizetype pos = 0;
        QString name;
        if (line.startsWith(QLatin1Char('@')))
            pos = 1;
        else if (!parseQuoted(line, pos, name))
            return false;
        const QString rest = line.mid(pos).trimmed();
        if (!rest.startsWith(QLatin1Char('=')))
            return false;
        return rest.mid(1).trimmed().startsWith(QLatin1String("hex"), Qt::CaseInsensitive);
    }

    void problem(qsizetype lineIndex, const QString& what)
    {
        problems << QStringLiteral("line %1: %2").arg(lineIndex + 1).arg(what);
    }

    void section(qsizetype i, const QString& line)
    {
        // Set before any check, so that each early return below leaves the parser ignoring the
        // values that follow. Otherwise they would land in the previous section's key.
        m_current = nullptr;
        m_skipping = true;   // values of a bad section are skipped unreported
        // The last bracket closes the section, so a key name may itself contain "]".
        const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
        if (close < 0) {
            problem(i, QStringLiteral("key line without \"]\""));
            return;
        }
        QString path = line.mid(1, close - 1);
        const bool remove = path.startsWith(QLatin1Char('-'));
        if (remove)
            path.remove(0, 1);
        QStringList parts = pathParts(path);
        if (parts.isEmpty() || !sameName(parts.first(), m_hive.rootName)) {
            problem(i, QStringLiteral("key \"%1\" is not below %2").arg(path.left(80), m_hive.rootName));
            return;
        }
        parts.removeFirst();
        if (parts.size() > kMaxKeyDepth) {
            problem(i, QStringLiteral("key nested deeper than %1 levels").arg(kMaxKeyDepth));
            return;
        }
        // A "[-key]" line returns with m_skipping still set, so values listed below it are ignored
        // and not reported.
        if (remove) {
            removeKey(parts);
            return;
        }
        // Walks down from the root and creates what is missing. A section that repeats an earlier
        // key, in any case, adds to that key and keeps its first spelling.
        Key* k = &m_hive.root;
        for (const QString& p : parts) {
            Key* c = k->child(p);
            k = c ? c : k->addChild(p);
        }
        m_current = k;
        m_skipping = false;
    }

    // Erasing the entry frees the whole subtree, unlike deleteKey(), which refuses a key with
    // subkeys. A path that does not exist is not a problem, and the root itself is left alone.
    void removeKey(const QStringList& parts)
    {
        if (parts.isEmpty())
            return;
        Key* parent = &m_hive.root;
        for (qsizetype j = 0; j + 1 < parts.size() && parent; ++j)
            parent = parent->child(parts.at(j));
        if (!parent)
            return;
        auto& subs = parent->subkeys;
        for (auto it = subs.begin(); it != subs.end(); ++it)
            if (sameName((*it)->name, parts.last())) {
                subs.erase(it);
                return;
            }
    }

    void valueLine(qsizetype i, const QString& line)
    {
        // No current key means one of two things: no section has been seen yet, which is reported,
        // or the last section was bad or a removal, which stays silent so that one bad key line
        // does not yield a report per value.
        if (!m_current) {
            if (!m_skipping)
                problem(i, QStringLiteral("value outside a key"));
            return;
        }
        qsizetype pos = 0;
        QString name;
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (!parseQuoted(line, pos, name)) {
            problem(i, QStringLiteral("value name without its closing quote"));
            return;
        }
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        if (pos >= line.size() || line.at(pos) != QLatin1Char('=')) {
            problem(i, QStringLiteral("value without \"=\""));
            return;
        }
        ++pos;
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        const QString data = line.mid(pos);

        Value v;
        v.name = name;
        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype p = 0;
            QString text;
            if (!parseQuoted(data, p, text) || !data.mid(p).trimmed().isEmpty()) {
                problem(i, QStringLiteral("text value \"%1\" not closed properly").arg(name));
                return;
            }
            v.type = TypeSz;
            v.data = stringData(text);
        } else if (data == QLatin1String("-")) {
            auto& vals = m_current->values;
            for (auto it = vals.begin(); it != vals.end(); ++it)
                if (sameName(it->name, name)) {
                    vals.erase(it);
                    break;
                }
            return;
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const QString digits = data.mid(6).trimmed();
            bool ok = false;
            // Eight hex digits are the most a 32-bit number can have. The digits are the number
            // itself, not its bytes in order: "0000000c" is 12 and is stored as 0c 00 00 00.
            const uint n = digits.toUInt(&ok, 16);
            if (!ok || digits.isEmpty() || digits.size() > 8) {
                problem(i, QStringLiteral("bad dword value \"%1\"").arg(name));
                return;
            }
            v.type = TypeDword;
            v.data = dwordData(n);
        } else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            qsizetype colon = data.indexOf(QLatin1Char(':'));
            if (colon < 0) {
                problem(i, QStringLiteral("bad hex value \"%1\"").arg(name));
                return;
            }
            const QString head = data.left(colon).toLower();
            if (head == QLatin1String("hex")) {
                v.type = TypeBinary;
            } else if (head.startsWith(QLatin1String("hex(")) && head.endsWith(QLatin1Char(')'))) {
                bool ok = false;
                // Takes what stands between "hex(" and ")" as a hexadecimal type code: "hex(b)"
                // has 6 characters, so mid(4, 1) gives "b", which is type 11. Codes without a name
                // in the Type enum are kept too.
                v.type = head.mid(4, head.size() - 5).toUInt(&ok, 16);
                if (!ok) {
                    problem(i, QStringLiteral("bad hex type of \"%1\"").arg(name));
                    return;
                }
            } else {
                problem(i, QStringLiteral("bad hex value \"%1\"").arg(name));
                return;
            }
            if (!parseHexBytes(data.mid(colon + 1), v.data)) {
                problem(i, QStringLiteral("bad hex bytes in \"%1\"").arg(name));
                return;
            }
            // Only the text types are widened. Other data in a REGEDIT4 file is plain bytes and
            // would be corrupted by added zeros.
            if (m_ansi && (v.type == TypeSz || v.type == TypeExpandSz || v.type == TypeMultiSz))
                v.data = widenAnsi(v.data);
        } else {
            problem(i, QStringLiteral("unknown data of \"%1\"").arg(name));
            return;
        }
        // A name that occurs twice under one key takes the later type and data, but keeps the
        // place and spelling of the first.
        if (Value* old = m_current->findValue(name)) {
            old->type = v.type;
            old->data = v.data;
        } else {
            m_current->values.push_back(v);
        }
    }

    Hive& m_hive;
    Key* m_current = nullptr;
    bool m_skipping = false;
    bool m_ansi = false;
};

// Replaces the whole tree, so Key and Value pointers taken from this hive earlier are dangling
// afterwards.
void load(Hive& h)
{
    h.root = Key{};
    h.problem.clear();
    h.damaged = false;
    h.loaded = true;
    // Taken before the file is read. If another program changes the file during the read, the
    // stamp kept here is the older one, so the next hiveFor() sees a difference and reads again.
    h.stamp = stampOf(h.file);
    // A missing file is an empty hive without a problem, so the first write is allowed and creates
    // it.
    if (!h.stamp.exists)
        return;
    QFile f(h.file);
    QByteArray bytes;
    bool readOk = f.open(QIODevice::ReadOnly);
    if (readOk) {
        bytes = f.readAll();
        // readAll() returns what it got even when it fails midway, so the error state must be
        // checked as well. A partial read taken for a full one could later be written back over
        // the complete file.
        readOk = f.error() == QFileDevice::NoError;
    }
    if (!readOk) {
        h.problem = QStringLiteral("%1: cannot be read: %2").arg(h.file, f.errorString());
        h.damaged = true;
    } else {
        Parser p(h);
        QString undecodable;
        const QString text = decodeFile(bytes, undecodable);
        if (!undecodable.isEmpty())
            p.problems << undecodable;
        // Runs even when decoding reported a problem, so the keys that could be read stay
        // available. The recorded problem still marks the hive as damaged.
        p.parse(text);
        if (!p.problems.isEmpty()) {
            // Keeps the message short: with 8 problems it lists 5 and then "3 more".
            QStringList shown = p.problems.mid(0, 5);
            if (p.problems.size() > 5)
                shown << QStringLiteral("%1 more").arg(p.problems.size() - 5);
            h.problem = h.file + QStringLiteral(": ") + shown.join(QStringLiteral("; "));
            h.damaged = true;
        }
    }
    if (h.damaged)
        qWarning().noquote() << "registry: hive" << h.problem
                             << "- the unreadable part is ignored and the file is not written";
}

// The caller must hold cacheMutex(). The reference stays valid until resetCache(), but any call
// may rebuild the tree inside it, so look keys up again after calling this a second time.
Hive& hiveFor(Root root)
{
    const QString file = hiveFile(root);
    auto& c = cache();
    auto it = c.find(file);
    if (it == c.end()) {
        auto h = std::make_unique<Hive>();
        h->file = file;
        h->rootName = rootName(root);
        it = c.emplace(file, std::move(h)).first;
    }
    Hive& h = *it->second;
    if (!h.loaded || !(stampOf(h.file) == h.stamp))
        load(h);
    return h;
}

// ---------------------------------------------------------------------------
// Writing the export format.

QString quoted(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// Decides whether text can be stored in quotes and come back with the same bytes. Data without its
// terminating zero, of odd length, or with a zero inside would lose that form, and a line break
// would split the line. Example: 48 00 69 00 00 00 is written as "Hi", but 48 00 69 00 has no
// terminator and stays hex.
bool isPlainText(const QByteArray& data, QString& text)
{
    if (data.size() < 2 || data.size() % 2 != 0 || !data.endsWith(QByteArray(2, '\0')))
        return false;
    text = stringFromData(data);
    for (QChar c : text)
        if (c.unicode() == 0 || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    // A lone surrogate has no UTF-8 form: such a value keeps its bytes as hex.
    return text.isValidUtf16();
}

// Writes the bytes as two-digit pairs and wraps in the form that Parser::parse() joins again.
// Breaks come only after a comma with more bytes to follow, so the last line never ends in a
// backslash.
QString hexLine(const QString& prefix, const QByteArray& data)
{
    QString out = prefix;
    qsizetype lineLen = out.size();
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QString b = QStringLiteral("%1").arg(uint(uchar(data.at(i))), 2, 16, QLatin1Char('0'));
        out += b;
        lineLen += 2;
        if (i + 1 < data.size()) {
            out += QLatin1Char(',');
            ++lineLen;
            // With the 8-character prefix "A"=hex: each byte adds 3, so the first line breaks
            // after 23 bytes, at 8 + 69 = 77. Later lines start at 2 for their indent and take 25
            // bytes.
            if (lineLen > 76) {
                out += QStringLiteral("\\\n  ");
                lineLen = 2;
            }
        }
    }
    return out;
}

QString valueText(const Value& v)
{
    const QString name = v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
    QString text;
    if (v.type == TypeSz && isPlainText(v.data, text))
        return name + QLatin1Char('=') + quoted(text);
    // Data of another size would not survive the dword form, which stands for exactly four bytes.
    // It falls through to the last line and is written as hex(4).
    if (v.type == TypeDword && v.data.size() == 4) {
        const quint32 n = dwordFromData(v.data);
        return name + QStringLiteral("=dword:%1").arg(n, 8, 16, QLatin1Char('0'));
    }
    if (v.type == TypeBinary)
        return hexLine(name + QStringLiteral("=hex:"), v.data);
    // arg() is applied to the literal before the name is joined on, so a "%1" within a value name
    // is left alone. The type is in hexadecimal, as valueLine() reads it.
    return hexLine(name + QStringLiteral("=hex(%1):").arg(v.type, 0, 16), v.data);
}

// Writes the keys depth first, without recursion. A key with neither values
// nor subkeys is written as a section of its own; a key without values that
// has subkeys is not, since the first section below it creates it again in
// the same place: so a deep chain of keys is written once, not once per level.
QByteArray serialize(const Hive& h)
{
    QString out = kHeader5 + QStringLiteral("\n\n");
    struct Frame {
        const Key* key;
        size_t next;         // the next subkey to visit
        qsizetype pathSize;  // the length of `path` up to this key
    };
    QString path = h.rootName;
    // The root starts on the stack without a section of its own. It gets one only for its values,
    // since load() creates the root in any case.
    std::vector<Frame> stack{{&h.root, 0, path.size()}};
    if (!h.root.values.empty()) {
        out += QLatin1Char('[') + path + QStringLiteral("]\n");
        for (const Value& v : h.root.values)
            out += valueText(v) + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.key->subkeys.size()) {
            stack.pop_back();
            continue;
        }
        // `next` is advanced before the push at the end of the loop, because push_back() may move
        // the frames and leave `f` dangling. `k` refers to a Key outside the stack, so it stays
        // valid.
        const Key& k = *f.key->subkeys[f.next++];
        // Cuts the path back to the parent before the next name is added. Below HKEY_CURRENT_USER
        // (17 characters), visiting A makes the path 19 long; its sibling C first cuts it back to
        // 17.
        path.truncate(f.pathSize);
        path += QLatin1Char('\\') + k.name;
        // Writing empty leaf keys is what lets createKey() last, and what keeps a parent in the
        // file after its last subkey is deleted.
        if (!k.values.empty() || k.subkeys.empty()) {
            out += QLatin1Char('[') + path + QStringLiteral("]\n");
            for (const Value& v : k.values)
                out += valueText(v) + QLatin1Char('\n');
            out += QLatin1Char('\n');
        }
        stack.push_back({&k, 0, path.size()});
    }
    return out.toUtf8();
}

// Runs `change` on the hive under the hive's lock file, on its state as it is
// on disk, then writes the file. `change` returns false (with `error`) when it
// has nothing to do; the file is then not written.
template <typename Change>
bool modify(Root root, QString* error, Change change)
{
    // Gives the reason only to a caller that asked for one, and returns false so that each exit
    // can be a single statement.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString file = hiveFile(root);
    const QString dir = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("cannot create the registry folder %1").arg(dir));
    // The user's hives hold their settings and logins: the folder is the
    // user's alone, and so is every hive file written in it. The machine
    // hive in the machine folder stays readable by every user.
    const bool privateHive = !isMachineFolder(dir);
    // Applies to whatever folder is in use other than the machine folder, including one named by
    // the environment variable, and is repeated on each change.
    if (privateHive)
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    // Waits up to 5 seconds for another process. The caller already holds cacheMutex(), so other
    // registry calls in this program wait as well. The lock is released when `lock` goes out of
    // scope, on every return path.
    if (!lock.tryLock(5000)) {
        if (lock.error() == QLockFile::LockFailedError)
            return fail(QStringLiteral("the hive %1 is locked by another program").arg(file));
        return fail(QStringLiteral("cannot write in the registry folder %1").arg(dir));
    }
    // Must come after the lock is taken. A change that another process wrote before then is picked
    // up through the stamp; a tree fetched earlier could overwrite it.
    Hive& h = hiveFor(root);
    if (h.damaged)
        return fail(QStringLiteral("not written, the hive file could not be read fully: %1").arg(h.problem));
    QString why;
    // A callback that returns false must have left the tree untouched. The hive stays cached as it
    // is, so a half-made change would be visible to readers and be saved with the next write.
    if (!change(h, why))
        return fail(why);
    QSaveFile out(file);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) {
        const QByteArray bytes = serialize(h);
        ok = out.write(bytes) == bytes.size();
        // Done before commit(), so the file already has its narrow permissions when it appears
        // under its final name.
        if (ok && privateHive)
            ok = out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ok = ok && out.commit();
        if (!ok)
            out.cancelWriting();
    }
    if (!ok) {
        // The tree in memory already holds the change that did not reach the disk. Dropping it
        // keeps later reads in step with the file.
        h.loaded = false;   // the file is as it was: read it again next time
        return fail(QStringLiteral("cannot write %1: %2").arg(file, out.errorString()));
    }
    // The commit gave the file a new stamp. Recording it avoids parsing again what was just
    // written.
    h.stamp = stampOf(file);
    return true;
}

// Returns null as soon as one level is missing and creates nothing. The empty path gives the root
// key, so it is found in every hive.
Key* findKey(Hive& h, const QString& path)
{
    Key* k = &h.root;
    for (const QString& p : pathParts(path)) {
        k = k->child(p);
        if (!k)
            return nullptr;
    }
    return k;
}

// Must pass before makeKey() runs. A deeper key would be written to the file, and the parser would
// then report it as damage at the next load, which blocks all further writes to that hive.
bool depthAllowed(const QString& path, QString* error)
{
    if (pathParts(path).size() <= kMaxKeyDepth)
        return true;
    if (error)
        *error = QStringLiteral("a key cannot be nested deeper than %1 levels").arg(kMaxKeyDepth);
    return false;
}

// Creates each missing level, and leaves existing ones with the spelling they have. It does not
// check the depth itself.
Key* makeKey(Hive& h, const QString& path)
{
    Key* k = &h.root;
    for (const QString& p : pathParts(path)) {
        Key* c = k->child(p);
        k = c ? c : k->addChild(p);
    }
    return k;
}

} // namespace

// The result serves as the file's base name and as the first part of each section path, so
// changing one of these strings makes existing hive files unreadable.
QString rootName(Root root)
{
    switch (root) {
    case Root::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case Root::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case Root::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    return QString();
}

// Takes no lock and reads no file. The cleaned path matters because hiveFor() uses it as the cache
// key: a folder given with a trailing slash must not lead to a second copy of the hive.
QString hiveFile(Root root)
{
    return QDir::cleanPath(registryDir(root)) + QLatin1Char('/') + rootName(root) + QStringLiteral(".reg");
}

QString hiveProblem(Root root)
{
    std::lock_guard g(cacheMutex());
    return hiveFor(root).problem;
}

void resetCache()
{
    std::lock_guard g(cacheMutex());
    cache().clear();
}

bool keyExists(Root root, const QString& path)
{
    std::lock_guard g(cacheMutex());
    return findKey(hiveFor(root), path) != nullptr;
}

// The depth is checked before any lock is taken or file touched. An existing key returns true
// without a write, so this succeeds for such a key even in a damaged hive, which modify() would
// refuse.
bool createKey(Root root, const QString& path, QString* error)
{
    if (!depthAllowed(path, error))
        return false;
    std::lock_guard g(cacheMutex());
    if (findKey(hiveFor(root), path))
        return true;   // nothing to write
    return modify(root, error, [&](Hive& h, QString&) {
        makeKey(h, path);
        return true;
    });
}

bool deleteKey(Root root, const QString& path, QString* error)
{
    std::lock_guard g(cacheMutex());
    return modify(root, error, [&](Hive& h, QString& why) {
        const QStringList parts = pathParts(path);
        if (parts.isEmpty()) {
            why = QStringLiteral("a root key cannot be deleted");
            return false;
        }
        // For a key directly below the root the joined path is empty, and findKey() then returns
        // the root as its parent.
        Key* parent = findKey(h, QStringList(parts.mid(0, parts.size() - 1)).join(QLatin1Char('\\')));
        Key* k = parent ? parent->child(parts.last()) : nullptr;
        if (!k) {
            why = QStringLiteral("the key does not exist");
            return false;
        }
        // Without this test the erase below would silently take the whole subtree with it.
        if (!k->subkeys.empty()) {
            why = QStringLiteral("the key has subkeys");
            return false;
        }
        auto& subs = parent->subkeys;
        for (auto it = subs.begin(); it != subs.end(); ++it)
            if (it->get() == k) {
                subs.erase(it);
                break;
            }
        return true;
    });
}

QStringList subkeyNames(Root root, const QString& path)
{
    std::lock_guard g(cacheMutex());
    QStringList names;
    if (Key* k = findKey(hiveFor(root), path))
        for (const auto& s : k->subkeys)
            names << s->name;
    return names;
}

// Returns a copy, since a pointer into the tree could dangle once the mutex is released.
std::optional<Value> value(Root root, const QString& path, const QString& name)
{
    std::lock_guard g(cacheMutex());
    if (Key* k = findKey(hiveFor(root), path))
        if (Value* v = k->findValue(name))
            return *v;
    return std::nullopt;
}

bool setValue(Root root, const QString& path, const QString& name, quint32 type,
              const QByteArray& data, QString* error)
{
    if (!depthAllowed(path, error))
        return false;
    std::lock_guard g(cacheMutex());
    return modify(root, error, [&](Hive& h, QString&) {
        Key* k = makeKey(h, path);
        // Only type and data are replaced; setting "COUNT" over an existing "Count" keeps the name
        // "Count". The file is written even when the new data equals the old.
        if (Value* v = k->findValue(name)) {
            v->type = type;
            v->data = data;
        } else {
            k->values.push_back(Value{name, type, data});
        }
        return true;
    });
}

// The key itself stays when its last value goes; serialize() then writes it as an empty section if
// it has no subkeys.
bool deleteValue(Root root, const QString& path, const QString& name, QString* error)
{
    std::lock_guard g(cacheMutex());
    return modify(root, error, [&](Hive& h, QString& why) {
        Key* k = findKey(h, path);
        if (!k) {
            why = QStringLiteral("the key does not exist");
            return false;
        }
        for (auto it = k->values.begin(); it != k->values.end(); ++it)
            if (sameName(it->name, name)) {
                k->values.erase(it);
                return true;
            }
        why = QStringLiteral("the value does not exist");
        return false;
    });
}

QStringList valueNames(Root root, const QString& path)
{
    std::lock_guard g(cacheMutex());
    QStringList names;
    if (Key* k = findKey(hiveFor(root), path))
        for (const Value& v : k->values)
            names << v.name;
    return names;
}

// Writes the low byte first whatever the machine's byte order: "A" becomes 41 00 00 00, the last
// two bytes being the terminator.
QByteArray stringData(const QString& text)
{
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    out.append(2, '\0');
    return out;
}

QString stringFromData(const QByteArray& data)
{
    QString text;
    text.reserve(data.size() / 2);
    // The casts to uchar matter where char is signed: without them a byte such as AC would extend
    // into the high bits. AC 20 gives U+20AC. An odd last byte is ignored.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        text.append(QChar(char16_t(uchar(data.at(i)) | (uchar(data.at(i + 1)) << 8))));
    // Removes one zero at most, so data without a terminator keeps all its text.
    if (text.endsWith(QChar(u'\0')))
        text.chop(1);
    return text;
}

// The items "a" and "b" give 61 00 00 00 62 00 00 00 00 00: a zero after each, then the list's own
// zero, which stringData() adds. An empty list gets one zero here, so that its data is still two
// zeros long.
QByteArray multiStringData(const QStringList& items)
{
    QString joined;
    for (const QString& s : items)
        joined += s + QChar(u'\0');
    if (items.isEmpty())
        joined += QChar(u'\0');
    return stringData(joined);
}

// Shifting instead of copying memory makes the order the same on every machine: 0x12345678 becomes
// 78 56 34 12.
QByteArray dwordData(quint32 n)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((n >> (8 * i)) & 0xFF);
    return out;
}

// Bytes past the fourth are ignored. Callers for which the size matters, such as valueText() and
// textValue(), check it themselves.
quint32 dwordFromData(const QByteArray& data)
{
    quint32 n = 0;
    for (int i = 0; i < 4 && i < data.size(); ++i)
        n |= quint32(uchar(data.at(i))) << (8 * i);
    return n;
}

QString expandEnvironmentStrings(const QString& text)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), pos);
        if (open < 0) {
            out += text.mid(pos);
            break;
        }
        const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        const QString name = text.mid(open + 1, close - open - 1);
        QString found;
        bool have = false;
        if (!name.isEmpty()) {
            // The exact name wins. Only without one are the names compared ignoring case, and then
            // the first match in the key list is taken.
            if (env.contains(name)) {
                found = env.value(name);
                have = true;
            } else {
                for (const QString& k : env.keys())
                    if (sameName(k, name)) {
                        found = env.value(k);
                        have = true;
                        break;
                    }
            }
        }
        if (have) {
            // The variable's value goes straight to the output and is not scanned again, so a "%"
            // inside it is not expanded.
            out += found;
            pos = close + 1;
        } else {
            // Not a variable: the reference stays as written.
            out += text.mid(open, close - open + 1);
            pos = close + 1;
        }
    }
    return out;
}

// Takes no lock itself: value() locks and hands back a copy, and the expansion then runs outside
// the mutex.
QString textValue(Root root, const QString& path, const QString& name, const QString& fallback)
{
    const std::optional<Value> v = value(root, path, name);
    if (!v)
        return fallback;
    switch (v->type) {
    case TypeSz:
    case TypeMultiSz:
        return stringFromData(v->data);
    case TypeExpandSz:
        return expandEnvironmentStrings(stringFromData(v->data));
    // Shown as a signed number: data ff ff ff ff gives "-1", not "4294967295".
    case TypeDword:
        if (v->data.size() == 4)
            return QString::number(qint32(dwordFromData(v->data)));
        break;
    default:
        break;
    }
    // Every other type, and a dword that is not four bytes long, comes back with one character per
    // byte.
    return QString::fromLatin1(v->data);
}

} // namespace platform::registry
