// Inside the local ad network: its state, shared by the SDK front ends and the overlay.
// Not part of the SDKs' surface; only platform/adsdk includes it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/adsdk/consent.h"
#include "platform/adsdk/local_network.h"
#include "platform/adsdk/mobile_ads.h"
#include "platform/adsdk/purchase.h"
#include "platform/adsdk/video_ads.h"
#include "platform/core/ref.h"

namespace engine {
class SceneObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace engine::adsdk {

enum class Outcome { Ad, NoFill, Error };

/// The drawn side of the network, rebuilt in each world it is installed in.
struct Overlay {
    Ref<SceneObject> root;
    Ref<SceneObject> banner;
    Ref<ui::Text> bannerLabel;
    Ref<SceneObject> rectBanner;
    Ref<ui::Text> rectLabel;
    Ref<SceneObject> fullScreen;
    Ref<ui::Text> title;
    Ref<ui::Text> body;
    Ref<ui::Text> countdown;
    Ref<SceneObject> consent;
    Ref<SceneObject> purchase;
    Ref<ui::Text> purchaseBody;
};

struct LocalAdNetwork::State {
    explicit State(NetworkDef d) : def(std::move(d)), rng(def.seed) {
        fills.fill(FillMode::Random);
    }

    NetworkDef def;
    std::mt19937 rng;
    double clock = 0.0;
    std::uint64_t sequence = 0;
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> queue;
    std::array<FillMode, kAdKindCount> fills{};
    std::array<int, kAdKindCount> loads{};
    std::array<int, kAdKindCount> opens{};
    std::uint64_t served = 0;

    // The mobile-ads SDK.
    bool mainThread = false;
    enum class Init { None, Starting, Ready } init = Init::None;
    std::vector<std::function<void()>> initWaiting;
    std::map<std::uint64_t, BannerView*> banners;

    // The full-screen ad on screen, of either SDK.
    struct Showing {
        AdKind kind = AdKind::Interstitial;
        std::weak_ptr<FullScreenAd> ad;
        std::function<void(const Reward&)> onReward;
        std::string placement;
        std::weak_ptr<video::Listener> listener;
        double openedAt = 0.0;
        bool open = false;
        bool earned = false;
        bool closing = false;
        bool test = false;
    };
    std::optional<Showing> showing;

    // The consent module.
    bool consentUpdated = false;
    bool region = false;
    bool obtained = false;
    bool personalised = false;
    bool formShowing = false;
    std::function<void(std::optional<consent::FormError>)> formDismissed;

    // The video SDK.
    bool videoInitialized = false;
    bool videoStarting = false;
    bool videoTest = false;
    int videoInitFailures = 0;
    std::set<std::string> videoLoaded;

    // The local store.
    bool purchaseShowing = false;
    std::string purchaseText;
    std::function<void(PurchaseResult)> purchaseDone;

    Overlay overlay;

    double uniform() { return static_cast<double>(rng()) / 4294967296.0; }
    double latency() { return def.minLatency + (def.maxLatency - def.minLatency) * uniform(); }
    /// Queues a reply `delay` real seconds from now.
    void post(double delay, std::function<void()> reply);
    Outcome decide(AdKind kind, bool testUnit);
    std::string response(AdKind kind, const std::string& unit, bool test);
    AdValue paidValue();

    void openFullScreen(Showing showing);
    void closeFullScreen();
    void tick();
    void syncOverlay();
};

LocalAdNetwork::State& networkState();
AdKind placementKind(const std::string& placement);

}  // namespace engine::adsdk
