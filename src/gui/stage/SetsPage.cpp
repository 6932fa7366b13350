/*
 * Lets the user edit set lists, perform them, export them as PDF and share them. Changes to songs,
 * fields and delay go to m_editor as SetEdit values; its setsChanged signal and its model's reset
 * lead back here to refill the lists and fields, with m_filling set so that filling is not taken
 * for typing. To perform, entries become SetSong values and go to openView(), which replaces any
 * open view. m_played, m_playedName and m_playedAt hold what is on stage and the place in it, for
 * sharing. A followed band view also goes through openView(), with -1 as its set.
 */
#include "SetsPage.h"

#include "core/base/Error.h"
#include "core/chords/ChordSheet.h"
#include "core/sets/PlayedSheet.h"
#include "core/share/ShareFollower.h"
#include "gui/catalogue/SheetSource.h"
#include "gui/common/Actions.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/common/ReflowLayouts.h"
#include "gui/stage/SetEditor.h"
#include "gui/stage/SharePanel.h"
#include "gui/viewer/ChordStrip.h"
#include "gui/viewer/SheetPrint.h"
#include "gui/viewer/SheetViewer.h"
#include "ui_SetsPage.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QListWidget>

#include <utility>

namespace melodrix {

SetsPage::SetsPage(const QString& folder, SheetSource& lyrics, SheetSource& chords, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SetsPage>())
    , m_lyrics(lyrics)
    , m_chords(chords)
    , m_editor(new SetEditor(folder, lyrics, chords, this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("shtSets"));
    const Ui::SetsPage& ui = *m_ui;
    for (QWidget* w :
        std::initializer_list<QWidget*> { ui.btnSetNew, ui.btnSetRename, ui.btnSetDuplicate, ui.btnSetDelete,
            ui.btnSetPdf, ui.btnAddShownLyric, ui.btnAddShownChord, ui.btnEntryRemove, ui.btnPlaySet })
        w->setAccessibleName(static_cast<QAbstractButton*>(w)->text().remove(u'&'));
    ui.spnEntryTranspose->setAccessibleName(tr("Transpose"));
    ui.spnEntryTranspose->setRange(-widestShift, widestShift);
    ui.spnEntryCapo->setAccessibleName(tr("Capo"));
    ui.txtEntryDuration->setAccessibleName(tr("Duration"));
    ui.spnEntryTempo->setAccessibleName(tr("Tempo"));
    ui.spnSetDelay->setAccessibleName(tr("Autoscroll starts after (s)"));
    ui.lstSetEntries->setModel(&m_editor->model());
    // A narrow window puts the set's songs below the sets and wraps the rows of buttons and
    // fields, rather than scrolling sideways.
    replaceLayout(std::exchange(m_ui->setsLayout, nullptr), new ColumnsLayout);
    // The exchange leaves null in m_ui, so no later code can reach the old row through it once
    // wrapRow() has taken it over.
    wrapRow(std::exchange(m_ui->entryButtons, nullptr));
    ReflowLayout* fields = wrapRow(std::exchange(m_ui->entryFields, nullptr));
    // Each field wraps with its label, never apart from it.
    for (QWidget* field : { static_cast<QWidget*>(ui.spnEntryTranspose), static_cast<QWidget*>(ui.spnEntryCapo),
             static_cast<QWidget*>(ui.txtEntryDuration), static_cast<QWidget*>(ui.spnEntryTempo) })
        fields->keepWithPrevious(field);
    m_playRow = wrapRow(std::exchange(m_ui->playRow, nullptr));
    // The editor asks its questions through this callback. Only Yes counts as consent, and No is
    // the default button.
    m_editor->setQuestion([this](const QString& text) {
        return Dialogs::message(this, QMessageBox::Warning, tr("Set lists"), text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No)
            == QMessageBox::Yes;
    });
    // The order matters. makeActions() adds buttons to m_playRow, and connectControls() uses the
    // selection model that setModel() gave the songs' list, so both need the steps above. reload()
    // comes last so that whatever the editor signals while reading finds its handlers connected.
    makeActions();
    connectControls();
    reload();
}

SetsPage::~SetsPage() = default;

const QList<SetList>& SetsPage::sets() const
{
    return m_editor->sets();
}

namespace {

// Marks a text for the translators under the context of ActionTable and leaves it untranslated
// here; the table is a static built once, on the first call.
#define SETS_TEXT(text) QT_TRANSLATE_NOOP("melodrix::ActionTable", text)
    // Undo and Redo work anywhere on the page, the songs' keys in the list of the set's songs.
    const ActionTable& setsActions()
    {
        static const ActionTable table("SetsPage", SETS_TEXT("Set lists"), "main/sets",
            {
                { "actSetUndo", SETS_TEXT("Undo"), { QKeySequence(Qt::CTRL | Qt::Key_Z) } },
                { "actSetRedo", SETS_TEXT("Redo"), { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) } },
                { "actEntryUp", SETS_TEXT("Move the song up"), { QKeySequence(Qt::CTRL | Qt::Key_Up) },
                    Qt::WidgetWithChildrenShortcut, "entries" },
                { "actEntryDown", SETS_TEXT("Move the song down"), { QKeySequence(Qt::CTRL | Qt::Key_Down) },
                    Qt::WidgetWithChildrenShortcut, "entries" },
                { "actEntryRemove", SETS_TEXT("Remove the song from the set"), { QKeySequence(Qt::Key_Delete) },
                    Qt::WidgetWithChildrenShortcut, "entries" },
                { "actPerformSet", SETS_TEXT("Perform the set"), { QKeySequence(Qt::Key_F11) },
                    Qt::WidgetWithChildrenShortcut, "entries" },
                { "actShareSet", SETS_TEXT("Share with the band"), { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) } },
                { "actFollowBand", SETS_TEXT("Follow a band view…"), {} },
            });
        return table;
    }
