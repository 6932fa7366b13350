#pragma once

#include "core/catalogue/Catalogue.h"
#include "gui/catalogue/CatalogueLookup.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QShortcut;

namespace Ui {
class CataloguePage;
}

namespace melodrix {

class Desktop;
class ListHint;
class SettingsStore;
class TitleListModel;
class ViewerTools;
struct DataPaths;

// What tells the lyric page and the chord page apart. Both are one design: a catalogue
// archive plus user folders, a language box, a merged title list, a viewer with its
// export buttons, a title search and editing of the user's own texts.
struct CataloguePageTraits {
    QString archiveFile; // "Lyric.db"
    QString userFolder; // "MyLyric"
    QList<Language> languages;
    QString countSuffix; // " Lyric(s)"
    QString lazyText; // text of the "don't load until I search" box
    bool lazyDefault = true;
    QString listCaption;
    QString deleteQuestion;
    QString missingArchiveHint; // shown in the empty list while the archive is missing
    bool lyricSearch = false; // search mode radio buttons, E and R
    bool utf16 = false; // texts that start with the byte 0xFF are read as UTF-16
    bool batchViewerUpdate = false; // the viewer repaints once its new text is in
    bool transpose = false; // chord sheets can be shown in another key
    QString settingsGroup; // where the page's own settings live in the settings store

    // objectNames of the controls, which the two pages name each in their own way
    struct Names {
        QString language, lazy, list, count, viewer, wordWrap, save, copy, watch;
        QString search, searchButton, showAll, add, del, edit, accept, cancel;
    } names;
};

// The page's behaviour lies in small methods here; the lyric and the chord page connect
// their own handlers, named as their controls are, to its controls and call these. Other
// pages reach it only through CatalogueLookup.
class CataloguePage : public QWidget, public CatalogueLookup {
    Q_OBJECT

public:
    // The archive is read from the catalogue folder, the user's texts live in the user folder.
    CataloguePage(CataloguePageTraits traits, const DataPaths& paths, Desktop& desktop, QWidget* parent = nullptr);
    ~CataloguePage() override;

    const CataloguePageTraits& traits() const { return m_traits; }
    // The page's title lists, to read.
    const Catalogue& catalogue() const { return m_catalogue; }

    void loadTitles(const QString& code) override;
    // Also sets the count to the bracket form, "[ n ]", for a language of the page.
    void loadUserTitles(const QString& languageName) override;
    bool hasTitle(const QString& languageName, const QString& title) const override;
    void showTitle(const Request& request) override;
    QStringList takeUnreadableFolders() override;

    // Takes the viewer's and the search's remembered settings from the store.
    void usePreferences(SettingsStore& store);

    // The grey hint of the empty search box.
    void setSearchCue(const QString& cue);

    // True while the user adds or edits a text and has changed it since.
    bool hasUnsavedText() const;
    // Before anything that would drop changed text in the editor: asks "Save changes to
    // <title>?" with Save, Discard and Cancel. True when the caller may go on: nothing was
    // changed, the text was saved, or the user discarded it. Cancel, or a Save that
    // failed, leaves everything as it was and returns false.
    bool confirmLeavingEdit();
    // Empties the merged list and the user lists, as the window closes.
    virtual void releaseLists();

Q_SIGNALS:
    // The shown text was saved as a text file, for the window to say where.
    void textFileSaved(const QString& path);

protected:
    // The controls that carry a handler. Each page binds its own handlers to them; a
    // handler is called with the control as its origin, and an error escaping it reaches
    // the standard error box.
    enum class Control {
        Language,
        List,
        WordWrap,
        Export,
        Copy,
        Watch,
        Search,
        ShowAll,
        Add,
        Edit,
        Accept,
        Cancel,
        Delete
    };
    template <class Page> void bind(Control control, void (Page::*handler)(QObject* origin))
    {
        auto* page = static_cast<Page*>(this);
        connectHandler(control, [page, handler](QObject* origin) { (page->*handler)(origin); });
    }
    // Enter and Escape in the search box.
    template <class Page> void bindSearchKeys(void (Page::*handler)(Qt::Key key))
    {
        auto* page = static_cast<Page*>(this);
        m_searchKeys = [page, handler](Qt::Key key) { (page->*handler)(key); };
    }

