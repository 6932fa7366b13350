/*
 * Packs the user's song folders into one ZIP and reads such a ZIP back as a list of items to
 * import. Writing first collects pairs of entry name and file, then adds those files, their
 * OpenLyrics copies and the contents list, in that order. Reading maps each entry name through
 * placeOf to a kind, a language and a file name, and sorts the outcome into items, failures and
 * skips. Both directions share the folder constants and the language lists of SongFolders, so an
 * entry finds its place only if its language is in the list at reading time.
 */
#include "SongBackup.h"

#include "core/archive/ArchiveReader.h"
#include "core/archive/ZipWriter.h"
#include "core/base/Error.h"
#include "core/catalogue/CataloguePack.h"
#include "core/formats/ChordPro.h"
#include "core/formats/OpenLyricsWriter.h"
#include "core/formats/SongText.h"
#include "core/text/EntryNames.h"
#include "core/text/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace melodrix {

namespace {

    // The writer builds entry names from these and placeOf compares against them; after a change
    // here, backups written earlier would have their entries skipped.
    constexpr QLatin1StringView lyricFolder("MyLyric");
    constexpr QLatin1StringView chordFolder("MyChord");
    constexpr QLatin1StringView songFolder("MySong");
    // Each sheet again as an OpenLyrics song, for other programs; a restore passes over them.
    constexpr QLatin1StringView openLyricsFolder("OpenLyrics");

    QString tr(const char* text)
    {
        return QCoreApplication::translate("SongBackup", text);
    }

    // The language of the list whose folder name equals `name` but for letter case.
    std::optional<Language> languageNamed(const QList<Language>& languages, QStringView name)
    {
        for (const Language& language : languages) {
            if (name.compare(language.folderName, Qt::CaseInsensitive) == 0)
                return language;
        }
        return std::nullopt;
    }

