// The archive's directory index, fuzzed through its structure: entries are built from
// fields (a name, data, how the name is stored, ZIP64 fields, a data descriptor), written
// out honestly, and then lied about field by field. Whatever the lies:
// - opening takes time in proportion to the records (a run of equal names included) and
//   ends in melodrix::Error or an index;
// - a reader of the bytes in memory and a reader of the same bytes in a file agree on
//   every name and every read;
// - every stored name is found in any letter case and with either folder separator;
// - an entry left honest reads back unchanged, unless a lie made another record's data
//   start inside its bytes;
// - reading an entry takes memory in proportion to what it really inflates to, whatever
//   size it declares.
//
// Input: a header byte (entry count in its low five bits; bit 5 adds ZIP64 end records),
// then per entry a flags byte (see Entry), a name ended by a zero byte (byte b picks
// character b - 1 of nameAlphabet, round), and data: a length byte below 0xF0 and that
// many bytes, or 0xF0 + k, a byte and a three-byte count: the byte repeated count << k
// times. Then lies to the end: an operation byte, an entry byte and a four-byte value (see
// Lie).
#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"
#include "core/text/Titles.h"
#include "FuzzSupport.h"

#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <zlib.h>

namespace {

using namespace melodrix;

// The readers refuse entries above a cap of their own, lower than the program's, so that
// an input of a few entries at the cap costs milliseconds rather than seconds; the cap's
// check is the same code whatever its value.
constexpr qint64 entryCap = qint64(4) << 20;
constexpr qint64 dataCap = entryCap; // the largest entry data built (one byte more is built)

enum EntryFlag : uint8_t {
    deflated = 0x01,
    utf8Name = 0x02, // the name in UTF-8 with the flag, even when code page 437 holds it
    unicodePathField = 0x04, // the name as "?"s in code page 437, the real one in an extra field
    zip64Fields = 0x08,
    dataDescriptor = 0x10,
    localPadding = 0x20, // an extra field in the local header that the central one lacks
};

// Letters whose case folds in ways worth trying (Kelvin sign, dotless i, final sigma,
// title-case digraphs), separators, and a character beyond the Basic Multilingual Plane.
// Whole characters: a name never holds half of a surrogate pair, which no writer can store.
const QList<uint> nameAlphabet = QStringLiteral("aAbBcCdDeEsSkKzZ/\\._- 09?%"
                                                "éÉèÈßẞσΣςıİǅǆǄ\u212A\u212BÅさﬁ\U0001D11E")
                                     .toUcs4();

// Code page 437 bytes of the characters above that it holds.
int cp437Byte(QChar c)
{
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
        return c.unicode();
    switch (c.unicode()) {
    case u'é':
        return 0x82;
    case u'É':
        return 0x90;
    case u'è':
        return 0x8A;
    case u'ß':
        return 0xE1;
    case u'σ':
        return 0xE5;
    case u'Σ':
        return 0xE4;
    case u'Å':
        return 0x8F;
    default:
        return -1;
    }
}

struct Entry {
    QString name;
    QByteArray data;
    uint8_t flags = 0;
    bool honest = true;

