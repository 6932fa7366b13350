#include "SongPage.h"

#include "SongListModel.h"

#include "core/Catalogue.h"
#include "core/Error.h"
#include "core/SongList.h"
#include "core/Titles.h"
#include "gui/chords/ChordPage.h"
#include "gui/common/Dialogs.h"
#include "gui/common/Pictures.h"
#include "gui/common/TitleListModel.h"
#include "gui/lyrics/LyricPage.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace melodrix {

namespace {

const QString countPrefix = QStringLiteral("Total Song : ");

bool foundIn(const QStringList& titles, const QString& title)
{
    return indexOfTitle(titles, title) >= 0;
}

} // namespace

SongPage::SongPage(const QString& programFolder, Desktop& desktop, LyricPage& lyrics, ChordPage& chords,
    QWidget* parent)
    : QWidget(parent)
    , m_programFolder(programFolder)
    , m_desktop(desktop)
    , m_lyrics(lyrics)
    , m_chords(chords)
    , m_model(new SongListModel(this))
{
    setObjectName(QStringLiteral("shtSL"));
    setWindowTitle(QStringLiteral("Song Library"));
    buildLayout();
    connectHandlers();
    if (parent)
        parent->window()->installEventFilter(this);
}

SongPage::~SongPage() = default;

QToolButton* SongPage::pictureButton(const QString& name, int picture, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setProperty("class", QStringLiteral("picture"));
    button->setIcon(pictureIcon(Picture(picture)));
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(30, 30);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void SongPage::buildLayout()
{
    m_languageLabel = new QLabel(QStringLiteral("Song Language :"), this);
    m_languageLabel->setObjectName(QStringLiteral("Label5"));
    m_languageLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("cmbSL"));
    for (const Language& language : lyricLanguages())
        m_language->addItem(language.name);
    m_language->setCurrentIndex(-1);
    m_language->setMinimumWidth(150);
    m_languageLabel->setBuddy(m_language);

    m_count = new QLabel(QStringLiteral("Total Song : -"), this);
    m_count->setObjectName(QStringLiteral("Label6"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("nxSL"));
    m_grid->setAccessibleName(QStringLiteral("Song List"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    m_grid->setAlternatingRowColors(true);
    m_grid->setTabKeyNavigation(false);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed row heights keep scrolling through a long list cheap: nothing is measured.
    QHeaderView* rows = m_grid->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(22);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->resizeSection(0, 300);
    header->resizeSection(1, 450);

    m_findTarget = pictureButton(QStringLiteral("btnFT"), int(Picture::Folder), QStringLiteral("Find Target"));
    m_add = pictureButton(QStringLiteral("btnAddS"), int(Picture::Add), QStringLiteral("Add Song(s)"));
    m_remove = pictureButton(QStringLiteral("btnRemS"), int(Picture::Remove), QStringLiteral("Remove Song(s)"));
    m_cleanUp = pictureButton(QStringLiteral("btnRUS"), int(Picture::Clean), QStringLiteral("Remove Unexisting Song(s)"));
    m_seeLyric = new QPushButton(pictureIcon(Picture::Lyrics), QStringLiteral("See Lyric"), this);
    m_seeLyric->setObjectName(QStringLiteral("btnSeeL"));
    m_seeChord = new QPushButton(pictureIcon(Picture::Chords), QStringLiteral("See Chord"), this);
    m_seeChord->setObjectName(QStringLiteral("btnSeeC"));
    m_play = new QPushButton(pictureIcon(Picture::Play, Qt::white), QStringLiteral("Play"), this);
    m_play->setObjectName(QStringLiteral("btnPlay"));
    m_play->setProperty("class", QStringLiteral("primary"));
    m_play->setMinimumWidth(90);
    QFont bold = m_play->font();
    bold.setBold(true);
    m_play->setFont(bold);
    for (QPushButton* b : { m_seeLyric, m_seeChord, m_play })
        b->setCursor(Qt::PointingHandCursor);
    for (QWidget* b : std::initializer_list<QWidget*> { m_findTarget, m_add, m_remove, m_seeLyric, m_seeChord, m_play })
        b->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_languageLabel);
    top->addWidget(m_language);
    top->addStretch(1);
    top->addWidget(m_count);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (QToolButton* b : { m_findTarget, m_add, m_remove, m_cleanUp })
        buttons->addWidget(b);
    buttons->addSpacing(12);
    buttons->addWidget(m_seeLyric);
    buttons->addWidget(m_seeChord);
    buttons->addStretch(1);
    buttons->addWidget(m_play);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void SongPage::connectHandlers()
{
    auto handle = [this](auto&& body) { return [this, body] { guarded(this, body); }; };
    connect(m_language, &QComboBox::activated, this, handle([this] { cmbSLChange(m_language); }));
    connect(m_add, &QToolButton::clicked, this, handle([this] { btnAddSClick(); }));
    connect(m_remove, &QToolButton::clicked, this, handle([this] { btnRemSClick(); }));
    connect(m_cleanUp, &QToolButton::clicked, this, handle([this] { btnRUSClick(); }));
    connect(m_play, &QPushButton::clicked, this, handle([this] { btnPlayClick(); }));
    connect(m_findTarget, &QToolButton::clicked, this, handle([this] { btnFTClick(); }));
    connect(m_seeLyric, &QPushButton::clicked, this, handle([this] { btnSeeLClick(); }));
    connect(m_seeChord, &QPushButton::clicked, this, handle([this] { btnSeeCClick(); }));

    // The grid reports a selection for a click, a key that moves the selection and its
    // own keyboard search. A click sets the current row before the selection, so both
    // changes report; the handling only sets button states and may run twice.
    QItemSelectionModel* selection = m_grid->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this,
        handle([this] { nxSLSelectCell(m_grid, 0, currentRow()); }));
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
        handle([this] { nxSLSelectCell(m_grid, 0, currentRow()); }));

    // A click on the marked column's header reverses it; a click on the other column
    // marks that one and sorts in its own last direction.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        guarded(this, [this, section] {
            Qt::SortOrder order = m_model->direction(section);
            if (section == m_sortColumn)
                order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
            sortBy(section, order);
        });
    });
}

