#include "ContributorPage.h"

#include "TextGridModel.h"
#include "core/TableText.h"
#include "gui/common/Badges.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/Pictures.h"
#include "gui/common/Style.h"
#include "platform/Desktop.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace melodrix {

namespace {

enum ContributorColumn { Name, Website, Facebook, Twitter, GooglePlus, Contribution, ColumnCount };

// Invented people with placeholder pages.
const char16_t contributorText[] =
    u"Jane Example\thttp://jane.example.org\thttps://facebook.example.com/jane.example\t-\t-\tChecked 120 English lyrics, March 2016\n"
    u"Taro Sample\t-\t-\thttps://twitter.example.com/taro_sample\t-\tIndonesian chord sheets, 2015\n"
    u"Budi Contoh\thttp://budi.example.net\thttps://facebook.example.com/budi.contoh\thttps://twitter.example.com/budicontoh\thttps://plus.example.com/+BudiContoh\tDonated 25 \u20ac for the web hosting, July 2016\n"
    u"Lee Placeholder\t-\t-\t-\t-\tJapanese and Korean title lists, 2016\n"
    u"Ana Exemplo\thttp://ana.example.org\t-\t-\thttps://plus.example.com/+AnaExemplo\tTranslated the help pages, 2015\n";

} // namespace

QString ContributorPage::builtInText()
{
    return QString::fromUtf16(contributorText);
}

ContributorPage::ContributorPage(Desktop& desktop, QWidget* parent)
    : QWidget(parent)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("shtContrib"));
    const QFont tahoma = tahomaFont(12, true);

    auto* panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("GroupBox5"));
    auto* nameCaption = new QLabel(QStringLiteral("Contributor Name :"), panel);
    nameCaption->setObjectName(QStringLiteral("CName"));
    nameCaption->setFont(tahoma);
    m_name = new QLabel(QStringLiteral("-"), panel);
    m_name->setObjectName(QStringLiteral("lblCName"));
    m_name->setTextFormat(Qt::PlainText);
    QFont nameFont = tahoma;
    nameFont.setPixelSize(15);
    m_name->setFont(nameFont);
    m_name->setStyleSheet(QStringLiteral("color: rgb(40, 85, 156);"));
    auto* contributionCaption = new QLabel(QStringLiteral("Contribution : "), panel);
    contributionCaption->setObjectName(QStringLiteral("Label20"));
    contributionCaption->setFont(tahoma);
    m_contribution = new QPlainTextEdit(panel);
    m_contribution->setObjectName(QStringLiteral("mContribution"));
    m_contribution->setReadOnly(true);
    m_contribution->setFixedHeight(56);
    contributionCaption->setBuddy(m_contribution);

    struct LinkButton
    {
        const char* name;
        QIcon icon;
        const char* accessible;
    };
    const LinkButton buttons[] = {
        { "cHome", pictureIcon(Picture::Home), "Web site" },
        { "cFB", badgeIcon(Badge::FacebookPage), "Facebook" },
        { "cTwitter", badgeIcon(Badge::TwitterShare), "Twitter" },
        { "cGPlus", badgeIcon(Badge::GooglePlus), "Google Plus" },
    };
    auto* links = new QHBoxLayout;
    links->setSpacing(6);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QLatin1String(buttons[i].name));
        b->setIcon(buttons[i].icon);
        b->setIconSize(QSize(24, 24));
        b->setFixedSize(32, 32);
        b->setAccessibleName(QLatin1String(buttons[i].accessible));
        b->setProperty("class", QStringLiteral("picture"));
        b->setCursor(Qt::PointingHandCursor);
        b->setEnabled(false);
        setHelpKeyword(b, QStringLiteral("-"));
        connect(b, &QToolButton::clicked, this, [this, b] { VisitURL2(b); });
        m_links[i] = b;
        links->addWidget(b);
    }
    links->addStretch(1);

    auto* panelLayout = new QGridLayout(panel);
    panelLayout->setContentsMargins(12, 10, 12, 10);
    panelLayout->setHorizontalSpacing(16);
    panelLayout->addWidget(nameCaption, 0, 0);
    panelLayout->addWidget(m_name, 1, 0);
    panelLayout->addLayout(links, 2, 0);
    panelLayout->addWidget(contributionCaption, 0, 1);
    panelLayout->addWidget(m_contribution, 1, 1, 2, 1);
    panelLayout->setColumnStretch(1, 1);
    panelLayout->setColumnMinimumWidth(0, 220);

    auto* listCaption = new QLabel(QStringLiteral("Contributor List :"), this);
    listCaption->setObjectName(QStringLiteral("Label22"));
    listCaption->setFont(tahoma);

    m_model = new TextGridModel({ { QStringLiteral("Name") }, { QStringLiteral("Website") }, { QStringLiteral("Facebook") },
                                    { QStringLiteral("Twitter") }, { QStringLiteral("Google Plus") },
                                    { QStringLiteral("Contribution") } },
        this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("nxContributor"));
    m_grid->setAccessibleName(QStringLiteral("Contributor List"));
    setUpTextGrid(m_grid, m_model);
    m_grid->setColumnWidth(Name, 200);
    for (int c : { Website, Facebook, Twitter, GooglePlus })
        m_grid->setColumnWidth(c, 120);
    m_grid->hideColumn(Contribution);
    listCaption->setBuddy(m_grid);
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ContributorPage::nxContributorSelectCell);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ContributorPage::nxContributorSelectCell);

    auto* support = new QPushButton(QStringLiteral("How to Support Us!"), this);
    support->setObjectName(QStringLiteral("BitBtn9"));
    QFont big = tahoma;
    big.setPixelSize(15);
    support->setFont(big);
    support->setMinimumHeight(38);
    support->setCursor(Qt::PointingHandCursor);
    support->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(5, 157, 80); border: none; }"
                                          "QPushButton:hover { background: rgb(20, 175, 95); }"));
    connect(support, &QPushButton::clicked, this, &ContributorPage::supportRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(panel);
    layout->addWidget(listCaption);
    layout->addWidget(m_grid, 1);
    layout->addWidget(support);
}

