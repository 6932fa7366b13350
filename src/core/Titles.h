#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace melodrix {

class TitleArena;

// The title rules. Titles are equal when they are equal without regard to letter case:
// every character is case-folded (Unicode simple folding, also outside the Basic
// Multilingual Plane; a character whose folding would leave its plane stays as it is, so
// a key is as long as its title). Keys are compared by UTF-16 code unit. The sorted
// visible lists, the merge, the folder listing and every look-up rest on these rules only.
QString titleKey(QStringView title);
// Negative, zero or positive as the key of `a` sorts before, with or after that of `b`.
int compareTitleKeys(QStringView a, QStringView b);
bool sameTitle(QStringView a, QStringView b);
// The order of a sorted title list: by key, titles with equal keys by their own code
// units, so that the order is total and does not depend on where a title came from.
bool titleLess(QStringView a, QStringView b);

// The same rules on titles held as bytes. Title lists keep their text in CESU-8: each
// UTF-16 code unit in one to three bytes, the way UTF-8 writes a character of the Basic
// Multilingual Plane (so a surrogate half is three bytes of its own). It keeps any text
// as it is, takes one byte for ASCII, and its bytes sort as the code units do, so keys
// made of it compare with memcmp.
void appendCesu8(QStringView text, QByteArray& out);
QByteArray toCesu8(QStringView text);
QString fromCesu8(QByteArrayView bytes);
// The key of a title in CESU-8, appended to `key`.
void appendTitleKey(QByteArrayView title, QByteArray& key);
QByteArray titleKeyBytes(QByteArrayView title);
// Compares the keys of two titles, as compareTitleKeys() does.
int compareTitleKeyBytes(QByteArrayView a, QByteArrayView b);
// Compares keys first, then the titles' own bytes, as titleLess() does.
int compareTitleBytes(QByteArrayView a, QByteArrayView b);
bool sameTitleBytes(QByteArrayView a, QByteArrayView b);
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
// True when every byte is ASCII: then the key is the title with A to Z lowered.
bool isAsciiBytes(QByteArrayView bytes);

// Adds the names, without extension, of a folder's files that match `mask` to `list`,
// skipping names already there (letter case ignored). Ordinary and hidden files count;
// folders do not. Names come in the order the file system gives them.
void ListTitleFiles(const QString& folder, const QString& mask, TitleArena& list);

// The file `name` in `folder`, found ignoring the letter case of the name when no file
// of that exact name exists. Returns the exact path when nothing matches either.
QString findFileIgnoringCase(const QString& folder, const QString& name);

} // namespace melodrix
