#include "PerformanceView.h"

#include "core/chords/ChordSheet.h"
#include "core/chords/SongKey.h"
#include "core/sets/PlayedSheet.h"
#include "core/text/SheetTitle.h"
#include "gui/common/Actions.h"
#include "gui/common/GuardedConnect.h"
#include "gui/viewer/AutoScroller.h"
#include "gui/viewer/ChordStrip.h"
#include "gui/viewer/DiagramPainter.h"
#include "gui/viewer/SheetViewer.h"
#include "ui_PerformanceView.h"

#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>

namespace melodrix {

namespace {

    constexpr int smallestPixels = 10;
    constexpr int largestPixels = 160;
    constexpr int sizeStep = 2; // pixels a step
    constexpr QRgb stageInk = qRgb(0xF2, 0xF2, 0xF2);
    constexpr QRgb stagePaper = qRgb(0, 0, 0);
    constexpr QRgb stageChrome = qRgb(0x20, 0x20, 0x20);
    constexpr QRgb dayInk = qRgb(0, 0, 0);
    constexpr QRgb dayPaper = qRgb(0xFF, 0xFD, 0xF5);
    constexpr QRgb dayChrome = qRgb(0xE8, 0xE4, 0xD8);

#define STAGE_TEXT(text) QT_TRANSLATE_NOOP("melodrix::ActionTable", text)
    // Page turning stays in the view's own key handler, so that a held pedal turns once.
    const ActionTable& stageActions()
    {
        static const ActionTable table("PerformanceView", STAGE_TEXT("Performance view"), "stage",
            {
                { "actStageNextPage", STAGE_TEXT("Next page"),
                    { QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Down), QKeySequence(Qt::Key_Right),
                        QKeySequence(Qt::Key_Space) },
                    Qt::WidgetShortcut, nullptr, true },
                { "actStagePreviousPage", STAGE_TEXT("Previous page"),
                    { QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_Up), QKeySequence(Qt::Key_Left) },
                    Qt::WidgetShortcut, nullptr, true },
                { "actStageClose", STAGE_TEXT("Leave the performance view"),
                    { QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F11) }, Qt::WindowShortcut },
                { "actStageFindNext", STAGE_TEXT("Next search mark"), { QKeySequence(Qt::Key_F3) },
                    Qt::WindowShortcut },
                { "actStageFindPrevious", STAGE_TEXT("Search mark before"), { QKeySequence(Qt::SHIFT | Qt::Key_F3) },
                    Qt::WindowShortcut },
                { "actStageLarger", STAGE_TEXT("Larger text"),
                    { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) },
                    Qt::WindowShortcut },
                { "actStageSmaller", STAGE_TEXT("Smaller text"), { QKeySequence(Qt::CTRL | Qt::Key_Minus) },
                    Qt::WindowShortcut },
                { "actStageAutoScroll", STAGE_TEXT("Start or stop autoscroll"), { QKeySequence(Qt::Key_A) },
                    Qt::WindowShortcut },
                { "actStagePalette", STAGE_TEXT("Day or stage colours"), { QKeySequence(Qt::Key_P) },
                    Qt::WindowShortcut },
                { "actStageHalfPage", STAGE_TEXT("Turn half a page at a time"), { QKeySequence(Qt::Key_H) },
                    Qt::WindowShortcut },
                { "actStageDiagrams", STAGE_TEXT("Show or hide the chord diagrams"), { QKeySequence(Qt::Key_D) },
                    Qt::WindowShortcut },
                { "actStageTransposeDown", STAGE_TEXT("Down a semitone"), {}, Qt::WindowShortcut },
                { "actStageTransposeUp", STAGE_TEXT("Up a semitone"), {}, Qt::WindowShortcut },
                { "actStageShare", STAGE_TEXT("Share with the band"), { QKeySequence(Qt::Key_S) }, Qt::WindowShortcut },
                { "actStageSlower", STAGE_TEXT("Slower autoscroll"), { QKeySequence(Qt::Key_Minus) },
                    Qt::WindowShortcut },
                { "actStageFaster", STAGE_TEXT("Faster autoscroll"),
                    { QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal) }, Qt::WindowShortcut },
                { "actStageNotation", STAGE_TEXT("Next chord notation"), { QKeySequence(Qt::Key_N) },
                    Qt::WindowShortcut },
                { "actStageSoundingChords", STAGE_TEXT("Sounding chords beside the shapes under a capo"),
                    { QKeySequence(Qt::Key_C) }, Qt::WindowShortcut },
                { "actStageMetronome", STAGE_TEXT("Show or hide the beat"), { QKeySequence(Qt::Key_M) },
                    Qt::WindowShortcut },
            });
        return table;
    }
