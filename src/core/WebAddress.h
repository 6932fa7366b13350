#pragma once

#include <QString>

namespace melodrix {

// Fills every "%s" of an address template with a search text: the text is trimmed of
// blanks and control characters, "%", "&", "#" and "+" are percent-encoded so that they
// cannot end or split the query, and blanks become "+". Empty when nothing is left of
// the text.
QString searchAddress(QStringView addressTemplate, QStringView text);

} // namespace melodrix
