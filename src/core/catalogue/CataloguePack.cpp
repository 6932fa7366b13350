#include "CataloguePack.h"

#include "core/archive/ArchiveReader.h"
#include "core/archive/ZipWriter.h"
#include "core/base/Error.h"
#include "core/base/FileLock.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/TitleArena.h"
#include "core/text/CodePage.h"
#include "core/text/EntryNames.h"
#include "core/text/TextFile.h"
#include "core/text/Titles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <memory>

namespace melodrix {

namespace {

    QByteArray storedText(const QByteArray& source, const QString& path)
    {
        if (source.startsWith("\xFF\xFE"))
            return source;
        // Stateless: a sequence cut short at the end is an error too, not a character left
        // waiting for more bytes.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(source);
        if (utf8.hasError())
            throw Error(QStringLiteral("%1 is neither UTF-8 nor UTF-16LE with its mark").arg(path));
        QByteArray stored = encodeUserText(text);
        // The viewer takes a catalogue text whose first byte is 0xFF for UTF-16.
        if (stored.startsWith('\xFF') && !stored.startsWith("\xFF\xFE"))
            stored = utf16LeWithMark(text);
        return stored;
    }

    // Control characters: code page 437 as the ZIP format reads it shows them as symbols (a
    // smiling face for 0x01), libzip refuses them in a name flagged UTF-8, and a line break
    // would split a title list.
    bool hasControlCharacter(QStringView name)
    {
        for (QChar c : name) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return true;
        }
        return false;
    }

    // One language folder of the source tree, checked: what it adds to the archive.
    struct SourceLanguage {
        QString name;
        QStringList titles; // as the title list holds them: encoded
        QList<QPair<QString, QString>> texts; // entry name, source file
    };

    // The names a catalogue can hold; anything else is refused before a byte is written.
    void checkLanguageName(const QString& language, QHash<QString, QString>& seen)
    {
        if (language.contains(u'\\'))
            throw Error(
                QStringLiteral("The folder name \"%1\" holds a backslash, which separates folders in a catalogue")
                    .arg(language));
        if (hasControlCharacter(language))
            throw Error(QStringLiteral("The folder name \"%1\" holds a control character").arg(language));
        // "C:Songs" names a folder on drive C: where the catalogue is unpacked on Windows.
        if (!isSafeEntryName(language))
            throw Error(QStringLiteral("The folder name \"%1\" reads as a drive (\"%2\") where a catalogue is unpacked")
                            .arg(language, language.first(2)));
        const QString key = titleKey(language);
        if (seen.contains(key))
            throw Error(QStringLiteral("The folders \"%1\" and \"%2\" differ only in letter case")
                            .arg(seen.value(key), language));
        seen.insert(key, language);
    }

    // A name in a folder. Not QDir::filePath: it takes a name that starts with ":" for a
    // path of the program's resources and leaves the folder off.
    QString pathIn(const QDir& folder, const QString& name)
    {
        return folder.path() + u'/' + name;
    }

    SourceLanguage readLanguage(const QDir& source, const QString& language)
    {
        const QDir folder(pathIn(source, language));
        SourceLanguage result { language, {}, {} };
        QHash<QString, QString> seen; // folded title -> the file that gave it
        for (const QString& file : folder.entryList({ QStringLiteral("*.txt") }, QDir::Files, QDir::Name)) {
            const QString path = pathIn(folder, file);
            // A raw "?" (or "*", ":") in a file name is escaped as the entry name escapes it,
            // so that the entry and the listed title agree.
            const QString entry = EncodeEntryName(file);
            const QString title = NameWithoutExt(entry);
            if (hasControlCharacter(file))
                throw Error(
                    QStringLiteral("The file name of %1 holds a control character (a line break, a tab or the like)")
                        .arg(path));
            if (!CodePage::canEncode(title))
                throw Error(QStringLiteral("The title \"%1\" does not fit the code page %2")
                                .arg(title, QString::fromLatin1(CodePage::name())));
            const QString key = titleKey(title);
            if (seen.contains(key))
                throw Error(
                    QStringLiteral("%1 and %2 give the same title, letter case aside").arg(seen.value(key), path));
            seen.insert(key, path);
            result.titles.append(title);
            result.texts.append({ language + u'/' + entry, path });
        }
        return result;
    }

