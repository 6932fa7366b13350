#include "SongFile.h"

#include "core/base/Error.h"
#include "core/chords/ChordSheet.h"
#include "core/formats/ChordPro.h"
#include "core/formats/CsvSongs.h"
#include "core/formats/Datasoul.h"
#include "core/formats/EasySlides.h"
#include "core/formats/OpenLyrics.h"
#include "core/formats/OpenSong.h"
#include "core/formats/OtherSongs.h"
#include "core/formats/PowerPraise.h"
#include "core/formats/PresentationManager.h"
#include "core/formats/SongBeamer.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"
#include "core/text/EntryNames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace melodrix {

namespace {

    // After a UTF-8 byte order mark and blanks, the first byte must be '<': EF BB BF 0A 3C skips
    // four bytes and gives true. Empty input gives false.
    bool looksLikeXml(QByteArrayView bytes)
    {
        qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        // The cast matters where char is signed: a byte from 0x80 up would otherwise turn into a
        // huge code point.
        while (i < bytes.size() && QChar::isSpace(uchar(bytes[i])))
            ++i;
        return i < bytes.size() && bytes[i] == '<';
    }

    QString baseName(const QString& fileName)
    {
        return NameWithoutExt(QFileInfo(fileName).fileName());
    }

    // "Title: Amazing Grace", as many text sheets open.
    QString titleHeaderOf(const QString& line)
    {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QLatin1String("title"), Qt::CaseInsensitive))
            return QString();
        const QStringView rest = QStringView(trimmed).sliced(5).trimmed();
        return rest.startsWith(u':') ? rest.sliced(1).trimmed().toString() : QString();
    }

    // A line that says what a sheet is ("Key: E", "Capo: 2", "Artist: ..."), not its title.
    bool isLabelLine(const QString& line)
    {
        static const QRegularExpression label(QStringLiteral("^\\s*[A-Za-z][A-Za-z /]{0,20}:(\\s|$)"));
        return label.match(line).hasMatch();
    }

    // The title a text sheet gives itself, as the peers that read such sheets find it: the
    // program's own header; else a "Title:" line before the song begins; else its first line
    // that holds words past labels ("Key: E"), section names ("[Verse]") and directives (of
    // which "{t: Song}" gives the title), when that is no chord line and short enough for a
    // title. Empty when none does.
    QString textTitleOf(const QStringList& lines)
    {
        const QString framed = sheetHeaderTitle(lines);
        if (!framed.isEmpty())
            return framed;
        for (const QString& line : lines) {
            if (isChordLine(line))
                break;
            const QString title = titleHeaderOf(line);
            if (!title.isEmpty())
                return title;
        }
        for (const QString& line : lines) {
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(u'#')
                || std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return !c.isLetterOrNumber(); }))
                continue;
            // a ChordPro title among the lines of a text sheet, "{t: Song}"
            if (trimmed.startsWith(u'{') && trimmed.endsWith(u'}')) {
                const QString title = chordProTitle(trimmed);
                if (!title.isEmpty())
                    return title;
                continue;
            }
            if (isLabelLine(line) || (trimmed.startsWith(u'[') && trimmed.endsWith(u']')))
                continue;
            if (isChordLine(line) || trimmed.size() > 100)
                return QString();
            return trimmed;
        }
        return QString();
    }

    ImportedSong readPlainText(const QString& fileName, QByteArrayView bytes)
    {
        ImportedSong song;
        song.format = SongFormat::PlainText;
        QString text = decodeSongText(bytes);
        // Chord sheets copied from a web site mark their chords and tabs ("[ch]G[/ch]"); the
        // columns line up without the marks.
        if (text.contains(QLatin1String("[ch]")) || text.contains(QLatin1String("[tab]"))) {
            for (const char* mark : { "[ch]", "[/ch]", "[tab]", "[/tab]" })
                text.remove(QLatin1String(mark));
        }
        const QStringList lines = textLines(text);
        song.title = textTitleOf(lines);
        if (song.title.isEmpty())
            song.title = baseName(fileName);
        song.hasChords = std::any_of(lines.begin(), lines.end(), [](const QString& line) { return isChordLine(line); });
        if (lines.isEmpty()
            || std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.trimmed().isEmpty(); }))
            throw Error(QCoreApplication::translate("SongFile", "it holds no text"));
        // A text in the program's own layout keeps its header, which gave the title.
        song.text = sheetHeaderTitle(lines).isEmpty() ? withSheetHeader(song.title, text) : text;
        return song;
    }

    // A ChordPro song. Its text is the song as a lyric holds it: the program's header with
    // the empty line after it, no chorus bars; only when asked, as laying a sheet out takes
    // longer than all else that reading it does.
    ImportedSong readChordProSong(const QString& fileName, const QString& source, ChordProReading reading)
    {
        ImportedSong song;
        song.format = SongFormat::ChordPro;
        song.chordPro = source;
        if (reading == ChordProReading::SourceOnly) {
            const ChordProOutline outline = chordProOutline(song.chordPro);
            song.title = outline.title.isEmpty() ? baseName(fileName) : outline.title;
            song.hasChords = outline.hasChords;
            return song;
        }
        const ChordProSheet sheet = readChordPro(song.chordPro, baseName(fileName), false);
        song.title = sheet.title.isEmpty() ? baseName(fileName) : sheet.title;
        song.authors = sheet.authors;
        song.hasChords = sheet.hasChords;
        QStringList lines = sheet.text.split(u'\n');
        lines.insert(3, QString());
        song.text = lines.join(u'\n') + u'\n';
        return song;
    }

    // The song with a title that can name a file and head a sheet.
    ImportedSong namedSong(ImportedSong song, const QString& fileName);

} // namespace

