#include "ChordDiagram.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace melodrix {

namespace {

    constexpr int x = ChordDiagram::muted;
    constexpr int highestRootFret = 12;

    using Frets = std::array<int, 6>;

    // Open shapes as they are taught, in the first position; the notes each sounds decide
    // which chords it serves.
    constexpr Frets openShapes[] = {
        // C
        { x, 3, 2, 0, 1, 0 },
        { x, 3, 2, 3, 1, 0 },
        { x, 3, 2, 0, 0, 0 },
        { x, 3, 3, 0, 1, 1 },
        { x, 3, 0, 0, 1, 3 },
        { x, 3, 2, 0, 3, 0 },
        { x, 3, 2, 2, 1, 0 },
        { x, 3, 2, 1, 1, 0 },
        // A
        { x, 0, 2, 2, 2, 0 },
        { x, 0, 2, 2, 1, 0 },
        { x, 0, 2, 0, 2, 0 },
        { x, 0, 2, 0, 1, 0 },
        { x, 0, 2, 1, 2, 0 },
        { x, 0, 2, 2, 0, 0 },
        { x, 0, 2, 2, 3, 0 },
        { x, 0, 2, 4, 2, 0 },
        { x, 0, 2, 2, 2, 2 },
        { x, 0, 2, 2, 1, 2 },
        { x, 0, 1, 2, 1, x },
        { x, 0, 3, 2, 2, 1 },
        { x, 0, 2, 0, 3, 0 },
        // G
        { 3, 2, 0, 0, 0, 3 },
        { 3, 2, 0, 0, 0, 1 },
        { 3, 2, 0, 0, 0, 2 },
        { 3, 0, 0, 0, 3, 3 },
        { 3, 3, 0, 0, 1, 3 },
        { 3, 2, 0, 2, 0, 3 },
        { 3, 2, 0, 0, 0, 0 },
        { 3, 2, 1, 0, 0, 3 },
        // E
        { 0, 2, 2, 1, 0, 0 },
        { 0, 2, 2, 0, 0, 0 },
        { 0, 2, 0, 1, 0, 0 },
        { 0, 2, 0, 0, 0, 0 },
        { 0, 2, 1, 1, 0, 0 },
        { 0, 2, 4, 4, 0, 0 },
        { 0, 2, 2, 2, 0, 0 },
        { 0, 2, 2, 1, 0, 2 },
        { 0, 2, 2, 1, 2, 0 },
        { 0, 2, 2, 0, 2, 0 },
        { 0, 3, 2, 1, 1, 0 },
        { 0, 2, 0, 2, 0, 0 },
        // D
        { x, x, 0, 2, 3, 2 },
        { x, x, 0, 2, 3, 1 },
        { x, x, 0, 2, 1, 2 },
        { x, x, 0, 2, 1, 1 },
        { x, x, 0, 2, 2, 2 },
        { x, x, 0, 2, 3, 0 },
        { x, x, 0, 2, 3, 3 },
        { x, x, 0, 2, 0, 2 },
        { x, x, 0, 2, 0, 1 },
        { x, x, 0, 3, 3, 2 },
        { x, x, 0, 1, 3, 1 },
        { x, x, 0, 2, 1, 3 },
        // F, B
        { x, x, 3, 2, 1, 0 },
        { x, x, 3, 0, 1, 1 },
        { x, 2, 1, 2, 0, 2 },
    };

