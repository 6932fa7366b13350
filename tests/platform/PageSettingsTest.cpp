/*
 * Checks that two pages sharing one store keep their values apart, as text under "page/name" keys,
 * by reading and planting that text directly in the store.
 */
#include "platform/PageSettings.h"

#include "platform/SettingsStore.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace melodrix;
using namespace Qt::StringLiterals;

namespace {

class MemoryStore final : public SettingsStore {
public:
    // A key that was not set gives a null string, which PageSettings must read as the default.
    QString value(const QString& key) const override { return values.value(key); }
    void setValue(const QString& key, const QString& value) override { values[key] = value; }
    QMap<QString, QString> values;
};

} // namespace

TEST(PageSettingsTest, EachPageKeepsItsOwnValuesAndBadOnesReadAsDefaults)
{
    MemoryStore store;
    PageSettings lyrics(store, u"LyricPage"_s);
    PageSettings chords(store, u"ChordPage"_s);
    EXPECT_EQ(lyrics.number(PageSettings::FontPixelSize), 12);
    EXPECT_FALSE(lyrics.flag(PageSettings::IgnoreAccents));

    lyrics.setNumber(PageSettings::FontPixelSize, 20);
    lyrics.setFlag(PageSettings::IgnoreAccents, true);
    // The limit is applied on writing: the store itself receives "10", not "99".
    chords.setNumber(PageSettings::AutoScrollSpeed, 99); // kept within its range
    EXPECT_EQ(store.values.value(u"LyricPage/FontPixelSize"_s), u"20"_s);
    EXPECT_EQ(store.values.value(u"LyricPage/IgnoreAccents"_s), u"1"_s);
    EXPECT_EQ(store.values.value(u"ChordPage/AutoScrollSpeed"_s), u"10"_s);
    EXPECT_EQ(chords.number(PageSettings::FontPixelSize), 12);
    EXPECT_TRUE(lyrics.flag(PageSettings::IgnoreAccents));

    // Out-of-range text falls back to the default 12 and is not moved to the nearest limit, so
    // "1000" does not become the largest size.
    for (const QString& bad : { u"big"_s, u"-3"_s, u"1000"_s, QString() }) {
        store.values[u"ChordPage/FontPixelSize"_s] = bad;
        EXPECT_EQ(chords.number(PageSettings::FontPixelSize), 12) << bad.toStdString();
    }
}