QString formatName(SongFormat format)
{
    switch (format) {
    case SongFormat::ChordPro:
        return QStringLiteral("ChordPro");
    case SongFormat::OpenLyrics:
        return QStringLiteral("OpenLyrics");
    case SongFormat::OpenSong:
        return QStringLiteral("OpenSong");
    case SongFormat::SongBeamer:
        return QStringLiteral("SongBeamer");
    case SongFormat::EasySlides:
        return QStringLiteral("EasySlides");
    case SongFormat::PowerPraise:
        return QStringLiteral("PowerPraise");
    case SongFormat::Datasoul:
        return QStringLiteral("Datasoul");
    case SongFormat::WorshipAssistant:
        return QStringLiteral("Worship Assistant");
    case SongFormat::PresentationManager:
        return QStringLiteral("Presentation Manager");
    case SongFormat::ZionWorx:
        return QStringLiteral("Zion Worx");
    case SongFormat::PlainText:
        break;
    default:
        return otherSongFormatName(format);
    }
    return QCoreApplication::translate("SongFile", "text");
}

std::optional<SongFormat> songFormatOf(const QString& fileName, QByteArrayView bytes)
{
    const QString name = QFileInfo(fileName).fileName();
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (const auto other = otherSongFormatOf(name, bytes))
        return other;
    // Text sheets and ChordPro share .txt and .crd: the text tells them apart.
    if (suffix == u"txt" || suffix == u"crd") {
        try {
            return looksLikeChordPro(decodeSongText(bytes)) ? SongFormat::ChordPro : SongFormat::PlainText;
        } catch (const Error&) {
            return suffix == u"crd" ? SongFormat::ChordPro : SongFormat::PlainText; // read, to say why not
        }
    }
    if (isChordProFileName(name))
        return SongFormat::ChordPro;
    // Two programs write .sng: SongBeamer text, Presentation Manager XML.
    if (suffix == u"sng")
        return looksLikeSongBeamer(bytes) ? SongFormat::SongBeamer : SongFormat::PresentationManager;
    if (suffix == u"csv")
        return looksLikeWorshipAssistant(bytes) ? SongFormat::WorshipAssistant : SongFormat::ZionWorx;
    // OpenSong keeps its songs in files without extension, and a title with a dot in it
    // ("Mr. Blue Sky", "Y.M.C.A") looks like a name with one: such a file is told by its
    // content.
    if (suffix == u"xml" || looksLikeXml(bytes)) {
        const XmlRoot root = xmlRootOf(bytes);
        if (!root.error.isEmpty() && suffix == u"xml")
            return SongFormat::OpenLyrics; // read, to say why not
        if (!root.error.isEmpty())
            return suffix.isEmpty() ? std::optional(SongFormat::OpenSong) : std::nullopt;
        if (root.name == u"song" && root.namespaceUri == presentationManagerNamespace)
            return SongFormat::PresentationManager;
        if (root.name == u"song")
            return root.namespaceUri == openLyricsNamespace ? SongFormat::OpenLyrics : SongFormat::OpenSong;
        if (root.name == u"EasiSlides")
            return SongFormat::EasySlides;
        if (root.name == u"ppl")
            return SongFormat::PowerPraise;
        if (root.name == u"Song" && root.namespaceUri.isEmpty())
            return SongFormat::Datasoul;
    }
    return std::nullopt;
}

