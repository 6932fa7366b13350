/*
 * Brings song files and song backups into the user's folders in three stages. Reading turns picked
 * paths into items, planning settles which title an item takes and what it replaces, and writing
 * puts the result on the disk. Planned writes point back to their items by index, and one planned
 * write may point to an earlier one it replaces, so the stages have to run in that order. The
 * bytes go to hidden temporary files first and are renamed into place after the last song is
 * written, which lets a cancelled import leave nothing behind. Problems with single songs are
 * gathered in lists for the summary.
 */
#include "SongImport.h"

#include "core/archive/ArchiveReader.h"
#include "core/base/Error.h"
#include "core/formats/ChordPro.h"
#include "core/formats/ChordProFiles.h"
#include "core/formats/SongBackup.h"
#include "core/formats/SongText.h"
#include "core/songs/SongList.h"
#include "core/songs/TableText.h"
#include "core/text/CodePage.h"
#include "core/text/EntryNames.h"
#include "core/text/TextFile.h"
#include "core/text/Titles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace melodrix {

namespace {

    // The context has to be the same "SongImport" that the QT_TRANSLATE_NOOP marks in
    // binaryKindOf() name, or the texts would not be found in one place.
    QString tr(const char* text)
    {
        return QCoreApplication::translate("SongImport", text);
    }

    QString shown(const QString& path)
    {
        return QDir::toNativeSeparators(path);
    }

    QByteArray userTextBytes(const QString& text)
    {
        // Existing pairs are folded to a bare \n first. "a\r\nb\n" becomes "a\nb\n" and then
        // "a\r\nb\r\n"; without the first step the \r of the pair would be doubled.
        QString crlf = text;
        crlf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        crlf.replace(u'\n', QLatin1String("\r\n"));
        return encodeUserText(crlf);
    }

    QByteArray chordProBytes(QString text)
    {
        // Sheets are stored with bare \n and in UTF-8, unlike the user texts above; a \r that
        // stands alone is kept.
        if (text.contains(u'\r'))
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return text.toUtf8();
    }

    QByteArray headOf(const QString& path)
    {
        // A file that cannot be opened gives an empty head, which then counts as neither XML nor a
        // known binary kind.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(256) : QByteArray();
    }

    bool looksLikeXml(QByteArrayView head)
    {
        // A UTF-8 byte order mark and white space may stand before the first tag. The cast to
        // uchar keeps bytes above 0x7F from turning negative, and a head of nothing but white
        // space is no XML.
        qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        while (i < head.size() && QChar::isSpace(uchar(head[i])))
            ++i;
        return i < head.size() && head[i] == '<';
    }

    // What a file that is no text is, by the marks its kind begins with: said to the user
    // in place of what the text check found in it.
    QString binaryKindOf(QByteArrayView head)
    {
        struct Mark {
            QByteArrayView bytes;
            const char* kind;
        };
        // The ELF mark is split into two literals because a hex escape takes in the hex digits
        // that follow it, and the E would become part of the number.
        static const Mark marks[] = {
            { "\x89PNG", QT_TRANSLATE_NOOP("SongImport", "a PNG picture") },
            { "\xFF\xD8\xFF", QT_TRANSLATE_NOOP("SongImport", "a JPEG picture") },
            { "GIF8", QT_TRANSLATE_NOOP("SongImport", "a GIF picture") },
            { "BM", QT_TRANSLATE_NOOP("SongImport", "a BMP picture") },
            { "II*\0", QT_TRANSLATE_NOOP("SongImport", "a TIFF picture") },
            { "MM\0*", QT_TRANSLATE_NOOP("SongImport", "a TIFF picture") },
            { "%PDF", QT_TRANSLATE_NOOP("SongImport", "a PDF document") },
            { "\x7F"
              "ELF",
                QT_TRANSLATE_NOOP("SongImport", "a program") },
            { "MZ", QT_TRANSLATE_NOOP("SongImport", "a program") },
            { "ID3", QT_TRANSLATE_NOOP("SongImport", "an MP3 sound file") },
            { "OggS", QT_TRANSLATE_NOOP("SongImport", "an Ogg sound file") },
            { "fLaC", QT_TRANSLATE_NOOP("SongImport", "a FLAC sound file") },
            { "PK\x03\x04", QT_TRANSLATE_NOOP("SongImport", "a ZIP archive (a word processor's document, say)") },
            { "\xD0\xCF\x11\xE0", QT_TRANSLATE_NOOP("SongImport", "an Office document") },
        };
        // RIFF files share their first four bytes; four bytes of size follow, and the type stands
        // at offset 8, so twelve bytes are needed to tell them apart. Other types go on to the
        // table below.
        if (head.size() >= 12 && head.startsWith("RIFF")) {
            const QByteArrayView type = head.sliced(8, 4);
            if (type == "WEBP")
                return tr("a WebP picture");
            if (type == "WAVE")
                return tr("a WAV sound file");
        }
        // An MP4 file begins with the size of its first box, so its mark stands at offset 4 and
        // cannot be found by the table, which compares from the start.
        if (head.size() >= 12 && head.sliced(4, 4) == "ftyp")
            return tr("a video or sound file (MP4)");
        for (const Mark& mark : marks) {
            if (head.startsWith(mark.bytes))
                return QCoreApplication::translate("SongImport", mark.kind);
        }
        return QString();
    }

