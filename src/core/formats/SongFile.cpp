#include "SongFile.h"

#include "core/base/Error.h"
#include "core/chords/ChordSheet.h"
#include "core/formats/ChordPro.h"
#include "core/formats/Datasoul.h"
#include "core/formats/EasySlides.h"
#include "core/formats/OpenLyrics.h"
#include "core/formats/OpenSong.h"
#include "core/formats/PowerPraise.h"
#include "core/formats/SongBeamer.h"
#include "core/formats/SongText.h"
#include "core/formats/SongXml.h"
#include "core/text/EntryNames.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace melodrix {

namespace {

    bool looksLikeXml(QByteArrayView bytes)
    {
        qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (i < bytes.size() && QChar::isSpace(uchar(bytes[i])))
            ++i;
        return i < bytes.size() && bytes[i] == '<';
    }

    QString baseName(const QString& fileName)
    {
        return NameWithoutExt(QFileInfo(fileName).fileName());
    }

    ImportedSong readPlainText(const QString& fileName, QByteArrayView bytes)
    {
        ImportedSong song;
        song.format = SongFormat::PlainText;
        const QString text = decodeSongText(bytes);
        const QStringList lines = textLines(text);
        song.title = sheetHeaderTitle(lines);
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

    ImportedSong readChordProFile(const QString& fileName, QByteArrayView bytes)
    {
        ImportedSong song;
        song.format = SongFormat::ChordPro;
        song.chordPro = decodeSongText(bytes);
        const ChordProSheet sheet = readChordPro(song.chordPro, baseName(fileName));
        song.title = sheet.title.isEmpty() ? baseName(fileName) : sheet.title;
        song.hasChords = sheet.hasChords;
        song.text = sheet.text + u'\n';
        return song;
    }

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
    case SongFormat::PlainText:
        break;
    }
    return QCoreApplication::translate("SongFile", "text");
}

std::optional<SongFormat> songFormatOf(const QString& fileName, QByteArrayView bytes)
{
    const QString name = QFileInfo(fileName).fileName();
    if (isChordProFileName(name))
        return SongFormat::ChordPro;
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == u"txt")
        return SongFormat::PlainText;
    if (suffix == u"sng" && looksLikeSongBeamer(bytes))
        return SongFormat::SongBeamer;
    // OpenSong keeps its songs in files without extension, and a title with a dot in it
    // ("Mr. Blue Sky", "Y.M.C.A") looks like a name with one: such a file is told by its
    // content.
    if (suffix == u"xml" || looksLikeXml(bytes)) {
        const XmlRoot root = xmlRootOf(bytes);
        if (!root.error.isEmpty() && suffix == u"xml")
            return SongFormat::OpenLyrics; // read, to say why not
        if (!root.error.isEmpty())
            return suffix.isEmpty() ? std::optional(SongFormat::OpenSong) : std::nullopt;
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
    ImportedSong song;
    switch (format) {
    case SongFormat::PlainText:
        song = readPlainText(fileName, bytes);
        break;
    case SongFormat::ChordPro:
        song = readChordProFile(fileName, bytes);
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
        song = readEasySlides(bytes, baseName(fileName));
        break;
    case SongFormat::PowerPraise:
        song = readPowerPraise(bytes, baseName(fileName));
        break;
    case SongFormat::Datasoul:
        song = readDatasoul(bytes, baseName(fileName));
        break;
    }
    // A title names a file and heads a sheet: one line, no control characters.
    QString title;
    for (QChar c : song.title)
        title += c.unicode() < 0x20 || c.unicode() == 0x7F ? u' ' : c;
    title = title.simplified();
    if (title.isEmpty())
        title = baseName(fileName).simplified();
    if (title != song.title) {
        song.title = title;
        song.text = withSheetTitle(song.text, title);
        if (!song.chordPro.isEmpty())
            song.chordPro = withChordProTitle(song.chordPro, title);
    }
    return song;
}

} // namespace melodrix
