/*
 * Turns delimited text into rows and rows back into delimited text, in memory or through files. On
 * the way in, the bytes are decoded by their mark, then a reader walks the UTF-16 text once and
 * hands rows and cells to two callbacks. On the way out, a builder gathers the whole text behind a
 * mark before the file is written. The public functions only join these halves, so the forms with
 * lists and those with callbacks share one set of quoting rules. The reader undoes the builder's
 * quoting, so the two must change together.
 */
#include "TableText.h"

#include "core/base/Error.h"
#include "core/text/TextFile.h"

#include <QCoreApplication>
#include <QtEndian>

#include <type_traits>
#include <utility>

namespace melodrix {

namespace {

    // The whole file as text, by its mark, so the parser works on plain UTF-16 whatever the
    // file held. UTF-16LE on a little-endian host is used where it lies, without a copy.
    struct DecodedText {
        // Holds the text when it had to be converted and stays empty when `view` points into the
        // caller's bytes, so the view must not outlive this object or those bytes.
        QString owned;
        QStringView view;
    };

    DecodedText decodeTableBytes(QByteArrayView bytes)
    {
        const auto* data = reinterpret_cast<const uchar*>(bytes.data());
        const bool littleEndian = bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE;
        const bool bigEndian = bytes.size() >= 2 && data[0] == 0xFE && data[1] == 0xFF;
        DecodedText text;
        if (!littleEndian && !bigEndian) {
            text.owned = QString::fromLatin1(bytes);
            // The view points at the string's own buffer, which moves along with the struct, so it
            // stays valid after the return.
            text.view = text.owned;
            return text;
        }

        // The mark takes two bytes and the division drops an odd trailing one: 7 bytes give (7 -
        // 2) / 2 = 2 units.
        const qsizetype units = (bytes.size() - 2) / 2;
        const uchar* first = data + 2;
        // The right byte order is not enough for reading in place: the caller's bytes may begin at
        // an odd address, where a char16_t must not be read. Such text is copied below.
        if (littleEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian
            && reinterpret_cast<quintptr>(first) % alignof(char16_t) == 0) {
            text.view = QStringView(reinterpret_cast<const char16_t*>(first), units);
            return text;
        }
        text.owned = QString(units, Qt::Uninitialized);
        if (littleEndian)
            qFromLittleEndian<char16_t>(first, units, text.owned.data());
        else
            qFromBigEndian<char16_t>(first, units, text.owned.data());
        text.view = text.owned;
        return text;
    }

} // namespace

namespace {