#undef SETS_TEXT

} // namespace

const ActionTable& SetsPage::actionTable()
{
    return setsActions();
}

// The page's commands that have no button: each a named action with its keys, which the
// lists' menus show with them.
void SetsPage::makeActions()
{
    // The name "entries" must match the one in the table's rows: it says which widget has to hold
    // the focus for their keys to work.
    const Actions actions = setsActions().create(*this, { { QStringLiteral("entries"), m_ui->lstSetEntries } });
    QUndoStack& undo = m_editor->undoStack();
    QAction* undoAction = actions["actSetUndo"];
    QAction* redoAction = actions["actSetRedo"];
    // The capture refers to the editor's stack itself and not to the local name, so it stays valid
    // after this method returns.
    connectGuarded(undoAction, &QAction::triggered, this, [&undo] { undo.undo(); });
    connectGuarded(redoAction, &QAction::triggered, this, [&undo] { undo.redo(); });
    connectGuarded(actions["actEntryUp"], &QAction::triggered, this, [this] { moveEntry(-1); });
    connectGuarded(actions["actEntryDown"], &QAction::triggered, this, [this] { moveEntry(1); });
    // The list's caption names the keys that reorder as the player has set them.
    const auto nameReorderKeys = [this, up = actions["actEntryUp"], down = actions["actEntryDown"]] {
        // Either action may be without a key, and constFirst() must not be called on an empty
        // list. With one key missing the caption speaks of dragging only.
        if (up->shortcuts().isEmpty() || down->shortcuts().isEmpty()) {
            m_ui->lblSetEntries->setText(tr("Songs of the set (drag to reorder) :"));
            return;
        }
        m_ui->lblSetEntries->setText(tr("Songs of the set (drag, or %1 and %2, to reorder) :")
                                         .arg(up->shortcuts().constFirst().toString(QKeySequence::NativeText),
                                             down->shortcuts().constFirst().toString(QKeySequence::NativeText)));
    };
    nameReorderKeys();
    connectGuarded(actions["actEntryUp"], &QAction::changed, this, nameReorderKeys);
    connectGuarded(actions["actEntryDown"], &QAction::changed, this, nameReorderKeys);
    connectGuarded(actions["actEntryRemove"], &QAction::triggered, this, &SetsPage::removeEntry);
    connectGuarded(actions["actPerformSet"], &QAction::triggered, this, &SetsPage::perform);
    // The band view's button sits in the row of Perform.
    auto* share = new QPushButton(this);
    share->setObjectName(QStringLiteral("btnShareSet"));
    bindButton(actions["actShareSet"], share);
    share->setAccessibleName(actions["actShareSet"]->text());
    m_playRow->addWidget(share);
    connectGuarded(actions["actShareSet"], &QAction::triggered, this, &SetsPage::toggleShare);
    auto* follow = new QPushButton(this);
    follow->setObjectName(QStringLiteral("btnFollowBand"));
    bindButton(actions["actFollowBand"], follow);
    follow->setAccessibleName(tr("Follow a band view"));
    m_playRow->addWidget(follow);
    connectGuarded(actions["actFollowBand"], &QAction::triggered, this, [this] {
        const auto address = Dialogs::getText(this, tr("Follow a band view"),
            tr("The address the leader's program shows:"), QStringLiteral("http://"));
        // A cancelled dialog gives no address and ends without a message; the error is for an
        // address that was entered and then refused by the follower.
        if (address && !followShare(QUrl(address->trimmed())))
            showError(this, tr("\"%1\" is not the address of a band view.").arg(*address));
    });
    for (QWidget* list : { static_cast<QWidget*>(m_ui->lstSetEntries), static_cast<QWidget*>(m_ui->lstSets) })
        list->addActions({ undoAction, redoAction });
    // The stack signals changes only, so the state of an empty stack is set by hand; the first
    // canUndoChanged then turns Undo on.
    undoAction->setEnabled(false);
    redoAction->setEnabled(false);
    connect(&undo, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(&undo, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    connect(&undo, &QUndoStack::undoTextChanged, undoAction, &QAction::setToolTip);
    connect(&undo, &QUndoStack::redoTextChanged, redoAction, &QAction::setToolTip);
    // With this policy Qt builds the context menu from the actions a widget holds, so an action
    // added to a list shows up in its menu without further code.
    m_ui->lstSetEntries->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_ui->lstSets->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void SetsPage::connectControls()
{
    const Ui::SetsPage& ui = *m_ui;
    // A set picked by the user starts at its first song. While showSets() fills the list it gives
    // the editor the current set itself, so this handler stays out of it.
    connectGuarded(ui.lstSets, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling)
            return;
        m_editor->setCurrent(row);
        selectEntry(0);
    });
    // This selection model belongs to the model set in the constructor. Another setModel() on the
    // list would bring a new one, and this connection would have to be made again.
    connectGuarded(ui.lstSetEntries->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current, const QModelIndex& /*previous*/) {
            // An invalid index leaves m_row alone: after a reset has cleared the current song, the
            // modelReset handler still needs the old row to choose it again.
            if (current.isValid())
                m_row = current.row();
            showEntryFields();
        });
    connectGuarded(ui.lstSetEntries, &QListView::activated, this, &SetsPage::perform);
    // A set written elsewhere, or a change made on what another window wrote, shows anew.
    connectGuarded(&m_editor->model(), &QAbstractItemModel::modelReset, this, [this] { selectEntry(m_row); });
    connectGuarded(m_editor, &SetEditor::setsChanged, this, [this](int current) { showSets(current); });
    connectGuarded(m_editor, &SetEditor::problems, this, [this](const QString& text) { showError(this, text); });
    connectGuarded(ui.btnSetNew, &QPushButton::clicked, this, &SetsPage::newSet);
    connectGuarded(ui.btnSetRename, &QPushButton::clicked, this, &SetsPage::renameSet);
    connectGuarded(ui.btnSetDuplicate, &QPushButton::clicked, this, &SetsPage::duplicateSet);
    connectGuarded(ui.btnSetDelete, &QPushButton::clicked, this, &SetsPage::deleteSet);
    connectGuarded(ui.btnSetPdf, &QPushButton::clicked, this, &SetsPage::exportPdf);
    connectGuarded(ui.btnAddShownLyric, &QPushButton::clicked, this, [this] { addShown(SheetKind::Lyric); });
    connectGuarded(ui.btnAddShownChord, &QPushButton::clicked, this, [this] { addShown(SheetKind::Chord); });
    connectGuarded(ui.btnEntryRemove, &QPushButton::clicked, this, &SetsPage::removeEntry);
    connectGuarded(ui.btnPlaySet, &QPushButton::clicked, this, &SetsPage::perform);
    connectGuarded(ui.spnEntryTranspose, &QSpinBox::valueChanged, this, &SetsPage::fieldsEdited);
    connectGuarded(ui.spnEntryCapo, &QSpinBox::valueChanged, this, &SetsPage::fieldsEdited);
    // Duration and tempo wait for the end of typing. On each change, the 1 that begins a tempo of
    // 120 would already be taken as a tempo and raised to lowestTempo if it is below that.
    connectGuarded(ui.txtEntryDuration, &QLineEdit::editingFinished, this, &SetsPage::fieldsEdited);
    connectGuarded(ui.spnEntryTempo, &QSpinBox::editingFinished, this, &SetsPage::fieldsEdited);
    connectGuarded(ui.spnSetDelay, &QSpinBox::valueChanged, this, [this](int seconds) {
        // The last test keeps a value that is already stored from becoming an edit, and so an undo
        // step, that changes nothing.
        if (m_filling || currentSet() < 0 || sets()[currentSet()].delay == seconds)
            return;
        m_editor->edit(SetEdit::delay(sets()[currentSet()].delay, seconds));
    });
}

