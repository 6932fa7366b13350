/*
 * Collects songs from picked files, folders and backup archives, then writes them into the user's
 * folders. Adding fills the lists of items, failures and skips; run() writes the items, so a
 * choice of kind has to be set between the two to count. run() looks each title up in a table of
 * what the target folder holds, which is read once per kind and language and updated after each
 * write. Two songs of one title in the same import therefore meet as a conflict too.
 */
#include "SongImport.h"

#include "core/base/Error.h"
#include "core/formats/ChordPro.h"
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

#include <algorithm>
#include <optional>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("SongImport", text);
    }

    QString shown(const QString& path)
    {
        return QDir::toNativeSeparators(path);
    }

    // The title as lists show it: a file's name, with the four escapes of entry names.
    QString listedTitle(const ImportItem& item, const QString& title)
    {
        // titlesOf() keys a song list by the plain language name and sheets by encoded titles, so
        // both sides of the lookup must follow the same split.
        return item.kind == SongKind::SongList ? title : EncodeEntryName(title);
    }

    QByteArray userTextBytes(const QString& text)
    {
        QString crlf = text;
        // Pairs become single line feeds first; otherwise the next step would turn "\r\n" into
        // "\r\r\n".
        crlf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        crlf.replace(u'\n', QLatin1String("\r\n"));
        return encodeUserText(crlf);
    }

    QByteArray chordProBytes(QString text)
    {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return text.toUtf8();
    }

    // Only asked for files without a suffix. A file that cannot be opened counts as XML so that
    // addFile() goes on to read it and reports the real reason.
    bool looksLikeXmlFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return true; // reading it says why not
        const QByteArray head = file.read(256);
        qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        // The cast keeps bytes from 0x80 up from turning negative where char is signed. An empty
        // or all-blank head ends the loop at its size and gives false.
        while (i < head.size() && QChar::isSpace(uchar(head[i])))
            ++i;
        return i < head.size() && head[i] == '<';
    }

    // An empty path equals nothing, so in write() an item without an old file treats any file
    // already at its path as another song's. Absolute paths are compared as text; links are not
    // resolved.
    bool sameFile(const QString& a, const QString& b)
    {
        return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    }

    SongKind placeFor(SongKind wanted, const QString& language, const QStringList& chordLanguages)
    {
        if (wanted == SongKind::ChordSheet && !chordLanguages.contains(language))
            return SongKind::Lyric;
        return wanted;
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

void SongImport::add(const QStringList& paths, const QString& language)
{
    // One count runs through all paths of this call, and the next call starts again from 0.
    int files = 0;
    for (const QString& path : paths)
        addPath(path, language, files);
}

void SongImport::addPath(const QString& path, const QString& language, int& files)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        QStringList found;
        // Links to files are filtered out here, and linked folders are not entered because
        // FollowSymlinks is not set.
        QDirIterator it(path, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        // The iterator promises no order. Sorting makes it repeatable which files fall within the
        // limit and which of two equal titles comes first.
        std::sort(found.begin(), found.end());
        for (const QString& file : std::as_const(found)) {
            // Every file counts, pictures included. File 10000 is still taken and 10001 stops the
            // walk; the count stays above the limit, so a further folder in the same call stops at
            // its first file, while files picked singly are still added.
            if (++files > maxFiles) {
                fail(shown(path), tr("it holds more than %1 files; the rest of it was left out").arg(maxFiles));
                return;
            }
            addFile(file, language);
        }
        return;
    }
    if (!info.exists()) {
        fail(shown(path), tr("there is no such file"));
        return;
    }
    ++files;
    addFile(path, language);
}

void SongImport::addFile(const QString& path, const QString& language)
{
    const QFileInfo info(path);
    const QString source = shown(path);
    const QString suffix = info.suffix().toLower();
    // Archives branch off before the size check, so the cap for a single song file is not applied
    // to them here.
    if (suffix == u"zip") {
        addBackup(path);
        return;
    }
    const bool known = isChordProFileName(info.fileName()) || suffix == u"txt" || suffix == u"xml"
        || (suffix.isEmpty() && looksLikeXmlFile(path));
    if (!known) {
        skip(source, tr("it is no song file (ChordPro, OpenLyrics, OpenSong or text)"));
        return;
    }
    // Checked before reading, so that a huge file is not loaded. A file of exactly 4194304 bytes
    // passes; the shift by 20 turns that cap into the 4 of the message.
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
        ImportItem item;
        item.source = source;
        item.song = readSong(*format, info.fileName(), bytes);
        item.title = item.song.title;
        // write() builds file names from this title, so an unusable one is refused here, before
        // anything is written.
        if (!isSafeFileTitle(item.title)) {
            fail(source, tr("its title \"%1\" cannot name a file").arg(item.title));
            return;
        }
        item.language = language;
        // What was found is kept apart from where the song goes, so setKindChoice() can return to
        // it after another choice.
        item.found = item.song.hasChords ? SongKind::ChordSheet : SongKind::Lyric;
        item.kind = placeFor(item.found, language, m_folders.chordLanguages);
        m_items.append(item);
    } catch (const std::exception& e) {
        fail(source, messageOf(e));
    }
}

