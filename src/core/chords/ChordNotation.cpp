/*
 * Translates chord names from letters into other notations for display, and from other note names
 * back into letters. For display, a sheet's key is found first and each chord is then renamed by a
 * callback: German and Latin rename the notes within the written text, while Nashville and Roman
 * build a new name from the parsed chord and the key. For reading, one naming system is chosen for
 * the whole source, and a converted chord is accepted only when parseChord() can read the result.
 */
#include "ChordNotation.h"

#include "SongKey.h"

#include <QRegularExpression>

#include <array>

namespace melodrix {

namespace {

    int pitchClass(int n)
    {
        return ((n % 12) + 12) % 12;
    }

    // Indexed by the letter's distance from A, while the values count semitones from C.
    constexpr std::array<int, 7> naturals { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G

    // A letter note at the start of `text` (a letter and at most one # or b): its pitch
    // class and length.
    std::pair<int, qsizetype> letterNote(QStringView text)
    {
        if (text.isEmpty() || text[0] < u'A' || text[0] > u'G')
            return { -1, 0 };
        int pitch = naturals[size_t(text[0].unicode() - u'A')];
        if (text.size() > 1 && (text[1] == u'#' || text[1] == u'b'))
            return { pitchClass(pitch + (text[1] == u'#' ? 1 : -1)), 2 };
        return { pitch, 1 };
    }

    QString germanNote(QStringView letter)
    {
        const QChar name = letter[0];
        const bool sharp = letter.size() > 1 && letter[1] == u'#';
        const bool flat = letter.size() > 1 && letter[1] == u'b';
        // German H is the letter B and German B is Bb, so this letter cannot follow the endings
        // used below.
        if (name == u'B')
            return sharp ? QStringLiteral("His") : flat ? QStringLiteral("B") : QStringLiteral("H");
        if (sharp)
            return name + QStringLiteral("is");
        // E and A take a bare s: Eb is Es and Ab is As, while Db is Des.
        if (flat)
            return name == u'E' || name == u'A' ? name + QStringLiteral("s") : name + QStringLiteral("es");
        return name;
    }

    QString latinNote(QStringView letter)
    {
        static const std::array<const char16_t*, 7> syllables { u"La", u"Si", u"Do", u"Re", u"Mi", u"Fa", u"Sol" };
        // The letter must be A to G, as it picks the syllable. The accidental is kept as written,
        // so Bb gives Sib.
        return QString::fromUtf16(syllables[size_t(letter[0].unicode() - u'A')]) + letter.sliced(1).toString();
    }

    // The degree of a pitch class above the tonic, as the tonic's major scale counts it.
    QString degreeOf(int interval, bool roman)
    {
        static const std::array<const char16_t*, 12> numbers { u"1", u"\u266D2", u"2", u"\u266D3", u"3", u"4",
            u"\u266F4", u"5", u"\u266D6", u"6", u"\u266D7", u"7" };
        static const std::array<const char16_t*, 12> numerals { u"I", u"\u266DII", u"II", u"\u266DIII", u"III", u"IV",
            u"\u266FIV", u"V", u"\u266DVI", u"VI", u"\u266DVII", u"VII" };
        // The interval may be negative: C in the key of G is 0 - 7, which wraps to 5, the fourth
        // degree.
        return QString::fromUtf16((roman ? numerals : numbers)[size_t(pitchClass(interval))]);
    }

    QString superscriptDigits(QStringView digits)
    {
        static const char16_t raised[] = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
        QString out;
        for (QChar c : digits)
            out += QChar(raised[c.unicode() - u'0']);
        return out;
    }

    // The quality as numbers and numerals write it: "dim" as °, a minor family dropped
    // where the numeral's case tells it, and the leading digits of a Nashville number raised
    // so that 5⁷ does not read as 57.
    QString degreeQuality(const ChordSymbol& chord, bool roman)
    {
        QString quality = chord.quality;
        if (quality.startsWith(u"dim"))
            quality = u'\u00B0' + quality.mid(3);
        if (roman && chord.isMinor()) {
            // The longest spelling is tried first, since taking only the m from min7 would leave
            // in7.
            for (QStringView family : { u"min", u"mi", u"m" }) {
                if (quality.startsWith(family)) {
                    quality.remove(0, family.size());
                    break;
                }
            }
        }
        if (!roman) {
            qsizetype digits = 0;
            while (digits < quality.size() && quality[digits].isDigit())
                ++digits;
            if (digits > 0)
                quality = superscriptDigits(QStringView(quality).first(digits)) + quality.mid(digits);
        }
        return quality;
    }

    // G7 in C lies 7 semitones above the tonic and gives 5⁷ or V7. A slash bass is a plain number
    // in both styles, so G/B gives 5/7 or V/7.
    QString degreeChord(const ChordSymbol& chord, SheetKey key, bool roman)
    {
        QString root = degreeOf(chord.root - key.root, roman);
        const bool lower = chord.isMinor() || chord.quality.startsWith(u"dim") || chord.quality.startsWith(u'\u00B0')
            || chord.quality.startsWith(u'\u00F8');
        if (roman && lower)
            root = root.toLower();
        QString name = root + degreeQuality(chord, roman);
        if (chord.bass >= 0)
            name += u'/' + degreeOf(chord.bass - key.root, false);
        return name;
    }

    // The root and the slash bass of a chord as written, each renamed by `note`.
    QString renamedNotes(QStringView written, const std::function<QString(QStringView)>& note)
    {
        const auto [root, rootLength] = letterNote(written);
        if (root < 0)
            return written.toString();
        QStringView rest = written.sliced(rootLength);
        QString bass;
        // The last slash need not begin a bass: in C6/9 no note follows it, so the 9 stays part of
        // the quality. A bass note must also reach the end of the text, or the slash is left
        // alone.
        const qsizetype slash = rest.lastIndexOf(u'/');
        if (slash >= 0) {
            const auto [bassPitch, bassLength] = letterNote(rest.sliced(slash + 1));
            if (bassPitch >= 0 && slash + 1 + bassLength == rest.size()) {
                bass = u'/' + note(rest.sliced(slash + 1));
                rest = rest.first(slash);
            }
        }
        // Everything between root and bass is kept character for character: Bb7/Ab becomes B7/As
        // in German.
        return note(written.first(rootLength)) + rest.toString() + bass;
    }

    bool isKeyLine(QStringView line)
    {
        static const QRegularExpression key(QStringLiteral("^\\s*Key\\s*:"), QRegularExpression::CaseInsensitiveOption);
        return key.match(line.toString()).hasMatch();
    }

    // A note written with `names` at the start of `text`: its pitch class, its length and
    // whether a German or Dutch root was written in lower case.
    struct ReadNote {
        int pitch = -1;
        qsizetype length = 0;
        bool lower = false;
    };

    ReadNote readLatin(QStringView text)
    {
        static const std::array<std::pair<const char16_t*, int>, 7> syllables { { { u"Sol", 7 }, { u"Do", 0 },
            { u"Re", 2 }, { u"Mi", 4 }, { u"Fa", 5 }, { u"La", 9 }, { u"Si", 11 } } };
        for (const auto& [syllable, pitch] : syllables) {
            const QStringView s(syllable);
            // Case is ignored after the first letter, which must be a capital: Sol and SOL are
            // read, sol is not.
            if (!text.startsWith(s, Qt::CaseInsensitive) || !text[0].isUpper())
                continue;
            ReadNote note { pitch, s.size(), false };
            if (text.size() > note.length && (text[note.length] == u'#' || text[note.length] == u'\u266F')) {
                note.pitch = pitchClass(pitch + 1);
                ++note.length;
            } else if (text.size() > note.length && (text[note.length] == u'b' || text[note.length] == u'\u266D')) {
                note.pitch = pitchClass(pitch - 1);
                ++note.length;
            }
            return note;
        }
        return {};
    }

    ReadNote readGermanic(QStringView text, bool dutch)
    {
        if (text.isEmpty())
            return {};
        // Raised for the comparisons only; `lower` keeps the written case, from which
        // chordInLetters() tells a minor chord.
        const QChar letter = text[0].toUpper();
        int pitch = -1;
        // H is 11 in German and no note in Dutch, while B is 10 in German and 11 in Dutch.
        if (letter == u'H' && !dutch)
            pitch = 11;
        else if (letter == u'B')
            pitch = dutch ? 11 : 10;
        else if (letter >= u'A' && letter <= u'G')
            pitch = naturals[size_t(letter.unicode() - u'A')];
        if (pitch < 0)
            return {};
        ReadNote note { pitch, 1, text[0].isLower() };
        const QStringView rest = text.sliced(1);
        // These endings move the note by a semitone. The German B is a flat already, so es does
        // not lower it again.
        if (rest.startsWith(u"is")) {
            note.pitch = pitchClass(pitch + 1);
            note.length += 2;
        } else if (rest.startsWith(u"es") && !(letter == u'B' && !dutch)) {
            note.pitch = pitchClass(pitch - 1);
            note.length += 2;
        } else if (rest.startsWith(u's') && (letter == u'E' || letter == u'A')) {
            note.pitch = pitchClass(pitch - 1);
            note.length += 1;
        } else if (rest.startsWith(u'#') || rest.startsWith(u'b')) {
            note.pitch = pitchClass(pitch + (rest[0] == u'#' ? 1 : -1));
            note.length += 1;
        }
        return note;
    }

    ReadNote readNote(QStringView text, NoteNames names)
    {
        switch (names) {
        case NoteNames::Latin:
            return readLatin(text);
        case NoteNames::German:
        case NoteNames::Dutch:
            return readGermanic(text, names == NoteNames::Dutch);
        case NoteNames::Letters:
            break;
        }
        const auto [pitch, length] = letterNote(text);
        return { pitch, length, false };
    }

    QString letterName(int pitch, bool flats)
    {
        static const std::array<const char16_t*, 12> sharp { u"C", u"C#", u"D", u"D#", u"E", u"F", u"F#", u"G", u"G#",
            u"A", u"A#", u"B" };
        static const std::array<const char16_t*, 12> flat { u"C", u"Db", u"D", u"Eb", u"E", u"F", u"Gb", u"G", u"Ab",
            u"A", u"Bb", u"B" };
        return QString::fromUtf16((flats ? flat : sharp)[size_t(pitch)]);
    }

    const QRegularExpression& bracketedChord()
    {
        // Blanks are refused inside the brackets, so a label such as [Verse 1] is not taken for a
        // chord.
        static const QRegularExpression chord(QStringLiteral("\\[([^\\]\\s]+)\\]"));
        return chord;
    }

} // namespace

// `written` must be the text that `chord` was parsed from: German and Latin use only the text, the
// degree styles only the parsed chord and the key.
QString notatedChord(const ChordSymbol& chord, QStringView written, ChordNotation notation, SheetKey key)
{
    switch (notation) {
    case ChordNotation::German:
        return renamedNotes(written, germanNote);
    case ChordNotation::Latin:
        return renamedNotes(written, latinNote);
    case ChordNotation::Nashville:
    case ChordNotation::Roman:
        return degreeChord(chord, key, notation == ChordNotation::Roman);
    case ChordNotation::Letters:
        break;
    }
    return written.toString();
}

QString notatedSheet(QStringView sheet, ChordNotation notation, const QList<int>& fixedLines)
{
    if (notation == ChordNotation::Letters)
        return sheet.toString();
    const std::optional<SheetKey> key = sheetKey(sheet, fixedLines);
    if (!key)
        return sheet.toString();
    QList<int> kept = fixedLines;
    // Degrees are counted from the key, so writing the key itself as 1 would lose it: its line
    // stays in letters. Lines count from 0, and one already fixed is not added twice.
    if (notation == ChordNotation::Nashville || notation == ChordNotation::Roman) {
        int number = 0;
        for (QStringView line : QStringTokenizer(sheet, u'\n')) {
            if (isKeyLine(line) && !kept.contains(number))
                kept.append(number);
            ++number;
        }
        std::sort(kept.begin(), kept.end());
    }
    return renameChords(
        sheet,
        [&](const ChordSymbol& chord, QStringView written) { return notatedChord(chord, written, notation, *key); },
        kept);
}

QString displayedChord(QStringView written, const ChordDisplay& display, SheetKey key)
{
    const std::optional<ChordSymbol> chord = parseChord(written);
    if (!chord)
        return written.toString();
    QString name = notatedChord(*chord, written, display.notation, key);
    // A capo moves the chord and the key by the same amount, so the degree does not change and a
    // second name would repeat the first.
    const bool degrees = display.notation == ChordNotation::Nashville || display.notation == ChordNotation::Roman;
    if (display.soundingChords && display.capo > 0 && !degrees) {
        // The sounding key decides between sharps and flats, not the key of the shapes: shapes in
        // C with capo 3 sound in E flat.
        const bool flats = isFlatKey({ key.root + display.capo, key.minor });
        QString sounding = chordName(*chord, display.capo, flats);
        if (display.notation == ChordNotation::Letters) {
            sounding.replace(u'#', u'\u266F');
            // Only the accidentals after a note letter: "b5" and "b9" in the quality stay.
            for (qsizetype i = 1; i < sounding.size(); ++i) {
                // In Bb7b9 the first b follows a letter and becomes a flat sign; the second
                // follows 7 and stays.
                if (sounding[i] == u'b' && sounding[i - 1] >= u'A' && sounding[i - 1] <= u'G')
                    sounding[i] = u'\u266D';
            }
        } else {
            // Accidentals must still be plain # and b here, as letterNote() knows no others. This
            // also relies on parseChord() reading what chordName() writes.
            sounding = notatedChord(*parseChord(sounding), sounding, display.notation, key);
        }
        name += QStringLiteral(" (") + sounding + u')';
    }
    return name;
}

QString displayedSheet(QStringView sheet, const ChordDisplay& display, const QList<int>& fixedLines)
{
    const bool dual = display.soundingChords && display.capo > 0;
    if (!dual)
        return notatedSheet(sheet, display.notation, fixedLines);
    const std::optional<SheetKey> key = sheetKey(sheet, fixedLines);
    if (!key)
        return sheet.toString();
    // The capo adds nothing to degrees, and this path also keeps their key lines in letters.
    if (display.notation == ChordNotation::Nashville || display.notation == ChordNotation::Roman)
        return notatedSheet(sheet, display.notation, fixedLines);
    return renameChords(
        sheet, [&](const ChordSymbol&, QStringView written) { return displayedChord(written, display, *key); },
        fixedLines);
}

std::optional<NoteNames> openLyricsNoteNames(QStringView chordNotation)
{
    const QString value = chordNotation.trimmed().toString().toLower();
    if (value.isEmpty() || value == u"english")
        return NoteNames::Letters;
    if (value == u"english-b" || value == u"german" || value == u"hungarian")
        return NoteNames::German;
    if (value == u"dutch")
        return NoteNames::Dutch;
    if (value == u"neolatin")
        return NoteNames::Latin;
    // An unknown value is told apart from an empty one, which means letters.
    return std::nullopt;
}

// German fis7, for example, is read as pitch class 6 in lower case with 7 left over, and gives
// F#m7.
std::optional<QString> chordInLetters(QStringView chord, NoteNames names)
{
    const ReadNote root = readNote(chord, names);
    if (root.pitch < 0)
        return std::nullopt;
    QStringView rest = chord.sliced(root.length);
    // Hungarian writes the sharps and flats with -isz and -esz.
    if (names == NoteNames::German && rest.startsWith(u'z') && root.length > 1)
        rest = rest.sliced(1);
    // Des ends in s and Sib in b, so both are spelled with flats. Fis ends in s too, but it is a
    // sharp, which the last test rules out.
    const bool flats = root.length > 1 && (chord[root.length - 1] == u's' || chord[root.length - 1] == u'b')
        && !chord.sliced(0, root.length).endsWith(u"is");
    // The German B is a single letter without a flat ending, so pitch class 10 has to ask for
    // flats itself to give Bb.
    QString letters = letterName(root.pitch, flats || (names == NoteNames::German && root.pitch == 10));
    QString bass;
    const qsizetype slash = rest.lastIndexOf(u'/');
    if (slash >= 0) {
        const ReadNote b = readNote(rest.sliced(slash + 1), names);
        if (b.pitch >= 0 && slash + 1 + b.length == rest.size()) {
            // The bass takes the root's choice of sharps or flats: Es/B gives Eb/Bb.
            bass = u'/' + letterName(b.pitch, flats);
            rest = rest.first(slash);
        }
    }
    // A lower-case root means minor: a gives Am, while am already says so and must not become Amm.
    if (root.lower && !rest.startsWith(u'm'))
        letters += u'm';
    letters += rest.toString() + bass;
    if (!parseChord(letters))
        return std::nullopt;
    return letters;
}

NoteNames chordProNoteNames(QStringView source)
{
    QStringList chords;
    for (auto it = bracketedChord().globalMatch(source.toString()); it.hasNext();)
        chords.append(it.next().captured(1));
    // One system has to read every bracketed chord, so a single chord it cannot read rules it out.
    const auto all = [&](NoteNames names) {
        return std::all_of(chords.begin(), chords.end(), [&](const QString& c) {
            return names == NoteNames::Letters ? parseChord(c).has_value() : chordInLetters(c, names).has_value();
        });
    };
    // Letters win whenever they fit, so a source whose only doubtful chord is B is left as it is.
    if (chords.isEmpty() || all(NoteNames::Letters))
        return NoteNames::Letters;
    for (NoteNames names : { NoteNames::Latin, NoteNames::German }) {
        if (all(names))
            return names;
    }
    return NoteNames::Letters;
}

QString chordProInLetters(QStringView source)
{
    const NoteNames names = chordProNoteNames(source);
    if (names == NoteNames::Letters)
        return source.toString();
    QString out;
    qsizetype at = 0;
    const QString text = source.toString();
    for (auto it = bracketedChord().globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        // `at` marks the end of what has been copied. Each piece runs from there through the
        // opening bracket, so brackets and lyrics pass unchanged and only the chord is swapped.
        out += QStringView(text).sliced(at, match.capturedStart(1) - at);
        out += chordInLetters(match.capturedView(1), names).value_or(match.captured(1));
        at = match.capturedEnd(1);
    }
    out += QStringView(text).sliced(at);
    // The key directive names its key in the same names.
    static const QRegularExpression key(QStringLiteral("(\\{\\s*key\\s*:\\s*)([^}\\s]+)(\\s*\\})"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = key.match(out);
    if (match.hasMatch()) {
        // Only the name is replaced, and only in the first key directive: {key: Fis} becomes {key:
        // F#}. A name that cannot be read stays.
        if (const auto letters = chordInLetters(match.capturedView(2), names))
            out.replace(match.capturedStart(2), match.capturedLength(2), *letters);
    }
    return out;
}

} // namespace melodrix
