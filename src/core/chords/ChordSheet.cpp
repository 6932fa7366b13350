#include "ChordSheet.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <array>
#include <functional>

namespace melodrix {

namespace {

    constexpr std::array<const char16_t*, 12> sharpNames { u"C", u"C#", u"D", u"D#", u"E", u"F", u"F#", u"G", u"G#",
        u"A", u"A#", u"B" };
    constexpr std::array<const char16_t*, 12> flatNames { u"C", u"Db", u"D", u"Eb", u"E", u"F", u"Gb", u"G", u"Ab",
        u"A", u"Bb", u"B" };

    int pitchClass(int n)
    {
        return ((n % 12) + 12) % 12;
    }

    bool startsWithAt(QStringView s, qsizetype i, QStringView word)
    {
        return s.sliced(i).startsWith(word);
    }

    // A note name at `i`: a letter A to G and at most one accidental. -1 when there is none.
    int readNote(QStringView s, qsizetype& i)
    {
        if (i >= s.size())
            return -1;
        static constexpr int naturals[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
        const char16_t letter = s[i].unicode();
        if (letter < u'A' || letter > u'G')
            return -1;
        int note = naturals[letter - u'A'];
        ++i;
        if (i < s.size() && s[i] == u'#') {
            ++note;
            ++i;
        } else if (i < s.size() && s[i] == u'b') {
            --note;
            ++i;
        }
        return pitchClass(note);
    }

    // Digits naming a chord degree: 2 4 5 6 7 9 11 13, or 69.
    bool readDegree(QStringView s, qsizetype& i)
    {
        qsizetype end = i;
        int value = 0;
        // A degree never begins with 0: "A06" is a song's number, not A6.
        if (i < s.size() && s[i] == u'0')
            return false;
        while (end < s.size() && s[end].isDigit() && s[end].unicode() < 0x80 && end - i < 3)
            value = value * 10 + (s[end++].unicode() - u'0');
        if (end == i || (end < s.size() && s[end].isDigit()))
            return false;
        static constexpr int degrees[] = { 2, 4, 5, 6, 7, 9, 11, 13, 69 };
        if (std::find(std::begin(degrees), std::end(degrees), value) == std::end(degrees))
            return false;
        i = end;
        return true;
    }

    // One piece of a chord's quality after its family: a degree, maj7, sus4, add9, dim7,
    // an alteration such as b5 or #9, 6/9, or a group in parentheses.
    bool readElement(QStringView s, qsizetype& i)
    {
        if (i >= s.size())
            return false;
        if (readDegree(s, i))
            return true;
        for (QStringView word : { u"maj", u"Maj", u"MAJ", u"M", u"dim", u"aug" }) {
            if (startsWithAt(s, i, word)) {
                i += word.size();
                readDegree(s, i);
                return true;
            }
        }
        if (startsWithAt(s, i, u"sus")) {
            i += 3;
            if (i < s.size() && (s[i] == u'2' || s[i] == u'4'))
                ++i;
            return true;
        }
        qsizetype at = i + 3;
        if (startsWithAt(s, i, u"add") && readDegree(s, at)) {
            i = at;
            return true;
        }
        const char16_t c = s[i].unicode();
        at = i + 1;
        if ((c == u'#' || c == u'b' || c == u'+' || c == u'-' || c == u'/') && readDegree(s, at)) {
            i = at;
            return true;
        }
        if (c == u'°' || c == u'ø') {
            ++i;
            return true;
        }
        if (c == u'(') {
            at = i + 1;
            bool any = false;
            while (at < s.size() && s[at] != u')') {
                if (s[at] == u',') {
                    ++at;
                    continue;
                }
                if (!readElement(s, at))
                    return false;
                any = true;
            }
            if (!any || at >= s.size())
                return false;
            i = at + 1;
            return true;
        }
        return false;
    }

    // The family that may open a quality: minor, or a plus for augmented. "maj" is left to
    // readElement, so that "maj7" is not read as "ma" and "j7".
    void readFamily(QStringView s, qsizetype& i)
    {
        if (startsWithAt(s, i, u"maj"))
            return;
        // "ma" alone would take in words such as "Ema"; it opens a quality only before digits.
        if (startsWithAt(s, i, u"ma") && i + 2 < s.size() && s[i + 2].isDigit()) {
            i += 2;
            return;
        }
        for (QStringView word : { u"min", u"mi", u"m", u"+" }) {
            if (startsWithAt(s, i, word)) {
                i += word.size();
                return;
            }
        }
    }

    bool isRepeatCount(QStringView s)
    {
        const auto isTimes = [](QChar c) { return c == u'x' || c == u'X' || c == u'×'; };
        if (s.size() < 2)
            return false;
        const QStringView digits = isTimes(s.front()) ? s.sliced(1) : isTimes(s.back()) ? s.chopped(1) : QStringView();
        if (digits.isEmpty() || digits.size() > 2)
            return false;
        return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    }

    // A word that may stand between chords without being one.
    bool isMark(QStringView s)
    {
        if (s.isEmpty() || isRepeatCount(s))
            return true;
        // A lone x is a muted strum or a stop.
        for (QStringView noChord : { u"N.C.", u"N.C", u"NC", u"x" }) {
            if (s.compare(noChord, Qt::CaseInsensitive) == 0)
                return true;
        }
        return std::all_of(s.begin(), s.end(), [](QChar c) { return QStringView(u"-/.%*~=>").contains(c); });
    }

    // Marks that join the character before them and take no column of their own.
    bool isCombining(char32_t c)
    {
        const auto category = QChar::category(c);
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
            || category == QChar::Mark_SpacingCombining || c == 0x200D;
    }

    bool isSpace(QChar c)
    {
        return c.isSpace();
    }

    struct Word {
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype coreStart = 0; // the chord or mark inside bars and brackets
        qsizetype coreEnd = 0;
        std::optional<ChordSymbol> chord;
        bool mark = false;
        bool annotation = false; // words in parentheses beside the chords: "(Riff)", "(D to end)"
    };

    // What may stand around a chord: bars and brackets before it; bars, brackets, commas,
    // and the dots or stars that hold it ("C#m...", "D.", "G*") after it.
    constexpr QStringView leadingMarks = u"|:[({.";
    constexpr QStringView trailingMarks = u"|:]},.*";

    // Splits a word into its bars and brackets and the chord or mark they hold. Two chords
    // written together after a slash bass ("B/D#E") are two words.
    void classify(QStringView line, qsizetype start, qsizetype end, QList<Word>& out)
    {
        Word w { start, end, start, end, std::nullopt, false, false };
        const QStringView whole = line.sliced(start, end - start);
        if (isMark(whole)) {
            w.mark = true;
            out.append(w);
            return;
        }
        while (w.coreStart < w.coreEnd && leadingMarks.contains(line[w.coreStart]))
            ++w.coreStart;
        while (w.coreStart < w.coreEnd) {
            const QChar last = line[w.coreEnd - 1];
            const QStringView core = line.sliced(w.coreStart, w.coreEnd - w.coreStart);
            const bool unbalanced = last == u')' && core.count(u'(') < core.count(u')');
            if (!trailingMarks.contains(last) && !unbalanced)
                break;
            --w.coreEnd;
        }
        const QStringView core = line.sliced(w.coreStart, w.coreEnd - w.coreStart);
        w.chord = parseChord(core);
        w.mark = !w.chord && isMark(core);
        if (!w.chord && !w.mark) {
            for (qsizetype split = 3; split + 1 <= core.size(); ++split) {
                const auto first = parseChord(core.first(split));
                const auto second = first && first->bass >= 0 ? parseChord(core.sliced(split)) : std::nullopt;
                if (!second)
                    continue;
                const qsizetype at = w.coreStart + split;
                out.append({ w.start, at, w.coreStart, at, first, false, false });
                out.append({ at, w.end, at, w.coreEnd, second, false, false });
                return;
            }
        }
        out.append(w);
    }

    // Metadata that a text sheet may open with: "Key: E" is no chord line, though its key
    // moves with the sheet.
    bool isMetadataLabel(QStringView word)
    {
        if (!word.endsWith(u':'))
            return false;
        word.chop(1);
        for (QStringView name :
            { u"title", u"subtitle", u"key", u"capo", u"tempo", u"time", u"bpm", u"artist", u"author", u"composer",
                u"lyricist", u"words", u"music", u"album", u"year", u"copyright", u"ccli", u"tuning", u"song" }) {
            if (word.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    // The words of a chord line into `words`, whose room is kept from line to line; false
    // when the line is lyrics.
    bool chordLineWords(QStringView line, QList<Word>& words)
    {
        words.clear();
        int depth = 0; // of parentheses
        qsizetype spoken = 0; // words that are neither chord nor mark, outside parentheses
        for (qsizetype i = 0; i < line.size();) {
            if (isSpace(line[i])) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < line.size() && !isSpace(line[end]))
                ++end;
            const QStringView text = line.sliced(i, end - i);
            const bool inParens = depth > 0 || text.contains(u'(');
            const qsizetype first = words.size();
            classify(line, i, end, words);
            for (qsizetype k = first; k < words.size(); ++k) {
                Word& w = words[k];
                w.annotation = !w.chord && !w.mark && inParens;
                if (!w.chord && !w.mark && !w.annotation)
                    ++spoken;
            }
            depth = std::max(0, depth + int(text.count(u'(')) - int(text.count(u')')));
            // A label is among the first three words; a fourth word that is no chord or mark
            // makes the line lyrics.
            if (words.size() > 3 && spoken > 0 && !words.last().chord && !words.last().mark && !words.last().annotation)
                return false;
            i = end;
        }
        // A label ending in a colon among the first three words ("Intro :", "Reff:",
        // "Chorus 2:") stays as it is, when it is more than bars and chords.
        qsizetype first = 0;
        for (qsizetype k = 0; k < std::min<qsizetype>(3, words.size()); ++k) {
            if (line[words[k].end - 1] != u':')
                continue;
            const bool label
                = std::any_of(words.begin(), words.begin() + k + 1, [](const Word& w) { return !w.chord && !w.mark; });
            if (label) {
                for (qsizetype j = 0; j <= k; ++j)
                    words[j].annotation = true;
                first = k + 1;
            }
            break;
        }
        for (qsizetype k = first; k < words.size(); ++k) {
            if (!words[k].chord && !words[k].mark && !words[k].annotation)
                return false;
        }
        // A chord counts unless it stands in parentheses beside words ("(D to end)", "(A
        // cappella)"): such a group alone makes no chord line.
        bool anyChord = false;
        depth = 0;
        bool groupHasWords = false;
        bool groupChord = false;
        for (qsizetype k = first; k < words.size() && !anyChord; ++k) {
            const Word& w = words[k];
            const QStringView text = line.sliced(w.start, w.end - w.start);
            const int opened = int(text.count(u'('));
            if (depth == 0 && opened == 0) {
                anyChord = w.chord.has_value();
                continue;
            }
            if (depth == 0) {
                groupHasWords = false;
                groupChord = false;
            }
            groupHasWords = groupHasWords || w.annotation;
            groupChord = groupChord || w.chord.has_value();
            depth = std::max(0, depth + opened - int(text.count(u')')));
            if (depth == 0)
                anyChord = groupChord && !groupHasWords;
        }
        return anyChord;
    }

    std::optional<QList<Word>> chordLineWords(QStringView line)
    {
        QList<Word> words;
        if (!chordLineWords(line, words))
            return std::nullopt;
        return words;
    }

    // Calls `visit` with each line of the sheet, the line break after it and whether the
    // line is one of `fixedLines`.
    void forEachLine(QStringView sheet, const QList<int>& fixedLines,
        const std::function<void(QStringView, QStringView, bool)>& visit)
    {
        qsizetype start = 0;
        int number = 0;
        auto fixed = fixedLines.begin();
        const auto isFixed = [&] {
            while (fixed != fixedLines.end() && *fixed < number)
                ++fixed;
            return fixed != fixedLines.end() && *fixed == number;
        };
        for (qsizetype i = 0; i < sheet.size(); ++i) {
            const QChar c = sheet[i];
            if (c != u'\r' && c != u'\n')
                continue;
            const qsizetype breakEnd = c == u'\r' && i + 1 < sheet.size() && sheet[i + 1] == u'\n' ? i + 2 : i + 1;
            visit(sheet.sliced(start, i - start), sheet.sliced(i, breakEnd - i), isFixed());
            ++number;
            start = breakEnd;
            i = breakEnd - 1;
        }
        if (start < sheet.size())
            visit(sheet.sliced(start), QStringView(), isFixed());
    }

    bool isTab(QChar c)
    {
        return c == u'\t';
    }

    // Rewrites the chords of one chord line, keeping each word's column where the gap before
    // it has room; `drift` is how far the output runs ahead of (or behind) the input.
    QString rewriteLine(QStringView line, const QList<Word>& words, const ChordRenamer& rename)
    {
        QString out;
        out.reserve(line.size() + 8);
        qsizetype drift = 0;
        qsizetype at = 0;
        for (const Word& w : words) {
            // Blanks are taken from and given back at the start of the gap, right after the
            // name that changed, and only plain blanks are taken: any other spacing (a
            // no-break space, a form feed) stays where it is, so moving back gives the same
            // line again.
            const QStringView gap = line.sliced(at, w.start - at);
            if (std::any_of(gap.begin(), gap.end(), isTab)) {
                out += gap; // a tab lines the next word up on its own
                drift = 0;
            } else if (drift > 0) {
                qsizetype blanks = 0;
                while (blanks < gap.size() && gap[blanks] == u' ')
                    ++blanks;
                const qsizetype removed = std::max<qsizetype>(0, std::min({ drift, blanks, gap.size() - 1 }));
                out += gap.sliced(removed);
                drift -= removed;
            } else if (drift < 0 && std::all_of(gap.begin(), gap.end(), [](QChar c) { return c == u'~'; })) {
                // chords written together ("B/D#E", "Am~G") stay together; the room a
                // shorter name gave back goes to the next gap
                out += gap;
            } else {
                out += QString(-drift, u' ');
                out += gap;
                drift = 0;
            }
            out += line.sliced(w.start, w.coreStart - w.start);
            const QStringView core = line.sliced(w.coreStart, w.coreEnd - w.coreStart);
            if (w.chord) {
                const QString name = rename(*w.chord, core);
                out += name;
                drift += name.size() - core.size();
            } else {
                out += core;
            }
            out += line.sliced(w.coreEnd, w.end - w.coreEnd);
            at = w.end;
        }
        out += line.sliced(at);
        return out;
    }

} // namespace

qsizetype textColumns(QStringView text)
{
    qsizetype columns = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!isCombining(c))
            ++columns;
    }
    return columns;
}

qsizetype indexOfColumn(QStringView text, qsizetype column)
{
    qsizetype columns = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype next
            = i + (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1);
        const char32_t c = next - i == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode());
        if (!isCombining(c)) {
            if (columns == column)
                return i;
            ++columns;
        }
        i = next;
    }
    return text.size();
}

