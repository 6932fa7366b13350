#pragma once

#include <QCoreApplication>
#include <QString>

namespace melodrix {

// The user's small store of string values: the native settings file of the organisation
// "Zentaro" (~/.config/Zentaro.conf). Keys use "/" between levels ("Support/10").
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // A missing value reads as empty text.
    virtual QString value(const QString& key) const = 0;
    // Throws Error when the value cannot be stored.
    virtual void setValue(const QString& key, const QString& value) = 0;
};

class NativeSettingsStore final : public SettingsStore {
    Q_DECLARE_TR_FUNCTIONS(NativeSettingsStore)

public:
    QString value(const QString& key) const override;
    void setValue(const QString& key, const QString& value) override;
    // Where the values live, for messages and tests.
    static QString location();
};

} // namespace melodrix