#undef STAGE_TEXT

    constexpr int beatsInABar = 4;
    // The group of the view's own values among the pages' ("PerformanceView/AutoScrollSpeed").
    constexpr QLatin1StringView stageGroup("PerformanceView");
    constexpr int flashMs = 120;

    // Screen readers read a label's text as its name; a change of it is told to them.
    void announce(QLabel* label)
    {
        QAccessibleEvent event(label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }

} // namespace

PerformanceView::PerformanceView(QList<SetSong> songs, int current, int startDelay, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(std::make_unique<Ui::PerformanceView>())
    , m_songs(std::move(songs))
    , m_startDelay(startDelay)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("performanceView"));
    SheetViewer* viewer = m_ui->stageViewer;
    // Chords over their words, as on the chord page.
    viewer->setFont(SheetViewer::fixedPitchFont());
    viewer->setFocusPolicy(Qt::StrongFocus);
    viewer->installEventFilter(this);
    viewer->viewport()->installEventFilter(this);
    // Pages turn by pedal and the text fits the width: a scroll bar would only take room.
    viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller = new AutoScroller(*viewer, this);
    // Where in the song the view stands, for a screen reader (the scroll bar is hidden).
    connectGuarded(viewer->verticalScrollBar(), &QScrollBar::valueChanged, this, &PerformanceView::describePlace);
    // The marks of the last search made on the song's page.
    m_marks = new TextMarks(*viewer, this);

    const Ui::PerformanceView& ui = *m_ui;
    // The beat and the autoscroll step, beside the song's place and the autoscroll button.
    m_beatLabel = new QLabel(QStringLiteral("\u25CF"), ui.headerText);
    m_beatLabel->setObjectName(QStringLiteral("lblStageBeat"));
    m_beatLabel->setProperty("lit", false);
    m_beatLabel->hide();
    ui.headerTextLayout->addWidget(m_beatLabel);
    m_speedLabel = new QLabel(ui.headerButtons);
    m_speedLabel->setObjectName(QStringLiteral("lblStageSpeed"));
    m_speedLabel->setAccessibleDescription(tr("Autoscroll speed, 1 to 10"));
    ui.headerButtonsLayout->insertWidget(ui.headerButtonsLayout->indexOf(ui.btnStageAutoScroll) + 1, m_speedLabel);
    m_unlight.setSingleShot(true);
    m_unlight.setInterval(flashMs);
    m_countInStart.setSingleShot(true);
    connectGuarded(&m_beat, &QTimer::timeout, this, &PerformanceView::beat);
    connectGuarded(&m_unlight, &QTimer::timeout, this, [this] {
        m_beatLabel->setProperty("lit", false);
        applyPalette();
    });
    connectGuarded(&m_countInStart, &QTimer::timeout, this, [this] {
        m_countIn = beatsInABar;
        m_beat.start();
        beat();
    });
    connectGuarded(ui.btnStageClose, &QToolButton::clicked, this, &QWidget::close);
    connectGuarded(ui.btnStageSmaller, &QToolButton::clicked, this, [this] { stepTextSize(-1); });
    connectGuarded(ui.btnStageLarger, &QToolButton::clicked, this, [this] { stepTextSize(1); });
    connectGuarded(ui.btnStagePalette, &QToolButton::toggled, this, [this](bool day) { setStagePalette(!day); });
    connectGuarded(ui.btnStageDiagrams, &QToolButton::toggled, this, [this](bool on) {
        m_ui->stageStrip->setVisible(on && m_songs.value(m_current).entry.kind == SheetKind::Chord);
        fitText();
    });
    connectGuarded(ui.btnStageAutoScroll, &QToolButton::clicked, this, &PerformanceView::toggleAutoScroll);
    connectGuarded(ui.btnStageTransposeDown, &QToolButton::clicked, this, [this] { transpose(-1); });
    connectGuarded(ui.btnStageTransposeUp, &QToolButton::clicked, this, [this] { transpose(1); });
    setUpActions();
    connectGuarded(m_scroller, &AutoScroller::runningChanged, this, [this](bool running) {
        m_ui->btnStageAutoScroll->setText(running ? QStringLiteral("\u23F8") : QStringLiteral("\u25B6"));
        if (!running)
            stopCountIn();
    });
    // The header names the capo, and print does not reach this view.
    ui.stageStrip->setCompact(true);
    QFont title = ui.lblStageTitle->font();
    title.setBold(true);
    ui.lblStageTitle->setFont(title);
    ui.lblStageTitle->installEventFilter(this);
    spaceHeader();
    // Buttons take no focus, so the pedal's keys always reach the text.
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setFocusPolicy(Qt::NoFocus);
    // The diagrams' instrument box, picked with the mouse, leaves the focus on the text: the
    // pedal's Page Down and arrows would change the instrument there. Tab still reaches it.
    for (QComboBox* box : ui.stageStrip->findChildren<QComboBox*>())
        box->setFocusPolicy(Qt::TabFocus);
    setStagePalette(true);
    showSong(std::clamp(current, 0, std::max(0, count() - 1)));
}