    Ui::CataloguePage& ui() const { return *m_ui; }
    TitleListModel& titleModel() { return *m_model; }
    Catalogue& lists() { return m_catalogue; }
    ViewerTools& viewerTools() const { return *m_tools; }

    // The language switch. A pass whose origin is the language box rebuilds the merged
    // list; any other origin only clears the page and merges the user titles.
    void languageChange(QObject* origin);
    // The viewer: shows the selected title from the user's file or the catalogue, and lets
    // Delete and Edit act exactly when the user's file exists.
    void showSelected();
    void wordWrapClick();
    // Writes the shown text to Output/<title>.txt under the working folder, and tells where.
    void exportClick();
    void copyClick();
    void watchClick();
    // Opens the button's address template (its "HelpKeyword") filled with the text.
    void LaunchHK(QAbstractButton* button, const QString& text);
    // The title search over the merged list, whatever the visible list shows.
    void titleSearch();
    // Enter runs the page's search; Escape empties the search box.
    void searchKeyPress(Qt::Key key);
    // Lists every title of the selected language, as a switch with the lazy box cleared.
    void showAll();
    // Editing of the user's own texts in the viewer.
    void addClick();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();

    void setCountText();
    int selectedRow() const;
    void selectRow(int row);

    // What the visible list holds: nothing, every title of the language, the titles that a
    // title search found, or the finds of a search through the texts. A saved title joins
    // the list only where it belongs.
    enum class Listing { Nothing, All, Titles, TextFinds };
    void setListing(Listing listing, const QString& query = QString());
    // Empties the viewer: no title is shown any more.
    void clearViewer();

    // What the search button and Enter in the search box run.
    virtual void searchRequested() = 0;
    // The page's title search as a look-up runs it.
    virtual void lookUpSearch(QObject* origin) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpForm();
    void nameControls();
    void setUpViewer();
    void connectHandler(Control control, std::function<void(QObject* origin)> handler);
    QAbstractButton* buttonFor(Control control) const;
    struct ShownText {
        QString text;
        bool userFile = false;
    };
    // The text of a title as the viewer shows it, from the user's file or the catalogue.
    ShownText readShownText(const QString& title);
    // Add and Edit start editing; Save and Cancel end it.
    void setEditing(bool editing);
    // The editor's text, lines ending with "\n", characters as they are.
    QString viewerContent() const;
    // The editor's second line, which names the text.
    QString titleLine() const;
    // A text the program puts into the viewer: nothing in it is the user's change yet.
    void setViewerText(const QString& text);
    // Writes the editor's text under its title line and leaves the edit mode. False
    // when the title line is empty; throws Error when the text cannot be written, and the
    // edit mode then goes on.
    bool saveEdits();
    bool saveForQuestion();
    // A saved title joins the merged list and, where it belongs, the visible one.
    void listSavedTitle(int language, const QString& title);
    // The list selects the shown title again after a show was called off.
    void reselectShownTitle();
    void setUpEditKeys();
    void setUpHint();
    QString emptyListHint() const;
    void updateHint();

    CataloguePageTraits m_traits;
    Desktop& m_desktop;
    Catalogue m_catalogue;
    std::unique_ptr<Ui::CataloguePage> m_ui;
    TitleListModel* m_model = nullptr;
    ViewerTools* m_tools = nullptr;
    std::function<void(Qt::Key)> m_searchKeys;
    bool m_keyboardNavigation = false;
    bool m_holdSelection = false; // the list's selection changes without showing a title
    int m_listLanguage = -1; // the language of the last switch, whose titles the lists hold
    Listing m_listing = Listing::Nothing;
    QString m_listQuery;
    std::optional<QString> m_shownTitle; // as listed: the title whose text the viewer shows
    QShortcut* m_saveKey = nullptr;
    QShortcut* m_cancelKey = nullptr;
    ListHint* m_hint = nullptr;
    bool m_switching = false; // a language switch is under way
};

} // namespace melodrix
