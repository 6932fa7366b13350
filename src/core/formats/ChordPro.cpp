#include "ChordPro.h"

#include "core/base/Error.h"
#include "core/chords/ChordNotation.h"
#include "core/formats/SongText.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>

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
        QString name; // in small letters, without its selector
        QString value; // trimmed
        // "{c-guitar: ...}": the directive holds only for that instrument (or user, or a
        // meta item that is set); "guitar!" or "!guitar" turns that round.
        QString selector;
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
        Directive directive { inner.first(end).toString().toLower(), QString(), QString() };
        if (end < inner.size())
            directive.value = inner.sliced(end + 1).trimmed().toString();
        const qsizetype dash = directive.name.indexOf(u'-');
        if (dash > 0) {
            directive.selector = directive.name.sliced(dash + 1);
            directive.name.truncate(dash);
        }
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
        // Brackets are found in the raw line and escapes decoded afterwards, piece by piece, so an
        // escaped bracket never opens or ends a chord. "[C]Hi [G]you" gives chord C, text "Hi ",
        // chord G, text "you".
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
        if (text.contains(u'\r')) {
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            text.replace(u'\r', u'\n');
        }
        return textLines(text);
    }

    bool isTitle(const QString& name)
    {
        return isOneOf(name, { u"title", u"t" });
    }

    // The section a directive begins or ends, by its long name: "chorus", "verse", "tab",
    // "grid", "abc", or a name of the sheet's own ({start_of_solo}). Empty for others.
    QString sectionOf(const QString& name, bool start)
    {
        static const std::pair<const char16_t*, const char16_t*> shortNames[] = { { u"soc", u"chorus" },
            { u"sov", u"verse" }, { u"sob", u"bridge" }, { u"sot", u"tab" }, { u"sog", u"grid" } };
        static const std::pair<const char16_t*, const char16_t*> shortEnds[] = { { u"eoc", u"chorus" },
            { u"eov", u"verse" }, { u"eob", u"bridge" }, { u"eot", u"tab" }, { u"eog", u"grid" } };
        for (const auto& [abbreviation, section] : start ? shortNames : shortEnds) {
            if (name == QStringView(abbreviation))
                return QString::fromUtf16(section);
        }
        const QStringView prefix = start ? QStringView(u"start_of_") : QStringView(u"end_of_");
        return name.startsWith(prefix) && name.size() > prefix.size() ? name.sliced(prefix.size()) : QString();
    }

    bool isTabEnd(const Directive& d)
    {
        return d.selector.isEmpty() && sectionOf(d.name, false) == u"tab";
    }

    // Blocks that other programs turn into pictures: the viewer names them instead.
    QString delegateNote(const QString& section)
    {
        if (section == u"abc")
            return tr("(music in ABC notation, not drawn here)");
        if (section == u"ly")
            return tr("(music in LilyPond notation, not drawn here)");
        if (section == u"svg")
            return tr("(an SVG picture, not drawn here)");
        return QString();
    }

    // What a directive's attributes say: `label="Verse 1"` in `label="Verse 1" x="y"`.
    std::optional<QString> attribute(QStringView value, QStringView name)
    {
        for (qsizetype at = value.indexOf(name); at >= 0; at = value.indexOf(name, at + 1)) {
            const qsizetype eq = at + name.size();
            if ((at > 0 && !value[at - 1].isSpace()) || eq + 1 >= value.size() || value[eq] != u'=')
                continue;
            const QChar quote = value[eq + 1];
            if (quote != u'"' && quote != u'\'') {
                qsizetype end = eq + 1;
                while (end < value.size() && !value[end].isSpace())
                    ++end;
                return value.sliced(eq + 1, end - eq - 1).toString();
            }
            const qsizetype close = value.indexOf(quote, eq + 2);
            if (close < 0)
                return std::nullopt;
            return value.sliced(eq + 2, close - eq - 2).toString();
        }
        return std::nullopt;
    }

    bool hasAttributes(QStringView value)
    {
        static const QRegularExpression pattern(QStringLiteral("^\\s*[A-Za-z_]+="));
        return pattern.match(value).hasMatch();
    }

    // The label a section's start gives it: "{start_of_verse: Verse 1}", "{sov label="Verse
    // 1"}"; a grid's shape ("4x4", "1+4x4+1") before its label is no label.
    QString sectionLabel(const QString& section, QStringView value)
    {
        if (hasAttributes(value))
            return attribute(value, u"label").value_or(QString()).trimmed();
        if (section == u"grid") {
            static const QRegularExpression shape(QStringLiteral("^[0-9+x]+\\s*"));
            const auto m = shape.match(value);
            if (m.hasMatch())
                value = value.sliced(m.capturedLength());
        }
        return value.trimmed().toString();
    }

    // Meta items as substitutions read them: each name with its values in their order.
    using MetaItems = QHash<QString, QStringList>;

    bool isTrue(const QString& value)
    {
        return !value.isEmpty() && value != u"0" && value.compare(u"false", Qt::CaseInsensitive) != 0
            && value.compare(u"null", Qt::CaseInsensitive) != 0;
    }

    QString metaValue(const MetaItems& meta, QStringView name)
    {
        if (name == u"instrument" || name == u"instrument.type")
            return QStringLiteral("guitar");
        if (name == u"chordpro")
            return QStringLiteral("ChordPro");
        // "album.1" is the first value, "album.-1" the last.
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0) {
            bool number = false;
            const int index = name.sliced(dot + 1).toInt(&number);
            if (number) {
                const QStringList values = meta.value(name.first(dot).toString());
                const qsizetype at = index > 0 ? index - 1 : values.size() + index;
                return index != 0 && at >= 0 && at < values.size() ? values[at] : QString();
            }
        }
        // Joined no further than a line may hold: a longer value fills in nothing but the
        // error that the line is too long, and is never equal to a value a line can write, so
        // the cut changes no result; it keeps a line of many tests of a long item from joining
        // it whole each time.
        QString joined;
        for (const QString& value : meta.value(name.toString())) {
            if (!joined.isEmpty())
                joined += QStringLiteral(", ");
            joined += value;
            if (joined.size() > chordProMaxLineLength)
                return joined.first(chordProMaxLineLength + 1);
        }
        return joined;
    }

    // Fills in "%{name}", "%{name|then|else}" and "%{name=value|then|else}", where "%{}"
    // stands for the value tested and "\" keeps the character after it as it is.
    class Substitution {
    public:
        Substitution(const MetaItems& meta, int lineNumber)
            : m_meta(meta)
            , m_line(lineNumber)
        {
        }

        QString expand(QStringView text)
        {
            qsizetype at = 0;
            return part(text, at, QString(), false, 0, false);
        }

    private:
        // Text up to the end or, inside a substitution, up to its "|" or "}". With `skip`,
        // only passed over: the branch not taken costs no more than reading it.
        QString part(QStringView text, qsizetype& at, const QString& current, bool inside, int depth, bool skip)
        {
            QString out;
            while (at < text.size()) {
                const QChar c = text[at];
                if (c == u'\\' && at + 1 < text.size() && QStringView(u"\\{}|%").contains(text[at + 1])) {
                    if (!skip)
                        out += text[at + 1];
                    at += 2;
                } else if (inside && (c == u'|' || c == u'}')) {
                    break;
                } else if (c == u'%' && at + 1 < text.size() && text[at + 1] == u'{' && depth < 8) {
                    at += 2;
                    const QString filled = substitution(text, at, current, depth + 1, skip);
                    if (!skip)
                        out += filled;
                } else {
                    if (!skip)
                        out += c;
                    ++at;
                }
                if (out.size() > chordProMaxLineLength)
                    throw Error(tr("line %1 is longer than %2 characters with its %{...} filled in")
                                    .arg(m_line)
                                    .arg(chordProMaxLineLength));
            }
            return out;
        }

        QString substitution(QStringView text, qsizetype& at, const QString& current, int depth, bool skip)
        {
            qsizetype end = at;
            while (end < text.size() && !QStringView(u"|}=").contains(text[end]))
                ++end;
            const QStringView name = text.sliced(at, end - at).trimmed();
            const QString value = skip ? QString() : name.isEmpty() ? current : valueOf(name);
            at = end;
            bool holds = isTrue(value);
            if (at < text.size() && text[at] == u'=') {
                ++at;
                holds = part(text, at, current, true, depth, skip) == value;
            }
            if (at < text.size() && text[at] == u'}') {
                ++at;
                return value;
            }
            QString filled;
            if (at < text.size() && text[at] == u'|') {
                ++at;
                const QString then = part(text, at, value, true, depth, skip || !holds);
                if (holds)
                    filled = then;
                if (at < text.size() && text[at] == u'|') {
                    ++at;
                    const QString otherwise = part(text, at, value, true, depth, skip || holds);
                    if (!holds)
                        filled = otherwise;
                }
            }
            if (at < text.size() && text[at] == u'}')
                ++at;
            return filled;
        }

        // The items do not change within a line: each is looked up once, however often the
        // line tests it.
        QString valueOf(QStringView name)
        {
            const QString key = name.toString();
            const auto known = m_values.constFind(key);
            if (known != m_values.cend())
                return *known;
            return *m_values.insert(key, metaValue(m_meta, name));
        }

        const MetaItems& m_meta;
        int m_line;
        QHash<QString, QString> m_values;
    };

    // The header lines of what a sheet says about itself, in the order they are shown,
    // after its title and subtitles.
    struct HeaderItem {
        const char16_t* directive;
        const char16_t* label;
    };
    constexpr HeaderItem headerItems[] = { { u"artist", u"Artist: " }, { u"composer", u"Composer: " },
        { u"lyricist", u"Lyricist: " }, { u"arranger", u"Arranger: " }, { u"album", u"Album: " },
        { u"year", u"Year: " }, { u"copyright", u"Copyright: " }, { u"key", u"Key: " }, { u"capo", u"Capo: " },
        { u"tempo", u"Tempo: " }, { u"time", u"Time: " }, { u"duration", u"Duration: " } };

    bool isHeaderItem(const QString& name)
    {
        return std::any_of(std::begin(headerItems), std::end(headerItems),
            [&](const HeaderItem& item) { return name == QStringView(item.directive); });
    }

    // Meta items that say how to sort or file a song, not what to show of it.
    bool isFilingItem(const QString& name)
    {
        return isOneOf(name, { u"sorttitle", u"sortartist", u"tag", u"songindex" });
    }

    // {transpose: n}: "+2", "-3", "2s" (with sharps), "2f" (with flats).
    struct Shift {
        int semitones = 0;
        bool flats = false;
    };

    std::optional<Shift> shiftOf(QStringView value)
    {
        bool flats = value.startsWith(u'-');
        if (value.endsWith(u's') || value.endsWith(u'f')) {
            flats = value.endsWith(u'f');
            value.chop(1);
        }
        if (value.startsWith(u'+'))
            value = value.sliced(1);
        bool ok = false;
        const int semitones = value.toInt(&ok);
        if (!ok || semitones < -48 || semitones > 48)
            return std::nullopt;
        return Shift { semitones, flats };
    }

    // A line of a grid moved: what stands before its first bar and after its last is
    // margin text, which stays.
    QString movedGridLine(const QString& line, int semitones, bool flats)
    {
        const qsizetype first = line.indexOf(u'|');
        const qsizetype last = line.lastIndexOf(u'|');
        if (first < 0)
            return line;
        return line.first(first)
            + transposeChordWords(QStringView(line).sliced(first, last + 1 - first), semitones, flats)
            + line.sliced(last + 1);
    }

    class SheetReader {
    public:
        // With `titleOnly`, reads no further than the title, and shows nothing.
        SheetReader(ChordProSheet& sheet, bool titleOnly = false, bool chorusBars = true)
            : m_sheet(sheet)
            , m_titleOnly(titleOnly)
            , m_chorusBars(chorusBars)
        {
        }

        // Reads every line but lays out no line of chords and lyric: what it would show is
        // counted by its most, and what it cannot judge so is refused (see chordProOutline()).
        void countOnly() { m_countOnly = true; }

        void read(const QStringList& lines, qsizetype first = 0)
        {
            for (qsizetype i = 0; i < lines.size(); ++i) {
                m_lineIndex = first + i;
                readLine(lines[i], int(first + i + 1));
                if (m_titleOnly && !m_sheet.title.isEmpty())
                    return;
            }
        }

        QStringList body;
        qsizetype titleLine = -1; // the line the title comes from, from 0
        MetaItems meta;

    private:
        struct SourceLine {
            QString text;
            int number;
        };

        void readLine(const QString& line, int number)
        {
            // Note names put in letters lengthen a chord by two characters at most ("B/B"
            // is "Bb/Bb"); near the limit the reader that counts only gives up, for a whole
            // reading to judge.
            if (m_countOnly && line.size() > chordProMaxLineLength - 2 * chordProMaxChordsPerLine)
                throw Error(QString());
            if (line.size() > chordProMaxLineLength)
                throw Error(tr("line %1 is longer than %2 characters").arg(number).arg(chordProMaxLineLength));
            m_number = number;
            if (m_inChorus && !m_repeating)
                m_chorusLines.append({ line, number });
            const auto directive = directiveOf(line);
            if (!m_skipping.isEmpty()) {
                // a section left out for another instrument ends at its end, which has no selector
                if (directive && sectionOf(directive->name, false) == m_skipping)
                    m_skipping.clear();
                return;
            }
            if (m_section == u"tab") {
                if (directive && isTabEnd(*directive))
                    m_section.clear();
                else
                    show(line, true);
                return;
            }
            if (!delegateNote(m_section).isEmpty()) {
                if (directive && sectionOf(directive->name, false) == m_section)
                    m_section.clear();
                return;
            }
            if (m_section == u"textblock") {
                // set as a picture by other programs: its words are the sheet's, shown as written
                if (directive && sectionOf(directive->name, false) == m_section)
                    m_section.clear();
                else
                    show(line, false);
                return;
            }
            if (line.startsWith(u'#'))
                return;
            if (directive) {
                if (directive->selector.isEmpty() || selected(directive->selector))
                    apply(*directive, line);
                else if (const QString section = sectionOf(directive->name, true); !section.isEmpty())
                    m_skipping = section;
                return;
            }
            if (m_titleOnly)
                return;
            if (m_section == u"grid") {
                const QString shown = moved(line);
                m_sheet.hasChords = m_sheet.hasChords || movedGridLine(line, 1, false) != line;
                show(shown, false);
                return;
            }
            // once the sheet is known to have chords, a line's chords need only be counted
            if (m_countOnly && m_sheet.hasChords) {
                countLine(line);
                return;
            }
            QList<ChordProPiece> pieces = piecesOf(line, number);
            for (ChordProPiece& piece : pieces) {
                if (piece.chord)
                    piece.text = placedChord(piece.text);
            }
            pieces.removeIf([](const ChordProPiece& p) { return p.chord && p.text.isEmpty(); });
            if (m_countOnly) {
                countShown(pieces);
                return;
            }
            for (const QString& shown : shownLines(pieces))
                show(shown, false);
        }

        bool selected(QStringView selector) const
        {
            const bool negated = selector.startsWith(u'!') || selector.endsWith(u'!');
            if (selector.startsWith(u'!'))
                selector = selector.sliced(1);
            if (selector.endsWith(u'!'))
                selector.chop(1);
            const bool match = selector.compare(u"guitar", Qt::CaseInsensitive) == 0
                || isTrue(metaValue(meta, selector.toString().toLower()));
            return match != negated;
        }

        // A chord of the lyric as it is shown: "[*Coda]" is a note, not moved; "[^]" the
        // chord at its place in the first section of its kind; any other moved by the
        // sheet's {transpose}.
        QString placedChord(const QString& written)
        {
            if (written.startsWith(u'*'))
                return written.sliced(1);
            QString chord = written;
            if (!m_section.isEmpty()) {
                QStringList& memory = m_memory[m_section];
                if (written == u"^") {
                    if (m_recallAt >= memory.size())
                        return QString(); // every chord recalled: none here
                    chord = memory[m_recallAt];
                } else if (m_recording) {
                    memory.append(written);
                }
                ++m_recallAt;
            }
            m_sheet.hasChords = true;
            return moved(chord);
        }

        int shift() const { return m_semitones; }

        // A chord, or a line of a grid, moved by the sheet's {transpose}.
        QString moved(const QString& text) const
        {
            const int semitones = shift();
            if (semitones == 0)
                return text;
            const bool flats = m_transpose.last().flats;
            if (m_section == u"grid")
                return movedGridLine(text, semitones, flats);
            const auto chord = parseChord(text);
            return chord ? chordName(*chord, semitones, flats) : text;
        }

        void apply(const Directive& d, const QString& line)
        {
            const QString& n = d.name;
            if (isTitle(n)) {
                if (m_sheet.title.isEmpty()) {
                    m_sheet.title = expanded(d.value).trimmed();
                    if (!m_sheet.title.isEmpty()) {
                        titleLine = m_lineIndex;
                        meta[QStringLiteral("title")].append(m_sheet.title);
                    }
                }
            } else if (const QString start = sectionOf(n, true); !start.isEmpty()) {
                beginSection(start, d.value);
            } else if (const QString end = sectionOf(n, false); !end.isEmpty()) {
                endSection(end);
            } else if (isOneOf(n, { u"subtitle", u"st" })) {
                const QString value = expanded(d.value);
                charge(value.size() + 1);
                m_sheet.subtitles.append(value);
                meta[QStringLiteral("subtitle")].append(value);
            } else if (isHeaderItem(n) || isFilingItem(n)) {
                keepMeta(n, d.value);
            } else if (n == u"meta") {
                const qsizetype blank = d.value.indexOf(u' ');
                const QString name = d.value.first(blank < 0 ? d.value.size() : blank).toLower();
                const QString value = blank < 0 ? QString() : d.value.sliced(blank + 1).trimmed();
                if (isTitle(name) || isOneOf(name, { u"subtitle", u"st" }) || isHeaderItem(name) || isFilingItem(name))
                    apply({ name, value, QString() }, line);
                else if (!name.isEmpty() && name != u"meta" && !name.startsWith(u"x_"))
                    keepMeta(name, value, true);
            } else if (m_titleOnly) {
                return;
            } else if (isOneOf(n,
                           { u"comment", u"c", u"comment_italic", u"ci", u"comment_box", u"cb", u"highlight" })) {
                show(expanded(d.value), false);
            } else if (n == u"chorus") {
                repeatChorus(sectionLabel(QStringLiteral("chorus"), d.value));
            } else if (n == u"transpose") {
                if (d.value.isEmpty()) {
                    if (!m_transpose.isEmpty())
                        m_semitones -= m_transpose.takeLast().semitones;
                } else if (const auto shift = shiftOf(d.value)) {
                    m_transpose.append(*shift);
                    m_semitones += shift->semitones;
                }
            } else if (n == u"define") {
                m_sheet.defines.append(d.value);
            } else if (isOneOf(n, { u"new_page", u"np", u"new_physical_page", u"npp" })) {
                if (m_sheet.pageBreaks.isEmpty() || m_sheet.pageBreaks.last() != body.size())
                    m_sheet.pageBreaks.append(int(body.size()));
            } else if (!isOneOf(n, { u"new_song", u"ns" })) {
                m_sheet.otherDirectives.append(line.trimmed());
            }
        }

        // A meta item; `own` for one of the sheet's own names, which the header shows too.
        void keepMeta(const QString& name, const QString& written, bool own = false)
        {
            const QString value = expanded(written);
            charge(value.size() + 2); // shown in the header, or joined after ", "
            // the key as it sounds where it stands, after the {transpose} in force there
            meta[name].append(name == u"key" && shift() != 0 ? moved(value) : value);
            if (name == u"key")
                meta[QStringLiteral("key_actual")] = meta.value(name);
            if (own && !m_titleOnly)
                m_sheet.otherMeta.append({ name, meta[name].last() });
        }

        QString expanded(const QString& value)
        {
            if (!value.contains(QLatin1String("%{")))
                return value;
            // filled in from values that note names put in letters may lengthen
            if (m_countOnly)
                throw Error(QString());
            return Substitution(meta, m_number).expand(value);
        }

        void beginSection(const QString& section, const QString& value)
        {
            endSection(m_section);
            const QString note = delegateNote(section);
            if (!note.isEmpty()) {
                show(note, false);
                m_section = section;
                return;
            }
            m_section = section;
            m_recallAt = 0;
            m_recording = m_memory.value(section).isEmpty();
            if (section == u"tab")
                return;
            QString label = sectionLabel(section, value);
            if (label.isEmpty() && section == u"bridge")
                label = tr("Bridge");
            if (section == u"chorus") {
                m_inChorus = true;
                if (!m_repeating) {
                    m_chorusLines.clear();
                    m_chorusLabel = label;
                }
                if (!label.isEmpty())
                    add(label, false);
            } else if (!label.isEmpty()) {
                show(label, false);
            }
        }

        void endSection(const QString& section)
        {
            if (section.isEmpty() || section != m_section)
                return;
            if (section == u"chorus" && m_inChorus && !m_repeating) {
                if (!m_chorusLines.isEmpty())
                    m_chorusLines.removeLast(); // the directive that ends it
                m_lastChorus = m_chorusLines;
                m_lastChorusLabel = m_chorusLabel;
                m_hasChorus = true;
            }
            if (section == u"chorus")
                m_inChorus = false;
            m_section.clear();
        }

        // {chorus}: the last chorus again, read anew, so that a {transpose} since moves it
        // too. A {chorus} inside it repeats nothing.
        void repeatChorus(const QString& label)
        {
            if (m_repeating)
                return;
            const QString heading = label.isEmpty() ? m_lastChorusLabel : label;
            if (!m_hasChorus) {
                show(heading.isEmpty() ? tr("Chorus") : heading, false);
                return;
            }
            if (!heading.isEmpty())
                add(heading, false);
            const QString section = std::exchange(m_section, QStringLiteral("chorus"));
            const bool inChorus = std::exchange(m_inChorus, true);
            const bool recording = std::exchange(m_recording, false);
            const qsizetype recallAt = std::exchange(m_recallAt, 0);
            const int number = m_number;
            m_repeating = true;
            const QList<SourceLine> chorus = m_lastChorus;
            for (const SourceLine& line : chorus) {
                charge(line.text.size() + 1);
                readLine(line.text, line.number);
            }
            m_repeating = false;
            m_number = number;
            m_recallAt = recallAt;
            m_recording = recording;
            m_inChorus = inChorus;
            m_section = section;
        }

        void show(const QString& text, bool fixed)
        {
            if (m_titleOnly)
                return;
            add(m_inChorus && m_chorusBars ? barred(text) : text, fixed);
        }

        void add(const QString& text, bool fixed)
        {
            if (m_titleOnly)
                return;
            charge(text.size() + 1);
            if (fixed)
                m_sheet.fixedLines.append(int(body.size()));
            body.append(text);
        }

        // What a sheet holds and shows, and what reading a chorus again costs, together
        // bounded: a line of a few characters may fill in a long item or repeat a long
        // chorus, and lines that show nothing still take their time each time they are read.
        void charge(qsizetype characters)
        {
            m_length += characters;
            if (m_length > shownLimit())
                throw Error(tr("the sheet would be longer than %1 characters when shown").arg(chordProMaxShownLength));
        }

        // The most that shownLines() makes of the pieces: the lyric with a fill for each
        // chord, and the chords over it.
        void countShown(const QList<ChordProPiece>& pieces)
        {
            qsizetype most = 0;
            for (const ChordProPiece& piece : pieces)
                most += piece.text.size() + 2;
            m_length += 3 * most + 2;
            if (m_length > shownLimit())
                throw Error(QString()); // maybe: a whole reading judges
        }

        // Counted from the source as written, the length shown is known only to within what
        // note names put in letters add, less than as much again.
        qsizetype shownLimit() const { return m_countOnly ? chordProMaxShownLength / 2 : chordProMaxShownLength; }

        // countShown() of a line's pieces, from the line as written: its chords counted as
        // piecesOf() counts them, each with room for a name that {transpose} lengthens.
        void countLine(QStringView line)
        {
            int chords = 0;
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (line[i] != u'[')
                    continue;
                const qsizetype close = line.indexOf(u']', i + 1);
                if (close < 0)
                    break;
                // a whole reading names the line; "[^]" recalls chords not kept here
                if (close > i + 1 && (++chords > chordProMaxChordsPerLine || line[i + 1] == u'^'))
                    throw Error(QString());
                i = close;
            }
            m_length += 3 * (line.size() + 6 * qsizetype(chords) + 2) + 2;
            if (m_length > shownLimit())
                throw Error(QString());
        }

        ChordProSheet& m_sheet;
        bool m_titleOnly = false;
        bool m_countOnly = false;
        bool m_chorusBars = true;
        qsizetype m_lineIndex = 0;
        int m_number = 0;
        QString m_section; // the section the line is in: "chorus", "tab", "grid", ...
        QString m_skipping; // a section left out, for another instrument
        bool m_inChorus = false;
        bool m_repeating = false; // reading a chorus again for {chorus}
        QList<SourceLine> m_chorusLines; // of the chorus being read
        QString m_chorusLabel;
        bool m_hasChorus = false;
        QList<SourceLine> m_lastChorus;
        QString m_lastChorusLabel;
        QList<Shift> m_transpose;
        int m_semitones = 0; // of m_transpose together, kept as it changes: read for every chord
        // The chords of the first section of each kind, for "[^]" in the sections after it.
        QHash<QString, QStringList> m_memory;
        bool m_recording = false;
        qsizetype m_recallAt = 0;
        qsizetype m_length = 0;
    };

    // The prefixes of the header lines that carry what a sheet says about itself.
    constexpr const char16_t* metaPrefixes[] = { u"Artist: ", u"Key: ", u"Capo: ", u"Tempo: " };

    bool isMetaLine(const QString& line)
    {
        // A line must survive being written as a directive value, which is trimmed on reading, so
        // outer blanks rule it out. A prefix with nothing behind it does not count.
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
            // Takes only the core into brackets, so bars and parentheses stay text: "| (Am) |"
            // becomes "| ([Am]) |".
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
    // The last dot decides, so "song.v2.CHO" counts. The endings here and in chordProNameFilters()
    // are the same five and must change together.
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

namespace {

    QString capitalised(const QString& name)
    {
        return name.isEmpty() ? name : name.front().toUpper() + name.sliced(1);
    }

    // One song, read from its lines.
    ChordProSheet readSong(const QStringList& lines, qsizetype first, const QString& fallbackTitle, bool chorusBars)
    {
        ChordProSheet sheet;
        SheetReader reader(sheet, false, chorusBars);
        reader.read(lines, first);
        for (const char16_t* name : { u"artist", u"lyricist", u"composer" }) {
            for (const QString& author : reader.meta.value(QString::fromUtf16(name))) {
                if (!author.trimmed().isEmpty())
                    sheet.authors.append(author.trimmed());
            }
        }
        const auto value = [&](const char16_t* name) {
            return reader.meta.value(QString::fromUtf16(name)).join(QStringLiteral(", "));
        };
        sheet.artist = value(u"artist");
        sheet.key = reader.meta.value(QStringLiteral("key")).value(0);
        sheet.capo = reader.meta.value(QStringLiteral("capo")).value(0);
        sheet.tempo = reader.meta.value(QStringLiteral("tempo")).value(0);

        const QString separator = sheetSeparator();
        QStringList header { separator, sheet.title.isEmpty() ? fallbackTitle : sheet.title, separator };
        header += sheet.subtitles;
        for (const HeaderItem& item : headerItems) {
            const QString shown = QStringView(item.directive) == u"key" ? sheet.key
                : QStringView(item.directive) == u"capo"                ? sheet.capo
                : QStringView(item.directive) == u"tempo"               ? sheet.tempo
                                                                        : value(item.directive);
            if (!shown.isEmpty())
                header.append(QString::fromUtf16(item.label) + shown);
        }
        for (const auto& [name, shown] : std::as_const(sheet.otherMeta)) {
            if (!shown.isEmpty())
                header.append(capitalised(name) + QStringLiteral(": ") + shown);
        }
        const int offset = int(header.size());
        sheet.headerLines = offset;
        for (int& line : sheet.fixedLines)
            line += offset;
        for (int& line : sheet.pageBreaks)
            line += offset;
        sheet.text = (header + reader.body).join(u'\n');
        return sheet;
    }

    bool isNewSong(const QString& line)
    {
        const auto d = directiveOf(line);
        return d && d->selector.isEmpty() && isOneOf(d->name, { u"new_song", u"ns" });
    }

    // Where each song of the source begins, by line; the first at 0.
    QList<qsizetype> songStarts(const QStringList& lines)
    {
        QList<qsizetype> starts { 0 };
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (isNewSong(lines[i]))
                starts.append(i + 1);
        }
        return starts;
    }

    bool holdsText(const QStringList& lines, qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i) {
            if (!lines[i].trimmed().isEmpty())
                return true;
        }
        return false;
    }

    // The title and the line it stands on, as readChordPro() would find it.
    std::pair<QString, qsizetype> titleOf(const QStringList& lines)
    {
        ChordProSheet sheet;
        SheetReader reader(sheet, true);
        try {
            const qsizetype end = [&] {
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    if (isNewSong(lines[i]))
                        return i;
                }
                return lines.size();
            }();
            reader.read(lines.mid(0, end));
        } catch (const Error&) {
            // what stands before a line too long to read still counts
        }
        return { sheet.title, reader.titleLine };
    }

} // namespace

