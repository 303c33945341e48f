#pragma once
// The remote-configuration service.
// TODO(remote configuration): stand-in until the download, cache and lookups are built.
#include <string>

namespace Vantor {

class FlightHelper {
public:
    explicit FlightHelper(int flightNumber = -1) : pinnedFlight_(flightNumber) {}
    void DownloadFlight(int flightNumber) { lastRequested_ = flightNumber; ++downloads_; }
    int DownloadsStarted() const { return downloads_; }

private:
    int pinnedFlight_;
    int lastRequested_ = -1;
    int downloads_ = 0;
};

}  // namespace Vantor
