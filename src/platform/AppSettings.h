#pragma once

#include <QString>

namespace melodrix {

class SettingsStore;

// The program's configurable values: the update servers and the download limits, and the
// maker's account values that the donation links carry. Each has a default from the
// build configuration; a value stored under its key (in the group "Config" of the
// settings store) overrides it. The program only reads them.
class AppSettings {
public:
    enum Key {
        UpdateServer1,
        UpdateServer2,
        UpdateServer3,
        UpdateTimeoutSeconds,
        UpdateMaxKiB,
        BitcoinAddress,
        LitecoinAddress,
        DogecoinAddress,
        SkrillEmail,
        CoinPaymentsId,
        BitcoinWalletReferral,
        CryptoWalletReferral,
        PayeerPartner,
        SkrillReferral,
        DonationPhone,
        KeyCount
    };

    explicit AppSettings(const SettingsStore& store);

    // The stored value, or the default when none is stored (or it is empty).
    QString text(Key key) const;

    // Update servers 1 to 3: base URLs, scheme and host.
    QString updateServer(int number) const;
    // The time a download may take, in milliseconds; at least one second.
    int downloadTimeoutMs() const;
    // The largest download accepted, in bytes; at least one KiB.
    qint64 downloadMaxBytes() const;

    // The settings key of a value, such as "Config/BitcoinAddress".
    static QString keyName(Key key);
    static QString defaultValue(Key key);

private:
    int positive(Key key, int fallback) const;

    const SettingsStore& m_store;
};

} // namespace melodrix
