/*
 * Recognises the song files of several other programs and brings them into one common form.
 * Detection asks the content first, XML before plain text, and falls back on the file name's
 * suffix when the content settles nothing. Reading then sends the bytes to the reader for the
 * chosen format, which fills a SongDraft, and finishSong() trims, checks and converts that draft,
 * so the readers can leave blank lines and repeated authors in it. The table of format names also
 * decides which formats belong to this group.
 */
#include "OtherSongs.h"

#include "core/base/Error.h"
#include "core/formats/OtherSongParts.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace melodrix {

namespace {

    QByteArrayView withoutMark(QByteArrayView bytes)
    {
        // The three bytes are the UTF-8 mark; a UTF-16 mark stays in place, and the result is a
        // view into the caller's bytes, not a copy.
        return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    }

    // The first `count` lines of a text file, read as text only when they are (a picture
    // or a program is no song of these formats).
    QStringList leadingLines(QByteArrayView bytes, qsizetype count)
    {
        // first() must not be asked for more bytes than there are, hence the minimum; the limit
        // also keeps detection cheap on a large file.
        QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 64 * 1024));
        try {
            QStringList lines = textLines(decodeSongText(head));
            if (lines.size() > count)
                lines.resize(count);
            return lines;
        } catch (const Error&) {
            // Bytes that do not decode mean no text format here, not a failure, so the caller can
            // still go on to the suffix.
            return {};
        }
    }

    std::optional<SongFormat> xmlFormatOf(QByteArrayView bytes)
    {
        const XmlRoot root = xmlRootOf(bytes);
        // A file that merely looks like XML ends here without a format, and the later tests get
        // their turn.
        if (!root.error.isEmpty())
            return std::nullopt;
        if (root.name == u"RVPresentationDocument")
            return SongFormat::ProPresenter;
        return std::nullopt;
    }

    std::optional<SongFormat> textFormatOf(const QString& suffix, QByteArrayView bytes)
    {
        const QStringList lines = leadingLines(bytes, 400);
        // first() below needs at least one line.
        if (lines.isEmpty())
            return std::nullopt;
        const QString first = lines.first().trimmed();
        // value(1) gives an empty string for a file of one line, where an index would run past the
        // end.
        if (first == u"[File]" && lines.value(1).trimmed() == u"Type=SongSelect Import File")
            return SongFormat::SongSelect;
        // contains() compares whole lines, so "#1" must stand alone on its line, and "#10" does
        // not count.
        if (first == u"#T" && lines.contains(QStringLiteral("#1")))
            return SongFormat::SongPro;
        const auto has = [&lines](const char* start) {
            return std::any_of(lines.begin(), lines.end(),
                [start](const QString& line) { return line.startsWith(QLatin1String(start)); });
        };
        // The two lines may stand anywhere among those looked at, in either order, but one without
        // the other is not enough.
        if (has("CCLI Song #") && has("CCLI License #"))
            return SongFormat::SongSelect;
        // Lyrix: a rule, the song's number and its title, a rule
        qsizetype i = 0;
        // The index of the first line with words serves both layouts tested below.
        while (i < lines.size() && lines[i].trimmed().isEmpty())
            ++i;
        static const QRegularExpression rule(QStringLiteral("^-{10,}\\s*$"));
        if (i + 3 < lines.size() && rule.match(lines[i]).hasMatch() && rule.match(lines[i + 3]).hasMatch()
            && !lines[i + 1].trimmed().isEmpty() && !lines[i + 2].trimmed().isEmpty())
            return SongFormat::Lyrix;
        // Singing the Faith: verses numbered at the margin, their other lines indented
        static const QRegularExpression numbered(QStringLiteral("^\\d{1,2} {2,}\\S"));
        static const QRegularExpression indented(QStringLiteral("^ {4}\\S"));
        // Numbered and indented lines are common in ordinary text, so the suffix must agree as
        // well. "1  Praise" followed by "    the Lord" matches; "1 Praise" does not, having one
        // space after the number.
        if (suffix == u"txt" && i < lines.size() && numbered.match(lines[i]).hasMatch()
            && indented.match(lines.value(i + 1)).hasMatch())
            return SongFormat::SingingTheFaith;
        if (first.startsWith(u'{') && first.contains(QLatin1String("Songs:[")))
            return SongFormat::VideoPsalm;
        return std::nullopt;
    }

    // This throws on each call, so a caller's code after it is not reached.
    void refuse(SongFormat format)
    {
        throw Error(QCoreApplication::translate("OtherSongs", "a %1 song: this format is not read")
                        .arg(otherSongFormatName(format)));
    }

} // namespace