    // Plain text counts in either sheet folder, a ChordPro extension only where `chordPro` is set,
    // which both the writer and placeOf do for MyChord alone.
    bool isSheetFile(const QString& fileName, bool chordPro)
    {
        return fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)
            || (chordPro && isChordProFileName(fileName));
    }

    // The files of one folder that a backup takes, in name order.
    void addFolder(QList<QPair<QString, QString>>& files, const QString& folder, const QString& entryFolder,
        bool chordPro)
    {
        // A folder that does not exist adds nothing, as a language need not have sheets of its
        // own. One that exists but cannot be read has to throw: entryList would just return an
        // empty list, and the backup would lack those songs without a word.
        const QDir dir(folder);
        if (!dir.exists())
            return;
        if (!QFileInfo(folder).isReadable())
            throw Error(tr("Cannot read the folder \"%1\"").arg(QDir::toNativeSeparators(folder)));
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (isSheetFile(name, chordPro))
                files.append({ entryFolder + u'/' + name, dir.filePath(name) });
        }
    }

    struct Place {
        SongKind kind;
        Language language;
        QString fileName;
    };

    // Where an entry of a backup belongs, when it belongs anywhere.
    std::optional<Place> placeOf(const QString& name, const SongFolders& folders)
    {
        // Letter case and the kind of slash do not matter: "mylyric\english\Song.txt" splits into
        // three parts and gives a lyric, the listed language English and "Song.txt".
        const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
        if (parts.size() == 3 && parts[2].size() > 0) {
            const bool lyric = parts[0].compare(lyricFolder, Qt::CaseInsensitive) == 0;
            const bool chord = parts[0].compare(chordFolder, Qt::CaseInsensitive) == 0;
            // For a folder that is neither of the two this searches the chord languages, but the
            // test of `lyric || chord` below discards the result.
            const auto language = languageNamed(lyric ? folders.lyricLanguages : folders.chordLanguages, parts[1]);
            if ((lyric || chord) && language && isSheetFile(parts[2], chord))
                return Place { lyric ? SongKind::Lyric : SongKind::ChordSheet, *language, parts[2] };
        }
        // Song lists go by the lyric languages, as writeSongBackup names them. The file name is
        // rebuilt from the listed language: "MySong/ENGLISH.DAT" loses its last four characters,
        // matches English and comes back as "English.dat".
        if (parts.size() == 2 && parts[0].compare(songFolder, Qt::CaseInsensitive) == 0
            && parts[1].endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive)) {
            const auto language = languageNamed(folders.lyricLanguages, QStringView(parts[1]).chopped(4));
            if (language)
                return Place { SongKind::SongList, *language, language->folderName + QStringLiteral(".dat") };
        }
        return std::nullopt;
    }

    BackupContents readEntries(const ArchiveReader& reader, const QString& shownName, const SongFolders& folders,
        qint64 holdBytes)
    {
        BackupContents contents;
        QStringList names = reader.entryNames();
        // The order of the archive's directory is the writer's; the user reads names in order.
        std::sort(names.begin(), names.end());
        qint64 held = 0;
        for (const QString& name : std::as_const(names)) {
            const QString source = shownName + QStringLiteral(": ") + name;
            // Directories, the contents list and the OpenLyrics copies are passed over without a
            // report, since a backup normally holds them and they are nothing to restore.
            if (name.endsWith(u'/') || name.compare(backupContentsList, Qt::CaseInsensitive) == 0
                || name.startsWith(openLyricsFolder + u'/', Qt::CaseInsensitive))
                continue;
            // Tested before placeOf, so a name that leads out of its folder is reported as failed,
            // not as skipped, and is never extracted.
            if (!isSafeEntryName(name)) {
                contents.failed.append({ source, tr("its name leads out of the folder it belongs in") });
                continue;
            }
            const auto place = placeOf(name, folders);
            if (!place) {
                contents.skipped.append({ source,
                    tr("it is no part of a song backup (MyLyric/<Language>/, MyChord/<Language>/ or "
                       "MySong/<Language>.dat)") });
                continue;
            }
            // Each entry has its own try block: one that is damaged or too large lands in `failed`
            // and the rest are still read. The item is appended as the last step, so an entry
            // cannot end up in both lists.
            try {
                ImportItem item;
                item.source = source;
                item.language = place->language;
                item.found = item.kind = place->kind;
                item.fromBackup = true;
                item.path = reader.path();
                item.entry = name;
                item.fileName = place->fileName;
                QByteArray bytes = reader.extract(name);
                // Song lists are exempt from this cap. The shift by 20 turns bytes into the
                // megabytes the message names.
                if (place->kind != SongKind::SongList && bytes.size() > songFileCap)
                    throw Error(tr("it is larger than %1 MB; no song file is that large").arg(songFileCap >> 20));
                // Decoded for every kind, although only a ChordPro sheet uses the result: a file
                // that is no text throws here and is refused now, not when it is restored.
                const QString text = decodeSongText(bytes);
                const QString fileTitle = NameWithoutExt(place->fileName);
                if (place->kind == SongKind::SongList) {
                    item.title = item.listedName = place->language.folderName;
                } else if (isChordProFileName(place->fileName)) {
                    // A ChordPro sheet is listed under the title in its own text, encoded as an
                    // entry name. Other sheets go the opposite way: the file name is the listed
                    // name, and the title is decoded from it.
                    item.title = readChordPro(text, fileTitle).title;
                    if (item.title.isEmpty())
                        item.title = DecodeEntryNames(fileTitle);
                    item.listedName = EncodeEntryName(item.title);
                } else {
                    item.listedName = fileTitle;
                    item.title = DecodeEntryNames(fileTitle);
                }
                // The total keeps growing for entries that are let go, so once it passes the limit
                // no later item is held, however small. With a limit of 100 and entries of 60, 50
                // and 10 bytes the totals are 60, 110 and 120, and only the first keeps its bytes.
                // The others can be found again by `path` and `entry`.
                held += bytes.size();
                item.held = held <= holdBytes;
                if (item.held)
                    item.bytes = std::move(bytes);
                contents.items.append(item);
            } catch (const std::exception& e) {
                contents.failed.append({ source, messageOf(e) });
            }
        }
        return contents;
    }

    // The sheet of `entry` as an OpenLyrics song under OpenLyrics/, beside the others, with
    // its entry name. A sheet that is no text gets none.
    void addOpenLyricsCopy(QList<std::pair<QString, QByteArray>>& copies, const QString& entry, const QByteArray& bytes)
    {
        // A failed conversion costs only the copy: the caller has already added the sheet itself
        // to the archive, so an Error is swallowed here.
        try {
            const QString text = decodeSongText(bytes);
            const QString fileName = QFileInfo(entry).fileName();
            const QString title = DecodeEntryNames(NameWithoutExt(fileName));
            const QByteArray xml
                = isChordProFileName(fileName) ? openLyricsOfChordPro(text, title) : openLyricsOfSheet(text, title);
            // "MyLyric/English/Song.txt" becomes "OpenLyrics/MyLyric/English/Song.xml"; QFileInfo
            // serves only to take the entry name apart.
            QString name = openLyricsFolder + u'/' + QFileInfo(entry).path() + u'/' + NameWithoutExt(fileName);
            // "Song.txt" and "Song.cho" side by side keep their extensions apart.
            for (const auto& copy : copies) {
                // Only the later of two equal names changes. "Song.cho" comes first in name order
                // and gets "Song.xml", then "Song.txt" gets "Song.txt.xml". Case is ignored, as
                // two names that differ only in case would collide on some file systems.
                if (copy.first.compare(name + QStringLiteral(".xml"), Qt::CaseInsensitive) == 0)
                    name += u'.' + QFileInfo(fileName).suffix();
            }
            copies.append({ name + QStringLiteral(".xml"), xml });
        } catch (const Error&) {
        }
    }

} // namespace

