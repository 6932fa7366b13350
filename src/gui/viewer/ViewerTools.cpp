/*
 * Joins a page's buttons, keys and remembered settings to the scroller, the marks, the find bar
 * and an optional transpose bar. Buttons and actions lead to the same few methods, which change
 * the viewer or a helper, bring the controls up to date and pass the new value to remember().
 * Values are kept only once usePreferences() has given a store; until then the defaults hold. The
 * transpose bar and the store may come in either order, since both end in restoreNotation().
 */
#include "ViewerTools.h"

#include "gui/art/PictureButton.h"
#include "gui/common/Actions.h"
#include "gui/common/GuardedConnect.h"
#include "gui/viewer/AutoScroller.h"
#include "gui/viewer/SheetPrint.h"
#include "gui/viewer/SheetViewer.h"
#include "gui/viewer/TextFinder.h"
#include "gui/viewer/TextMarks.h"
#include "gui/viewer/TransposeBar.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace melodrix {

namespace {

// The macro leaves the literal as it is and only marks it for the translation tools, under the
// context named here.
#define VIEWER_TEXT(text) QT_TRANSLATE_NOOP("melodrix::ActionTable", text)
    // Made on each catalogue page. Space works in the viewer while it only shows: an editor
    // takes it as typing, ahead of any shortcut.
    const ActionTable& viewerActions()
    {
        // Built on the first call and shared from then on. The action names are the keys that
        // addActions() looks up, and "viewer" and "find" must match the widget names it passes to
        // create(), so a rename has to be made in both places. Return and Enter are listed apart
        // because Qt gives the main key and the keypad key different codes.
        static const ActionTable table("ViewerTools", VIEWER_TEXT("Viewer of the lyric and chord pages"),
            "main/catalogue",
            {
                { "actAutoScroll", VIEWER_TEXT("Start or stop autoscroll"), { QKeySequence(Qt::Key_Space) },
                    Qt::WidgetShortcut, "viewer" },
                { "actScrollSlower", VIEWER_TEXT("Scroll slower") },
                { "actScrollFaster", VIEWER_TEXT("Scroll faster") },
                { "actFind", VIEWER_TEXT("Find in the text"), { QKeySequence(Qt::CTRL | Qt::Key_F) } },
                { "actFindNext", VIEWER_TEXT("Next search mark"), { QKeySequence(Qt::Key_F3) } },
                { "actFindPrevious", VIEWER_TEXT("Search mark before"), { QKeySequence(Qt::SHIFT | Qt::Key_F3) } },
                { "actZoomIn", VIEWER_TEXT("Larger text"),
                    { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) } },
                { "actZoomOut", VIEWER_TEXT("Smaller text"), { QKeySequence(Qt::CTRL | Qt::Key_Minus) } },
                { "actZoomReset", VIEWER_TEXT("Text at its own size"), { QKeySequence(Qt::CTRL | Qt::Key_0) } },
                { "actFindBarNext", VIEWER_TEXT("Next find in the find bar"),
                    { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) }, Qt::WidgetShortcut, "find" },
                { "actFindBarPrevious", VIEWER_TEXT("Find before in the find bar"),
                    { QKeySequence(Qt::SHIFT | Qt::Key_Return), QKeySequence(Qt::SHIFT | Qt::Key_Enter) },
                    Qt::WidgetShortcut, "find" },
                { "actFindBarClose", VIEWER_TEXT("Close the find bar"), { QKeySequence(Qt::Key_Escape) },
                    Qt::WidgetShortcut, "find" },
                { "actPrint", VIEWER_TEXT("Print") },
                { "actExportPdf", VIEWER_TEXT("Export as PDF") },
            });
        return table;
    }
#undef VIEWER_TEXT

} // namespace

// The order matters: the finder takes the marks, the connections need the scroller, and
// showRunning() comes after addActions() so that its hint can name the shortcut. The helpers are
// children of this object, which is itself a child of the page, so they are deleted along with it.
ViewerTools::ViewerTools(Controls controls, QWidget& page, std::function<QString()> title)
    : QObject(&page)
    , m_controls(controls)
    , m_page(page)
    , m_title(std::move(title))
{
    m_scroller = new AutoScroller(*controls.viewer, this);
    m_marks = new TextMarks(*controls.viewer, this);
    m_finder = new TextFinder(*controls.viewer, *m_marks, controls.find, this);
    m_scroller->setSpeed(PageSettings::defaultValue(PageSettings::AutoScrollSpeed));
    setUpPictures();
    connectControls();
    addActions();
    showRunning(false);
    showSpeed();
}

ViewerTools::~ViewerTools() = default;

// The autoscroll button is left out, as its picture changes with the running state and is set by
// showRunning().
void ViewerTools::setUpPictures()
{
    setPicture(m_controls.slower, Picture::Slower);
    setPicture(m_controls.faster, Picture::Faster);
    setPicture(m_controls.print, Picture::Print);
    setPicture(m_controls.pdf, Picture::Pdf);
    setPicture(m_controls.find.previous, Picture::Previous);
    setPicture(m_controls.find.next, Picture::Next);
    setPicture(m_controls.find.close, Picture::Cancel);
}

