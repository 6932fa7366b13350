#pragma once

#include "core/Catalogue.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace melodrix {

class Desktop;
class TitleListModel;

// What tells the lyric page and the chord page apart. Both are one design: a catalogue
// archive plus user folders, a language box, a merged title list, a viewer with its
// export buttons, a title search and editing of the user's own texts.
struct CataloguePageTraits
{
    QString archiveFile; // "Lyric.db"
    QString userFolder; // "MyLyric"
    QList<Language> languages;
    QString countSuffix; // " Lyric(s)"
    QString lazyText; // text of the "don't load until I search" box
    bool lazyDefault = true;
    QString listCaption;
    QString deleteQuestion;
    bool lyricSearch = false; // search mode radio buttons, E and R
    bool utf16 = false; // texts that start with the byte 0xFF are read as UTF-16
    bool batchViewerUpdate = false; // the viewer repaints once its new text is in

    // objectNames of the controls
    struct Names
    {
        QString language, lazy, list, count, viewer, wordWrap, save, copy, watch;
        QString search, searchButton, showAll, add, del, edit, accept, cancel;
    } names;
};

class CataloguePage : public QWidget
{
    Q_OBJECT

public:
    CataloguePage(CataloguePageTraits traits, const QString& programFolder, Desktop& desktop, QWidget* parent = nullptr);
    ~CataloguePage() override;

    const CataloguePageTraits& traits() const { return m_traits; }
    Catalogue& catalogue() { return m_catalogue; }
    TitleListModel& titleModel() { return *m_model; }

    QComboBox* languageBox() const { return m_language; }
    QCheckBox* lazyBox() const { return m_lazy; }
    QListView* titleList() const { return m_list; }
    QLabel* countLabel() const { return m_count; }
    QPlainTextEdit* viewer() const { return m_viewer; }
    QLineEdit* searchBox() const { return m_search; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* showAllButton() const { return m_showAll; }

    // The language switch. A pass whose origin is the language box rebuilds the merged
    // list; any other origin only clears the page and merges the user titles.
    void languageChange(QObject* origin);
    // Fills the catalogue title list of a language code (first time only).
    void loadTitles(const QString& code);
    // Adds the user titles of a language to a user list; the count shows "[ n ]".
    void loadUserTitles(const QString& languageName, qsizetype userList);

    // The selected title of the visible list, or empty.
    QString selectedTitle() const;
    int selectedRow() const;
    void selectRow(int row);
    void setCountText();

    // The viewer: shows the selected title from the user's file or the catalogue, and lets
    // Delete and Edit act exactly when the user's file exists.
    void showSelected();
    void wordWrapClick();
    // Writes the shown text to Output/<title>.txt under the working folder.
    void exportClick();
    void copyClick();
    void watchClick();
    // Opens the button's address template (its "HelpKeyword") filled with the text.
    void LaunchHK(QAbstractButton* button, const QString& text);

    // The title search over the merged list, whatever the visible list shows.
    void titleSearch();
    // Enter (13) runs the page's search; Escape (27) empties the search box.
    void searchKeyPress(int key);
    // Lists every title of the selected language, as a switch with the lazy box cleared.
    void showAll();

    // Editing of the user's own texts in the viewer.
    void addClick();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();

    QCheckBox* wordWrapBox() const { return m_wordWrap; }
    QToolButton* saveButton() const { return m_save; }
    QToolButton* copyButton() const { return m_copy; }
    QToolButton* watchButton() const { return m_watch; }
    QToolButton* addButton() const { return m_add; }
    QToolButton* deleteButton() const { return m_del; }
    QToolButton* editButton() const { return m_edit; }
    QToolButton* acceptButton() const { return m_accept; }
    QToolButton* cancelButton() const { return m_cancel; }
    // Lyric page only (null on the chord page).
    QRadioButton* titleModeButton() const { return m_titleMode; }
    QRadioButton* lyricModeButton() const { return m_lyricMode; }
    QToolButton* exactButton() const { return m_exact; }
    QToolButton* randomButton() const { return m_random; }

protected:
    Desktop& desktop() { return m_desktop; }
    QString programFolder() const { return m_programFolder; }
    // What the search button and Enter in the search box run.
    virtual void searchRequested() { titleSearch(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void connectSignals();
    QToolButton* pictureButton(const QString& name, int picture, const QString& hint);
    // Add and Edit start editing; Save and Cancel end it.
    void setEditing(bool editing);
    // The editor's text, lines ending with "\n", characters as they are.
    QString viewerContent() const;

    CataloguePageTraits m_traits;
    QString m_programFolder;
    Desktop& m_desktop;
    Catalogue m_catalogue;
    TitleListModel* m_model = nullptr;

    QComboBox* m_language = nullptr;
    QCheckBox* m_lazy = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_count = nullptr;
    QPlainTextEdit* m_viewer = nullptr;
    QCheckBox* m_wordWrap = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_showAll = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_copy = nullptr;
    QToolButton* m_watch = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_del = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_accept = nullptr;
    QToolButton* m_cancel = nullptr;
    QRadioButton* m_titleMode = nullptr;
    QRadioButton* m_lyricMode = nullptr;
    QToolButton* m_exact = nullptr;
    QToolButton* m_random = nullptr;
    bool m_keyboardNavigation = false;
};

} // namespace melodrix
