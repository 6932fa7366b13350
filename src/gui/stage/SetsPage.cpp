#include "SetsPage.h"

#include "core/base/Error.h"
#include "core/chords/ChordSheet.h"
#include "gui/catalogue/CataloguePage.h"
#include "gui/common/Actions.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/common/ReflowLayouts.h"
#include "gui/viewer/ChordStrip.h"
#include "gui/viewer/SheetPrint.h"
#include "gui/viewer/SheetViewer.h"
#include "ui_SetsPage.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <utility>

namespace melodrix {

namespace {

    QString kindText(SheetKind kind)
    {
        return kind == SheetKind::Lyric ? SetsPage::tr("Lyric") : SetsPage::tr("Chords");
    }

} // namespace

SetsPage::SetsPage(const QString& folder, CataloguePage& lyrics, CataloguePage& chords, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SetsPage>())
    , m_folder(folder)
    , m_lyrics(lyrics)
    , m_chords(chords)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("shtSets"));
    const Ui::SetsPage& ui = *m_ui;
    for (QWidget* w :
        std::initializer_list<QWidget*> { ui.btnSetNew, ui.btnSetRename, ui.btnSetDuplicate, ui.btnSetDelete,
            ui.btnSetPdf, ui.btnAddShownLyric, ui.btnAddShownChord, ui.btnEntryRemove, ui.btnPlaySet })
        w->setAccessibleName(static_cast<QAbstractButton*>(w)->text().remove(u'&'));
    ui.spnEntryTranspose->setAccessibleName(tr("Transpose"));
    ui.spnEntryCapo->setAccessibleName(tr("Capo"));
    ui.txtEntryDuration->setAccessibleName(tr("Duration"));
    ui.spnSetDelay->setAccessibleName(tr("Autoscroll starts after (s)"));
    setUpKeys();
    // A narrow window puts the set's songs below the sets and wraps the rows of buttons and
    // fields, rather than scrolling sideways.
    replaceLayout(std::exchange(m_ui->setsLayout, nullptr), new ColumnsLayout);
    wrapRow(std::exchange(m_ui->entryButtons, nullptr));
    wrapRow(std::exchange(m_ui->entryFields, nullptr));
    wrapRow(std::exchange(m_ui->playRow, nullptr));
    connectControls();
    reload();
}

SetsPage::~SetsPage() = default;

void SetsPage::connectControls()
{
    const Ui::SetsPage& ui = *m_ui;
    connectGuarded(ui.lstSets, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            showEntries(0);
    });
    connectGuarded(ui.lstSetEntries, &QListWidget::currentRowChanged, this, &SetsPage::showEntryFields);
    connectGuarded(ui.lstSetEntries, &QListWidget::itemActivated, this, &SetsPage::perform);
    // A drop moves the row in the list's own model (or takes it out and puts it back in);
    // the set follows once the drop is done.
    const auto afterDrop = [this] {
        if (!m_filling)
            QTimer::singleShot(0, this, [this] { guarded(this, [this] { entriesDropped(); }); });
    };
    QAbstractItemModel* rows = ui.lstSetEntries->model();
    connectGuarded(rows, &QAbstractItemModel::rowsMoved, this, afterDrop);
    connectGuarded(rows, &QAbstractItemModel::rowsInserted, this, afterDrop);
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
    connectGuarded(ui.txtEntryDuration, &QLineEdit::editingFinished, this, &SetsPage::fieldsEdited);
    connectGuarded(ui.spnSetDelay, &QSpinBox::valueChanged, this, [this](int seconds) {
        if (m_filling || currentSet() < 0)
            return;
        m_sets[currentSet()].delay = seconds;
        save(currentSet());
    });
}

int SetsPage::currentSet() const
{
    const int row = m_ui->lstSets->currentRow();
    return row >= 0 && row < m_sets.size() ? row : -1;
}

