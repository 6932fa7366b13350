#pragma once

#include <QString>

namespace melodrix {

class SettingsStore;

// What the user sets on a catalogue page and finds again at the next start: the viewer's
// font size and scrolling speed, whether searches ignore accents, and how chords are named. Each page keeps its
// own values, under its name as a group of the settings store ("LyricPage/FontPixelSize").
// A value that is missing or out of its range reads as the key's default. The keys are rows
// of the settings' one table (Settings).
class PageSettings final {
public:
    enum Key { FontPixelSize, AutoScrollSpeed, IgnoreAccents, ChordNotation, SoundingChords, KeyCount };

    PageSettings(SettingsStore& store, QString page);

    int number(Key key) const;
    bool flag(Key key) const { return number(key) != 0; }
    // Stores the value, kept within the key's range. Throws Error when it cannot be stored.
    void setNumber(Key key, int value);
    void setFlag(Key key, bool on) { setNumber(key, on ? 1 : 0); }

    QString keyName(Key key) const;
    static int defaultValue(Key key);
    static int minimum(Key key);
    static int maximum(Key key);

private:
    SettingsStore& m_store;
    QString m_page;
};

} // namespace melodrix
