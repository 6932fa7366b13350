/*
 * Draws pictures, badges and icons at chosen sizes and judges them by their pixels, with no stored
 * images to compare against. inked() turns a rendering into one number, and each test holds it
 * against a lower bound that a blank drawing cannot reach. Where colour or fading matters, single
 * pixels are read instead. The bounds are loose, so small changes to a drawing pass.
 */
#include "gui/art/Art.h"

#include "gui/art/Badges.h"
#include "gui/art/Pictures.h"
#include "support/GuiFixture.h"

#include <QImage>

using namespace melodrix;

namespace {

// How many pixels of the image are not transparent.
int inked(const QImage& image)
{
    int count = 0;
    // One pixel layout for whatever comes in. A null image has height 0 and counts 0, so a failed
    // rendering reads as empty.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > 0;
    return count;
}

} // namespace

class ArtTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyPictureIsDrawnInItsColour()
    {
        // Runs from Logo to OpenLyrics inclusive, so an enumerator placed after OpenLyrics is not
        // visited until this bound moves.
        for (int i = int(Picture::Logo); i <= int(Picture::OpenLyrics); ++i) {
            const QImage image = picturePixmap(Picture(i), 24, QColor(200, 10, 10)).toImage();
            QCOMPARE(image.size(), QSize(24, 24));
            QVERIFY2(inked(image) > 10, qPrintable(QStringLiteral("picture %1 is empty").arg(i)));
            // Nothing of the program's blue is left where another colour was asked for.
            bool red = false;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // The colour asked for has red 200 and blue 10; the limits 150 and 60 leave
                    // room for rounding at soft edges.
                    QVERIFY(c.alpha() == 0 || c.blue() < 60);
                    red = red || (c.alpha() == 255 && c.red() > 150);
                }
            QVERIFY(red);
        }
    }

    void iconsServeAnySizeAndState()
    {
        const QIcon icon = pictureIcon(Picture::Home);
        for (int size : { 16, 37, 96 }) {
            // QIcon may return a pixmap smaller than the one asked for, hence the exact comparison
            // of sizes.
            const QPixmap normal = icon.pixmap(QSize(size, size));
            QCOMPARE(normal.size(), QSize(size, size));
            QVERIFY(inked(normal.toImage()) > 0);
        }
        // Checked buttons show the picture in white; disabled ones faded.
        const QImage on = icon.pixmap(QSize(32, 32), QIcon::Normal, QIcon::On).toImage();
        const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
        int white = 0;
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                white += on.pixelColor(x, y) == QColor(Qt::white);
                opaque += disabled.pixelColor(x, y).alpha() > 200;
            }
        QVERIFY(white > 10);
        QCOMPARE(opaque, 0);
    }

    void badgesMarksAndProgramPicturesAreThere()
    {
        for (int i = int(Badge::FacebookPage); i <= int(Badge::GooglePlus); ++i) {
            QVERIFY2(inked(badgePixmap(Badge(i), QSize(80, 31)).toImage()) > 100, qPrintable(QString::number(i)));
            QVERIFY(inked(badgeIcon(Badge(i)).pixmap(16, 16).toImage()) > 20);
        }
        for (int id = 0; id < 8; ++id)
            QVERIFY(inked(programPicture(id, 48).toImage()) > 500);
        // Ids 0 to 7 have a picture; their nearest neighbours on both sides give a null pixmap.
        QVERIFY(programPicture(8, 48).isNull());
        QVERIFY(programPicture(-1, 48).isNull());
        QVERIFY(inked(siteIcon(QStringLiteral("A&B"), Qt::darkGreen).pixmap(24, 24).toImage()) > 100);
        // The application icon, as installed and as the About box shows it.
        QVERIFY(inked(drawArt(artSource(QStringLiteral(":/art/melodrix.svg")), QSize(256, 256)).toImage()) > 30000);
    }
};

MELODRIX_GUI_TEST_MAIN(ArtTest)
#include "ArtTest.moc"
