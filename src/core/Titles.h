#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace melodrix {

// Case-insensitive comparison of whole titles, as every title list look-up makes it:
// one character folded at a time, so equal keys mean equal lengths.
QString titleKey(QStringView title);
bool sameTitle(QStringView a, QStringView b);

// Index of the first title equal to `title` with letter case ignored, or -1.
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