QString transposeChordWords(QStringView line, int semitones, bool flats)
{
    QList<Word> words;
    for (qsizetype i = 0; i < line.size();) {
        if (isSpace(line[i]) || line[i] == u'~') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && !isSpace(line[end]) && line[end] != u'~')
            ++end;
        classify(line, i, end, words);
        i = end;
    }
    return rewriteLine(line, words,
        [&](const ChordSymbol& chord, QStringView) { return chordName(chord, semitones, flats); });
}

bool ChordSymbol::isMinor() const
{
    return quality.startsWith(u'm') && !quality.startsWith(u"maj") && !quality.startsWith(u"ma");
}

std::optional<ChordSymbol> parseChord(QStringView word)
{
    qsizetype i = 0;
    ChordSymbol chord;
    chord.root = readNote(word, i);
    if (chord.root < 0)
        return std::nullopt;
    const qsizetype qualityStart = i;
    readFamily(word, i);
    while (i < word.size() && readElement(word, i)) { }
    chord.quality = word.sliced(qualityStart, i - qualityStart).toString();
    if (i < word.size() && word[i] == u'/') {
        ++i;
        chord.bass = readNote(word, i);
        if (chord.bass < 0)
            return std::nullopt;
    }
    if (i != word.size())
        return std::nullopt;
    return chord;
}