    // Movable forms, frets above the root's fret on the form's root string; o mutes (a
    // form may reach a fret below the root's, so -1 cannot).
    constexpr int o = 100;
    struct Form {
        int rootString;
        Frets offsets;
    };
    constexpr Form fullForms[] = {
        // E form, root on the sixth string
        { 0, { 0, 2, 2, 1, 0, 0 } },
        { 0, { 0, 2, 2, 0, 0, 0 } },
        { 0, { 0, 2, 0, 1, 0, 0 } },
        { 0, { 0, 2, 0, 0, 0, 0 } },
        { 0, { 0, 2, 1, 1, 0, 0 } },
        { 0, { 0, 2, 2, 2, 0, 0 } },
        { 0, { 0, 2, 2, 1, 2, 0 } },
        { 0, { 0, 2, 2, 0, 2, 0 } },
        { 0, { 0, 3, 2, 1, 1, 0 } },
        { 0, { 0, 2, 0, 2, 0, 0 } },
        { 0, { 0, 2, 0, 1, 0, 2 } },
        { 0, { 0, o, 0, 0, -1, o } },
        { 0, { 0, o, -1, 0, -1, o } },
        { 0, { 0, 2, 2, o, o, o } },
        { 0, { 0, o, -1, 1, 0, o } },
        { 0, { 0, 1, 2, 0, o, o } },
        { 0, { 0, o, 2, 1, 1, o } },
        // A form, root on the fifth string
        { 1, { o, 0, 2, 2, 2, 0 } },
        { 1, { o, 0, 2, 2, 1, 0 } },
        { 1, { o, 0, 2, 0, 2, 0 } },
        { 1, { o, 0, 2, 0, 1, 0 } },
        { 1, { o, 0, 2, 1, 2, 0 } },
        { 1, { o, 0, 2, 2, 0, 0 } },
        { 1, { o, 0, 2, 2, 3, 0 } },
        { 1, { o, 0, 2, 2, 2, 2 } },
        { 1, { o, 0, 2, 2, 1, 2 } },
        { 1, { o, 0, 1, 2, 1, o } },
        { 1, { o, 0, 3, 2, 2, 1 } },
        { 1, { o, 0, 2, 0, 3, 0 } },
        { 1, { o, 0, 1, 0, 1, o } },
        { 1, { o, 0, 1, -1, 1, o } },
        { 1, { o, 0, -1, -3, 0, o } },
        { 1, { o, 0, 2, 2, o, o } },
        { 1, { o, 0, -2, -1, -2, o } },
        { 1, { o, 0, -1, -1, -2, o } },
        { 1, { o, 0, -1, -2, -2, o } },
    };
    // D form, root on the fourth string: four strings only.
    constexpr Form partialForms[] = {
        { 2, { o, o, 0, 2, 3, 2 } },
        { 2, { o, o, 0, 2, 3, 1 } },
        { 2, { o, o, 0, 2, 1, 2 } },
        { 2, { o, o, 0, 2, 1, 1 } },
        { 2, { o, o, 0, 2, 2, 2 } },
        { 2, { o, o, 0, 2, 3, 0 } },
        { 2, { o, o, 0, 2, 3, 3 } },
        { 2, { o, o, 0, 2, 0, 2 } },
        { 2, { o, o, 0, 2, 0, 1 } },
        { 2, { o, o, 0, 3, 3, 2 } },
        { 2, { o, o, 0, 1, 3, 1 } },
        { 2, { o, o, 0, 1, 1, 1 } },
    };

    int pitchClass(int n)
    {
        return ((n % 12) + 12) % 12;
    }

    bool serves(const QList<int>& frets, const ChordTones& tones, const Instrument& instrument)
    {
        const ChordDiagram shape { QString(), frets, {} };
        if (!isPlayable(shape) || !soundsChord(shape, tones, instrument))
            return false;
        return lowestPitch(shape, instrument) == (tones.bass >= 0 ? tones.bass : tones.root);
    }

    // The lowest place on the neck where a form sounds the chord: its frets, or nothing.
    std::optional<QList<int>> placed(const Form& form, const ChordTones& tones, const Instrument& instrument)
    {
        const int open = pitchClass(tones.root - instrument.tuning[form.rootString]);
        for (int rootFret = open == 0 ? 12 : open; rootFret <= highestRootFret; rootFret += 12) {
            QList<int> frets;
            for (int offset : form.offsets)
                frets.append(offset == o ? x : rootFret + offset);
            // Open strings join a movable form only next to the nut (B6 x2110x), and a form
            // that reaches below it cannot be held there.
            const bool openOk = rootFret <= 2;
            if (std::any_of(frets.begin(), frets.end(),
                    [&](int f) { return f != x && (f < 0 || (f == 0 && !openOk)); }))
                continue;
            if (std::count(frets.begin(), frets.end(), x) > 2)
                continue; // a thin voicing of three strings is no form a player learns
            if (serves(frets, tones, instrument))
                return frets;
        }
        return std::nullopt;
    }

    struct Placed {
        QList<int> frets;
        int rootFret;
    };

    std::optional<Placed> lowestOf(const auto& forms, const ChordTones& tones, const Instrument& instrument)
    {
        std::optional<Placed> best;
        for (const Form& form : forms) {
            const auto frets = placed(form, tones, instrument);
            if (!frets)
                continue;
            const int rootFret = (*frets)[form.rootString];
            if (!best || rootFret < best->rootFret)
                best = Placed { *frets, rootFret };
        }
        return best;
    }

} // namespace

std::optional<QList<int>> standardShape(const ChordTones& tones, const Instrument& instrument)
{
    if (instrument.kind != Instrument::Guitar || (tones.bass >= 0 && tones.bass != tones.root))
        return std::nullopt;
    for (const Frets& shape : openShapes) {
        const QList<int> frets(shape.begin(), shape.end());
        if (serves(frets, tones, instrument))
            return frets;
    }
    // A full form high up the neck gives way to a four-string one lower down.
    constexpr int highFullForm = 7;
    const auto full = lowestOf(fullForms, tones, instrument);
    const auto partial = lowestOf(partialForms, tones, instrument);
    if (full && (full->rootFret <= highFullForm || !partial || full->rootFret <= partial->rootFret))
        return full->frets;
    if (partial)
        return partial->frets;
    return std::nullopt;
}

} // namespace melodrix
