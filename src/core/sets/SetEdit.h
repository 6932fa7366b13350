#pragma once

#include "core/sets/SetList.h"

namespace melodrix {

// One change to the songs of a set, as the sets page makes it: small enough to be undone
// (inverse()), and told by the songs it touches rather than by rows alone, so that it can
// be made again on the set as another window (or a file-sync tool) has written it since.
struct SetEdit {
    enum class Kind {
        Insert, // `after` at `row`
        Remove, // `before`, at `row`
        Move, // `before`, from `row` to `to` (its row once moved)
        Change, // the entry at `row` from `before` to `after` (shift, capo, duration)
        Delay, // the set's autoscroll delay from `delayBefore` to `delayAfter`
    };
    Kind kind = Kind::Insert;
    int row = 0;
    int to = 0;
    SetEntry before;
    SetEntry after;
    int delayBefore = 0;
    int delayAfter = 0;

    static SetEdit insert(int row, const SetEntry& entry);
    static SetEdit remove(int row, const SetEntry& entry);
    static SetEdit move(int from, int to, const SetEntry& entry);
    static SetEdit change(int row, const SetEntry& before, const SetEntry& after);
    static SetEdit delay(int before, int after);

    SetEdit inverse() const;
    bool operator==(const SetEdit&) const = default;
};

// Makes the edit on the set it was made for: its rows are right. Throws nothing; an edit
// whose rows lie outside the set leaves it as it is.
void applyEdit(SetList& set, const SetEdit& edit);

// Makes the edit on a set that was written by someone else since the edit's set was read:
// each song is found by what it is (page, language, title, shift, capo and duration), the
// one nearest the edit's row where a set holds it twice. A removal of a song that is gone
// already, or a change made there too, counts as made. Conflict when the edit cannot be
// made: the song it moves or changes is gone or was changed otherwise, or the delay was set
// to another value there.
enum class MergeResult { Made, Conflict };
MergeResult mergeEdit(SetList& set, const SetEdit& edit);

} // namespace melodrix
