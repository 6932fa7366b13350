#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace melodrix {

// Hashes of title keys, for the look-up tables of title lists and archive directories.
// A 64-bit hash of a key held as bytes, and the same hash of a title's key, made without
// writing the key out when the title is ASCII: titleKeyHash(t) == keyBytesHash(titleKeyBytes(t)).
quint64 keyBytesHash(QByteArrayView key);
quint64 titleKeyHash(QByteArrayView title);
// Hashes a key eight bytes at a time, as keyBytesHash() does, for keys made on the fly.
class KeyHasher {
public:
    explicit KeyHasher(qsizetype length)
        : m_hash(quint64(length) * multiplier)
    {
    }
    // The next eight bytes of the key, the first in the lowest byte; the last word is
    // padded with zeros, and a key whose length is a multiple of eight ends with a zero word.
    void add(quint64 word)
    {
        m_hash = (m_hash ^ word) * multiplier;
        m_hash ^= m_hash >> 29;
    }
    quint64 value() const;

private:
    static constexpr quint64 multiplier = 0x9E3779B97F4A7C15ull;
    quint64 m_hash;
};

} // namespace melodrix
