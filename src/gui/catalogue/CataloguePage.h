#pragma once

#include "core/catalogue/Catalogue.h"
#include "core/chords/ChordSheet.h"
#include "gui/catalogue/CatalogueLookup.h"
#include "gui/catalogue/SheetSource.h"
#include "gui/viewer/TextMarks.h"

#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFileSystemWatcher;

namespace Ui {
class CataloguePage;
}

namespace melodrix {

class ActionTable;
class Desktop;
class ListHint;
class SettingsStore;
class ReflowLayout;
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
    bool utf16 = false; // texts that start with the byte 0xFF are read as UTF-16
    bool batchViewerUpdate = false; // the viewer repaints once its new text is in
    QString settingsGroup; // where the page's own settings live in the settings store

    // objectNames of the controls, which the two pages name each in their own way
    struct Names {
        QString language, lazy, list, count, viewer, wordWrap, save, copy, watch;
        QString search, searchButton, showAll, add, del, edit, accept, cancel;
    } names;
};

// The page's behaviour lies here, and the page connects its own controls to it; the
// lyric and the chord page add the parts that only they have, each from its own form, and
// override what they do otherwise. Other pages reach it only through CatalogueLookup and
// SheetSource.
class CataloguePage : public QWidget, public CatalogueLookup, public SheetSource {
    Q_OBJECT

public:
    // The archive is read from the catalogue folder, the user's texts live in the user folder.
    CataloguePage(CataloguePageTraits traits, const DataPaths& paths, Desktop& desktop, QWidget* parent = nullptr);
    ~CataloguePage() override;

    // The page's search and editing commands and their default keys.
    static const ActionTable& actionTable();

    const CataloguePageTraits& traits() const { return m_traits; }
    // The page's title lists, to read.
    const Catalogue& catalogue() const { return m_catalogue; }

    void loadTitles(const Language& language) override;
    // Also sets the count to the bracket form, "[ n ]", for a language of the page.
    void loadUserTitles(const Language& language) override;
    bool hasTitle(const Language& language, const QString& title) const override;
    void showTitle(const Request& request) override;
    QStringList takeUnreadableFolders() override;

    // Where a language switch comes from. A switch from the language box rebuilds the
    // merged list; one from the window, at start-up, only clears the page and merges the
    // user titles.
    enum class SwitchOrigin { LanguageBox, Window };

    // Takes the viewer's and the search's remembered settings from the store.
    void usePreferences(SettingsStore& store);

    std::optional<ShownSheet> shownSheet() const override;
    void refreshSheets(const Language& language) override;
    bool sheetListed(const Language& language, const QString& title) const override;
    // The page's language of that folder name ("English"), if the page has it.
    std::optional<Language> languageNamed(const QString& folderName) const;
    // The text of a title of a language as the viewer shows it (unmoved), or nothing when
    // neither the catalogue nor the user's files of that language hold the title now.
    std::optional<QString> sheetText(const Language& language, const QString& title) override;
    // How that text moves to another key where its chord lines alone do not tell (see
    // moveSheet()): as the page's viewer moves it.
    SheetMover sheetMover(const Language& language, const QString& title) override;
    // What the viewer marks of the last search, for other views of the page's texts.
    std::optional<TextMarks::Search> searchMarks() const override;
    int autoScrollSpeed() const override;

    // A tool that the window composes into the page: in the row under the viewer, before
    // print, following the autoscroll controls in the tab order.
    void addViewerTool(QWidget* tool);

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

    // The language picked in the language box; none while nothing is picked.
    std::optional<Language> selectedLanguage() const;
    // Files were written into the user's folders from outside the page (an import): the
    // lists of the shown language take them in as they are listed now (every title, or a
    // title search), and a shown text that was replaced is shown again.
    virtual void userTitlesChanged();
    // A part from outside the page (the window's songs in and out), at the foot of the
    // left column; its controls follow "Ignore accents" in the tab order.
    void addSongsPart(QWidget* part);

Q_SIGNALS:
    // Files or folders were dropped on the list, the viewer or the page (local files only),
    // with no changed text left unsaved.
    void filesDropped(const QStringList& paths);
    // The shown text was saved as a text file, for the window to say where.
    void textFileSaved(const QString& path);

protected:
    Ui::CataloguePage& ui() const { return *m_ui; }
    TitleListModel& titleModel() { return *m_model; }
    Catalogue& lists() { return m_catalogue; }
    ViewerTools& viewerTools() const { return *m_tools; }

    // A page's own part, built from its own form: below the search buttons, or in the row
    // above the viewer, before the word wrap box. The part's controls follow the control
    // before them in the tab order.
    void addSearchPart(QWidget* part);
    void addViewerPart(QWidget* part);
    // A page's own button beside the viewer's export buttons, before Save to text file.
    void addExportButton(QAbstractButton* button);

