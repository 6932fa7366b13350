#include "Catalogue.h"

#include "core/base/Error.h"
#include "core/catalogue/TitleFiles.h"
#include "core/text/EntryNames.h"
#include "core/text/Titles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace melodrix {

const QList<Language>& lyricLanguages()
{
    static const QList<Language> languages {
        { QStringLiteral("English"), QStringLiteral("ENG") },
        { QStringLiteral("Indian"), QStringLiteral("IND") },
        { QStringLiteral("Indonesian"), QStringLiteral("INA") },
        { QStringLiteral("Japanese"), QStringLiteral("JAP") },
        { QStringLiteral("Korean"), QStringLiteral("KOR") },
    };
    return languages;
}

const QList<Language>& chordLanguages()
{
    static const QList<Language> languages {
        { QStringLiteral("English"), QStringLiteral("ENG") },
        { QStringLiteral("Indonesian"), QStringLiteral("INA") },
    };
    return languages;
}

namespace {

    const std::shared_ptr<const TitleArena>& emptyArena()
    {
        static const auto empty = std::make_shared<const TitleArena>();
        return empty;
    }

} // namespace

qsizetype indexOfCode(const QList<Language>& languages, const QString& code)
{
    for (qsizetype i = 0; i < languages.size(); ++i) {
        if (languages.at(i).code == code)
            return i;
    }
    return -1;
}

qsizetype indexOfName(const QList<Language>& languages, const QString& name)
{
    for (qsizetype i = 0; i < languages.size(); ++i) {
        if (languages.at(i).name == name)
            return i;
    }
    return -1;
}

Catalogue::Catalogue(QString archivePath, QString userFolder, QList<Language> languages)
    : m_archivePath(std::move(archivePath))
    , m_userFolder(std::move(userFolder))
    , m_languages(std::move(languages))
    , m_catalogue(size_t(m_languages.size()), emptyArena())
    , m_user(size_t(m_languages.size()), emptyArena())
    , m_chordProFiles(size_t(m_languages.size()))
{
}

bool Catalogue::archiveExists() const
{
    return QFileInfo(m_archivePath).isFile();
}

ArchiveReader& Catalogue::archive()
{
    if (!m_archive)
        m_archive = std::make_unique<ArchiveReader>();
    m_archive->open(m_archivePath);
    return *m_archive;
}

// A catalogue copied over the open one is read afresh: its title lists are dropped, to
// be read again when their language is next needed.
void Catalogue::followArchive(ArchiveReader& reader)
{
    reader.refresh();
    if (reader.generation() == m_generation)
        return;
    std::fill(m_catalogue.begin(), m_catalogue.end(), emptyArena());
    m_generation = reader.generation();
}

void Catalogue::loadTitles(const QString& code)
{
    if (!archiveExists())
        return;
    ArchiveReader& reader = archive();
    followArchive(reader);
    const qsizetype i = indexOfCode(m_languages, code);
    if (i < 0 || !m_catalogue.at(size_t(i))->isEmpty())
        return;
    // Read as it is inflated: the list's 8-bit text is never held whole.
    std::unique_ptr<TitleListReader> titles;
    reader.extract(m_languages.at(i).name + QStringLiteral(".txt"), [&titles](QByteArrayView piece, qint64 size) {
        if (!titles)
            titles = std::make_unique<TitleListReader>(size);
        titles->add(piece);
    });
    m_catalogue[size_t(i)] = std::make_shared<const TitleArena>(titles ? titles->finish() : TitleArena());
}

QString Catalogue::userFolderOf(const QString& languageName) const
{
    return QDir(m_userFolder).filePath(languageName);
}

void Catalogue::loadUserTitles(const QString& languageName, qsizetype userList)
{
    const QString folder = userFolderOf(languageName);
    const QFileInfo info(folder);
    if (!info.isDir())
        return;
    // A folder listing that fails looks like an empty folder; ask first. Listing needs
    // the right to read a folder, and on Unix also the right to enter it.
    bool readable = info.isReadable();
#ifndef Q_OS_WIN
    readable = readable && info.isExecutable();
#endif
    if (!readable) {
        const QString shown = QDir::toNativeSeparators(folder);
        if (!m_unreadable.contains(shown))
            m_unreadable.append(shown);
        return;
    }
    auto list = std::make_shared<TitleArena>(*m_user.at(size_t(userList)));
    ListTitleFiles(folder, QStringLiteral("*.txt"), *list);
    if (m_listsChordPro)
        ListChordProFiles(folder, *list, m_chordProFiles.at(size_t(userList)));
    m_user[size_t(userList)] = std::move(list);
}

QStringList Catalogue::takeUnreadableFolders()
{
    return std::exchange(m_unreadable, {});
}