    // The reader proper. `addRow()` begins a row; `setCell(column, text)` fills one of its
    // columns (below `columns` only).
    template <typename AddRow, typename SetCell> class TableReader {
    public:
        TableReader(QChar separator, QChar marker, int skipLines, int columns, AddRow& addRow, SetCell& setCell)
            : m_separator(separator)
            , m_marker(marker)
            , m_skipLines(skipLines)
            , m_columns(columns)
            , m_addRow(addRow)
            , m_setCell(setCell)
        {
        }

        void read(QStringView text)
        {
            const char16_t sep = m_separator.unicode();
            const char16_t mark = m_marker.unicode();
            const char16_t* p = text.utf16();
            const char16_t* const end = p + text.size();
            while (p < end) {
                // Ordinary characters go over in runs; only the five special ones are looked at.
                const char16_t* run = p;
                while (p < end && *p != sep && *p != mark && *p != u'"' && *p != u'\r' && *p != u'\n')
                    ++p;
                if (p > run)
                    m_field.append(QStringView(run, p - run));
                if (p == end)
                    break;
                take(*p++);
            }
            // A last line without a line break.
            if (!m_field.isEmpty())
                endField(false);
        }

    private:
        void take(char16_t c)
        {
            if (c == m_separator) {
                // After an odd number of quotes the separator is text. An LF ends the field
                // whatever the count, so an unbalanced quote cannot swallow the lines that follow.
                if (m_quotes % 2 == 1)
                    m_field.append(m_separator);
                else
                    endField(false);
            } else if (c == m_marker) {
                m_field.append(QLatin1String("\r\n"));
            } else if (c == u'"') {
                // Drops an opening quote and one of each doubled pair; a field of one quote,
                // written as four, keeps it.
                ++m_quotes;
                // Traced for a"b, stored as "a""b": quote 1 meets an empty field and is dropped, 2
                // is even and dropped, 3 finds the a and is kept, 4 is dropped. In a cell that
                // begins with a quote the field is still empty at the third, hence the test for 3.
                if (m_quotes % 2 == 1 && (!m_field.isEmpty() || m_quotes == 3))
                    m_field.append(QLatin1Char('"'));
            } else if (c == u'\n') {
                endField(true);
            }
            // CR: ignored.
        }

        void endField(bool endsLine)
        {
            m_quotes = 0;
            // A row is begun by its first finished field, not by the line break before it. A file
            // ending in a line break thus gets no extra row, while an empty line, whose LF ends an
            // empty field, still gets one.
            if (m_lineStart) {
                m_lineStart = false;
                if (m_linesBegun >= m_skipLines)
                    m_addRow();
                ++m_linesBegun;
                m_column = 0;
            } else {
                ++m_column;
            }
            // The count has gone up since the test above, hence > here and >= there. With one line
            // to skip, the first line makes it 1 and its cells fail 1 > 1; the second begins a row
            // and makes it 2. Empty fields are not reported, so the receiver's cells must start
            // out empty.
            if (m_linesBegun > m_skipLines && m_column < m_columns && !m_field.isEmpty())
                m_setCell(m_column, QString(m_field.constData(), m_field.size()));
            m_field.resize(0);
            if (endsLine)
                m_lineStart = true;
        }

        const QChar m_separator;
        const QChar m_marker;
        const int m_skipLines;
        const int m_columns;
        AddRow& m_addRow;
        SetCell& m_setCell;
        // One buffer serves every field; each stored text is an exact-size copy of it.
        QString m_field;
        int m_quotes = 0;
        bool m_lineStart = true;
        qsizetype m_linesBegun = 0;
        int m_column = 0;
    };

    template <typename AddRow, typename SetCell>
    void parseText(QStringView text, QChar separator, QChar marker, int skipLines, int columns, AddRow&& addRow,
        SetCell&& setCell)
    {
        // The reader keeps references to the callbacks, which is enough because it is a temporary
        // that finishes within this statement.
        TableReader<std::remove_reference_t<AddRow>, std::remove_reference_t<SetCell>>(separator, marker, skipLines,
            columns, addRow, setCell)
            .read(text);
    }

} // namespace

QList<QStringList> parseTableText(QByteArrayView bytes, QChar separator, QChar marker, int skipLines, int columns)
{
    QList<QStringList> rows;
    // Each row starts as `columns` empty strings, so unreported cells are already right and the
    // index stays in range. The decoded text is a temporary that lives until parseText returns, as
    // its view requires.
    parseText(
        decodeTableBytes(bytes).view, separator, marker, skipLines, columns, [&] { rows.append(QStringList(columns)); },
        [&](int column, QString text) { rows.last()[column] = text; });
    return rows;
}

// A row's `addRow` comes before its first `setCell`, so a receiver can fill the last row it holds.
void parseTableText(QByteArrayView bytes, QChar separator, QChar marker, int skipLines, int columns,
    const std::function<void()>& addRow, const std::function<void(int, QString)>& setCell)
{
    parseText(decodeTableBytes(bytes).view, separator, marker, skipLines, columns, addRow, setCell);
}

namespace {

    // Builds the text of a table text file, mark first, one cell at a time.
    class TextBuilder {
    public:
        TextBuilder(QChar separator, QChar marker)
            : m_separator(separator.unicode())
            , m_marker(marker)
        {
            // Added as an ordinary character, the mark goes through the same byte conversion as
            // the text and comes out as FF FE.
            m_text.append(QChar(0xFEFF));
        }

        void cell(QStringView cell, bool lastOfRow)
        {
            const char16_t* p = cell.utf16();
            const char16_t* const end = p + cell.size();
            // Most cells hold nothing to quote or replace: one scan, one copy.
            const char16_t* q = p;
            while (q < end && *q != m_separator && *q != u'"' && *q != u'\r' && *q != u'\n')
                ++q;
            if (q == end)
                m_text.append(cell);
            else
                encode(cell);
            if (lastOfRow)
                m_text.append(QLatin1String("\r\n"));
            else
                m_text.append(QChar(m_separator));
        }