ImportedSong readSong(SongFormat format, const QString& fileName, QByteArrayView bytes)
{
    return readSongs(format, fileName, bytes).value(0);
}

QString chordProLyricText(const QString& source, const QString& fileName)
{
    return readChordProSong(fileName, source, ChordProReading::WithText).text;
}

QList<ImportedSong> readSongs(SongFormat format, const QString& fileName, QByteArrayView bytes, ChordProReading reading)
{
    if (format == SongFormat::ChordPro) {
        QList<ImportedSong> songs;
        for (const QString& source : chordProSongs(decodeSongText(bytes)))
            songs.append(namedSong(readChordProSong(fileName, source, reading), fileName));
        return songs;
    }
    if (format == SongFormat::WorshipAssistant || format == SongFormat::ZionWorx) {
        QList<ImportedSong> songs;
        for (ImportedSong& song : format == SongFormat::ZionWorx ? readZionWorx(bytes, baseName(fileName))
                                                                 : readWorshipAssistant(bytes, baseName(fileName)))
            songs.append(namedSong(std::move(song), fileName));
        return songs;
    }
    if (format == SongFormat::EasySlides) {
        QList<ImportedSong> songs;
        for (ImportedSong& song : readEasySlides(bytes, baseName(fileName)))
            songs.append(namedSong(std::move(song), fileName));
        return songs;
    }
    if (isOtherSongFormat(format))
        return { namedSong(readOtherSong(format, bytes, baseName(fileName)), fileName) };
    ImportedSong song;
    switch (format) {
    default:
        break;
    case SongFormat::PlainText:
        song = readPlainText(fileName, bytes);
        break;
    case SongFormat::ChordPro:
        break;
    case SongFormat::OpenLyrics:
        song = readOpenLyrics(bytes, baseName(fileName));
        break;
    case SongFormat::OpenSong:
        song = readOpenSong(bytes, baseName(fileName));
        break;
    case SongFormat::SongBeamer:
        song = readSongBeamer(bytes, baseName(fileName));
        break;
    case SongFormat::EasySlides:
    case SongFormat::WorshipAssistant:
    case SongFormat::ZionWorx:
        break;
    case SongFormat::PowerPraise:
        song = readPowerPraise(bytes, baseName(fileName));
        break;
    case SongFormat::Datasoul:
        song = readDatasoul(bytes, baseName(fileName));
        break;
    case SongFormat::PresentationManager:
        song = readPresentationManager(bytes, baseName(fileName));
        break;
    }
    return { namedSong(std::move(song), fileName) };
}

namespace {

    ImportedSong namedSong(ImportedSong song, const QString& fileName)
    {
        // A title names a file and heads a sheet: one line, no control characters.
        QString title;
        for (QChar c : std::as_const(song.title))
            title += c.unicode() < 0x20 || c.unicode() == 0x7F ? u' ' : c;
        title = title.simplified();
        if (title.isEmpty())
            title = baseName(fileName).simplified();
        if (title != song.title) {
            song.title = title;
            // a ChordPro song read for its source alone has no text yet
            if (song.format != SongFormat::ChordPro || !song.text.isEmpty())
                song.text = withSheetTitle(song.text, title);
            if (!song.chordPro.isEmpty())
                song.chordPro = withChordProTitle(song.chordPro, title);
        }
        return song;
    }

} // namespace

} // namespace melodrix
