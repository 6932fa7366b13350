#pragma once

namespace melodrix {

// Whether the computer has a network connection at all (not whether a given server
// answers).
class Connectivity {
public:
    virtual ~Connectivity() = default;
    virtual bool isConnected() = 0;
};

// Connected when the system's network information service (on Linux the NetworkManager
// backend of QNetworkInformation) reports a local, site or online state, or when a network
// interface other than loopback is up and running and has an address. Both answers work
// without a display or a desktop session; the service alone is not trusted for "no",
// since it reports interfaces it does not manage as disconnected.
class HostConnectivity final : public Connectivity {
public:
    bool isConnected() override;
};

} // namespace melodrix
