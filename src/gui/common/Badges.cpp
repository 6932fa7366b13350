/*
 * Paints small pictures at run time instead of loading image files. Badges take their colours and
 * word from lookOf; drawMark paints the square mark, which badgePixmap sets beside the word and
 * badgeIcon uses alone. Site icons are built from initials, and the numbered program pictures come
 * from a table of glyphs and ground colours. Apart from the constant table nothing is shared
 * between calls, so each call draws its picture anew.
 */
#include "Badges.h"

#include "ClickLabel.h"
#include "Pictures.h"

#include <QPainter>

namespace melodrix {

namespace {

// The word is drawn through QLatin1String, so it must stay within Latin-1.
struct Look
{
    QColor ground;
    QColor ink;
    const char* word;
};

// The switch has no default, so a compiler that checks enum switches can point out a new badge
// without a look. The grey result after it serves a value outside the enumerators.
Look lookOf(Badge badge)
{
    switch (badge) {
    case Badge::FacebookPage: return { QColor(59, 89, 152), Qt::white, "Fanpage" };
    case Badge::FacebookShare: return { QColor(59, 89, 152), Qt::white, "Share" };
    case Badge::TwitterShare: return { QColor(29, 161, 242), Qt::white, "Tweet" };
    case Badge::Bitcoin: return { QColor(255, 255, 255), QColor(80, 80, 80), "Bitcoin" };
    case Badge::AlternativeTo: return { QColor(2, 107, 149), Qt::white, "AlternativeTo" };
    case Badge::Crypto: return { QColor(255, 255, 255), QColor(80, 80, 80), "Crypto" };
    case Badge::CoinPayments: return { QColor(31, 58, 95), Qt::white, "CoinPayments" };
    case Badge::Payeer: return { QColor(61, 143, 221), Qt::white, "Payeer" };
    case Badge::Skrill: return { QColor(134, 33, 101), Qt::white, "Skrill" };
    case Badge::Mobile: return { QColor(60, 60, 60), Qt::white, "Tri" };
    case Badge::GooglePlus: return { QColor(219, 68, 55), Qt::white, "Google+" };
    }
    return { Qt::gray, Qt::white, "" };
}

// The mark, drawn into a square.
void drawMark(QPainter& p, Badge badge, const QRectF& r)
{
    // All measures below are fractions of the square's width, so the same code serves a 16 pixel
    // icon and the mark in a wide badge. The save and restore pair keeps the pen, brush and font
    // set here from reaching the caller's drawing.
    const Look look = lookOf(badge);
    p.save();
    const qreal s = r.width();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    switch (badge) {
    case Badge::FacebookPage:
    case Badge::FacebookShare:
    case Badge::TwitterShare:
    case Badge::AlternativeTo:
    case Badge::CoinPayments:
    case Badge::Payeer:
    case Badge::Skrill:
    case Badge::GooglePlus: {
        p.setPen(Qt::NoPen);
        // A factor of 100 leaves Payeer's colour as it is, while 115 brightens the others so that
        // the mark stands out from the ground.
        p.setBrush(badge == Badge::CoinPayments ? QColor(241, 176, 37) : look.ground.lighter(badge == Badge::Payeer ? 100 : 115));
        p.drawRoundedRect(r, s * 0.2, s * 0.2);
        const char* letter = badge == Badge::TwitterShare ? "t"
            : badge == Badge::AlternativeTo              ? "A"
            : badge == Badge::CoinPayments               ? "C"
            : badge == Badge::Payeer                     ? "P"
            : badge == Badge::Skrill                     ? "S"
            : badge == Badge::GooglePlus                 ? "g+"
                                                         : "f";
        // Two characters need a smaller font than one: at 16 pixels a single letter gets 12 and
        // "g+" gets 8. The floor of 6 keeps the size valid, as Qt wants a pixel size above zero.
        font.setPixelSize(qMax(6, int(s * (badge == Badge::GooglePlus ? 0.55 : 0.8))));
        p.setFont(font);
        p.setPen(badge == Badge::CoinPayments ? QColor(31, 58, 95) : QColor(Qt::white));
        p.drawText(r.adjusted(0, s * 0.06, 0, 0), Qt::AlignCenter, QLatin1String(letter));
        break;
    }
    case Badge::Bitcoin:
    case Badge::Crypto: {
        p.setPen(Qt::NoPen);
        p.setBrush(badge == Badge::Bitcoin ? QColor(247, 147, 26) : QColor(120, 120, 120));
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        font.setPixelSize(qMax(6, int(s * 0.72)));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, badge == Badge::Bitcoin ? QStringLiteral("B") : QStringLiteral("\u00a4"));
        // The two strokes through the B.
        if (badge == Badge::Bitcoin) {
            p.setPen(QPen(Qt::white, qMax(1.0, s / 14)));
            for (qreal x : { r.center().x() - s * 0.06, r.center().x() + s * 0.1 }) {
                // Each stroke is two short pieces, from 10 to 22 percent of the square at its top
                // and at its bottom, so the middle of the letter stays clear.
                p.drawLine(QPointF(x, r.top() + s * 0.1), QPointF(x, r.top() + s * 0.22));
                p.drawLine(QPointF(x, r.bottom() - s * 0.22), QPointF(x, r.bottom() - s * 0.1));
            }
        }
        break;
    }
    case Badge::Mobile: {
        p.setPen(QPen(look.ground, qMax(1.0, s / 12)));
        p.setBrush(Qt::white);
        // Half the square wide and centred: a quarter of the width is left free on either side.
        const QRectF phone(r.left() + s * 0.25, r.top() + s * 0.05, s * 0.5, s * 0.9);
        p.drawRoundedRect(phone, s * 0.08, s * 0.08);
        p.drawLine(QPointF(phone.left(), phone.bottom() - s * 0.15), QPointF(phone.right(), phone.bottom() - s * 0.15));
        break;
    }
    }
    p.restore();
}

} // namespace

