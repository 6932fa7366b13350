#include "OnlineSearchPage.h"

#include "core/WebAddress.h"
#include "gui/common/Badges.h"
#include "gui/common/ClickLabel.h"
#include "platform/Desktop.h"

#include <melodrix/BuildConfig.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace melodrix {

namespace {

struct Site
{
    const char* name;
    QString caption;
    QString initials;
    QColor colour;
    QString address; // base address, path and query
};

QString l1(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

OnlineSearchPage::OnlineSearchPage(Desktop& desktop, QWidget* parent)
    : QWidget(parent)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("shtOLS"));

    auto* groupText = new QGroupBox(QStringLiteral(" Artist && Song Title "), this);
    groupText->setObjectName(QStringLiteral("GroupBox9"));
    m_txtAST = new QLineEdit(groupText);
    m_txtAST->setObjectName(QStringLiteral("txtAST"));
    m_txtAST->setAccessibleName(QStringLiteral("Artist & Song Title"));
    QFont big = m_txtAST->font();
    big.setPixelSize(15);
    m_txtAST->setFont(big);
    auto* textLayout = new QVBoxLayout(groupText);
    textLayout->setContentsMargins(12, 16, 12, 12);
    textLayout->addWidget(m_txtAST);

    // Both groups list their sites alphabetically by caption.
    const Site lyrics[] = {
        { "sBitBtn8", QStringLiteral("AZLyrics"), QStringLiteral("AZ"), QColor(176, 42, 55),
            l1(build::searchAZLyrics) + QStringLiteral("/search.php?q=%s") },
        { "sBitBtn10", QStringLiteral("LetsSingIt"), QStringLiteral("LS"), QColor(230, 126, 34),
            l1(build::searchLetsSingIt) + QStringLiteral("/cgi-exe/am.cgi?a=search&artist_id=&l=archive&s=%s") },
        { "sBitBtn18", l1(build::searchSite3Name), l1(build::searchSite3Name).left(1).toUpper(), QColor(39, 174, 96),
            l1(build::searchSite3) + QStringLiteral("/?query=%s") },
        { "sBitBtn16", l1(build::searchSite4Name), l1(build::searchSite4Name).left(1).toUpper(), QColor(22, 160, 133),
            l1(build::searchSite4) + QStringLiteral("/search.php?keyword=%s&what=all") },
        { "sBitBtn17", QStringLiteral("LyricsBox"), QStringLiteral("LB"), QColor(52, 73, 94),
            l1(build::searchLyricsBox) + QStringLiteral("/cgi-exe/am.cgi?a=search&s=%s") },
        { "sBitBtn7", QStringLiteral("LyricsMode"), QStringLiteral("LM"), QColor(41, 128, 185),
            l1(build::searchLyricsMode) + QStringLiteral("/search.php?search=%s") },
        { "sBitBtn15", QStringLiteral("LyricWikia"), QStringLiteral("LW"), QColor(192, 57, 43),
            l1(build::searchLyricWikia) + QStringLiteral("/wiki/Special:Search?search=%s&fulltext=Search") },
        { "sBitBtn9", QStringLiteral("MetroLyrics"), QStringLiteral("ML"), QColor(142, 68, 173),
            l1(build::searchMetroLyrics) + QStringLiteral("/search.html?search=%s") },
        { "sBitBtn14", QStringLiteral("MusixMatch"), QStringLiteral("MM"), QColor(243, 156, 18),
            l1(build::searchMusixMatch) + QStringLiteral("/search/%s") },
    };
    const Site chords[] = {
        { "sBitBtn12", QStringLiteral("AZChords"), QStringLiteral("AC"), QColor(44, 62, 80),
            l1(build::searchAZChords) + QStringLiteral("/cse?cx=") + l1(build::searchAZChordsCx)
                + QStringLiteral("&ie=UTF-8&q=%s") },
        { "sBitBtn11", QStringLiteral("Chordie"), QStringLiteral("Ch"), QColor(211, 84, 0),
            l1(build::searchChordie)
                + QStringLiteral("/results.php?q=%s&np=0&ps=10&wf=2221&s=RPD&wf=2221&wm=wrd&type=&sp=1&sy=1&cat=&ul=&np=0") },
        { "sBitBtn13", QStringLiteral("Guitaretab"), QStringLiteral("GT"), QColor(127, 140, 141),
            l1(build::searchGuitaretab) + QStringLiteral("/fetch/?type=tab&query=%s") },
    };

    auto button = [this](QWidget* parent, const Site& site) {
        // A caption that is a domain holds no "&"; the others are fixed names.
        auto* b = new QPushButton(siteIcon(site.initials, site.colour), site.caption, parent);
        b->setObjectName(QLatin1String(site.name));
        b->setIconSize(QSize(20, 20));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(34);
        b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px;"));
        setHelpKeyword(b, site.address);
        connect(b, &QPushButton::clicked, this, [this, b] { DoOS(b); });
        return b;
    };

    auto* groupLyrics = new QGroupBox(QStringLiteral(" Find Lyric on ... "), this);
    groupLyrics->setObjectName(QStringLiteral("GroupBox7"));
    auto* lyricGrid = new QGridLayout(groupLyrics);
    lyricGrid->setContentsMargins(12, 18, 12, 12);
    lyricGrid->setSpacing(8);
    for (int i = 0; i < int(std::size(lyrics)); ++i)
        lyricGrid->addWidget(button(groupLyrics, lyrics[i]), i / 3, i % 3);

    auto* groupChords = new QGroupBox(QStringLiteral(" Find Chord on ... "), this);
    groupChords->setObjectName(QStringLiteral("GroupBox8"));
    auto* chordColumn = new QGridLayout(groupChords);
    chordColumn->setContentsMargins(12, 18, 12, 12);
    chordColumn->setSpacing(8);
    for (int i = 0; i < int(std::size(chords)); ++i)
        chordColumn->addWidget(button(groupChords, chords[i]), i, 0);

    auto* sites = new QHBoxLayout;
    sites->setSpacing(12);
    sites->addWidget(groupLyrics, 3);
    sites->addWidget(groupChords, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(groupText);
    layout->addLayout(sites);
    layout->addStretch(1);
}

void OnlineSearchPage::DoOS(QAbstractButton* sender)
{
    const QString typed = m_txtAST->text(); // taken as typed: blanks alone are a search too
    const QString address = FillAddressTemplate(helpKeyword(sender), EncodeSearchText(typed));
    if (typed.isEmpty())
        return;
    m_desktop.openUrl(address);
}

} // namespace melodrix
