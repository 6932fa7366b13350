#include "Catalogue.h"

#include "core/base/Error.h"
#include "core/catalogue/TitleFiles.h"
#include "core/catalogue/TitleOrderCache.h"
#include "core/text/EntryNames.h"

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

Catalogue::Catalogue(QString archivePath, QString userFolder, QList<Language> languages, QString cacheFolder)
    : m_archivePath(std::move(archivePath))
    , m_userFolder(std::move(userFolder))
    , m_languages(std::move(languages))
    , m_catalogue(size_t(m_languages.size()), emptyArena())
    , m_user(size_t(m_languages.size()), emptyArena())
    , m_order(size_t(m_languages.size()))
    , m_cacheFolder(std::move(cacheFolder))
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
    std::fill(m_order.begin(), m_order.end(), QList<TitleList::Ref>());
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
    m_order[size_t(i)].clear();
    // The entry index was built meanwhile; a damaged directory is reported now, as
    // opening the archive would have.
    reader.waitIndexed();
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
    m_user[size_t(userList)] = std::move(list);
    m_lastSwitch.reset(); // the list may now hold more than the last switch found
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

void Catalogue::changedLists()
{
    m_sortedAll.reset();
    m_lastSwitch.reset();
}

bool Catalogue::canKeepLastSwitch(qsizetype index)
{
    if (!m_lastSwitch || m_lastSwitch->language != index)
        return false;
    const bool exists = archiveExists();
    if (exists != m_lastSwitch->archiveExisted)
        return false;
    if (exists && m_archive && m_archive->isOpen())
        followArchive(*m_archive);
    return m_generation == m_lastSwitch->generation
        && FolderStamp::of(userFolderOf(m_languages.at(index).name)) == m_lastSwitch->userFolder;
}

void Catalogue::switchLanguage(qsizetype index, bool fromBox)
{
    m_lastSwitchKept = fromBox && canKeepLastSwitch(index);
    if (m_lastSwitchKept) {
        for (qsizetype i = 0; i < qsizetype(m_user.size()); ++i) {
            if (i != index)
                m_user[size_t(i)] = emptyArena();
        }
        return;
    }
    changedLists();
    if (fromBox)
        m_all.clear();
    std::fill(m_user.begin(), m_user.end(), emptyArena());
    if (index < 0 || index >= m_languages.size())
        return;

    const Language& language = m_languages.at(index);
    if (m_archive && m_archive->isOpen() && archiveExists())
        followArchive(*m_archive);
    if (m_catalogue.at(size_t(index))->isEmpty())
        loadTitles(language.code);
    if (fromBox)
        m_all = TitleList(m_catalogue.at(size_t(index)));
    // Taken before the folder is listed: a change while it is listed shows next time.
    LastSwitch pass { index, m_generation, archiveExists(), FolderStamp::of(userFolderOf(language.name)) };
    loadUserTitles(language.name, index);
    mergeUserTitles(m_all, m_user.at(size_t(index)));
    // An unreadable folder is named at every switch: such a switch is never kept.
    if (fromBox && !m_unreadable.contains(QDir::toNativeSeparators(userFolderOf(language.name))))
        m_lastSwitch = std::move(pass);
}

qsizetype Catalogue::languageOfAll() const
{
    for (qsizetype i = 0; i < qsizetype(m_catalogue.size()); ++i) {
        if (m_all.catalogueArena() == m_catalogue.at(size_t(i)).get())
            return i;
    }
    return -1;
}

const QList<TitleList::Ref>& Catalogue::catalogueOrder(qsizetype language)
{
    QList<TitleList::Ref>& order = m_order.at(size_t(language));
    const std::shared_ptr<const TitleArena>& titles = m_catalogue.at(size_t(language));
    if (order.size() == titles->size())
        return order;
    std::optional<TitleOrderCache> cache;
    quint64 digest = 0;
    if (!m_cacheFolder.isEmpty() && m_archive && m_archive->isOpen() && m_archive->generation() == m_generation) {
        try {
            digest = m_archive->digest();
            cache.emplace(QDir(m_cacheFolder)
                              .filePath(QFileInfo(m_archivePath).completeBaseName() + u'-'
                                  + m_languages.at(language).name + QStringLiteral(".order")));
        } catch (const Error&) {
            // An archive whose directory fails is reported when it is read; its order is sorted.
        }
    }
    order = cache ? cache->load(digest, *titles) : QList<TitleList::Ref>();
    if (order.size() != titles->size()) {
        order = sortedOrder(titles);
        if (cache)
            cache->save(digest, order);
    }
    return order;
}

const TitleList& Catalogue::sortedAll()
{
    if (!m_sortedAll) {
        const qsizetype language = languageOfAll();
        if (language >= 0) {
            m_sortedAll = sortedWith(m_all, catalogueOrder(language));
        } else {
            m_sortedAll = m_all;
            sortTitles(*m_sortedAll);
        }
    }
    return *m_sortedAll;
}

const TitleList* Catalogue::sortedAllIfAtHand()
{
    if (m_sortedAll)
        return &*m_sortedAll;
    const qsizetype language = languageOfAll();
    if (language < 0 || m_order.at(size_t(language)).size() != m_catalogue.at(size_t(language))->size())
        return nullptr;
    return &sortedAll();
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
    changedLists();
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
    changedLists();
    mergeUserTitles(m_all, std::make_shared<const TitleArena>(QStringList { encoded }));
    return true;
}

void Catalogue::releaseLists()
{
    changedLists();
    m_all.clear();
    std::fill(m_user.begin(), m_user.end(), emptyArena());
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