int SetsPage::currentSet() const
{
    return m_editor->current();
}

int SetsPage::currentEntry() const
{
    const int set = currentSet();
    const int row = m_ui->lstSetEntries->currentIndex().row();
    // An invalid index has row -1, so no choice gives -1. The row is also checked against the
    // set's own songs, so that callers may use a result of 0 or more as an index without looking
    // again; such a result also means that currentSet() is valid.
    return set >= 0 && row >= 0 && row < sets()[set].entries.size() ? row : -1;
}

bool SetsPage::isMissing(int entry) const
{
    return m_editor->model().isMissing(entry);
}

void SetsPage::reload()
{
    m_editor->reload();
}

void SetsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Titles may have come or gone on the catalogue pages since.
    guarded(this, [this] { m_editor->model().refreshMissing(); });
}

// The list of sets, with `select` chosen; the songs follow the editor's current set.
void SetsPage::showSets(int select)
{
    {
        // Clearing and refilling the list moves its current row. Were that signalled, each step
        // would change the editor's current set and choose its first song; so the signals are held
        // back and setCurrent() is called once, below.
        const QSignalBlocker quiet(m_ui->lstSets);
        m_filling = true;
        m_ui->lstSets->clear();
        for (const SetList& set : sets())
            m_ui->lstSets->addItem(set.name);
        // With no sets the upper bound would be -1, below the lower one, which std::clamp does not
        // allow, hence the separate case. Otherwise an index past the end lands on the last set: 5
        // among three sets gives 2.
        const int row = sets().isEmpty() ? -1 : std::clamp(select, 0, int(sets().size()) - 1);
        m_ui->lstSets->setCurrentRow(row);
        m_filling = false;
        m_editor->setCurrent(row);
    }
    const bool any = currentSet() >= 0;
    for (QWidget* w : std::initializer_list<QWidget*> { m_ui->btnSetRename, m_ui->btnSetDuplicate, m_ui->btnSetDelete,
             m_ui->btnSetPdf, m_ui->cmbSetPdfDiagrams, m_ui->btnAddShownLyric, m_ui->btnAddShownChord,
             m_ui->spnSetDelay })
        w->setEnabled(any);
    if (any) {
        m_filling = true;
        m_ui->spnSetDelay->setValue(sets()[currentSet()].delay);
        m_filling = false;
    }
    // Keeps the chosen song if its row still exists in the set now current, and falls back to the
    // first one.
    selectEntry(currentEntry() >= 0 ? currentEntry() : 0);
}

