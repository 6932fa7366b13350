#pragma once

#include "core/catalogue/Language.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace melodrix {

// A set list: the sheets of a gig in the order they are played, each with the way the
// player wants it (moved to another key, a capo, how long the song lasts).
//
// A sheet is named by its page, language and title, never by a file or a list position,
// so a set survives new catalogues: a title that is gone is missing for a while and is
// found again when it returns.

enum class SheetKind { Lyric, Chord };

struct SetEntry {
    SheetKind kind = SheetKind::Chord;
    Language language; // the file names it by its folder name alone ("English")
    QString title;
    int transpose = 0; // semitones, within widestShift either way
    int capo = 0; // fret, 0 for none
    int seconds = 0; // how long the song lasts, 0 when not known
    int tempo = 0; // beats a minute, 0 for the sheet's own (or none)

    bool operator==(const SetEntry&) const = default;
};

struct SetList {
    QString name;
    QList<SetEntry> entries;
    int delay = 0; // seconds before a song's autoscroll starts

    bool operator==(const SetList&) const = default;
};

// The set file: UTF-8 text, one line each.
//
//     # Melodrix set list
//     Name<TAB>Sunday evening
//     Delay<TAB>5
//     Chord<TAB>English<TAB>Amazing Grace<TAB>-3<TAB>3<TAB>3:40
//     Lyric<TAB>Indonesian<TAB>Rasa Sayange<TAB>0<TAB>0<TAB>
//     Chord<TAB>English<TAB>Jambalaya<TAB>0<TAB>0<TAB>2:50<TAB>116
//
// An entry line holds the page (Lyric or Chord), the language's folder name, the title, the shift in
// semitones, the capo fret and the duration (m:ss, or empty), and may add the tempo in
// beats a minute (lowestTempo to highestTempo, or empty). A tab, a line break or a
// backslash inside a name or title is written \t, \n or \\. The Delay line, the
// seconds before a song's autoscroll starts, may be left out. Lines starting with # and
// empty lines are comments.
//
// A set file holds at most largestSetFile bytes (some 200 000 songs): a larger one is
// refused when read, and a set that would write one is refused before it is written, so
// that the program never saves a set it cannot read again.
inline constexpr int lowestTempo = 20;
inline constexpr int highestTempo = 400;
inline constexpr qint64 largestSetFile = 16 * 1024 * 1024;
// Throws Error naming the set when its file would be larger than largestSetFile.
QByteArray writeSetFile(const SetList& set);
// Throws Error naming `file` and the line that cannot be read: a set is taken whole or
// not at all, so that saving it again can never drop an entry. A language the program
// does not know keeps its folder name as its code and its shown name.
SetList readSetFile(QByteArrayView bytes, const QString& file);

// What a set file held when it was last read or written, to tell whether someone else (a
// second window, a file-sync tool) has written it since. 0 for no file.
using SetStamp = size_t;
SetStamp stampOf(QByteArrayView bytes);

// A set as read from its file, with the stamp of the bytes it was read from.
struct StoredSet {
    SetList set;
    SetStamp stamp = 0;
};

// "3:40" (or "1:02:30", or plain seconds "95") as seconds; -1 when it is no duration.
// An empty text is 0, no duration.
int parseDuration(QStringView text);
// Seconds as "3:40" ("1:02:30" from an hour on); empty for 0.
QString durationText(int seconds);

// The folder of the user's sets: one file a set, named after the set ("Sunday
// evening.set", with characters that cannot stand in a file name written as %XX). Every
// write goes to a file beside it that replaces the old one only when complete.
class SetFolder final {
public:
    explicit SetFolder(QString folder);

    const QString& folder() const { return m_folder; }

    // Every set in the folder, sorted by name. A file that cannot be read is left as it
    // is and named in `unreadable`, with the reason. A copy that a file-sync tool left
    // beside a set it could not reconcile (isConflictCopy()) is no set of its own: it is
    // left as it is and its path is named in `conflictCopies`.
    QList<SetList> load(QStringList* unreadable = nullptr, QStringList* conflictCopies = nullptr) const;
    QList<StoredSet> loadStored(QStringList* unreadable = nullptr, QStringList* conflictCopies = nullptr) const;
    // The set of that name as its file holds it now; nothing when there is no file. Throws
    // Error when the file cannot be read.
    std::optional<StoredSet> read(const QString& name) const;
    // The stamp of what the set's file holds now, read but not parsed; 0 when there is no
    // file. Throws Error when it cannot be read.
    SetStamp stampNow(const QString& name) const;

    // Writes the set under its name, creating the folder when needed; the stamp of what
    // was written. Throws Error, before anything is written when the set is too large.
    SetStamp save(const SetList& set) const;
    // Writes the set under its new name and removes the old file. Throws Error when the
    // new name is empty or taken (letter case ignored), or the file cannot be written.
    void rename(const SetList& set, const QString& newName) const;
    // Throws Error when the file exists and cannot be removed.
    void remove(const QString& name) const;
    // True when a set of the folder has this name, letter case ignored.
    bool exists(const QString& name) const;
    // A name for a new set that no set has: `base`, else "base 2", "base 3" ...
    QString freeName(const QString& base) const;

    QString filePath(const QString& name) const;
    static QString fileNameOf(const QString& name);

private:
    QString m_folder;
};

} // namespace melodrix