    // Sheets the page keeps in a format of their own beside its text files (the chord
    // page's ChordPro files). The viewer shows the text that userFileText() makes of a
    // user's file; Edit opens the source that editableSource() gives, and Save writes it
    // back into the same file with writeSource(), listed by the title that sourceTitle()
    // finds in it. The catalogue page itself keeps text files only.
    virtual QString userFileText(const QString& path, const QByteArray& bytes) const;
    virtual std::optional<QString> editableSource(const QString& path) const;
    virtual QString sourceTitle(const QString& source, const QString& path) const;
    virtual void writeSource(const QString& path, const QString& source) const;
    // How the text of a user's file moves to another key; empty where its chord lines tell.
    virtual SheetMover userFileMover(const QString& path) const;
    // The viewer shows a new text: a user's file (shownFile()) or the catalogue's.
    virtual void sheetShown() { }
    // The user's file whose text the viewer shows; empty for a catalogue text or none.
    const QString& shownFile() const { return m_shownFile; }
    // The editor's text, lines ending with "\n", characters as they are; chords named in
    // another notation are in letters here.
    QString viewerContent() const;

    void languageChange(SwitchOrigin origin);
    // The viewer: shows the selected title from the user's file or the catalogue, and lets
    // Delete and Edit act exactly when the user's file exists.
    void showSelected();
    // The title search over the merged list, whatever the visible list shows.
    void titleSearch();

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

    // What the search button and Enter in the search box run: the title search, unless
    // the page searches in more ways.
    virtual void searchRequested();
    // The title search as a look-up runs it, whatever search the page was set to.
    virtual void lookUpSearch();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setUpForm();
    void foldForNarrowWindows();
    void nameControls();
    void setUpViewer();
    void connectControls();

    // The handlers of the page's own controls.
    void wordWrapClick();
    // Writes the shown text to Output/<title>.txt under the working folder, and tells where.
    void exportClick();
    void copyClick();
    void watchClick();
    // Opens the button's address template (its "HelpKeyword") filled with the text.
    void LaunchHK(QAbstractButton* button, const QString& text);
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

    struct SheetText {
        QString text;
        bool userFile = false;
        QString file; // the user's file
        size_t stamp = 0; // of the file's bytes as read
    };
    // The text of a title as the viewer shows it, from the user's file or the catalogue.
    SheetText readShownText(const QString& title);
    SheetText readText(const Language& language, const QString& title);
    // Add and Edit start editing; Save and Cancel end it.
    void setEditing(bool editing);
    // The editor's second line, which names the text.
    QString titleLine() const;
    // A text the program puts into the viewer: nothing in it is the user's change yet.
    void setViewerText(const QString& text);
    // Writes the editor's text under its title line and leaves the edit mode. False
    // when the title line is empty; throws Error when the text cannot be written, and the
    // edit mode then goes on.
    bool saveEdits();
    // Save of a sheet of the page's own format: its source back into its file.
    bool saveSource(const Language& language);
    // Shows the text of the shown title again, as read from its file now.
    void showAgain();
    // Drops of local files and folders: taken by the event, and handed on once it is over.
    bool takeDrag(QDropEvent* event);
    bool takeDrop(QDropEvent* event);
    bool saveForQuestion();
    // A saved title joins the merged list and, where it belongs, the visible one.
    void listSavedTitle(const Language& language, const QString& title);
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
    ReflowLayout* m_previewRow = nullptr; // the viewer's caption row, where a page adds its part
    ReflowLayout* m_buttonRow = nullptr; // the buttons under the viewer, where the window adds its tools
    TitleListModel* m_model = nullptr;
    ViewerTools* m_tools = nullptr;
    bool m_keyboardNavigation = false;
    bool m_holdSelection = false; // the list's selection changes without showing a title
    std::optional<Language> m_listLanguage; // of the last switch, whose titles the lists hold
    Listing m_listing = Listing::Nothing;
    QString m_listQuery;
    std::optional<QString> m_shownTitle; // as listed: the title whose text the viewer shows
    QString m_shownFile;
    // The user's file the shown text was read from (or saved to) last, and what it held:
    // a save never goes over a change made elsewhere (another window, a file-sync tool)
    // unseen.
    QString m_readFile;
    size_t m_readStamp = 0;
    QSet<QString> m_toldCopies; // conflict copies of file-sync tools named to the user, each once
    void tellConflictCopies(const Language& language);
    // Asks before a save goes over such a change; throws Error when the user keeps it.
    void confirmOverwrite(const QString& path);
    void noteSaved(const QString& path);
    void setReadFile(const QString& path, size_t stamp);
    void followReadFile();
    QFileSystemWatcher* m_readWatch = nullptr;
    bool m_editingSource = false; // Edit opened the source of a sheet of the page's own format
    ListHint* m_hint = nullptr;
    bool m_switching = false; // a language switch is under way
};

} // namespace melodrix