// Takes rows outside the list too: the nearest existing song is chosen, or none when the set is
// empty, so callers need not check after a removal. The fields are filled explicitly because
// setCurrentIndex() signals nothing when the index stays the same, although the song at that row
// may be another one.
void SetsPage::selectEntry(int row)
{
    QAbstractItemModel& model = m_editor->model();
    const int count = model.rowCount();
    m_ui->lstSetEntries->setCurrentIndex(count == 0 ? QModelIndex() : model.index(std::clamp(row, 0, count - 1), 0));
    showEntryFields();
}

// An empty optional stands both for a text that is not found and for one that cannot be read, so
// callers treat the two alike.
std::optional<QString> SetsPage::textOf(const SetEntry& entry) const
{
    try {
        return pageOf(entry.kind).sheetText(entry.language, entry.title);
    } catch (const Error&) {
        // An unreadable text counts as missing for now: it is looked for again later.
        return std::nullopt;
    }
}

// How an entry's text moves, as its page's viewer moves it.
SheetMover SetsPage::moverOf(const SetEntry& entry) const
{
    // Only chord sheets have a mover; for a lyric the empty one is returned without asking its
    // page.
    if (entry.kind != SheetKind::Chord)
        return {};
    try {
        return pageOf(entry.kind).sheetMover(entry.language, entry.title);
    } catch (const Error&) {
        return {}; // unreadable now: its text is missing too
    }
}

