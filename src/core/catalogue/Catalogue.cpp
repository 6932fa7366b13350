/*
 * Keeps the titles of each language, those listed in the archive and those found in the user's
 * folder, and merges the chosen ones into m_all. Per-language state lies in parallel vectors
 * indexed by indexOf(). switchLanguage() drives the loading: it follows changes of the archive,
 * reads a title list when its slot is empty, lists the user folder and merges the result. Arenas
 * are shared and replaced, not edited, so a list built earlier stays valid. The sorted list and
 * the record of the last switch are derived from these, and changedLists() must drop them when
 * titles change.
 */
#include "Catalogue.h"

#include "core/base/Error.h"
#include "core/catalogue/TitleFiles.h"
#include "core/catalogue/TitleOrderCache.h"
#include "core/text/EntryNames.h"
#include "core/text/Titles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace melodrix {

namespace {

    // One shared empty arena fills the unloaded slots, so no slot starts as null, and being static
    // it can be returned by reference for an unknown language.
    const std::shared_ptr<const TitleArena>& emptyArena()
    {
        static const auto empty = std::make_shared<const TitleArena>();
        return empty;
    }

} // namespace

Catalogue::Catalogue(QString archivePath, QString userFolder, QList<Language> languages, QString cacheFolder)
    : m_archivePath(std::move(archivePath))
    , m_userFolder(std::move(userFolder))
    , m_languages(std::move(languages))
    , m_catalogue(size_t(m_languages.size()), emptyArena())
    , m_user(size_t(m_languages.size()), emptyArena())
    , m_otherFiles(size_t(m_languages.size()))
    , m_order(size_t(m_languages.size()))
    , m_cacheFolder(std::move(cacheFolder))
{
}

qsizetype Catalogue::indexOf(const Language& language) const
{
    for (qsizetype i = 0; i < m_languages.size(); ++i) {
        if (m_languages.at(i).code == language.code)
            return i;
    }
    return -1;
}

const std::shared_ptr<const TitleArena>& Catalogue::catalogueList(const Language& language) const
{
    const qsizetype i = indexOf(language);
    return i < 0 ? emptyArena() : m_catalogue.at(size_t(i));
}

// Returns a shared copy of the pointer, so the caller's arena outlives a later switch that
// replaces the slot.
std::shared_ptr<const TitleArena> Catalogue::sharedUserTitles(const Language& language) const
{
    const qsizetype i = indexOf(language);
    return i < 0 ? emptyArena() : m_user.at(size_t(i));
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
    // The generation tells whether the refresh found another state. The orders go with the lists
    // because they refer to titles by their place in them. m_all is left alone and may still hold
    // the old arena.
    reader.refresh();
    if (reader.generation() == m_generation)
        return;
    std::fill(m_catalogue.begin(), m_catalogue.end(), emptyArena());
    std::fill(m_order.begin(), m_order.end(), QList<TitleList::Ref>());
    m_generation = reader.generation();
}

void Catalogue::loadTitles(const Language& language)
{
    if (!archiveExists())
        return;
    // Must come before the test for a loaded list: a changed archive empties the slot, and the
    // list is then read again below.
    ArchiveReader& reader = archive();
    followArchive(reader);
    const qsizetype i = indexOf(language);
    if (i < 0 || !m_catalogue.at(size_t(i))->isEmpty())
        return;
    // Read as it is inflated: the list's 8-bit text is never held whole.
    std::unique_ptr<TitleListReader> titles;
    reader.extract(m_languages.at(i).folderName + QStringLiteral(".txt"), [&titles](QByteArrayView piece, qint64 size) {
        if (!titles)
            titles = std::make_unique<TitleListReader>(size);
        titles->add(piece);
    });
    // Stored only once the whole entry has been read, so an extraction that throws leaves the slot
    // empty and the next call tries again. An entry that delivers no piece gives an empty arena.
    m_catalogue[size_t(i)] = std::make_shared<const TitleArena>(titles ? titles->finish() : TitleArena());
    m_order[size_t(i)].clear();
    // The entry index was built meanwhile; a damaged directory is reported now, as
    // opening the archive would have.
    reader.waitIndexed();
}

QString Catalogue::userFolderOf(const Language& language) const
{
    return QDir(m_userFolder).filePath(language.folderName);
}

void Catalogue::loadUserTitles(const Language& language)
{
    const qsizetype userList = indexOf(language);
    if (userList < 0)
        return;
    const QString folder = userFolderOf(language);
    const QFileInfo info(folder);
    if (!info.isDir())
        return;
    // A folder listing that fails looks like an empty folder; ask first. Listing needs
    // the right to read a folder and the right to enter it.
    if (!info.isReadable() || !info.isExecutable()) {
        const QString shown = QDir::toNativeSeparators(folder);
        if (!m_unreadable.contains(shown))
            m_unreadable.append(shown);
        return;
    }
    // Starts from a copy of the titles known so far, and replaces the slot only after the listing
    // and the optional m_otherSheets callback have both added to it.
    auto list = std::make_shared<TitleArena>(*m_user.at(size_t(userList)));
    ListTitleFiles(folder, QStringLiteral("*.txt"), *list);
    if (m_otherSheets)
        m_otherSheets(folder, *list, m_otherFiles.at(size_t(userList)));
    m_user[size_t(userList)] = std::move(list);
    m_lastSwitch.reset(); // the list may now hold more than the last switch found
}

