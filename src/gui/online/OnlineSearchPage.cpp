/*
 * Turns typed text into a web search on a chosen site. The constructor joins configured base
 * addresses and fixed query parts into one address template per button and stores it there as the
 * help keyword. A click leads to DoOS, which reads the template back from the clicked button, puts
 * the encoded text in it and hands the result to the desktop. The table of sites ends with the
 * constructor, so from then on the buttons alone hold the templates.
 */
#include "OnlineSearchPage.h"

#include "core/online/WebAddress.h"
#include "gui/art/Badges.h"
#include "gui/common/ClickLabel.h"
#include "gui/common/GuardedConnect.h"
#include "gui/common/ReflowLayouts.h"
#include "platform/Desktop.h"
#include "ui_OnlineSearchPage.h"

#include <melodrix/BuildConfig.h>
#include <utility>

namespace melodrix {

namespace {

    struct Site {
        QPushButton* button;
        QString initials; // of the button's picture
        QColor colour;
        QString address; // base address, path and query
    };

    // Picture letter for a site named by configuration: "example.com" gives "E". An empty name
    // gives an empty string, as left(1) takes no more than there is.
    QString initialOf(const char* domain)
    {
        return QString::fromLatin1(domain).left(1).toUpper();
    }

} // namespace

OnlineSearchPage::OnlineSearchPage(Desktop& desktop, QWidget* parent)
    : QWidget(parent)
    , m_desktop(desktop)
    , m_ui(std::make_unique<Ui::OnlineSearchPage>())
{
    m_ui->setupUi(this);
    // A narrow window folds the lyric sites into fewer columns and puts the chord sites
    // below them, rather than scrolling sideways. (The designed layouts go.)
    auto* lyricSites = new ReflowLayout(3, true);
    // The spacings must be read while the designed grid still exists, so this comes before the
    // replacement.
    lyricSites->setSpacings(m_ui->lyricGrid->horizontalSpacing(), m_ui->lyricGrid->verticalSpacing());
    // The exchange clears the form's pointer in the same step that hands the old layout over, so
    // nothing can reach a replaced layout through m_ui later.
    replaceLayout(std::exchange(m_ui->lyricGrid, nullptr), lyricSites);
    replaceLayout(std::exchange(m_ui->sites, nullptr), new ColumnsLayout);
    // Two sites go by their domain, which is configuration; a domain holds no "&".
    m_ui->sBitBtn18->setText(QString::fromLatin1(build::searchSite3Name));
    m_ui->sBitBtn16->setText(QString::fromLatin1(build::searchSite4Name));

    // Each row ties a button to its badge and its template, and each template holds exactly one
    // "%s". A further site needs a button in the form and one row here; the loop below does the
    // rest.
    const Site sites[] = {
        { m_ui->sBitBtn8, QStringLiteral("AZ"), QColor(176, 42, 55),
            QString::fromLatin1(build::searchAZLyrics) + QStringLiteral("/search.php?q=%s") },
        { m_ui->sBitBtn10, QStringLiteral("LS"), QColor(230, 126, 34),
            QString::fromLatin1(build::searchLetsSingIt)
                + QStringLiteral("/cgi-exe/am.cgi?a=search&artist_id=&l=archive&s=%s") },
        { m_ui->sBitBtn18, initialOf(build::searchSite3Name), QColor(39, 174, 96),
            QString::fromLatin1(build::searchSite3) + QStringLiteral("/?query=%s") },
        { m_ui->sBitBtn16, initialOf(build::searchSite4Name), QColor(22, 160, 133),
            QString::fromLatin1(build::searchSite4) + QStringLiteral("/search.php?keyword=%s&what=all") },
        { m_ui->sBitBtn17, QStringLiteral("LB"), QColor(52, 73, 94),
            QString::fromLatin1(build::searchLyricsBox) + QStringLiteral("/cgi-exe/am.cgi?a=search&s=%s") },
        { m_ui->sBitBtn7, QStringLiteral("LM"), QColor(41, 128, 185),
            QString::fromLatin1(build::searchLyricsMode) + QStringLiteral("/search.php?search=%s") },
        { m_ui->sBitBtn15, QStringLiteral("LW"), QColor(192, 57, 43),
            QString::fromLatin1(build::searchLyricWikia)
                + QStringLiteral("/wiki/Special:Search?search=%s&fulltext=Search") },
        { m_ui->sBitBtn9, QStringLiteral("ML"), QColor(142, 68, 173),
            QString::fromLatin1(build::searchMetroLyrics) + QStringLiteral("/search.html?search=%s") },
        { m_ui->sBitBtn14, QStringLiteral("MM"), QColor(243, 156, 18),
            QString::fromLatin1(build::searchMusixMatch) + QStringLiteral("/search/%s") },
        { m_ui->sBitBtn12, QStringLiteral("AC"), QColor(44, 62, 80),
            QString::fromLatin1(build::searchAZChords) + QStringLiteral("/cse?cx=")
                + QString::fromLatin1(build::searchAZChordsCx) + QStringLiteral("&ie=UTF-8&q=%s") },
        { m_ui->sBitBtn11, QStringLiteral("Ch"), QColor(211, 84, 0),
            QString::fromLatin1(build::searchChordie)
                + QStringLiteral(
                    "/results.php?q=%s&np=0&ps=10&wf=2221&s=RPD&wf=2221&wm=wrd&type=&sp=1&sy=1&cat=&ul=&np=0") },
        { m_ui->sBitBtn13, QStringLiteral("GT"), QColor(127, 140, 141),
            QString::fromLatin1(build::searchGuitaretab) + QStringLiteral("/fetch/?type=tab&query=%s") },
    };
    for (const Site& site : sites) {
        QPushButton* button = site.button;
        button->setIcon(siteIcon(site.initials, site.colour));
        setHelpKeyword(button, site.address);
        // The button pointer is captured by value, because `site` and the whole table are gone by
        // the time of the first click.
        connectGuarded(button, &QPushButton::clicked, this, [this, button] { DoOS(button); });
    }
}

OnlineSearchPage::~OnlineSearchPage() = default;

void OnlineSearchPage::DoOS(QAbstractButton* sender)
{
    // The sender must be a button that the constructor gave a template. Only text of length zero
    // ends the click without a page.
    const QString typed = m_ui->txtAST->text(); // taken as typed: blanks alone are a search too
    const QString address = fillAddressTemplate(helpKeyword(sender), encodeSearchText(typed));
    if (typed.isEmpty())
        return;
    m_desktop.openUrl(address);
}

} // namespace melodrix
