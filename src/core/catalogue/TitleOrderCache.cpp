#include "TitleOrderCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>
#include <vector>
#include <zlib.h>

namespace melodrix {

namespace {

    // "MDXORDER", the format's version, the archive's digest, the number of titles and the
    // CRC-32 of what follows: each title's index, 32 bits little-endian. Raised whenever
    // the order of titles changes.
    constexpr char magic[8] = { 'M', 'D', 'X', 'O', 'R', 'D', 'E', 'R' };
    constexpr quint32 version = 2;
    constexpr qint64 headerSize = 8 + 4 + 8 + 4 + 4;

    quint32 checksumOf(const QList<TitleList::Ref>& stored)
    {
        return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(stored.constData()),
            size_t(stored.size()) * sizeof(TitleList::Ref)));
    }

    // Each title once: whatever else the file holds, the list is these titles.
    bool isPermutation(const QList<TitleList::Ref>& order)
    {
        const qsizetype n = order.size();
        std::vector<quint64> seen(size_t(n / 64 + 1), 0);
        for (const TitleList::Ref ref : order) {
            if (ref >= quint64(n) || (seen[ref / 64] >> (ref % 64) & 1))
                return false;
            seen[ref / 64] |= quint64(1) << (ref % 64);
        }
        return true;
    }

} // namespace

TitleOrderCache::TitleOrderCache(QString path)
    : m_path(std::move(path))
{
}

QList<TitleList::Ref> TitleOrderCache::load(quint64 archiveDigest, const TitleArena& titles) const
{
    QFile file(m_path);
    const qint64 expected = headerSize + 4 * qint64(titles.size());
    if (titles.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() != expected)
        return {};
    char header[headerSize];
    if (file.read(header, headerSize) != headerSize || std::memcmp(header, magic, 8) != 0
        || qFromLittleEndian<quint32>(header + 8) != version || qFromLittleEndian<quint64>(header + 12) != archiveDigest
        || qFromLittleEndian<quint32>(header + 20) != quint32(titles.size()))
        return {};
    QList<TitleList::Ref> order(titles.size());
    const qint64 bytes = 4 * qint64(order.size());
    if (file.read(reinterpret_cast<char*>(order.data()), bytes) != bytes
        || checksumOf(order) != qFromLittleEndian<quint32>(header + 24))
        return {};
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (TitleList::Ref& ref : order)
            ref = qFromLittleEndian(ref);
    }
    // The file was written from these titles (the digest names the archive they come
    // from) and is whole as written (its checksum): comparing every title again would cost
    // most of a sort.
    if (!isPermutation(order))
        return {};
    return order;
}

bool TitleOrderCache::save(quint64 archiveDigest, const QList<TitleList::Ref>& order) const
{
    if (m_path.isEmpty() || !QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    char header[headerSize];
    std::memcpy(header, magic, 8);
    qToLittleEndian<quint32>(version, header + 8);
    qToLittleEndian<quint64>(archiveDigest, header + 12);
    qToLittleEndian<quint32>(quint32(order.size()), header + 20);
    QList<TitleList::Ref> little = order;
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (TitleList::Ref& ref : little)
            ref = qToLittleEndian(ref);
    }
    qToLittleEndian<quint32>(checksumOf(little), header + 24);
    file.write(header, headerSize);
    file.write(reinterpret_cast<const char*>(little.constData()), 4 * qint64(little.size()));
    return file.commit();
}

} // namespace melodrix
