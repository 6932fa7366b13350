#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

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

// Sorts titles in that order; each key is made once.
void sortTitles(QStringList& titles);
// Where `title` goes in a sorted list: after every title not greater than it.
qsizetype sortedInsertPosition(const QStringList& sorted, QStringView title);
// Index of the first title of a sorted list equal to `title`, or -1.
qsizetype indexOfSortedTitle(const QStringList& sorted, QStringView title);

// Index of the first title equal to `title` in an unsorted list, or -1.
qsizetype indexOfTitle(const QStringList& list, QStringView title);

// A catalogue title list: 8-bit text, one title a line (CR LF, CR or LF), ending at the
// first zero byte, the four entry-name escapes decoded. A final line break adds no
// title; an empty line is an empty title.
QStringList parseTitleList(QByteArray bytes);

// Splits text into lines at CR LF, CR or LF; a final line break adds no line.
QStringList splitLines(QStringView text);

// The language switch's merge: every user title removes the first title equal to it
// (letter case ignored) from `all`, then the user titles are appended in their order.
void mergeUserTitles(QStringList& all, const QStringList& user);

// Adds the names, without extension, of a folder's files that match `mask` to `list`,
// skipping names already there (letter case ignored). Ordinary and hidden files count;
// folders do not. Names come in the order the file system gives them.
void ListTitleFiles(const QString& folder, const QString& mask, QStringList& list);

// The file `name` in `folder`, found ignoring the letter case of the name when no file
// of that exact name exists. Returns the exact path when nothing matches either.
QString findFileIgnoringCase(const QString& folder, const QString& name);

} // namespace melodrix