    // As written, then lied about.
    QByteArray storedName;
    QByteArray nameExtra; // the central extra field that holds the name, if any
    QByteArray packed;
    quint32 crc = 0;
    quint16 method = 0;
    quint16 flagBits = 0;
    qint64 at = 0; // where its local header is written
    quint64 offset = 0; // where the central directory says it is
    quint64 localCompressed = 0;
    quint64 localSize = 0;
    qint64 localNameLength = -1; // -1: as stored
    qint64 localExtraLength = -1;
    quint64 compressedSize = 0;
    quint64 size = 0;
    qint64 nameLength = -1;
    qint64 extraLength = -1;
    quint64 zip64Compressed = 0;
    qint64 end = 0; // where its bytes end
};

// A central record that repeats an entry's under another name.
struct Copy {
    int entry;
    QString name;
};

QByteArray deflateRaw(const QByteArray& data)
{
    z_stream z {};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

void put16(QByteArray& out, quint64 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray& out, quint64 v)
{
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
}

void put64(QByteArray& out, quint64 v)
{
    put32(out, v & 0xFFFFFFFF);
    put32(out, v >> 32);
}

quint32 read32(fuzz::Input& in)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(in.byte()) << (8 * i);
    return v;
}

Entry readEntry(fuzz::Input& in)
{
    Entry e;
    e.flags = in.byte();
    const QByteArrayView raw = in.until('\0');
    for (const char c : raw.first(std::min<qsizetype>(40, raw.size())))
        e.name.append(QStringView(QChar::fromUcs4(nameAlphabet[(uchar(c) - 1) % nameAlphabet.size()])));
    return e;
}

// Stores the name as the entry's flags ask: code page 437 where it fits, or UTF-8 with
// the flag, or "?"s with the real name in an Info-ZIP Unicode path field.
void storeName(const QString& name, uint8_t flags, QByteArray& stored, QByteArray& extra, quint16& flagBits)
{
    QByteArray cp437;
    bool fits = true;
    for (const QChar c : name) {
        const int b = cp437Byte(c);
        fits = fits && b >= 0;
        cp437.append(char(b >= 0 ? b : '?'));
    }
    extra.clear();
    flagBits &= ~0x0800;
    if (flags & unicodePathField) {
        stored = cp437;
        QByteArray field;
        field.append(char(1));
        put32(field, crc32(0, reinterpret_cast<const Bytef*>(cp437.constData()), uInt(cp437.size())));
        field.append(name.toUtf8());
        put16(extra, 0x7075);
        put16(extra, quint64(field.size()));
        extra.append(field);
    } else if (fits && !(flags & utf8Name)) {
        stored = cp437;
    } else {
        stored = name.toUtf8();
        flagBits |= 0x0800;
    }
}

struct Archive {
    QList<Entry> entries;
    QList<Copy> copies; // central records after the entries' own
    bool zip64End = false;
    bool honestLayout = true; // no lie that changes how the directory parses
    // Lies on the end records and the file.
    qint64 countLie = -1;
    qint64 sizeLie = -1;
    qint64 offsetLie = -1;
    int commentLength = 0;
    int prefix = 0;
    int cut = 0;
};

QByteArray localHeader(const Entry& e)
{
    QByteArray h;
    const bool zip64 = e.flags & zip64Fields;
    QByteArray extra;
    if (zip64) {
        put16(extra, 0x0001);
        put16(extra, 16);
        put64(extra, e.localSize);
        put64(extra, e.localCompressed);
    }
    if (e.flags & localPadding) {
        put16(extra, 0xCAFE);
        put16(extra, 5);
        extra.append("pad!!");
    }
    put32(h, 0x04034B50);
    put16(h, zip64 ? 45 : 20);
    put16(h, e.flagBits);
    put16(h, e.method);
    put32(h, 0x49010000);
    const bool descriptor = e.flags & dataDescriptor;
    put32(h, descriptor ? 0 : e.crc);
    put32(h, descriptor ? 0 : zip64 ? 0xFFFFFFFF : e.localCompressed);
    put32(h, descriptor ? 0 : zip64 ? 0xFFFFFFFF : e.localSize);
    put16(h, quint64(e.localNameLength >= 0 ? e.localNameLength : e.storedName.size()));
    put16(h, quint64(e.localExtraLength >= 0 ? e.localExtraLength : extra.size()));
    return h + e.storedName + extra;
}

// Appends the entry's central record, under the name given, to the directory.
void appendCentralRecord(QByteArray& r, const Entry& e, const QByteArray& name, const QByteArray& nameExtra,
    quint16 flagBits)
{
    const bool zip64 = e.flags & zip64Fields;
    const qsizetype extraSize = (zip64 ? 28 : 0) + nameExtra.size();
    put32(r, 0x02014B50);
    put16(r, zip64 ? 45 : 20);
    put16(r, zip64 ? 45 : 20);
    put16(r, flagBits);
    put16(r, e.method);
    put32(r, 0x49010000);
    put32(r, e.crc);
    put32(r, zip64 ? 0xFFFFFFFF : e.compressedSize);
    put32(r, zip64 ? 0xFFFFFFFF : e.size);
    put16(r, quint64(e.nameLength >= 0 ? e.nameLength : name.size()));
    put16(r, quint64(e.extraLength >= 0 ? e.extraLength : extraSize));
    put16(r, 0);
    put16(r, 0);
    put16(r, 0);
    put32(r, 0);
    put32(r, zip64 ? 0xFFFFFFFF : e.offset);
    r += name;
    if (zip64) {
        put16(r, 0x0001);
        put16(r, 24);
        put64(r, e.size);
        put64(r, e.zip64Compressed);
        put64(r, e.offset);
    }
    r += nameExtra;
}

// A copy's name in a case of its own: ASCII letters flipped by the bits of its number.
QString caseVariant(const QString& name, quint32 k)
{
    QString out = name;
    int bit = 0;
    for (QChar& c : out) {
        if (c.unicode() >= 0x80 || !c.isLetter())
            continue;
        if (k & (1u << (bit++ % 17)))
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return out;
}

// The whole file: local headers with their data, the central directory, the end records.
QByteArray write(Archive& a)
{
    QByteArray body;
    for (Entry& e : a.entries) {
        e.at = body.size();
        body += localHeader(e);
        body += e.packed;
        if (e.flags & dataDescriptor) {
            put32(body, 0x08074B50);
            put32(body, e.crc);
            if (e.flags & zip64Fields) {
                put64(body, e.localCompressed);
                put64(body, e.localSize);
            } else {
                put32(body, e.localCompressed);
                put32(body, e.localSize);
            }
        }
        e.end = body.size();
    }
    const qint64 directoryAt = body.size();
    QByteArray directory;
    directory.reserve((a.entries.size() + a.copies.size()) * 100);
    for (const Entry& e : std::as_const(a.entries))
        appendCentralRecord(directory, e, e.storedName, e.nameExtra, e.flagBits);
    QByteArray name;
    QByteArray nameExtra;
    for (const Copy& c : std::as_const(a.copies)) {
        const Entry& e = a.entries[c.entry];
        quint16 flagBits = e.flagBits;
        storeName(c.name, e.flags, name, nameExtra, flagBits);
        appendCentralRecord(directory, e, name, nameExtra, flagBits);
    }
    const qint64 records = a.entries.size() + a.copies.size();
    // More records than the classic end record counts need the ZIP64 one.
    const bool zip64End = a.zip64End || records >= 0xFFFF;
    QByteArray out = body + directory;
    const qint64 count = a.countLie >= 0 ? a.countLie : records;
    const qint64 size = a.sizeLie >= 0 ? a.sizeLie : directory.size();
    const qint64 offset = a.offsetLie >= 0 ? a.offsetLie : directoryAt;
    if (zip64End) {
        const qint64 at = out.size();
        put32(out, 0x06064B50);
        put64(out, 44);
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, quint64(count));
        put64(out, quint64(count));
        put64(out, quint64(size));
        put64(out, quint64(offset));
        put32(out, 0x07064B50);
        put32(out, 0);
        put64(out, quint64(at));
        put32(out, 1);
    }
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, zip64End ? 0xFFFF : quint64(count) & 0xFFFF);
    put16(out, zip64End ? 0xFFFF : quint64(count) & 0xFFFF);
    put32(out, zip64End ? 0xFFFFFFFF : quint64(size) & 0xFFFFFFFF);
    put32(out, zip64End ? 0xFFFFFFFF : quint64(offset) & 0xFFFFFFFF);
    put16(out, quint64(a.commentLength));
    out += QByteArray(std::min(a.commentLength, 64), 'c');
    out = QByteArray(a.prefix, 'P') + out;
    out.chop(std::min<qsizetype>(a.cut, out.size()));
    return out;
}

