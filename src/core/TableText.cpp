/*
 * Converts between rows of text cells and a delimited text file. Reading loads the whole file,
 * decodes it to UTF-16 and runs a single pass over it that builds rows of a fixed width. Writing
 * formats all rows in memory first and then replaces the file in one step. The quoting and line
 * break rules of parseTableText() and formatTableText() mirror each other, so a change to one
 * needs the same change in the other.
 */
#include "core/TableText.h"

#include "core/Error.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <utility>

namespace melodrix {

namespace {

// The whole file as text, by its mark: one decoding pass, so the parser below works on
// plain UTF-16 whatever the file held.
QString decodeTableBytes(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const bool littleEndian = bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    const bool bigEndian = bytes.size() >= 2 && data[0] == 0xFE && data[1] == 0xFF;
    if (!littleEndian && !bigEndian)
        return QString::fromLatin1(bytes);

    // The mark takes two bytes, and an odd byte at the end is left out by the division.
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    if (littleEndian)
        qFromLittleEndian<char16_t>(data + 2, units, text.data());
    else
        qFromBigEndian<char16_t>(data + 2, units, text.data());
    return text;
}

} // namespace

QList<QStringList> parseTableText(QByteArrayView bytes, QChar separator, QChar marker, int skipLines,
                                  int columns)
{
    const QString text = decodeTableBytes(bytes);
    const char16_t sep = separator.unicode();
    const char16_t mark = marker.unicode();

    QList<QStringList> rows;
    QString field;
    int quotes = 0;
    bool lineStart = true;
    qsizetype linesBegun = 0;
    int column = 0;

    // Closes the current field. A row is created when its first field closes, so even a blank line
    // gives a row, with all its cells empty.
    auto endField = [&](bool endsLine) {
        quotes = 0;
        if (lineStart) {
            lineStart = false;
            if (linesBegun >= skipLines)
                rows.append(QStringList(columns));
            ++linesBegun;
            column = 0;
        } else {
            ++column;
        }
        // linesBegun already counts the current line here, hence > where the test above has >=.
        // With skipLines 1, the first line makes the count 1 and is discarded, and the second
        // makes it 2 and is stored. Fields beyond the wanted columns are discarded too.
        if (linesBegun > skipLines && column < columns)
            rows.last()[column] = std::exchange(field, QString());
        else
            field.clear();
        if (endsLine)
            lineStart = true;
    };

    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = p + text.size();
    while (p < end) {
        // Ordinary characters go over in runs; only the five special ones are looked at.
        const char16_t* run = p;
        while (p < end && *p != sep && *p != mark && *p != u'"' && *p != u'\r' && *p != u'\n')
            ++p;
        if (p > run)
            field.append(QStringView(run, p - run));
        if (p == end)
            break;

        const char16_t c = *p++;
        // An odd count of quotes means the field is still open, so the separator is text: "a:b" in
        // quotes stays one field. A line feed, by contrast, ends the line whatever the count.
        if (c == sep) {
            if (quotes % 2 == 1)
                field.append(separator);
            else
                endField(false);
        } else if (c == mark) {
            field.append(QLatin1String("\r\n"));
        } else if (c == u'"') {
            // Drops an opening quote and one of each doubled pair; a field of one quote,
            // written as four, keeps it.
            ++quotes;
            // For "a""b" the first quote meets an empty field and is dropped, the second is even
            // and dropped, the third is kept and the fourth dropped, which gives a"b.
            if (quotes % 2 == 1 && (!field.isEmpty() || quotes == 3))
                field.append(QLatin1Char('"'));
        } else if (c == u'\n') {
            endField(true);
        }
        // CR: ignored.
    }
    // A last line without a line break.
    if (!field.isEmpty())
        endField(false);
    return rows;
}

QByteArray formatTableText(const QList<QStringList>& rows, QChar separator, QChar marker)
{
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QString& cell = row.at(i);
            // Line breaks need no quotes, because a CR is written as the marker and an LF is left
            // out. The parser turns the marker back into CR LF, so a lone LF in a cell does not
            // survive.
            const bool quoted = cell.contains(separator) || cell.contains(QLatin1Char('"'));
            if (quoted)
                text.append(QLatin1Char('"'));
            const QChar* p = cell.constData();
            const QChar* const end = p + cell.size();
            while (p < end) {
                const QChar* run = p;
                while (p < end && *p != u'"' && *p != u'\r' && *p != u'\n')
                    ++p;
                if (p > run)
                    text.append(run, p - run);
                if (p == end)
                    break;
                const QChar c = *p++;
                if (c == u'"')
                    text.append(QLatin1String("\"\""));
                else if (c == u'\r')
                    text.append(marker);
                // LF: dropped.
            }
            if (quoted)
                text.append(QLatin1Char('"'));
            if (i + 1 < row.size())
                text.append(separator);
        }
        text.append(QLatin1String("\r\n"));
    }

    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    // This mark is what makes the parser read the bytes as little-endian UTF-16 instead of
    // Latin-1.
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFE);
    qToLittleEndian<char16_t>(text.constData(), text.size(), bytes.data() + 2);
    return bytes;
}

QList<QStringList> ReadTableText(const QString& file, QChar separator, QChar marker, int skipLines,
                                 int columns)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\": %2").arg(file, in.errorString()));
    const QByteArray bytes = in.readAll();
    // readAll() reports no failure itself, so without this check a broken read would pass for a
    // shorter table.
    if (in.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\": %2").arg(file, in.errorString()));
    return parseTableText(bytes, separator, marker, skipLines, columns);
}

void WriteTableText(const QString& file, const QList<QStringList>& rows, QChar separator, QChar marker)
{
    const QByteArray bytes = formatTableText(rows, separator, marker);
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves the previous file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw Error(QStringLiteral("Cannot write file \"%1\": %2").arg(file, out.errorString()));
}

} // namespace melodrix