bool isChordLine(QStringView line)
{
    const auto words = chordLineWords(line);
    return words && !isMetadataLabel(line.sliced(words->front().start, words->front().end - words->front().start));
}

std::optional<QList<ChordLineWord>> chordLineLayout(QStringView line)
{
    const auto words = chordLineWords(line);
    if (!words)
        return std::nullopt;
    QList<ChordLineWord> layout;
    layout.reserve(words->size());
    for (const Word& w : *words)
        layout.append({ w.start, w.end, w.coreStart, w.coreEnd, w.chord.has_value() });
    return layout;
}

QString chordName(const ChordSymbol& chord, int semitones, bool flats)
{
    const auto& names = flats ? flatNames : sharpNames;
    QString name = QString::fromUtf16(names[size_t(pitchClass(chord.root + semitones))]) + chord.quality;
    if (chord.bass >= 0)
        name += u'/' + QString::fromUtf16(names[size_t(pitchClass(chord.bass + semitones))]);
    return name;
}

bool isFlatKey(SheetKey key)
{
    static constexpr std::array<bool, 12> flatMajor { false, true, false, true, false, true, true, false, true, false,
        true, false };
    static constexpr std::array<bool, 12> flatMinor { true, false, true, true, false, true, false, true, false, false,
        true, false };
    return (key.minor ? flatMinor : flatMajor)[size_t(pitchClass(key.root))];
}