// Hands the folders over and empties the list, so a folder is reported again only if a later
// listing fails.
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
    // Singular and plural are whole sentences of their own, so that each can be translated as one.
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

// The last switch still holds when the language, the presence of the archive, its generation and
// the stamp of the user folder are all as recorded. The check may itself drop the title lists,
// through followArchive(); the generations then differ and a full switch follows.
bool Catalogue::canKeepLastSwitch(qsizetype index)
{
    if (index < 0 || !m_lastSwitch || m_lastSwitch->language != index)
        return false;
    const bool exists = archiveExists();
    if (exists != m_lastSwitch->archiveExisted)
        return false;
    if (exists && m_archive && m_archive->isOpen())
        followArchive(*m_archive);
    return m_generation == m_lastSwitch->generation
        && FolderStamp::of(userFolderOf(m_languages.at(index))) == m_lastSwitch->userFolder;
}

// With `fromBox` the merged list starts anew from the language's catalogue. Without it m_all keeps
// what it holds and the user titles of `language` are merged in. No language, or an unknown one,
// leaves the user titles empty.
void Catalogue::switchLanguage(const std::optional<Language>& language, bool fromBox)
{
    const qsizetype index = language ? indexOf(*language) : -1;
    m_lastSwitchKept = fromBox && canKeepLastSwitch(index);
    if (m_lastSwitchKept) {
        // Other languages may have gained user titles since; dropping them gives the state a full
        // switch would leave, while m_all and its sorted copy stay.
        for (qsizetype i = 0; i < qsizetype(m_user.size()); ++i) {
            if (i != index) {
                m_user[size_t(i)] = emptyArena();
                m_otherFiles[size_t(i)].clear();
            }
        }
        return;
    }
    // Forgets the last switch before anything is loaded, so an error thrown below cannot leave a
    // record that passes for a finished switch.
    changedLists();
    if (fromBox)
        m_all.clear();
    std::fill(m_user.begin(), m_user.end(), emptyArena());
    for (auto& files : m_otherFiles)
        files.clear();
    if (index < 0)
        return;

    // A filled list skips loadTitles(), so a replaced archive has to be noticed here.
    if (m_archive && m_archive->isOpen() && archiveExists())
        followArchive(*m_archive);
    if (m_catalogue.at(size_t(index))->isEmpty())
        loadTitles(*language);
    if (fromBox)
        m_all = TitleList(m_catalogue.at(size_t(index)));
    // Taken before the folder is listed: a change while it is listed shows next time.
    const QString folder = userFolderOf(*language);
    // Held in a local until the end, because loadUserTitles() resets m_lastSwitch.
    LastSwitch pass { index, m_generation, archiveExists(), FolderStamp::of(folder) };
    loadUserTitles(*language);
    mergeUserTitles(m_all, m_user.at(size_t(index)));
    // An unreadable folder is named at every switch: such a switch is never kept.
    if (fromBox && !m_unreadable.contains(QDir::toNativeSeparators(folder)))
        m_lastSwitch = pass;
}

// Recognises the language by the identity of the arena that m_all was built on, not by its
// contents. Once the archive has been read afresh the arenas differ and the answer is -1.
qsizetype Catalogue::languageOfAll() const
{
    for (qsizetype i = 0; i < qsizetype(m_catalogue.size()); ++i) {
        if (m_all.catalogueArena() == m_catalogue.at(size_t(i)).get())
            return i;
    }
    return -1;
}

// Tries the order in memory, then the cache file, then sorting. An order counts as complete when
// it has as many entries as the title list, so an empty list returns at once.
const QList<TitleList::Ref>& Catalogue::catalogueOrder(qsizetype index)
{
    QList<TitleList::Ref>& order = m_order.at(size_t(index));
    const std::shared_ptr<const TitleArena>& titles = m_catalogue.at(size_t(index));
    if (order.size() == titles->size())
        return order;
    std::optional<TitleOrderCache> cache;
    quint64 digest = 0;
    // The digest must describe the archive state the titles were read from, hence the comparison
    // of generations.
    if (!m_cacheFolder.isEmpty() && m_archive && m_archive->isOpen() && m_archive->generation() == m_generation) {
        try {
            digest = m_archive->digest();
            // For an archive "songs.v2.zip" and a folder name "English" the file is
            // "songs.v2-English.order".
            cache.emplace(QDir(m_cacheFolder)
                              .filePath(QFileInfo(m_archivePath).completeBaseName() + u'-'
                                  + m_languages.at(index).folderName + QStringLiteral(".order")));
        } catch (const Error&) {
            // An archive whose directory fails is reported when it is read; its order is sorted.
        }
    }
    order = cache ? cache->load(digest, *titles) : QList<TitleList::Ref>();
    // A cache that gives a different number of entries is not used; the new order is saved over it
    // under the current digest.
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
        const qsizetype index = languageOfAll();
        if (index >= 0) {
            // Reuses the catalogue's stored order, so the whole catalogue need not be sorted again
            // for each change of the user titles.
            m_sortedAll = sortedWith(m_all, catalogueOrder(index));
        } else {
            m_sortedAll = m_all;
            sortTitles(*m_sortedAll);
        }
    }
    return *m_sortedAll;
}

