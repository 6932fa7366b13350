/*
 * Turns a picture value and a colour into a pixmap or an icon. The value gives a file name, the
 * SVG source is read from the program's resources and recoloured, and the art helpers draw the
 * result. The colour's alpha travels separately, as the opacity of the drawing.
 */
#include "Pictures.h"

#include "Art.h"

namespace melodrix {

namespace {

    // Maps each value to the base name of its SVG, so Picture::AutoScroll gives "autoscroll".
    // Resource paths are case-sensitive, so a name here must match its file exactly. Without a
    // default branch, compilers that check enum switches can warn when a new value has no case; a
    // value that matches no case gives an empty name.
    QString fileOf(Picture picture)
    {
        switch (picture) {
        case Picture::Logo:
            return QStringLiteral("logo");
        case Picture::Home:
            return QStringLiteral("home");
        case Picture::About:
            return QStringLiteral("about");
        case Picture::Update:
            return QStringLiteral("update");
        case Picture::Donate:
            return QStringLiteral("donate");
        case Picture::Lyrics:
            return QStringLiteral("lyrics");
        case Picture::Chords:
            return QStringLiteral("chords");
        case Picture::Songs:
            return QStringLiteral("songs");
        case Picture::Online:
            return QStringLiteral("online");
        case Picture::Support:
            return QStringLiteral("support");
        case Picture::More:
            return QStringLiteral("more");
        case Picture::Save:
            return QStringLiteral("save");
        case Picture::Copy:
            return QStringLiteral("copy");
        case Picture::Watch:
            return QStringLiteral("watch");
        case Picture::Add:
            return QStringLiteral("add");
        case Picture::Delete:
            return QStringLiteral("delete");
        case Picture::Edit:
            return QStringLiteral("edit");
        case Picture::Accept:
            return QStringLiteral("accept");
        case Picture::Cancel:
            return QStringLiteral("cancel");
        case Picture::Folder:
            return QStringLiteral("folder");
        case Picture::Remove:
            return QStringLiteral("remove");
        case Picture::Clean:
            return QStringLiteral("clean");
        case Picture::Play:
            return QStringLiteral("play");
        case Picture::Search:
            return QStringLiteral("search");
        case Picture::AutoScroll:
            return QStringLiteral("autoscroll");
        case Picture::Pause:
            return QStringLiteral("pause");
        case Picture::Slower:
            return QStringLiteral("slower");
        case Picture::Faster:
            return QStringLiteral("faster");
        case Picture::Print:
            return QStringLiteral("print");
        case Picture::Pdf:
            return QStringLiteral("pdf");
        case Picture::Reset:
            return QStringLiteral("reset");
        case Picture::Previous:
            return QStringLiteral("previous");
        case Picture::Next:
            return QStringLiteral("next");
        }
        return {};
    }

    // Builds the whole path and returns the recoloured SVG source, not yet drawn: Picture::Save
    // becomes ":/art/pictures/save.svg".
    QByteArray drawing(Picture picture, const QColor& color)
    {
        return recoloured(artSource(QStringLiteral(":/art/pictures/%1.svg").arg(fileOf(picture))), color);
    }

} // namespace

QPixmap picturePixmap(Picture picture, int size, const QColor& color)
{
    // The picture is asked for in a square of size by size, with alphaF() running from 0 for
    // invisible to 1 for solid.
    return drawArt(drawing(picture, color), QSize(size, size), color.alphaF());
}

QIcon pictureIcon(Picture picture, const QColor& color)
{
    // Disabled buttons show the picture faded; checked buttons sit on the dark header colour.
    constexpr qreal disabledOpacity = 90.0 / 255.0;
    // Two versions of the drawing go in, one in the given colour and one in white. The fade is
    // multiplied by the colour's own alpha: a solid colour gives about 0.35, and one at half alpha
    // about 0.18, so a translucent icon still fades when disabled.
    return artIcon(drawing(picture, color), drawing(picture, Qt::white), color.alphaF() * disabledOpacity);
}

} // namespace melodrix