ChordProSheet readChordPro(QStringView source, const QString& fallbackTitle, bool chorusBars)
{
    // A sheet written in German or Latin note names is read in letters, as every view
    // shows and moves chords.
    const QStringList lines = sourceLines(chordProInLetters(source));
    QList<qsizetype> starts = songStarts(lines);
    starts.append(lines.size() + 1);
    ChordProSheet sheet;
    bool first = true;
    qsizetype breaks = 0; // in sheet.text, counted as it grows: a file may hold many songs
    for (qsizetype k = 0; k + 1 < starts.size(); ++k) {
        const qsizetype from = starts[k];
        const qsizetype to = starts[k + 1] - 1;
        if (!first && !holdsText(lines, from, to))
            continue;
        ChordProSheet song = readSong(lines.mid(from, to - from), from, first ? fallbackTitle : QString(), chorusBars);
        if (first) {
            sheet = std::move(song);
            breaks = sheet.text.count(u'\n');
            first = false;
            continue;
        }
        // A further song follows after an empty line, with its own header.
        const int offset = int(breaks + (sheet.text.endsWith(u'\n') ? 0 : 1)) + 1;
        for (int line : std::as_const(song.fixedLines))
            sheet.fixedLines.append(line + offset);
        for (int line : std::as_const(song.pageBreaks))
            sheet.pageBreaks.append(line + offset);
        sheet.authors += song.authors;
        sheet.defines += song.defines;
        sheet.otherDirectives += song.otherDirectives;
        sheet.hasChords = sheet.hasChords || song.hasChords;
        sheet.text += QStringLiteral("\n\n") + song.text;
        breaks += 2 + song.text.count(u'\n');
        if (sheet.text.size() > chordProMaxShownLength)
            throw Error(tr("the sheet would be longer than %1 characters when shown").arg(chordProMaxShownLength));
    }
    return sheet;
}