QString Catalogue::unreadableFoldersMessage(const QStringList& folders)
{
    if (folders.isEmpty())
        return QString();
    QStringList quoted;
    for (const QString& folder : folders)
        quoted.append(u'"' + folder + u'"');
    const QString list = quoted.join(QStringLiteral(", "));
    return folders.size() == 1
        ? QCoreApplication::translate("Catalogue", "Cannot read the folder %1: the titles in it are not listed")
              .arg(list)
        : QCoreApplication::translate("Catalogue", "Cannot read the folders %1: the titles in them are not listed")
              .arg(list);
}

void Catalogue::switchLanguage(qsizetype index, bool fromBox)
{
    if (fromBox)
        m_all.clear();
    std::fill(m_user.begin(), m_user.end(), emptyArena());
    for (auto& files : m_chordProFiles)
        files.clear();
    if (index < 0 || index >= m_languages.size())
        return;

    const Language& language = m_languages.at(index);
    if (m_archive && m_archive->isOpen() && archiveExists())
        followArchive(*m_archive);
    if (m_catalogue.at(size_t(index))->isEmpty())
        loadTitles(language.code);
    if (fromBox)
        m_all = TitleList(m_catalogue.at(size_t(index)));
    loadUserTitles(language.name, index);
    mergeUserTitles(m_all, m_user.at(size_t(index)));
}

bool Catalogue::forgetUserTitle(qsizetype language, const QString& title)
{
    if (language < 0 || language >= qsizetype(m_user.size()))
        return false;
    const TitleArena& user = *m_user.at(size_t(language));
    const qsizetype known = user.indexOf(EncodeEntryName(title));
    if (known < 0)
        return false;
    auto kept = std::make_shared<TitleArena>();
    for (qsizetype i = 0; i < user.size(); ++i) {
        if (i != known)
            kept->append(user.bytes(i));
    }
    m_user[size_t(language)] = std::move(kept);
    m_chordProFiles.at(size_t(language)).remove(titleKey(EncodeEntryName(title)));
    const qsizetype merged = m_all.indexOf(title);
    if (merged >= 0)
        m_all.removeAt(merged);
    return true;
}

bool Catalogue::rememberUserTitle(qsizetype language, const QString& title)
{
    if (language < 0 || language >= qsizetype(m_user.size()))
        return false;
    const QString encoded = EncodeEntryName(title);
    const TitleArena& user = *m_user.at(size_t(language));
    if (user.indexOf(encoded) >= 0)
        return false;
    // Lists may refer to the old arena: the title goes into a new one.
    auto more = std::make_shared<TitleArena>(user);
    more->appendTitle(encoded);
    m_user[size_t(language)] = std::move(more);
    mergeUserTitles(m_all, std::make_shared<const TitleArena>(QStringList { encoded }));
    return true;
}

bool Catalogue::rememberChordProTitle(qsizetype language, const QString& title, const QString& file)
{
    if (language < 0 || language >= qsizetype(m_user.size()))
        return false;
    m_chordProFiles.at(size_t(language)).insert(titleKey(EncodeEntryName(title)), file);
    return rememberUserTitle(language, title);
}

QString Catalogue::chordProFile(qsizetype language, const QString& title) const
{
    if (language < 0 || language >= qsizetype(m_chordProFiles.size()))
        return QString();
    return m_chordProFiles.at(size_t(language)).value(titleKey(EncodeEntryName(title)));
}

void Catalogue::releaseLists()
{
    m_all.clear();
    std::fill(m_user.begin(), m_user.end(), emptyArena());
    for (auto& files : m_chordProFiles)
        files.clear();
}

bool Catalogue::hasTitle(qsizetype language, const QString& title) const
{
    if (language < 0 || language >= m_languages.size())
        return false;
    return m_catalogue.at(size_t(language))->indexOf(title) >= 0 || m_user.at(size_t(language))->indexOf(title) >= 0;
}

bool Catalogue::isUserTitle(qsizetype language, const QString& title) const
{
    if (language < 0 || language >= qsizetype(m_user.size()))
        return false;
    return m_user.at(size_t(language))->indexOf(EncodeEntryName(title)) >= 0;
}

QString Catalogue::userFilePath(const QString& languageName, const QString& title) const
{
    const QString chordPro = chordProFile(indexOfName(m_languages, languageName), title);
    if (!chordPro.isEmpty())
        return QDir::toNativeSeparators(chordPro);
    return QDir::toNativeSeparators(
        findFileIgnoringCase(userFolderOf(languageName), EncodeEntryName(title) + QStringLiteral(".txt")));
}

QString Catalogue::entryName(const QString& languageName, const QString& title)
{
    return languageName + u'\\' + EncodeEntryName(title) + QStringLiteral(".txt");
}

QByteArray Catalogue::extract(const QString& languageName, const QString& title)
{
    const QString entry = entryName(languageName, title);
    return m_generation ? archive().extract(entry, m_generation) : archive().extract(entry);
}

} // namespace melodrix
