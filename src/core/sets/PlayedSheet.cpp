/*
 * Turns a set entry and its sheet text into what a view shows. The text is moved first, then key
 * and capo wording are read from the moved text.
 */
#include "PlayedSheet.h"

#include "core/chords/SongKey.h"

namespace melodrix {

PlayedSheet playedSheet(const SetEntry& entry, const QString& text, const SheetMover& mover)
{
    PlayedSheet played { text, {}, {} };
    if (entry.kind != SheetKind::Chord)
        return played;
    // Must come before sheetKey(), which then reads the key after the shift, not the written one.
    if (entry.transpose != 0)
        played.text = moveSheet(text, entry.transpose, ChordSpelling::Auto, mover);
    if (const auto key = sheetKey(played.text)) {
        played.key = keyName(*key, isFlatKey(*key));
        // The shapes shown, with the capo, sound `capo` semitones higher.
        if (entry.capo > 0)
            played.capo = capoReading(-entry.capo, SheetKey { key->root + entry.capo, key->minor });
    }
    return played;
}

QString displayedPlayedSheet(const SetEntry& entry, const QString& written, const QString& played, ChordDisplay chosen)
{
    if (entry.kind != SheetKind::Chord)
        return played;
    // The entry's own capo wins; with none, the one declared in the text as it came is used.
    chosen.capo = entry.capo > 0 ? entry.capo : declaredCapo(written);
    return displayedSheet(played, chosen);
}

} // namespace melodrix
