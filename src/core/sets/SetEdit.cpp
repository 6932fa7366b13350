/*
 * Builds, reverses and replays single changes to a set. The factories fill just the fields their
 * kind needs, and inverse() swaps those same fields for an undo. applyEdit() trusts the edit's
 * rows, while mergeEdit() looks the entry up by value first, because the set may have changed
 * since the edit was made.
 */
#include "SetEdit.h"

#include <algorithm>
#include <cstdlib>

namespace melodrix {

namespace {

    // The row of an entry equal to `entry`, the one nearest `near`; -1 when there is none.
    int findNear(const QList<SetEntry>& entries, const SetEntry& entry, int near)
    {
        // The strict comparison keeps the earlier row on a tie: with equal entries at rows 1 and 5
        // and `near` 3, both lie two away and row 1 is returned.
        int best = -1;
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i] == entry && (best < 0 || std::abs(i - near) < std::abs(best - near)))
                best = i;
        }
        return best;
    }

    bool inside(const SetList& set, int row)
    {
        return row >= 0 && row < set.entries.size();
    }

} // namespace

SetEdit SetEdit::insert(int row, const SetEntry& entry)
{
    return { Kind::Insert, row, 0, {}, entry, 0, 0 };
}

SetEdit SetEdit::remove(int row, const SetEntry& entry)
{
    return { Kind::Remove, row, 0, entry, {}, 0, 0 };
}

// `to` is the row the entry has once it is moved, as QList::move() counts it, so inverse() can
// simply start from `to` and go back to `from`.
SetEdit SetEdit::move(int from, int to, const SetEntry& entry)
{
    return { Kind::Move, from, to, entry, {}, 0, 0 };
}

SetEdit SetEdit::change(int row, const SetEntry& before, const SetEntry& after)
{
    return { Kind::Change, row, 0, before, after, 0, 0 };
}

SetEdit SetEdit::delay(int before, int after)
{
    return { Kind::Delay, 0, 0, {}, {}, before, after };
}

SetEdit SetEdit::inverse() const
{
    switch (kind) {
    case Kind::Insert:
        return remove(row, after);
    case Kind::Remove:
        return insert(row, before);
    case Kind::Move:
        return move(to, row, before);
    case Kind::Change:
        return change(row, after, before);
    case Kind::Delay:
        return delay(delayAfter, delayBefore);
    }
    return *this;
}

void applyEdit(SetList& set, const SetEdit& edit)
{
    switch (edit.kind) {
    case SetEdit::Kind::Insert:
        // A row equal to the size appends. The size is cast because std::clamp needs all three
        // arguments to be of one type.
        set.entries.insert(std::clamp(edit.row, 0, int(set.entries.size())), edit.after);
        break;
    case SetEdit::Kind::Remove:
        if (inside(set, edit.row))
            set.entries.removeAt(edit.row);
        break;
    case SetEdit::Kind::Move:
        if (inside(set, edit.row) && inside(set, edit.to))
            set.entries.move(edit.row, edit.to);
        break;
    case SetEdit::Kind::Change:
        if (inside(set, edit.row))
            set.entries[edit.row] = edit.after;
        break;
    case SetEdit::Kind::Delay:
        set.delay = edit.delayAfter;
        break;
    }
}

MergeResult mergeEdit(SetList& set, const SetEdit& edit)
{
    switch (edit.kind) {
    case SetEdit::Kind::Insert:
        set.entries.insert(std::clamp(edit.row, 0, int(set.entries.size())), edit.after);
        return MergeResult::Made;
    case SetEdit::Kind::Remove: {
        const int row = findNear(set.entries, edit.before, edit.row);
        // No match means the song is gone already, which is the result the removal wanted.
        if (row >= 0)
            set.entries.removeAt(row);
        return MergeResult::Made;
    }
    case SetEdit::Kind::Move: {
        const int row = findNear(set.entries, edit.before, edit.row);
        if (row < 0)
            return MergeResult::Conflict;
        // `to` was counted in the edit's own set. If this one has since shrunk to 4 entries, a
        // `to` of 6 becomes 3, the last row.
        set.entries.move(row, std::clamp(edit.to, 0, int(set.entries.size()) - 1));
        return MergeResult::Made;
    }
    case SetEdit::Kind::Change: {
        const int row = findNear(set.entries, edit.before, edit.row);
        if (row >= 0) {
            set.entries[row] = edit.after;
            return MergeResult::Made;
        }
        // With the old entry gone, finding the new one means the same change is already there;
        // otherwise the song was removed or changed in another way.
        return findNear(set.entries, edit.after, edit.row) >= 0 ? MergeResult::Made : MergeResult::Conflict;
    }
    case SetEdit::Kind::Delay:
        // Either known value is accepted: the old one is replaced, and the new one means the
        // change was made already. A third value is someone else's choice and is kept.
        if (set.delay != edit.delayBefore && set.delay != edit.delayAfter)
            return MergeResult::Conflict;
        set.delay = edit.delayAfter;
        return MergeResult::Made;
    }
    return MergeResult::Conflict;
}

} // namespace melodrix
