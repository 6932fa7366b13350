#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace melodrix {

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

// The same rules on titles held as bytes, in CESU-8 (core/text/Cesu8.h).

// The key of a title in CESU-8, appended to `key`.
void appendTitleKey(QByteArrayView title, QByteArray& key);
// The same key of a title held as text: what the title in CESU-8 gives.
void appendTitleKey(QStringView title, QByteArray& key);
QByteArray titleKeyBytes(QByteArrayView title);
// Compares the keys of two titles, as compareTitleKeys() does.
int compareTitleKeyBytes(QByteArrayView a, QByteArrayView b);
// Compares keys first, then the titles' own bytes, as titleLess() does.
int compareTitleBytes(QByteArrayView a, QByteArrayView b);
bool sameTitleBytes(QByteArrayView a, QByteArrayView b);

} // namespace melodrix