ChordProOutline chordProOutline(QStringView source)
{
    // Read fast where the source's own text tells all; otherwise (note names in other
    // letters that could move a title, filled-in %{...}, "[^]", a line or a sheet near the
    // limits) read whole, which refuses or keeps the sheet exactly as the viewer does.
    ChordProSheet sheet;
    SheetReader reader(sheet, false, false);
    reader.countOnly();
    try {
        reader.read(sourceLines(source));
        // a title that note names put in letters could touch
        if (!sheet.title.contains(u'[') && !sheet.title.contains(u'{'))
            return { sheet.title, sheet.hasChords };
    } catch (const Error&) {
    }
    const ChordProSheet whole = readChordPro(source, QString(), false);
    return { whole.title, whole.hasChords };
}

QString chordProTitle(QStringView source)
{
    return titleOf(sourceLines(source)).first;
}

QString withChordProTitle(QStringView source, const QString& title)
{
    QStringList lines = sourceLines(source);
    const QString directive = QStringLiteral("{title: %1}").arg(title);
    const qsizetype at = titleOf(lines).second;
    if (at >= 0)
        lines[at] = directive;
    else
        lines.prepend(directive);
    return lines.join(u'\n') + u'\n';
}

QStringList chordProSongs(QStringView source)
{
    // A source with no directive whose name begins with "n" is one song, known without
    // splitting it into lines.
    bool mayHoldMore = false;
    for (qsizetype at = source.indexOf(u'{'); at >= 0 && !mayHoldMore; at = source.indexOf(u'{', at + 1)) {
        qsizetype name = at + 1;
        while (name < source.size() && source[name].isSpace())
            ++name;
        mayHoldMore = name < source.size() && (source[name] == u'n' || source[name] == u'N');
    }
    if (!mayHoldMore)
        return { source.toString() };
    const QStringList lines = sourceLines(source);
    QList<qsizetype> starts = songStarts(lines);
    if (starts.size() == 1)
        return { source.toString() };
    starts.append(lines.size() + 1);
    QStringList songs;
    for (qsizetype k = 0; k + 1 < starts.size(); ++k) {
        const qsizetype from = starts[k];
        const qsizetype to = starts[k + 1] - 1;
        if (holdsText(lines, from, to))
            songs.append(lines.mid(from, to - from).join(u'\n') + u'\n');
    }
    if (songs.isEmpty())
        songs.append(source.toString());
    return songs;
}

