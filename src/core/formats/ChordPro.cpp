#include "ChordPro.h"

#include "core/base/Error.h"
#include "core/chords/ChordNotation.h"
#include "core/formats/SongText.h"

#include <QCoreApplication>

#include <algorithm>

namespace melodrix {

namespace {

    QString tr(const char* text)
    {
        return QCoreApplication::translate("ChordPro", text);
    }

    QStringView trimmedView(QStringView s)
    {
        return s.trimmed();
    }

    struct Directive {
        QString name; // in small letters
        QString value; // trimmed
    };

    // A line that is a directive: "{name}", "{name: value}" or "{name value}", blanks
    // around allowed.
    std::optional<Directive> directiveOf(QStringView line)
    {
        const QStringView trimmed = trimmedView(line);
        if (trimmed.size() < 2 || trimmed.front() != u'{' || trimmed.back() != u'}')
            return std::nullopt;
        const QStringView inner = trimmed.sliced(1, trimmed.size() - 2).trimmed();
        qsizetype end = 0;
        while (end < inner.size() && inner[end] != u':' && !inner[end].isSpace())
            ++end;
        Directive directive { inner.first(end).toString().toLower(), QString() };
        if (end < inner.size())
            directive.value = inner.sliced(end + 1).trimmed().toString();
        return directive;
    }

    bool isOneOf(const QString& name, std::initializer_list<const char16_t*> names)
    {
        return std::any_of(names.begin(), names.end(), [&](const char16_t* n) { return name == QStringView(n); });
    }

    bool isHex(QChar c)
    {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    // A \uXXXX escape at `i`.
    bool isEscapeAt(QStringView s, qsizetype i)
    {
        if (i + 6 > s.size() || s[i] != u'\\' || s[i + 1] != u'u')
            return false;
        return std::all_of(s.begin() + i + 2, s.begin() + i + 6, isHex);
    }

    QString unescape(QStringView s)
    {
        if (!s.contains(u'\\'))
            return s.toString();
        QString out;
        out.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (isEscapeAt(s, i)) {
                out += QChar(char16_t(s.sliced(i + 2, 4).toUInt(nullptr, 16)));
                i += 5;
            } else {
                out += s[i];
            }
        }
        return out;
    }

    QString escapeCode(char16_t c)
    {
        return QStringLiteral("\\u") + QString::number(int(c), 16).rightJustified(4, u'0').toUpper();
    }

