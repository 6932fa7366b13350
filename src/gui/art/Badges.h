#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QLabel;

namespace melodrix {

// Our own badges for the share, donation and payment pictures: a small mark and a word
// on the service's ground (SVG files in the resources).
enum class Badge {
    FacebookPage,
    FacebookShare,
    TwitterShare,
    Bitcoin,
    AlternativeTo,
    CoinPayments,
    Payeer,
    Skrill,
    Mobile,
    GooglePlus // the mark only
};

// The wide badge with its word, fitted into the given size and centred.
QPixmap badgePixmap(Badge badge, QSize size);
// The square mark alone, for tabs and buttons.
QIcon badgeIcon(Badge badge);

// Shows the badge in a picture label at the label's size and keeps the address a click
// opens as the label's help keyword (none when empty).
void setBadge(QLabel* picture, Badge badge, const QString& address = {});

// A square site picture: the site's initials on a ground of its colour.
QIcon siteIcon(const QString& initials, const QColor& ground);

// The pictures of the More list, addressed by the list's picture number. A number
// without a picture gives a null pixmap.
QPixmap programPicture(int id, int size);

} // namespace melodrix
