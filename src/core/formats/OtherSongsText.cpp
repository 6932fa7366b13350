// The text formats of the field's other programs: CCLI SongSelect's text and .usr
// downloads, SongPro, Lyrix and Singing the Faith.
#include "core/base/Error.h"
#include "core/formats/OtherSongParts.h"
#include "core/formats/RtfText.h"
#include "core/formats/SongText.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace melodrix {

namespace {

    // The names programs give their sections, as a label line alone says them.
    bool isSectionName(const QString& line)
    {
        static const QRegularExpression name(
            QStringLiteral(
                "^(verse|vers|strophe|chorus|refrain|bridge|pre-?chorus|pre-?refrain|pre-?bridge|intro|outro|ending|"
                "coda|tag|misc|interlude|zwischenspiel|instrumental|solo|vamp|teil|part|unbekannt|unknown|unbenannt|"
                "vorspiel|nachspiel|schluss|ende|special|channel)(\\s+[0-9a-z]{1,3})?[.:]?$"),
            QRegularExpression::CaseInsensitiveOption);
        return name.match(line.trimmed()).hasMatch();
    }

    // Text split at empty lines into paragraphs of lines.
    QList<QStringList> paragraphs(const QStringList& lines)
    {
        QList<QStringList> out;
        QStringList current;
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty()) {
                if (!current.isEmpty())
                    out.append(current);
                current.clear();
            } else {
                current.append(line);
            }
        }
        if (!current.isEmpty())
            out.append(current);
        return out;
    }

    // "Key=value" header lines.
    std::pair<QString, QString> keyValue(const QString& line)
    {
        const qsizetype at = line.indexOf(u'=');
        if (at < 0)
            return {};
        return { line.first(at).trimmed(), line.sliced(at + 1).trimmed() };
    }

    // Between the names of a list of authors: "Ann | Bob", "Ann, Bob".
    const QRegularExpression& namesBetween()
    {
        static const QRegularExpression between(QStringLiteral("\\s*[|,]\\s*"));
        return between;
    }

    // "Words: John Newton" as the name alone.
    QString withoutByline(const QString& author)
    {
        static const QRegularExpression byline(
            QStringLiteral("^(Words|Music|Words and Music|Words & Music|Text|Musik|Text und Musik)\\s*:\\s*"),
            QRegularExpression::CaseInsensitiveOption);
        return QString(author).remove(byline);
    }

} // namespace

SongDraft readSongSelectText(const QString& text)
{
    const QStringList lines = textLines(text);
    SongDraft draft;
    qsizetype i = 0;
    while (i < lines.size() && lines[i].trimmed().isEmpty())
        ++i;
    draft.title = lines.value(i++).trimmed();
    // The song runs to its facts: the authors, "CCLI Song #" and the copyright, in either
    // order, then the licence's lines.
    qsizetype end = i;
    while (end < lines.size() && !lines[end].startsWith(QLatin1String("CCLI Song #")))
        ++end;
    qsizetype songEnd = end;
    static const QRegularExpression ccli(QStringLiteral("^CCLI Song #\\s*(\\S+)"));
    const QRegularExpressionMatch number = ccli.match(lines.value(end));
    if (number.hasMatch())
        draft.about.append({ QStringLiteral("CCLI"), number.captured(1) });
    QStringList facts;
    if (end < lines.size() && end > i && !lines[end - 1].trimmed().isEmpty()) {
        // the authors' line stands just before the number
        songEnd = end - 1;
        facts.append(lines[end - 1]);
        facts.append(lines.value(end + 1));
    } else {
        facts.append(lines.value(end + 1));
        facts.append(lines.value(end + 2));
    }
    for (const QString& fact : std::as_const(facts)) {
        const QString trimmed = fact.trimmed();
        if (trimmed.startsWith(u'©') || trimmed.startsWith(QLatin1String("(c)"), Qt::CaseInsensitive)
            || trimmed.startsWith(QLatin1String("Copyright"), Qt::CaseInsensitive))
            draft.about.append({ QStringLiteral("Copyright"), trimmed });
        else if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1String("CCLI")))
            draft.authors = trimmed.split(namesBetween(), Qt::SkipEmptyParts);
    }
    for (const QStringList& paragraph : paragraphs(lines.mid(i, songEnd - i))) {
        SongDraft::Verse verse;
        QStringList body = paragraph;
        if (body.size() > 1 && isSectionName(body.first()))
            verse.label = body.takeFirst().trimmed();
        else if (body.size() == 1 && isSectionName(body.first()))
            continue;
        verse.lines = body;
        draft.verses.append(verse);
    }
    return draft;
}