PerformanceView::~PerformanceView() = default;

void PerformanceView::usePreferences(SettingsStore& store)
{
    m_settings.emplace(store);
    const Settings& settings = *m_settings;
    Ui::PerformanceView& ui = *m_ui;
    m_sizeSteps = settings.number(Settings::StageSizeSteps);
    ui.btnStageHalfPage->setChecked(settings.flag(Settings::StageHalfPages));
    ui.btnStageDiagrams->setChecked(settings.flag(Settings::StageDiagrams));
    ui.stageStrip->setInstrument(Instrument::Kind(settings.number(Settings::StageInstrument)));
    setStagePalette(!settings.flag(Settings::StageDayColours));
    fitText();
    connectGuarded(ui.btnStageHalfPage, &QToolButton::toggled, this,
        [this](bool on) { m_settings->setFlag(Settings::StageHalfPages, on); });
    connectGuarded(ui.btnStageDiagrams, &QToolButton::toggled, this,
        [this](bool on) { m_settings->setFlag(Settings::StageDiagrams, on); });
    connectGuarded(ui.stageStrip, &ChordStrip::instrumentChanged, this,
        [this](Instrument::Kind kind) { m_settings->setNumber(Settings::StageInstrument, kind); });
    m_ownSpeed = settings.number(Settings::AutoScrollSpeed, stageGroup);
    m_metronome = settings.flag(Settings::StageMetronome);
    m_display = chosenDisplay(store);
    showSong(m_current);
}

ChordDisplay PerformanceView::chosenDisplay(SettingsStore& store)
{
    const Settings settings(store);
    ChordDisplay display;
    display.notation = ChordNotation(settings.number(Settings::ChordNotation, stageGroup));
    display.soundingChords = settings.flag(Settings::SoundingChords, stageGroup);
    return display;
}

const ActionTable& PerformanceView::actionTable()
{
    return stageActions();
}

void PerformanceView::setUpActions()
{
    const Actions actions = stageActions().create(*this);
    const Ui::PerformanceView& ui = *m_ui;
    m_nextPage = actions["actStageNextPage"];
    m_previousPage = actions["actStagePreviousPage"];
    connectGuarded(m_nextPage, &QAction::triggered, this, &PerformanceView::nextPage);
    connectGuarded(m_previousPage, &QAction::triggered, this, &PerformanceView::previousPage);
    bindButton(actions["actStageClose"], ui.btnStageClose);
    bindButton(actions["actStageLarger"], ui.btnStageLarger);
    bindButton(actions["actStageSmaller"], ui.btnStageSmaller);
    bindButton(actions["actStageAutoScroll"], ui.btnStageAutoScroll);
    bindButton(actions["actStagePalette"], ui.btnStagePalette);
    bindButton(actions["actStageHalfPage"], ui.btnStageHalfPage);
    bindButton(actions["actStageDiagrams"], ui.btnStageDiagrams);
    bindButton(actions["actStageTransposeDown"], ui.btnStageTransposeDown);
    bindButton(actions["actStageTransposeUp"], ui.btnStageTransposeUp);
    connectGuarded(actions["actStageFindNext"], &QAction::triggered, this, [this] { m_marks->findNext(false); });
    connectGuarded(actions["actStageFindPrevious"], &QAction::triggered, this, [this] { m_marks->findNext(true); });
    connectGuarded(actions["actStageSlower"], &QAction::triggered, this, [this] { changeSpeed(-1); });
    connectGuarded(actions["actStageFaster"], &QAction::triggered, this, [this] { changeSpeed(1); });
    connectGuarded(actions["actStageNotation"], &QAction::triggered, this, [this] {
        setDisplay(ChordNotation((int(m_display.notation) + 1) % (int(ChordNotation::Roman) + 1)),
            m_display.soundingChords);
    });
    connectGuarded(actions["actStageSoundingChords"], &QAction::triggered, this,
        [this] { setDisplay(m_display.notation, !m_display.soundingChords); });
    connectGuarded(actions["actStageMetronome"], &QAction::triggered, this, [this] {
        m_metronome = !m_metronome;
        remember(Settings::StageMetronome, m_metronome ? 1 : 0);
        startBeat();
    });
    // The band view: the set shared with the band's own screens.
    m_shareButton = new QToolButton(ui.headerButtons);
    m_shareButton->setObjectName(QStringLiteral("btnStageShare"));
    m_shareButton->setCheckable(true);
    m_shareButton->setAccessibleName(actions["actStageShare"]->text());
    ui.headerButtons->layout()->addWidget(m_shareButton);
    connectGuarded(m_shareButton, &QToolButton::clicked, actions["actStageShare"], &QAction::trigger);
    connectGuarded(actions["actStageShare"], &QAction::triggered, this, [this] { Q_EMIT shareToggled(); });
    showSharing(false, 0);
    connectGuarded(ui.stageViewer->verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this] { Q_EMIT placeChanged(m_current, firstLineInView(), m_songs.value(m_current).entry.transpose); });
}