void SetsPage::showEntryFields()
{
    const int set = currentSet();
    const int entry = currentEntry();
    const bool any = entry >= 0;
    // Each setValue() below would otherwise reach fieldsEdited() while the fields are half filled,
    // and store the new song's transpose together with the capo of the song shown before.
    m_filling = true;
    // Without a song a default entry fills the fields, so nothing of the last one stays visible in
    // the disabled controls.
    const SetEntry shown = any ? sets()[set].entries[entry] : SetEntry();
    m_ui->spnEntryTranspose->setValue(shown.transpose);
    m_ui->spnEntryCapo->setValue(shown.capo);
    m_ui->txtEntryDuration->setText(durationText(shown.seconds));
    m_ui->spnEntryTempo->setValue(shown.tempo);
    if (set >= 0)
        m_ui->spnSetDelay->setValue(sets()[set].delay);
    m_filling = false;
    m_ui->spnEntryTranspose->setEnabled(any && shown.kind == SheetKind::Chord);
    m_ui->spnEntryCapo->setEnabled(any && shown.kind == SheetKind::Chord);
    m_ui->txtEntryDuration->setEnabled(any);
    m_ui->spnEntryTempo->setEnabled(any);
    m_ui->btnEntryRemove->setEnabled(any);
    // Performing needs songs in the set but no chosen one, since perform() then begins with the
    // first.
    m_ui->btnPlaySet->setEnabled(set >= 0 && !sets()[set].entries.isEmpty());
}

SheetSource& SetsPage::pageOf(SheetKind kind) const
{
    return kind == SheetKind::Lyric ? m_lyrics : m_chords;
}

// A cancelled dialog and a name of nothing but spaces both give -1 and leave the sets as they are.
int SetsPage::newSet()
{
    const auto name = Dialogs::getText(this, tr("New set"), tr("Name of the set:"), m_editor->freeName(tr("Set")));
    if (!name || name->trimmed().isEmpty())
        return -1;
    return m_editor->addSet({ name->trimmed(), {}, 0 });
}

void SetsPage::renameSet()
{
    const int set = currentSet();
    if (set < 0)
        return;
    const auto name = Dialogs::getText(this, tr("Rename set"), tr("New name of the set:"), sets()[set].name);
    if (!name)
        return;
    m_editor->renameSet(set, *name);
}

void SetsPage::duplicateSet()
{
    const int set = currentSet();
    if (set < 0)
        return;
    // Taken by value, since the name is changed here while the original must keep its own. The
    // songs and the delay come along.
    SetList copy = sets()[set];
    copy.name = m_editor->freeName(tr("%1 (copy)").arg(copy.name));
    m_editor->addSet(copy);
}

void SetsPage::deleteSet()
{
    const int set = currentSet();
    if (set < 0 || !Dialogs::confirm(this, tr("Delete set"), tr("Delete the set \"%1\"?").arg(sets()[set].name)))
        return;
    m_editor->removeSet(set);
}

bool SetsPage::hasShownSheet(SheetKind kind) const
{
    return pageOf(kind).shownSheet().has_value();
}

void SetsPage::showNoSheetHint(SheetKind kind)
{
    Dialogs::message(this, QMessageBox::Information, tr("Set lists"),
        kind == SheetKind::Lyric ? tr("Show a lyric on the lyric page first.")
                                 : tr("Show a chord sheet on the chord page first."));
}

void SetsPage::addShown(SheetKind kind)
{
    // addShownTo() is also false when there is no set, and the hint about showing a sheet would be
    // wrong then, so the current set is checked as well.
    if (!addShownTo(currentSet(), kind) && currentSet() >= 0)
        showNoSheetHint(kind);
}

bool SetsPage::addShownTo(int set, SheetKind kind)
{
    if (set < 0 || set >= sets().size())
        return false;
    const auto shown = pageOf(kind).shownSheet();
    if (!shown)
        return false;
    SetEntry entry { kind, shown->language, shown->title, 0, 0, 0 };
    // A chord sheet shown at -2 joins with transpose -2 and capo 2, which cancel each other in
    // sound. One shown at +3 joins with transpose 3 and capo 0. A lyric keeps 0 for both.
    if (kind == SheetKind::Chord) {
        entry.transpose = shown->transpose;
        // Moved down, the shown shapes with a capo sound in the sheet's own key.
        entry.capo = shown->transpose < 0 ? -shown->transpose : 0;
    }
    // edit() is given no set name below and works on the current set, so the target has to be made
    // current first.
    if (set != currentSet())
        showSets(set);
    // The size before the insertion is both the place at the end and the index of the new song
    // afterwards: in a set of 4 songs it is 4.
    const int row = int(sets()[set].entries.size());
    m_editor->edit(SetEdit::insert(row, entry));
    selectEntry(row);
    return true;
}