int SongPage::currentRow() const
{
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void SongPage::sortBy(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_grid->horizontalHeader()->setSortIndicator(column, order);
    m_model->sort(column, order);
}

void SongPage::sortSongs()
{
    sortBy(0, Qt::AscendingOrder);
}

void SongPage::setCountText()
{
    m_count->setText(countPrefix + QString::number(m_model->rowCount()) + QStringLiteral(" Song(s)"));
}

QString SongPage::listFile() const
{
    return songListFile(m_programFolder, m_language->currentText());
}

void SongPage::writeList()
{
    writeSongList(listFile(), m_model->rows());
}

void SongPage::cmbSLChange(QObject*)
{
    m_model->clear();
    const QString language = m_language->currentText();
    const int index = m_language->currentIndex();
    QString code;
    std::exception_ptr failure;
    try {
        const QString file = listFile();
        if (QFileInfo::exists(file))
            m_model->setRows(readSongList(file));
        m_add->setEnabled(!language.isEmpty());
        const qsizetype at = indexOfName(lyricLanguages(), language);
        if (at >= 0)
            code = lyricLanguages().at(at).code;

        // The user titles of the language, so that the selection finds the user's own
        // lyrics and chord sheets.
        if (index >= 0 && index < lyricLanguages().size()) {
            const QString name = lyricLanguages().at(index).name;
            m_lyrics.LoadMyLyric(name, index);
            const qsizetype chord = indexOfName(chordLanguages(), name);
            if (chord >= 0)
                m_chords.LoadMyChord(name, chord);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    // Closing steps, whatever happened above.
    setCountText();
    sortSongs();
    nxSLSelectCell(m_language, 0, 0);
    if (!code.isEmpty()) {
        m_lyrics.LoadLyric(code);
        m_chords.LoadChord(code);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void SongPage::btnAddSClick()
{
    const QString folder = songListFolder(m_programFolder);
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw Error(QStringLiteral("Cannot create folder \"%1\"").arg(QDir::toNativeSeparators(folder)));

    const QStringList files
        = Dialogs::getOpenFileNames(this, QStringLiteral("Add Song(s)"), QStringLiteral("MP3 File (*.mp3)"));
    if (files.isEmpty())
        return;

    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        const int listed = m_model->findName(name);
        if (listed >= 0) {
            // Already listed: show that row instead, which runs the selection handling.
            const QModelIndex index = m_model->index(listed, 0);
            m_grid->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_grid->scrollTo(index);
            continue;
        }
        m_model->appendRow({ name, locationOf(file) });
    }

    sortSongs();
    writeList();
    setCountText();
}

void SongPage::btnRemSClick()
{
    std::vector<int> selected;
    for (const QItemSelectionRange& range : m_grid->selectionModel()->selection()) {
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
    const auto closing = qScopeGuard([this] { setCountText(); });
    if (m_model->rowCount() == 0)
        return;
    const auto answer = Dialogs::message(this, QMessageBox::Warning, QStringLiteral("Warning"),
        QStringLiteral("This will remove Songs with \"Invalid Location\" from List, are you sure you want to do this?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;

    std::vector<int> gone;
    const std::vector<SongRow>& rows = m_model->rows();
    for (size_t r = rows.size(); r-- > 0;) {
        if (!QFileInfo(songFile(rows[r])).isFile())
            gone.push_back(int(r));
    }
    m_model->removeRowList(gone);
    writeList();
    Dialogs::message(this, QMessageBox::Information, QStringLiteral("Information"),
        QStringLiteral("\"%1 Song(s)\" with Invalid Location deleted from List!").arg(gone.size()));
}

void SongPage::nxSLSelectCell(QObject*, int, int)
{
    if (!m_grid->selectionModel()->hasSelection())
        return;
    m_remove->setEnabled(true);
    m_findTarget->setEnabled(false);
    m_play->setEnabled(false);
    const int r = currentRow();
    if (r < 0)
        return;
    const SongRow& song = m_model->row(r);
    const bool exists = QFileInfo(songFile(song)).isFile();
    m_findTarget->setEnabled(exists);
    m_play->setEnabled(exists);

    const QString title = songTitle(song);
    const int index = m_language->currentIndex();
    if (index < 0 || index >= lyricLanguages().size())
        return;
    Catalogue& lyrics = m_lyrics.catalogue();
    m_seeLyric->setEnabled(foundIn(lyrics.catalogueTitles(index), title) || foundIn(lyrics.userTitles(index), title));
    const qsizetype chord = indexOfName(chordLanguages(), m_language->currentText());
    Catalogue& chords = m_chords.catalogue();
    m_seeChord->setEnabled(
        chord >= 0 && (foundIn(chords.catalogueTitles(chord), title) || foundIn(chords.userTitles(chord), title)));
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
    if (r < 0)
        return;
    // The look-up rebuilds the merged list and reads the archive, which a running lyric
    // search uses from its worker: end that search first.
    if (m_lyrics.isSearching())
        m_lyrics.abortSearchAndWait();

    const QString title = songTitle(m_model->row(r));
    const QString language = m_language->currentText();
    Q_EMIT lyricPageWanted();
    m_lyrics.languageBox()->setCurrentIndex(m_language->currentIndex());
    if (m_lyrics.catalogue().all().isEmpty() || SeeLyricLanguage != language)
        m_lyrics.CmbCatChange(m_lyrics.languageBox());
    m_lyrics.searchBox()->setText(title);
    m_lyrics.titleModeButton()->setChecked(true);
    m_lyrics.rbATClick(m_seeLyric);
    m_lyrics.btnSearchClick(m_seeLyric);
    m_lyrics.selectRow(m_lyrics.titleModel().findTitle(title));
    m_lyrics.JudulClick(m_seeLyric);
    SeeLyricLanguage = language;
}

void SongPage::btnSeeCClick()
{
    const int r = currentRow();
    if (r < 0)
        return;
    const QString title = songTitle(m_model->row(r));
    const QString language = m_language->currentText();
    Q_EMIT chordPageWanted();
    m_chords.languageBox()->setCurrentIndex(m_chords.languageBox()->findText(language, Qt::MatchFixedString));
    if (m_chords.catalogue().all().isEmpty() || SeeChordLanguage != language)
        m_chords.ChoCatChange(m_chords.languageBox());
    m_chords.searchBox()->setText(title);
    m_chords.btnChoSearchClick(m_seeChord);
    m_chords.selectRow(m_chords.titleModel().findTitle(title));
    m_chords.ChoListClick(m_seeChord);
    SeeChordLanguage = language;
}

bool SongPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A focused button takes Enter itself, as on the desktop the program came from.
            auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            if (focused && focused->isEnabled() && focused->window() == window()) {
                focused->click();
                return true;
            }
            if (m_play->isEnabled()) {
                m_play->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace melodrix
