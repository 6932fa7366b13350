#pragma once

#include "core/archive/ArchiveReader.h"
#include "core/catalogue/Language.h"
#include "core/catalogue/TitleArena.h"
#include "core/catalogue/TitleFiles.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace melodrix {

// One catalogue: an archive of title lists and texts beside the program plus the
// user's own texts in per-language folders, merged into one title list per selected
// language. The lyric and the chord page each own one. A language that the catalogue
// does not have (Japanese on the chord page) has no lists: it loads nothing and holds no
// title.
class Catalogue final {
public:
    // Orders of large title lists are kept in `cacheFolder` between runs (none when empty).
    Catalogue(QString archivePath, QString userFolder, QList<Language> languages, QString cacheFolder = QString());

    // The user's sheets in a format other than text (the chord page's ChordPro sheets): the
    // lister adds the titles of those in a folder to a user list, and the file of each to
    // `files` by the key of its title. Every language switch lists them with the text files.
    using SheetLister = std::function<void(const QString& folder, TitleArena& list, QHash<QString, QString>& files)>;
    void setOtherSheets(SheetLister lister) { m_otherSheets = std::move(lister); }

    // Fills the catalogue title list of the language from the archive, unless it is
    // filled already. A language the catalogue does not have (its code compared exactly)
    // only opens the archive; a missing archive is no error. Throws Error on a damaged
    // archive or a missing entry.
    void loadTitles(const Language& language);

    // Adds the user titles found in the language's folder to its user list (not emptied
    // first). A missing folder adds nothing. A folder that exists but cannot be read adds
    // nothing either, and is kept for takeUnreadableFolders().
    void loadUserTitles(const Language& language);

    // The user folders found unreadable since the last call, each once, and the message
    // that the error box shows for them (empty when there are none). A page takes them
    // after a language switch, so the user hears once per switch why titles are missing.
    QStringList takeUnreadableFolders();
    static QString unreadableFoldersMessage(const QStringList& folders);

    // Steps of the language switch that touch the lists: empty the merged list when the
    // switch comes from the language box, empty the user lists, and for the selected
    // language (none when nothing is selected) load the catalogue titles when needed,
    // copy them (from the box only) and merge the user titles.
    // A switch from the box to the language of the last one, while neither the archive
    // nor the language's user folder changed since, keeps the lists that switch made:
    // they are what it would make again.
    void switchLanguage(const std::optional<Language>& language, bool fromBox);
    // Whether the last switch kept the lists of the one before.
    bool lastSwitchKept() const { return m_lastSwitchKept; }

    // The user's text of a title is gone: the title leaves the user list of the language
    // (where titles are kept encoded) and, when it was there, the first equal title leaves
    // the merged list, so that a search does not offer it again. False when it was no
    // user title.
    bool forgetUserTitle(const Language& language, const QString& title);
    // The user's text of a title was saved: the title joins the user list of the language
    // and, as the language switch merges, replaces the first equal title of the merged
    // list. False when it was a user title already.
    bool rememberUserTitle(const Language& language, const QString& title);

    // A sheet of another format was saved under a title: it joins the lists as
    // rememberUserTitle() says, its file known by the title. False when the title was listed.
    bool rememberOtherSheet(const Language& language, const QString& title, const QString& file);
    // The user's sheet of another format that holds a title, or empty text.
    QString otherSheetFile(const Language& language, const QString& title) const;

    // Empties the merged list and the user lists; the catalogue lists stay loaded.
    void releaseLists();

    bool hasLanguage(const Language& language) const { return indexOf(language) >= 0; }

    // The hidden per-language lists. A list is never changed once handed out: loading or
    // forgetting titles makes a new one.
    const TitleArena& catalogueTitles(const Language& language) const { return *catalogueList(language); }
    std::shared_ptr<const TitleArena> sharedCatalogueTitles(const Language& language) const
    {
        return catalogueList(language);
    }
    const TitleArena& userTitles(const Language& language) const { return *sharedUserTitles(language); }
    std::shared_ptr<const TitleArena> sharedUserTitles(const Language& language) const;

    // Every title of the selected language, catalogue and user merged, as references
    // into the catalogue and user lists.
    const TitleList& all() const { return m_all; }
    // The same titles in title order, as the visible list shows them. The catalogue's
    // titles are sorted once per archive (and that order is kept in the cache folder);
    // after that, a list of them is a merge with the user's titles.
    const TitleList& sortedAll();
    // sortedAll() when it is at hand without sorting or reading the catalogue's order
    // from the cache folder, else null.
    const TitleList* sortedAllIfAtHand();

    // True when the catalogue or the user list of the language holds the title (letter
    // case ignored).
    bool hasTitle(const Language& language, const QString& title) const;

    // The user's file of a title: its sheet of another format, or folder / language folder /
    // encoded title ".txt", found ignoring the letter case of the file name.
    QString userFolderOf(const Language& language) const;
    QString userFilePath(const Language& language, const QString& title) const;
    bool isUserTitle(const Language& language, const QString& title) const;

    // The catalogue entry of a title: language folder "\" encoded title ".txt".
    static QString entryName(const QString& folderName, const QString& title);
    QByteArray extract(const Language& language, const QString& title);

    // The archive, opened on first use. Throws Error when it cannot be opened.
    ArchiveReader& archive();
    bool archiveExists() const;
    // The state of the archive file that the catalogue title lists come from; a
    // catalogue text read after the file changed is refused until the lists are read
    // again (ArchiveReader::generation).
    quint64 archiveGeneration() const { return m_generation; }

private:
    // The language's place in the catalogue's lists, found by its code; -1 when absent.
    qsizetype indexOf(const Language& language) const;
    const std::shared_ptr<const TitleArena>& catalogueList(const Language& language) const;
    void followArchive(ArchiveReader& reader);
    bool canKeepLastSwitch(qsizetype index);
    void changedLists();
    // The catalogue titles of the language in title order (sortedOrder()).
    const QList<TitleList::Ref>& catalogueOrder(qsizetype index);
    // The language whose catalogue titles the merged list holds, or -1.
    qsizetype languageOfAll() const;

    QString m_archivePath;
    QString m_userFolder;
    QList<Language> m_languages;
    std::unique_ptr<ArchiveReader> m_archive;
    std::vector<std::shared_ptr<const TitleArena>> m_catalogue;
    std::vector<std::shared_ptr<const TitleArena>> m_user;
    std::vector<QHash<QString, QString>> m_otherFiles; // by language: title key -> file
    SheetLister m_otherSheets;
    std::vector<QList<TitleList::Ref>> m_order; // per language, once known
    TitleList m_all;
    std::optional<TitleList> m_sortedAll;
    quint64 m_generation = 0;
    QStringList m_unreadable;
    QString m_cacheFolder;
    // What the last switch from the box went by, while its lists stand unchanged.
    struct LastSwitch {
        qsizetype language = -1;
        quint64 generation = 0;
        bool archiveExisted = false;
        FolderStamp userFolder;
    };
    std::optional<LastSwitch> m_lastSwitch;
    bool m_lastSwitchKept = false;
};

} // namespace melodrix