void SongImport::addBackup(const QString& path)
{
    try {
        BackupContents contents = readSongBackup(path, m_folders);
        // Reached only when the whole archive was read: if reading throws, the archive gives one
        // failure and no items.
        m_items += contents.items;
        m_failed += contents.failed;
        m_skipped += contents.skipped;
    } catch (const std::exception& e) {
        fail(shown(path), messageOf(e));
    }
}

// Works from what was found, not from the current place, so it can be called repeatedly with any
// choice. It changes only items added so far; later ones start at their found place.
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

QString SongImport::folderOf(SongKind kind, const QString& language) const
{
    switch (kind) {
    case SongKind::Lyric:
        return QDir(m_folders.lyrics).filePath(language);
    case SongKind::ChordSheet:
        return QDir(m_folders.chords).filePath(language);
    case SongKind::SongList:
        break;
    }
    // All song lists share one folder; the language is in the file's name instead.
    return m_folders.songLists;
}

// The titles a folder holds now, by their keys: text files by name, ChordPro sheets by
// their title (or name), as the page lists them.
SongImport::Titles& SongImport::titlesOf(SongKind kind, const QString& language)
{
    // The returned reference points into m_titles. A call for another kind or language may insert
    // there and move the tables, so no caller may hold a reference across such a call.
    const QString cacheKey = QString::number(int(kind)) + u'/' + language;
    const auto cached = m_titles.constFind(cacheKey);
    if (cached != m_titles.constEnd())
        return m_titles[cacheKey];
    Titles titles;
    const QString folder = folderOf(kind, language);
    const QDir dir(folder);
    if (kind == SongKind::SongList) {
        const QString list = dir.filePath(language + QStringLiteral(".dat"));
        if (QFileInfo(list).isFile())
            titles.insert(titleKey(language), { list });
    } else if (dir.exists()) {
        // An unreadable folder must not pass for an empty one, or its titles would look free. The
        // throw comes before the table is stored, so each further item for this folder fails as
        // well.
        if (!QFileInfo(folder).isReadable())
            throw Error(tr("Cannot read the folder \"%1\"").arg(shown(folder)));
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        // Of two text files with one key, the later in name order holds it, as insert() replaces.
        for (const QString& name : files) {
            if (name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
                titles.insert(titleKey(NameWithoutExt(name)), { dir.filePath(name) });
        }
        // Runs after all text files are in: a ChordPro sheet takes only a key that is still free,
        // so a text file wins over it, and so does an earlier ChordPro sheet.
        if (kind == SongKind::ChordSheet) {
            for (const QString& name : files) {
                if (!isChordProFileName(name))
                    continue;
                QString title;
                // A sheet that cannot be read or decoded still occupies its place: the title stays
                // empty and the file's name stands in for it.
                try {
                    title = chordProTitle(decodeSongText(readTextFile(dir.filePath(name), songFileCap)));
                } catch (const Error&) {
                }
                const QString key = titleKey(title.isEmpty() ? NameWithoutExt(name) : EncodeEntryName(title));
                if (!titles.contains(key))
                    titles.insert(key, { dir.filePath(name) });
            }
        }
    }
    return m_titles[cacheKey] = titles;
}

QString SongImport::freeTitle(SongKind kind, const QString& language, const QString& title)
{
    const Titles& titles = titlesOf(kind, language);
    // Ends at the first number whose key is not in the table: with "Hymn" and "Hymn (2)" present,
    // the result is "Hymn (3)".
    for (int n = 2;; ++n) {
        const QString numbered = QStringLiteral("%1 (%2)").arg(title).arg(n);
        if (!titles.contains(titleKey(EncodeEntryName(numbered))))
            return numbered;
    }
}

ImportSummary SongImport::run(const Ask& ask)
{
    ImportSummary summary;
    // The summary starts with the problems met while adding, so it covers the whole import.
    summary.failed = m_failed;
    summary.skipped = m_skipped;
    std::optional<ConflictAnswer> forAll;
    for (const ImportItem& item : std::as_const(m_items)) {
        try {
            Titles& titles = titlesOf(item.kind, item.language);
            const auto found = titles.constFind(titleKey(listedTitle(item, item.title)));
            if (found == titles.constEnd()) {
                write(item, item.title, QString(), summary, false);
                continue;
            }
            // Writing changes the table: the file that holds the title now is kept aside.
            const QString existing = found->file;
            ConflictAnswer answer;
            if (forAll) {
                answer = *forAll;
            } else {
                // The first reply marked for all is kept in forAll, and no further question is
                // asked in this run.
                const ConflictReply reply = ask({ item.source, item.title, item.language, item.kind, existing });
                answer = reply.answer;
                if (reply.forAll)
                    forAll = answer;
            }
            switch (answer) {
            case ConflictAnswer::Skip:
                summary.skipped.append({ item.source,
                    tr("\"%1\" is in %2 already, and you chose to skip it").arg(item.title, item.language) });
                break;
            case ConflictAnswer::Replace:
                // With the old path given, write() may overwrite that file, or removes it when the
                // new one has another name.
                write(item, item.title, existing, summary, true);
                break;
            case ConflictAnswer::KeepBoth:
                // A language has just one list file, so a numbered second one is not possible and
                // the rows are joined instead.
                if (item.kind == SongKind::SongList)
                    merge(item, existing, summary);
                else
                    write(item, freeTitle(item.kind, item.language, item.title), QString(), summary, false);
                break;
            }
        } catch (const std::exception& e) {
            summary.failed.append({ item.source, messageOf(e) });
        }
    }
    return summary;
}

// Chooses name and bytes, writes the file, then updates the table and the summary, and removes a
// replaced file last. An empty oldFile means that nothing is replaced.
void SongImport::write(const ImportItem& item, const QString& title, const QString& oldFile, ImportSummary& summary,
    bool replaced)
{
    const bool retitled = title != item.title;
    QString fileName;
    QByteArray bytes;
    if (item.kind == SongKind::SongList) {
        fileName = item.fileName;
        bytes = item.bytes;
    } else if (item.fromBackup) {
        const bool chordPro = isChordProFileName(item.fileName);
        // A backup's file goes back byte for byte under its own name unless it gets a numbered
        // title.
        fileName = item.fileName;
        bytes = item.bytes;
        if (retitled && chordPro) {
            fileName = EncodeEntryName(title) + u'.' + QFileInfo(item.fileName).suffix();
            // The title inside the sheet must change along with the name, because titlesOf() lists
            // ChordPro sheets by the title inside.
            bytes = chordProBytes(withChordProTitle(decodeSongText(item.bytes), title));
        } else if (retitled) {
            fileName = EncodeEntryName(title) + QStringLiteral(".txt");
            bytes = userTextBytes(withSheetTitle(savedUserText(item.bytes), title));
        }
    } else if (item.kind == SongKind::ChordSheet && !item.song.chordPro.isEmpty()) {
        // Only a song placed as a chord sheet keeps its ChordPro source; the same song placed as a
        // lyric is written from its plain text below.
        fileName = EncodeEntryName(title) + QStringLiteral(".cho");
        bytes = chordProBytes(retitled ? withChordProTitle(item.song.chordPro, title) : item.song.chordPro);
    } else {
        fileName = EncodeEntryName(title) + QStringLiteral(".txt");
        bytes = userTextBytes(retitled ? withSheetTitle(item.song.text, title) : item.song.text);
    }

    const QString folder = folderOf(item.kind, item.language);
    if (!QDir().mkpath(folder))
        throw Error(tr("Cannot create the folder \"%1\"").arg(shown(folder)));
    QString path = QDir(folder).filePath(fileName);
    // A ChordPro sheet is listed by its title, not its file's name: another sheet's file
    // may have that name, and keeps it.
    if (QFileInfo::exists(path) && !sameFile(path, oldFile)) {
        const QString base = NameWithoutExt(fileName);
        const QString ext = fileName.sliced(base.size());
        // Asks the disk, not the title table: if "Hymn.cho" belongs to another sheet, the new one
        // becomes "Hymn (2).cho" and its title stays the same.
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext));
    }
    // If this throws, the steps below do not run: table and summary stay as they were and the old
    // file is not removed.
    writeFileWhole(path, bytes, tr("Cannot write \"%1\"").arg(shown(path)));
    titlesOf(item.kind, item.language).insert(titleKey(listedTitle(item, title)), { path });
    summary.imported.append({ item.source, listedTitle(item, title), item.language, item.kind, replaced });
    // The names differ when, say, "Hymn.cho" replaces "Hymn.txt". If the old file cannot be
    // removed, the item appears among both the imported and the failed.
    if (!oldFile.isEmpty() && !sameFile(oldFile, path)) {
        QFile old(oldFile);
        if (old.exists() && !old.remove())
            summary.failed.append({ item.source,
                tr("it was imported, but the file it replaces, \"%1\", could not be removed: %2")
                    .arg(shown(oldFile), old.errorString()) });
    }
}

void SongImport::merge(const ImportItem& item, const QString& file, ImportSummary& summary)
{
    std::vector<SongRow> rows = readSongList(file);
    const QList<QStringList> added = parseTableText(item.bytes, u':', u'|', 0, 2);
    for (const QStringList& fields : added) {
        // value() gives an empty string for a field that is not there, so a short line is no
        // error; a row without a name is dropped below.
        const SongRow row { fields.value(0), fields.value(1) };
        // The search covers rows added in earlier passes too, so repeats within the import are
        // dropped, and merging the same list again adds nothing. Existing rows keep their order,
        // new ones follow.
        if (row.name.isEmpty() || std::find(rows.begin(), rows.end(), row) != rows.end())
            continue;
        rows.push_back(row);
    }
    writeSongList(file, rows);
    summary.imported.append({ item.source, item.title, item.language, item.kind, false });
}

} // namespace melodrix
