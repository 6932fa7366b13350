#include "Pictures.h"

#include "gui/art/Art.h"

#include <iterator>

namespace melodrix {

namespace {

    // The drawings' file names, in the order of the pictures.
    constexpr const char* files[] = { "logo", "home", "about", "update", "donate", "lyrics", "chords", "songs",
        "online", "support", "more", "save", "copy", "watch", "add", "delete", "edit", "accept", "cancel", "folder",
        "remove", "clean", "play", "search", "autoscroll", "pause", "slower", "faster", "print", "pdf", "setlist",
        "reset", "previous", "next", "chordpro", "import", "export-songs", "openlyrics" };
    static_assert(std::size(files) == size_t(Picture::OpenLyrics) + 1, "one file for each picture");

    QString fileOf(Picture picture)
    {
        return QLatin1String(files[size_t(picture)]);
    }

    QByteArray drawing(Picture picture, const QColor& color)
    {
        return recoloured(artSource(QStringLiteral(":/art/pictures/%1.svg").arg(fileOf(picture))), color);
    }

} // namespace

QPixmap picturePixmap(Picture picture, int size, const QColor& color)
{
    return drawArt(drawing(picture, color), QSize(size, size), color.alphaF());
}

QIcon pictureIcon(Picture picture, const QColor& color)
{
    // Disabled buttons show the picture faded; checked buttons sit on the dark header colour.
    constexpr qreal disabledOpacity = 90.0 / 255.0;
    return artIcon(drawing(picture, color), drawing(picture, Qt::white), color.alphaF() * disabledOpacity);
}

} // namespace melodrix
