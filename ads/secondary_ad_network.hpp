#pragma once
// The secondary ad network as the ad controller uses it: placements of a game id, shown by id,
// reporting back to listeners. The simulated network is in simulated_networks.hpp.
#include <string>

namespace ads {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class SecondaryAdListener {
  public:
    virtual ~SecondaryAdListener() = default;
    virtual void OnVoxaAdsReady(const std::string& placementId) = 0;
    virtual void OnVoxaAdsDidError(const std::string& message) = 0;
    virtual void OnVoxaAdsDidStart(const std::string& placementId) = 0;
    virtual void OnVoxaAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class SecondaryAdNetwork {
  public:
    virtual ~SecondaryAdNetwork() = default;
    // Removing a listener that was never added does nothing.
    virtual void addListener(SecondaryAdListener* listener) = 0;
    virtual void removeListener(SecondaryAdListener* listener) = 0;
    virtual void initialise(const std::string& gameId, bool testMode) = 0;
    // The placement shown when the game names none.
    virtual std::string defaultPlacement() const = 0;
    virtual bool isReady(const std::string& placementId) const = 0;
    // A placement that is not ready reports an error and a failed finish to the listeners.
    virtual void show(const std::string& placementId) = 0;
};

}  // namespace ads