int SetsPage::currentEntry() const
{
    const int set = currentSet();
    const int row = m_ui->lstSetEntries->currentRow();
    return set >= 0 && row >= 0 && row < m_sets[set].entries.size() ? row : -1;
}

bool SetsPage::isMissing(int entry) const
{
    return m_missing.value(entry, false);
}

void SetsPage::reload()
{
    QStringList unreadable;
    m_sets = m_folder.load(&unreadable);
    const int select = currentSet();
    showSets(std::max(0, select));
    if (!unreadable.isEmpty())
        showError(this, unreadable.join(u'\n'));
}

void SetsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Titles may have come or gone on the catalogue pages since.
    guarded(this, [this] { showEntries(currentEntry()); });
}

void SetsPage::showSets(int select)
{
    {
        const QSignalBlocker quiet(m_ui->lstSets);
        m_filling = true;
        m_ui->lstSets->clear();
        for (const SetList& set : m_sets)
            m_ui->lstSets->addItem(set.name);
        m_ui->lstSets->setCurrentRow(m_sets.isEmpty() ? -1 : std::clamp(select, 0, int(m_sets.size()) - 1));
        m_filling = false;
    }
    const bool any = currentSet() >= 0;
    for (QWidget* w : std::initializer_list<QWidget*> { m_ui->btnSetRename, m_ui->btnSetDuplicate, m_ui->btnSetDelete,
             m_ui->btnSetPdf, m_ui->cmbSetPdfDiagrams, m_ui->btnAddShownLyric, m_ui->btnAddShownChord,
             m_ui->spnSetDelay })
        w->setEnabled(any);
    showEntries(0);
}

std::optional<QString> SetsPage::textOf(const SetEntry& entry) const
{
    CataloguePage& page = pageOf(entry.kind);
    const std::optional<Language> language = page.languageNamed(entry.language);
    if (!language)
        return std::nullopt;
    try {
        return page.sheetText(*language, entry.title);
    } catch (const Error&) {
        // An unreadable text counts as missing for now: it is looked for again later.
        return std::nullopt;
    }
}

// How an entry's text moves, as its page's viewer moves it.
SheetMover SetsPage::moverOf(const SetEntry& entry) const
{
    if (entry.kind != SheetKind::Chord)
        return {};
    CataloguePage& page = pageOf(entry.kind);
    const std::optional<Language> language = page.languageNamed(entry.language);
    if (!language)
        return {};
    try {
        return page.sheetMover(*language, entry.title);
    } catch (const Error&) {
        return {}; // unreadable now: its text is missing too
    }
}

QString SetsPage::entryText(const SetEntry& entry, bool missing) const
{
    const std::optional<Language> language = pageOf(entry.kind).languageNamed(entry.language);
    QStringList parts { kindText(entry.kind), language ? language->shownName : entry.language };
    if (entry.kind == SheetKind::Chord && entry.transpose != 0)
        parts.append(tr("transposed %1").arg(shiftText(entry.transpose)));
    if (entry.capo > 0)
        parts.append(tr("capo %1").arg(entry.capo));
    if (entry.seconds > 0)
        parts.append(durationText(entry.seconds));
    QString text = entry.title + QStringLiteral("  \u2014  ") + parts.join(QStringLiteral(", "));
    if (missing)
        text += QStringLiteral("  ") + tr("(missing)");
    return text;
}

void SetsPage::showEntries(int select)
{
    const int set = currentSet();
    QListWidget* list = m_ui->lstSetEntries;
    {
        const QSignalBlocker quiet(list);
        m_filling = true;
        list->clear();
        m_missing.clear();
        if (set >= 0) {
            for (const SetEntry& entry : m_sets[set].entries) {
                const bool missing = !textOf(entry).has_value();
                m_missing.append(missing);
                auto* item = new QListWidgetItem(entryText(entry, missing), list);
                item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
                if (missing)
                    item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
                item->setData(Qt::AccessibleTextRole, item->text());
            }
            m_ui->spnSetDelay->setValue(m_sets[set].delay);
        }
        const int count = list->count();
        list->setCurrentRow(count == 0 ? -1 : std::clamp(select, 0, count - 1));
        m_filling = false;
    }
    showEntryFields();
}

