#pragma once

#include <QString>

namespace melodrix {

// The text without the title block it opens with, when that block names `title`: a
// line of the title alone, or framed by separator lines (==== or ----), as user files
// and most catalogue texts begin. The blank lines after it go too. A text that opens
// otherwise comes back unchanged, so printing it under a heading shows the title once.
QString withoutTitleBlock(const QString& text, const QString& title);

} // namespace melodrix