int SetsPage::newSetWithShown(SheetKind kind)
{
    // Checked before the name is asked for, so that no empty set is left behind when there is
    // nothing to put in it.
    if (!hasShownSheet(kind)) {
        showNoSheetHint(kind);
        return -1;
    }
    const int set = newSet();
    if (set >= 0)
        addShownTo(set, kind);
    return set;
}

void SetsPage::removeEntry()
{
    const int set = currentSet();
    const int entry = currentEntry();
    if (entry < 0)
        return;
    m_editor->edit(SetEdit::remove(entry, sets()[set].entries[entry]));
    // The song that followed moves up into the same row and is chosen. After the last one is
    // removed, selectEntry() steps back: removing row 4 of five songs chooses row 3.
    selectEntry(entry);
}

void SetsPage::moveEntry(int by)
{
    const int set = currentSet();
    const int entry = currentEntry();
    const int to = entry + by;
    // The test of the entry comes first for a reason: with no song chosen, -1 moved by 1 gives 0,
    // which looks like a valid target, and sets()[set] may only be read when there is a set.
    if (entry < 0 || to < 0 || to >= sets()[set].entries.size())
        return;
    m_editor->edit(SetEdit::move(entry, to, sets()[set].entries[entry]));
    selectEntry(to);
}

void SetsPage::fieldsEdited()
{
    const int set = currentSet();
    const int entry = currentEntry();
    // Any of the four fields leads here and all of them are read together, so m_filling must be
    // off, which means that they belong to the chosen song.
    if (m_filling || entry < 0)
        return;
    const SetEntry before = sets()[set].entries[entry];
    const int seconds = parseDuration(m_ui->txtEntryDuration->text());
    // A negative result means that the text is no duration. The stored one is put back before the
    // throw, so the field does not keep the refused text; setText() does not emit editingFinished,
    // so this does not call the method again.
    if (seconds < 0) {
        const QString typed = m_ui->txtEntryDuration->text();
        m_ui->txtEntryDuration->setText(durationText(before.seconds));
        throw Error(tr("\"%1\" is no duration: write minutes and seconds, as 3:40").arg(typed));
    }
    SetEntry after = before;
    after.transpose = m_ui->spnEntryTranspose->value();
    after.capo = m_ui->spnEntryCapo->value();
    after.seconds = seconds;
    const int tempo = m_ui->spnEntryTempo->value();
    // 0 is kept as it is, while any other value below lowestTempo is raised to it.
    after.tempo = tempo == 0 ? 0 : std::max(tempo, lowestTempo);
    // Leaving a field emits editingFinished even if nothing was typed, and that must not become an
    // undo step.
    if (after == before)
        return;
    m_editor->edit(SetEdit::change(entry, before, after));
}

void SetsPage::exportPdf()
{
    const int set = currentSet();
    if (set < 0)
        return;
    QList<PrintSheet> sheets;
    const QFont fixed = SheetViewer::fixedPitchFont();
    const int diagrams = m_ui->cmbSetPdfDiagrams->currentIndex(); // none, guitar, ukulele
    // The chords named as the performance view names them.
    const ChordDisplay display = m_preferences ? PerformanceView::chosenDisplay(*m_preferences) : ChordDisplay();
    for (const SetEntry& entry : sets()[set].entries) {
        const auto text = textOf(entry);
        // A song without a text is left out of the print, whereas stageSongs() keeps it in its
        // place.
        if (!text)
            continue;
        const PlayedSheet played = playedSheet(entry, *text, moverOf(entry));
        PrintSheet sheet { entry.title, displayedPlayedSheet(entry, *text, played.text, display), fixed, {},
            Instrument::Guitar, QString(), {} };
        if (entry.kind == SheetKind::Chord) {
            // The shapes played, as the performance view shows them.
            if (diagrams != 0) {
                sheet.instrument = diagrams == 2 ? Instrument::Ukulele : Instrument::Guitar;
                // The shapes come from played.text, with the entry's shift applied, rather than
                // from the text prepared for display; nameDiagrams() then labels them in the
                // chosen notation.
                sheet.diagrams = sheetDiagrams(played.text, {}, Instrument::of(sheet.instrument));
                nameDiagrams(sheet.diagrams, played.text, display.notation);
            }
            if (!played.key.isEmpty())
                sheet.note = tr("Key %1").arg(played.key);
            if (!played.capo.isEmpty())
                sheet.note += QStringLiteral(", ") + played.capo;
        }
        sheets.append(sheet);
    }
    exportSetPdf(this, sets()[set].name, sheets);
}