void SetsPage::showEntryFields()
{
    const int set = currentSet();
    const int entry = currentEntry();
    const bool any = entry >= 0;
    m_filling = true;
    const SetEntry shown = any ? m_sets[set].entries[entry] : SetEntry();
    m_ui->spnEntryTranspose->setValue(shown.transpose);
    m_ui->spnEntryCapo->setValue(shown.capo);
    m_ui->txtEntryDuration->setText(durationText(shown.seconds));
    m_filling = false;
    m_ui->spnEntryTranspose->setEnabled(any && shown.kind == SheetKind::Chord);
    m_ui->spnEntryCapo->setEnabled(any && shown.kind == SheetKind::Chord);
    m_ui->txtEntryDuration->setEnabled(any);
    m_ui->btnEntryRemove->setEnabled(any);
    m_ui->btnPlaySet->setEnabled(set >= 0 && !m_sets[set].entries.isEmpty());
}

CataloguePage& SetsPage::pageOf(SheetKind kind) const
{
    return kind == SheetKind::Lyric ? m_lyrics : m_chords;
}

void SetsPage::save(int set)
{
    m_folder.save(m_sets[set]);
}

int SetsPage::newSet()
{
    const auto name = Dialogs::getText(this, tr("New set"), tr("Name of the set:"), m_folder.freeName(tr("Set")));
    if (!name || name->trimmed().isEmpty())
        return -1;
    if (m_folder.exists(name->trimmed()))
        throw Error(tr("A set named \"%1\" exists already").arg(name->trimmed()));
    const SetList set { name->trimmed(), {}, 0 };
    m_folder.save(set);
    m_sets = m_folder.load();
    const int index = int(std::find(m_sets.begin(), m_sets.end(), set) - m_sets.begin());
    showSets(index);
    return index;
}

void SetsPage::renameSet()
{
    const int set = currentSet();
    if (set < 0)
        return;
    const auto name = Dialogs::getText(this, tr("Rename set"), tr("New name of the set:"), m_sets[set].name);
    if (!name)
        return;
    m_folder.rename(m_sets[set], *name);
    SetList renamed = m_sets[set];
    renamed.name = name->trimmed();
    m_sets = m_folder.load();
    showSets(int(std::find(m_sets.begin(), m_sets.end(), renamed) - m_sets.begin()));
}

void SetsPage::duplicateSet()
{
    const int set = currentSet();
    if (set < 0)
        return;
    SetList copy = m_sets[set];
    copy.name = m_folder.freeName(tr("%1 (copy)").arg(copy.name));
    m_folder.save(copy);
    m_sets = m_folder.load();
    showSets(int(std::find(m_sets.begin(), m_sets.end(), copy) - m_sets.begin()));
}

void SetsPage::deleteSet()
{
    const int set = currentSet();
    if (set < 0 || !Dialogs::confirm(this, tr("Delete set"), tr("Delete the set \"%1\"?").arg(m_sets[set].name)))
        return;
    m_folder.remove(m_sets[set].name);
    m_sets = m_folder.load();
    showSets(set);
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
    if (!addShownTo(currentSet(), kind) && currentSet() >= 0)
        showNoSheetHint(kind);
}

bool SetsPage::addShownTo(int set, SheetKind kind)
{
    if (set < 0 || set >= m_sets.size())
        return false;
    const auto shown = pageOf(kind).shownSheet();
    if (!shown)
        return false;
    SetEntry entry { kind, shown->language.folderName, shown->title, 0, 0, 0 };
    if (kind == SheetKind::Chord) {
        entry.transpose = shown->transpose;
        // Moved down, the shown shapes with a capo sound in the sheet's own key.
        entry.capo = shown->transpose < 0 ? -shown->transpose : 0;
    }
    m_sets[set].entries.append(entry);
    save(set);
    if (set != currentSet())
        showSets(set);
    showEntries(int(m_sets[set].entries.size()) - 1);
    return true;
}

