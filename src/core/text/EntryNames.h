#pragma once

#include <QString>

namespace melodrix {

// Turns a title into a file or archive entry name: "*", "/", ":" and "?" become
// "%2A", "%2F", "%3A" and "%3F"; every other character is copied unchanged.
QString EncodeEntryName(QStringView title);

// Undoes the four escapes over a whole title list, upper-case forms only, in the
// order %3F, %2F, %2A, %3A. Other percent sequences stay.
QString DecodeEntryNames(QStringView text);
QByteArray DecodeEntryNames(QByteArray text);

// The name without its last extension: everything from the last dot is removed, unless
// a path delimiter (backslash, slash) or a colon follows that dot.
QString NameWithoutExt(const QString& name);

// True when a name can name a file inside its folder: it holds no path separator (slash
// or backslash) and no zero, and is neither empty nor made of dots alone.
bool isSafeFileName(QStringView name);

// True when a title can name a file inside its folder: after encoding it holds no path
// separator and is not made of dots alone.
bool isSafeFileTitle(QStringView title);

} // namespace melodrix
