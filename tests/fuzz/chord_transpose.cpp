// The chord transposer: whatever the sheet,
// - lines that are not chord lines, and every line break, stay as they were;
// - a chord line keeps its words in order, marks and labels unchanged;
// - where each gap between words holds a tab or starts with a blank for each note named in
//   the word before it (two at least) and is one character longer (room for any name to
//   grow: each note by one letter, and chords written together, "C/EC", by one a note),
//   every word of a line without tabs keeps its column, and moving back gives the same
//   sheet again, whatever other spacing stands in the gaps.
//
// Moving back is checked on the sheet spelled as the spelling asks first, so that its names
// come back alike.
//
// Input: a shift byte (its value minus 128), a byte for the spelling, then the sheet: each
// byte is a chord, a mark, a word of lyrics, a spacing character or a line break from the
// tables below, chosen by the byte's value.
#include "core/chords/ChordSheet.h"
#include "FuzzSupport.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

using namespace melodrix;

const QStringList chords { "C", "C#", "Db", "D", "Eb", "E", "F", "F#", "Gb", "G", "Ab", "A", "Bb", "B", "Am", "C#m7",
    "Ebmaj7", "G7sus4", "D/F#", "C/E", "Bb/Ab", "F#m7b5", "Cadd9", "E7(b9)", "A°", "Gø", "B+", "Csus2", "Db6/9", "(Am)",
    "[D]", "|C", "G|", "|:Em", "F:|", "C#m...", "D.", "B/D#E" };
const QStringList marks { "|", "||", "|:", ":|", "x2", "2x", "(x3)", "N.C.", "NC", "-", "/", "%", ".", "Intro:", "Reff",
    ":", "x", "(Riff)" };
const QStringList lyrics { "Am", "I", "love", "Dan", "engkau", "A", "Cinta", "Ada", "Frère", "さくら", "Em,", "Bila" };
const QList<QChar> spacing { u' ', u' ', u' ', u' ', u'\t', QChar(0x00A0), QChar(0x000C), QChar(0x000B), QChar(0x2003),
    QChar(0x3000), QChar(0x2028) };
const QStringList breaks { "\n", "\r\n", "\r" };

QString readSheet(fuzz::Input& in)
{
    QString sheet;
    while (!in.atEnd()) {
        const uint8_t b = in.byte();
        const int kind = b >> 6;
        const int pick = b & 0x3F;
        if (kind == 0)
            sheet += chords[pick % chords.size()];
        else if (kind == 1)
            sheet += spacing[pick % spacing.size()];
        else if (kind == 2)
            sheet += pick < 40 ? marks[pick % marks.size()] : lyrics[pick % lyrics.size()];
        else
            sheet += pick < 48 ? QString(spacing[pick % spacing.size()]) : breaks[pick % breaks.size()];
    }
    return sheet;
}

// The lines of a sheet and the breaks after them, as the transposer splits them.
QList<std::pair<QString, QString>> linesOf(const QString& sheet)
{
    QList<std::pair<QString, QString>> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        if (sheet[i] != u'\r' && sheet[i] != u'\n')
            continue;
        const qsizetype end = sheet[i] == u'\r' && i + 1 < sheet.size() && sheet[i + 1] == u'\n' ? i + 2 : i + 1;
        lines.append({ sheet.sliced(start, i - start), sheet.sliced(i, end - i) });
        start = end;
        i = end - 1;
    }
    if (start < sheet.size())
        lines.append({ sheet.sliced(start), QString() });
    return lines;
}

struct Word {
    qsizetype start;
    QString text;
};

QList<Word> wordsOf(const QString& line)
{
    QList<Word> words;
    for (qsizetype i = 0; i < line.size();) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && !line[end].isSpace())
            ++end;
        words.append({ i, line.sliced(i, end - i) });
        i = end;
    }
    return words;
}

