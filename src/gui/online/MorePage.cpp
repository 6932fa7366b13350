#include "MorePage.h"

#include "StarRatingDelegate.h"
#include "TextGridModel.h"
#include "core/CodePage.h"
#include "core/TableText.h"
#include "gui/common/Badges.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Pictures.h"
#include "platform/Desktop.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace melodrix {

namespace {

enum MoreColumn { Name, Version, Description, Rating, DownloadLink, PictureId, ShareLink, ColumnCount };

// Our own programs with placeholder pages; the picture numbers address programPicture().
const char moreText[] =
    "Melodrix\t2016.08\tSong lyrics and guitar chord sheets to read offline\t5\thttp://www.zentaro.example.com/melodrix/download\t0\t\n"
    "Notekeep\t2016.05\tA quick notebook for notes, lists & reminders\t4\thttp://www.zentaro.example.com/notekeep/download\t1\thttp://share.zentaro.example.net/notekeep\n"
    "FolderMate\t2015.11\tTidy up folders: finds duplicate files and empty folders\t4\thttp://www.zentaro.example.com/foldermate/download\t2\t\n"
    "QuickFind\t2016.07\tFinds files by name and by content, fast\t5\thttp://www.zentaro.example.com/quickfind/download\t3\thttp://share.zentaro.example.net/quickfind\n"
    "TinyPlayer\t2014.09\tA small music player for MP3 and WAV files\t3\thttp://www.zentaro.example.com/tinyplayer/download\t4\t\n"
    "SafeNote\t2016.02\tKeeps private notes in an encrypted file\t4\thttp://www.zentaro.example.com/safenote/download\t5\thttp://share.zentaro.example.net/safenote\n"
    "WebSaver\t2015.03\tSaves web pages to read them offline\t2\thttp://www.zentaro.example.com/websaver/download\t6\t\n"
    "Chord & Scale Finder\t2016.06\tShows guitar chords and scales on the fretboard\t5\thttp://www.zentaro.example.com/chordfinder/download\t7\thttp://share.zentaro.example.net/chordfinder\n";

} // namespace

QString MorePage::builtInText()
{
    return QString::fromLatin1(moreText);
}

