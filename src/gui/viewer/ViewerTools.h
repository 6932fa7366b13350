#pragma once

#include "core/search/TextMatch.h"
#include "gui/viewer/TextFinder.h"
#include "gui/viewer/TextMarks.h"
#include "platform/PageSettings.h"

#include <QObject>

#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QToolButton;

namespace melodrix {

class ActionTable;
class AutoScroller;
class SettingsStore;
class SheetViewer;
class TransposeBar;
struct PrintSheet;

// The catalogue page's viewer tools, beside what the page itself does with its viewer:
// autoscroll with its speed, zoom (also Ctrl with the wheel), the marks of the last search
// and the find bar, each command an action of the viewer's table, the "Ignore accents"
// option of the searches, print and PDF of what is shown, and, where the page adds a
// transpose bar, the transposing of the shown sheet. The page tells it when it searches,
// shows a text and starts or ends editing.
class ViewerTools final : public QObject {
    Q_OBJECT

public:
    // The page's controls that the tools run.
    struct Controls {
        SheetViewer* viewer;
        QToolButton* autoScroll;
        QAbstractButton* slower;
        QAbstractButton* faster;
        QLabel* speed;
        QAbstractButton* print;
        QAbstractButton* pdf;
        QCheckBox* ignoreAccents;
        TextFinder::Controls find;
    };

    // `title` gives the title of the shown text, the printed heading.
    ViewerTools(Controls controls, QWidget& page, std::function<QString()> title);
    ~ViewerTools() override;

    // The viewer's commands and their default keys.
    static const ActionTable& actionTable();

    // Takes the page's remembered settings from the store, and keeps them there from now on.
    void usePreferences(SettingsStore& store, const QString& group);

    // How the page's searches compare letters: "Ignore accents" or A to Z only.
    Folding folding() const;
    // A search ran: its words (AllWords) or phrase are marked in the texts shown from now on.
    void searched(const QString& query, TextQuery::Mode mode);
    void forgetSearch();
    // The viewer shows a text, the user's own or the catalogue's.
    void shown(bool userText);
    void setEditing(bool editing);

    AutoScroller& autoScroller() const { return *m_scroller; }
    TextFinder& finder() const { return *m_finder; }
    TextMarks& marks() const { return *m_marks; }
    // The page's transpose bar, which editing moves back to the sheet as it came; none
    // by default.
    void setTransposeBar(TransposeBar* bar);
    TransposeBar* transposeBar() const { return m_transpose; }

    // Adds to what print and PDF take of the shown sheet (the chord diagrams, say).
    void setPrintExtras(std::function<void(PrintSheet&)> extras) { m_printExtras = std::move(extras); }

    void zoom(int steps);
    void resetZoom();
    void changeSpeed(int by);
    void print();
    void exportPdf();

private:
    PrintSheet sheetToPrint() const;
    void setUpPictures();
    void connectControls();
    void addActions();
    void showRunning(bool running);
    void showSpeed();
    void remember(PageSettings::Key key, int value);
    void restoreNotation();

    Controls m_controls;
    QWidget& m_page;
    std::function<QString()> m_title;
    AutoScroller* m_scroller = nullptr;
    TextMarks* m_marks = nullptr;
    TextFinder* m_finder = nullptr;
    TransposeBar* m_transpose = nullptr;
    QAction* m_autoScroll = nullptr;
    std::optional<PageSettings> m_settings;
    std::function<void(PrintSheet&)> m_printExtras;
};

} // namespace melodrix
