/*
 * Shows a built-in list of programs in a sortable grid, with the details of the selected one and a
 * button that opens its page. The constructor builds an empty grid with the details hidden;
 * rebuild fills it, leaving out the program whose name it is given. Selection changes go through
 * nxMoreSelectCell, which reads the row's fields from the model, hidden columns included. The
 * download button looks up the row again when clicked, and takes the share link instead when the
 * share box is shown and ticked.
 */
#include "MorePage.h"

#include "core/songs/TableText.h"
#include "core/text/CodePage.h"
#include "gui/art/Badges.h"
#include "gui/art/Pictures.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/GuardedConnect.h"
#include "gui/online/StarRatingDelegate.h"
#include "gui/online/TextGridModel.h"
#include "platform/Desktop.h"
#include "ui_MorePage.h"

#include <QHeaderView>
#include <QTableView>

namespace melodrix {

namespace {

    // Numbers both the TAB-separated fields of moreText and the grid columns, so the captions in
    // setUpGrid follow the same order. ColumnCount is 7, the field count handed to the parser.
    enum MoreColumn { Name, Version, Description, Rating, DownloadLink, PictureId, ShareLink, ColumnCount };

    // Our own programs with placeholder pages; the picture numbers address programPicture().
    const char moreText[]
        = "Melodrix\t2016.08\tSong lyrics and guitar chord sheets to read "
          "offline\t5\thttp://www.zentaro.example.com/melodrix/download\t0\t\n"
          "Notekeep\t2016.05\tA quick notebook for notes, lists & "
          "reminders\t4\thttp://www.zentaro.example.com/notekeep/download\t1\thttp://share.zentaro.example.net/"
          "notekeep\n"
          "FolderMate\t2015.11\tTidy up folders: finds duplicate files and empty "
          "folders\t4\thttp://www.zentaro.example.com/foldermate/download\t2\t\n"
          "QuickFind\t2016.07\tFinds files by name and by content, "
          "fast\t5\thttp://www.zentaro.example.com/quickfind/download\t3\thttp://share.zentaro.example.net/quickfind\n"
          "TinyPlayer\t2014.09\tA small music player for MP3 and WAV "
          "files\t3\thttp://www.zentaro.example.com/tinyplayer/download\t4\t\n"
          "SafeNote\t2016.02\tKeeps private notes in an encrypted "
          "file\t4\thttp://www.zentaro.example.com/safenote/download\t5\thttp://share.zentaro.example.net/safenote\n"
          "WebSaver\t2015.03\tSaves web pages to read them "
          "offline\t2\thttp://www.zentaro.example.com/websaver/download\t6\t\n"
          "Chord & Scale Finder\t2016.06\tShows guitar chords and scales on the "
          "fretboard\t5\thttp://www.zentaro.example.com/chordfinder/download\t7\thttp://share.zentaro.example.net/"
          "chordfinder\n";

} // namespace

QString MorePage::builtInText()
{
    return QString::fromLatin1(moreText);
}

MorePage::MorePage(Desktop& desktop, QWidget* parent)
    : QWidget(parent)
    , m_desktop(desktop)
    , m_ui(std::make_unique<Ui::MorePage>())
{
    m_ui->setupUi(this);
    // The label keeps a height of three text lines, so a short or long description does not move
    // what lies around it.
    m_ui->lblPDetails->setFixedHeight(m_ui->lblPDetails->fontMetrics().lineSpacing() * 3);
    m_ui->msDownload->setIcon(pictureIcon(Picture::Save, Qt::white));
    showDetails(false);
    // showDetails leaves this box alone; nxMoreSelectCell shows it for rows that have a share
    // link.
    m_ui->chkShare->hide();
    // Comes before the connections below, which need the selection model that the grid gets along
    // with its model.
    setUpGrid();
    connectGuarded(m_ui->msDownload, &QToolButton::clicked, this, &MorePage::msDownloadClick);
    connectGuarded(m_ui->chkShare, &QCheckBox::clicked, this, &MorePage::chkShareClick);
    connectGuarded(m_ui->nxMore->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &MorePage::nxMoreSelectCell);
    connectGuarded(m_ui->nxMore->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &MorePage::nxMoreSelectCell);
}

MorePage::~MorePage() = default;

void MorePage::setUpGrid()
{
    m_model = new TextGridModel(
        { { tr("Program Name"), TextGridModel::Order::AsciiCaseless },
            { tr("Version"), TextGridModel::Order::CharacterCodes },
            { tr("Description"), TextGridModel::Order::AsciiCaseless }, { tr("Rating"), TextGridModel::Order::Number },
            { tr("Download Link"), TextGridModel::Order::CharacterCodes }, { tr("ID"), TextGridModel::Order::Number },
            { tr("Share Link"), TextGridModel::Order::CharacterCodes } },
        this);
    QTableView* grid = m_ui->nxMore;
    setUpTextGrid(grid, m_model);
    // A view does not take ownership of a column delegate; the grid as parent is what deletes it.
    grid->setItemDelegateForColumn(Rating, new StarRatingDelegate(grid));
    const std::pair<MoreColumn, int> widths[]
        = { { Name, 170 }, { Version, 70 }, { Description, 330 }, { Rating, 100 } };
    for (const auto& [column, width] : widths)
        grid->setColumnWidth(column, width);
    // Hidden from view but still in the model, where the selection and download handlers read
    // them.
    for (MoreColumn column : { DownloadLink, PictureId, ShareLink })
        grid->hideColumn(column);
    // The description takes the room the window gives; the other columns keep their widths.
    grid->horizontalHeader()->setStretchLastSection(false);
    // From here on the header sets this column's width, so the 330 above gives way to the space
    // left over.
    grid->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);
}