int SetsPage::newSetWithShown(SheetKind kind)
{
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
    m_sets[set].entries.removeAt(entry);
    save(set);
    showEntries(entry);
}

void SetsPage::moveEntry(int by)
{
    const int set = currentSet();
    const int entry = currentEntry();
    const int to = entry + by;
    if (entry < 0 || to < 0 || to >= m_sets[set].entries.size())
        return;
    m_sets[set].entries.move(entry, to);
    save(set);
    showEntries(to);
}

// After a drag: the list's rows carry their entries' texts in the new order.
void SetsPage::entriesDropped()
{
    const int set = currentSet();
    if (set < 0 || m_filling)
        return;
    QList<SetEntry> before = m_sets[set].entries;
    QList<bool> missing = m_missing;
    QList<SetEntry> after;
    QListWidget* list = m_ui->lstSetEntries;
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (entryText(before[i], missing[i]) == text) {
                after.append(before.takeAt(i));
                missing.removeAt(i);
                break;
            }
        }
    }
    if (after.size() != m_sets[set].entries.size())
        return showEntries(currentEntry()); // not one row each: show the set as it stands
    if (after == m_sets[set].entries)
        return;
    m_sets[set].entries = after;
    save(set);
    showEntries(list->currentRow());
}

void SetsPage::fieldsEdited()
{
    const int set = currentSet();
    const int entry = currentEntry();
    if (m_filling || entry < 0)
        return;
    SetEntry& e = m_sets[set].entries[entry];
    const int seconds = parseDuration(m_ui->txtEntryDuration->text());
    if (seconds < 0) {
        m_ui->txtEntryDuration->setText(durationText(e.seconds));
        throw Error(
            tr("\"%1\" is no duration: write minutes and seconds, as 3:40").arg(m_ui->txtEntryDuration->text()));
    }
    const SetEntry before = e;
    e.transpose = m_ui->spnEntryTranspose->value();
    e.capo = m_ui->spnEntryCapo->value();
    e.seconds = seconds;
    if (e == before)
        return;
    save(set);
    m_ui->lstSetEntries->item(entry)->setText(entryText(e, isMissing(entry)));
}

void SetsPage::exportPdf()
{
    const int set = currentSet();
    if (set < 0)
        return;
    QList<ShownSheet> sheets;
    const QFont fixed = SheetViewer::fixedPitchFont();
    const int diagrams = m_ui->cmbSetPdfDiagrams->currentIndex(); // none, guitar, ukulele
    for (const SetEntry& entry : m_sets[set].entries) {
        const auto text = textOf(entry);
        if (!text)
            continue;
        ShownSheet sheet { entry.title, *text, fixed, {}, Instrument::Guitar, QString(), {} };
        if (entry.kind == SheetKind::Chord) {
            sheet.text
                = entry.transpose == 0 ? *text : moveSheet(*text, entry.transpose, ChordSpelling::Auto, moverOf(entry));
            // The shapes played, as the performance view shows them.
            if (diagrams != 0) {
                sheet.instrument = diagrams == 2 ? Instrument::Ukulele : Instrument::Guitar;
                sheet.diagrams = sheetDiagrams(sheet.text, {}, Instrument::of(sheet.instrument));
            }
            if (const auto key = sheetKey(sheet.text)) {
                sheet.note = tr("Key %1").arg(keyName(*key, isFlatKey(*key)));
                if (entry.capo > 0)
                    sheet.note += QStringLiteral(", ")
                        + capoReading(-entry.capo, SheetKey { key->root + entry.capo, key->minor });
            }
        }
        sheets.append(sheet);
    }
    exportSetPdf(this, m_sets[set].name, sheets);
}