bool suggestsFlats(QStringView sheet, int semitones, const QList<int>& fixedLines)
{
    const std::optional<SheetKey> key = sheetKey(sheet, fixedLines);
    return key && isFlatKey({ key->root + semitones, key->minor });
}

QString keyName(SheetKey key, bool flats)
{
    QString name = QString::fromUtf16((flats ? flatNames : sharpNames)[size_t(pitchClass(key.root))]);
    name.replace(u'#', u'\u266F');
    if (name.size() == 2 && name[1] == u'b')
        name[1] = u'\u266D';
    return key.minor ? name + u'm' : name;
}

QStringList chordsInOrder(QStringView sheet)
{
    QStringList chords;
    QList<Word> words;
    forEachLine(sheet, {}, [&](QStringView line, QStringView, bool) {
        if (!chordLineWords(line, words))
            return;
        for (const Word& w : std::as_const(words)) {
            if (!w.chord)
                continue;
            const QString name = line.sliced(w.coreStart, w.coreEnd - w.coreStart).toString();
            if (!chords.contains(name))
                chords.append(name);
        }
    });
    return chords;
}

QString capoReading(int semitones, std::optional<SheetKey> original)
{
    const int fret = capoFret(std::abs(semitones));
    if (semitones == 0 || fret == 0)
        return QCoreApplication::translate("ChordSheet", "No capo");
    if (semitones > 0)
        return QCoreApplication::translate("ChordSheet", "Original shapes, capo %1").arg(fret);
    if (!original)
        return QCoreApplication::translate("ChordSheet", "Capo %1").arg(fret);
    return QCoreApplication::translate("ChordSheet", "Capo %1 \u2192 sounds in %2")
        .arg(fret)
        .arg(keyName(*original, isFlatKey(*original)));
}

