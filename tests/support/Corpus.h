#pragma once

// The interop corpus (song files other programs write, with what those programs make of
// them) for the conformance tests: where it lies, the peers' results, a comparison of
// lyric lines and chords that ignores layout, a table of the figures per format, and the
// committed baseline of what reads right, so that a file that once read right and reads
// wrong now fails the test.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace melodrix::test {

// The corpus folder: MELODRIX_CORPUS_DIR from the environment when set, else
// shared/corpus beside the project's source folder (where CI puts it); empty when there
// is no such folder.
QString corpusDir();

// The objects of a JSON Lines file, one a line; an empty list when the file is missing.
QList<QJsonObject> readJsonLines(const QString& path);

// The peer's results of one file list (peer/openlp/<format>.jsonl), keyed by their
// "path", relative to the corpus folder.
QHash<QString, QJsonObject> peerResults(const QString& jsonlPath);

// The files under `folder` of the corpus, relative to it, sorted.
QStringList corpusFiles(const QString& folder);

// A lyric line reduced to what a reader must get right: its words, and its chords at the
// positions they stand in the words with every blank taken out (so "like[D] me" and "like
// [D]me" agree, and "A[D]mazing" does not agree with "[D]Amazing").
struct CorpusLine {
    QString words; // the lyric with runs of blanks made one, typographic quotes made plain
    QList<QPair<qsizetype, QString>> chords;
    bool operator==(const CorpusLine&) const = default;
};

// Lines of ChordPro-style text, chords in brackets inside the lyric (as the peers give a
// verse): empty lines, OpenLP's "[---]" slide breaks and its formatting tags ("{r}", "{/r}")
// are left out.
QList<CorpusLine> inlineChordLines(const QString& text);

// The lyric lines of a ChordPro source: directives and comments left out, ChordPro's
// \uXXXX escapes read.
QList<CorpusLine> chordProSourceLines(const QString& source);

// The body of a sheet as the program shows it (its header and the lines up to the first
// empty line after it skipped): chord lines over lyric lines joined as in ChordPro, a
// chorus's bar taken off, empty lines left out.
QList<CorpusLine> shownSheetLines(const QString& shownText);

// The words of the lines that hold words.
QStringList wordLines(const QList<CorpusLine>& lines);
// The lines that hold words, compared by their words.
bool sameWords(const QList<CorpusLine>& a, const QList<CorpusLine>& b);
// The same lines of words in any order.
bool sameWordsInAnyOrder(const QList<CorpusLine>& a, const QList<CorpusLine>& b);
// Every line that holds words, with its chords and their places. A chord the peer calls
// "None" (OpenLP 3.0 names no chord that a file gives by root and structure) matches any
// chord in its place; with `peerEarlyByOne` a peer's chord one character before the read
// one's place matches too (OpenLP places an OpenSong chord counting the lyric line's leading
// blank, which OpenSong itself does not count).
bool sameChords(const QList<CorpusLine>& read, const QList<CorpusLine>& peer, bool peerEarlyByOne = false);
bool hasChords(const QList<CorpusLine>& lines);

// The figures of the files of one or more formats: per file, whether it was refused and
// which of the table's aspects ("title", "text", ...) were judged and came out right.
class CorpusTable {
public:
    explicit CorpusTable(QStringList aspects);

    void addFile(const QString& format, const QString& path, bool refused);
    // An aspect judged for a file added before.
    void judge(const QString& format, const QString& path, const QString& aspect, bool right);

    // One row a format: files, each aspect as "right/judged", refused.
    QString text() const;
    // "<aspect> <path>" for every aspect that came out right, of one format, sorted.
    QStringList rightEntries(const QString& format) const;

private:
    struct File {
        bool refused = false;
        QMap<QString, bool> judged;
    };
    QStringList m_aspects;
    QMap<QString, QMap<QString, File>> m_files; // format -> path -> file
};

// The committed baseline of a format: tests/data/corpus/<format>.baseline, lines
// "<aspect> <path>" of what read right when it was written ("#" lines are comments).
QString baselinePath(const QString& format);
QSet<QString> readBaseline(const QString& format);
// The entries of the baseline that are not right now. With MELODRIX_WRITE_CORPUS_BASELINE
// set in the environment, the baseline file is first rewritten from the table.
QStringList corpusRegressions(const CorpusTable& table, const QString& format);

} // namespace melodrix::test
