// The corpus's ChordPro and chords-over-lyrics text files (../shared/corpus), read as an
// import reads them and shown as the chord page shows them, compared with what the
// formats' peers make of each: the ChordPro reference's own text output (t/ref/*.crd) and
// its conversion of text sheets to ChordPro (t/a2crd), ChordSheetJS's pairs of the same
// song in both forms, and OpenLP's importer (peer/openlp/chordpro.jsonl) for the rest.
// Compared are the title, the authors (OpenLP), the peer's lyric lines in their order and
// the chords on their syllables. The program shows more lines than some peers (comments,
// section headings, a chorus again where {chorus} asks for it): the peer's lines must come
// in the program's lines in their order, each whole. Hyphens that fill a word under a wide
// chord are left out on both sides. Prints a table per format and fails when a file that
// read right when the baseline was written reads wrong now.
#include "core/base/Error.h"
#include "core/chords/ChordSheet.h"
#include "core/formats/ChordPro.h"
#include "core/formats/SongFile.h"
#include "core/formats/SongText.h"
#include "support/Corpus.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <iostream>

using namespace melodrix;
using namespace melodrix::test;

namespace {

// A line of inline chords without the hyphens that fill words ("chari--[D]ot").
QString withoutFill(const QString& line)
{
    QString out;
    bool inChord = false;
    for (QChar c : line) {
        inChord = c == u'[' ? true : c == u']' ? false : inChord;
        if (inChord || c != u'-')
            out += c;
    }
    return out;
}

// ChordPro (its lyric lines, directives and comments left out) without the hyphens that
// fill words.
QList<CorpusLine> chordProLines(const QString& source)
{
    QStringList lines;
    for (const QString& line : textLines(QString(source).replace(QLatin1String("\r\n"), QLatin1String("\n"))))
        lines.append(withoutFill(line));
    return chordProSourceLines(lines.join(u'\n'));
}

// Chords-over-lyrics text (no header) as lines of inline chords.
QList<CorpusLine> textSheetLines(const QStringList& body)
{
    return chordProLines(toChordPro(body.join(u'\n'), QStringLiteral("-")));
}

// The lines the chord page shows of a song, after its header, the chorus bars taken off.
QList<CorpusLine> shownLines(const ImportedSong& song)
{
    QStringList body;
    if (!song.chordPro.isEmpty()) {
        const ChordProSheet sheet = readChordPro(song.chordPro, song.title);
        body = textLines(sheet.text).mid(sheet.headerLines);
    } else {
        const QStringList lines = textLines(song.text);
        qsizetype start = 0;
        if (!sheetHeaderTitle(lines).isEmpty())
            start = 3;
        body = lines.mid(start);
    }
    for (QString& line : body) {
        if (line == u"|")
            line.clear();
        else if (line.startsWith(QLatin1String("| ")))
            line.remove(0, 2);
    }
    return textSheetLines(body);
}

bool holdsWords(const CorpusLine& line)
{
    return !line.words.trimmed().isEmpty();
}

// A line of ours that is the peer's line. A peer that gives a line of chords as words
// ("F  F/A#  Dm") matches our line of those chords.
bool sameLine(const CorpusLine& ours, const CorpusLine& peer, bool chords)
{
    if (ours.words.simplified() == peer.words.simplified())
        return !chords || sameChords({ ours }, { peer });
    if (!isChordLine(peer.words) || ours.chords.isEmpty())
        return false;
    QStringList names;
    for (const QString& word : peer.words.split(u' ', Qt::SkipEmptyParts)) {
        if (parseChord(word))
            names.append(word);
    }
    QStringList ourNames;
    for (const auto& [at, chord] : ours.chords)
        ourNames.append(chord);
    return names == ourNames;
}

// Whether the peer's lines come in ours in their order, each whole; with `chords`, each
// with its chords in their places. `where` gets the first peer line that does not.
bool comesIn(const QList<CorpusLine>& ours, const QList<CorpusLine>& peer, bool chords, QString& where)
{
    qsizetype at = 0;
    for (const CorpusLine& line : peer) {
        if (!holdsWords(line))
            continue;
        while (at < ours.size() && !sameLine(ours[at], line, chords))
            ++at;
        if (at == ours.size()) {
            where = line.words;
            return false;
        }
        ++at;
    }
    return true;
}

struct Expected {
    bool known = false;
    QString title; // empty: not judged
    bool judgeAuthors = false;
    QStringList authors;
    QList<CorpusLine> lines;
};

// The ChordPro reference's text output: "-- Title: ..." and its other "-- " lines, then
// chords over lyrics.
Expected fromReferenceText(const QString& text)
{
    Expected e;
    e.known = true;
    QStringList body;
    for (const QString& line : textLines(text)) {
        if (line.startsWith(QLatin1String("-- Title: ")))
            e.title = line.mid(10).trimmed();
        else if (!line.startsWith(QLatin1String("--")))
            body.append(line);
    }
    e.lines = textSheetLines(body);
    return e;
}

// A text sheet as the peer writes it (ChordSheetJS): its own "key: F" lines are what the
// program shows in its header.
Expected fromTextSheet(const QString& text)
{
    Expected e;
    e.known = true;
    static const QRegularExpression label(QStringLiteral("^[A-Za-z]+: "));
    QStringList body;
    for (const QString& line : textLines(text)) {
        if (!label.match(line).hasMatch())
            body.append(line);
    }
    e.lines = textSheetLines(body);
    return e;
}

Expected fromChordPro(const QString& source)
{
    Expected e;
    e.known = true;
    e.title = chordProTitle(source).trimmed();
    e.lines = chordProLines(source);
    return e;
}

Expected fromOpenLp(const QJsonObject& peer)
{
    Expected e;
    e.known = !peer.contains(QStringLiteral("error"));
    e.title = peer.value(QStringLiteral("title")).toString().simplified();
    e.judgeAuthors = true;
    for (const QJsonValue& author : peer.value(QStringLiteral("authors")).toArray())
        e.authors.append(author.toArray().at(0).toString().simplified());
    QStringList texts;
    for (const QJsonValue& verse : peer.value(QStringLiteral("verses")).toArray())
        texts.append(verse.toArray().at(1).toString());
    QStringList lines;
    for (const QString& line : textLines(texts.join(u'\n')))
        lines.append(withoutFill(line));
    e.lines = inlineChordLines(lines.join(u'\n'));
    return e;
}

QString readText(const QString& path)
{
    return decodeSongText(readFile(path));
}

// What the peers expect of each song of a file, in the order of its songs.
QList<Expected> expectedOf(const QString& path, const QMultiHash<QString, QJsonObject>& openLp)
{
    const QDir corpus(corpusDir());
    const QString name = QFileInfo(path).completeBaseName();
    if (path.startsWith(QLatin1String("files/chordpro/chordpro-ref/t/")) && !path.contains(u"/t/cho/")
        && !path.contains(u"/t/md/") && !path.contains(u"/t/mma/")) {
        // 020_crd.cho gives t/ref/020_crd_1.crd (the reference's settings as they ship)
        const QString ref = corpus.filePath(QStringLiteral("expected/chordpro/chordpro-ref/t/ref/%1_1.crd")
                                                .arg(name == u"060_transpose" ? QStringLiteral("060_crd") : name));
        if (QFileInfo::exists(ref))
            return { fromReferenceText(readText(ref)) };
    }
    if (path == u"files/chordpro/chordsheetjs/kingdom_chordpro.txt")
        return { fromTextSheet(readText(
            corpus.filePath(QStringLiteral("expected/chordpro/chordsheetjs/kingdom_chords_over_words.txt")))) };
    if (path == u"files/text/chordsheetjs/kingdom_chords_over_words.txt")
        return { fromChordPro(
            readText(corpus.filePath(QStringLiteral("expected/text/chordsheetjs/kingdom_chordpro.txt")))) };
    if (path == u"files/text/chordsheetjs/ultimate_guitar_chordsheet.txt")
        return { fromChordPro(readText(corpus.filePath(
            QStringLiteral("expected/text/chordsheetjs/ultimate_guitar_chordsheet_expected_chordpro_format.txt")))) };
    if (path.startsWith(QLatin1String("files/text/chordpro-a2crd/"))) {
        const QString cho = corpus.filePath(QStringLiteral("expected/text/chordpro-a2crd/%1.cho").arg(name));
        if (QFileInfo::exists(cho))
            return { fromChordPro(readText(cho)) };
    }
    QList<Expected> peers;
    QList<QJsonObject> entries = openLp.values(path);
    std::reverse(entries.begin(), entries.end()); // a multi-hash gives the last put first
    for (const QJsonObject& entry : std::as_const(entries))
        peers.append(fromOpenLp(entry));
    return peers;
}

void compareFormat(CorpusTable& table, const QString& format, QStringList& differences)
{
    const QDir corpus(corpusDir());
    QMultiHash<QString, QJsonObject> openLp;
    for (const QJsonObject& entry : readJsonLines(corpus.filePath(QStringLiteral("peer/openlp/chordpro.jsonl"))))
        openLp.insert(entry.value(QStringLiteral("path")).toString(), entry);
    for (const QString& path : corpusFiles(QStringLiteral("files/") + format)) {
        const QByteArray bytes = readFile(corpus.filePath(path));
        const QString name = QFileInfo(path).fileName();
        QList<ImportedSong> songs;
        QString reason;
        try {
            const auto songFormat = songFormatOf(name, bytes);
            if (!songFormat)
                throw Error(QStringLiteral("no song file"));
            songs = readSongs(*songFormat, name, bytes);
            for (const ImportedSong& song : std::as_const(songs)) {
                if (!song.chordPro.isEmpty())
                    readChordPro(song.chordPro, song.title); // as the chord page shows it
            }
        } catch (const Error& e) {
            songs.clear();
            reason = e.message();
        }
        table.addFile(format, path, songs.isEmpty());
        const QList<Expected> peers = expectedOf(path, openLp);
        if (peers.isEmpty())
            continue;
        const auto judge = [&](const char* aspect, bool right, const QString& why) {
            table.judge(format, path, QString::fromLatin1(aspect), right);
            if (!right)
                differences.append(path + QStringLiteral(": ") + why);
        };
        if (songs.isEmpty()) {
            for (const char* aspect : { "title", "text" })
                judge(aspect, false, QStringLiteral("refused: ") + reason);
            continue;
        }
        bool titles = true;
        bool authors = true;
        bool text = true;
        bool chords = true;
        bool judgeTitle = false;
        bool judgeAuthors = false;
        bool judgeChords = false;
        QStringList why;
        if (songs.size() != peers.size()) {
            text = false;
            why.append(QStringLiteral("%1 songs, peer %2").arg(songs.size()).arg(peers.size()));
        }
        for (qsizetype k = 0; k < std::min(songs.size(), peers.size()); ++k) {
            const ImportedSong& song = songs[k];
            const Expected& peer = peers[k];
            if (!peer.known)
                continue;
            if (!peer.title.isEmpty()) {
                judgeTitle = true;
                if (song.title != peer.title.simplified()) {
                    titles = false;
                    why.append(QStringLiteral("title \"%1\", peer \"%2\"").arg(song.title, peer.title));
                }
            }
            if (peer.judgeAuthors) {
                judgeAuthors = true;
                if (song.authors != peer.authors) {
                    authors = false;
                    why.append(QStringLiteral("authors \"%1\", peer \"%2\"")
                                   .arg(song.authors.join(u';'), peer.authors.join(u';')));
                }
            }
            const QList<CorpusLine> ours = shownLines(song);
            if (qEnvironmentVariable("MELODRIX_CORPUS_DUMP") == path) {
                const auto dump = [](const QList<CorpusLine>& lines) {
                    for (const CorpusLine& line : lines) {
                        QStringList at;
                        for (const auto& [where, chord] : line.chords)
                            at.append(QStringLiteral("%1@%2").arg(chord).arg(where));
                        std::cout << "  " << line.words.toStdString() << "  [" << at.join(u' ').toStdString() << "]\n";
                    }
                };
                std::cout << "ours:\n";
                dump(ours);
                std::cout << "peer:\n";
                dump(peer.lines);
            }
            QString where;
            if (!comesIn(ours, peer.lines, false, where)) {
                text = false;
                why.append(QStringLiteral("peer's line \"%1\" not shown").arg(where));
            }
            if (hasChords(peer.lines)) {
                judgeChords = true;
                if (!comesIn(ours, peer.lines, true, where)) {
                    chords = false;
                    why.append(QStringLiteral("chords of the peer's line \"%1\" differ").arg(where));
                }
            }
        }
        const QString reasons = why.join(QStringLiteral("; "));
        if (judgeTitle)
            judge("title", titles, reasons);
        if (judgeAuthors)
            judge("authors", authors, reasons);
        judge("text", text, reasons);
        if (judgeChords)
            judge("chords", chords, reasons);
    }
}

} // namespace

TEST(Corpus, ChordProAndTextSheetsReadAsTheirPeersReadThem)
{
    if (corpusDir().isEmpty())
        GTEST_SKIP() << "no interop corpus beside the project (../shared/corpus): nothing to compare";
    CorpusTable table(
        { QStringLiteral("title"), QStringLiteral("authors"), QStringLiteral("text"), QStringLiteral("chords") });
    QStringList differences;
    compareFormat(table, QStringLiteral("chordpro"), differences);
    compareFormat(table, QStringLiteral("text"), differences);
    std::cout << table.text().toStdString();
    if (qEnvironmentVariableIsSet("MELODRIX_CORPUS_VERBOSE")) {
        differences.removeDuplicates();
        std::cout << differences.join(u'\n').toStdString() << '\n';
    }
    for (const char* format : { "chordpro", "text" }) {
        const QStringList lost = corpusRegressions(table, QString::fromLatin1(format));
        EXPECT_TRUE(lost.isEmpty()) << format << " files that read right before and do not now:\n"
                                    << lost.join(u'\n').toStdString();
    }
}