QString transposeSheet(QStringView sheet, int semitones, ChordSpelling spelling, const QList<int>& fixedLines)
{
    if (spelling == ChordSpelling::Auto && pitchClass(semitones) == 0)
        return sheet.toString();
    const bool flats = spelling == ChordSpelling::Auto ? suggestsFlats(sheet, semitones, fixedLines)
                                                       : spelling == ChordSpelling::Flats;
    return renameChords(
        sheet, [&](const ChordSymbol& chord, QStringView) { return chordName(chord, semitones, flats); }, fixedLines);
}

QString renameChords(QStringView sheet, const ChordRenamer& rename, const QList<int>& fixedLines)
{
    QString out;
    out.reserve(sheet.size() + sheet.size() / 8);
    QList<Word> words;
    forEachLine(sheet, fixedLines, [&](QStringView line, QStringView lineBreak, bool fixed) {
        out += !fixed && chordLineWords(line, words) ? rewriteLine(line, words, rename) : line.toString();
        out += lineBreak;
    });
    return out;
}

int capoFret(int semitones)
{
    return pitchClass(semitones);
}

QString shiftText(int semitones)
{
    return semitones > 0 ? u'+' + QString::number(semitones) : QString::number(semitones);
}

QString moveSheet(QStringView sheet, int semitones, ChordSpelling spelling, const SheetMover& mover)
{
    return mover ? mover(semitones, spelling) : transposeSheet(sheet, semitones, spelling);
}

} // namespace melodrix