void MorePage::showDetails(bool shown)
{
    for (QWidget* w : { static_cast<QWidget*>(m_ui->imgPIcon), static_cast<QWidget*>(m_ui->lblPName),
             static_cast<QWidget*>(m_ui->lblPDetails), static_cast<QWidget*>(m_ui->msDownload) })
        w->setVisible(shown);
}

void MorePage::rebuild(const QString& ownName)
{
    // The list is read from its stored form by the table text reader, from memory: a
    // fixed file name in the shared temporary folder could be planted or swapped by
    // another user between the write and the read.
    const QString text = builtInText().replace(u'\n', QStringLiteral("\r\n"));
    QList<QStringList> rows = parseTableText(CodePage::encode(text), u'\t', u'|', 0, ColumnCount);
    // The grid empties first: the selection and current row go with the old rows.
    m_model->setRows({});
    // Removes at most one row, the last whose name matches exactly, case included. With "Melodrix"
    // the eight rows become seven; a name that is not in the list leaves all eight.
    for (qsizetype r = rows.size() - 1; r >= 0; --r) {
        if (rows[r][Name] == ownName) {
            rows.removeAt(r);
            break;
        }
    }
    m_model->setRows(std::move(rows));
    // Newest first. Versions are a four-digit year and a two-digit month, so comparing character
    // codes also puts them in date order: "2016.07" comes before "2016.06", and that before
    // "2015.11". Each rebuild returns to this order, whatever column was sorted before.
    m_ui->nxMore->sortByColumn(Version, Qt::DescendingOrder);
}

// Gives the row of the current cell, or failing that the first fully selected row, or -1 when
// there is neither. The current cell can outlast the selection, so callers also check
// hasSelection.
int MorePage::currentRow() const
{
    const QModelIndex current = m_ui->nxMore->selectionModel()->currentIndex();
    if (current.isValid())
        return current.row();
    const QModelIndexList selected = m_ui->nxMore->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void MorePage::nxMoreSelectCell()
{
    // Cleared before the early return, so the picture of an earlier row does not stay behind.
    m_ui->imgPIcon->clear();
    const bool selected = m_ui->nxMore->selectionModel()->hasSelection();
    showDetails(selected);
    const int row = currentRow();
    if (!selected || row < 0)
        return;
    // Gives for example "QuickFind 2016.07".
    m_ui->lblPName->setText(m_model->field(row, Name) + u' ' + m_model->field(row, Version));
    m_ui->lblPDetails->setText(m_model->field(row, Description));
    setHelpKeyword(m_ui->msDownload, m_model->field(row, DownloadLink));
    // A picture number that cannot be read as an integer counts as 0.
    m_ui->imgPIcon->setPixmap(programPicture(m_model->field(row, PictureId).toInt(), 48));
    // Hiding the box does not untick it, so the choice is still there at the next row with a share
    // link.
    m_ui->chkShare->setVisible(!m_model->field(row, ShareLink).isEmpty());
}

void MorePage::msDownloadClick()
{
    if (!m_ui->nxMore->selectionModel()->hasSelection())
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    // A tick made on one row must not count on a row without a share link. Tick the box on
    // Notekeep, then select FolderMate: the box is hidden, share is false and the download link
    // opens. isHidden asks about the box itself, not about whether the page around it is on
    // screen.
    const bool share = !m_ui->chkShare->isHidden() && m_ui->chkShare->isChecked();
    m_desktop.openUrl(m_model->field(row, share ? ShareLink : DownloadLink));
}

void MorePage::chkShareClick()
{
    // Runs on the user's clicks; setting the tick from code does not emit clicked and would leave
    // the caption as it was.
    m_ui->chkShare->setText(m_ui->chkShare->isChecked() ? tr("Share :)") : tr("Share :("));
}

} // namespace melodrix
