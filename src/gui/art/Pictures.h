#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace melodrix {

// The program's own pictures: line drawings in one colour (SVG files in the resources),
// drawn at any size.
enum class Picture {
    Logo,
    Home,
    About,
    Update,
    Donate,
    Lyrics,
    Chords,
    Songs,
    Online,
    Support,
    More,
    Save,
    Copy,
    Watch,
    Add,
    Delete,
    Edit,
    Accept,
    Cancel,
    Folder,
    Remove,
    Clean,
    Play,
    Search,
    AutoScroll,
    Pause,
    Slower,
    Faster,
    Print,
    Pdf,
    SetList,
    Reset,
    Previous,
    Next,
    ChordPro,
    Import,
    ExportSongs,
    OpenLyrics
};

// The picture in `color`; checked buttons show it in white, disabled ones faded.
QIcon pictureIcon(Picture picture, const QColor& color = QColor(40, 85, 156));
// The picture in `color` at `size` device-independent pixels square.
QPixmap picturePixmap(Picture picture, int size, const QColor& color = QColor(40, 85, 156));

} // namespace melodrix
