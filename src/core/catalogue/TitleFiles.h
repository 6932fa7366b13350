#pragma once

#include <QString>

namespace melodrix {

class TitleArena;

// Adds the names, without extension, of a folder's files that match `mask` to `list`,
// skipping names already there (letter case ignored). Ordinary and hidden files count;
// folders do not. Names come in the order the file system gives them.
void ListTitleFiles(const QString& folder, const QString& mask, TitleArena& list);

// The file `name` in `folder`, found ignoring the letter case of the name when no file
// of that exact name exists. Returns the exact path when nothing matches either.
QString findFileIgnoringCase(const QString& folder, const QString& name);

} // namespace melodrix
