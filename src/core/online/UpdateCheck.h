#pragma once

#include <QByteArrayView>
#include <QString>

namespace melodrix {

// True when `latest` is a newer version than `current`. Versions are integers joined by
// dots; only the first three parts count, missing parts are 0 and a part that is no
// integer counts as 0. An empty text on either side is never newer.
bool IsNewerVersion(QStringView current, QStringView latest);

// What the update server publishes for one product.
struct UpdateEntry {
    QString version = QStringLiteral("-"); // "-" when the key is missing
    QString link; // the download page; empty when missing
};

// Reads the section named by the product number from an update file: INI text whose
// section and key names match without regard to case, with blanks around values
// dropped. Anything that is no such text, or a missing section, gives the defaults.
UpdateEntry parseUpdateFile(QByteArrayView bytes, int productNo);
// The same for a file on disk; a missing or unreadable file gives the defaults.
UpdateEntry readUpdateFile(const QString& path, int productNo);

// The address of the update file on a server given by its base URL.
QString updateFileUrl(const QString& baseUrl);

} // namespace melodrix
