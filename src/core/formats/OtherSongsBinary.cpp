// The binary song files of SongShow Plus and Words of Worship.
//
// SongShow Plus songs (.sbsong): a run of blocks, each a 32-bit little-endian key, a 32-bit
// length and that many bytes. A text block holds a string (0x06, a byte's length, the text;
// a longer text has another mark byte and a 32-bit length); a verse block opens with its
// number (0x02, a byte), a block of a section of its own name with that name as a string.
//
// Words of Worship songs (.wsg, .wow-song): "WoW File\nSong Words\n", the file's version
// among the numbers after it, then the count of its blocks and the blocks as the MFC library
// writes objects of a class "CSongDoc::CBlock" (a class tag, 0xFFFF with the class's name the
// first time, 0x8001 after): each its lines' count, its lines (a string each, and from
// version 1 a byte that marks a line sung low), and its kind (0 a verse, 1 a chorus, 2 a
// bridge). The author and the copyright follow as strings. A string is a byte's length
// (0xFF: a 16-bit one follows, 0xFFFF: a 32-bit one) and the text.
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

    // Reads Words of Worship's parts in order, each bounded by the file.
    class WowReader {
    public:
        explicit WowReader(QByteArrayView bytes, qsizetype at)
            : m_bytes(bytes)
            , m_at(at)
        {
        }
        quint32 number(int size)
        {
            need(size);
            quint32 value = 0;
            for (int i = size - 1; i >= 0; --i)
                value = value << 8 | uchar(m_bytes[m_at + i]);
            m_at += size;
            return value;
        }
        QString text()
        {
            qsizetype length = number(1);
            if (length == 0xFF) {
                length = number(2);
                if (length == 0xFFFF)
                    length = number(4);
            }
            need(length);
            const QString value = decoded(m_bytes.sliced(m_at, length));
            m_at += length;
            return value;
        }
        void skip(qsizetype count)
        {
            need(count);
            m_at += count;
        }
        bool atEnd() const { return m_at >= m_bytes.size(); }

    private:
        void need(qsizetype count) const
        {
            if (count > m_bytes.size() - m_at)
                throw Error(QCoreApplication::translate("OtherSongs", "the Words of Worship song ends inside a block"));
        }
        QByteArrayView m_bytes;
        qsizetype m_at;
    };

} // namespace

SongDraft readWordsOfWorship(QByteArrayView bytes)
{
    static constexpr QByteArrayView magic("WoW File\nSong Words\n");
    if (!bytes.startsWith(magic) || bytes.size() < magic.size() + 8)
        throw Error(QCoreApplication::translate("OtherSongs", "it does not open as a Words of Worship song does"));
    const bool lowMarks = WowReader(bytes, magic.size() + 4).number(4) >= 1;
    // The blocks' count stands before the first class tag (its schema number differs
    // between versions, its name does not).
    const qsizetype name = bytes.indexOf(QByteArrayView("CSongDoc::CBlock"));
    const qsizetype tag = name - 10;
    if (name < 0 || tag < magic.size())
        throw Error(QCoreApplication::translate("OtherSongs", "it holds no Words of Worship verses"));
    WowReader reader(bytes, tag);
    const quint32 blocks = reader.number(4);
    SongDraft draft;
    for (quint32 b = 0; b < blocks && !reader.atEnd(); ++b) {
        if (reader.number(2) == 0xFFFF)
            reader.skip(4 + 16); // schema, the name's length and the name
        const quint32 lines = reader.number(4);
        SongDraft::Verse verse;
        for (quint32 l = 0; l < lines; ++l) {
            verse.lines.append(reader.text());
            if (lowMarks)
                reader.skip(1);
        }
        const quint32 kind = reader.number(4);
        verse.label = kind == 1 ? QStringLiteral("c") : kind == 2 ? QStringLiteral("b") : QStringLiteral("v");
        draft.verses.append(verse);
    }
    if (!reader.atEnd()) {
        // "Words: Ann (1900). Music: Bob"
        static const QRegularExpression byline(QStringLiteral("(?:^|\\.\\s+)(?:Words and Music|Words|Music)\\s*:\\s*"),
            QRegularExpression::CaseInsensitiveOption);
        for (const QString& part : reader.text().split(byline, Qt::SkipEmptyParts))
            draft.authors += splitAuthors(part);
    }
    if (!reader.atEnd())
        draft.about.append({ QStringLiteral("Copyright"), reader.text() });
    return draft;
}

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
