#include "PageSettings.h"

#include "platform/SettingsStore.h"

#include <algorithm>
#include <iterator>

namespace melodrix {

namespace {

    struct Entry {
        const char* name;
        int fallback;
        int least;
        int most;
    };

    // One row per key, in the order of PageSettings::Key.
    constexpr Entry table[] = {
        { "FontPixelSize", 12, 6, 72 },
        { "AutoScrollSpeed", 4, 1, 10 },
        { "IgnoreAccents", 0, 0, 1 },
        { "ChordNotation", 0, 0, 4 },
        { "SoundingChords", 0, 0, 1 },
        { "Metronome", 1, 0, 1 },
    };
    static_assert(std::size(table) == PageSettings::KeyCount);

} // namespace

PageSettings::PageSettings(SettingsStore& store, QString page)
    : m_store(store)
    , m_page(std::move(page))
{
}

QString PageSettings::keyName(Key key) const
{
    return m_page + u'/' + QLatin1String(table[key].name);
}

int PageSettings::defaultValue(Key key)
{
    return table[key].fallback;
}

int PageSettings::minimum(Key key)
{
    return table[key].least;
}

int PageSettings::maximum(Key key)
{
    return table[key].most;
}

int PageSettings::number(Key key) const
{
    bool ok = false;
    const int n = m_store.value(keyName(key)).trimmed().toInt(&ok);
    return ok && n >= minimum(key) && n <= maximum(key) ? n : defaultValue(key);
}

void PageSettings::setNumber(Key key, int value)
{
    m_store.setValue(keyName(key), QString::number(std::clamp(value, minimum(key), maximum(key))));
}

} // namespace melodrix