int writeSongBackup(const SongFolders& folders, const QString& archivePath)
{
    QList<QPair<QString, QString>> files; // entry name, file
    for (const Language& language : folders.lyricLanguages)
        addFolder(files, QDir(folders.lyrics).filePath(language.folderName), lyricFolder + u'/' + language.folderName,
            false);
    for (const Language& language : folders.chordLanguages)
        addFolder(files, QDir(folders.chords).filePath(language.folderName), chordFolder + u'/' + language.folderName,
            true);
    for (const Language& language : folders.lyricLanguages) {
        const QString name = language.folderName + QStringLiteral(".dat");
        const QString list = QDir(folders.songLists).filePath(name);
        if (QFileInfo(list).isFile())
            files.append({ songFolder + u'/' + name, list });
    }
    // Checked before the archive is begun, so an export with nothing in it does not touch a backup
    // already at that path.
    if (files.isEmpty())
        throw Error(tr("There is nothing to export: you have no lyrics, chord sheets or song lists of your own"));

    writeZipAside(archivePath, [&files](ZipWriter& zip) {
        QStringList contents;
        // Kept until all the user's files are in: addOpenLyricsCopy needs the earlier copies to
        // tell names apart, and the copies then follow the originals in the archive.
        QList<std::pair<QString, QByteArray>> copies;
        for (const auto& [entry, file] : files) {
            // The limit is the archive reader's default for one entry, so that what is packed can
            // also be read back.
            const QByteArray bytes = readTextFile(file, ArchiveReader::defaultEntryCap());
            zip.add(entry, bytes);
            contents.append(entry);
            if (!entry.startsWith(songFolder + u'/'))
                addOpenLyricsCopy(copies, entry, bytes);
        }
        for (const auto& [entry, xml] : copies) {
            zip.add(entry, xml);
            contents.append(entry);
        }
        // Added last, when the names of both originals and copies are known; the list does not
        // name itself.
        zip.add(backupContentsList, (contents.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    });
    return int(files.size());
}

BackupContents readSongBackup(const QString& archivePath, const SongFolders& folders, qint64 holdBytes)
{
    ArchiveReader reader;
    reader.open(archivePath);
    return readEntries(reader, QDir::toNativeSeparators(archivePath), folders, holdBytes);
}

BackupContents readSongBackupBytes(const QByteArray& bytes, const QString& shownName, const SongFolders& folders)
{
    ArchiveReader reader;
    reader.openBytes(bytes, shownName);
    // The archive exists only as these bytes, with no file to read an item from a second time, so
    // the limit on held bytes is noSizeCap.
    return readEntries(reader, shownName, folders, noSizeCap);
}

} // namespace melodrix
