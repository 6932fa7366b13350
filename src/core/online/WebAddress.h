#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace melodrix {

// Fills every "%s" of an address template with a search text: the text is trimmed of
// blanks and control characters, "%", "&", "#" and "+" are percent-encoded so that they
// cannot end or split the query, and blanks become "+". Empty when nothing is left of
// the text.
QString searchAddress(QStringView addressTemplate, QStringView text);

// Percent-encodes every byte of the UTF-8 text except the letters A to Z, a to z and the
// digits, dots included ("." becomes "%2E"), as the share pages expect their address.
QString percentEncodeAll(QStringView text);

// The share pages of the two social networks for the program's web address.
QString facebookShareUrl(const QString& facebookBase, const QString& programUrl);
QString twitterShareUrl(const QString& twitterBase, const QString& programUrl);

// The search text of the online search page as it goes into a site's address: the
// entry-name escapes of "*", "/", ":" and "?", and the characters that would cut or split
// the address ("&", "#", "+", "%") percent-encoded. Everything else stays as typed.
QString encodeSearchText(QStringView text);

// Replaces every "%s" of an address template with the text.
QString fillAddressTemplate(QString addressTemplate, const QString& text);

// A query ("key=value&key=value") whose values read back exactly as given: "&", "=",
// "#", "+", "%", blanks and letters outside ASCII are percent-encoded.
QString encodedQuery(const QList<std::pair<QString, QString>>& items);

// True for an absolute http or https address with a host: the only kind of address
// a downloaded file may make the program open.
bool isWebAddress(const QString& address);

} // namespace melodrix
