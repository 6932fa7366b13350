#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace melodrix {

// Texts of song files that come from outside (imports, backups) and the program's own
// text layout of a lyric or chord sheet.

// The most bytes an outside song file may hold; a song is a few kilobytes.
inline constexpr qint64 songFileCap = 4 * 1024 * 1024;

// The text of an outside song file, lines ending with "\n": UTF-8 after its mark, UTF-16
// (little or big endian) after its mark, UTF-8 when the bytes are whole UTF-8, and the 8-bit
// code page otherwise. Throws Error, with a reason that names no file, when the bytes are
// not text: broken UTF-8 after a UTF-8 mark, UTF-16 with half a character or a lone
// surrogate, zero bytes, or many control characters (a picture or a program, say).
QString decodeSongText(QByteArrayView bytes);

// The lines of a text with "\n" line ends; a final line break adds no line.
QStringList textLines(QStringView text);

// The program's own sheet layout: a separator line of 57 equals signs, the title, another
// separator line, then the song.
QString sheetSeparator();
// The title of a text laid out that way, or nothing when lines 1 and 3 are no separators
// (any run of at least three equals signs counts) or line 2 is empty.
QString sheetHeaderTitle(const QStringList& lines);
// A text in that layout: the header, an empty line and the body. The header is always
// the program's own: a body that opens like one keeps those lines as words of the song.
QString withSheetHeader(const QString& title, const QString& body);
// The text with its title line (line 2 of the header) set to `title`; a text without the
// header gets one.
QString withSheetTitle(const QString& text, const QString& title);

} // namespace melodrix