void SetsPage::perform()
{
    const int set = currentSet();
    if (set < 0 || m_sets[set].entries.isEmpty())
        return;
    QList<StageSong> songs;
    for (const SetEntry& entry : m_sets[set].entries) {
        const auto text = textOf(entry);
        songs.append({ entry, text.value_or(QString()), !text.has_value(), pageOf(entry.kind).searchMarks(),
            text ? moverOf(entry) : SheetMover() });
    }
    openView(songs, std::max(0, currentEntry()), set);
}

void SetsPage::performSheet(SheetKind kind)
{
    CataloguePage& page = pageOf(kind);
    const auto shown = page.shownSheet();
    if (!shown)
        return;
    const auto text = page.sheetText(shown->language, shown->title);
    if (!text)
        return;
    SetEntry entry { kind, shown->language.folderName, shown->title, kind == SheetKind::Chord ? shown->transpose : 0, 0,
        0 };
    if (entry.transpose < 0)
        entry.capo = -entry.transpose;
    openView({ { entry, *text, false, page.searchMarks(), moverOf(entry) } }, 0, -1);
}

void SetsPage::openView(QList<StageSong> songs, int current, int set)
{
    if (m_view)
        m_view->close();
    QWidget* back = QApplication::focusWidget();
    m_view = new PerformanceView(std::move(songs), current, set >= 0 ? m_sets[set].delay : 0, window());
    connectGuarded(m_view.data(), &PerformanceView::left, this, [this, set, back = QPointer<QWidget>(back)](int at) {
        if (set >= 0 && set == currentSet())
            m_ui->lstSetEntries->setCurrentRow(at);
        window()->activateWindow();
        if (back)
            back->setFocus();
    });
    connectGuarded(m_view.data(), &PerformanceView::entryChanged, this, [this, set](int index, const SetEntry& entry) {
        if (set < 0 || set >= m_sets.size() || index >= m_sets[set].entries.size())
            return;
        m_sets[set].entries[index].transpose = entry.transpose;
        save(set);
        if (set == currentSet())
            showEntries(currentEntry());
    });
    m_view->showFullScreen();
    m_view->activateWindow();
}

namespace {

#define SETS_TEXT(text) QT_TRANSLATE_NOOP("melodrix::ActionTable", text)
    // The keys work in the list of the set's songs.
    const ActionTable setsActions("SetsPage", SETS_TEXT("Set lists"), "main/sets",
        {
            { "actEntryUp", SETS_TEXT("Move the song up"), { QKeySequence(Qt::CTRL | Qt::Key_Up) },
                Qt::WidgetWithChildrenShortcut, "entries" },
            { "actEntryDown", SETS_TEXT("Move the song down"), { QKeySequence(Qt::CTRL | Qt::Key_Down) },
                Qt::WidgetWithChildrenShortcut, "entries" },
            { "actEntryRemove", SETS_TEXT("Remove the song from the set"), { QKeySequence(Qt::Key_Delete) },
                Qt::WidgetWithChildrenShortcut, "entries" },
            { "actPerformSet", SETS_TEXT("Perform the set"), { QKeySequence(Qt::Key_F11) },
                Qt::WidgetWithChildrenShortcut, "entries" },
        });
#undef SETS_TEXT

} // namespace

void SetsPage::setUpKeys()
{
    const Actions actions = setsActions.create(*this, { { QStringLiteral("entries"), m_ui->lstSetEntries } });
    connectGuarded(actions["actEntryUp"], &QAction::triggered, this, [this] { moveEntry(-1); });
    connectGuarded(actions["actEntryDown"], &QAction::triggered, this, [this] { moveEntry(1); });
    connectGuarded(actions["actEntryRemove"], &QAction::triggered, this, &SetsPage::removeEntry);
    connectGuarded(actions["actPerformSet"], &QAction::triggered, this, &SetsPage::perform);
}

} // namespace melodrix
