/*
 * Reads and writes string settings through a QSettings object opened for each call and destroyed
 * at its end.
 */
#include "SettingsStore.h"

#include "core/base/Error.h"

#include <QSettings>

#include <memory>

namespace melodrix {

static std::unique_ptr<QSettings> openStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentaro"));
}

QString NativeSettingsStore::value(const QString& key) const
{
    return openStore()->value(key).toString();
}

void NativeSettingsStore::setValue(const QString& key, const QString& value)
{
    auto store = openStore();
    store->setValue(key, value);
    // QSettings holds writes back, so status() can tell of a failed write to the file only after
    // sync().
    store->sync();
    if (store->status() != QSettings::NoError)
        throw Error(tr("Cannot write the setting %1 to %2").arg(key, store->fileName()));
}

QString NativeSettingsStore::location()
{
    return openStore()->fileName();
}

} // namespace melodrix
