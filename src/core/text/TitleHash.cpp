/*
 * Makes the same 64-bit hash in two ways: from a finished key, or straight from a title, whose key
 * is written out only when the title is not ASCII. Both ways must feed KeyHasher the same length
 * and the same words.
 */
#include "TitleHash.h"

#include "core/text/AsciiCase.h"
#include "core/text/Titles.h"

#include <QByteArray>

#include <cstring>

namespace melodrix {

quint64 KeyHasher::value() const
{
    quint64 h = m_hash;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

quint64 keyBytesHash(QByteArrayView key)
{
    KeyHasher hasher(key.size());
    qsizetype at = 0;
    quint64 w;
    for (; at + 8 <= key.size(); at += 8) {
        std::memcpy(&w, key.data() + at, 8);
        hasher.add(w);
    }
    w = 0;
    // At most seven bytes are left: an 11-byte key is one full word, then a word of three bytes
    // and five zeros.
    std::memcpy(&w, key.data() + at, size_t(key.size() - at));
    hasher.add(w);
    return hasher.value();
}

quint64 titleKeyHash(QByteArrayView title)
{
    if (!isAsciiBytes(title)) {
        thread_local QByteArray key;
        // Empties the key but keeps its storage for the thread's next title.
        key.resize(0);
        appendTitleKey(title, key);
        return keyBytesHash(key);
    }
    KeyHasher hasher(title.size());
    qsizetype at = 0;
    quint64 w;
    for (; at + 8 <= title.size(); at += 8) {
        std::memcpy(&w, title.data() + at, 8);
        hasher.add(foldAsciiWord(w));
    }
    w = 0;
    std::memcpy(&w, title.data() + at, size_t(title.size() - at));
    hasher.add(foldAsciiWord(w));
    return hasher.value();
}

} // namespace melodrix
