#pragma once

#include <QString>

namespace melodrix {

class SettingsStore;

// Every value the program keeps in the settings store, in one table: its key, what it
// holds, its default and its range. A key may name a group in "%1" (a page's name, the
// product number, an action's name), handed in as `group`. A value that is missing, that
// does not read as its kind or that lies out of its range reads as the default. (The
// maker's configurable values, read only, keep their build defaults in AppSettings.)
class Settings final {
public:
    enum Key {
        ProgramPath, // "10": the program's path, written at every start
        DonationPrompt, // "Support/10": "1" shows the prompt at start, "0" not; empty counts as "1"
        WindowGeometry, // "x,y,width,height" of the first window's normal place
        WindowMaximized,
        WindowScreen, // the screen's name
        FontPixelSize, // of a catalogue page's viewer ("LyricPage", "ChordPage")
        AutoScrollSpeed,
        IgnoreAccents,
        ChordNotation, // of a catalogue page or the performance view: a melodrix::ChordNotation
        SoundingChords, // the sounding chord beside the shape under a capo
        StageDayColours, // the performance view's choices, kept from one gig to the next
        StageSizeSteps, // steps from the fitted size
        StageHalfPages,
        StageDiagrams,
        StageInstrument, // Instrument::Kind of the diagrams
        StageMetronome, // the beat flashing in the header
        ActionKeys, // the user's keys of an action, "none" for none (see UserKeys)
        ShareAddress, // the address the band view listens on; empty: the first local network
        KeyCount
    };
    enum class Kind { Text, Number, Flag };

    explicit Settings(SettingsStore& store);

    QString text(Key key, const QString& group = {}) const;
    int number(Key key, const QString& group = {}) const;
    bool flag(Key key, const QString& group = {}) const { return number(key, group) != 0; }
    // Store the value (a number within the key's range). Throw Error when it cannot be stored.
    void setText(Key key, const QString& value, const QString& group = {});
    void setNumber(Key key, int value, const QString& group = {});
    void setFlag(Key key, bool on, const QString& group = {}) { setNumber(key, on ? 1 : 0, group); }

    static QString keyName(Key key, const QString& group = {});
    static Kind kind(Key key);
    static int defaultValue(Key key);
    static int minimum(Key key);
    static int maximum(Key key);

private:
    SettingsStore& m_store;
};

} // namespace melodrix