void ViewerTools::connectControls()
{
    SheetViewer* viewer = m_controls.viewer;
    connectGuarded(m_controls.autoScroll, &QAbstractButton::clicked, this, [this] { m_scroller->toggle(); });
    // The button follows the scroller's own signal, not the click, so it also turns back when
    // setEditing() stops the scrolling.
    connectGuarded(m_scroller, &AutoScroller::runningChanged, this, &ViewerTools::showRunning);
    connectGuarded(m_controls.slower, &QAbstractButton::clicked, this, [this] { changeSpeed(-1); });
    connectGuarded(m_controls.faster, &QAbstractButton::clicked, this, [this] { changeSpeed(1); });
    connectGuarded(viewer, &SheetViewer::zoomRequested, this, &ViewerTools::zoom);
    connectGuarded(m_controls.print, &QAbstractButton::clicked, this, &ViewerTools::print);
    connectGuarded(m_controls.pdf, &QAbstractButton::clicked, this, &ViewerTools::exportPdf);
    // Only stores the choice. Marks already made keep the folding of their search until searched()
    // runs again.
    connectGuarded(m_controls.ignoreAccents, &QCheckBox::toggled, this,
        [this](bool on) { remember(PageSettings::IgnoreAccents, on ? 1 : 0); });
}

const ActionTable& ViewerTools::actionTable()
{
    return viewerActions();
}

void ViewerTools::addActions()
{
    // Gives the actions with a widget scope their widgets: those keys work only while the viewer
    // or the find box has the focus.
    const Actions actions = viewerActions().create(m_page,
        { { QStringLiteral("viewer"), m_controls.viewer },
            { QStringLiteral("find"), static_cast<QWidget*>(m_controls.find.box) } });
    m_autoScroll = actions["actAutoScroll"];
    bindButton(m_autoScroll, m_controls.autoScroll, ButtonHint::Own);
    // The hint names the action's keys, so it is written anew when they change.
    connectGuarded(m_autoScroll, &QAction::changed, this, [this] { showRunning(m_scroller->isRunning()); });
    bindButton(actions["actScrollSlower"], m_controls.slower);
    bindButton(actions["actScrollFaster"], m_controls.faster);
    bindButton(actions["actPrint"], m_controls.print);
    bindButton(actions["actExportPdf"], m_controls.pdf);
    // Commands for the actions that are not bound to a button above. The find bar's own keys and
    // the search mark keys both run findNext(), which moves among whichever hits are marked, the
    // needle's or the search's.
    const std::pair<const char*, std::function<void()>> commands[] = {
        { "actFind", [this] { m_finder->openBar(); } },
        { "actFindNext", [this] { m_marks->findNext(false); } },
        { "actFindPrevious", [this] { m_marks->findNext(true); } },
        { "actFindBarNext", [this] { m_marks->findNext(false); } },
        { "actFindBarPrevious", [this] { m_marks->findNext(true); } },
        { "actFindBarClose", [this] { m_finder->closeBar(); } },
        { "actZoomIn", [this] { zoom(1); } },
        { "actZoomOut", [this] { zoom(-1); } },
        { "actZoomReset", [this] { resetZoom(); } },
    };
    for (const auto& [name, command] : commands)
        connectGuarded(actions[name], &QAction::triggered, this, command);
    // The find bar's arrows do what the search mark keys do, and name those keys as the
    // player has set them.
    const auto nameKeys = [this](QAbstractButton* button, const QString& text, const QAction* action) {
        // Captures by value, because the connection below keeps calling it after addActions() has
        // returned. With the default keys the next button reads "Next (F3)"; with no key set it
        // reads "Next".
        const auto hint = [button, text, action] {
            const QString shown = action->shortcuts().isEmpty()
                ? text
                : QStringLiteral("%1 (%2)").arg(text,
                    QKeySequence::listToString(action->shortcuts(), QKeySequence::NativeText));
            button->setToolTip(shown);
            button->setAccessibleName(shown);
        };
        hint();
        connectGuarded(action, &QAction::changed, this, hint);
    };
    nameKeys(m_controls.find.previous, tr("Previous"), actions["actFindPrevious"]);
    nameKeys(m_controls.find.next, tr("Next"), actions["actFindNext"]);
}

// Applies the stored values directly rather than through zoom() or changeSpeed(), so that loading
// them writes nothing back.
void ViewerTools::usePreferences(SettingsStore& store, const QString& group)
{
    m_settings.emplace(store, group);
    m_controls.viewer->setFontPixelSize(m_settings->number(PageSettings::FontPixelSize));
    m_scroller->setSpeed(m_settings->number(PageSettings::AutoScrollSpeed));
    showSpeed();
    // Keeps setChecked() from emitting toggled(), which would store the value just read.
    const QSignalBlocker quiet(m_controls.ignoreAccents);
    m_controls.ignoreAccents->setChecked(m_settings->flag(PageSettings::IgnoreAccents));
    restoreNotation();
}