std::optional<SongFormat> otherSongFormatOf(const QString& fileName, QByteArrayView bytes)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const QByteArrayView body = withoutMark(bytes);
    qsizetype i = 0;
    // The cast matters where char is signed: a byte above 0x7F would otherwise become a huge
    // character code.
    while (i < body.size() && QChar::isSpace(uchar(body[i])))
        ++i;
    // A UTF-16 file opens with its mark, not with "<", so the marks are tested by themselves. The
    // XML reader is given the bytes with their mark still on.
    if ((i < body.size() && body[i] == '<') || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        if (const auto format = xmlFormatOf(bytes))
            return format;
    }
    // LiveWorship keeps its songs in a database; what it writes out of one is XML 1.1,
    // which the XML reader does not take.
    const QByteArrayView head = body.first(std::min<qsizetype>(body.size(), 4096));
    if (head.contains("<Database>") && head.contains("<DatabaseDesc"))
        return SongFormat::LiveWorship;
    // The text is asked before the suffix, so a recognised text keeps its format even under a
    // suffix listed below.
    if (const auto format = textFormatOf(suffix, bytes))
        return format;
    if (suffix == u"sbsong")
        return SongFormat::SongShowPlus;
    if (suffix == u"wow-song" || suffix == u"wsg")
        return SongFormat::WordsOfWorship;
    if (suffix == u"ptf")
        return SongFormat::SundayPlus;
    if (suffix == u"vdb")
        return SongFormat::LiveWorship;
    return std::nullopt;
}

bool isOtherSongFormat(SongFormat format)
{
    // A format belongs to this group exactly when it has a name below, so giving a name to another
    // format also changes this answer.
    return !otherSongFormatName(format).isEmpty();
}

QString otherSongFormatName(SongFormat format)
{
    // There is no default, so a compiler that warns of unhandled enumerators points here when a
    // format is added.
    switch (format) {
    case SongFormat::PlainText:
    case SongFormat::ChordPro:
    case SongFormat::OpenLyrics:
    case SongFormat::OpenSong:
    case SongFormat::SongBeamer:
    case SongFormat::EasySlides:
    case SongFormat::PowerPraise:
    case SongFormat::PresentationManager:
    case SongFormat::Datasoul:
    case SongFormat::ZionWorx:
    case SongFormat::WorshipAssistant:
        break;
    case SongFormat::SongSelect:
        return QStringLiteral("CCLI SongSelect");
    case SongFormat::SongPro:
        return QStringLiteral("SongPro");
    case SongFormat::Lyrix:
        return QStringLiteral("Lyrix");
    case SongFormat::SingingTheFaith:
        return QStringLiteral("Singing the Faith");
    case SongFormat::ProPresenter:
        return QStringLiteral("ProPresenter");
    case SongFormat::VideoPsalm:
        return QStringLiteral("VideoPsalm");
    case SongFormat::SongShowPlus:
        return QStringLiteral("SongShow Plus");
    case SongFormat::WordsOfWorship:
        return QStringLiteral("Words of Worship");
    case SongFormat::SundayPlus:
        return QStringLiteral("SundayPlus");
    case SongFormat::LiveWorship:
        return QStringLiteral("LiveWorship");
    }
    // The empty name marks a format outside this group, and isOtherSongFormat() relies on it.
    return QString();
}

ImportedSong readOtherSong(SongFormat format, QByteArrayView bytes, const QString& fallbackTitle)
{
    SongDraft draft;
    switch (format) {
    default: // the binary formats, and those read elsewhere
        // LiveWorship is the one named format that lands here: it is detected, then refused. The
        // throw keeps the empty draft from reaching finishSong().
        refuse(format);
        break;
    case SongFormat::SongSelect: {
        const QString text = otherSongText(bytes);
        // SongSelect has two layouts under one format, told apart by how the decoded text begins.
        draft = text.startsWith(QLatin1String("[File]")) ? readSongSelectUsr(text) : readSongSelectText(text);
        break;
    }
    case SongFormat::SongPro:
        draft = readSongPro(otherSongText(bytes));
        break;
    case SongFormat::Lyrix:
        draft = readLyrix(otherSongText(bytes));
        break;
    case SongFormat::SingingTheFaith:
        draft = readSingingTheFaith(otherSongText(bytes));
        break;
    case SongFormat::ProPresenter:
        // This reader takes the raw bytes, as do the two binary ones below; the others take
        // decoded text.
        draft = readProPresenter(bytes);
        break;
    case SongFormat::VideoPsalm:
        draft = readVideoPsalm(otherSongText(bytes));
        break;
    case SongFormat::SongShowPlus:
        draft = readSongShowPlus(bytes);
        break;
    case SongFormat::WordsOfWorship:
        draft = readWordsOfWorship(bytes);
        break;
    case SongFormat::SundayPlus:
        draft = readSundayPlus(otherSongText(bytes));
        break;
    }
    // The size of the raw file, not of the decoded text, sets the limit on the song's length.
    return finishSong(std::move(draft), format, bytes.size(), fallbackTitle);
}