bool looksLikeChordPro(QStringView text)
{
    static const QRegularExpression directive(
        QStringLiteral(
            "^\\s*\\{\\s*(title|t|subtitle|st|artist|composer|lyricist|key|capo|tempo|time|album|year|copyright|"
            "meta|comment|c|ci|cb|comment_italic|comment_box|highlight|chorus|define|transpose|new_song|ns|"
            "start_of_[a-z_]+|end_of_[a-z_]+|soc|eoc|sov|eov|sob|eob|sot|eot|sog|eog|new_page|np)(-[^\\s:}]*)?"
            "\\s*([:\\s][^}]*)?\\}\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // Two chords in brackets inside the lyric, as no other kind of sheet writes them.
    static const QRegularExpression bracket(QStringLiteral("\\[([^\\]\\s]{1,16})\\]"));
    int chords = 0;
    for (auto it = bracket.globalMatch(text); it.hasNext();) {
        if (parseChord(it.next().capturedView(1)) && ++chords >= 2)
            return true;
    }
    if (!directive.match(text).hasMatch())
        return false;
    // Directives beside chord lines over lyric lines are a text sheet's notes.
    const QList<QStringView> lines = text.split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (isChordLine(lines[i]) && !lines[i + 1].trimmed().isEmpty() && !isChordLine(lines[i + 1])
            && !directiveOf(lines[i + 1]))
            return false;
    }
    return true;
}

QList<ChordDiagram> chordProShapes(const QStringList& defines)
{
    QList<ChordDiagram> shapes;
    for (const QString& define : defines) {
        // 6 is tried before 4. A define that fits neither is left out, so positions in the result
        // need not match those in `defines`.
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
    // Tablature and the blocks drawn by other programs (ABC uses brackets of its own) stay
    // as written; a grid's chords stand without brackets.
    QString section;
    for (const QString& line : lines) {
        const auto directive = directiveOf(line);
        const bool asWritten = section == u"tab" || !delegateNote(section).isEmpty();
        if (asWritten || line.startsWith(u'#')) {
            if (asWritten && directive && sectionOf(directive->name, false) == section)
                section.clear();
            out.append(line);
            continue;
        }
        if (directive) {
            if (const QString start = sectionOf(directive->name, true); !start.isEmpty())
                section = start;
            else if (!sectionOf(directive->name, false).isEmpty())
                section.clear();
            const bool key = directive->name == u"key";
            const bool keySubtitle = isOneOf(directive->name, { u"subtitle", u"st" })
                && directive->value.startsWith(QStringLiteral("Key: "));
            const QString value = keySubtitle ? directive->value.sliced(5) : directive->value;
            const auto moved = (key || keySubtitle) ? transposedChord(value, semitones, flats) : std::nullopt;
            if (moved) {
                const QString name
                    = directive->selector.isEmpty() ? directive->name : directive->name + u'-' + directive->selector;
                out.append(
                    QStringLiteral("{%1: %2%3}").arg(name, keySubtitle ? QStringLiteral("Key: ") : QString(), *moved));
            } else {
                out.append(line);
            }
            continue;
        }
        if (section == u"grid") {
            out.append(movedGridLine(line, semitones, flats));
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
        // Only text is escaped. Chord names go between the brackets as given, so they must hold no
        // "]".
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
