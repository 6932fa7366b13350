// Table text files (song lists, the More and contributor lists): read, and a write→read
// round trip of what was read.
#include "core/songs/TableText.h"
#include "FuzzSupport.h"

namespace {

using namespace melodrix;

struct Format {
    QChar separator;
    QChar marker;
};

// The song lists' and the built-in lists' formats, and two more.
constexpr Format formats[] = { { u':', u'|' }, { u'\t', u'|' }, { u',', u'~' }, { u';', u'\u00A6' } };

// What a cell must read back as: an LF is dropped, and a CR or a marker comes back as CR LF.
QString afterRoundTrip(const QString& cell, QChar marker)
{
    QString out;
    for (QChar c : cell) {
        if (c == u'\n')
            continue;
        if (c == u'\r' || c == marker)
            out += QLatin1String("\r\n");
        else
            out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t choice = input.byte();
    const Format format = formats[choice % std::size(formats)];
    const int skip = (choice >> 2) % 3;
    const int columns = 1 + (choice >> 4) % 4;
    const QByteArrayView bytes = input.rest();

    const QList<QStringList> rows = parseTableText(bytes, format.separator, format.marker, skip, columns);
    for (const QStringList& row : rows) {
        if (row.size() != columns)
            fuzz::fail(QStringLiteral("a row of %1 fields, not %2").arg(row.size()).arg(columns));
    }

    const QByteArray written = formatTableText(rows, format.separator, format.marker);
    if (!written.startsWith("\xFF\xFE"))
        fuzz::fail(QStringLiteral("no mark"));
    const QList<QStringList> back = parseTableText(written, format.separator, format.marker, 0, columns);
    if (back.size() != rows.size())
        fuzz::fail(QStringLiteral("%1 rows written, %2 read back").arg(rows.size()).arg(back.size()));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            if (back[r][c] != afterRoundTrip(rows[r][c], format.marker))
                fuzz::fail(QStringLiteral("row %1 column %2 changed in a round trip").arg(r).arg(c));
        }
    }
    return 0;
}
