// The table and script formats of the field's other programs: VideoPsalm's song books,
// ZionWorx's and Worship Assistant's CSV exports.
#include "core/base/Error.h"
#include "core/formats/OtherSongParts.h"
#include "core/formats/SongText.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

namespace melodrix {

namespace {

    // Rows of comma-separated fields, a field in double quotes when it holds commas, quotes
    // ("" for one) or line breaks.
    QList<QStringList> csvRows(QStringView text)
    {
        QList<QStringList> rows;
        QStringList row;
        QString field;
        bool quoted = false;
        bool rowHasData = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (quoted) {
                if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else if (c == u'"') {
                    quoted = false;
                } else {
                    field += c;
                }
                continue;
            }
            if (c == u'"') {
                quoted = true;
                rowHasData = true;
            } else if (c == u',') {
                row.append(field);
                field.clear();
                rowHasData = true;
            } else if (c == u'\n') {
                if (rowHasData || !field.isEmpty()) {
                    row.append(field);
                    rows.append(row);
                }
                row.clear();
                field.clear();
                rowHasData = false;
            } else if (c != u'\r') {
                field += c;
                rowHasData = true;
            }
        }
        if (rowHasData || !field.isEmpty()) {
            row.append(field);
            rows.append(row);
        }
        return rows;
    }

    // Verses parted by empty lines.
    QList<SongDraft::Verse> versesByParagraph(const QString& text)
    {
        QList<SongDraft::Verse> verses(1);
        for (const QString& line : textLines(text)) {
            if (line.trimmed().isEmpty()) {
                if (!verses.last().lines.isEmpty())
                    verses.append(SongDraft::Verse {});
            } else {
                verses.last().lines.append(line);
            }
        }
        return verses;
    }

    QString withLineFeeds(QString text)
    {
        return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    }

} // namespace

SongDraft readZionWorx(const QString& text)
{
    // Number, title, second title, lyrics, writer, copyright, keywords, style.
    const QList<QStringList> rows = csvRows(text);
    if (rows.isEmpty() || rows.first().size() < 4)
        throw Error(QCoreApplication::translate("OtherSongs", "its first row holds no song's title and lyrics"));
    const QStringList& row = rows.first();
    SongDraft draft;
    draft.title = row.value(1);
    draft.verses = versesByParagraph(withLineFeeds(row.value(3)));
    draft.authors = splitAuthors(row.value(4));
    draft.about.append({ QStringLiteral("Copyright"), row.value(5) });
    return draft;
}

SongDraft readWorshipAssistant(const QString& text)
{
    const QList<QStringList> rows = csvRows(text);
    if (rows.size() < 2)
        throw Error(QCoreApplication::translate("OtherSongs", "it holds a heading but no song"));
    QHash<QString, qsizetype> column;
    for (qsizetype i = 0; i < rows.first().size(); ++i)
        column.insert(rows.first()[i].trimmed().toUpper(), i);
    const QStringList& row = rows[1];
    const auto value = [&](const char* name) {
        const QString v = row.value(column.value(QLatin1String(name), -1)).trimmed();
        return v == u"NULL" ? QString() : v;
    };
    SongDraft draft;
    draft.title = value("TITLE");
    draft.authors = splitAuthors(value("AUTHOR"));
    draft.about.append({ QStringLiteral("Copyright"), value("COPYRIGHT") });
    draft.key = value("PRIKEY");
    for (const QString& item : value("ROADMAP").split(u',', Qt::SkipEmptyParts))
        draft.order.append(item.trimmed());
    // The lyrics marked in sections ("[1]", "[C]"), else as chords over words, a chord line
    // opening with "." and a lyric line with a blank.
    QString lyrics = value("LYRICS2");
    const bool marked = !lyrics.isEmpty();
    if (!marked)
        lyrics = value("LYRICS");
    static const QRegularExpression mark(QStringLiteral("^\\[(\\w{1,4})\\]$"));
    SongDraft::Verse verse;
    for (const QString& line : textLines(withLineFeeds(lyrics))) {
        const QRegularExpressionMatch m = mark.match(line.trimmed());
        if (m.hasMatch()) {
            draft.verses.append(verse);
            verse = {};
            verse.label = m.captured(1);
        } else if (!marked && line.startsWith(u'.')) {
            continue;
        } else if (!marked && line.trimmed().isEmpty()) {
            draft.verses.append(verse);
            verse = {};
        } else {
            verse.lines.append(marked ? line : line.mid(1));
        }
    }
    draft.verses.append(verse);
    for (SongDraft::Verse& v : draft.verses) {
        if (v.label.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
            v.label = QStringLiteral("chorus");
    }
    for (QString& item : draft.order) {
        if (item.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
            item = QStringLiteral("chorus");
    }
    return draft;
}

SongDraft readVideoPsalm(const QString& text)
{
    // A script's object: keys without quotes, strings in double quotes with line breaks in
    // them. The book's first song is read: its fields, and the "Text" of each of its verses.
    struct Container {
        QChar kind;
        QString key;
    };
    QList<Container> stack;
    QString key;
    SongDraft draft;
    const auto inSong = [&stack] { return stack.size() == 3 && stack[1].key == u"Songs"; };
    const auto inVerse
        = [&stack] { return stack.size() == 5 && stack[1].key == u"Songs" && stack[3].key == u"Verses"; };
    bool songDone = false;
    for (qsizetype i = 0; i < text.size() && !songDone; ++i) {
        const QChar c = text[i];
        if (c == u'{' || c == u'[') {
            stack.append({ c, key });
            key.clear();
        } else if (c == u'}' || c == u']') {
            if (stack.isEmpty())
                throw Error(QCoreApplication::translate("OtherSongs", "a bracket closes that no bracket opened"));
            if (inSong() && c == u'}')
                songDone = true;
            stack.removeLast();
            key.clear();
        } else if (c == u'"') {
            QString value;
            ++i;
            while (i < text.size() && text[i] != u'"') {
                if (text[i] == u'\\' && i + 1 < text.size())
                    ++i;
                value += text[i];
                ++i;
            }
            if (inVerse() && key == u"Text") {
                draft.verses.append({ QString(), textLines(withLineFeeds(value)) });
            } else if (inSong()) {
                if (key == u"Text")
                    draft.title = value;
                else if (key == u"Author")
                    draft.authors = splitAuthors(value) + draft.authors;
                else if (key == u"Composer")
                    draft.authors += splitAuthors(value);
                else if (key == u"Copyright")
                    draft.about.append({ QStringLiteral("Copyright"), value });
                else if (key == u"CCLI")
                    draft.about.append({ QStringLiteral("CCLI"), value });
            } else if (key.isEmpty() && stack.size() < 3) {
                // a quoted key, as a strict writer gives it
                key = value;
                continue;
            }
            key.clear();
        } else if (c.isLetterOrNumber() || c == u'_') {
            qsizetype end = i;
            while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_' || text[end] == u'-'))
                ++end;
            const QString word = text.sliced(i, end - i);
            i = end - 1;
            qsizetype next = end;
            while (next < text.size() && text[next].isSpace())
                ++next;
            key = next < text.size() && text[next] == u':' ? word : QString();
        }
    }
    if (stack.size() > 3 && !songDone)
        throw Error(QCoreApplication::translate("OtherSongs", "the song book ends inside a song"));
    return draft;
}

} // namespace melodrix