void ContributorPage::loadOnce()
{
    if (m_model->rowCount() > 0)
        return;
    // Read by the table text reader from the stored form (the mark FF FE, then UTF-16LE
    // with CR LF line ends), in memory rather than through a fixed name in the shared
    // temporary folder.
    const QString text = builtInText().replace(u'\n', QStringLiteral("\r\n"));
    QByteArray bytes("\xFF\xFE");
    bytes += QStringEncoder(QStringConverter::Utf16LE).encode(text);
    m_model->setRows(parseTableText(bytes, u'\t', u'|', 0, ColumnCount));
}

void ContributorPage::nxContributorSelectCell()
{
    m_name->clear();
    m_contribution->clear();
    for (QToolButton* b : m_links)
        setHelpKeyword(b, QStringLiteral("-"));
    const QItemSelectionModel* selection = m_grid->selectionModel();
    if (selection->hasSelection()) {
        QModelIndex current = selection->currentIndex();
        if (!current.isValid())
            current = selection->selectedRows().first();
        const int row = current.row();
        m_name->setText(m_model->field(row, Name));
        const int columns[] = { Website, Facebook, Twitter, GooglePlus };
        for (int i = 0; i < 4; ++i)
            setHelpKeyword(m_links[i], m_model->field(row, columns[i]));
        m_contribution->setPlainText(m_model->field(row, Contribution));
    }
    for (QToolButton* b : m_links)
        b->setEnabled(helpKeyword(b) != u"-");
}

void ContributorPage::VisitURL2(QObject* sender)
{
    m_desktop.openUrl(helpKeyword(sender));
}

} // namespace melodrix
