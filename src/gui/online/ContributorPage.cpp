/*
 * Fills a grid from a list held in the code and shows the name, contribution and four links of the
 * selected row. The constructor sets up the grid and leaves it empty; loadOnce puts the rows in. A
 * selection change copies each link into the help keyword of its button, and a click opens
 * whatever that button holds at the time. The keyword "-" stands for no link and switches the
 * button off.
 */
#include "ContributorPage.h"

#include "core/songs/TableText.h"
#include "gui/art/Badges.h"
#include "gui/art/Pictures.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/GuardedConnect.h"
#include "gui/online/TextGridModel.h"
#include "platform/Desktop.h"
#include "ui_ContributorPage.h"

#include <QStringEncoder>
#include <QTableView>
#include <QToolButton>

namespace melodrix {

namespace {

    // The order is that of the TAB-separated fields in contributorText and of the captions in
    // setUpGrid, so the three change together. ColumnCount comes last and is therefore 6, the
    // number of fields.
    enum ContributorColumn { Name, Website, Facebook, Twitter, GooglePlus, Contribution, ColumnCount };

    // Invented people with placeholder pages.
    const char16_t contributorText[]
        = u"Jane Example\thttp://jane.example.org\thttps://facebook.example.com/jane.example\t-\t-\tChecked 120 "
          u"English lyrics, March 2016\n"
          u"Taro Sample\t-\t-\thttps://twitter.example.com/taro_sample\t-\tIndonesian chord sheets, 2015\n"
          u"Budi "
          u"Contoh\thttp://budi.example.net\thttps://facebook.example.com/budi.contoh\thttps://twitter.example.com/"
          u"budicontoh\thttps://plus.example.com/+BudiContoh\tDonated 25 \u20ac for the web hosting, July 2016\n"
          u"Lee Placeholder\t-\t-\t-\t-\tJapanese and Korean title lists, 2016\n"
          u"Ana Exemplo\thttp://ana.example.org\t-\t-\thttps://plus.example.com/+AnaExemplo\tTranslated the help "
          u"pages, 2015\n";

} // namespace

QString ContributorPage::builtInText()
{
    return QString::fromUtf16(contributorText);
}

ContributorPage::ContributorPage(Desktop& desktop, QWidget* parent)
    : QWidget(parent)
    , m_desktop(desktop)
    , m_ui(std::make_unique<Ui::ContributorPage>())
{
    m_ui->setupUi(this);
    // The order matters: the icons below and the columns in nxContributorSelectCell are matched to
    // these buttons by index.
    m_links = { m_ui->cHome, m_ui->cFB, m_ui->cTwitter, m_ui->cGPlus };
    const QIcon icons[] = { pictureIcon(Picture::Home), badgeIcon(Badge::FacebookPage), badgeIcon(Badge::TwitterShare),
        badgeIcon(Badge::GooglePlus) };
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        QToolButton* button = m_links[i];
        button->setIcon(icons[i]);
        // No row is selected yet, so each button starts without a link.
        setHelpKeyword(button, QStringLiteral("-"));
        connectGuarded(button, &QToolButton::clicked, this, [this, button] { VisitURL2(button); });
    }
    setUpGrid();
    connectGuarded(m_ui->BitBtn9, &QPushButton::clicked, this, &ContributorPage::supportRequested);
}

ContributorPage::~ContributorPage() = default;

void ContributorPage::setUpGrid()
{
    m_model = new TextGridModel({ { tr("Name") }, { tr("Website") }, { tr("Facebook") }, { tr("Twitter") },
                                    { tr("Google Plus") }, { tr("Contribution") } },
        this);
    QTableView* grid = m_ui->nxContributor;
    // The signal connections below need the selection model that belongs to this model, so the
    // model goes in first.
    setUpTextGrid(grid, m_model);
    grid->setColumnWidth(Name, 200);
    for (ContributorColumn column : { Website, Facebook, Twitter, GooglePlus })
        grid->setColumnWidth(column, 120);
    // The text stays in the model, where nxContributorSelectCell reads it for the box that has
    // room for it.
    grid->hideColumn(Contribution);
    connectGuarded(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ContributorPage::nxContributorSelectCell);
    // One click can raise both signals. The handler starts from a cleared state each time, so a
    // second run gives the same result.
    connectGuarded(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &ContributorPage::nxContributorSelectCell);
}

void ContributorPage::loadOnce()
{
    if (m_model->rowCount() > 0)
        return;
    // Read by the table text reader from the stored form (the mark FF FE, then UTF-16LE
    // with CR LF line ends), in memory rather than through a fixed name in the shared
    // temporary folder.
    const QString text = builtInText().replace(u'\n', QStringLiteral("\r\n"));
    // The encoder writes no byte order mark by default, so the two bytes are put in front by hand.
    QByteArray bytes("\xFF\xFE");
    bytes += QStringEncoder(QStringConverter::Utf16LE).encode(text);
    m_model->setRows(parseTableText(bytes, u'\t', u'|', 0, ColumnCount));
}

void ContributorPage::nxContributorSelectCell()
{
    m_ui->lblCName->clear();
    m_ui->mContribution->clear();
    for (QToolButton* b : m_links)
        setHelpKeyword(b, QStringLiteral("-"));
    const QItemSelectionModel* selection = m_ui->nxContributor->selectionModel();
    if (selection->hasSelection()) {
        QModelIndex current = selection->currentIndex();
        // A selection can exist without a current cell; the first selected row then stands in.
        if (!current.isValid())
            current = selection->selectedRows().first();
        const int row = current.row();
        m_ui->lblCName->setText(m_model->field(row, Name));
        const ContributorColumn columns[] = { Website, Facebook, Twitter, GooglePlus };
        for (std::size_t i = 0; i < m_links.size(); ++i)
            setHelpKeyword(m_links[i], m_model->field(row, columns[i]));
        m_ui->mContribution->setPlainText(m_model->field(row, Contribution));
    }
    // Runs with or without a selection. A row whose link fields are "-", "-", an address and "-"
    // leaves just the third button on; with no selection all four go off.
    for (QToolButton* b : m_links)
        b->setEnabled(helpKeyword(b) != u"-");
}

void ContributorPage::VisitURL2(QObject* sender)
{
    m_desktop.openUrl(helpKeyword(sender));
}

} // namespace melodrix