void ViewerTools::setTransposeBar(TransposeBar* bar)
{
    m_transpose = bar;
    connectGuarded(bar, &TransposeBar::notationChanged, this, [this](ChordNotation notation, bool sounding) {
        remember(PageSettings::ChordNotation, int(notation));
        remember(PageSettings::SoundingChords, sounding ? 1 : 0);
    });
    restoreNotation();
}

// Does nothing until both the bar and the settings are there, so whichever comes second triggers
// the restoring. setNotation() blocks the signals of the bar's controls, so notationChanged() is
// not emitted and nothing is stored again.
void ViewerTools::restoreNotation()
{
    if (m_transpose && m_settings) {
        m_transpose->setNotation(ChordNotation(m_settings->number(PageSettings::ChordNotation)),
            m_settings->flag(PageSettings::SoundingChords));
    }
}

// Without a store the value is dropped, though the change on screen stays.
void ViewerTools::remember(PageSettings::Key key, int value)
{
    if (m_settings)
        m_settings->setNumber(key, value);
}

Folding ViewerTools::folding() const
{
    return m_controls.ignoreAccents->isChecked() ? Folding::IgnoreAccents : Folding::AsciiCase;
}

void ViewerTools::searched(const QString& query, TextQuery::Mode mode)
{
    // The folding is taken now and kept with the search, so ticking the box later does not alter
    // these marks.
    m_marks->setSearch(query, mode, folding());
}

void ViewerTools::forgetSearch()
{
    m_marks->clearSearch();
}

void ViewerTools::shown(bool userText)
{
    // Tells only whose text it is. The marks follow the text itself through the viewer's
    // textChanged signal.
    m_marks->setUserText(userText);
}

void ViewerTools::setEditing(bool editing)
{
    m_scroller->stop();
    if (m_transpose)
        m_transpose->setEditing(editing);
    // Must come before showSpeed(), which reads this button's state to decide whether the speed
    // buttons are enabled.
    m_controls.autoScroll->setEnabled(!editing);
    showSpeed();
}

void ViewerTools::zoom(int steps)
{
    // Stops at the limits: one step up from the largest size stays there, and that size is what
    // gets stored.
    const int size = std::clamp(m_controls.viewer->fontPixelSize() + steps,
        PageSettings::minimum(PageSettings::FontPixelSize), PageSettings::maximum(PageSettings::FontPixelSize));
    m_controls.viewer->setFontPixelSize(size);
    remember(PageSettings::FontPixelSize, size);
}

void ViewerTools::resetZoom()
{
    // Written as a number of steps so that zoom() does the setting and storing: from 20 with a
    // default of 16, say, it asks for -4 and lands on 16.
    zoom(PageSettings::defaultValue(PageSettings::FontPixelSize) - m_controls.viewer->fontPixelSize());
}

void ViewerTools::changeSpeed(int by)
{
    m_scroller->setSpeed(m_scroller->speed() + by);
    showSpeed();
    // Stores the speed the scroller reports after the change, not the sum that was asked for.
    remember(PageSettings::AutoScrollSpeed, m_scroller->speed());
}

void ViewerTools::showSpeed()
{
    const int speed = m_scroller->speed();
    m_controls.speed->setText(QString::number(speed));
    // A bare number to a screen reader otherwise.
    m_controls.speed->setAccessibleName(tr("Autoscroll speed: %1").arg(speed));
    // Each button goes dead at its own end of the range, and both do while autoscroll is disabled
    // for editing.
    m_controls.slower->setEnabled(m_controls.autoScroll->isEnabled() && speed > AutoScroller::slowest);
    m_controls.faster->setEnabled(m_controls.autoScroll->isEnabled() && speed < AutoScroller::fastest);
}

void ViewerTools::showRunning(bool running)
{
    QToolButton* button = m_controls.autoScroll;
    QString hint = running ? tr("Stop autoscroll") : tr("Start autoscroll");
    // The action is null until addActions() has run, and its keys may have been removed; either
    // way the hint is the bare text. With the default key it reads "Start autoscroll (Space)".
    if (m_autoScroll && !m_autoScroll->shortcuts().isEmpty())
        hint = QStringLiteral("%1 (%2)").arg(hint,
            QKeySequence::listToString(m_autoScroll->shortcuts(), QKeySequence::NativeText));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    setPicture(button, running ? Picture::Pause : Picture::AutoScroll);
}

PrintSheet ViewerTools::sheetToPrint() const
{
    // Takes the text as the viewer shows it, so a transposed or renamed sheet prints that way. The
    // title is asked for at each call, to match the text shown at that moment.
    PrintSheet sheet { m_title(), m_controls.viewer->content(), m_controls.viewer->font(), {}, Instrument::Guitar,
        QString(), {} };
    // Runs last, on a sheet already filled in, so the page can add to these values or replace
    // them.
    if (m_printExtras)
        m_printExtras(sheet);
    return sheet;
}

void ViewerTools::print()
{
    // With an empty document nothing happens, and the title and extras callbacks are not called.
    if (!m_controls.viewer->document()->isEmpty())
        printSheet(&m_page, sheetToPrint());
}

void ViewerTools::exportPdf()
{
    if (!m_controls.viewer->document()->isEmpty())
        exportSheetPdf(&m_page, sheetToPrint());
}

} // namespace melodrix