        void emptyRow() { m_text.append(QLatin1String("\r\n")); }

        // The text's UTF-16LE bytes, the mark included.
        QByteArray bytes() const
        {
            QByteArray out(m_text.size() * 2, Qt::Uninitialized);
            qToLittleEndian<char16_t>(m_text.constData(), m_text.size(), out.data());
            return out;
        }

        const QString& text() const { return m_text; }

    private:
        void encode(QStringView cell)
        {
            // A line break alone needs no quotes, since the marker stands in for it. With : as
            // separator, a:"b becomes "a:""b".
            const bool quoted = cell.contains(QChar(m_separator)) || cell.contains(QLatin1Char('"'));
            if (quoted)
                m_text.append(QLatin1Char('"'));
            for (QChar c : cell) {
                if (c == u'"')
                    m_text.append(QLatin1String("\"\""));
                else if (c == u'\r')
                    m_text.append(m_marker);
                else if (c != u'\n') // an LF is dropped
                    m_text.append(c);
            }
            if (quoted)
                m_text.append(QLatin1Char('"'));
        }

        QString m_text;
        char16_t m_separator;
        QChar m_marker;
    };

    TextBuilder buildText(const QList<QStringList>& rows, QChar separator, QChar marker)
    {
        TextBuilder builder(separator, marker);
        for (const QStringList& row : rows) {
            // The line end is written with the last cell, which such a row does not have; without
            // this the row would vanish and later rows would move up.
            if (row.isEmpty())
                builder.emptyRow();
            for (qsizetype i = 0; i < row.size(); ++i)
                builder.cell(row.at(i), i + 1 == row.size());
        }
        return builder;
    }

    // Cells are asked for row by row, left to right, and copied at once, so a returned view need
    // last only until the next call.
    TextBuilder buildText(qsizetype rowCount, qsizetype columnCount, const TableCell& cell, QChar separator,
        QChar marker)
    {
        TextBuilder builder(separator, marker);
        for (qsizetype r = 0; r < rowCount; ++r) {
            if (columnCount == 0)
                builder.emptyRow();
            for (qsizetype c = 0; c < columnCount; ++c)
                builder.cell(cell(r, c), c + 1 == columnCount);
        }
        return builder;
    }

    void writeText(const QString& file, const TextBuilder& builder)
    {
        const QString failure = QCoreApplication::translate("TableText", "Cannot write file \"%1\"").arg(file);
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            // The text is UTF-16LE as it stands in memory.
            const QString& text = builder.text();
            // Passes a view, two bytes per unit, of memory that `builder` owns throughout the
            // call. This saves the second copy of the text that bytes() would make.
            writeFileWhole(file, QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * 2),
                failure);
        } else {
            writeFileWhole(file, builder.bytes(), failure);
        }
    }

} // namespace

QByteArray formatTableText(const QList<QStringList>& rows, QChar separator, QChar marker)
{
    return buildText(rows, separator, marker).bytes();
}

QByteArray formatTableText(qsizetype rowCount, qsizetype columnCount, const TableCell& cell, QChar separator,
    QChar marker)
{
    return buildText(rowCount, columnCount, cell, separator, marker).bytes();
}

QList<QStringList> ReadTableText(const QString& file, QChar separator, QChar marker, int skipLines, int columns)
{
    return parseTableText(readTextFile(file, noSizeCap), separator, marker, skipLines, columns);
}

void ReadTableText(const QString& file, QChar separator, QChar marker, int skipLines, int columns,
    const std::function<void()>& addRow, const std::function<void(int, QString)>& setCell)
{
    parseTableText(readTextFile(file, noSizeCap), separator, marker, skipLines, columns, addRow, setCell);
}

void WriteTableText(const QString& file, const QList<QStringList>& rows, QChar separator, QChar marker)
{
    writeText(file, buildText(rows, separator, marker));
}

void WriteTableText(const QString& file, qsizetype rowCount, qsizetype columnCount, const TableCell& cell,
    QChar separator, QChar marker)
{
    // The text is complete before writeText starts, so an exception thrown by `cell` leaves the
    // file untouched.
    writeText(file, buildText(rowCount, columnCount, cell, separator, marker));
}

} // namespace melodrix
