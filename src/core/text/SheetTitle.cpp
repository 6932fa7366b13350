/*
 * Strips the title from the start of a text in one forward walk over its lines. Any step that does
 * not match returns the text as it came.
 */
#include "SheetTitle.h"

#include <QList>

#include <algorithm>

namespace melodrix {

namespace {

    bool isSeparator(QStringView line)
    {
        line = line.trimmed();
        // The line must be of one sign throughout: "===" passes, "==" is too short and "=-=" is
        // mixed.
        return line.size() >= 3 && (std::all_of(line.begin(), line.end(), [](QChar c) {
            return c == u'=';
        }) || std::all_of(line.begin(), line.end(), [](QChar c) { return c == u'-'; }));
    }

} // namespace

QString withoutTitleBlock(const QString& text, const QString& title)
{
    const QString wanted = title.trimmed();
    if (wanted.isEmpty())
        return text;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    qsizetype at = 0;
    const auto skipBlank = [&] {
        while (at < lines.size() && lines[at].trimmed().isEmpty())
            ++at;
    };
    skipBlank();
    const bool framed = at < lines.size() && isSeparator(lines[at]);
    if (framed)
        ++at;
    if (at >= lines.size() || lines[at].trimmed().compare(wanted, Qt::CaseInsensitive) != 0)
        return text;
    ++at;
    if (framed) {
        // A frame that was opened must also be closed right after the title.
        if (at >= lines.size() || !isSeparator(lines[at]))
            return text;
        ++at;
    }
    skipBlank();
    if (at >= lines.size())
        return QString();
    // The lines are views into the text itself, so the pointer difference is an index in it.
    return text.mid(lines[at].data() - text.data());
}

} // namespace melodrix
