#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace melodrix {

// Table text: the delimited text in which grid rows are stored, one line per row and one
// field per column.
//
// - Fields are split at `separator`; a line ends with LF (a CR is ignored on reading).
// - A field holding the separator or a double quote is written between double quotes, a
//   double quote inside it twice. A CR inside a field is written as `marker` (its LF is
//   dropped), and every marker read back becomes CR LF.
// - Encoding: UTF-16LE behind the mark FF FE; UTF-16BE behind FE FF (never written, read
//   for files other tools saved that way); anything else is 8-bit Latin-1, one character a
//   byte. A lone trailing byte of a UTF-16 file is half a character and is dropped.
//
// Reading never fails on content: unbalanced quotes end at the line's end, an empty line
// gives an empty row. Every row has exactly `columns` fields: extra fields are dropped,
// missing ones are empty. The first `skipLines` lines are skipped.

// Parses the bytes of a table text file.
QList<QStringList> parseTableText(QByteArrayView bytes, QChar separator, QChar marker, int skipLines, int columns);

// The same for readers that keep rows in a form of their own: `addRow()` begins each row
// and `setCell(column, text)` fills its non-empty fields below `columns`.
void parseTableText(QByteArrayView bytes, QChar separator, QChar marker, int skipLines, int columns,
    const std::function<void()>& addRow, const std::function<void(int column, QString text)>& setCell);

// The bytes of a table text file: the mark FF FE, then each row as UTF-16LE, CR LF after
// each. A text written and read back with the same parameters comes back unchanged, except
// that an LF disappears and every marker character comes back as CR LF.
QByteArray formatTableText(const QList<QStringList>& rows, QChar separator, QChar marker);

// The text of one cell, for writers that keep their rows in a form of their own.
using TableCell = std::function<QStringView(qsizetype row, qsizetype column)>;
QByteArray formatTableText(qsizetype rowCount, qsizetype columnCount, const TableCell& cell, QChar separator,
    QChar marker);

// Reads a table text file. Throws melodrix::Error when it cannot be read.
QList<QStringList> ReadTableText(const QString& file, QChar separator, QChar marker, int skipLines, int columns);
void ReadTableText(const QString& file, QChar separator, QChar marker, int skipLines, int columns,
    const std::function<void()>& addRow, const std::function<void(int column, QString text)>& setCell);

// Writes a table text file as UTF-16LE with its mark. The text is written beside the file
// and put in its place only when complete, so a failed write leaves the old file whole.
// Throws melodrix::Error when it cannot be written.
void WriteTableText(const QString& file, const QList<QStringList>& rows, QChar separator, QChar marker);
void WriteTableText(const QString& file, qsizetype rowCount, qsizetype columnCount, const TableCell& cell,
    QChar separator, QChar marker);

} // namespace melodrix
