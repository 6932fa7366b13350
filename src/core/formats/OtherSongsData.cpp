// VideoPsalm's song books: a script's object rather than JSON.
#include "core/base/Error.h"
#include "core/formats/OtherSongParts.h"
#include "core/formats/SongText.h"

#include <QCoreApplication>

namespace melodrix {

namespace {

    // CRLF has to be replaced first: if lone carriage returns went before it, one "\r\n" would
    // become two line feeds and each break would add an empty line.
    QString withLineFeeds(QString text)
    {
        return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    }

} // namespace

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
    // Depth three is the book's object, the array under its key Songs, and one song's object; a
    // verse lies two deeper, in an object of the array under Verses.
    const auto inSong = [&stack] { return stack.size() == 3 && stack[1].key == u"Songs"; };
    const auto inVerse
        = [&stack] { return stack.size() == 5 && stack[1].key == u"Songs" && stack[3].key == u"Verses"; };
    bool songDone = false;
    // Colons, commas and white space match no branch, so a key lasts from its word to the value
    // after the colon.
    for (qsizetype i = 0; i < text.size() && !songDone; ++i) {
        const QChar c = text[i];
        if (c == u'{' || c == u'[') {
            stack.append({ c, key });
            key.clear();
        } else if (c == u'}' || c == u']') {
            if (stack.isEmpty())
                throw Error(QCoreApplication::translate("OtherSongs", "a bracket closes that no bracket opened"));
            // Tested before the pop, while the stack still has the song's depth. Closing the first
            // song ends the loop, so later songs are not read.
            if (inSong() && c == u'}')
                songDone = true;
            stack.removeLast();
            key.clear();
        } else if (c == u'"') {
            QString value;
            ++i;
            while (i < text.size() && text[i] != u'"') {
                // The backslash is dropped and the character after it kept, so \" stays in the
                // value and does not end the string.
                if (text[i] == u'\\' && i + 1 < text.size())
                    ++i;
                value += text[i];
                ++i;
            }
            if (inVerse() && key == u"Text") {
                draft.verses.append({ QString(), textLines(withLineFeeds(value)) });
            } else if (inSong()) {
                // Authors go in front and composers behind, so the order of the two fields in the
                // text does not matter.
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
            // One short of the end, because the loop's own ++i steps on.
            i = end - 1;
            qsizetype next = end;
            while (next < text.size() && text[next].isSpace())
                ++next;
            // A word counts as a key just when a colon follows, with or without spaces; true or 12
            // clears the key.
            key = next < text.size() && text[next] == u':' ? word : QString();
        }
    }
    if (stack.size() > 3 && !songDone)
        throw Error(QCoreApplication::translate("OtherSongs", "the song book ends inside a song"));
    return draft;
}

} // namespace melodrix
