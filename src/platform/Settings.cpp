/*
 * Looks up each key's stored name, kind, default and range in one constant table, and converts
 * between numbers and the store's strings. Reads and writes build the name through keyName(), so a
 * value is found again only with the group it was stored under. Nothing is cached: each read asks
 * the store.
 */
#include "Settings.h"

#include "platform/SettingsStore.h"

#include <algorithm>
#include <iterator>

namespace melodrix {

namespace {

    // Text rows leave the three numbers at 0, so number() gives 0 for them whatever is stored.
    struct Row {
        Settings::Key key;
        const char* name;
        Settings::Kind kind;
        int fallback = 0;
        int least = 0;
        int most = 0;
    };

    using K = Settings::Key;
    using Kind = Settings::Kind;
    // One row per key, in the order of Settings::Key.
    constexpr Row table[] = {
        { K::ProgramPath, "%1", Kind::Text },
        { K::DonationPrompt, "Support/%1", Kind::Text },
        { K::WindowGeometry, "Window/Geometry", Kind::Text },
        { K::WindowMaximized, "Window/Maximized", Kind::Flag, 0, 0, 1 },
        { K::WindowScreen, "Window/Screen", Kind::Text },
        { K::FontPixelSize, "%1/FontPixelSize", Kind::Number, 12, 6, 72 },
        { K::AutoScrollSpeed, "%1/AutoScrollSpeed", Kind::Number, 4, 1, 10 },
        { K::IgnoreAccents, "%1/IgnoreAccents", Kind::Flag, 0, 0, 1 },
        { K::ChordNotation, "%1/ChordNotation", Kind::Number, 0, 0, 4 },
        { K::SoundingChords, "%1/SoundingChords", Kind::Flag, 0, 0, 1 },
        { K::StageDayColours, "PerformanceView/DayColours", Kind::Flag, 0, 0, 1 },
        { K::StageSizeSteps, "PerformanceView/SizeSteps", Kind::Number, 0, -80, 80 },
        { K::StageHalfPages, "PerformanceView/HalfPages", Kind::Flag, 0, 0, 1 },
        { K::StageDiagrams, "PerformanceView/Diagrams", Kind::Flag, 1, 0, 1 },
        { K::StageInstrument, "PerformanceView/Instrument", Kind::Number, 0, 0, 1 },
        { K::StageMetronome, "PerformanceView/Metronome", Kind::Flag, 1, 0, 1 },
        { K::ActionKeys, "Keys/%1", Kind::Text },
        { K::ShareAddress, "Share/Address", Kind::Text },
    };
    static_assert(std::size(table) == Settings::KeyCount);

    // The key itself is the index into the table, so a misplaced row would hand out another key's
    // name and range; this stops the build instead.
    constexpr bool inOrder()
    {
        for (int i = 0; i < Settings::KeyCount; ++i) {
            if (table[i].key != i)
                return false;
        }
        return true;
    }
    static_assert(inOrder());

} // namespace

Settings::Settings(SettingsStore& store)
    : m_store(store)
{
}

QString Settings::keyName(Key key, const QString& group)
{
    QString name = QLatin1String(table[key].name);
    // A name without "%1" ignores the group; QString::arg() would print a warning for it.
    return name.contains(QLatin1String("%1")) ? name.arg(group) : name;
}

Settings::Kind Settings::kind(Key key)
{
    return table[key].kind;
}

int Settings::defaultValue(Key key)
{
    return table[key].fallback;
}

int Settings::minimum(Key key)
{
    return table[key].least;
}

int Settings::maximum(Key key)
{
    return table[key].most;
}

QString Settings::text(Key key, const QString& group) const
{
    // No default is applied here: missing text comes back empty.
    return m_store.value(keyName(key, group));
}

int Settings::number(Key key, const QString& group) const
{
    bool ok = false;
    const int n = text(key, group).trimmed().toInt(&ok);
    // Out of range means the default, not the nearest limit: a stored font size of "80" reads as
    // 12. Empty text fails toInt() and ends the same way.
    return ok && n >= minimum(key) && n <= maximum(key) ? n : defaultValue(key);
}

void Settings::setText(Key key, const QString& value, const QString& group)
{
    m_store.setValue(keyName(key, group), value);
}

void Settings::setNumber(Key key, int value, const QString& group)
{
    // Writing clamps instead: a font size of 80 is stored as "72", which number() then accepts.
    setText(key, QString::number(std::clamp(value, minimum(key), maximum(key))), group);
}

} // namespace melodrix
