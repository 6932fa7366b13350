/*
 * Runs the song page: picking a language loads that language's list into the model, and adding or
 * removing songs changes the model and writes the file again. Selecting a row decides which
 * buttons are enabled, by looking for the music file on disk and asking the two lookups for the
 * song's title. Sorting goes through sortBy(), which keeps the header mark, the remembered column
 * and the model in step. Handlers are connected through connectGuarded(), and some of them throw
 * on failure.
 */
#include "SongPage.h"

#include "core/base/Error.h"
#include "core/catalogue/Catalogue.h"
#include "core/songs/SongList.h"
#include "gui/art/PictureButton.h"
#include "gui/catalogue/CatalogueLookup.h"
#include "gui/common/Dialogs.h"
#include "gui/common/GuardedConnect.h"
#include "gui/common/ReflowLayouts.h"
#include "gui/songs/SongListModel.h"
#include "platform/Desktop.h"
#include "ui_SongPage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScopeGuard>

#include <exception>
#include <utility>

namespace melodrix {

namespace {

    enum Column { NameColumn = 0, LocationColumn = 1 };
    constexpr int nameWidth = 300;
    constexpr int locationWidth = 450;

} // namespace

SongPage::SongPage(const QString& userFolder, Desktop& desktop, CatalogueLookup& lyrics, CatalogueLookup& chords,
    QWidget* parent)
    : QWidget(parent)
    , m_userFolder(userFolder)
    , m_languages(lyricLanguages())
    , m_desktop(desktop)
    , m_lyrics(lyrics)
    , m_chords(chords)
    , m_ui(std::make_unique<Ui::SongPage>())
    , m_model(new SongListModel(this))
{
    m_ui->setupUi(this);
    // A narrow window wraps the top line and the buttons rather than scrolling sideways.
    wrapRow(std::exchange(m_ui->top, nullptr));
    // The row is handed over and its pointer in the form is nulled, so later code cannot reach it
    // through m_ui.
    wrapRow(std::exchange(m_ui->buttons, nullptr));
    // Added in list order, because selectedLanguage() uses the box's index as an index into
    // m_languages.
    for (const Language& language : m_languages)
        m_ui->cmbSL->addItem(language.shownName);
    // A combo box selects its first item by itself when filled; this returns it to no choice until
    // the user picks a language.
    m_ui->cmbSL->setCurrentIndex(-1);
    setPicture(m_ui->btnFT, Picture::Folder);
    setPicture(m_ui->btnAddS, Picture::Add);
    setPicture(m_ui->btnRemS, Picture::Remove);
    setPicture(m_ui->btnRUS, Picture::Clean);
    setPicture(m_ui->btnSeeL, Picture::Lyrics);
    setPicture(m_ui->btnSeeC, Picture::Chords);
    setPicture(m_ui->btnPlay, Picture::Play, Qt::white);
    // The grid comes before the connections: setting the model is what creates the selection model
    // that connectHandlers() connects to.
    setUpGrid();
    connectHandlers();
    // A key press that the focused control does not accept travels up to the window, where
    // eventFilter() sees it. The window is looked up once, so the parent must already sit in its
    // final top-level window; without a parent, Enter does not press Play.
    if (parent)
        parent->window()->installEventFilter(this);
}

SongPage::~SongPage() = default;

void SongPage::setUpGrid()
{
    QTableView* grid = m_ui->nxSL;
    // The header has no columns until the model is set, so the widths below must come after this.
    grid->setModel(m_model);
    // Fixed row heights keep scrolling through a long list cheap: nothing is measured.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicator(NameColumn, Qt::AscendingOrder);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->resizeSection(NameColumn, nameWidth);
    header->resizeSection(LocationColumn, locationWidth);
}

void SongPage::connectHandlers()
{
    const Ui::SongPage& ui = *m_ui;
    // activated reports the user's own picks, including picking the same language again, which
    // therefore reads the list anew.
    connectGuarded(ui.cmbSL, &QComboBox::activated, this, &SongPage::cmbSLChange);
    connectGuarded(ui.btnAddS, &QToolButton::clicked, this, &SongPage::btnAddSClick);
    connectGuarded(ui.btnRemS, &QToolButton::clicked, this, &SongPage::btnRemSClick);
    connectGuarded(ui.btnRUS, &QToolButton::clicked, this, &SongPage::btnRUSClick);
    connectGuarded(ui.btnPlay, &QPushButton::clicked, this, &SongPage::btnPlayClick);
    connectGuarded(ui.btnFT, &QToolButton::clicked, this, &SongPage::btnFTClick);
    connectGuarded(ui.btnSeeL, &QPushButton::clicked, this, &SongPage::btnSeeLClick);
    connectGuarded(ui.btnSeeC, &QPushButton::clicked, this, &SongPage::btnSeeCClick);
    connectGuarded(ui.nxSL->horizontalHeader(), &QHeaderView::sectionClicked, this, &SongPage::headerClick);

    // The grid reports a selection for a click, a key that moves the selection and its
    // own keyboard search. A click sets the current row before the selection, so both
    // changes report; the handling only sets button states and may run twice.
    QItemSelectionModel* selection = ui.nxSL->selectionModel();
    connectGuarded(selection, &QItemSelectionModel::selectionChanged, this, &SongPage::nxSLSelectCell);
    connectGuarded(selection, &QItemSelectionModel::currentRowChanged, this, &SongPage::nxSLSelectCell);
}

void SongPage::headerClick(int column)
{
    // Example: with Song Name marked and ascending, a click makes it descending. A click on
    // Location then sorts by its own remembered direction, and going back to Song Name shows it
    // descending again, not reversed.
    Qt::SortOrder order = m_model->direction(column);
    if (column == m_sortColumn)
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortBy(column, order);
}

int SongPage::currentRow() const
{
    const QModelIndex current = m_ui->nxSL->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void SongPage::sortBy(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_ui->nxSL->horizontalHeader()->setSortIndicator(column, order);
    m_model->sort(column, order);
}

void SongPage::sortSongs()
{
    // Passing through sortBy() also resets the remembered direction of Song Name to ascending.
    sortBy(NameColumn, Qt::AscendingOrder);
}

void SongPage::setCountText()
{
    m_ui->Label6->setText(tr("Total Song : %1 Song(s)").arg(m_model->rowCount()));
}

std::optional<Language> SongPage::selectedLanguage() const
{
    const int index = m_ui->cmbSL->currentIndex();
    // The index is -1 while nothing is picked.
    if (index < 0 || index >= m_languages.size())
        return std::nullopt;
    return m_languages.at(index);
}

QString SongPage::listFile() const
{
    const std::optional<Language> language = selectedLanguage();
    return songListFile(m_userFolder, language ? language->folderName : QString());
}

void SongPage::writeList()
{
    // Rows are written in the order the model holds them, so callers that want a sorted file sort
    // first.
    writeSongList(listFile(), m_model->rows());
}

void SongPage::cmbSLChange()
{
    m_model->clear();
    // The failure is kept and thrown again at the end, so that the count, the sort and the title
    // lists still follow the new language when reading its list fails.
    std::exception_ptr failure;
    try {
        loadList();
    } catch (...) {
        failure = std::current_exception();
    }

    // Closing steps, whatever happened above.
    setCountText();
    sortSongs();
    nxSLSelectCell();
    if (const std::optional<Language> language = selectedLanguage()) {
        m_lyrics.loadTitles(*language);
        m_chords.loadTitles(*language);
    }
    // Both lookups' unreadable folders go into one message, shown before a kept failure is thrown
    // on.
    const QString unreadable
        = Catalogue::unreadableFoldersMessage(m_lyrics.takeUnreadableFolders() + m_chords.takeUnreadableFolders());
    if (!unreadable.isEmpty())
        showError(this, unreadable);
    if (failure)
        std::rethrow_exception(failure);
}

void SongPage::loadList()
{
    const std::optional<Language> language = selectedLanguage();
    const QString file = listFile();
    // A language without a list file yet is no error: the model was cleared by cmbSLChange() and
    // stays empty.
    if (QFileInfo::exists(file))
        m_model->setRows(readSongList(file));
    // The language gives the list file its name, so without one there is nowhere to write an added
    // song.
    m_ui->btnAddS->setEnabled(language.has_value());
    if (!language)
        return;
    // The user titles of the language, so that the selection finds the user's own lyrics
    // and chord sheets.
    m_lyrics.loadUserTitles(*language);
    m_chords.loadUserTitles(*language);
}

void SongPage::btnAddSClick()
{
    const QString folder = songListFolder(m_userFolder);
    // Done before the file dialog, so a folder that cannot be made is reported before the user has
    // chosen anything.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw Error(tr("Cannot create folder \"%1\"").arg(QDir::toNativeSeparators(folder)));

    const QStringList files = Dialogs::getOpenFileNames(this, tr("Add Song(s)"), tr("MP3 File (*.mp3)"));
    if (files.isEmpty())
        return;

    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        // Songs are matched by file name, not by path: with Song.mp3 from one folder listed,
        // song.mp3 from another counts as already there. Rows added earlier in this loop are found
        // too.
        const int listed = m_model->findName(name);
        if (listed >= 0) {
            // Already listed: show that row instead, which runs the selection handling.
            const QModelIndex index = m_model->index(listed, NameColumn);
            m_ui->nxSL->selectionModel()->setCurrentIndex(index,
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_ui->nxSL->scrollTo(index);
            continue;
        }
        m_model->appendRow({ name, locationOf(file) });
    }

    // Sorted before writing, so the file holds the same order as the grid.
    sortSongs();
    writeList();
    setCountText();
}

void SongPage::btnRemSClick()
{
    // The row numbers are gathered in full before anything is removed, since removal changes the
    // selection being read. Ranges that cover the same row are harmless, as removeRowList() drops
    // duplicates.
    std::vector<int> selected;
    for (const QItemSelectionRange& range : m_ui->nxSL->selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            selected.push_back(r);
    }
    m_model->removeRowList(selected);
    setCountText();
    // Written at once, so the removed songs do not come back with the next load.
    if (!selected.empty())
        writeList();
}

void SongPage::btnRUSClick()
{
    // Set up ahead of the first return, so the count is refreshed on each way out, also when
    // writing the list throws.
    const auto closing = qScopeGuard([this] { setCountText(); });
    if (m_model->rowCount() == 0)
        return;
    const auto answer = Dialogs::message(this, QMessageBox::Warning, tr("Warning"),
        tr("This will remove Songs with \"Invalid Location\" from List, are you sure you want to do this?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;

    std::vector<int> gone;
    // This refers to the model's own vector, so the search must be finished before rows are
    // removed.
    const std::vector<SongRow>& rows = m_model->rows();
    // Counts down without an unsigned index passing below zero: three rows give 2, 1, 0.
    for (size_t r = rows.size(); r-- > 0;) {
        // Only an existing regular file counts as found. A song on a drive that is not connected
        // right now is therefore removed as well.
        if (!QFileInfo(songFile(rows[r])).isFile())
            gone.push_back(int(r));
    }
    // The list is passed as a copy, so its size is still there for the message below.
    m_model->removeRowList(gone);
    writeList();
    Dialogs::message(this, QMessageBox::Information, tr("Information"),
        tr("\"%1 Song(s)\" with Invalid Location deleted from List!").arg(gone.size()));
}

void SongPage::nxSLSelectCell()
{
    const Ui::SongPage& ui = *m_ui;
    if (!ui.nxSL->selectionModel()->hasSelection())
        return;
    ui.btnRemS->setEnabled(true);
    // Switched off before the current row is looked at, so that a selection without a current row
    // leaves both off.
    ui.btnFT->setEnabled(false);
    ui.btnPlay->setEnabled(false);
    const int r = currentRow();
    if (r < 0)
        return;
    const SongRow& song = m_model->row(r);
    // Asked of the disk at each selection, so a file moved or deleted since the list was loaded is
    // noticed here.
    const bool exists = QFileInfo(songFile(song)).isFile();
    ui.btnFT->setEnabled(exists);
    ui.btnPlay->setEnabled(exists);

    const std::optional<Language> language = selectedLanguage();
    if (!language)
        return;
    const QString title = songTitle(song);
    // Compares against the titles that cmbSLChange() had the lookups load for this language.
    ui.btnSeeL->setEnabled(m_lyrics.hasTitle(*language, title));
    ui.btnSeeC->setEnabled(m_chords.hasTitle(*language, title));
}

void SongPage::btnPlayClick()
{
    const int r = currentRow();
    if (r < 0)
        return;
    m_desktop.openPath(songFile(m_model->row(r)));
}

void SongPage::btnFTClick()
{
    const int r = currentRow();
    if (r < 0)
        return;
    m_desktop.showInFileManager(songFile(m_model->row(r)));
}

void SongPage::btnSeeLClick()
{
    const int r = currentRow();
    const std::optional<Language> language = selectedLanguage();
    if (r < 0 || !language)
        return;
    Q_EMIT lyricPageWanted();
    m_lyrics.showTitle({ *language, songTitle(m_model->row(r)),
        m_seeLyricLanguage == language ? CatalogueLookup::Reload::UnlessFilled : CatalogueLookup::Reload::Always });
    // Recorded after showTitle() returns, so if that throws, the next click still compares with
    // the earlier language. Example: the first See Lyric in a language reloads, a second one in it
    // reloads only an unfilled page, and one after a language switch reloads again.
    m_seeLyricLanguage = language;
}

void SongPage::btnSeeCClick()
{
    const int r = currentRow();
    const std::optional<Language> language = selectedLanguage();
    if (r < 0 || !language)
        return;
    Q_EMIT chordPageWanted();
    // Works as See Lyric does, but with a language memory of its own: having visited the lyric
    // page says nothing about what the chord page holds.
    m_chords.showTitle({ *language, songTitle(m_model->row(r)),
        m_seeChordLanguage == language ? CatalogueLookup::Reload::UnlessFilled : CatalogueLookup::Reload::Always });
    m_seeChordLanguage = language;
}

bool SongPage::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the whole window, so keys also arrive while another page shows;
    // visibility tells the cases apart.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A focused button takes Enter itself: Enter presses what the keyboard is on,
            // and Play only when the focus is on a control that has no use for Enter.
            auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            // A button focused in another top-level window, such as a dialog, is not pressed from
            // here.
            if (focused && focused->isEnabled() && focused->window() == window()) {
                focused->click();
                return true;
            }
            if (m_ui->btnPlay->isEnabled()) {
                m_ui->btnPlay->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace melodrix