void applyLie(Archive& a, fuzz::Input& in)
{
    const uint8_t op = in.byte() % 20;
    Entry& e = a.entries[in.byte() % a.entries.size()];
    const quint32 v = read32(in);
    const bool local = op < 12 && op != 11;
    if (local)
        e.honest = false;
    switch (op) {
    case 0:
        e.offset = v;
        break;
    case 1:
        e.offset = quint64(std::max<qint64>(0, qint64(e.offset) + qint8(v & 0xFF)));
        break;
    case 2:
        e.compressedSize = v;
        e.zip64Compressed = v;
        break;
    case 3:
        e.size = v;
        break;
    case 4:
        e.crc ^= v;
        break;
    case 5:
        e.method = quint16(v);
        break;
    case 6:
        e.flagBits ^= quint16(v);
        break;
    case 7:
        e.localCompressed = v;
        break;
    case 8:
        e.localSize = v;
        break;
    case 9:
        e.localNameLength = v & 0xFFFF;
        break;
    case 10:
        e.localExtraLength = v & 0xFFFF;
        break;
    case 11: { // the entry's record points at another's header
        e.honest = false;
        const Entry& other = a.entries[v % a.entries.size()];
        e.offset = other.offset;
        break;
    }
    case 12: { // copies of the entry's record: in a case of their own, exactly alike, or
        // under names of their own (the top two bits of the value)
        const quint32 count = std::min<quint32>(v & 0x3FFFF, quint32(150'000 - a.copies.size()));
        const int index = int(&e - a.entries.data());
        for (quint32 k = 0; k < count; ++k) {
            a.copies.append({ index,
                (v >> 30) == 0       ? caseVariant(e.name, k + 1)
                    : (v >> 30) == 1 ? e.name + u'~' + QString::number(k)
                                     : e.name });
        }
        break;
    }
    case 13:
        a.countLie = v & 0xFFFF;
        break;
    case 14:
        a.sizeLie = v;
        break;
    case 15:
        a.offsetLie = v;
        break;
    case 16:
        a.commentLength = int(v & 0xFFFF);
        break;
    case 17:
        e.honest = false;
        e.nameLength = v & 0xFFFF;
        break;
    case 18:
        e.honest = false;
        e.extraLength = v & 0xFFFF;
        break;
    case 19:
        a.prefix = int(v & 0xFF);
        a.cut = int((v >> 8) & 0xFFF);
        break;
    }
    if (op >= 13)
        a.honestLayout = false;
}

QString errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        if (e.message().isEmpty())
            fuzz::fail(QStringLiteral("an error without a message"));
        return e.message();
    }
    return {};
}

