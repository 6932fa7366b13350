/*
 * Keeps a sorted order of titles in one file and hands it back only when it fits. load() goes from
 * cheap checks to dear ones: the file's size, its header, then the indices against the titles,
 * with an empty list at the first mismatch. save() writes the same layout, so a change to either
 * side needs the other changed and the version raised.
 */
#include "TitleOrderCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace melodrix {

namespace {

    // "MDXORDER", the format's version, the archive's digest and the number of titles,
    // then each title's index, 32 bits little-endian.
    constexpr char magic[8] = { 'M', 'D', 'X', 'O', 'R', 'D', 'E', 'R' };
    constexpr quint32 version = 1;
    constexpr qint64 headerSize = 8 + 4 + 8 + 4;

} // namespace

TitleOrderCache::TitleOrderCache(QString path)
    : m_path(std::move(path))
{
}

QList<TitleList::Ref> TitleOrderCache::load(quint64 archiveDigest, const TitleArena& titles) const
{
    QFile file(m_path);
    // A thousand titles make 24 + 4000 = 4024 bytes; a file of another length is turned away
    // before the list is allocated.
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
    // The indices are read straight into the list's memory, so Ref must stay four bytes wide.
    if (file.read(reinterpret_cast<char*>(order.data()), bytes) != bytes)
        return {};
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (TitleList::Ref& ref : order)
            ref = qFromLittleEndian(ref);
    }
    // The header speaks for the archive and the count, not for the indices, so these are checked
    // too.
    if (!isSortedOrder(titles, order))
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
    file.write(header, headerSize);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        QList<TitleList::Ref> little = order;
        for (TitleList::Ref& ref : little)
            ref = qToLittleEndian(ref);
        file.write(reinterpret_cast<const char*>(little.constData()), 4 * qint64(little.size()));
    } else {
        file.write(reinterpret_cast<const char*>(order.constData()), 4 * qint64(order.size()));
    }
    // QSaveFile puts the new file in place only here, and commit() returns false if an earlier
    // write failed, which is why the results of write() are not looked at.
    return file.commit();
}

} // namespace melodrix
