#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <limits>

namespace melodrix {

// Lyric and chord texts as the viewer and the full-text search read them, and the
// writing of user files and exports.

enum class TextOrigin {
    Catalogue, // an archive entry: a first byte 0xFF means UTF-16LE from that byte on
    UserFile, // a user's file: UTF-16LE only after the mark FF FE
};

// A text whose first byte is 0xFF, which the viewer takes as a sign of UTF-16.
bool startsWithFF(QByteArrayView bytes);

// The text of a catalogue entry or user file. Without `utf16`, or without the sign of
// UTF-16, the bytes are 8-bit text up to the first zero byte. With it, a catalogue entry
// is decoded as UTF-16LE from its first byte (mark included) up to the first zero unit,
// and a user file after its mark FF FE (or as 8-bit text when the mark is not whole).
QString decodeText(QByteArrayView bytes, TextOrigin origin, bool utf16);

// The text as the viewer shows it: decoded, and where the sign of UTF-16 was followed
// its first line replaced by a copy of its third (an empty line when there is none).
// Lines of the result end with "\n".
QString viewerText(QByteArrayView bytes, TextOrigin origin, bool utf16);

// A user's text as it was saved: UTF-16LE after the mark FF FE, 8-bit text otherwise,
// lines ending with "\n" and nothing else changed, so that a text read and saved again
// stays whole.
QString savedUserText(QByteArrayView bytes);

QString replaceFirstLineByThird(const QString& text);

// A whole file, at most `cap` bytes: every read of a whole file goes through here. Read
// to its end, so that pipes and the system's own files work too. Throws Error naming
// the file.
inline constexpr qint64 noSizeCap = std::numeric_limits<qint64>::max();
QByteArray readTextFile(const QString& path, qint64 cap);

// Writes text with CR LF line ends: 8-bit when every character fits the code page,
// otherwise UTF-16LE with its mark (see encodeUserText). The file is written aside and
// then put in place, so a failed write leaves the old file whole. Throws Error naming the
// file.
void saveTextFile(const QString& path, QStringView text);

// Writes a whole file through a temporary file beside it, which replaces the file only
// when every byte has reached it. Throws Error with `failure` (which names the file)
// followed by the system's reason, such as a full disk.
void writeFileWhole(const QString& path, QByteArrayView bytes, const QString& failure);

} // namespace melodrix
