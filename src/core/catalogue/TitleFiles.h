#pragma once

#include <QHash>
#include <QString>

namespace melodrix {

class TitleArena;

// Adds the names, without extension, of a folder's files that match `mask` to `list`,
// skipping names already there (letter case ignored). Ordinary and hidden files count;
// folders do not. Names come in the order the file system gives them.
void ListTitleFiles(const QString& folder, const QString& mask, TitleArena& list);

// Adds the titles of a folder's ChordPro sheets (see ChordPro.h) to `list`, each by its
// {title} with the escapes of entry names, or by its file's name without extension when it
// has none, cannot be read, or its title is taken; a sheet whose name is taken too is left
// out. `files` gets the path of each sheet added, by the key of its title.
void ListChordProFiles(const QString& folder, TitleArena& list, QHash<QString, QString>& files);

// The file `name` in `folder`, found ignoring the letter case of the name when no file
// of that exact name exists. Returns the exact path when nothing matches either.
QString findFileIgnoringCase(const QString& folder, const QString& name);

} // namespace melodrix