// The set must be a valid index. Missing songs stay in, with an empty text and their flag set, so
// that song i of the result is entry i of the set; the handlers in openView() rely on this when
// they use the view's index on the set.
QList<SetSong> SetsPage::stageSongs(int set) const
{
    QList<SetSong> songs;
    for (const SetEntry& entry : sets()[set].entries) {
        const auto text = textOf(entry);
        songs.append({ entry, text.value_or(QString()), !text.has_value(), pageOf(entry.kind).searchMarks(),
            text ? moverOf(entry) : SheetMover(), pageOf(entry.kind).autoScrollSpeed() });
    }
    return songs;
}

void SetsPage::perform()
{
    const int set = currentSet();
    if (set < 0 || sets()[set].entries.isEmpty())
        return;
    openView(stageSongs(set), std::max(0, currentEntry()), set);
}

void SetsPage::toggleShare()
{
    if (m_share && m_share->isSharing()) {
        m_share->stop();
        return;
    }
    if (!m_view) {
        const int set = currentSet();
        if (set < 0 || sets()[set].entries.isEmpty())
            return;
        m_playedName = sets()[set].name;
        m_played = stageSongs(set);
        const int entry = std::max(0, currentEntry());
        m_playedAt = { entry, 0, m_played[entry].entry.transpose };
    }
    // The panel is made once and outlives the single views. Its handler therefore looks at m_view
    // on each signal instead of holding on to one view.
    if (!m_share) {
        m_share = new SharePanel(window());
        connectGuarded(m_share, &SharePanel::sharingChanged, this, [this](bool sharing, int followers) {
            if (m_view)
                m_view->showSharing(sharing, followers);
        });
    }
    m_share->start(playedSet(), m_playedAt);
    // While a view plays, the pedal's keys still turn its pages.
    if (m_view)
        m_view->activateWindow();
    else
        m_share->activateWindow();
}

bool SetsPage::followShare(const QUrl& page)
{
    // The follower and its handlers are made once; following another address later uses the same
    // ones, so nothing is connected twice.
    if (!m_follower) {
        m_follower = new ShareFollower(this);
        connectGuarded(m_follower, &ShareFollower::setChanged, this,
            [this](const QString& name, const QList<FollowedSong>& followed) {
                QList<SetSong> songs;
                for (const FollowedSong& song : followed)
                    songs.append({ { song.chords ? SheetKind::Chord : SheetKind::Lyric, {}, song.title, 0, 0, 0 },
                        song.text, false, std::nullopt, {} });
                // A new set begins with no shifts of the player's own. The list gets one place for
                // each song, and both handlers check their index against its size.
                m_ownShifts = QList<int>(songs.size(), 0);
                openView(std::move(songs), std::clamp(m_leader.song, 0, int(followed.size()) - 1), -1);
                // For a set of -1 openView() has just put the first song's title here, so the
                // followed set's name has to come after it.
                m_playedName = name;
                // Its own − and + are this player's key, on top of the leader's.
                connectGuarded(m_view.data(), &PerformanceView::entryChanged, this,
                    [this](int index, const SetEntry& entry) {
                        // The view reports the whole shift, and the leader's part is taken off:
                        // with the leader at 2 and the view at 3, the player's own is 1. If the
                        // leader then goes to -1, the view is sent to 0. Changes to a song the
                        // leader is not on are not counted, as m_leader.shift belongs to the
                        // leader's song.
                        if (index < m_ownShifts.size() && index == m_leader.song)
                            m_ownShifts[index] = entry.transpose - m_leader.shift;
                    });
            });
        connectGuarded(m_follower, &ShareFollower::placeChanged, this, [this](int song, int line, int shift) {
            // Stored before the view is moved: should the view report its new shift through
            // entryChanged, the handler above must subtract the new leader's shift to arrive at
            // the same own shift.
            m_leader = { song, line, shift };
            if (m_view && song < m_ownShifts.size())
                m_view->followLeader(song, line, shift + m_ownShifts[song]);
        });
    }
    return m_follower->follow(page);
}

ShareSet SetsPage::playedSet() const
{
    ShareSet shared { m_playedName, {} };
    // A missing song is sent with the text that says so rather than dropped, which keeps the song
    // numbers in m_playedAt valid for the followers. as_const spares the list a needless copy on
    // looping.
    for (const SetSong& song : std::as_const(m_played))
        shared.songs.append({ song.entry, song.missing ? PerformanceView::missingText(song.entry) : song.text,
            song.mover, song.missing });
    return shared;
}