QPixmap badgePixmap(Badge badge, QSize size)
{
    const Look look = lookOf(badge);
    const qreal ratio = 2.0; // drawn sharp on high-density screens too
    // A size of 100 by 24 gives 200 by 48 real pixels. The ratio is set before the painter starts,
    // so that all the drawing below can use the logical 100 by 24.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The outline is one unit wide and centred on its path, so the half-unit inset keeps it inside
    // the pixmap.
    const QRectF all(0.5, 0.5, size.width() - 1, size.height() - 1);
    // A white ground, as Bitcoin and Crypto have, gets a grey outline; the others get a darker
    // shade of their own ground.
    p.setPen(look.ground == Qt::white ? QPen(QColor(200, 200, 200)) : QPen(look.ground.darker(120)));
    p.setBrush(look.ground);
    p.drawRoundedRect(all, 3, 3);

    const qreal markSize = size.height() - 6;
    const QRectF mark(3, 3, markSize, markSize);
    drawMark(p, badge, mark);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // At 100 by 24 the mark spans 3 to 21, so the text starts at 24 and is 73 wide, which leaves 3
    // units free at the right edge.
    const QRectF textRect(mark.right() + 3, 0, size.width() - mark.right() - 6, size.height());
    int px = int(size.height() * 0.5);
    font.setPixelSize(px);
    // Starts at half the height, 12 for a height of 24, and shrinks a pixel at a time until the
    // word fits. It stops at 6 even if the word is still wider.
    while (px > 6 && QFontMetricsF(font).horizontalAdvance(QLatin1String(look.word)) > textRect.width()) {
        font.setPixelSize(--px);
    }
    p.setFont(font);
    p.setPen(look.ink);
    p.drawText(textRect, Qt::AlignCenter, QLatin1String(look.word));
    return pixmap;
}

QIcon badgeIcon(Badge badge)
{
    QIcon icon;
    // Each size is drawn by itself, so the icon need not scale a single picture down to these
    // sizes.
    for (int size : { 16, 24, 32 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        drawMark(p, badge, QRectF(0, 0, size, size));
        // The painter has to finish before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

ClickLabel* makeBadgeLink(QWidget* parent, const QString& name, Badge badge, QSize size, const QString& address,
    const QString& hint)
{
    auto* link = new ClickLabel(parent);
    link->setObjectName(name);
    link->setFixedSize(size);
    link->setPixmap(badgePixmap(badge, size));
    link->setAccessibleName(hint);
    link->setToolTip(hint);
    setHelpKeyword(link, address);
    return link;
}

QIcon siteIcon(const QString& initials, const QColor& ground)
{
    QIcon icon;
    for (int size : { 16, 20, 24, 32 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // At 32 pixels a single initial gets a font of 20 pixels, two or more get 14.
        font.setPixelSize(int(size * (initials.size() > 1 ? 0.45 : 0.65)));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, initials);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {

// An entry's place in programLooks is the number that callers pass to programPicture, so new
// entries belong at the end: reordering would change the picture behind an existing number.
struct ProgramLook
{
    Picture glyph;
    QColor ground;
};

// One entry per picture number.
const ProgramLook programLooks[] = {
    { Picture::Logo, QColor(40, 85, 156) },
    { Picture::Edit, QColor(5, 157, 80) },
    { Picture::Folder, QColor(230, 126, 34) },
    { Picture::Search, QColor(142, 68, 173) },
    { Picture::Play, QColor(231, 76, 60) },
    { Picture::Save, QColor(22, 160, 133) },
    { Picture::Online, QColor(41, 128, 185) },
    { Picture::Chords, QColor(52, 73, 94) },
};

} // namespace

int programPictureCount()
{
    return int(std::size(programLooks));
}

QPixmap programPicture(int id, int size)
{
    // With eight entries the valid numbers are 0 to 7.
    if (id < 0 || id >= programPictureCount())
        return {};
    const ProgramLook& look = programLooks[id];
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, size);
    ground.setColorAt(0, look.ground.lighter(125));
    ground.setColorAt(1, look.ground);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size * 0.2, size * 0.2);
    // The glyph takes five eighths of the side: at 48 it is 30 wide and starts at 9, which centres
    // it.
    const int inner = size * 5 / 8;
    p.drawPixmap((size - inner) / 2, (size - inner) / 2, picturePixmap(look.glyph, inner, Qt::white));
    return pixmap;
}

} // namespace melodrix