QString PerformanceView::missingText(const SetEntry& entry)
{
    return tr("\"%1\" (%2) is not in the catalogue or your own files now.\n")
        .arg(entry.title, entry.language.shownName);
}

void PerformanceView::followLeader(int song, int line, int shift)
{
    if (song < 0 || song >= count())
        return;
    if (song != m_current)
        showSong(song);
    SetEntry& entry = m_songs[m_current].entry;
    if (entry.kind == SheetKind::Chord && entry.transpose != shift) {
        entry.transpose = std::clamp(shift, -widestShift, widestShift);
        entry.capo = std::max(0, -entry.transpose);
        m_ui->stageViewer->showInstead(shownText());
        showHeader();
        fitText();
    }
    scrollToLine(line);
}

void PerformanceView::showSharing(bool sharing, int followers)
{
    const QSignalBlocker quiet(m_shareButton);
    m_shareButton->setChecked(sharing);
    m_shareButton->setText(sharing ? tr("Sharing \u00B7 %1").arg(followers) : tr("Share"));
    m_shareButton->setToolTip(sharing ? tr("Stop sharing with the band") : tr("Share with the band"));
    arrangeHeader();
}

void PerformanceView::remember(Settings::Key key, int value)
{
    if (m_settings)
        m_settings->setNumber(key, value, stageGroup);
}

void PerformanceView::showOnWholeScreen()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    // Without a window manager the request for full screen goes unheard and the window
    // would keep its own small size: it takes the screen's geometry itself first.
    if (screen)
        setGeometry(screen->geometry());
    showFullScreen();
}

void PerformanceView::describePlace()
{
    m_ui->stageViewer->setAccessibleDescription(
        tr("Lines %1 to %2 of %3").arg(firstLineInView() + 1).arg(lastLineInView() + 1).arg(lineCount()));
}

void PerformanceView::changeSpeed(int by)
{
    m_scroller->setSpeed(m_scroller->speed() + by);
    m_ownSpeed = m_scroller->speed();
    m_speedChanged = true;
    remember(Settings::AutoScrollSpeed, m_ownSpeed);
    showSpeed();
}

void PerformanceView::showSpeed()
{
    m_speedLabel->setText(QString::number(m_scroller->speed()));
    announce(m_speedLabel);
}

void PerformanceView::setDisplay(ChordNotation notation, bool soundingChords)
{
    m_display.notation = notation;
    m_display.soundingChords = soundingChords;
    remember(Settings::ChordNotation, int(notation));
    remember(Settings::SoundingChords, soundingChords ? 1 : 0);
    if (!m_songs.isEmpty())
        showAgain();
}

// The song shown anew (moved, or its chords named anew) where the view stands.
void PerformanceView::showAgain()
{
    QScrollBar* bar = m_ui->stageViewer->verticalScrollBar();
    const int line = bar->value();
    m_ui->stageViewer->showInstead(shownText());
    showHeader();
    fitText();
    bar->setValue(line);
}

