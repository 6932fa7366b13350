#pragma once

#include "core/formats/ImportedSong.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace melodrix {

// Songs of the projection programs that export them as CSV, a row a song.

// The rows of comma-separated values: fields in double quotes may hold commas, line breaks
// and doubled quotes; a line break ends a row outside quotes. Throws Error when a quote is
// left open.
QList<QStringList> csvRows(QStringView text);

// Whether the bytes are a Worship Assistant export: a header row that names TITLE and
// LYRICS (or LYRICS2) among its columns.
bool looksLikeWorshipAssistant(QByteArrayView bytes);

// Worship Assistant: its title, author, copyright, CCLI number, key, tempo, time signature
// and songbook, and the lyrics of LYRICS2 ("[1]", "[C]" sections) in the order of ROADMAP
// ("1,C,1"), else the lyrics of LYRICS. "NULL" is no value.
QList<ImportedSong> readWorshipAssistant(QByteArrayView bytes, const QString& fallbackTitle);

// Zion Worx: rows of number, title, second title, lyrics (verses between empty lines),
// writer, copyright.
QList<ImportedSong> readZionWorx(QByteArrayView bytes, const QString& fallbackTitle);

} // namespace melodrix
