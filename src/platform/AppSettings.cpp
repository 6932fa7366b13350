/*
 * Looks up each value in two layers: the text stored under its key, then the default built into
 * the table. Numbers pass through positive(), which adds a last fallback given by the caller, and
 * the public getters turn them into milliseconds or bytes. Nothing is cached, so each call asks
 * the store again, and the store must outlive this object.
 */
#include "AppSettings.h"

#include "platform/SettingsStore.h"

#include <algorithm>
#include <melodrix/BuildConfig.h>

namespace melodrix {

namespace {

    struct Entry {
        const char* name;
        const char* fallback;
    };

    // One row per key, in the order of AppSettings::Key.
    constexpr Entry table[] = {
        { "UpdateServer1", build::updateServer1 },
        { "UpdateServer2", build::updateServer2 },
        { "UpdateServer3", build::updateServer3 },
        { "UpdateTimeoutSeconds", build::updateTimeoutSeconds },
        { "UpdateMaxKiB", build::updateMaxKiB },
        { "BitcoinAddress", build::bitcoinAddress },
        { "LitecoinAddress", build::litecoinAddress },
        { "DogecoinAddress", build::dogecoinAddress },
        { "SkrillEmail", build::skrillEmail },
        { "CoinPaymentsId", build::coinPaymentsId },
        { "BitcoinWalletReferral", build::btcWalletReferral },
        { "CryptoWalletReferral", build::cryptoWalletReferral },
        { "PayeerPartner", build::payeerPartner },
        { "SkrillReferral", build::skrillReferral },
        { "DonationPhone", build::donationPhone },
    };
    // Catches a missing or surplus row, but not two swapped ones: the table is indexed by Key, so
    // a new key needs its row at the same position.
    static_assert(std::size(table) == AppSettings::KeyCount);

} // namespace

AppSettings::AppSettings(const SettingsStore& store)
    : m_store(store)
{
}

QString AppSettings::keyName(Key key)
{
    return QStringLiteral("Config/") + QLatin1String(table[key].name);
}

QString AppSettings::defaultValue(Key key)
{
    return QString::fromUtf8(table[key].fallback);
}

// Stored text of spaces alone counts as empty and gives the default.
QString AppSettings::text(Key key) const
{
    const QString stored = m_store.value(keyName(key)).trimmed();
    return stored.isEmpty() ? defaultValue(key) : stored;
}

// Stored "30" gives 30; stored "0", "-5" or "abc" gives the built-in number, and `fallback` is
// used only if that isn't a positive number either.
int AppSettings::positive(Key key, int fallback) const
{
    bool ok = false;
    const int n = text(key).toInt(&ok);
    if (ok && n > 0)
        return n;
    const int built = defaultValue(key).toInt(&ok);
    return ok && built > 0 ? built : fallback;
}

QString AppSettings::updateServer(int number) const
{
    const Key keys[] = { UpdateServer1, UpdateServer2, UpdateServer3 };
    // Numbers out of range go to the nearest server: 0 gives the first, 7 the third.
    return text(keys[std::clamp(number, 1, 3) - 1]);
}

int AppSettings::downloadTimeoutMs() const
{
    // Capped at an hour before multiplying, so the result is at most 3600000 and fits an int.
    return std::min(positive(UpdateTimeoutSeconds, 20), 3600) * 1000;
}

qint64 AppSettings::downloadMaxBytes() const
{
    // Widened before multiplying: 4194304 KiB is 4294967296 bytes, too many for a 32-bit int.
    return qint64(positive(UpdateMaxKiB, 64)) * 1024;
}

} // namespace melodrix
