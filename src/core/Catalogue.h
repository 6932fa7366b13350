#pragma once

#include "ArchiveReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace melodrix {

struct Language
{
    QString name; // item text, user sub-folder, title-list entry and catalogue folder
    QString code; // picks the language's catalogue title list
};

// The song languages: all five on the lyric and song pages, two on the chord page.
const QList<Language>& lyricLanguages();
const QList<Language>& chordLanguages();

// Position of a code or name in a language table, compared exactly; -1 when absent.
qsizetype indexOfCode(const QList<Language>& languages, const QString& code);
qsizetype indexOfName(const QList<Language>& languages, const QString& name);

// One catalogue: an archive of title lists and texts beside the program plus the
// user's own texts in per-language folders, merged into one title list per selected
// language. The lyric and the chord page each own one.
class Catalogue final
{
public:
    Catalogue(QString archivePath, QString userFolder, QList<Language> languages);

    const QList<Language>& languages() const { return m_languages; }
    QString archivePath() const { return m_archivePath; }

    // Fills the catalogue title list of the language with this code from the archive,
    // unless it is filled already. An unknown code only opens the archive; a missing
    // archive is no error. Throws Error on a damaged archive or a missing entry.
    void loadTitles(const QString& code);

    // Adds the user titles found in the language's folder to the given user list
    // (not emptied first). A missing folder adds nothing. A folder that exists but
    // cannot be read adds nothing either, and is kept for takeUnreadableFolders().
    void loadUserTitles(const QString& languageName, qsizetype userList);

    // The user folders found unreadable since the last call, each once, and the message
    // that the error box shows for them (empty when there are none). A page takes them
    // after a language switch, so the user hears once per switch why titles are missing.
    QStringList takeUnreadableFolders();
    static QString unreadableFoldersMessage(const QStringList& folders);

    // Steps of the language switch that touch the lists: empty the merged list when the
    // switch comes from the language box, empty the user lists, load the catalogue
    // titles when needed, copy them (from the box only) and merge the user titles.
    void switchLanguage(qsizetype index, bool fromBox);

    // The hidden per-language lists, by index in the language table.
    const QStringList& catalogueTitles(qsizetype language) const { return m_catalogue.at(language); }
    const QStringList& userTitles(qsizetype language) const { return m_user.at(language); }
    QStringList& userTitles(qsizetype language) { return m_user[language]; }

    // Every title of the selected language, catalogue and user merged.
    const QStringList& all() const { return m_all; }
    QStringList& all() { return m_all; }

    // The user's file of a title: folder / language / encoded title ".txt", found
    // ignoring the letter case of the file name.
    QString userFolderOf(const QString& languageName) const;
    QString userFilePath(const QString& languageName, const QString& title) const;
    bool isUserTitle(qsizetype language, const QString& title) const;

    // The catalogue entry of a title: language "\" encoded title ".txt".
    static QString entryName(const QString& languageName, const QString& title);
    QByteArray extract(const QString& languageName, const QString& title);

    // The archive, opened on first use. Throws Error when it cannot be opened.
    ArchiveReader& archive();
    bool archiveExists() const;

private:
    QString m_archivePath;
    QString m_userFolder;
    QList<Language> m_languages;
    std::unique_ptr<ArchiveReader> m_archive;
    QList<QStringList> m_catalogue;
    QList<QStringList> m_user;
    QStringList m_all;
    QStringList m_unreadable;
};

} // namespace melodrix