    QList<SourceLanguage> readSourceTree(const QString& sourceFolder)
    {
        const QDir source(sourceFolder);
        if (!source.exists())
            throw Error(QStringLiteral("No folder %1").arg(sourceFolder));
        QList<SourceLanguage> languages;
        QHash<QString, QString> seen;
        qsizetype titles = 0;
        for (const QString& language : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            checkLanguageName(language, seen);
            languages.append(readLanguage(source, language));
            titles += languages.last().titles.size();
        }
        // libzip removes an archive left without entries; a catalogue without titles would
        // only ever replace a good one with nothing.
        if (titles == 0)
            throw Error(QStringLiteral("No texts in %1 (expected <Language>/<title>.txt): nothing is written")
                            .arg(sourceFolder));
        return languages;
    }

    void writeArchive(const QList<SourceLanguage>& languages, ZipWriter& zip)
    {
        for (const SourceLanguage& language : languages) {
            for (const auto& [entry, file] : language.texts) {
                QByteArray text = storedText(readTextFile(file, noSizeCap), file);
                if (text.size() > ArchiveReader::defaultEntryCap())
                    throw Error(QStringLiteral("%1 is larger than a catalogue entry may be (%2 bytes)")
                                    .arg(file)
                                    .arg(ArchiveReader::defaultEntryCap()));
                zip.add(entry, std::move(text));
            }
            QString list = language.titles.join(QStringLiteral("\r\n"));
            if (!language.titles.isEmpty())
                list += QStringLiteral("\r\n");
            zip.add(language.name + QStringLiteral(".txt"), CodePage::encode(list));
        }
    }

    // A contents list names entries that no title list names, one archive path a line
    // (UTF-8): the song lists and ChordPro sheets of a backup of the user's songs.
    void verifyContentsList(const ArchiveReader& reader, const QString& name, QSet<QString>& listed,
        QStringList& problems)
    {
        QString text;
        try {
            text = QString::fromUtf8(reader.extract(name));
        } catch (const std::exception& e) {
            problems.append(QStringLiteral("unreadable contents list %1: %2").arg(name, messageOf(e)));
            return;
        }
        for (QString entry : text.split(u'\n', Qt::SkipEmptyParts)) {
            if (entry.endsWith(u'\r'))
                entry.chop(1);
            if (entry.isEmpty())
                continue;
            listed.insert(titleKey(QString(entry).replace(u'\\', u'/')));
            if (!reader.contains(entry))
                problems.append(QStringLiteral("missing entry for %1 in the contents list %2").arg(entry, name));
        }
    }

    // While it writes, the tool holds a lock on a file of its own beside the catalogue,
    // "<catalogue>.pack-XXXXXX", and writes the new archive as that name with ".zip" added
    // (libzip adds a temporary name of its own to that). A run killed half way leaves them
    // behind; the next run removes every such group whose lock nobody holds.
    constexpr QLatin1StringView tempInfix(".pack-");

    // The lock file of the group a name beside the catalogue belongs to; empty for any
    // other name.
    QString groupOf(const QString& file, const QString& catalogueName)
    {
        const QString prefix = catalogueName + tempInfix;
        if (!file.startsWith(prefix) || file.size() < prefix.size() + 6)
            return {};
        const QStringView random = QStringView(file).sliced(prefix.size(), 6);
        if (random.contains(u'.') || (file.size() > prefix.size() + 6 && file[prefix.size() + 6] != u'.'))
            return {};
        return file.first(prefix.size() + 6);
    }

    // Returns the names removed.
    QStringList removeStaleTemporaries(const QString& archivePath)
    {
        if (!FileLock::available)
            return {};
        const QFileInfo archive(archivePath);
        const QDir folder = archive.absoluteDir();
        const QString name = archive.fileName();
        QMap<QString, QStringList> groups; // lock file name -> the names of its group
        for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const QString group = groupOf(file, name);
            if (!group.isEmpty())
                groups[group].append(file);
        }
        QStringList removed;
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            FileLock lock;
            if (!lock.tryLock(pathIn(folder, it.key()), true))
                continue; // a running pack holds it
            for (const QString& file : it.value()) {
                if (file != it.key() && QFile::remove(pathIn(folder, file)))
                    removed.append(file);
            }
            if (QFile::remove(pathIn(folder, it.key())) && it.value().contains(it.key()))
                removed.append(it.key());
        }
        return removed;
    }

} // namespace