// Gives up with null when the catalogue's order would first have to be loaded or sorted. With that
// order in memory, sortedAll() only has to work the user titles in.
const TitleList* Catalogue::sortedAllIfAtHand()
{
    if (m_sortedAll)
        return &*m_sortedAll;
    const qsizetype index = languageOfAll();
    if (index < 0 || m_order.at(size_t(index)).size() != m_catalogue.at(size_t(index))->size())
        return nullptr;
    return &sortedAll();
}

bool Catalogue::forgetUserTitle(const Language& language, const QString& title)
{
    const qsizetype list = indexOf(language);
    if (list < 0)
        return false;
    const TitleArena& user = *m_user.at(size_t(list));
    const qsizetype known = user.indexOf(EncodeEntryName(title));
    if (known < 0)
        return false;
    // An arena is rebuilt without the title: of three titles with `known` 1, those at 0 and 2 are
    // copied.
    auto kept = std::make_shared<TitleArena>();
    for (qsizetype i = 0; i < user.size(); ++i) {
        if (i != known)
            kept->append(user.bytes(i));
    }
    m_user[size_t(list)] = std::move(kept);
    m_otherFiles.at(size_t(list)).remove(titleKey(EncodeEntryName(title)));
    changedLists();
    const qsizetype merged = m_all.indexOf(title);
    if (merged >= 0)
        m_all.removeAt(merged);
    return true;
}

bool Catalogue::rememberUserTitle(const Language& language, const QString& title)
{
    const qsizetype list = indexOf(language);
    if (list < 0)
        return false;
    const QString encoded = EncodeEntryName(title);
    const TitleArena& user = *m_user.at(size_t(list));
    if (user.indexOf(encoded) >= 0)
        return false;
    // Lists may refer to the old arena: the title goes into a new one.
    auto more = std::make_shared<TitleArena>(user);
    more->appendTitle(encoded);
    m_user[size_t(list)] = std::move(more);
    changedLists();
    // Merges an arena of just this title, as the others were merged when they were loaded.
    mergeUserTitles(m_all, std::make_shared<const TitleArena>(QStringList { encoded }));
    return true;
}

bool Catalogue::rememberOtherSheet(const Language& language, const QString& title, const QString& file)
{
    const qsizetype list = indexOf(language);
    if (list < 0)
        return false;
    // Recorded before the title is added, so the file is updated even when the title is already
    // listed and the result is false.
    m_otherFiles.at(size_t(list)).insert(titleKey(EncodeEntryName(title)), file);
    return rememberUserTitle(language, title);
}

QString Catalogue::otherSheetFile(const Language& language, const QString& title) const
{
    const qsizetype list = indexOf(language);
    return list < 0 ? QString() : m_otherFiles.at(size_t(list)).value(titleKey(EncodeEntryName(title)));
}

// The catalogue lists and their orders are kept, so a later switch need not read them again.
// Resetting the last switch forces that switch to rebuild m_all.
void Catalogue::releaseLists()
{
    changedLists();
    m_all.clear();
    std::fill(m_user.begin(), m_user.end(), emptyArena());
    for (auto& files : m_otherFiles)
        files.clear();
}

bool Catalogue::hasTitle(const Language& language, const QString& title) const
{
    return catalogueTitles(language).indexOf(title) >= 0 || userTitles(language).indexOf(title) >= 0;
}

bool Catalogue::isUserTitle(const Language& language, const QString& title) const
{
    return userTitles(language).indexOf(EncodeEntryName(title)) >= 0;
}

QString Catalogue::userFilePath(const Language& language, const QString& title) const
{
    // A sheet recorded under another file comes first; otherwise the title's .txt file is looked
    // for in the user folder.
    const QString other = otherSheetFile(language, title);
    if (!other.isEmpty())
        return QDir::toNativeSeparators(other);
    return QDir::toNativeSeparators(
        findFileIgnoringCase(userFolderOf(language), EncodeEntryName(title) + QStringLiteral(".txt")));
}

QString Catalogue::entryName(const QString& folderName, const QString& title)
{
    // Folder "English" and a title encoded as "Hello" give "English\Hello.txt"; the archive's
    // look-up treats "\" and "/" alike.
    return folderName + u'\\' + EncodeEntryName(title) + QStringLiteral(".txt");
}

QByteArray Catalogue::extract(const Language& language, const QString& title)
{
    const QString entry = entryName(language.folderName, title);
    // Once a generation has been followed it is passed along, so the reader knows which archive
    // state the listed titles came from. While it is 0 there is no such state to name.
    return m_generation ? archive().extract(entry, m_generation) : archive().extract(entry);
}

} // namespace melodrix
