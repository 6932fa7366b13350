#include "Connectivity.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace melodrix {

namespace {

    bool anyInterfaceUp()
    {
        const auto interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface& i : interfaces) {
            const auto flags = i.flags();
            if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp)
                || !flags.testFlag(QNetworkInterface::IsRunning))
                continue;
            if (!i.addressEntries().isEmpty())
                return true;
        }
        return false;
    }

} // namespace

bool HostConnectivity::isConnected()
{
    // Loading is tried once per run; it fails quickly where no backend is present.
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (loaded) {
        if (const QNetworkInformation* info = QNetworkInformation::instance()) {
            const auto state = info->reachability();
            if (state == QNetworkInformation::Reachability::Local || state == QNetworkInformation::Reachability::Site
                || state == QNetworkInformation::Reachability::Online)
                return true;
        }
    }
    // The service may say "disconnected" for interfaces it does not manage, so its "no"
    // is checked against the interfaces: a wrong "yes" costs one failed download, a
    // wrong "no" would stop every check.
    return anyInterfaceUp();
}

} // namespace melodrix