MorePage::MorePage(Desktop& desktop, QWidget* parent)
    : QWidget(parent)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("shtMore"));

    auto* details = new QFrame(this);
    details->setObjectName(QStringLiteral("grpDetails"));
    details->setFrameShape(QFrame::StyledPanel);
    details->setMinimumHeight(86);
    m_icon = new QLabel(details);
    m_icon->setObjectName(QStringLiteral("imgPIcon"));
    m_icon->setFixedSize(64, 52);
    m_icon->setAlignment(Qt::AlignCenter);
    m_name = new QLabel(details);
    m_name->setObjectName(QStringLiteral("lblPName"));
    m_name->setTextFormat(Qt::PlainText);
    QFont bold = m_name->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    m_name->setFont(bold);
    m_details = new QLabel(details);
    m_details->setObjectName(QStringLiteral("lblPDetails"));
    m_details->setTextFormat(Qt::PlainText);
    m_details->setWordWrap(true);
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_details->setFixedHeight(m_details->fontMetrics().lineSpacing() * 3);
    m_download = new QToolButton(details);
    m_download->setObjectName(QStringLiteral("msDownload"));
    m_download->setText(QStringLiteral("Download"));
    m_download->setIcon(pictureIcon(Picture::Save, Qt::white));
    m_download->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_download->setToolTip(QStringLiteral("Click here to \"Download\""));
    m_download->setAccessibleName(QStringLiteral("Download"));
    m_download->setCursor(Qt::PointingHandCursor);
    m_download->setStyleSheet(QStringLiteral("QToolButton { color: white; background: rgb(5, 157, 80); border: none;"
                                             " border-radius: 3px; padding: 5px 12px; font-weight: bold; }"
                                             "QToolButton:hover { background: rgb(20, 175, 95); }"));
    m_share = new QCheckBox(QStringLiteral("Share :)"), details);
    m_share->setObjectName(QStringLiteral("chkShare"));
    m_share->setChecked(true);
    for (QWidget* w : { static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_details),
             static_cast<QWidget*>(m_download), static_cast<QWidget*>(m_share) })
        w->hide();
    connect(m_download, &QToolButton::clicked, this, &MorePage::msDownloadClick);
    connect(m_share, &QCheckBox::clicked, this, &MorePage::chkShareClick);

    auto* detailsLayout = new QGridLayout(details);
    detailsLayout->setContentsMargins(10, 8, 10, 8);
    detailsLayout->setHorizontalSpacing(12);
    detailsLayout->addWidget(m_icon, 0, 0, 2, 1, Qt::AlignTop);
    detailsLayout->addWidget(m_name, 0, 1);
    detailsLayout->addWidget(m_details, 1, 1);
    detailsLayout->addWidget(m_download, 0, 2, Qt::AlignRight);
    detailsLayout->addWidget(m_share, 1, 2, Qt::AlignRight | Qt::AlignTop);
    detailsLayout->setColumnStretch(1, 1);

    m_model = new TextGridModel({ { QStringLiteral("Program Name"), TextGridModel::Order::AsciiCaseless },
                                    { QStringLiteral("Version"), TextGridModel::Order::CharacterCodes },
                                    { QStringLiteral("Description"), TextGridModel::Order::AsciiCaseless },
                                    { QStringLiteral("Rating"), TextGridModel::Order::Number },
                                    { QStringLiteral("Download Link"), TextGridModel::Order::CharacterCodes },
                                    { QStringLiteral("ID"), TextGridModel::Order::Number },
                                    { QStringLiteral("Share Link"), TextGridModel::Order::CharacterCodes } },
        this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("nxMore"));
    m_grid->setAccessibleName(QStringLiteral("More Software"));
    setUpTextGrid(m_grid, m_model);
    m_grid->setItemDelegateForColumn(Rating, new StarRatingDelegate(m_grid));
    const int widths[] = { 170, 70, 330, 100 };
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    for (int c : { DownloadLink, PictureId, ShareLink })
        m_grid->hideColumn(c);
    // The description takes the room the window gives; the other columns keep their widths.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MorePage::nxMoreSelectCell);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &MorePage::nxMoreSelectCell);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(details);
    layout->addWidget(m_grid, 1);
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
    for (qsizetype r = rows.size() - 1; r >= 0; --r) {
        if (rows[r][Name] == ownName) {
            rows.removeAt(r);
            break;
        }
    }
    m_model->setRows(std::move(rows));
    m_grid->sortByColumn(Version, Qt::DescendingOrder);
}

int MorePage::currentRow() const
{
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    if (current.isValid())
        return current.row();
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void MorePage::nxMoreSelectCell()
{
    m_icon->clear();
    const bool selected = m_grid->selectionModel()->hasSelection();
    for (QWidget* w : { static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_details),
             static_cast<QWidget*>(m_download) })
        w->setVisible(selected);
    const int row = currentRow();
    if (!selected || row < 0)
        return;
    m_name->setText(m_model->field(row, Name) + u' ' + m_model->field(row, Version));
    m_details->setText(m_model->field(row, Description));
    setHelpKeyword(m_download, m_model->field(row, DownloadLink));
    m_icon->setPixmap(programPicture(m_model->field(row, PictureId).toInt(), 48));
    m_share->setVisible(!m_model->field(row, ShareLink).isEmpty());
}

void MorePage::msDownloadClick()
{
    if (!m_grid->selectionModel()->hasSelection())
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    const bool share = !m_share->isHidden() && m_share->isChecked();
    m_desktop.openUrl(m_model->field(row, share ? ShareLink : DownloadLink));
}

void MorePage::chkShareClick()
{
    m_share->setText(m_share->isChecked() ? QStringLiteral("Share :)") : QStringLiteral("Share :("));
}

} // namespace melodrix