bool isSafeEntryName(QStringView name)
{
    const QString path = name.toString().replace(u'\\', u'/');
    if (path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':'))
        return false;
    for (QStringView part : QStringView(path).split(u'/')) {
        if (part == u"..")
            return false;
    }
    return !hasControlCharacter(path);
}

int packCatalogue(const QString& sourceFolder, const QString& archivePath, QStringList* removed)
{
    const QList<SourceLanguage> languages = readSourceTree(sourceFolder);

    // Written beside its place and renamed over the old catalogue only when complete, so
    // that a failed pack leaves the old one whole. What a killed run left there goes first.
    const QStringList stale = removeStaleTemporaries(archivePath);
    if (removed)
        *removed = stale;
    // The lock is declared first, so that the lock file goes while it is still held.
    std::unique_ptr<FileLock> lock;
    std::unique_ptr<QTemporaryFile> lockFile;
    for (int attempt = 0;; ++attempt) {
        lockFile = std::make_unique<QTemporaryFile>(archivePath + tempInfix + QLatin1StringView("XXXXXX"));
        if (!lockFile->open())
            throw Error(QStringLiteral("Cannot create a file beside %1: %2").arg(archivePath, lockFile->errorString()));
        lock = std::make_unique<FileLock>();
        if (lock->tryLock(lockFile->fileName(), false) && lock->stillAt(lockFile->fileName()))
            break;
        // Removed by another run's cleaning before it was locked: another name.
        if (attempt == 10)
            throw Error(QStringLiteral("Cannot lock a file beside %1").arg(archivePath));
    }
    writeZipAt(lockFile->fileName() + QStringLiteral(".zip"), archivePath,
        [&languages](ZipWriter& zip) { writeArchive(languages, zip); });

    qsizetype texts = 0;
    for (const SourceLanguage& language : languages)
        texts += language.texts.size();
    return int(texts);
}

namespace {

    // A language's title list: readable, and an entry for every title it lists, whose folded
    // names go into `listed`.
    void verifyTitleList(const ArchiveReader& reader, const QString& name, QSet<QString>& listed, QStringList& problems)
    {
        const QString language = NameWithoutExt(name);
        TitleArena titles;
        try {
            titles = parseTitleList(reader.extract(name));
        } catch (const std::exception& e) {
            problems.append(QStringLiteral("unreadable title list %1: %2").arg(name, messageOf(e)));
            return;
        }
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const QString title = titles.title(i);
            const QString entry = Catalogue::entryName(language, title);
            listed.insert(titleKey(QString(entry).replace(u'\\', u'/')));
            if (!reader.contains(entry))
                problems.append(QStringLiteral("missing entry for the title \"%1\": %2").arg(title, entry));
        }
    }

} // namespace

QStringList verifyCatalogue(const QString& archivePath)
{
    QStringList problems;
    ArchiveReader reader;
    try {
        reader.open(archivePath);
    } catch (const std::exception& e) {
        return { messageOf(e) };
    }

    const QStringList names = reader.entryNames();
    QSet<QString> listed; // folded entry names that a title list or a contents list asks for
    for (const QString& name : names) {
        if (name.contains(u'/') || name.contains(u'\\'))
            continue;
        if (name.endsWith(QStringLiteral(".lst"), Qt::CaseInsensitive)) {
            verifyContentsList(reader, name, listed, problems);
            continue;
        }
        if (name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
            verifyTitleList(reader, name, listed, problems);
    }
    QHash<QString, QString> seen; // folded name -> the first entry of that name
    for (const QString& name : names) {
        const QString key = titleKey(QString(name).replace(u'\\', u'/'));
        if (seen.contains(key)) {
            problems.append(QStringLiteral("duplicate entry %1: it has the name of %2 (letter case and folder "
                                           "separator aside), so only one of them can be read")
                                .arg(name, seen.value(key)));
            continue;
        }
        seen.insert(key, name);
        if (!isSafeEntryName(name))
            problems.append(
                QStringLiteral("unsafe entry name %1: it leads out of the folder it would be unpacked in").arg(name));
        if (name.endsWith(u'/'))
            continue;
        const bool inFolder = name.contains(u'/') || name.contains(u'\\');
        if (inFolder && !listed.contains(key))
            problems.append(QStringLiteral("entry without a title: %1").arg(name));
        try {
            reader.extract(name);
        } catch (const std::exception& e) {
            problems.append(QStringLiteral("unreadable entry %1: %2").arg(name, messageOf(e)));
        }
    }
    return problems;
}

} // namespace melodrix
