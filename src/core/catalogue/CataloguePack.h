#pragma once

#include <QString>
#include <QStringList>

namespace melodrix {

// Builds a catalogue archive from a folder tree <Language>/<encoded title>.txt:
// one title list "<Language>.txt" at the root (8-bit code page, CR LF, titles in file
// name order with their escapes) and one entry "<Language>/<encoded title>.txt" per
// text. A text that starts with FF FE is stored as it is (UTF-16LE); any other is read
// as UTF-8 and stored in the code page, or as UTF-16LE with its mark when it does not
// fit. Entry names are stored in code page 437, or flagged UTF-8 when they do not fit.
// Returns the number of texts packed. Throws Error. Files that an earlier pack killed
// half way left beside the archive are removed first; `removed` (when given) receives
// their names.
int packCatalogue(const QString& sourceFolder, const QString& archivePath, QStringList* removed = nullptr);

// Checks an archive: every listed title has its entry, every text entry is listed,
// every entry inflates, no two names are equal but for letter case, and no name leads out
// of the folder the archive would be unpacked in. Entries that a contents list names (a
// root entry "*.lst", one entry name a line) need no title: a backup of the user's songs
// names each of its files there. Returns the problems found, one line each.
QStringList verifyCatalogue(const QString& archivePath);

// True when an entry name stays inside the folder it is unpacked in: not absolute, no
// drive, no ".." part, no control character. "\\" counts as a folder separator.
bool isSafeEntryName(QStringView name);

} // namespace melodrix