// Whether a word is a chord, maybe inside bars, brackets or dots or before a comma, or two
// written together after a slash bass ("B/D#E").
bool holdsChord(QStringView word)
{
    while (!word.isEmpty() && QStringView(u"|:[({.").contains(word.front()))
        word = word.sliced(1);
    for (;;) {
        if (parseChord(word))
            return true;
        for (qsizetype split = 3; split < word.size(); ++split) {
            const auto first = parseChord(word.first(split));
            if (first && first->bass >= 0 && parseChord(word.sliced(split)))
                return true;
        }
        if (word.isEmpty() || !QStringView(u"|:]}),.*").contains(word.back()))
            return false;
        word.chop(1);
    }
}

// Whether every gap between two words leaves room for the word before it to grow.
bool hasRoom(const QString& line, const QList<Word>& words)
{
    for (qsizetype k = 1; k < words.size(); ++k) {
        const QString& before = words[k - 1].text;
        const qsizetype from = words[k - 1].start + before.size();
        const QStringView gap = QStringView(line).sliced(from, words[k].start - from);
        if (gap.contains(u'\t'))
            continue;
        const qsizetype notes
            = std::count_if(before.begin(), before.end(), [](QChar c) { return c >= u'A' && c <= u'G'; });
        const qsizetype blanks = std::max<qsizetype>(2, notes);
        if (gap.size() <= blanks || !gap.startsWith(QString(blanks, u' ')))
            return false;
    }
    return true;
}

void check(const QString& sheet, int shift, ChordSpelling spelling, bool roundTrip)
{
    const QString moved = transposeSheet(sheet, shift, spelling);
    const auto before = linesOf(sheet);
    const auto after = linesOf(moved);
    if (before.size() != after.size())
        fuzz::fail(QStringLiteral("moving by %1 changed the number of lines").arg(shift));
    bool roomEverywhere = true;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto& [line, lineBreak] = before[i];
        const auto& [movedLine, movedBreak] = after[i];
        if (lineBreak != movedBreak)
            fuzz::fail(QStringLiteral("a line break changed in line %1").arg(i));
        if (!isChordLine(line)) {
            if (line != movedLine)
                fuzz::fail(QStringLiteral("a line that holds no chords changed: %1 -> %2").arg(line, movedLine));
            continue;
        }
        const QList<Word> words = wordsOf(line);
        const QList<Word> movedWords = wordsOf(movedLine);
        if (words.size() != movedWords.size())
            fuzz::fail(QStringLiteral("a chord line lost or gained words: %1 -> %2").arg(line, movedLine));
        const bool room = hasRoom(line, words);
        roomEverywhere = roomEverywhere && room;
        for (qsizetype k = 0; k < words.size(); ++k) {
            if (words[k].text != movedWords[k].text && !holdsChord(words[k].text))
                fuzz::fail(
                    QStringLiteral("a word that is no chord changed: %1 -> %2").arg(words[k].text, movedWords[k].text));
            if (room && !line.contains(u'\t') && words[k].start != movedWords[k].start)
                fuzz::fail(
                    QStringLiteral("a word left its column although the line has room: %1 -> %2").arg(line, movedLine));
        }
    }
    if (roundTrip && roomEverywhere && transposeSheet(moved, -shift, spelling) != sheet)
        fuzz::fail(QStringLiteral("moving by %1 and back does not give the sheet again: %2 -> %3 -> %4")
                       .arg(shift)
                       .arg(sheet, moved, transposeSheet(moved, -shift, spelling)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    const int shift = int(in.byte()) - 128;
    const auto spelling = ChordSpelling(in.byte() % 2 + 1); // sharps or flats: names that move back alike
    const QString sheet = readSheet(in);
    // Spelled as the spelling has it first, so that moving back gives the same names.
    const QString spelled = transposeSheet(sheet, 0, spelling);
    check(sheet, shift, spelling, false);
    check(spelled, shift, spelling, true);
    return 0;
}
