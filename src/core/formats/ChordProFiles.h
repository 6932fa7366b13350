#pragma once

#include <QHash>
#include <QString>

namespace melodrix {

class TitleArena;

// The title of a ChordPro file as chordProTitle() reads it from the whole file, reading no
// more of the file than it needs: the head up to the title, and the rest only when the
// title comes late or not at all. Throws Error naming the file when it cannot be read.
QString chordProFileTitle(const QString& path);

// Adds the titles of a folder's ChordPro sheets (see ChordPro.h) to `list`, each by its
// {title} with the escapes of entry names, or by its file's name without extension when it
// has none, cannot be read, or its title is taken; a sheet whose name is taken too is left
// out, and so is one that `files` holds already. `files` gets the path of each sheet added,
// by the key of its title. A catalogue lists a user's ChordPro sheets through this.
void listChordProSheets(const QString& folder, TitleArena& list, QHash<QString, QString>& files);

} // namespace melodrix