    bool sameFile(const QString& a, const QString& b)
    {
        // Compares absolute paths as text and does not resolve links. An empty path equals
        // nothing, so a write that replaces no file is not taken for an overwrite.
        return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }

    // A name in use: a file, a folder, or a link (one that leads nowhere too).
    bool taken(const QString& path)
    {
        // exists() follows a link and is false when its target is gone, so the link itself is
        // asked about too.
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    }

    SongKind placeFor(SongKind wanted, const Language& language, const QList<Language>& chordLanguages)
    {
        // A language without a chord folder takes its chord sheets as lyrics; the other kinds pass
        // unchanged.
        if (wanted == SongKind::ChordSheet && !chordLanguages.contains(language))
            return SongKind::Lyric;
        return wanted;
    }

    // What a write of this program leaves beside its place until it is renamed: hidden,
    // and no song file by its name, so no list shows it.
    const QLatin1StringView tempPrefix { ".melodrix-import-" };

    // Removes what an import that did not finish left in `folder`: the files of processes
    // that run no more.
    void removeLeftovers(const QString& folder)
    {
        const QDir dir(folder);
        const QStringList names
            = dir.entryList({ tempPrefix + QLatin1String("*") }, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            bool ok = false;
            // writeTemp() puts the process number between the prefix and the next dash:
            // ".melodrix-import-4711-x9" gives 4711. A name without a number there is left alone.
            const qint64 pid = name.sliced(tempPrefix.size()).section(u'-', 0, 0).toLongLong(&ok);
            // Signal 0 sends nothing and just asks whether the process exists. ESRCH alone proves
            // it gone; a refusal for lack of rights means it still runs, so its file stays. Zero
            // and negative numbers are shut out because kill() takes them for process groups.
            if (ok && pid > 0 && pid != qint64(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                QFile::remove(dir.filePath(name));
        }
    }

    // Writes the bytes under a temporary name and returns its path. The file lies in the target's
    // own folder, so that the later rename stays within one file system. On failure the partial
    // file is removed and Error thrown.
    QString writeTemp(const QString& folder, QByteArrayView bytes)
    {
        static const qint64 pid = ::getpid();
        for (int attempt = 0;; ++attempt) {
            const QString temp = QDir(folder).filePath(
                tempPrefix + QStringLiteral("%1-%2").arg(pid).arg(QRandomGenerator::global()->generate64(), 0, 36));
            const QByteArray name = QFile::encodeName(temp);
            // A new file of our own: nothing that is there, a link included, is opened. An
            // open, a write and a close, as a copy of the file costs.
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0) {
                const int why = errno;
                // Only a name collision is worth another random name. Attempts 0 to 7 may be
                // repeated, so the ninth collision is reported like other errors.
                if (attempt < 8 && why == EEXIST)
                    continue;
                throw Error(tr("Cannot write in the folder \"%1\": %2")
                                .arg(shown(folder), QString::fromLocal8Bit(std::strerror(why))));
            }
            // write() may take fewer bytes than offered, so the loop goes on from what is done; a
            // call interrupted by a signal is repeated.
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t wrote = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
                if (wrote < 0 && errno == EINTR)
                    continue;
                if (wrote <= 0) {
                    // The reason is fetched before close() and unlink(), which may change errno. A
                    // write that takes nothing without an error is reported as a full disk.
                    const QString why = wrote < 0 && errno != ENOSPC ? QString::fromLocal8Bit(std::strerror(errno))
                                                                     : tr("the disk is full");
                    ::close(fd);
                    ::unlink(name.constData());
                    throw Error(tr("Cannot write in the folder \"%1\": %2").arg(shown(folder), why));
                }
                done += wrote;
            }
            // Some file systems report a failed write as late as close(), so its result counts. An
            // interrupted close is let pass, and the descriptor is not closed a second time.
            if (::close(fd) != 0 && errno != EINTR) {
                const QString why = QString::fromLocal8Bit(std::strerror(errno));
                ::unlink(name.constData());
                throw Error(tr("Cannot write in the folder \"%1\": %2").arg(shown(folder), why));
            }
            return temp;
        }
    }

    // The names a folder holds, read once: a file, a folder, or a link (one that leads
    // nowhere too), as taken() finds each.
    QSet<QString> namesIn(const QString& folder)
    {
        // Hidden brings in names that begin with a dot, and System brings in links that lead
        // nowhere; both occupy a name as much as an ordinary file does.
        const QStringList names
            = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return QSet<QString>(names.begin(), names.end());
    }