// A view that opens while the set is shared shares what it plays.
void SetsPage::sharePlayed()
{
    if (!m_share || !m_share->isSharing())
        return;
    // The set goes first, because the position counts in its songs.
    m_share->setSet(playedSet());
    m_share->setPosition(m_playedAt);
}

void SetsPage::performSheet(SheetKind kind)
{
    SheetSource& page = pageOf(kind);
    const auto shown = page.shownSheet();
    if (!shown)
        return;
    const auto text = page.sheetText(shown->language, shown->title);
    if (!text)
        return;
    SetEntry entry { kind, shown->language, shown->title, kind == SheetKind::Chord ? shown->transpose : 0, 0, 0 };
    // Same rule as in addShownTo(): a sheet shown at -3 is played with capo 3 and so sounds in its
    // own key. It belongs to no set, so changes made in the view are not written to one.
    if (entry.transpose < 0)
        entry.capo = -entry.transpose;
    openView({ { entry, *text, false, page.searchMarks(), moverOf(entry), page.autoScrollSpeed() } }, 0, -1);
}

void SetsPage::openView(QList<SetSong> songs, int current, int set)
{
    // Only one view is open at a time. The old one is closed before the focus is read, so that the
    // widget remembered is the one in use without it.
    if (m_view)
        m_view->close();
    QWidget* back = QApplication::focusWidget();
    // The handlers below remember the set by name and not by index, since sets can be added or
    // removed while the view is open. An empty name stands for a lone sheet or a followed set.
    const QString setName = set >= 0 ? sets()[set].name : QString();
    m_playedName = set >= 0 ? setName : songs.value(0).entry.title;
    // The copy must come before the move below, which leaves songs without its content.
    m_played = songs;
    m_view = new PerformanceView(std::move(songs), current, set >= 0 ? sets()[set].delay : 0, window());
    // Read back from the view rather than from the argument, so that followers get the place the
    // view really took. It has to be set before sharePlayed(), which sends it.
    m_playedAt = { m_view->current(), 0, m_view->entry(m_view->current()).transpose };
    sharePlayed();
    connectGuarded(m_view.data(), &PerformanceView::placeChanged, this, [this](int song, int line, int shift) {
        m_playedAt = { song, line, shift };
        if (m_share)
            m_share->setPosition(m_playedAt);
    });
    connectGuarded(m_view.data(), &PerformanceView::shareToggled, this, &SetsPage::toggleShare);
    // sharingChanged tells a view only of later changes, so a new one is given the present state
    // here.
    if (m_share)
        m_view->showSharing(m_share->isSharing(), m_share->followers());
    if (m_preferences)
        m_view->usePreferences(*m_preferences);
    connectGuarded(m_view.data(), &PerformanceView::left, this,
        [this, setName, back = QPointer<QWidget>(back)](int at) {
            // The place is carried back to the list only if the played set is still the one on the
            // page; in another set the same row would be an unrelated song.
            if (!setName.isEmpty() && currentSet() >= 0 && sets()[currentSet()].name == setName)
                selectEntry(at);
            window()->activateWindow();
            // The widget may have been deleted while the view was open; the QPointer is null then
            // and the focus stays where it is.
            if (back)
                back->setFocus();
        });
    connectGuarded(m_view.data(), &PerformanceView::entryChanged, this,
        [this, setName](int index, const SetEntry& entry) {
            const auto set
                = std::find_if(sets().begin(), sets().end(), [&](const SetList& s) { return s.name == setName; });
            // A set renamed or deleted since the view opened is no longer found, and a shorter one
            // may not have the song any more; the change then stays in the view alone.
            if (setName.isEmpty() || set == sets().end() || index >= set->entries.size())
                return;
            SetEntry after = set->entries[index];
            // Only the shift is taken over. Capo, duration and tempo stay as the set has them now,
            // even if they were edited after the view opened.
            after.transpose = entry.transpose;
            // The edit may show the list anew, so the chosen song is read first and chosen again
            // after it. The iterator into sets() is not used past the edit, which may change the
            // list under it.
            const int shown = currentEntry();
            m_editor->edit(SetEdit::change(index, set->entries[index], after), setName);
            if (currentSet() >= 0 && sets()[currentSet()].name == setName)
                selectEntry(shown);
        });
    // Shown only when the handlers are connected, so that nothing the player does in the view goes
    // unheard.
    m_view->showOnWholeScreen();
    m_view->activateWindow();
}

} // namespace melodrix
