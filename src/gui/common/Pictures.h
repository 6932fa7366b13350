#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace melodrix {

// The program's own pictures, drawn in code so that they scale and need no files.
enum class Picture {
    Logo, Home, About, Update, Donate,
    Lyrics, Chords, Songs, Online, Support, More,
    Save, Copy, Watch, Add, Delete, Edit, Accept, Cancel,
    Folder, Remove, Clean, Play, Search
};

QIcon pictureIcon(Picture picture, const QColor& color = QColor(40, 85, 156));
QPixmap picturePixmap(Picture picture, int size, const QColor& color = QColor(40, 85, 156));

} // namespace melodrix
