/*
 * Finds the drawing for a badge, site or program and hands it to drawArt() or artIcon(). artOf()
 * maps each badge to file names, from which the resource paths are built, so a new badge needs its
 * names there and its SVG files under the same names. Site pictures share one template, filled in
 * as text before it is drawn.
 */
#include "Badges.h"

#include "gui/art/Art.h"
#include "gui/common/ClickLabel.h"

#include <QLabel>

namespace melodrix {

namespace {

    // File names without folder or ending; the wide badges and the marks lie in separate folders,
    // so both may have the same name.
    struct BadgeArt {
        const char* badge; // the wide badge; none for a mark alone
        const char* mark;
    };

    BadgeArt artOf(Badge badge)
    {
        switch (badge) {
        case Badge::FacebookPage:
            return { "facebook-page", "facebook" };
        case Badge::FacebookShare:
            return { "facebook-share", "facebook" };
        case Badge::TwitterShare:
            return { "twitter-share", "twitter" };
        case Badge::Bitcoin:
            return { "bitcoin", "bitcoin" };
        case Badge::AlternativeTo:
            return { "alternativeto", "alternativeto" };
        case Badge::CoinPayments:
            return { "coinpayments", "coinpayments" };
        case Badge::Payeer:
            return { "payeer", "payeer" };
        case Badge::Skrill:
            return { "skrill", "skrill" };
        case Badge::Mobile:
            return { "mobile", "mobile" };
        case Badge::GooglePlus:
            return { nullptr, "googleplus" };
        }
        // Reached only with a value outside the enumeration.
        return { nullptr, nullptr };
    }

    QByteArray markOf(Badge badge)
    {
        return artSource(QStringLiteral(":/art/marks/%1.svg").arg(QLatin1String(artOf(badge).mark)));
    }

    // The More list's pictures by picture number.
    const char* const programFiles[]
        = { "melodrix", "notekeep", "foldermate", "quickfind", "tinyplayer", "safenote", "websaver", "chordfinder" };

} // namespace

QPixmap badgePixmap(Badge badge, QSize size)
{
    const BadgeArt art = artOf(badge);
    // GooglePlus comes this way: its square mark is fitted into the size meant for a wide badge.
    if (!art.badge)
        return drawArt(markOf(badge), size);
    return drawArt(artSource(QStringLiteral(":/art/badges/%1.svg").arg(QLatin1String(art.badge))), size);
}

QIcon badgeIcon(Badge badge)
{
    return artIcon(markOf(badge));
}

void setBadge(QLabel* picture, Badge badge, const QString& address)
{
    // Drawn for the size the label has now, so the label needs its final size before this call.
    picture->setPixmap(badgePixmap(badge, picture->size()));
    if (!address.isEmpty())
        setHelpKeyword(picture, address);
}

QIcon siteIcon(const QString& initials, const QColor& ground)
{
    QByteArray svg = artSource(QStringLiteral(":/art/site.svg"));
    // Escaped because the initials become part of XML, where a bare ampersand would make the
    // drawing unreadable.
    svg.replace("{initials}", initials.toHtmlEscaped().toUtf8());
    // A single letter has room for larger type. The text searched for must match the template's
    // attribute exactly.
    if (initials.size() < 2)
        svg.replace("font-size=\"10.8\"", "font-size=\"15.6\"");
    return artIcon(recoloured(svg, ground));
}

QPixmap programPicture(int id, int size)
{
    // The number is an index into programFiles, so the order of that list matters: 0 is the first
    // picture and 7 the last.
    if (id < 0 || id >= int(std::size(programFiles)))
        return {};
    return drawArt(artSource(QStringLiteral(":/art/programs/%1.svg").arg(QLatin1String(programFiles[id]))),
        QSize(size, size));
}

} // namespace melodrix
