#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace melodrix {

class ClickLabel;

// Our own badges for the share, donation and payment pictures: a small mark and a word
// on a coloured ground, drawn in code.
enum class Badge {
    FacebookPage,
    FacebookShare,
    TwitterShare,
    Bitcoin,
    AlternativeTo,
    Crypto,
    CoinPayments,
    Payeer,
    Skrill,
    Mobile,
    GooglePlus
};

// The wide badge with its word, at the given size.
QPixmap badgePixmap(Badge badge, QSize size);
// The square mark alone, for tabs and buttons.
QIcon badgeIcon(Badge badge);

// A badge that opens an address when clicked: the address is kept as its help keyword,
// the hint is its tool tip and accessible name.
ClickLabel* makeBadgeLink(QWidget* parent, const QString& name, Badge badge, QSize size, const QString& address,
    const QString& hint);

// A square site picture: the site's initials on a ground of its colour.
QIcon siteIcon(const QString& initials, const QColor& ground);

// The pictures of the More list, addressed by number. A number without a picture gives
// a null pixmap.
QPixmap programPicture(int id, int size);
int programPictureCount();

} // namespace melodrix
