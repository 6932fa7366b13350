#include "ZipDirectory.h"

#include "core/base/Error.h"
#include "core/text/AsciiCase.h"
#include "core/text/TitleHash.h"
#include "core/text/Titles.h"

#include <QChar>
#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <zlib.h>

namespace melodrix {

namespace {

    class FileBytes final : public ArchiveBytes {
    public:
        explicit FileBytes(int fd, qint64 size)
            : m_fd(fd)
        {
            m_size = size;
        }
        ~FileBytes() override { ::close(m_fd); }

        qint64 readAt(qint64 offset, char* out, qint64 length) const override
        {
            qint64 done = 0;
            while (done < length) {
                const ssize_t got = ::pread(m_fd, out + done, size_t(length - done), off_t(offset + done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    return -1;
                if (got == 0)
                    break;
                done += got;
            }
            return done;
        }

        void willRead(qint64 offset, qint64 length) const override
        {
#ifdef POSIX_FADV_WILLNEED
            ::posix_fadvise(m_fd, off_t(offset), off_t(length), POSIX_FADV_WILLNEED);
#else
            Q_UNUSED(offset);
            Q_UNUSED(length);
#endif
        }

    private:
        int m_fd;
    };

    class MemoryBytes final : public ArchiveBytes {
    public:
        explicit MemoryBytes(QByteArray bytes)
            : m_bytes(std::move(bytes))
        {
            m_size = m_bytes.size();
        }

        qint64 readAt(qint64 offset, char* out, qint64 length) const override
        {
            if (offset < 0 || length < 0)
                return -1;
            const qint64 n = std::clamp<qint64>(m_size - offset, 0, length);
            if (n > 0)
                std::memcpy(out, m_bytes.constData() + offset, size_t(n));
            return n;
        }

    private:
        QByteArray m_bytes;
    };

    constexpr quint32 directoryEndSignature = 0x06054b50;
    constexpr quint32 zip64EndSignature = 0x06064b50;
    constexpr quint32 zip64LocatorSignature = 0x07064b50;
    constexpr quint32 directorySignature = 0x02014b50;
    constexpr qint64 directoryEndSize = 22;
    constexpr qint64 zip64EndSize = 56;
    constexpr qint64 zip64LocatorSize = 20;
    constexpr qint64 directoryRecordSize = 46;
    constexpr quint16 utf8Flag = 0x0800;

    Error notAZip(const QString& shown, const QString& why)
    {
        return Error(QCoreApplication::translate("ZipDirectory", "Cannot open archive %1: %2").arg(shown, why));
    }

    Error damagedDirectory(const QString& shown, const QString& why)
    {
        return notAZip(shown, QCoreApplication::translate("ZipDirectory", "the archive is damaged (%1)").arg(why));
    }

    QByteArray readBlock(const ArchiveBytes& bytes, qint64 offset, qint64 length, const QString& shown)
    {
        QByteArray block(qsizetype(length), Qt::Uninitialized);
        const qint64 got = bytes.readAt(offset, block.data(), length);
        if (got < 0)
            throw notAZip(shown, QCoreApplication::translate("ZipDirectory", "it cannot be read"));
        if (got != length)
            throw damagedDirectory(shown, QCoreApplication::translate("ZipDirectory", "it ends too early"));
        return block;
    }

    // Reads the ZIP64 end record that the locator before the classic end record points to.
    void readZip64End(const ArchiveBytes& bytes, const char* locator, qint64 limit, ZipDirectoryEnd& end,
        const QString& shown)
    {
        if (qFromLittleEndian<quint32>(locator + 4) != 0 || qFromLittleEndian<quint32>(locator + 16) > 1)
            throw notAZip(shown,
                QCoreApplication::translate("ZipDirectory", "archives split over several files are not supported"));
        const quint64 at = qFromLittleEndian<quint64>(locator + 8);
        if (at > quint64(limit - zip64EndSize))
            throw damagedDirectory(shown,
                QCoreApplication::translate("ZipDirectory", "the ZIP64 end record lies outside the file"));
        const QByteArray record = readBlock(bytes, qint64(at), zip64EndSize, shown);
        const char* r = record.constData();
        if (qFromLittleEndian<quint32>(r) != zip64EndSignature)
            throw damagedDirectory(shown,
                QCoreApplication::translate("ZipDirectory", "no ZIP64 end record where the locator points"));
        if (qFromLittleEndian<quint32>(r + 16) != 0 || qFromLittleEndian<quint32>(r + 20) != 0)
            throw notAZip(shown,
                QCoreApplication::translate("ZipDirectory", "archives split over several files are not supported"));
        const quint64 count = qFromLittleEndian<quint64>(r + 32);
        const quint64 size = qFromLittleEndian<quint64>(r + 40);
        const quint64 offset = qFromLittleEndian<quint64>(r + 48);
        if (offset > quint64(at) || size > quint64(at) - offset || count > size / directoryRecordSize)
            throw damagedDirectory(shown,
                QCoreApplication::translate("ZipDirectory", "the central directory does not fit the file"));
        end.offset = qint64(offset);
        end.size = qint64(size);
        end.count = qint64(count);
    }

    ZipDirectoryEnd findDirectoryEnd(const ArchiveBytes& bytes, const QString& shown)
    {
        if (bytes.size() < directoryEndSize)
            throw notAZip(shown, QCoreApplication::translate("ZipDirectory", "it is not a ZIP archive"));
        // The end record is the last thing in the file but for a comment of up to 64 KiB.
        const qint64 tailSize = std::min<qint64>(bytes.size(), directoryEndSize + 0xFFFF + zip64LocatorSize);
        const qint64 tailStart = bytes.size() - tailSize;
        const QByteArray tail = readBlock(bytes, tailStart, tailSize, shown);
        qint64 at = tailSize - directoryEndSize;
        for (; at >= 0; --at) {
            const char* p = tail.constData() + at;
            if (qFromLittleEndian<quint32>(p) == directoryEndSignature
                && at + directoryEndSize + qFromLittleEndian<quint16>(p + 20) <= tailSize)
                break;
        }
        if (at < 0)
            throw notAZip(shown, QCoreApplication::translate("ZipDirectory", "it is not a ZIP archive"));

        const char* p = tail.constData() + at;
        ZipDirectoryEnd end;
        end.record = tail.mid(at, directoryEndSize);
        end.recordAt = tailStart + at;
        if (at >= zip64LocatorSize && qFromLittleEndian<quint32>(p - zip64LocatorSize) == zip64LocatorSignature) {
            readZip64End(bytes, p - zip64LocatorSize, tailStart + at - zip64LocatorSize, end, shown);
            return end;
        }
        if (qFromLittleEndian<quint16>(p + 4) != 0 || qFromLittleEndian<quint16>(p + 6) != 0)
            throw notAZip(shown,
                QCoreApplication::translate("ZipDirectory", "archives split over several files are not supported"));
        end.count = qFromLittleEndian<quint16>(p + 10);
        end.size = qFromLittleEndian<quint32>(p + 12);
        end.offset = qFromLittleEndian<quint32>(p + 16);
        const qint64 endAt = tailStart + at;
        if (end.offset > endAt || end.size > endAt - end.offset || end.count > end.size / directoryRecordSize)
            throw damagedDirectory(shown,
                QCoreApplication::translate("ZipDirectory", "the central directory does not fit the file"));
        return end;
    }

    // One record of the central directory, pointing into the read buffer.
    struct DirectoryRecord {
        quint16 flags;
        quint16 method;
        quint32 crc;
        quint64 compressedSize;
        quint64 size;
        quint64 offset;
        const char* name;
        qsizetype nameLength;
        const char* extra;
        qsizetype extraLength;
    };

    // The ZIP64 extra field holds, in this order, the fields whose 32-bit value is all ones.
    bool applyZip64Extra(DirectoryRecord& r, const char* data, qsizetype length)
    {
        quint64* const fields[] = { &r.size, &r.compressedSize, &r.offset };
        qsizetype at = 0;
        for (quint64* field : fields) {
            if (*field != 0xFFFFFFFFu)
                continue;
            if (at + 8 > length)
                return false;
            *field = qFromLittleEndian<quint64>(data + at);
            at += 8;
        }
        return true;
    }

    // Calls `visit` with each extra field of a record: (id, data, length).
    template <class Visit> bool forEachExtra(const char* extra, qsizetype length, Visit visit)
    {
        qsizetype at = 0;
        while (at + 4 <= length) {
            const quint16 id = qFromLittleEndian<quint16>(extra + at);
            const qsizetype size = qFromLittleEndian<quint16>(extra + at + 2);
            if (at + 4 + size > length)
                return false;
            visit(id, extra + at + 4, size);
            at += 4 + size;
        }
        return true;
    }

    DirectoryRecord parseRecord(const char* p, const QString& shown)
    {
        DirectoryRecord r;
        r.flags = qFromLittleEndian<quint16>(p + 8);
        r.method = qFromLittleEndian<quint16>(p + 10);
        r.crc = qFromLittleEndian<quint32>(p + 16);
        r.compressedSize = qFromLittleEndian<quint32>(p + 20);
        r.size = qFromLittleEndian<quint32>(p + 24);
        r.nameLength = qFromLittleEndian<quint16>(p + 28);
        r.extraLength = qFromLittleEndian<quint16>(p + 30);
        r.offset = qFromLittleEndian<quint32>(p + 42);
        r.name = p + directoryRecordSize;
        r.extra = r.name + r.nameLength;
        bool zip64 = true;
        forEachExtra(r.extra, r.extraLength, [&](quint16 id, const char* data, qsizetype length) {
            if (id == 0x0001)
                zip64 = applyZip64Extra(r, data, length);
        });
        if (!zip64)
            throw damagedDirectory(shown, QCoreApplication::translate("ZipDirectory", "a ZIP64 field is cut short"));
        return r;
    }

    // Says where an entry's bytes must end: `sharing` entries (itself among them) start
    // where it starts, and `next` is the nearest start after it (or the directory's).
    void setBound(ZipDirectoryEntry& entry, qsizetype sharing, quint64 next, quint64 directory)
    {
        if (sharing > 1) {
            entry.bound = ZipDirectoryEntry::Bound::Shared;
            entry.limit = entry.offset;
        } else if (next < directory) {
            entry.bound = ZipDirectoryEntry::Bound::NextEntry;
            entry.limit = next;
        } else {
            entry.bound = ZipDirectoryEntry::Bound::Directory;
            entry.limit = directory;
        }
    }

    // Reads the central directory in large blocks and hands each record to `visit`, with its
    // offset in the directory; a `visit` that returns false ends the walk.
    template <class Visit>
    void walkDirectory(const ArchiveBytes& bytes, const ZipDirectoryEnd& end, const QString& shown, Visit visit)
    {
        constexpr qint64 blockSize = 1 << 20; // more than the largest record (46 + 3 * 64 KiB)
        QByteArray block;
        qint64 blockStart = end.offset; // file offset of block[0]
        qint64 at = 0; // within block
        const qint64 directoryEnd = end.offset + end.size;
        for (qint64 i = 0; i < end.count; ++i) {
            if (block.size() - at < directoryRecordSize + 3 * 0xFFFF && blockStart + block.size() < directoryEnd) {
                blockStart += at;
                block = readBlock(bytes, blockStart, std::min(blockSize, directoryEnd - blockStart), shown);
                at = 0;
            }
            const char* p = block.constData() + at;
            if (block.size() - at < directoryRecordSize || qFromLittleEndian<quint32>(p) != directorySignature)
                throw damagedDirectory(shown,
                    QCoreApplication::translate("ZipDirectory", "entry %1 of the central directory is missing")
                        .arg(i + 1));
            const qint64 length = directoryRecordSize + qFromLittleEndian<quint16>(p + 28)
                + qFromLittleEndian<quint16>(p + 30) + qFromLittleEndian<quint16>(p + 32);
            if (block.size() - at < length)
                throw damagedDirectory(shown,
                    QCoreApplication::translate("ZipDirectory", "entry %1 of the central directory is cut short")
                        .arg(i + 1));
            const DirectoryRecord record = parseRecord(p, shown);
            if constexpr (std::is_same_v<decltype(visit(record, qint64())), bool>) {
                if (!visit(record, blockStart + at - end.offset))
                    return;
            } else {
                visit(record, blockStart + at - end.offset);
            }
            at += length;
        }
    }

    // Code page 437 as the ZIP format's readers decode it: the control bytes show as the
    // symbols of the old PC screen, except tab, line feed and carriage return.
    // clang-format off
    constexpr std::array<char16_t, 256> codePage437 { {
        0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, // 00-07: space ☺ ☻ ♥ ♦ ♣ ♠ •
        0x25D8, 0x0009, 0x000A, 0x2642, 0x2640, 0x000D, 0x266B, 0x263C, // 08-0F: ◘ tab LF ♂ ♀ CR ♫ ☼
        0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, // 10-17: ► ◄ ↕ ‼ ¶ § ▬ ↨
        0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, // 18-1F: ↑ ↓ → ← ∟ ↔ ▲ ▼
        0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, // 20-27: space ! " # $ % & '
        0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, // 28-2F: ( ) * + , - . /
        0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 30-37: 0 1 2 3 4 5 6 7
        0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, // 38-3F: 8 9 : ; < = > ?
        0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, // 40-47: @ A B C D E F G
        0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, // 48-4F: H I J K L M N O
        0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, // 50-57: P Q R S T U V W
        0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, // 58-5F: X Y Z [ \ ] ^ _
        0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, // 60-67: ` a b c d e f g
        0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, // 68-6F: h i j k l m n o
        0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, // 70-77: p q r s t u v w
        0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F, // 78-7F: x y z { | } ~ DEL
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80-87: Ç ü é â ä à å ç
        0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88-8F: ê ë è ï î ì Ä Å
        0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90-97: É æ Æ ô ö ò û ù
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98-9F: ÿ Ö Ü ¢ £ ¥ ₧ ƒ
        0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0-A7: á í ó ú ñ Ñ ª º
        0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8-AF: ¿ ⌐ ¬ ½ ¼ ¡ « »
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0-B7: ░ ▒ ▓ │ ┤ ╡ ╢ ╖
        0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8-BF: ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
        0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0-C7: └ ┴ ┬ ├ ─ ┼ ╞ ╟
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8-CF: ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
        0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0-D7: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8-DF: ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0-E7: α ß Γ π Σ σ µ τ
        0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8-EF: Φ Θ Ω δ ∞ φ ε ∩
        0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0-F7: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8-FF: ° ∙ · √ ⁿ ² ■ no-break-space
    } };
    // clang-format on

    // An Info-ZIP Unicode path field: the UTF-8 name, valid while the CRC of the stored name
    // matches.
    QByteArrayView unicodePath(const DirectoryRecord& r)
    {
        QByteArrayView path;
        forEachExtra(r.extra, r.extraLength, [&](quint16 id, const char* data, qsizetype length) {
            if (id == 0x7075 && length >= 5 && data[0] == 1
                && qFromLittleEndian<quint32>(data + 1)
                    == quint32(crc32(0, reinterpret_cast<const Bytef*>(r.name), uInt(r.nameLength))))
                path = QByteArrayView(data + 5, length - 5);
        });
        return path;
    }

    // The name of a record as text: UTF-8 when its flag says so or an Info-ZIP Unicode path
    // field stands in for it, code page 437 otherwise.
    QString decodeName(const DirectoryRecord& r)
    {
        const QByteArrayView stored(r.name, r.nameLength);
        if (r.flags & utf8Flag)
            return QString::fromUtf8(stored);
        const QByteArrayView unicode = unicodePath(r);
        if (!unicode.isNull())
            return QString::fromUtf8(unicode);
        QString name(r.nameLength, Qt::Uninitialized);
        for (qsizetype i = 0; i < r.nameLength; ++i)
            name[i] = QChar(codePage437[quint8(r.name[i])]);
        return name;
    }

    // The key a name is looked up by: "\\" as "/", letters folded as in titles (CESU-8).
    void appendNameKey(QStringView name, QByteArray& key)
    {
        const qsizetype at = key.size();
        appendTitleKey(name, key);
        // "\\" is the byte 0x5C in the key as in the name, and no other character's bytes hold it.
        std::replace(key.begin() + at, key.end(), '\\', '/');
    }

    // Whether a stored name is plain ASCII (bytes 0x20 to 0x7F), which every way of storing a
    // name keeps as it is.
    bool isPlainName(const DirectoryRecord& r)
    {
        constexpr quint64 high = asciiByteOnes * 0x80;
        qsizetype at = 0;
        for (; at + 8 <= r.nameLength; at += 8) {
            quint64 w;
            std::memcpy(&w, r.name + at, 8);
            if ((w & high) || ((w - asciiByteOnes * 0x20) & ~w & high))
                return false;
        }
        for (; at < r.nameLength; ++at) {
            if (uchar(r.name[at]) < 0x20 || uchar(r.name[at]) >= 0x80)
                return false;
        }
        return (r.flags & utf8Flag) || unicodePath(r).isNull();
    }

    // Eight bytes of a plain name as its key has them: "\\" as "/", A to Z lowered.
    quint64 plainNameWord(quint64 w)
    {
        return foldAsciiWord(w - (asciiBytesEqual(w, '\\') >> 7) * quint64('\\' - '/'));
    }

    // The key of a stored name.
    void appendNameKey(const DirectoryRecord& r, QByteArray& key)
    {
        if (isPlainName(r)) {
            const qsizetype at = key.size();
            key.resize(at + r.nameLength);
            char* out = key.data() + at;
            for (qsizetype i = 0; i < r.nameLength; ++i) {
                const uchar c = uchar(r.name[i]);
                out[i] = char(c == '\\' ? '/' : (uchar(c - 'A') < 26u ? c + 32 : c));
            }
            return;
        }
        appendNameKey(decodeName(r), key);
    }

    // The hash of a stored name's key (keyBytesHash); a plain name is hashed as it is read.
    quint64 nameHash(const DirectoryRecord& r, QByteArray& scratch)
    {
        if (!isPlainName(r)) {
            scratch.resize(0);
            appendNameKey(r, scratch);
            return keyBytesHash(scratch);
        }
        KeyHasher hasher(r.nameLength);
        qsizetype at = 0;
        quint64 w;
        for (; at + 8 <= r.nameLength; at += 8) {
            std::memcpy(&w, r.name + at, 8);
            hasher.add(plainNameWord(w));
        }
        w = 0;
        std::memcpy(&w, r.name + at, size_t(r.nameLength - at));
        hasher.add(plainNameWord(w));
        return hasher.value();
    }

    // A record read again, with up to `directoryWindow` bytes after it for the next look-up.
    // It lies in the window: valid until its next read.
    DirectoryRecord readRecord(const ArchiveBytes& bytes, quint64 generation, ReadWindow& window, qint64 at,
        const QString& shown, qint64 directoryWindow = 64 * 1024)
    {
        QByteArrayView got = window.read(bytes, generation, at, directoryRecordSize, directoryWindow);
        const auto changed = [&shown] {
            return damagedDirectory(shown,
                QCoreApplication::translate("ZipDirectory",
                    "an entry of the central directory no longer reads as it did"));
        };
        if (got.size() < directoryRecordSize || qFromLittleEndian<quint32>(got.data()) != directorySignature)
            throw changed();
        const auto lengthOf = [](QByteArrayView record) {
            return directoryRecordSize + qFromLittleEndian<quint16>(record.data() + 28)
                + qFromLittleEndian<quint16>(record.data() + 30);
        };
        const qint64 length = lengthOf(got);
        if (got.size() < length)
            got = window.read(bytes, generation, at, length, directoryWindow);
        // Read a second time, the record must still be the one measured: a file written
        // over while it is read could give longer names and fields than the bytes held.
        if (got.size() < length || qFromLittleEndian<quint32>(got.data()) != directorySignature
            || lengthOf(got) != length)
            throw changed();
        return parseRecord(got.data(), shown);
    }

    quint32 tagOf(quint64 hash)
    {
        return quint32(hash >> 32) | 1u;
    }

    quint32 saturated(quint64 size)
    {
        return size >= 0xFFFFFFFFu ? 0xFFFFFFFFu : quint32(size);
    }

} // namespace

QByteArrayView ReadWindow::read(const ArchiveBytes& bytes, quint64 generation, qint64 offset, qint64 length,
    qint64 window)
{
    if (generation != m_generation || offset < m_start || offset + length > m_start + m_length) {
        // A read just past the last one is likely part of a pass in file order, which the
        // window serves many reads of; a read elsewhere takes only what it asks for (a
        // few lyrics an index proposes cost their bytes, not a window each).
        const bool following
            = generation == m_generation && offset >= m_start && offset - (m_start + m_length) < window;
        const qint64 wanted = std::min(bytes.size() - offset, following ? std::max(length, window) : length);
        m_bytes.resize(size_t(std::max<qint64>(wanted, 0)));
        m_generation = generation;
        m_start = offset;
        m_length = wanted > 0 ? std::max<qint64>(bytes.readAt(offset, m_bytes.data(), wanted), 0) : 0;
    }
    return QByteArrayView(m_bytes.data() + (offset - m_start),
        std::clamp<qint64>(m_start + m_length - offset, 0, length));
}

std::shared_ptr<ArchiveBytes> ArchiveBytes::fromMemory(QByteArray bytes)
{
    return std::make_shared<MemoryBytes>(std::move(bytes));
}

std::shared_ptr<ArchiveBytes> ArchiveBytes::openFile(const QString& path)
{
    const QString shown = path.section(u'/', -1);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        throw notAZip(shown, why);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw notAZip(shown, QCoreApplication::translate("ZipDirectory", "it is not a file"));
    }
    return std::make_shared<FileBytes>(fd, qint64(st.st_size));
}

ZipIndex::ZipIndex(const ArchiveBytes& bytes, const QString& shownName)
    : ZipIndex(bytes, findDirectoryEnd(bytes, shownName), shownName)
{
}

ZipDirectoryEnd ZipIndex::findEnd(const ArchiveBytes& bytes, const QString& shownName)
{
    return findDirectoryEnd(bytes, shownName);
}

ZipIndex::ZipIndex(const ArchiveBytes& bytes, const ZipDirectoryEnd& end, const QString& shownName)
    : m_end(end)
    , m_shownName(shownName)
{
    if (m_end.size > qint64(0xFFFFFFFFll))
        throw notAZip(shownName,
            QCoreApplication::translate("ZipDirectory", "its central directory is larger than 4 GiB"));
    // At most seven slots in ten are used, which keeps probe runs short.
    m_slots.assign(size_t(std::max<qint64>(16, m_end.count + m_end.count * 3 / 7 + 1)), Slot { 0, 0 });
    m_narrowStarts.reserve(size_t(m_end.count));
    QByteArray scratch;
    QByteArray key;
    // Records are read again only to tell equal names from equal tags; a small window
    // keeps that cheap when the earlier ones lie all over the directory, and the key of the
    // last one read is kept for the next name equal to it.
    ReadWindow earlier;
    constexpr qint64 earlierWindow = 512;
    QByteArray earlierKey;
    qint64 earlierRecord = -1;
    // In directory order: of equal names the first is kept and the others are left out,
    // so that a run of equal names never grows into a probe run as long as itself.
    quint64 digest = quint64(m_end.count) * 0x9E3779B97F4A7C15ull;
    walkDirectory(bytes, m_end, shownName, [&](const DirectoryRecord& r, qint64 record) {
        addStart(r.offset);
        const quint64 hash = nameHash(r, scratch);
        // Order matters: each entry is mixed into what came before.
        for (const quint64 part : { hash, quint64(r.crc) << 32 ^ r.size, r.compressedSize ^ r.offset << 20 })
            digest = (digest ^ part) * 0xFF51AFD7ED558CCDull + 0x2545F4914F6CDD1Dull;
        const quint32 tag = tagOf(hash);
        bool keyMade = false;
        size_t slot = slotOf(hash);
        for (; m_slots[slot].tag != 0; slot = slot + 1 == m_slots.size() ? 0 : slot + 1) {
            if (m_slots[slot].tag != tag)
                continue;
            if (!keyMade) {
                key.resize(0);
                appendNameKey(r, key);
                keyMade = true;
            }
            if (earlierRecord != m_slots[slot].record) {
                const DirectoryRecord first
                    = readRecord(bytes, 1, earlier, m_end.offset + m_slots[slot].record, shownName, earlierWindow);
                earlierKey.resize(0);
                appendNameKey(first, earlierKey);
                earlierRecord = m_slots[slot].record;
            }
            if (earlierKey == key)
                return;
        }
        m_slots[slot] = { quint32(record), tag };
    });
    m_digest = digest ^ digest >> 29;
    const auto sort = [](auto& starts) {
        if (!std::is_sorted(starts.begin(), starts.end()))
            std::sort(starts.begin(), starts.end());
    };
    sort(m_narrowStarts);
    sort(m_starts);
}

void ZipIndex::addStart(quint64 offset)
{
    if (m_starts.empty() && offset <= 0xFFFFFFFFu) {
        m_narrowStarts.push_back(quint32(offset));
        return;
    }
    if (m_starts.empty()) { // the first offset beyond 32 bits: all of them are widened
        m_starts.reserve(std::max(size_t(m_end.count), m_narrowStarts.size() + 1));
        m_starts.assign(m_narrowStarts.begin(), m_narrowStarts.end());
        m_narrowStarts = {};
    }
    m_starts.push_back(offset);
}

void ZipIndex::bound(ZipDirectoryEntry& entry) const
{
    const auto boundIn = [this, &entry](const auto& starts) {
        const auto [first, last] = std::equal_range(starts.begin(), starts.end(), entry.offset);
        setBound(entry, last - first, last != starts.end() ? quint64(*last) : quint64(m_end.offset),
            quint64(m_end.offset));
    };
    if (m_starts.empty())
        boundIn(m_narrowStarts);
    else
        boundIn(m_starts);
}

std::optional<ZipDirectoryEntry> ZipIndex::find(QStringView name, const ArchiveBytes& bytes, quint64 generation,
    ReadWindow& window) const
{
    QByteArray wanted;
    appendNameKey(name, wanted);
    const quint64 hash = keyBytesHash(wanted);
    const quint32 tag = tagOf(hash);
    QByteArray key;
    for (size_t slot = slotOf(hash); m_slots[slot].tag != 0; slot = slot + 1 == m_slots.size() ? 0 : slot + 1) {
        if (m_slots[slot].tag != tag)
            continue;
        const DirectoryRecord r
            = readRecord(bytes, generation, window, m_end.offset + m_slots[slot].record, m_shownName);
        key.resize(0);
        appendNameKey(r, key);
        if (key == wanted) {
            ZipDirectoryEntry entry;
            entry.offset = r.offset;
            entry.compressedSize = saturated(r.compressedSize);
            entry.size = saturated(r.size);
            entry.crc = r.crc;
            entry.method = r.method;
            entry.flags = r.flags;
            bound(entry);
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<ZipDirectoryEntry> ZipIndex::scan(QStringView name, const ArchiveBytes& bytes, const ZipDirectoryEnd& end,
    const QString& shownName)
{
    QByteArray wanted;
    appendNameKey(name, wanted);
    QByteArray key;
    std::optional<ZipDirectoryEntry> found;
    walkDirectory(bytes, end, shownName, [&](const DirectoryRecord& r, qint64) {
        // A plain name's key is as long as the name: most records differ there.
        if (isPlainName(r) && r.nameLength != wanted.size())
            return true;
        key.resize(0);
        appendNameKey(r, key);
        if (key != wanted)
            return true;
        found
            = ZipDirectoryEntry { r.offset, saturated(r.compressedSize), saturated(r.size), r.crc, r.method, r.flags };
        return false;
    });
    if (!found)
        return found;
    // Where its bytes must end, as the index would say: one more walk, without names.
    qsizetype sharing = 0;
    quint64 next = quint64(end.offset);
    walkDirectory(bytes, end, shownName, [&](const DirectoryRecord& r, qint64) {
        if (r.offset == found->offset)
            ++sharing;
        else if (r.offset > found->offset)
            next = std::min(next, r.offset);
    });
    setBound(*found, sharing, next, quint64(end.offset));
    return found;
}

QStringList ZipIndex::names(const ArchiveBytes& bytes, const QString& shownName)
{
    const ZipDirectoryEnd end = findDirectoryEnd(bytes, shownName);
    QStringList names;
    names.reserve(qsizetype(end.count));
    walkDirectory(bytes, end, shownName, [&names](const DirectoryRecord& r, qint64) { names.append(decodeName(r)); });
    return names;
}

} // namespace melodrix