SongDraft readSongSelectUsr(const QString& text)
{
    SongDraft draft;
    QStringList fields;
    QString words;
    for (const QString& line : textLines(text)) {
        const auto [key, value] = keyValue(line);
        if (key == u"Title")
            draft.title = value;
        else if (key == u"Author")
            draft.authors = value.split(namesBetween(), Qt::SkipEmptyParts);
        else if (key == u"Copyright")
            draft.about.append({ QStringLiteral("Copyright"), value });
        else if (key == u"Keys")
            draft.key = value;
        else if (key == u"Fields")
            fields = value.split(QLatin1String("/t"));
        else if (key == u"Words")
            words = value;
        else if (line.startsWith(QLatin1String("[S A"))) {
            const QString number = line.trimmed().mid(4).chopped(1);
            if (!number.isEmpty())
                draft.about.append({ QStringLiteral("CCLI"), number });
        }
    }
    const QStringList verses = words.split(QLatin1String("/t"));
    for (qsizetype v = 0; v < verses.size(); ++v) {
        SongDraft::Verse verse;
        verse.label = fields.value(v);
        verse.lines = verses[v].split(QLatin1String("/n"));
        draft.verses.append(verse);
    }
    return draft;
}

SongDraft readSongPro(const QString& text)
{
    // "#T" the title, "#A" the author, "#R" the copyright, "#C" comments, "#1".. the verses,
    // each field's value the lines after it (RTF in the verses and comments).
    SongDraft draft;
    QString field;
    QStringList value;
    const auto flush = [&draft, &field, &value] {
        const QString joined = value.join(u'\n');
        if (field == u"T")
            draft.title = joined.trimmed();
        else if (field == u"A")
            draft.authors = splitAuthors(withoutByline(rtfToText(joined).simplified()));
        else if (field == u"R")
            draft.about.append({ QStringLiteral("Copyright"), rtfToText(joined).simplified() });
        else if (!field.isEmpty() && field[0].isDigit())
            draft.verses.append({ QStringLiteral("v") + field, textLines(rtfToText(joined)) });
        value.clear();
    };
    static const QRegularExpression fieldLine(QStringLiteral("^#([A-Z]|\\d+)\\s*$"));
    for (const QString& line : textLines(text)) {
        const QRegularExpressionMatch m = fieldLine.match(line);
        if (m.hasMatch()) {
            flush();
            field = m.captured(1);
        } else {
            value.append(line);
        }
    }
    flush();
    for (SongDraft::Verse& verse : draft.verses) {
        for (QString& line : verse.lines)
            line = line.trimmed();
    }
    return draft;
}