// What a read gives: the bytes, or the error.
QByteArray readOf(const ArchiveReader& reader, const QString& name, bool pieces)
{
    QByteArray bytes;
    const QString error = errorOf([&] {
        if (!pieces) {
            bytes = reader.extract(name);
            return;
        }
        reader.extract(name, [&bytes](QByteArrayView piece, qint64) { bytes += piece; });
    });
    return error.isEmpty() ? bytes : "error: " + error.toUtf8();
}

// The name in another letter case where that case folds alike, separators swapped.
QString otherCase(const QString& name, quint32 seed)
{
    QString out = name;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (c == u'/' || c == u'\\') {
            out[i] = (seed >> (i % 31)) & 1 ? QChar(u'\\') : QChar(u'/');
            continue;
        }
        if (c.isSurrogate())
            continue;
        const QChar other = (seed >> (i % 31)) & 1 ? c.toUpper() : c.toLower();
        if (other.toCaseFolded() == c.toCaseFolded())
            out[i] = other;
    }
    return out;
}

QString keyOf(const QString& name)
{
    return titleKey(QString(name).replace(u'\\', u'/'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    Archive a;
    const uint8_t header = in.byte();
    a.zip64End = header & 0x20;
    const int count = 1 + (header & 0x1F);
    for (int i = 0; i < count && !in.atEnd(); ++i) {
        Entry e = readEntry(in);
        const uint8_t length = in.byte();
        if (length < 0xF0) {
            e.data = in.take(length).toByteArray();
        } else {
            const char byte = char(in.byte());
            const qint64 low = in.byte();
            const qint64 repeat = (low | qint64(in.byte()) << 8 | qint64(in.byte()) << 16) << (length - 0xF0);
            e.data = QByteArray(qsizetype(std::min(repeat, dataCap + 1)), byte);
        }
        e.crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size())));
        e.method = (e.flags & deflated) ? 8 : 0;
        e.packed = (e.flags & deflated) ? deflateRaw(e.data) : e.data;
        e.flagBits = (e.flags & dataDescriptor) ? 0x0008 : 0;
        storeName(e.name, e.flags, e.storedName, e.nameExtra, e.flagBits);
        e.localCompressed = e.compressedSize = e.zip64Compressed = quint64(e.packed.size());
        e.localSize = e.size = quint64(e.data.size());
        a.entries.append(std::move(e));
    }
    if (a.entries.isEmpty())
        return 0;
    // Where the headers go, so that the directory says so and lies may point there.
    write(a);
    for (Entry& e : a.entries)
        e.offset = quint64(e.at);
    while (!in.atEnd())
        applyLie(a, in);
    const QByteArray bytes = write(a);

    const QString shown = QStringLiteral("archive.db");
    ArchiveReader inMemory(entryCap);
    ArchiveReader inFile(entryCap);
    // A damaged directory is found by the index, built on a thread of its own meanwhile.
    const QString memoryError = errorOf([&] {
        inMemory.openBytes(bytes, shown);
        inMemory.waitIndexed();
    });
    const QString fileError = errorOf([&] {
        inFile.open(fuzz::writeScratch(shown, bytes));
        inFile.waitIndexed();
    });
    if (memoryError != fileError)
        fuzz::fail(QStringLiteral("the readers disagree on opening: %1 | %2").arg(memoryError, fileError));
    if (!memoryError.isEmpty())
        return 0;

    const QStringList names = inMemory.entryNames();
    const QStringList fileNames = a.copies.size() < 1000 ? inFile.entryNames() : names;
    if (names != fileNames)
        fuzz::fail(QStringLiteral("the readers list different names"));
    // Many records: a spread of them is read, the first and last always.
    const qsizetype step = std::max<qsizetype>(1, names.size() / 64);
    for (qsizetype i = 0; i < names.size(); i += (i < 64 ? 1 : step)) {
        const QString& name = names[i];
        const QString other = otherCase(name, quint32(i * 2654435761u));
        if (!inMemory.contains(name) || !inMemory.contains(other) || !inFile.contains(other))
            fuzz::fail(QStringLiteral("a stored name is not found: %1 as %2").arg(name, other));
        for (const bool pieces : { false, true }) {
            fuzz::PeakMemory::start();
            const QByteArray read = readOf(inMemory, other, pieces);
            // What an entry can inflate to is bounded by the file; a size declared beyond
            // that must not be allocated up front. The room doubles as the data comes, and
            // while it grows the old room and the new are both held: three times the data.
            const qint64 inflatable = std::min<qint64>(entryCap + 1, 1032 * bytes.size());
            const qint64 bound = 3 * inflatable + 4 * bytes.size() + (4 << 20);
            if (fuzz::PeakMemory::peak() > bound)
                fuzz::fail(QStringLiteral("reading %1 took %2 bytes, more than %3")
                               .arg(name)
                               .arg(fuzz::PeakMemory::peak())
                               .arg(bound));
            if (read != readOf(inFile, other, pieces))
                fuzz::fail(QStringLiteral("the readers read %1 differently").arg(name));
        }
    }

    // Honest entries read back as they were written, unless another record starts within
    // their bytes. The directory parses as written here, so its names are the records'.
    if (!a.honestLayout)
        return 0;
    if (names.size() != a.entries.size() + a.copies.size())
        fuzz::fail(
            QStringLiteral("%1 names listed for %2 records").arg(names.size()).arg(a.entries.size() + a.copies.size()));
    QList<quint64> starts;
    for (const Entry& e : std::as_const(a.entries))
        starts.append(e.offset);
    for (const Copy& c : std::as_const(a.copies))
        starts.append(a.entries[c.entry].offset);
    QSet<QString> keys;
    for (qsizetype i = 0; i < a.entries.size(); ++i) {
        const Entry& e = a.entries[i];
        const bool first = !keys.contains(keyOf(names[i]));
        keys.insert(keyOf(names[i]));
        if (!e.honest)
            continue;
        if (names[i] != e.name)
            fuzz::fail(QStringLiteral("the honest name %1 reads as %2").arg(e.name, names[i]));
        const qsizetype within = std::count_if(starts.begin(), starts.end(),
            [&](quint64 s) { return qint64(s) >= e.at && qint64(s) < e.end; });
        if (!first || within > 1 || e.data.size() > entryCap)
            continue;
        for (const bool pieces : { false, true }) {
            const QByteArray read = readOf(inMemory, e.name, pieces);
            if (read != e.data)
                fuzz::fail(QStringLiteral("the honest entry %1 reads back as %2")
                               .arg(e.name, QString::fromUtf8(read.left(200))));
        }
    }
    return 0;
}
