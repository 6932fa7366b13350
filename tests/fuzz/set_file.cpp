// Set files as the sets page reads them (a second window's or a file-sync tool's): read
// whole or refused with an error, written and read back the same, and edits made from the
// input's bytes on the set read, exactly and merged, never leaving the set broken.
#include "core/base/Error.h"
#include "core/sets/SetEdit.h"
#include "core/sets/SetList.h"
#include "FuzzSupport.h"

namespace {

using namespace melodrix;

// An edit made from the input's bytes, on rows of the set or past them.
SetEdit editOf(fuzz::Input& input, const SetList& set)
{
    const uint8_t kind = input.byte();
    const int count = int(set.entries.size());
    const int row = count == 0 ? 0 : input.byte() % (count + 1);
    const int to = count == 0 ? 0 : input.byte() % count;
    const SetEntry entry = count == 0 ? SetEntry { SheetKind::Lyric, lyricLanguages().first(), QStringLiteral("x") }
                                      : set.entries[std::min(row, count - 1)];
    SetEntry changed = entry;
    changed.transpose = int(input.byte() % 23) - 11;
    switch (kind % 5) {
    case 0:
        return SetEdit::insert(row, changed);
    case 1:
        return SetEdit::remove(row, entry);
    case 2:
        return SetEdit::move(std::min(row, std::max(0, count - 1)), to, entry);
    case 3:
        return SetEdit::change(std::min(row, std::max(0, count - 1)), entry, changed);
    default:
        return SetEdit::delay(set.delay, input.byte() % 100);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t edits = input.byte() % 8;
    const QByteArrayView bytes = input.until('\0');
    SetList set;
    try {
        set = readSetFile(bytes, QStringLiteral("fuzz.set"));
    } catch (const Error& e) {
        if (!e.message().contains(u"fuzz.set"))
            fuzz::fail(QStringLiteral("an error that names no file: ") + e.message());
        return 0;
    }
    const QByteArray written = writeSetFile(set);
    if (readSetFile(written, QStringLiteral("again.set")) != set)
        fuzz::fail(QStringLiteral("a set read back otherwise than it was written"));
    for (int i = 0; i < edits; ++i) {
        const SetEdit edit = editOf(input, set);
        SetList exact = set;
        applyEdit(exact, edit);
        SetList merged = set;
        mergeEdit(merged, edit);
        // Made on the set it was made for, an edit and its inverse give the set back.
        const int count = int(set.entries.size());
        const bool fits = edit.kind == SetEdit::Kind::Insert ? edit.row <= count
            : edit.kind == SetEdit::Kind::Delay
            ? true
            : edit.row < count && (edit.kind != SetEdit::Kind::Move || edit.to < count);
        SetList back = exact;
        applyEdit(back, edit.inverse());
        if (fits && back != set)
            fuzz::fail(QStringLiteral("an edit of kind %1 not undone").arg(int(edit.kind)));
        set = merged;
        if (readSetFile(writeSetFile(set), QStringLiteral("edited.set")) != set)
            fuzz::fail(QStringLiteral("an edited set read back otherwise"));
    }
    return 0;
}