int PerformanceView::tempo() const
{
    if (m_songs.isEmpty() || m_songs[m_current].missing)
        return 0;
    const SetSong& song = m_songs[m_current];
    return song.entry.tempo > 0 ? song.entry.tempo : declaredTempo(song.text);
}

// The beat flashes at the song's tempo while the view shows it, if the player wants it.
void PerformanceView::startBeat()
{
    const int bpm = tempo();
    m_beat.stop();
    if (bpm <= 0 || (!m_metronome && m_countIn == 0)) {
        m_beatLabel->hide();
        return;
    }
    m_beatLabel->setAccessibleDescription(tr("Beat, %1 a minute").arg(bpm));
    m_beatLabel->show();
    m_beat.setInterval(60000 / bpm);
    m_beat.start();
}

void PerformanceView::beat()
{
    if (m_countIn > 0) {
        m_beatLabel->setText(QString::number(beatsInABar - m_countIn + 1));
        m_beatLabel->show();
        --m_countIn;
    } else {
        m_beatLabel->setText(QStringLiteral("\u25CF"));
        if (!m_metronome) {
            m_beat.stop();
            m_beatLabel->hide();
            return;
        }
    }
    announce(m_beatLabel);
    m_beatLabel->setProperty("lit", true);
    applyPalette();
    m_unlight.start();
}

void PerformanceView::stopCountIn()
{
    if (m_countIn == 0 && !m_countInStart.isActive())
        return;
    m_countInStart.stop();
    m_countIn = 0;
    m_beatLabel->setText(QStringLiteral("\u25CF"));
    startBeat();
}

QString PerformanceView::shownText() const
{
    if (m_songs.isEmpty())
        return {};
    const SetSong& song = m_songs[m_current];
    if (song.missing)
        return missingText(song.entry);
    // Moved as the song's page moves it: a ChordPro sheet's tablature stays as written.
    // The header names the song: its own title block is left out.
    const QString played = withoutTitleBlock(playedSheet(song.entry, song.text, song.mover).text, song.entry.title);
    return displayedPlayedSheet(song.entry, song.text, played, m_display);
}

void PerformanceView::showSong(int index, bool atEnd)
{
    if (m_songs.isEmpty())
        return;
    m_scroller->stop();
    stopCountIn();
    m_current = std::clamp(index, 0, count() - 1);
    const int pageSpeed = m_songs[m_current].speed;
    m_scroller->setSpeed(m_speedChanged || pageSpeed <= 0 ? m_ownSpeed : pageSpeed);
    showSpeed();
    const QString text = shownText();
    m_ui->stageViewer->setPlainText(text);
    m_marks->setUserText(false);
    if (const auto& marks = m_songs[m_current].marks)
        m_marks->setSearch(marks->query, marks->mode, marks->folding);
    else
        m_marks->clearSearch();
    const bool chords = m_songs[m_current].entry.kind == SheetKind::Chord && !m_songs[m_current].missing;
    m_ui->btnStageTransposeDown->setEnabled(chords);
    m_ui->btnStageTransposeUp->setEnabled(chords);
    m_ui->stageStrip->setVisible(chords && m_ui->btnStageDiagrams->isChecked());
    showHeader();
    fitText();
    QScrollBar* bar = m_ui->stageViewer->verticalScrollBar();
    bar->setValue(atEnd ? bar->maximum() : 0);
    Q_EMIT placeChanged(m_current, firstLineInView(), m_songs[m_current].entry.transpose);
    describePlace();
    startBeat();
}

void PerformanceView::showHeader()
{
    const SetSong& song = m_songs[m_current];
    m_title = song.entry.title;
    m_ui->lblStageTitle->setToolTip(m_title);
    // The whole title, where the header may show it cut short.
    m_ui->lblStageTitle->setAccessibleName(m_title);
    showTitle();
    m_ui->lblStagePosition->setText(QStringLiteral("%1 / %2").arg(m_current + 1).arg(count()));
    announce(m_ui->lblStagePosition);
    QString key;
    QString note;
    if (song.entry.kind == SheetKind::Chord && !song.missing) {
        const PlayedSheet played = playedSheet(song.entry, song.text, song.mover);
        key = played.key;
        note = played.capo;
        if (!key.isEmpty() && !note.isEmpty())
            key += QStringLiteral(" \u00B7 ") + note;
        m_ui->stageStrip->setNotation(m_display.notation);
        m_ui->stageStrip->setSheet(withoutTitleBlock(played.text, song.entry.title), note);
    }
    m_ui->lblStageKey->setText(key);
    m_ui->lblStageKey->setVisible(!key.isEmpty());
    announce(m_ui->lblStageKey);
    arrangeHeader();
}