    // Makes the disk hold everything written in these folders: one sync of each file
    // system, where a sync of each file would cost as much again for every song.
    void syncFolders(const QSet<QString>& folders)
    {
        QSet<dev_t> synced;
        for (const QString& folder : folders) {
            const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // A folder that cannot be opened is passed over without an error.
            if (fd < 0)
                continue;
            struct stat info { };
            // The device number identifies the file system: ten language folders on one disk cost
            // one sync.
            if (::fstat(fd, &info) == 0 && !synced.contains(info.st_dev)) {
#ifdef __linux__
                ::syncfs(fd);
#else
                ::sync();
#endif
                synced.insert(info.st_dev);
            }
            ::close(fd);
        }
    }

    // Makes the names in a folder last: syncing the data of a file does not by itself keep a
    // rename, which is a change of the folder. It is therefore called after the last rename.
    void syncFolder(const QString& folder)
    {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    // Puts a written file in its place. The rename replaces whatever `target` is, a link
    // included, without opening it; unless `overwrite`, a name that was taken meanwhile is
    // kept and false returned.
    bool putInPlace(const QString& temp, const QString& target, bool overwrite)
    {
        const QByteArray from = QFile::encodeName(temp);
        const QByteArray to = QFile::encodeName(target);
#ifdef RENAME_NOREPLACE
        // The kernel checks the name and renames in a single step here, so a file that appears at
        // the last moment is not replaced.
        if (!overwrite) {
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
                return true;
            if (errno == EEXIST)
                return false;
            // These two errors mean that the file system or the kernel does not know the flag;
            // control then goes on to the check and the plain rename below. Other errors are real
            // failures.
            if (errno != EINVAL && errno != ENOSYS)
                throw Error(QString::fromLocal8Bit(std::strerror(errno)));
        }
#endif
        if (!overwrite && taken(target))
            return false;
        if (::rename(from.constData(), to.constData()) != 0)
            throw Error(QString::fromLocal8Bit(std::strerror(errno)));
        return true;
    }

    // Puts the number before the extension: "Song.cho" with 2 gives "Song (2).cho". The slice
    // relies on the base being the beginning of the name.
    QString numbered(const QString& fileName, int n)
    {
        const QString base = NameWithoutExt(fileName);
        return QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(fileName.sliced(base.size()));
    }

    // Without a promise the work runs as a plain call and cannot be cancelled.
    bool cancelled(const QPromise<void>* promise)
    {
        return promise && promise->isCanceled();
    }

} // namespace

QString songKindName(SongKind kind)
{
    switch (kind) {
    case SongKind::Lyric:
        return tr("lyric");
    case SongKind::ChordSheet:
        return tr("chord sheet");
    case SongKind::SongList:
        return tr("song list");
    }
    return QString();
}

SongImport::SongImport(SongFolders folders)
    : m_folders(std::move(folders))
{
}

// Runs add() on another thread. The paths and the language are copied, but the object is held by
// pointer and its lists are changed without a lock, so it must outlive the future and be left
// alone until that finishes.
QFuture<void> SongImport::startReading(const QStringList& paths, const std::optional<Language>& language)
{
    return QtConcurrent::run([this, paths, language](QPromise<void>& promise) { add(paths, language, &promise); });
}

// Runs write() on another thread, under the same conditions as startReading(); plan() must have
// filled the pending writes before.
QFuture<void> SongImport::startWriting()
{
    return QtConcurrent::run([this](QPromise<void>& promise) { write(&promise); });
}

// Adds to what earlier calls read. Folders are searched first, then the files are read one by one,
// then the titles of the target folders are fetched. A cancelled call takes back just its own
// additions.
void SongImport::add(const QStringList& paths, const std::optional<Language>& language, QPromise<void>* promise)
{
    m_canceled = false;
    // Reading only appends to these lists, so their lengths now are enough to undo it.
    const auto items = m_items.size();
    const auto failed = m_failed.size();
    const auto skipped = m_skipped.size();
    const qint64 held = m_held;

    QStringList picked = paths;
    // Sorted so that the order of the songs, and with it which of two equal titles comes first,
    // does not depend on how the user picked them.
    std::sort(picked.begin(), picked.end());
    QStringList files;
    for (const QString& path : std::as_const(picked)) {
        const QFileInfo info(path);
        if (info.isDir()) {
            QStringList found;
            // Links inside a picked folder are neither listed nor followed, so the search stays
            // inside it.
            QDirIterator it(path, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
            while (it.hasNext() && !cancelled(promise))
                found.append(it.next());
            std::sort(found.begin(), found.end());
            // With a limit of 10, 7 files listed and 5 found, 3 are kept. Files picked singly are
            // appended without this check, so the list may already be past the limit; max() keeps
            // the new size from going negative.
            if (files.size() + found.size() > maxFiles) {
                found.resize(std::max<qsizetype>(0, maxFiles - files.size()));
                fail(shown(path), tr("it holds more than %1 files; the rest of it was left out").arg(maxFiles));
            }
            files += found;
        } else if (!info.exists()) {
            fail(shown(path), tr("there is no such file"));
        } else {
            files.append(path);
        }
    }
    if (promise)
        promise->setProgressRange(0, int(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (cancelled(promise))
            break;
        addFile(files[i], language);
        if (promise)
            promise->setProgressValue(int(i + 1));
    }
    if (!cancelled(promise)) {
        try {
            readTitles();
        } catch (const Error&) {
            // a folder that cannot be read fails each song that goes there, when planned
        }
    }
    // Resizing to the remembered lengths drops this call's items. The cached titles may stay,
    // since they describe the folders and not the items.
    if (cancelled(promise)) {
        m_items.resize(items);
        m_failed.resize(failed);
        m_skipped.resize(skipped);
        m_held = held;
        m_canceled = true;
    }
}

// Turns one path into items, or into an entry among the failed or skipped. Errors from reading and
// parsing are caught here, so one bad file does not end the import.
void SongImport::addFile(const QString& path, const std::optional<Language>& language)
{
    const QFileInfo info(path);
    const QString source = shown(path);
    const QString suffix = info.suffix().toLower();
    if (suffix == u"zip") {
        addBackup(path);
        return;
    }
    // OpenSong keeps its songs in files without extension, and their names may hold dots:
    // an XML document is looked into whatever its name.
    // SongBeamer songs and the CSV exports of other programs are text that their names tell.
    const bool named = isChordProFileName(info.fileName()) || suffix == u"txt" || suffix == u"xml" || suffix == u"sng"
        || suffix == u"csv";
    // Just a file whose name tells nothing has its head read; the others are judged later from
    // their whole content.
    const QByteArray head = named ? QByteArray() : headOf(path);
    // This comes before the language is checked, so a picture in a picked folder is listed as
    // skipped even when no language is chosen.
    if (!named && !looksLikeXml(head)) {
        const QString kind = binaryKindOf(head);
        skip(source,
            kind.isEmpty() ? tr("it is no song file (ChordPro, OpenLyrics, OpenSong or text)")
                           : tr("it is %1, not a song file").arg(kind));
        return;
    }
    if (!language) {
        fail(source, tr("songs from files go into the folders of the song language shown, and none is picked"));
        return;
    }
    // Checked before reading, so that a huge file is refused without loading it. The shift by 20
    // turns bytes into MB: 4194304 gives 4.
    if (info.size() > songFileCap) {
        fail(source, tr("it is larger than %1 MB; no song file is that large").arg(songFileCap >> 20));
        return;
    }
    try {
        const QByteArray bytes = readTextFile(path, songFileCap);
        const auto format = songFormatOf(info.fileName(), bytes);
        if (!format) {
            skip(source, tr("it is no song file (ChordPro, OpenLyrics, OpenSong or text)"));
            return;
        }
        QList<ImportedSong> songs;
        try {
            // The lyric text is left out here, because many sheets are written from their source;
            // contentOf() asks for it where it is needed.
            songs = readSongs(*format, info.fileName(), bytes, ChordProReading::SourceOnly);
        } catch (const Error&) {
            // A file that is no text at all is named for what it is.
            const QString kind = binaryKindOf(bytes.first(std::min<qsizetype>(bytes.size(), 256)));
            if (!kind.isEmpty())
                throw Error(tr("it is %1, not a song file").arg(kind));
            // UTF-16 text holds a zero byte for every plain Latin letter, so zeros prove binary
            // data only where no byte order mark stands at the start.
            const bool marked
                = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
            if (!marked && bytes.contains('\0'))
                throw Error(tr("it holds binary data, not text"));
            // No better explanation was found, so the parser's own reason goes to the outer
            // handler.
            throw;
        }
        // A ChordPro file may hold several songs, each its own sheet.
        for (qsizetype k = 0; k < songs.size(); ++k) {
            ImportItem item;
            item.source = source;
            item.path = path;
            item.format = *format;
            // The position in the file, by which load() finds the song again. It counts songs
            // refused below too, so a bad title does not shift the numbers of those after it.
            item.songInFile = int(k);
            item.song = songs[k];
            item.title = item.song.title;
            if (!isSafeFileTitle(item.title)) {
                fail(source, tr("its title \"%1\" cannot name a file").arg(item.title));
                continue;
            }
            item.listedName = EncodeEntryName(item.title);
            item.language = *language;
            // What the song is by its content is kept apart from where it goes, so that
            // setKindChoice() can return to it.
            item.found = item.song.hasChords ? SongKind::ChordSheet : SongKind::Lyric;
            item.kind = placeFor(item.found, *language, m_folders.chordLanguages);
            // Counted in bytes, two for each QChar: 1000 characters add 2000. Songs let go below
            // are counted as well, so once the limit is passed, the later songs of this reading
            // are not held either and load() reads them again.
            m_held += (item.song.text.size() + item.song.chordPro.size()) * qint64(sizeof(QChar));
            item.held = m_held <= m_heldCap;
            if (!item.held) {
                item.song.text = QString();
                item.song.chordPro = QString();
            }
            m_items.append(item);
        }
    } catch (const std::exception& e) {
        fail(source, messageOf(e));
    }
}

void SongImport::addBackup(const QString& path)
{
    try {
        // The backup gets what is left of the memory limit. The sum may already lie above it,
        // hence the zero.
        BackupContents contents = readSongBackup(path, m_folders, std::max<qint64>(0, m_heldCap - m_held));
        for (const ImportItem& item : std::as_const(contents.items))
            m_held += item.bytes.size();
        m_items += contents.items;
        m_failed += contents.failed;
        m_skipped += contents.skipped;
    } catch (const std::exception& e) {
        fail(shown(path), messageOf(e));
    }
}

// Brings back the content of an item that was not held, from the backup entry or from the song's
// file. It does nothing for a held item, and throws when the source can no longer give the song.
void SongImport::load(ImportItem& item) const
{
    if (item.held)
        return;
    if (item.fromBackup) {
        ArchiveReader reader;
        reader.open(item.path);
        item.bytes = reader.extract(item.entry);
        // Song lists are exempt from the limit that holds for songs.
        if (item.kind != SongKind::SongList && item.bytes.size() > songFileCap)
            throw Error(tr("it is larger than %1 MB; no song file is that large").arg(songFileCap >> 20));
    } else {
        // value() gives an empty song when the file now holds fewer songs than before, where an
        // index would reach past the end.
        item.song = readSongs(item.format, QFileInfo(item.path).fileName(), readTextFile(item.path, songFileCap),
            ChordProReading::SourceOnly)
                        .value(item.songInFile);
        // The conflicts were settled for the title read first; another title at this position
        // means another song, which must not be written under that decision.
        if (item.song.title != item.title)
            throw Error(tr("it was changed while it was imported"));
    }
    item.held = true;
}

// Sets the kind of the items read from plain files; those from a backup keep theirs. It belongs
// before plan(), which looks for conflicts in the folder of the kind set here.
void SongImport::setKindChoice(KindChoice choice)
{
    for (ImportItem& item : m_items) {
        if (item.fromBackup)
            continue;
        const SongKind wanted = choice == KindChoice::AsFound ? item.found
            : choice == KindChoice::AllLyrics                 ? SongKind::Lyric
                                                              : SongKind::ChordSheet;
        item.kind = placeFor(wanted, item.language, m_folders.chordLanguages);
    }
}

QString SongImport::rootOf(SongKind kind) const
{
    switch (kind) {
    case SongKind::Lyric:
        return m_folders.lyrics;
    case SongKind::ChordSheet:
        return m_folders.chords;
    case SongKind::SongList:
        break;
    }
    return m_folders.songLists;
}

// Lyrics and chord sheets have a folder for each language, as "English" under the root; song lists
// of all languages share one folder.
QString SongImport::folderOf(SongKind kind, const Language& language) const
{
    return kind == SongKind::SongList ? m_folders.songLists : QDir(rootOf(kind)).filePath(language.folderName);
}

// The titles a folder holds now, by their keys: text files by name, ChordPro sheets by
// their title (or name), as the page lists them.
SongImport::Titles& SongImport::titlesOf(SongKind kind, const Language& language)
{
    // One cache entry for each kind and language. The reference returned leads into the cache, and
    // plan() adds its own titles through it, so later items meet both the files on the disk and
    // the songs of this import.
    const QString cacheKey = QString::number(int(kind)) + u'/' + language.folderName;
    const auto cached = m_titles.find(cacheKey);
    if (cached != m_titles.end())
        return *cached;
    Titles titles;
    const QString folder = folderOf(kind, language);
    const QDir dir(folder);
    if (kind == SongKind::SongList) {
        // A language has one song list, named after its folder, so "English.dat" is the single
        // title that can conflict here.
        const QString list = dir.filePath(language.folderName + QStringLiteral(".dat"));
        if (QFileInfo(list).isFile())
            titles.insert(titleKey(language.folderName), { list });
    } else if (dir.exists()) {
        // An unreadable folder would list as empty and hide its conflicts. The error leaves
        // nothing in the cache, so the next call tries again.
        if (!QFileInfo(folder).isReadable())
            throw Error(tr("Cannot read the folder \"%1\"").arg(shown(folder)));
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : files) {
            if (name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
                titles.insert(titleKey(NameWithoutExt(name)), { dir.filePath(name) });
        }
        if (kind == SongKind::ChordSheet) {
            for (const QString& name : files) {
                if (!isChordProFileName(name))
                    continue;
                QString title;
                try {
                    // A sheet whose title cannot be read is still listed, under its file's name.
                    title = chordProFileTitle(dir.filePath(name));
                } catch (const Error&) {
                }
                // A title is encoded as listedName is, so that both give the same key; a file's
                // name is used as it stands.
                const QString key = titleKey(title.isEmpty() ? NameWithoutExt(name) : EncodeEntryName(title));
                // Of several files with one title the first found keeps it, and a text file goes
                // before a ChordPro sheet.
                if (!titles.contains(key))
                    titles.insert(key, { dir.filePath(name) });
            }
        }
    }
    return m_titles[cacheKey] = titles;
}

// Reads, with the files, the titles of every folder the items may go to, so that the
// questions need no reading.
void SongImport::readTitles()
{
    for (const ImportItem& item : std::as_const(m_items)) {
        if (item.fromBackup) {
            // The kind of a backup item does not change, so one folder is enough; the other items
            // may still be moved between lyrics and chord sheets, and need both.
            titlesOf(item.kind, item.language);
        } else {
            titlesOf(SongKind::Lyric, item.language);
            if (m_folders.chordLanguages.contains(item.language))
                titlesOf(SongKind::ChordSheet, item.language);
        }
    }
}

// Counts up from 2 until the title is free: with "Song" and "Song (2)" taken it gives "Song (3)".
// Titles planned earlier in this import count as taken.
QString SongImport::freeTitle(SongKind kind, const Language& language, const QString& title)
{
    const Titles& titles = titlesOf(kind, language);
    for (int n = 2;; ++n) {
        const QString numbered = QStringLiteral("%1 (%2)").arg(title).arg(n);
        if (!titles.contains(titleKey(EncodeEntryName(numbered))))
            return numbered;
    }
}

// Decides for each item whether it is written, under which title and in place of what, asking the
// user where a title is taken. Nothing is written yet. The summary starts with what reading
// already failed or skipped.
void SongImport::plan(const Ask& ask)
{
    m_pending.clear();
    m_summary = {};
    m_summary.failed = m_failed;
    m_summary.skipped = m_skipped;
    // Once the user gives an answer for all conflicts, it is used for the rest without asking.
    std::optional<ConflictAnswer> forAll;
    for (int i = 0; i < m_items.size(); ++i) {
        const ImportItem& item = m_items[i];
        try {
            Titles& titles = titlesOf(item.kind, item.language);
            const QString key = titleKey(item.listedName);
            const auto found = titles.constFind(key);
            Pending pending;
            pending.item = i;
            pending.title = item.title;
            pending.listedName = item.listedName;
            const bool chordPro = item.kind == SongKind::ChordSheet && item.format == SongFormat::ChordPro;
            // The path the song would get if no conflict changed it. It is stored with the title,
            // so that a later item with the same title can show it to the user.
            const QString expected = QDir(folderOf(item.kind, item.language))
                                         .filePath(item.fromBackup ? item.fileName
                                                                   : item.listedName
                                                     + (chordPro ? QStringLiteral(".cho") : QStringLiteral(".txt")));
            if (found != titles.constEnd()) {
                const Existing& existing = *found;
                ConflictAnswer answer;
                if (forAll) {
                    answer = *forAll;
                } else {
                    const ConflictReply reply
                        = ask({ item.source, item.title, item.language, item.kind, existing.file });
                    answer = reply.answer;
                    if (reply.forAll)
                        forAll = answer;
                }
                if (answer == ConflictAnswer::Skip) {
                    m_summary.skipped.append({ item.source,
                        tr("\"%1\" is in %2 already, and you chose to skip it")
                            .arg(item.title, item.language.shownName) });
                    continue;
                }
                // A song list has no second title to move to, so keeping both means merging into
                // the existing list; a song that is kept beside the old one gets a numbered title
                // instead.
                if (answer == ConflictAnswer::Replace || item.kind == SongKind::SongList) {
                    pending.oldFile = existing.file;
                    // The existing entry may be a song of this very import that is not written
                    // yet; its index lets write() replace that one too.
                    pending.oldPending = existing.pending;
                    pending.merge = answer == ConflictAnswer::KeepBoth;
                    pending.replaced = answer == ConflictAnswer::Replace;
                } else {
                    pending.title = freeTitle(item.kind, item.language, item.title);
                    pending.listedName = EncodeEntryName(pending.title);
                }
            }
            // The index is the length before the append, thus the place this write is about to
            // take. From here on a later item with the same title meets this one as a conflict.
            titles.insert(titleKey(pending.listedName), { expected, int(m_pending.size()) });
            m_pending.append(pending);
        } catch (const std::exception& e) {
            m_summary.failed.append({ item.source, messageOf(e) });
        }
    }
}

// What a settled write puts on the disk: its file's name and bytes.
std::pair<QString, QByteArray> SongImport::contentOf(Pending& pending, ImportItem& item) const
{
    // A song kept beside another has a new title, and the title inside its text must change with
    // the file's name.
    const bool retitled = pending.title != item.title;
    if (item.kind == SongKind::SongList) {
        QByteArray bytes = item.bytes;
        if (pending.merge) {
            // When the list to merge into comes from this import, it is not in its place on the
            // disk yet, so its bytes are taken from the earlier write.
            const QByteArray base = pending.oldPending >= 0 ? m_pending[pending.oldPending].listBytes
                                                            : readTextFile(pending.oldFile, noSizeCap);
            const QList<QStringList> fields
                = parseTableText(base, u':', u'|', 0, 2) + parseTableText(item.bytes, u':', u'|', 0, 2);
            QList<QStringList> merged;
            // The first two cells make a row; rows without a first cell and repeated rows are
            // dropped. Existing rows come first, so A, B merged with B, C gives A, B, C.
            for (const QStringList& row : fields) {
                const QStringList cells { row.value(0), row.value(1) };
                if (!cells[0].isEmpty() && !merged.contains(cells))
                    merged.append(cells);
            }
            bytes = formatTableText(merged, u':', u'|');
        }
        // Kept for a later list of this import that is merged into this one.
        pending.listBytes = bytes;
        return { item.fileName, bytes };
    }
    if (item.fromBackup) {
        // A retitled sheet keeps its own extension, while other retitled songs become .txt.
        if (retitled && isChordProFileName(item.fileName))
            return { pending.listedName + u'.' + QFileInfo(item.fileName).suffix(),
                chordProBytes(withChordProTitle(decodeSongText(item.bytes), pending.title)) };
        if (retitled)
            return { pending.listedName + QStringLiteral(".txt"),
                userTextBytes(withSheetTitle(savedUserText(item.bytes), pending.title)) };
        // Without a new title the bytes from the backup go out exactly as they came.
        return { item.fileName, item.bytes };
    }
    // A ChordPro song that stays a chord sheet is written from its source; as a lyric it goes on
    // to the plain text below.
    if (item.kind == SongKind::ChordSheet && !item.song.chordPro.isEmpty())
        return { pending.listedName + QStringLiteral(".cho"),
            chordProBytes(retitled ? withChordProTitle(item.song.chordPro, pending.title) : item.song.chordPro) };
    // A ChordPro song is laid out only where its text is what gets written.
    if (item.song.text.isEmpty() && !item.song.chordPro.isEmpty())
        item.song.text = chordProLyricText(item.song.chordPro, QFileInfo(item.path).fileName());
    return { pending.listedName + QStringLiteral(".txt"),
        userTextBytes(retitled ? withSheetTitle(item.song.text, pending.title) : item.song.text) };
}

// Makes a folder ready for the writes into it, once: there, inside the user's folders, and
// cleared of what killed imports left.
void SongImport::openFolder(const QString& folder, SongKind kind) const
{
    if (!QDir().mkpath(folder))
        throw Error(tr("Cannot create the folder \"%1\"").arg(shown(folder)));
    // A link among the user's folders may lead anywhere; nothing is written there.
    const QString root = QFileInfo(rootOf(kind)).canonicalFilePath();
    // Canonical paths have their links resolved, and exist only for folders that are there, hence
    // after mkpath(). The slash in the comparison keeps "/songs-old" from passing as part of
    // "/songs". Song lists are left out because their folder is the root itself.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (kind != SongKind::SongList && (root.isEmpty() || !real.startsWith(root + u'/')))
        throw Error(tr("the folder \"%1\" is a link that leads out of your folders; nothing is "
                       "written through it")
                        .arg(shown(folder)));
    removeLeftovers(folder);
}

// A write that replaces a song of this import: the earlier song never comes in, and what
// it replaced, this one does.
void SongImport::takePlaceOfEarlier(Pending& pending, const ImportItem& item, QSet<QString>& reserved)
{
    Pending& earlier = m_pending[pending.oldPending];
    dropTemp(earlier);
    earlier.dropped = true;
    // Frees the name, so that this write can use it without a number.
    reserved.remove(earlier.target);
    m_summary.skipped.append({ m_items[earlier.item].source,
        tr("\"%1\" came in once more, from %2, which took its place").arg(earlier.title, item.source) });
    pending.oldPending = -1;
    // If the first song was to replace a file and the second replaces the first, the second now
    // replaces that file.
    pending.oldFile = earlier.oldFile;
}

void SongImport::dropTemp(Pending& pending)
{
    if (!pending.temp.isEmpty())
        QFile::remove(pending.temp);
    // An empty name tells putWritesInPlace() that there is nothing to rename.
    pending.temp.clear();
}

// Writes the planned songs in two passes: first every song goes to a temporary file, then the
// files are renamed into place. Cancelling works up to the end of the first pass; after that the
// import is carried through.
void SongImport::write(QPromise<void>* promise)
{
    m_canceled = false;
    // The extra step stands for the renaming pass.
    if (promise)
        promise->setProgressRange(0, int(m_pending.size()) + 1);
    QSet<QString> folders; // written in
    QSet<QString> reserved; // names the writes of this import take
    QHash<QString, QSet<QString>> present; // the names each folder held when it was opened
    // Cancelled before the songs are put in place: nothing of them stays.
    const auto stopped = [&] {
        if (!cancelled(promise))
            return false;
        for (Pending& pending : m_pending)
            dropTemp(pending);
        m_summary.imported.clear();
        m_canceled = true;
        return true;
    };
    for (qsizetype p = 0; p < m_pending.size(); ++p) {
        if (stopped())
            return;
        Pending& pending = m_pending[p];
        ImportItem& item = m_items[pending.item];
        try {
            // Loading happens inside the try, so a source that is gone or changed costs this song
            // alone.
            load(item);
            const auto [fileName, bytes] = contentOf(pending, item);
            const QString folder = folderOf(item.kind, item.language);
            // The names are read after openFolder() has cleared old temporary files, so those are
            // not among them.
            if (!present.contains(folder)) {
                openFolder(folder, item.kind);
                present.insert(folder, namesIn(folder));
            }
            // This must follow contentOf(), which may need the earlier list through oldPending,
            // and come before the name is chosen, which depends on the freed name and on the old
            // file handed over.
            if (pending.oldPending >= 0)
                takePlaceOfEarlier(pending, item, reserved);
            QString target = QDir(folder).filePath(fileName);
            // Only a write to the very path of the old file may replace it by the rename. An old
            // file with another name is removed later, once the new one is in place.
            pending.overwrites = sameFile(target, pending.oldFile);
            if (!pending.overwrites) {
                // A ChordPro sheet is listed by its title, not its file's name: another
                // sheet's file may have that name, and keeps it. A name taken since the
                // folder was read is found by the rename, which takes none.
                const QSet<QString>& names = present[folder];
                QString name = fileName;
                // With "Song.cho" in the folder and "Song (2).cho" reserved by this import, the
                // result is "Song (3).cho". The folder is known by bare names, the reservations by
                // full paths.
                for (int n = 2; names.contains(name) || reserved.contains(target); ++n) {
                    name = numbered(fileName, n);
                    target = QDir(folder).filePath(name);
                }
            }
            pending.target = target;
            pending.temp = writeTemp(folder, bytes);
            // Reserved after the temporary file is written, so a failed write takes no name from
            // the songs after it.
            reserved.insert(target);
            folders.insert(folder);
        } catch (const std::exception& e) {
            m_summary.failed.append({ item.source, messageOf(e) });
        }
        // Let go of the song: it is on the disk now.
        item.song.text.clear();
        item.song.chordPro.clear();
        item.bytes.clear();
        // Marks the content as gone, so that load() would read it again.
        item.held = false;
        if (promise)
            promise->setProgressValue(int(p + 1));
    }
    if (stopped())
        return;
    putWritesInPlace(folders);
    if (promise)
        promise->setProgressValue(int(m_pending.size()) + 1);
}

// Whole on the disk first; then in place, each by one rename.
void SongImport::putWritesInPlace(const QSet<QString>& folders)
{
    // The data must be on the disk before the renames, or a crash could leave a song's name,
    // perhaps that of a replaced file, on incomplete content.
    syncFolders(folders);
    for (Pending& pending : m_pending) {
        // Empty for a song that failed in the first pass, and dropped for one that a later song
        // replaced.
        if (pending.temp.isEmpty() || pending.dropped)
            continue;
        const ImportItem& item = m_items[pending.item];
        try {
            QString target = pending.target;
            // A false result means that the name was taken since the folder was read. The number
            // is put on the planned name each time, so "Song.txt" leads to "Song (2).txt" and
            // "Song (3).txt", not to numbers piled up.
            for (int n = 2; !putInPlace(pending.temp, target, pending.overwrites); ++n)
                target = QDir(QFileInfo(pending.target).path())
                             .filePath(numbered(QFileInfo(pending.target).fileName(), n));
            // The file now lives under its final name, and the temporary one is no longer there to
            // remove.
            pending.temp.clear();
            pending.target = target;
        } catch (const std::exception& e) {
            dropTemp(pending);
            m_summary.failed.append(
                { item.source, tr("Cannot write \"%1\": %2").arg(shown(pending.target), messageOf(e)) });
            continue;
        }
        m_summary.imported.append({ item.source, pending.title, item.language, item.kind, pending.replaced });
        // The old file goes only after the new one is in place, so a failed rename leaves the user
        // the old song. If it cannot be removed, the song counts as imported and is also listed
        // among the failed, with the reason.
        if (!pending.oldFile.isEmpty() && !sameFile(pending.oldFile, pending.target)) {
            QFile old(pending.oldFile);
            if (taken(pending.oldFile) && !old.remove())
                m_summary.failed.append({ item.source,
                    tr("it was imported, but the file it replaces, \"%1\", could not be removed: %2")
                        .arg(shown(pending.oldFile), old.errorString()) });
        }
    }
    for (const QString& folder : folders)
        syncFolder(folder);
}

// Plans and writes in the calling thread, without progress or cancelling, on the items that add()
// has read before.
ImportSummary SongImport::run(const Ask& ask)
{
    plan(ask);
    write();
    return m_summary;
}

} // namespace melodrix
