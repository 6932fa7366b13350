/*
 * Forwards a page's settings to the program-wide table in Settings: `rows` turns a page key into a
 * table key and the page's name goes along as the group, so AutoScrollSpeed of "LyricPage" lands
 * under "LyricPage/AutoScrollSpeed".
 */
#include "PageSettings.h"

#include "platform/Settings.h"

#include <iterator>

namespace melodrix {

namespace {

    // The page's keys among the settings' rows, in the order of PageSettings::Key.
    constexpr Settings::Key rows[] = { Settings::FontPixelSize, Settings::AutoScrollSpeed, Settings::IgnoreAccents,
        Settings::ChordNotation, Settings::SoundingChords };
    // Only the count is checked here; the order must be kept by hand, since a page key is the
    // index into `rows`.
    static_assert(std::size(rows) == PageSettings::KeyCount);

} // namespace

PageSettings::PageSettings(SettingsStore& store, QString page)
    : m_store(store)
    , m_page(std::move(page))
{
}

QString PageSettings::keyName(Key key) const
{
    return Settings::keyName(rows[key], m_page);
}

int PageSettings::defaultValue(Key key)
{
    return Settings::defaultValue(rows[key]);
}

int PageSettings::minimum(Key key)
{
    return Settings::minimum(rows[key]);
}

int PageSettings::maximum(Key key)
{
    return Settings::maximum(rows[key]);
}

int PageSettings::number(Key key) const
{
    return Settings(m_store).number(rows[key], m_page);
}

void PageSettings::setNumber(Key key, int value)
{
    Settings(m_store).setNumber(rows[key], value, m_page);
}

} // namespace melodrix