// The title as far as there is room, ending in "…" where there is not.
void PerformanceView::showTitle()
{
    QLabel* label = m_ui->lblStageTitle;
    // Shortened from the full title, not from the label's present text, so letters come back when
    // the window widens.
    label->setText(label->fontMetrics().elidedText(m_title, Qt::ElideRight, label->contentsRect().width()));
}

// The title, the key and the place in the set read apart at every size of the font: two
// letters' width between each.
void PerformanceView::spaceHeader()
{
    m_ui->headerTextLayout->setSpacing(QFontMetrics(m_ui->lblStageKey->font()).horizontalAdvance(QStringLiteral("MM")));
}

// The title, key and place take the header's row, the buttons beside them; when the
// window is too narrow for both, the buttons go to a row of their own below, so that the
// key and at least a dozen letters of the title stay readable.
void PerformanceView::arrangeHeader()
{
    const Ui::PerformanceView& ui = *m_ui;
    auto* grid = static_cast<QGridLayout*>(ui.stageHeader->layout());
    const QFontMetrics title(ui.lblStageTitle->font());
    // The title gives way down to a dozen letters (cut short with "…"): its text, cut at a
    // wider header before, must not hold the window wider than its screen.
    ui.lblStageTitle->setMinimumWidth(std::min(title.horizontalAdvance(m_title), 12 * title.averageCharWidth()));
    // All the header's texts, the beat included, as their layout counts them.
    const int text = ui.headerText->minimumSizeHint().width();
    const QMargins margins = grid->contentsMargins();
    const int buttons = ui.headerButtons->sizeHint().width();
    const int oneRow = margins.left() + text + std::max(0, grid->horizontalSpacing()) + buttons + margins.right();
    // The header never holds the window wider than two rows need: a longer key or title
    // that shows before the buttons move would otherwise widen the window past its screen,
    // and at that width one row would seem to fit.
    ui.stageHeader->setMinimumWidth(margins.left() + std::max(text, buttons) + margins.right());
    const bool twoRows = oneRow > width();
    int row = 0;
    int column = 0;
    int span = 0;
    grid->getItemPosition(grid->indexOf(ui.headerButtons), &row, &column, &span, &span);
    if ((row == 1) == twoRows)
        return;
    grid->removeWidget(ui.headerButtons);
    grid->addWidget(ui.headerButtons, twoRows ? 1 : 0, twoRows ? 0 : 1, Qt::AlignRight);
}

void PerformanceView::setStagePalette(bool stage)
{
    m_stage = stage;
    if (m_settings)
        m_settings->setFlag(Settings::StageDayColours, !stage);
    {
        const QSignalBlocker quiet(m_ui->btnStagePalette);
        m_ui->btnStagePalette->setChecked(!stage);
    }
    applyPalette();
}

void PerformanceView::applyPalette()
{
    const QColor ink = m_stage ? stageInk : dayInk;
    const QColor paper = m_stage ? stagePaper : dayPaper;
    const QColor chrome = m_stage ? stageChrome : dayChrome;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, chrome);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Base, paper);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::Button, chrome);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Highlight, m_stage ? QColor(0x8A, 0x6D, 0x00) : QColor(0xFF, 0xE0, 0x70));
    palette.setColor(QPalette::HighlightedText, ink);
    setPalette(palette);
    setAutoFillBackground(true);
    // The program's style sheet gives text boxes their own colours; these win here.
    m_ui->stageViewer->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: none; }").arg(paper.name(), ink.name()));
    m_ui->stageHeader->setStyleSheet(
        QStringLiteral("QFrame#stageHeader { background: %1; } QLabel { color: %2; }"
                       " QToolButton { color: %2; background: %1; border: 1px solid %3; border-radius: 3px;"
                       " padding: 1px 6px; } QToolButton:checked { background: %3; }")
            .arg(chrome.name(), ink.name(), m_stage ? QStringLiteral("#555555") : QStringLiteral("#a09a88")));
    m_ui->stageStrip->setColours(ink, paper);
    const bool lit = m_beatLabel->property("lit").toBool();
    m_beatLabel->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(lit ? (m_stage ? QStringLiteral("#ffd84a") : QStringLiteral("#c0392b")) : QStringLiteral("#6b6b6b")));
}