QString otherSongText(QByteArrayView bytes)
{
    return decodeSongText(bytes);
}

QStringList splitAuthors(const QString& authors)
{
    // The word boundaries keep names whole: "Sandy Anderson and Bob" splits once, at the separate
    // "and". A comma does not split.
    static const QRegularExpression between(QStringLiteral("\\s*(?:[;/|&]|\\band\\b|\\bund\\b)\\s*"));
    QStringList out;
    for (const QString& part : authors.split(between)) {
        const QString name = part.simplified();
        // "A; / B" leaves an empty part between its two separators, which is dropped; a repeated
        // name keeps its first place.
        if (!name.isEmpty() && !out.contains(name))
            out.append(name);
    }
    return out;
}

namespace {

    // "Verse 1" as "v1", "Chorus" as "c", "c2" as "c2": a label's kind and number.
    QString labelKey(const QString& label)
    {
        // Both groups may be empty, so the pattern matches whatever the label is: "Verse 2" gives
        // "verse" and "2", an empty label gives two empty strings.
        static const QRegularExpression parts(QStringLiteral("^\\s*([A-Za-z\\x{00C0}-\\x{024F}-]*)\\s*(\\d*)"));
        const QRegularExpressionMatch m = parts.match(label);
        QString kind = m.captured(1).toLower();
        // Without this, "Refrain" would shorten to "r" and not be taken for a chorus.
        if (kind == u"refrain" || kind == u"chorus")
            kind = QStringLiteral("c");
        return kind.left(1) + m.captured(2);
    }

    bool isChorusLabel(const QString& label)
    {
        const QString key = labelKey(label);
        // The second test catches labels the key misses: in "Refrain-2" the hyphen joins the word,
        // so the key is "r2".
        return key.startsWith(u'c') || label.trimmed().startsWith(QLatin1String("Refrain"), Qt::CaseInsensitive);
    }

} // namespace

ImportedSong finishSong(SongDraft draft, SongFormat format, qsizetype fileSize, const QString& fallbackTitle)
{
    // Lines that end a verse empty say nothing.
    for (SongDraft::Verse& verse : draft.verses) {
        // Blank lines between lines with words stay. The emptiness test comes first in both loops
        // because a verse may be blank throughout and run out of lines.
        while (!verse.lines.isEmpty() && verse.lines.last().trimmed().isEmpty())
            verse.lines.removeLast();
        while (!verse.lines.isEmpty() && verse.lines.first().trimmed().isEmpty())
            verse.lines.removeFirst();
    }
    // This must follow the trimming, since a verse of nothing but blank lines becomes empty there.
    draft.verses.removeIf([](const SongDraft::Verse& verse) { return verse.lines.isEmpty(); });
    if (draft.verses.isEmpty())
        throw Error(
            QCoreApplication::translate("OtherSongs", "the %1 song holds no words").arg(otherSongFormatName(format)));

    XmlSong song;
    // A title made of spaces counts as none.
    song.title = draft.title.simplified().isEmpty() ? fallbackTitle : draft.title.simplified();
    for (const QString& author : std::as_const(draft.authors)) {
        const QString name = author.simplified();
        // Readers may hand over the same name twice: "Words: Ann. Music: Ann" in a Words of
        // Worship song gives Ann two times.
        if (!name.isEmpty() && !song.authors.contains(name))
            song.authors.append(name);
    }
    for (const auto& [label, value] : std::as_const(draft.about)) {
        if (!value.simplified().isEmpty())
            song.about.append({ label, value.simplified() });
    }
    song.key = draft.key;
    const qsizetype cap = maxSongLength(fileSize);
    qsizetype length = 0;
    for (const SongDraft::Verse& verse : std::as_const(draft.verses)) {
        XmlSong::Block block;
        // The label goes no further than this flag; the block keeps the verse's place in the
        // order, not its name or number.
        block.chorus = isChorusLabel(verse.label);
        for (const QString& line : verse.lines) {
            block.lines.append({ ChordProPiece { false, line } });
        }
        // The total runs over the verses so far and is tested before the block is added, so an
        // overlong song stops at the verse that passes the limit.
        length += songLength(block.lines);
        if (length > cap) // no reader repeats a verse, but a song's size is checked where it is made
            throw Error(QCoreApplication::translate("OtherSongs", "the song is longer than its file can hold"));
        song.blocks.append(std::move(block));
    }
    return importedSong(song, format);
}

} // namespace melodrix