    QList<ChordProPiece> piecesOf(QStringView line, int lineNumber)
    {
        QList<ChordProPiece> pieces;
        int chords = 0;
        qsizetype textStart = 0;
        const auto flushText = [&](qsizetype end) {
            if (end > textStart)
                pieces.append({ false, unescape(line.sliced(textStart, end - textStart)) });
        };
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] != u'[')
                continue;
            const qsizetype close = line.indexOf(u']', i + 1);
            if (close < 0)
                break; // an open bracket with no end is text
            flushText(i);
            if (close > i + 1) {
                if (++chords > chordProMaxChordsPerLine)
                    throw Error(tr("line %1 holds more than %2 chords").arg(lineNumber).arg(chordProMaxChordsPerLine));
                pieces.append({ true, unescape(line.sliced(i + 1, close - i - 1)) });
            }
            i = close;
            textStart = close + 1;
        }
        flushText(line.size());
        return pieces;
    }

    bool hasChord(const QList<ChordProPiece>& pieces)
    {
        return std::any_of(pieces.begin(), pieces.end(), [](const ChordProPiece& p) { return p.chord; });
    }

    void chopTrailingBlanks(QString& s)
    {
        qsizetype end = s.size();
        while (end > 0 && (s[end - 1] == u' ' || s[end - 1] == u'\t'))
            --end;
        s.truncate(end);
    }

    bool isBlank(QChar c)
    {
        return c.isSpace();
    }

    // A line of chords and lyric as the viewer shows it: one line when it has no chords
    // or when, read without its brackets, it is a line of chords ("[C]  [G] |"); otherwise
    // the chords on a line of their own above the lyric, each over the character it stands
    // before, columns counted in characters. Chords that would touch push the lyric apart:
    // with a run of hyphens inside a word, as chord typesetters fill it, so that the word
    // stays one word, and with blanks between words.
    QStringList shownLines(const QList<ChordProPiece>& pieces)
    {
        QString dropped;
        for (const ChordProPiece& piece : pieces)
            dropped += piece.text;
        if (!hasChord(pieces) || isChordLine(dropped))
            return { dropped };
        QString lyric;
        QString chords;
        qsizetype lyricColumns = 0;
        qsizetype chordColumns = 0;
        qsizetype placed = 0; // lyric characters that the chord line has passed
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            const ChordProPiece& piece = pieces[k];
            if (!piece.chord) {
                lyric += piece.text;
                lyricColumns += textColumns(piece.text);
                continue;
            }
            if (!chords.isEmpty() && chordColumns + 1 > lyricColumns) {
                qsizetype next = k + 1;
                while (next < pieces.size() && (pieces[next].chord || pieces[next].text.isEmpty()))
                    ++next;
                const bool inWord = !lyric.isEmpty() && !isBlank(lyric.back()) && next < pieces.size() && next == k + 1
                    && !isBlank(pieces[next].text.front());
                const qsizetype fill = chordColumns + 1 - lyricColumns;
                lyric += QString(fill, inWord ? u'-' : u' ');
                lyricColumns += fill;
            }
            // Under a tab in the lyric a tab in the chord line keeps the columns together.
            while (chordColumns < lyricColumns) {
                placed = indexOfColumn(QStringView(lyric).sliced(placed), 0) + placed;
                chords += placed < lyric.size() && lyric[placed] == u'\t' ? u'\t' : u' ';
                ++chordColumns;
                placed = placed + indexOfColumn(QStringView(lyric).sliced(placed), 1);
            }
            chords += piece.text;
            chordColumns += textColumns(piece.text);
        }
        chopTrailingBlanks(lyric);
        if (lyric.trimmed().isEmpty())
            return { chords };
        return { chords, lyric };
    }

    QString barred(const QString& line)
    {
        return line.isEmpty() ? QStringLiteral("|") : QStringLiteral("| ") + line;
    }

    // Splits a source into lines: "\n", "\r\n" or "\r" end a line, and a final line break
    // adds none.
    QStringList sourceLines(QStringView source)
    {
        QString text = source.toString();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(u'\r', u'\n');
        return textLines(text);
    }

    bool isTabStart(const QString& name)
    {
        return isOneOf(name, { u"start_of_tab", u"sot" });
    }

    bool isTabEnd(const QString& name)
    {
        return isOneOf(name, { u"end_of_tab", u"eot" });
    }

    bool isTitle(const QString& name)
    {
        return isOneOf(name, { u"title", u"t" });
    }

    class SheetReader {
    public:
        explicit SheetReader(ChordProSheet& sheet)
            : m_sheet(sheet)
        {
        }

        void read(QStringView source)
        {
            const QStringList lines = sourceLines(source);
            for (qsizetype i = 0; i < lines.size(); ++i)
                readLine(lines[i], int(i + 1));
        }

        QStringList body;

    private:
        struct ShownLine {
            QString text;
            bool fixed;
        };

        void readLine(const QString& line, int number)
        {
            if (line.size() > chordProMaxLineLength)
                throw Error(tr("line %1 is longer than %2 characters").arg(number).arg(chordProMaxLineLength));
            const auto directive = directiveOf(line);
            if (m_inTab) {
                if (directive && isTabEnd(directive->name))
                    m_inTab = false;
                else
                    show(line, true);
                return;
            }
            if (line.startsWith(u'#'))
                return;
            if (directive) {
                apply(*directive, line);
                return;
            }
            const QList<ChordProPiece> pieces = piecesOf(line, number);
            m_sheet.hasChords = m_sheet.hasChords || hasChord(pieces);
            for (const QString& shown : shownLines(pieces))
                show(shown, false);
        }

        void apply(const Directive& d, const QString& line)
        {
            const QString& n = d.name;
            if (isTitle(n)) {
                if (m_sheet.title.isEmpty())
                    m_sheet.title = d.value;
            } else if (isOneOf(n, { u"subtitle", u"st" })) {
                m_sheet.subtitles.append(d.value);
            } else if (n == u"artist") {
                m_sheet.artist = m_sheet.artist.isEmpty() ? d.value : m_sheet.artist + QStringLiteral(", ") + d.value;
            } else if (n == u"key") {
                m_sheet.key = d.value;
            } else if (n == u"capo") {
                m_sheet.capo = d.value;
            } else if (n == u"tempo") {
                m_sheet.tempo = d.value;
            } else if (isOneOf(n, { u"comment", u"c", u"comment_italic", u"ci", u"comment_box", u"cb" })) {
                show(d.value, false);
            } else if (isOneOf(n, { u"start_of_chorus", u"soc" })) {
                m_inChorus = true;
                m_chorus.clear();
            } else if (isOneOf(n, { u"end_of_chorus", u"eoc" })) {
                if (m_inChorus)
                    m_lastChorus = m_chorus;
                m_inChorus = false;
            } else if (n == u"chorus") {
                repeatChorus();
            } else if (isTabStart(n)) {
                m_inTab = true;
            } else if (isTabEnd(n) || isOneOf(n, { u"start_of_verse", u"sov", u"end_of_verse", u"eov" })) {
                // verses need no mark; a tab end outside a tab ends nothing
            } else if (n == u"define") {
                m_sheet.defines.append(d.value);
            } else if (isOneOf(n, { u"new_page", u"np", u"new_physical_page", u"npp" })) {
                if (m_sheet.pageBreaks.isEmpty() || m_sheet.pageBreaks.last() != body.size())
                    m_sheet.pageBreaks.append(int(body.size()));
            } else {
                m_sheet.otherDirectives.append(line.trimmed());
            }
        }

        void repeatChorus()
        {
            if (m_lastChorus.isEmpty()) {
                show(tr("Chorus"), false);
                return;
            }
            const QList<ShownLine> chorus = m_lastChorus;
            for (const ShownLine& line : chorus)
                add(line.text, line.fixed);
        }

        void show(const QString& text, bool fixed)
        {
            const QString shown = m_inChorus ? barred(text) : text;
            if (m_inChorus)
                m_chorus.append({ shown, fixed });
            add(shown, fixed);
        }

        void add(const QString& text, bool fixed)
        {
            m_length += text.size() + 1;
            if (m_length > chordProMaxShownLength)
                throw Error(tr("the sheet would be longer than %1 characters when shown").arg(chordProMaxShownLength));
            if (fixed)
                m_sheet.fixedLines.append(int(body.size()));
            body.append(text);
        }

        ChordProSheet& m_sheet;
        bool m_inTab = false;
        bool m_inChorus = false;
        QList<ShownLine> m_chorus;
        QList<ShownLine> m_lastChorus;
        qsizetype m_length = 0;
    };

    // The prefixes of the header lines that carry what a sheet says about itself.
    constexpr const char16_t* metaPrefixes[] = { u"Artist: ", u"Key: ", u"Capo: ", u"Tempo: " };

    bool isMetaLine(const QString& line)
    {
        if (line.isEmpty() || line.trimmed() != line || line.contains(u'\n'))
            return false;
        return std::any_of(std::begin(metaPrefixes), std::end(metaPrefixes), [&](const char16_t* prefix) {
            const QStringView p(prefix);
            return line.startsWith(p) && line.size() > p.size();
        });
    }

    QString escapeText(QStringView text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'[' || c == u']' || c == u'{' || c == u'}' || isEscapeAt(text, i))
                out += escapeCode(c.unicode());
            else
                out += c;
        }
        return out;
    }

    // A "#" that begins a line makes it a comment.
    QString guardLineStart(const QString& line)
    {
        return line.startsWith(u'#') ? escapeCode(u'#') + line.sliced(1) : line;
    }

    // A chord line over a lyric line as one ChordPro line, when every word of the chord line
    // is a plain chord and the two lines come back whole from it; nothing otherwise.
    std::optional<QString> mergedLine(const QString& chordLine, const QString& lyric)
    {
        const auto words = chordLineLayout(chordLine);
        if (!words || lyric.trimmed().isEmpty())
            return std::nullopt;
        for (const ChordLineWord& w : *words) {
            if (!w.chord || w.coreStart != w.start || w.coreEnd != w.end)
                return std::nullopt;
        }
        // Columns count characters on both lines: a chord over the second half of a
        // character outside the Basic Multilingual Plane stands before the whole of it.
        QList<ChordProPiece> pieces;
        const qsizetype lyricColumns = textColumns(lyric);
        qsizetype at = 0; // in the lyric
        qsizetype atColumn = 0;
        for (const ChordLineWord& w : *words) {
            const qsizetype column = textColumns(QStringView(chordLine).first(w.start));
            if (column > atColumn) {
                const qsizetype end = indexOfColumn(lyric, column);
                if (end > at)
                    pieces.append({ false, lyric.sliced(at, end - at) });
                if (column > lyricColumns)
                    pieces.append({ false, QString(column - std::max(atColumn, lyricColumns), u' ') });
                at = end;
                atColumn = column;
            }
            pieces.append({ true, chordLine.sliced(w.start, w.end - w.start) });
        }
        if (at < lyric.size())
            pieces.append({ false, lyric.sliced(at) });
        if (shownLines(pieces) != QStringList { chordLine, lyric })
            return std::nullopt;
        return chordProLine(pieces);
    }

    // A chord line with no lyric under it as a line of chords: the chords in brackets, the
    // bars, repeat marks and labels between them as text. Nothing when it would not come back
    // whole.
    std::optional<QString> chordsOnlyLine(const QString& chordLine)
    {
        const auto words = chordLineLayout(chordLine);
        if (!words)
            return std::nullopt;
        QList<ChordProPiece> pieces;
        qsizetype at = 0;
        for (const ChordLineWord& w : *words) {
            if (!w.chord)
                continue;
            if (w.coreStart > at)
                pieces.append({ false, chordLine.sliced(at, w.coreStart - at) });
            pieces.append({ true, chordLine.sliced(w.coreStart, w.coreEnd - w.coreStart) });
            at = w.coreEnd;
        }
        if (at < chordLine.size())
            pieces.append({ false, chordLine.sliced(at) });
        if (shownLines(pieces) != QStringList { chordLine })
            return std::nullopt;
        return chordProLine(pieces);
    }

    bool isNoChord(QStringView word)
    {
        for (QStringView n : { u"N.C.", u"N.C", u"NC" }) {
            if (word.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    QString lyricLine(const QString& line)
    {
        return chordProLine({ { false, line } });
    }

    std::optional<QString> transposedChord(QStringView name, int semitones, bool flats)
    {
        const auto chord = parseChord(name);
        if (!chord)
            return std::nullopt;
        return chordName(*chord, semitones, flats);
    }

} // namespace

bool isChordProFileName(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView ext = fileName.sliced(dot + 1);
    for (QStringView known : { u"cho", u"chordpro", u"chopro", u"crd", u"pro" }) {
        if (ext.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList chordProNameFilters()
{
    return { QStringLiteral("*.cho"), QStringLiteral("*.chordpro"), QStringLiteral("*.chopro"), QStringLiteral("*.crd"),
        QStringLiteral("*.pro") };
}

ChordProSheet readChordPro(QStringView source, const QString& fallbackTitle)
{
    ChordProSheet sheet;
    SheetReader reader(sheet);
    // A sheet written in German or Latin note names is read in letters, as every view
    // shows and moves chords.
    reader.read(chordProInLetters(source));

    const QString separator = sheetSeparator();
    QStringList header { separator, sheet.title.isEmpty() ? fallbackTitle : sheet.title, separator };
    header += sheet.subtitles;
    const std::pair<const char16_t*, const QString*> meta[] = { { u"Artist: ", &sheet.artist },
        { u"Key: ", &sheet.key }, { u"Capo: ", &sheet.capo }, { u"Tempo: ", &sheet.tempo } };
    for (const auto& [prefix, value] : meta) {
        if (!value->isEmpty())
            header.append(QString::fromUtf16(prefix) + *value);
    }
    const int offset = int(header.size());
    for (int& line : sheet.fixedLines)
        line += offset;
    for (int& line : sheet.pageBreaks)
        line += offset;
    sheet.text = (header + reader.body).join(u'\n');
    return sheet;
}

QString chordProTitle(QStringView source)
{
    for (const QString& line : sourceLines(source)) {
        const auto directive = directiveOf(line);
        if (directive && isTitle(directive->name))
            return directive->value;
    }
    return QString();
}

QString withChordProTitle(QStringView source, const QString& title)
{
    QStringList lines = sourceLines(source);
    const QString directive = QStringLiteral("{title: %1}").arg(title);
    const auto found = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        const auto d = directiveOf(line);
        return d && isTitle(d->name);
    });
    if (found != lines.end())
        *found = directive;
    else
        lines.prepend(directive);
    return lines.join(u'\n') + u'\n';
}

QList<ChordDiagram> chordProShapes(const QStringList& defines)
{
    QList<ChordDiagram> shapes;
    for (const QString& define : defines) {
        std::optional<ChordDiagram> shape = parseDefine(define, 6);
        if (!shape)
            shape = parseDefine(define, 4);
        if (shape)
            shapes.append(*shape);
    }
    return shapes;
}

QString transposeChordPro(QStringView written, int semitones, ChordSpelling spelling)
{
    if (spelling == ChordSpelling::Auto && semitones % 12 == 0)
        return written.toString();
    const QString letters = chordProInLetters(written);
    const QStringView source = letters;
    const ChordProSheet sheet = readChordPro(source, QString());
    const bool flats = spelling == ChordSpelling::Auto ? suggestsFlats(sheet.text, semitones, sheet.fixedLines)
                                                       : spelling == ChordSpelling::Flats;
    const QStringList lines = sourceLines(source);
    QStringList out;
    out.reserve(lines.size());
    bool inTab = false;
    for (const QString& line : lines) {
        const auto directive = directiveOf(line);
        if (inTab || line.startsWith(u'#')) {
            inTab = inTab && !(directive && isTabEnd(directive->name));
            out.append(line);
            continue;
        }
        if (directive) {
            inTab = isTabStart(directive->name);
            const bool key = directive->name == u"key";
            const bool keySubtitle = isOneOf(directive->name, { u"subtitle", u"st" })
                && directive->value.startsWith(QStringLiteral("Key: "));
            const QString value = keySubtitle ? directive->value.sliced(5) : directive->value;
            const auto moved = (key || keySubtitle) ? transposedChord(value, semitones, flats) : std::nullopt;
            if (moved)
                out.append(QStringLiteral("{%1: %2%3}")
                               .arg(directive->name, keySubtitle ? QStringLiteral("Key: ") : QString(), *moved));
            else
                out.append(line);
            continue;
        }
        QString moved;
        qsizetype at = 0;
        for (qsizetype open = line.indexOf(u'['); open >= 0; open = line.indexOf(u'[', at)) {
            const qsizetype close = line.indexOf(u']', open + 1);
            if (close < 0)
                break;
            moved += QStringView(line).sliced(at, open + 1 - at);
            const QStringView name = QStringView(line).sliced(open + 1, close - open - 1);
            const auto chord = transposedChord(name, semitones, flats);
            moved += chord ? *chord : name.toString();
            at = close;
        }
        moved += QStringView(line).sliced(at);
        out.append(moved);
    }
    QString text = out.join(u'\n');
    if (source.endsWith(u'\n') || source.endsWith(u'\r'))
        text += u'\n';
    return text;
}

SheetMover chordProMover(QString source, QString fallbackTitle)
{
    return
        [source = std::move(source), fallbackTitle = std::move(fallbackTitle)](int semitones, ChordSpelling spelling) {
            return readChordPro(transposeChordPro(source, semitones, spelling), fallbackTitle).text;
        };
}

QString chordProLine(const QList<ChordProPiece>& pieces)
{
    QString line;
    for (const ChordProPiece& piece : pieces) {
        if (piece.chord)
            line += u'[' + piece.text + u']';
        else
            line += escapeText(piece.text);
    }
    return guardLineStart(line);
}

QString toChordPro(QStringView shownText, const QString& fallbackTitle)
{
    const QStringList lines = shownText.toString().split(u'\n');
    QStringList out;
    qsizetype i = 0;
    const QString separator = sheetSeparator();
    const bool header = lines.size() >= 3 && lines[0] == separator && lines[2] == separator && !lines[1].isEmpty()
        && lines[1].trimmed() == lines[1];
    if (header) {
        out.append(QStringLiteral("{title: %1}").arg(lines[1]));
        for (i = 3; i < lines.size() && isMetaLine(lines[i]); ++i)
            out.append(QStringLiteral("{subtitle: %1}").arg(lines[i]));
    } else if (!fallbackTitle.isEmpty()) {
        out.append(QStringLiteral("{title: %1}").arg(fallbackTitle));
    }
    while (i < lines.size()) {
        const QString& line = lines[i];
        if (isChordLine(line)) {
            if (i + 1 < lines.size() && !isChordLine(lines[i + 1])) {
                if (const auto merged = mergedLine(line, lines[i + 1])) {
                    out.append(*merged);
                    i += 2;
                    continue;
                }
            }
            out.append(chordsOnlyLine(line).value_or(lyricLine(line)));
        } else if (isNoChord(line.trimmed()) && !line.back().isSpace()) {
            // "N.C." alone is a place without a chord, which ChordPro writes as a chord.
            const qsizetype indent = line.indexOf(line.trimmed().front());
            out.append(chordProLine({ { false, line.first(indent) }, { true, line.trimmed() } }));
        } else {
            out.append(lyricLine(line));
        }
        ++i;
    }
    return out.join(u'\n') + u'\n';
}

} // namespace melodrix
