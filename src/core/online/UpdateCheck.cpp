/*
 * Finds one product's version and link in a text laid out in INI style, and tells whether one
 * version is newer than another. A file that cannot be read gives an empty entry, and
 * IsNewerVersion() answers false for an empty version, so such a failure ends as "nothing newer"
 * without an error.
 */
#include "UpdateCheck.h"

#include "core/base/Error.h"
#include "core/text/CodePage.h"
#include "core/text/TextFile.h"

#include <QList>

#include <array>

namespace melodrix {

namespace {

    std::array<int, 3> versionParts(QStringView text)
    {
        // The added zeros guarantee three parts to index: "2" becomes "2.0.0". Parts after the
        // third are ignored, and a part that is no number, such as "3b", counts as 0.
        const QString padded = text.toString() + QStringLiteral(".0.0");
        const QList<QStringView> parts = QStringView(padded).split(u'.');
        std::array<int, 3> numbers {};
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const int n = parts[i].toInt(&ok);
            numbers[i] = ok ? n : 0;
        }
        return numbers;
    }

} // namespace

bool IsNewerVersion(QStringView current, QStringView latest)
{
    if (current.isEmpty() || latest.isEmpty())
        return false;
    const auto now = versionParts(current);
    const auto published = versionParts(latest);
    // Each weight outweighs all that follow it, so the scores compare the triples in
    // dictionary order.
    constexpr int weights[3] = { 8, 4, 2 };
    // From 1.9.9 to 2.0.0 the latest scores 8 and the current 4 + 2 = 6, so it is newer. Equal
    // versions score 0 each, which is not newer.
    int currentScore = 0;
    int latestScore = 0;
    for (int i = 0; i < 3; ++i) {
        if (published[i] > now[i])
            latestScore += weights[i];
        else if (published[i] < now[i])
            currentScore += weights[i];
    }
    return latestScore > currentScore;
}

UpdateEntry parseUpdateFile(QByteArrayView bytes, int productNo)
{
    // A mark of UTF-8 in front is no part of the first line; the rest is 8-bit text.
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.sliced(3));
    else
        text = CodePage::decode(bytes);

    const QString section = QString::number(productNo);
    UpdateEntry entry;
    bool inSection = false;
    bool seenVersion = false;
    bool seenLink = false;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView raw : lines) {
        // Trimming also removes the "\r" left over from splitting "\r\n" lines at "\n".
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // Only the first section of that name counts, as with the system's reader.
            if (inSection)
                break;
            // A header without "]" gives an end of -1 and matches no product. Blanks inside the
            // brackets are ignored, so "[ 7 ]" is the section of product 7.
            inSection = end > 0 && line.sliced(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        // Split at the first equals sign only, so a link may hold more of them in its query.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QStringView key = line.first(equals).trimmed();
        const QStringView value = line.sliced(equals + 1).trimmed();
        // The first Version line counts even if its value is empty; the flag, not the text, marks
        // it as seen. DLink works the same way.
        if (!seenVersion && key.compare(u"Version", Qt::CaseInsensitive) == 0) {
            entry.version = value.toString();
            seenVersion = true;
        } else if (!seenLink && key.compare(u"DLink", Qt::CaseInsensitive) == 0) {
            entry.link = value.toString();
            seenLink = true;
        }
    }
    return entry;
}

UpdateEntry readUpdateFile(const QString& path, int productNo)
{
    try {
        return parseUpdateFile(readTextFile(path, noSizeCap), productNo);
    } catch (const Error&) {
        return {};
    }
}

QString updateFileUrl(const QString& baseUrl)
{
    return baseUrl + QStringLiteral("/update.php");
}

} // namespace melodrix