SongDraft readLyrix(const QString& text)
{
    const QStringList lines = textLines(text);
    static const QRegularExpression rule(QStringLiteral("^-{10,}\\s*$"));
    qsizetype i = 0;
    while (i < lines.size() && !rule.match(lines[i]).hasMatch())
        ++i;
    SongDraft draft;
    draft.title = lines.value(i + 2).trimmed();
    i += 4;
    // The song runs to a rule; after it the song may stand again, then its facts.
    qsizetype end = i;
    while (end < lines.size() && !rule.match(lines[end]).hasMatch())
        ++end;
    static const QRegularExpression ccli(QStringLiteral("^CCLI no\\.?:\\s*(\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression by(QStringLiteral("^(Words|Music|Words/Music|Words and Music):\\s*(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    // The facts may close the song instead: its last paragraph, when that opens with its
    // CCLI number.
    QList<QStringList> song = paragraphs(lines.mid(i, end - i));
    QStringList facts = lines.mid(end);
    if (!song.isEmpty() && ccli.match(song.last().first().trimmed()).hasMatch())
        facts = song.takeLast() + facts;
    for (const QStringList& paragraph : std::as_const(song))
        draft.verses.append({ QString(), paragraph });
    for (const QString& fact : std::as_const(facts)) {
        const QString line = fact.trimmed();
        if (const auto m = ccli.match(line); m.hasMatch())
            draft.about.append({ QStringLiteral("CCLI"), m.captured(1) });
        else if (const auto m2 = by.match(line); m2.hasMatch())
            draft.authors += m2.captured(2).split(namesBetween(), Qt::SkipEmptyParts);
        else if (line.contains(QLatin1String("Public Domain"), Qt::CaseInsensitive) || line.startsWith(u'©'))
            draft.about.append({ QStringLiteral("Copyright"), line });
    }
    return draft;
}

SongDraft readSingingTheFaith(const QString& text)
{
    // Verses numbered at the margin ("1   Amazing grace"), their other lines indented, a
    // chorus indented further; the authors on a line at the margin after the song, then
    // the edition's note.
    const QStringList lines = textLines(text);
    SongDraft draft;
    static const QRegularExpression numbered(QStringLiteral("^(\\d{1,2}) {2,}(\\S.*)$"));
    SongDraft::Verse verse;
    bool songDone = false;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) {
            if (!verse.lines.isEmpty())
                draft.verses.append(verse);
            verse = {};
            continue;
        }
        if (songDone)
            continue;
        if (const auto m = numbered.match(line); m.hasMatch()) {
            verse.label = QStringLiteral("v") + m.captured(1);
            verse.lines.append(m.captured(2).trimmed());
        } else if (line.startsWith(u' ')) {
            if (verse.lines.isEmpty() && verse.label.isEmpty())
                verse.label = QStringLiteral("c");
            verse.lines.append(line.trimmed());
        } else if (!draft.verses.isEmpty() || !verse.lines.isEmpty()) {
            if (!verse.lines.isEmpty())
                draft.verses.append(verse);
            verse = {};
            draft.authors.append(line.trimmed());
            songDone = true;
        }
    }
    if (!verse.lines.isEmpty())
        draft.verses.append(verse);
    if (!draft.verses.isEmpty())
        draft.title = draft.verses.first().lines.value(0);
    return draft;
}

SongDraft readSundayPlus(const QString& text)
{
    // A Lingo property list: "#Name: value" pairs in brackets, a string value in double
    // quotes; each slide a "#CellN" list whose "#rtf" string holds its words, with "\^92" for
    // the byte RTF writes as "\'92".
    SongDraft draft;
    static const QRegularExpression property(QStringLiteral("#(\\w+):\\s*\""));
    qsizetype at = 0;
    QRegularExpressionMatch m;
    while ((m = property.match(text, at)).hasMatch()) {
        const qsizetype start = m.capturedEnd();
        const qsizetype end = text.indexOf(u'"', start);
        if (end < 0)
            break;
        const QString name = m.captured(1).toLower();
        const QString value = text.sliced(start, end - start);
        at = end + 1;
        if (name == u"title")
            draft.title = value;
        else if (name == u"author")
            draft.authors = splitAuthors(value);
        else if (name == u"copyright")
            draft.about.append({ QStringLiteral("Copyright"), value });
        else if (name == u"ccli")
            draft.about.append({ QStringLiteral("CCLI"), value });
        else if (name == u"rtf")
            draft.verses.append({ QString(),
                textLines(rtfToText(QString(value).replace(QLatin1String("\\^"), QLatin1String("\\'")))) });
    }
    for (SongDraft::Verse& verse : draft.verses) {
        for (QString& line : verse.lines)
            line = line.trimmed();
    }
    return draft;
}

} // namespace melodrix
