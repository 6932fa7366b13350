// SongShow Plus songs (.sbsong): a run of blocks, each a 32-bit little-endian key, a 32-bit
// length and that many bytes. A text block holds a string (0x06, a byte's length, the text;
// a longer text has another mark byte and a 32-bit length); a verse block opens with its
// number (0x02, a byte), a block of a section of its own name with that name as a string.
#include "core/base/Error.h"
#include "core/formats/OtherSongParts.h"
#include "core/text/CodePage.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>

namespace melodrix {

namespace {

    enum BlockKey : quint32 {
        Title = 1,
        Author = 2,
        Copyright = 3,
        Ccli = 5,
        Verse = 12,
        Chorus = 20,
        Bridge = 24,
        Songbook = 35,
        NamedSection = 37,
    };

    quint32 readUint32(QByteArrayView bytes, qsizetype at)
    {
        return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8 | quint32(uchar(bytes[at + 2])) << 16
            | quint32(uchar(bytes[at + 3])) << 24;
    }

    QString decoded(QByteArrayView bytes)
    {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(bytes);
        return utf8.hasError() ? CodePage::decode(bytes) : text;
    }

    // The string at `at` within `block`, and where it ends; nothing when none stands there.
    std::optional<std::pair<QString, qsizetype>> stringAt(QByteArrayView block, qsizetype at)
    {
        if (at + 2 > block.size())
            return std::nullopt;
        qsizetype length = 0;
        qsizetype start = 0;
        if (block[at] == '\x06') {
            length = uchar(block[at + 1]);
            start = at + 2;
        } else if (at + 5 <= block.size()) {
            length = readUint32(block, at + 1);
            start = at + 5;
        } else {
            return std::nullopt;
        }
        if (length > block.size() - start)
            return std::nullopt;
        return std::pair { decoded(block.sliced(start, length)), start + length };
    }

    // "Newton, John" as "John Newton".
    QString nameInOrder(const QString& name)
    {
        const QStringList parts = name.split(u',');
        return parts.size() == 2 ? parts[1].trimmed() + u' ' + parts[0].trimmed() : name.trimmed();
    }

} // namespace

SongDraft readSongShowPlus(QByteArrayView bytes)
{
    SongDraft draft;
    qsizetype at = 0;
    while (at + 8 <= bytes.size()) {
        const quint32 key = readUint32(bytes, at);
        const quint32 length = readUint32(bytes, at + 4);
        if (length > quint64(bytes.size() - at - 8))
            break; // a block cut short ends the song
        const QByteArrayView block = bytes.sliced(at + 8, length);
        at += 8 + qsizetype(length);
        if (key == Verse || key == Chorus || key == Bridge) {
            const auto text = block.size() > 2 && block[0] == '\x02' ? stringAt(block, 2) : std::nullopt;
            if (!text)
                continue;
            const char kind = key == Verse ? 'v' : key == Chorus ? 'c' : 'b';
            draft.verses.append(
                { QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(uchar(block[1])), text->first.split(u'\n') });
        } else if (key == NamedSection) {
            const auto name = stringAt(block, 0);
            const auto text = name ? stringAt(block, name->second) : std::nullopt;
            if (text)
                draft.verses.append({ name->first, text->first.split(u'\n') });
        } else if (key == Title || key == Author || key == Copyright || key == Ccli || key == Songbook) {
            const auto text = stringAt(block, 0);
            if (!text)
                continue;
            if (key == Title)
                draft.title = text->first;
            else if (key == Author) {
                static const QRegularExpression between(QStringLiteral("\\s*[/;]\\s*"));
                for (const QString& name : text->first.split(between, Qt::SkipEmptyParts))
                    draft.authors.append(nameInOrder(name));
            } else {
                const char* label = key == Copyright ? "Copyright" : key == Ccli ? "CCLI" : "Songbook";
                draft.about.append({ QString::fromLatin1(label), text->first });
            }
        }
    }
    for (SongDraft::Verse& verse : draft.verses) {
        for (QString& line : verse.lines)
            line.remove(u'\r');
    }
    if (draft.title.isEmpty() && draft.verses.isEmpty())
        throw Error(QCoreApplication::translate("OtherSongs", "it holds no SongShow Plus blocks of a title or verses"));
    return draft;
}

} // namespace melodrix
