// The second video-ad SDK: initialise with a game identifier, load and show placements, and
// hear everything through a listener. Listener calls arrive later and are delivered in the
// world's events stage; a listener that is gone by then is skipped.
#pragma once

#include <memory>
#include <string>

namespace engine::adsdk::video {

enum class InitializationError { Internal, InvalidArgument, AdBlockerDetected };
enum class LoadError { InitializeFailed, Internal, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    AlreadyShowing,
    Internal
};
enum class ShowCompletionState { Skipped, Completed, Unknown };

std::string_view errorName(InitializationError error);
std::string_view errorName(LoadError error);
std::string_view errorName(ShowError error);

/// The placements every game has unless it made its own.
inline constexpr const char* kDefaultInterstitialPlacement = "video_interstitial";
inline constexpr const char* kDefaultRewardedPlacement = "video_rewarded";
/// The game identifier of the SDK's test mode.
inline constexpr const char* kTestGameId = "local-test-game";

class Listener {
  public:
    virtual ~Listener() = default;
    virtual void onInitializationComplete() {}
    virtual void onInitializationFailed(InitializationError, const std::string& /*message*/) {}
    virtual void onAdLoaded(const std::string& /*placement*/) {}
    virtual void onFailedToLoad(const std::string& /*placement*/, LoadError,
                                const std::string& /*message*/) {}
    virtual void onShowFailure(const std::string& /*placement*/, ShowError,
                               const std::string& /*message*/) {}
    virtual void onShowStart(const std::string& /*placement*/) {}
    virtual void onShowClick(const std::string& /*placement*/) {}
    virtual void onShowComplete(const std::string& /*placement*/, ShowCompletionState) {}
};

/// An empty game identifier fails with InvalidArgument.
void initialize(const std::string& gameId, bool testMode, std::weak_ptr<Listener> listener);
bool isInitialized();
void load(const std::string& placement, std::weak_ptr<Listener> listener);
/// Shows a loaded placement; otherwise the listener hears a show failure.
void show(const std::string& placement, std::weak_ptr<Listener> listener);

}  // namespace engine::adsdk::video