int PerformanceView::lineCount() const
{
    return m_ui->stageViewer->document()->lineCount();
}

void PerformanceView::fitText()
{
    SheetViewer* viewer = m_ui->stageViewer;
    const QStringList lines = viewer->content().split(u'\n');
    QFont font = viewer->font();
    font.setPixelSize(100);
    const QFontMetricsF metrics(font);
    qreal widest = 1;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The text keeps off the screen's edges, where a bezel or a projector's overscan
    // would cut it.
    const int margin = std::max(8, std::min(viewer->width(), viewer->height()) / 30);
    if (int(viewer->document()->documentMargin()) != margin)
        viewer->document()->setDocumentMargin(margin);
    const qreal room = viewer->viewport()->width() - 2 * viewer->document()->documentMargin() - 4;
    const int fitted = int(100 * room / widest);
    const int pixels = std::clamp(std::clamp(fitted, smallestPixels, largestPixels) + m_sizeSteps * sizeStep,
        smallestPixels, largestPixels);
    if (pixels != viewer->fontPixelSize())
        viewer->setFontPixelSize(pixels);
    // Only when the smallest size is still too wide do lines wrap.
    viewer->setLineWrapMode(fitted < smallestPixels ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    fitDiagrams(pixels);
}

// The diagrams read at arm's length as the text does: their names at half the text's size,
// the whole row within the screen's width and a quarter of its height.
void PerformanceView::fitDiagrams(int textPixels)
{
    ChordStrip* strip = m_ui->stageStrip;
    // The diagrams keep the text's margin from the screen's edges too.
    const int margin = int(m_ui->stageViewer->document()->documentMargin());
    if (strip->contentsMargins() != QMargins(margin, 0, margin, margin))
        strip->setContentsMargins(margin, 0, margin, margin);
    constexpr int reference = 100;
    QFont font = this->font();
    font.setPixelSize(reference);
    const Instrument& instrument = Instrument::of(strip->instrument());
    const QSizeF one = DiagramPainter(font, Qt::black).size(instrument);
    const qsizetype diagrams = std::max<qsizetype>(1, strip->diagrams().size());
    const int side = strip->sideWidth() + 2 * margin;
    const qreal byWidth = reference * std::max(1, width() - side - 16) / (one.width() * qreal(diagrams));
    const qreal byHeight = reference * std::max(1, height() / 4 - margin) / one.height();
    const int pixels = std::clamp(int(std::min({ qreal(textPixels) / 2, byWidth, byHeight })), 11, 64);
    if (strip->diagramFontPixels() == pixels)
        return;
    font.setPixelSize(pixels);
    strip->setDiagramFont(font);
}

void PerformanceView::stepTextSize(int steps)
{
    m_sizeSteps = std::clamp(m_sizeSteps + steps, Settings::minimum(Settings::StageSizeSteps),
        Settings::maximum(Settings::StageSizeSteps));
    if (m_settings)
        m_settings->setNumber(Settings::StageSizeSteps, m_sizeSteps);
    fitText();
}

void PerformanceView::transpose(int semitones)
{
    SetEntry& entry = m_songs[m_current].entry;
    if (entry.kind != SheetKind::Chord)
        return;
    entry.transpose = std::clamp(entry.transpose + semitones, -widestShift, widestShift);
    showAgain();
    Q_EMIT entryChanged(m_current, entry);
    Q_EMIT placeChanged(m_current, firstLineInView(), entry.transpose);
}

void PerformanceView::toggleAutoScroll()
{
    if (m_scroller->isRunning()) {
        m_scroller->stop();
        return;
    }
    const int seconds = m_songs.isEmpty() ? 0 : m_songs[m_current].entry.seconds;
    if (seconds <= 0) {
        m_scroller->start();
        return;
    }
    // One bar counted in at the song's tempo, at the end of the set's delay (or in its
    // place, when the bar is longer).
    const int bpm = tempo();
    const int barMs = bpm > 0 ? beatsInABar * 60000 / bpm : 0;
    const int waitMs = std::max(m_startDelay * 1000, barMs);
    m_scroller->startTimedAfter(seconds, waitMs);
    if (barMs > 0 && m_scroller->isRunning()) {
        m_beat.setInterval(60000 / bpm);
        m_countInStart.start(waitMs - barMs);
    }
}

int PerformanceView::linesPerPage() const
{
    const SheetViewer* viewer = m_ui->stageViewer;
    const qreal line = QFontMetricsF(viewer->font()).lineSpacing();
    // At least one line, so paging still moves in a very low window.
    const int inView = std::max(1, int(viewer->viewport()->height() / line));
    if (m_ui->btnStageHalfPage->isChecked())
        return std::max(1, (inView + 1) / 2); // an odd line more rather than less
    // One line less than fits, so the last line read stays in view at the top. A height of 1000
    // with lines of 48 holds 20: a full page moves 19, a half page 10.
    return std::max(1, inView - 1);
}

void PerformanceView::scrollToLine(int line)
{
    // Paging by hand ends automatic scrolling, which would otherwise pull against it.
    m_scroller->stop();
    QScrollBar* bar = m_ui->stageViewer->verticalScrollBar();
    bar->setValue(std::clamp(line, 0, bar->maximum()));
}

void PerformanceView::nextPage()
{
    // The end must already be in view before the next song comes, so no lines are skipped. On the
    // last song nothing happens.
    if (m_ui->stageViewer->endInView()) {
        if (m_current + 1 < count())
            showSong(m_current + 1);
        return;
    }
    scrollToLine(m_ui->stageViewer->verticalScrollBar()->value() + linesPerPage());
}

void PerformanceView::previousPage()
{
    QScrollBar* bar = m_ui->stageViewer->verticalScrollBar();
    // The bar counts whole lines and the pixel offset the part of a line scrolled away; the top is
    // reached when both are zero.
    if (bar->value() == 0 && m_ui->stageViewer->pixelOffset() == 0) {
        // Opens the previous song at its end, so paging back continues where paging forward left
        // it.
        if (m_current > 0)
            showSong(m_current - 1, true);
        return;
    }
    m_ui->stageViewer->settle();
    scrollToLine(bar->value() - linesPerPage());
}

int PerformanceView::firstLineInView() const
{
    const SheetViewer* viewer = m_ui->stageViewer;
    // With part of the top line scrolled away, the first whole line is the one after it.
    return viewer->verticalScrollBar()->value() + (viewer->pixelOffset() > 0 ? 1 : 0);
}

int PerformanceView::lastLineInView() const
{
    const SheetViewer* viewer = m_ui->stageViewer;
    const qreal line = QFontMetricsF(viewer->font()).lineSpacing();
    const int inView = int((viewer->viewport()->height() - viewer->document()->documentMargin()) / line);
    return std::min(lineCount() - 1, viewer->verticalScrollBar()->value() + inView - 1);
}

// Only page turning: every other key of the view belongs to an action. A pedal held down a
// moment too long must turn one page, whether the window system marks its repeats or not:
// X sends them as presses alone, or as a release and a press at the same instant.
bool PerformanceView::turnPage(const QKeyEvent& event)
{
    const QKeySequence key = keyOf(event);
    QAction* turn = answers(*m_nextPage, key) ? m_nextPage : answers(*m_previousPage, key) ? m_previousPage : nullptr;
    if (!turn)
        return false;
    if (event.type() == QEvent::KeyRelease) {
        if (!event.isAutoRepeat() && key == m_held.key) {
            m_held.down = false;
            m_held.releasedAt = event.timestamp();
        }
        return true;
    }
    const bool sameKey = key == m_held.key;
    const bool repeat = event.isAutoRepeat() || (sameKey && m_held.down)
        || (sameKey && event.timestamp() != 0 && event.timestamp() == m_held.releasedAt);
    m_held = { key, true, 0 };
    if (!repeat && turn->isEnabled())
        turn->trigger();
    return true;
}

bool PerformanceView::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && turnPage(*static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::FocusOut)
        m_held = {}; // its release goes elsewhere
    if (event->type() == QEvent::Resize && watched == m_ui->stageViewer->viewport())
        fitText();
    if (event->type() == QEvent::Resize && watched == m_ui->lblStageTitle)
        showTitle();
    return QWidget::eventFilter(watched, event);
}

void PerformanceView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        spaceHeader();
        arrangeHeader();
    }
}

void PerformanceView::closeEvent(QCloseEvent* event)
{
    m_scroller->stop();
    m_beat.stop();
    m_countInStart.stop();
    Q_EMIT left(m_current);
    QWidget::closeEvent(event);
}

void PerformanceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeHeader();
    fitText();
}

void PerformanceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The viewer needs the focus for the filter on it to receive the pedal's keys.
    m_ui->stageViewer->setFocus();
    // Fitted again because the text area may not have had its real width before the window was
    // shown.
    fitText();
}

} // namespace melodrix
