#pragma once

#include "core/catalogue/Language.h"

#include <QString>
#include <QStringList>

namespace melodrix {

// What the song page asks of the lyric and the chord page: the main window hands it
// both pages as lookups, so that it never touches their controls. A language that a page
// does not have is no error: it loads nothing and holds no title.
class CatalogueLookup {
public:
    // How the page treats its merged list when it shows a title.
    enum class Reload {
        Always, // run the language switch
        UnlessFilled, // keep the list when it holds any title
    };

    // A look-up: the title of a song in the song's language.
    struct Request {
        Language language;
        QString title;
        Reload reload = Reload::Always;
    };

    virtual ~CatalogueLookup() = default;

    // Fills the catalogue title list of the language the first time; a language the page
    // does not have only opens its archive.
    virtual void loadTitles(const Language& language) = 0;
    // Adds the user titles of the language to the page's user list of that language.
    virtual void loadUserTitles(const Language& language) = 0;
    // True when a catalogue or user title of the language equals the title, letter case
    // ignored.
    virtual bool hasTitle(const Language& language, const QString& title) const = 0;
    // Shows the title as a user reaches it: picks the language, switches to it as the
    // request says, searches for the title, selects the equal title and shows it.
    virtual void showTitle(const Request& request) = 0;
    // The user folders of the page found unreadable since the last call, each once.
    virtual QStringList takeUnreadableFolders() = 0;

protected:
    CatalogueLookup() = default;
    CatalogueLookup(const CatalogueLookup&) = default;
    CatalogueLookup& operator=(const CatalogueLookup&) = default;
};

} // namespace melodrix
