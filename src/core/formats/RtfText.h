#pragma once

#include <QString>

namespace melodrix {

// The plain text of an RTF document (as projection programs keep a slide's words): its
// paragraphs as lines, its fonts, colours, pictures and other hidden parts left out. Text
// that is no RTF comes back as it is. Reads in one pass with an explicit stack of groups,
// so neither deep nesting nor a long file costs more than its size.
QString rtfToText(const QString& rtf);

} // namespace melodrix
