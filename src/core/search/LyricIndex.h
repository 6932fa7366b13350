#pragma once

#include "core/catalogue/TitleArena.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace melodrix {

// Full-text indexes of a catalogue's lyrics, one file per language in the cache folder
// (SQLite FTS5, trigram tokenizer). What is indexed is each lyric's text folded as the
// accent-blind search compares it (foldAccents()): a lyric that holds a word or phrase,
// by either way of comparing letters, holds the word's folded form, and so every run
// of three of its characters. An index therefore only ever proposes lyrics: the search
// reads each and matches it as it always does, so what it finds is what reading every
// lyric would find. The user's own lyrics are never indexed; they change, and are few.
//
// An index belongs to one state of the archive (its directory's digest) and one title
// list; anything else (a file missing, written by another version, from another
// archive, damaged, locked or unreadable) makes it unusable, and the search reads every
// lyric instead. Checking a whole index costs reading it, so it is done once per state
// of the file, in the background, and remembered; a search only uses an index found
// sound as it stands. It is written beside its place and moved there only when complete, so
// a half-built index is never met; deleting the files is always safe.
class LyricIndex final {
public:
    // What an index is made from, and what it must still match to be used.
    struct Source {
        QString languageName;
        quint64 archiveDigest = 0; // ArchiveReader::digest()
        qsizetype titleCount = 0; // of the language's catalogue title list
    };

    // `folder`: the cache folder; `catalogueName`: the archive's file name, which with
    // the language names the index files ("Lyric.db", "English": Lyric-English.index).
    LyricIndex(QString folder, QString catalogueName);

    QString path(const QString& languageName) const;

    enum class State {
        Missing, // none that fits the source: build one
        Unchecked, // fits, but this state of the file has not been found sound: verify()
        Ready,
        Unusable, // built, but some lyric could not be read: the search reads them all
    };
    // What the index file says of itself and of the source, and whether it was found
    // sound as it now stands (in this run, or in an earlier one that left a record beside
    // it). Reads only the file's head, so that a search can ask. Never throws.
    State state(const Source& source) const;

    // Reads an Unchecked index whole through SQLite's own checks (pages, b-trees, the
    // full-text index's structure) and the checksum of its data, and remembers the state
    // of the file once it is sound. An unsound one is removed (Missing: build it again).
    // `goOn` is asked now and then; once it says no, the check ends (still Unchecked).
    State verify(const Source& source, const std::function<bool()>& goOn) const;

    // The catalogue titles (by index in the title list) whose lyric may match the query
    // as a phrase (`exact`) or word by word: every title whose lyric matches is among
    // them. Nothing when the index cannot say: it is not ready, or the query holds no
    // three characters in a row to look for. Never throws.
    std::optional<std::vector<bool>> candidates(const Source& source, QStringView query, bool exact) const;

    // Builds the language's index from every lyric of its title list (`read` gives title
    // i's lyric as stored, or throws Error). `progress` is told how far it got before each
    // lyric and now and then inside long steps; when it returns false the build stops soon
    // and nothing is kept. A lyric that cannot be read makes the index unusable for this
    // source (so it is not built over and over). True when an index was written. Files
    // that a killed build left beside the index are removed first.
    using Reader = std::function<QByteArray(qsizetype title)>;
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;
    bool build(const Source& source, const Reader& read, const Progress& progress) const;

    // What a search in the background makes of an index: verifies one that is Unchecked,
    // builds one that is Missing (or was found unsound). Returns the state it leaves.
    State prepare(const Source& source, const Reader& read, const Progress& progress) const;

    // The trigrams (UTF-8) that a lyric holding the query must hold, at most a few
    // dozen; empty when there are none. Exposed for tests.
    static std::vector<QByteArray> queryTrigrams(QStringView query, bool exact);
    // The catalogue titles (by index in the title list) that surely match, read or not:
    // of the lyrics wholly in ASCII, those that hold each word of the query, where every
    // word is letters and digits only (a phrase: one such word), found inside the words of
    // the lyric as the search finds it in the text. Nothing when the index cannot say.
    // Never throws.
    std::optional<std::vector<bool>> sureFinds(const Source& source, QStringView query, bool exact) const;

    // For a query whose rarest run of three characters most lyrics hold (more than one in
    // eight, or it has none), where reading what candidates() proposes would cost most of
    // reading every lyric, in a catalogue of many plain lyrics (more than one in eight):
    // its sure finds (sureFinds()) and which lyrics are plain, so that a search reads only
    // the others. Nothing otherwise. Never throws.
    struct Known {
        std::vector<bool> sure;
        std::vector<bool> plain;
    };
    std::optional<Known> knownFinds(const Source& source, QStringView query, bool exact) const;

    // A lyric as the index holds it (UTF-8 of its folded text); `plain` is told whether
    // it is wholly ASCII as the search reads it. Exposed for tests.
    static QByteArray indexedText(QByteArrayView lyric, bool* plain = nullptr);
    // Forgets which index files this run found sound, as a new run starts (tests).
    static void forgetSoundFiles();

private:
    QString m_folder;
    QString m_baseName;
};

} // namespace melodrix
