/*
 * Runs a simulated ad network from one timed queue and one clock in State. A game call changes
 * State at once and posts a reply; pump moves the clock, delivers the replies that are due, then
 * lets tick run the showing ad's countdown. A full-screen ad passes through requested, open,
 * closing and gone, and its callbacks fire from the queued replies, except the reward, which tick
 * grants. Consent answers are read at construction and written when the form is answered. Script
 * settings are parsed into functions that act on a network later.
 */
#include "platform/adsdk/local_network.h"

#include <exception>
#include <fstream>

#include <fmt/format.h>

#include "platform/adsdk/network_state.h"
#include "platform/core/log.h"
#include "platform/core/parse_number.h"
#include "platform/device/device.h"

namespace engine::adsdk {

namespace {

constexpr std::string_view kModule = "adsdk";
// Replies to a tap on the screen come at once, but never inside the caller's own call.
constexpr double kTouchReply = 0.05;
// A skipping viewer leaves this long after the ad opened.
constexpr double kSkipAfter = 1.0;

// Holds the one process-wide network, null until network() or resetNetwork() fills it. The pointer
// is returned by reference so that both can replace what it owns.
std::unique_ptr<LocalAdNetwork>& current() {
    static std::unique_ptr<LocalAdNetwork> network;
    return network;
}

// Indexed by AdKind's value, so the order must match the enum. parseScriptSetting searches the
// same table, which keeps the names scripts may write equal to those adKindName prints.
constexpr std::array<std::string_view, kAdKindCount> kKindNames = {
    "banner",   "rect-banner",        "interstitial",  "app-open",
    "rewarded", "video-interstitial", "video-rewarded"};

}  // namespace

std::string_view adKindName(AdKind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

// dataDir stays empty here, so such a run neither reads nor writes a consent answer on disk.
NetworkDef unattendedNetworkDef() {
    NetworkDef def;
    def.fill = FillMode::NoFill;
    def.consentRequired = false;
    def.viewer = Viewer::WatchToEnd;
    def.countdownSeconds = 0.5;
    return def;
}

// The match is case-sensitive and may sit anywhere in the name: "level_rewarded_2" gives
// VideoRewarded, while "Rewarded" gives VideoInterstitial.
AdKind placementKind(const std::string& placement) {
    // The network's dashboard makes a placement rewarded by its name.
    return placement.find("rewarded") != std::string::npos ? AdKind::VideoRewarded
                                                           : AdKind::VideoInterstitial;
}

// ---------------------------------------------------------------------------------------------
// The queue and the outcomes

void LocalAdNetwork::State::post(double delay, std::function<void()> reply) {
    // The key is the due time, then the posting number. At clock 2.0 a delay of 0.05 is due at
    // 2.05, and two replies due at the same time go out in the order they were posted. The number
    // also keeps keys unique, so no reply is dropped as a duplicate.
    queue.emplace(std::make_pair(clock + delay, sequence++), std::move(reply));
}

// Turns the kind's fill mode into the result of one load. Only a Random load of a real unit draws
// a random number, so the other cases leave the seeded sequence where it was.
Outcome LocalAdNetwork::State::decide(AdKind kind, bool testUnit) {
    switch (fills[static_cast<std::size_t>(kind)]) {
        case FillMode::Random:
            if (testUnit) {
                return Outcome::Ad;
            }
            return uniform() < def.fillRate ? Outcome::Ad : Outcome::NoFill;
        case FillMode::Fill:
        // ShowError counts as a filled load here, because its failure belongs to the later attempt
        // to show the ad.
        case FillMode::ShowError:
            return Outcome::Ad;
        case FillMode::NoFill:
            return Outcome::NoFill;
        case FillMode::LoadError:
            return Outcome::Error;
    }
    return Outcome::NoFill;
}

// Raises served on each call, so two responses for the same kind and unit still read differently.
std::string LocalAdNetwork::State::response(AdKind kind, const std::string& unit, bool test) {
    // Without the player's yes, ads are chosen without data from the device.
    return fmt::format("local ad #{} ({}{}, unit '{}', {})", ++served, test ? "test " : "",
                       adKindName(kind), unit, personalised ? "personalised" : "non-personalised");
}

AdValue LocalAdNetwork::State::paidValue() {
    // A draw of 0.5 gives 1000 + 24500 = 25500 micro-units, which is 0.0255 EUR.
    return AdValue{1000 + static_cast<std::int64_t>(uniform() * 49000.0), "EUR"};
}

// Call it only while showing is empty, since it replaces showing without telling an earlier ad.
// The ad counts as showing and as opened from this call on, though its callbacks wait for the
// posted reply.
void LocalAdNetwork::State::openFullScreen(Showing next) {
    ++opens[static_cast<std::size_t>(next.kind)];
    next.openedAt = clock;
    showing = std::move(next);
    syncOverlay();
    post(kTouchReply, [this] {
        if (!showing || showing->open) {
            return;
        }
        showing->open = true;
        // Restarts the countdown from the real opening, so the reply delay is not taken from the
        // viewing time.
        showing->openedAt = clock;
        // On a phone the ad is its own screen: the game goes to the background under it.
        device().notifyPause();
        // The ad is held weakly: if the game has let go of it, its callbacks are skipped but pause
        // and resume still happen. The locked pointer keeps it alive through all three callbacks,
        // even when a handler drops the game's own reference.
        if (auto ad = showing->ad.lock()) {
            if (ad->onAdFullScreenContentOpened) {
                ad->onAdFullScreenContentOpened();
            }
            if (ad->onAdImpressionRecorded) {
                ad->onAdImpressionRecorded();
            }
            if (ad->onAdPaid) {
                ad->onAdPaid(paidValue());
            }
        } else if (auto listener = showing->listener.lock()) {
            listener->onShowStart(showing->placement);
        }
    });
}

// Shared by the player's tap, the script's close and the automatic viewers. The closing flag makes
// repeated calls harmless, so one ad gets one close reply. A close asked for before the ad is open
// is posted after the opening reply with the same delay, so opened still comes before closed.
void LocalAdNetwork::State::closeFullScreen() {
    if (!showing || showing->closing) {
        return;
    }
    showing->closing = true;
    post(kTouchReply, [this] {
        if (!showing) {
            return;
        }
        // The record is moved out and showing cleared before any callback, so a close handler
        // finds the screen free and can open the next ad straight away.
        Showing ended = std::move(*showing);
        showing.reset();
        syncOverlay();
        if (auto ad = ended.ad.lock()) {
            if (ad->onAdFullScreenContentClosed) {
                ad->onAdFullScreenContentClosed();
            }
        } else if (auto listener = ended.listener.lock()) {
            // Closing early means Skipped. tick stops once closing is set, so with a countdown of
            // 5 seconds a close tapped at 4.98 stays Skipped although its reply comes at 5.03.
            listener->onShowComplete(ended.placement, ended.earned
                                                          ? video::ShowCompletionState::Completed
                                                          : video::ShowCompletionState::Skipped);
        }
        device().notifyResume();
    });
}

// Runs at the end of each pump and acts only on an ad that is open and not yet closing. With
// WatchToEnd and a countdown of 0.5, an ad opened at 1.0 is earned at 1.5 and its close is due at
// 1.55.
void LocalAdNetwork::State::tick() {
    if (!showing || !showing->open || showing->closing) {
        return;
    }
    const double watched = clock - showing->openedAt;
    if (!showing->earned && watched >= def.countdownSeconds) {
        // Set before the callback so that later ticks cannot grant the reward again.
        showing->earned = true;
        if (showing->onReward) {
            // The video reached its end: the network grants the reward before the ad closes.
            showing->onReward(Reward{10.0, "coins"});
        }
        // onReward runs the game's code, so showing is tested again before it is used.
        if (showing && def.viewer == Viewer::WatchToEnd) {
            closeFullScreen();
        }
    } else if (!showing->earned && def.viewer == Viewer::Skip &&
               watched >= std::min(kSkipAfter, def.countdownSeconds * 0.5)) {
        // The earlier of the two limits applies: a countdown of 5 seconds skips at 1.0, one of 0.5
        // seconds at 0.25, so that a short ad is also left before its reward.
        closeFullScreen();
    }
}

// ---------------------------------------------------------------------------------------------
// The network

namespace {

// The answer is one word, so a file from another version or a broken write reads as no answer
// and the form is simply asked again.
constexpr std::string_view kPersonalised = "personalised";
constexpr std::string_view kNonPersonalised = "non-personalised";

// Changes the state only for a recognised word. With no directory, no file or another word,
// obtained and personalised keep the values they had.
void readConsent(LocalAdNetwork::State& s) {
    if (s.def.dataDir.empty()) {
        return;
    }
    std::ifstream in(s.def.dataDir / kConsentFileName);
    std::string word;
    if (in >> word && (word == kPersonalised || word == kNonPersonalised)) {
        s.obtained = true;
        s.personalised = word == kPersonalised;
    }
}

void writeConsent(const LocalAdNetwork::State& s) {
    if (s.def.dataDir.empty()) {
        return;
    }
    const std::filesystem::path file = s.def.dataDir / kConsentFileName;
    std::ofstream out(file, std::ios::trunc);
    out << (s.personalised ? kPersonalised : kNonPersonalised) << '\n';
    // A file that could not be opened also leaves the stream failed, so this test covers that case
    // too. The failure is only logged, and the answer in memory still counts.
    if (!out) {
        log::error(kModule, "cannot keep the consent answer in {}; it counts for this run only",
                   file.string());
    }
}

}  // namespace

LocalAdNetwork::LocalAdNetwork(NetworkDef def) : state_(std::make_unique<State>(std::move(def))) {
    readConsent(*state_);
}
// Defined here, where State is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
LocalAdNetwork::~LocalAdNetwork() = default;

const NetworkDef& LocalAdNetwork::def() const {
    return state_->def;
}

// decide reads this table at each call, so a change counts from the next decision on.
void LocalAdNetwork::setFill(AdKind kind, FillMode mode) {
    state_->fills[static_cast<std::size_t>(kind)] = mode;
}
void LocalAdNetwork::setFillAll(FillMode mode) {
    state_->fills.fill(mode);
}
FillMode LocalAdNetwork::fill(AdKind kind) const {
    return state_->fills[static_cast<std::size_t>(kind)];
}
void LocalAdNetwork::setViewer(Viewer viewer) {
    state_->def.viewer = viewer;
}
// Leaves an answer already given untouched; only the region's demand changes.
void LocalAdNetwork::setConsentRequired(bool required) {
    state_->def.consentRequired = required;
}
void LocalAdNetwork::setVideoInitFailures(int count) {
    state_->videoInitFailures = count;
}
void LocalAdNetwork::setCountdownSeconds(double seconds) {
    // Negative input becomes 0. tick reads this value each time, so a change also moves the end of
    // an ad that is already showing.
    state_->def.countdownSeconds = std::max(0.0, seconds);
}

void LocalAdNetwork::closeFullScreen() {
    state_->closeFullScreen();
}

// A full-screen ad takes the tap even while it is still opening, when the tap is simply lost; it
// never falls through to a banner underneath.
void LocalAdNetwork::clickAd() {
    State& s = *state_;
    if (s.showing) {
        if (!s.showing->open) {
            return;
        }
        s.post(kTouchReply, [&s] {
            if (!s.showing) {
                return;
            }
            if (auto ad = s.showing->ad.lock()) {
                if (ad->onAdClicked) {
                    ad->onAdClicked();
                }
            } else if (auto listener = s.showing->listener.lock()) {
                listener->onShowClick(s.showing->placement);
            }
        });
        return;
    }
    for (auto& [serial, banner] : s.banners) {
        if (banner->onScreen()) {
            // The banner may be gone when the reply is due, so the reply keeps its serial and
            // looks it up again instead of holding a pointer.
            const std::uint64_t id = serial;
            s.post(kTouchReply, [&s, id] {
                auto found = s.banners.find(id);
                if (found != s.banners.end() && found->second->onAdClicked) {
                    found->second->onAdClicked();
                }
            });
            return;
        }
    }
}

// Clearing formShowing first makes a second answer do nothing. The state is set and saved before
// the game is told, so its dismissed callback already sees the new answer.
void LocalAdNetwork::chooseConsent(bool personalised) {
    State& s = *state_;
    if (!s.formShowing) {
        return;
    }
    s.formShowing = false;
    s.obtained = true;
    s.personalised = personalised;
    log::info(kModule, "consent given: {} ads", personalised ? "personalised" : "non-personalised");
    writeConsent(s);
    s.syncOverlay();
    auto dismissed = std::move(s.formDismissed);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    s.formDismissed = nullptr;
    s.post(kTouchReply, [dismissed] {
        if (dismissed) {
            dismissed(std::nullopt);
        }
    });
}

bool LocalAdNetwork::fullScreenShowing() const {
    return state_->showing.has_value();
}

double LocalAdNetwork::countdownLeft() const {
    const State& s = *state_;
    if (!s.showing) {
        return 0.0;
    }
    // An ad that is requested but not yet open shows its full countdown.
    const double watched = s.showing->open ? s.clock - s.showing->openedAt : 0.0;
    return std::max(0.0, s.def.countdownSeconds - watched);
}

bool LocalAdNetwork::consentFormShowing() const {
    return state_->formShowing;
}
std::size_t LocalAdNetwork::pendingReplies() const {
    return state_->queue.size();
}
int LocalAdNetwork::loadRequests(AdKind kind) const {
    return state_->loads[static_cast<std::size_t>(kind)];
}
int LocalAdNetwork::opened(AdKind kind) const {
    return state_->opens[static_cast<std::size_t>(kind)];
}

void LocalAdNetwork::pump(double realSeconds) {
    State& s = *state_;
    // A negative step counts as 0, so the clock does not run backwards here and due times stay in
    // order.
    s.clock += std::max(0.0, realSeconds);
    // Replies posted while delivering wait for their own time, even when that is now: a reply
    // is never delivered inside the call that caused it.
    const std::uint64_t postedBefore = s.sequence;
    bool delivered = false;
    while (!s.queue.empty()) {
        auto first = s.queue.begin();
        // A reply posted during this pass with no delay is keyed at the current clock with a
        // higher number, so it sorts behind all that were already due. Stopping at it therefore
        // leaves no older due reply waiting.
        if (first->first.first > s.clock || first->first.second >= postedBefore) {
            break;
        }
        // Taken out of the queue before it runs, so a handler that throws is not called again on
        // the next pump and the replies behind it still go out.
        std::function<void()> reply = std::move(first->second);
        s.queue.erase(first);
        delivered = true;
        try {
            reply();
        } catch (const std::exception& fault) {
            log::error(kModule, "an ad event handler failed: {}", fault.what());
        }
    }
    // Comes after the replies so that an ad opened in this pump is already seen, with 0 seconds
    // watched. A close posted from here waits for a later pump.
    s.tick();
    // A quiet frame costs nothing; only replies and a running countdown change what is drawn.
    if (delivered || s.showing) {
        s.syncOverlay();
    }
}

LocalAdNetwork::State& networkState() {
    return network().state();
}

// The reference is valid only until resetNetwork replaces the network, so fetch it anew instead of
// keeping it.
LocalAdNetwork& network() {
    if (!current()) {
        current() = std::make_unique<LocalAdNetwork>(NetworkDef{});
    }
    return *current();
}

LocalAdNetwork& resetNetwork(NetworkDef def) {
    // The drawn overlay belongs to the world it was built in; the fresh network draws on it.
    Overlay overlay;
    if (current()) {
        overlay = current()->state().overlay;
    }
    // The old network takes its queue with it, so replies still pending there are never delivered,
    // and their captured pointers to the old State go too.
    current() = std::make_unique<LocalAdNetwork>(std::move(def));
    current()->state().overlay = overlay;
    current()->state().syncOverlay();
    return *current();
}

// ---------------------------------------------------------------------------------------------
// Script settings

Result<std::function<void(LocalAdNetwork&)>> parseScriptSetting(
    std::span<const std::string> words) {
    using Setter = std::function<void(LocalAdNetwork&)>;
    // Every check happens now, so a bad line fails when the script is read. The returned setters
    // hold copies of the parsed values, not of the words, and act on whichever network they are
    // given when the line runs.
    if (words.empty()) {
        return Error{
            "ad: a setting is missing (fill, viewer, consent, video-init-failures, "
            "countdown, close, click)"};
    }
    const std::string& what = words[0];
    // The setting's own name is one of the words: "fill banner no-fill" has three, which matches
    // expect(2).
    auto expect = [&](std::size_t count) -> Result<void> {
        if (words.size() != count + 1) {
            return Error{
                fmt::format("ad {}: takes {} value{}", what, count, count == 1 ? "" : "s")};
        }
        return {};
    };
    if (what == "fill") {
        if (auto ok = expect(2); !ok) {
            return Error{ok.error()};
        }
        // Stays empty both for "all" and for an unknown name; the test after the loop rejects the
        // unknown one, so from there on empty means all kinds.
        std::optional<AdKind> kind;
        for (int i = 0; i < kAdKindCount; ++i) {
            if (words[1] == kKindNames[static_cast<std::size_t>(i)]) {
                kind = static_cast<AdKind>(i);
            }
        }
        if (!kind && words[1] != "all") {
            return Error{
                fmt::format("ad fill: unknown ad kind '{}' (banner, rect-banner, "
                            "interstitial, app-open, rewarded, video-interstitial, "
                            "video-rewarded, all)",
                            words[1])};
        }
        static const std::map<std::string, FillMode, std::less<>> modes = {
            {"random", FillMode::Random},
            {"fill", FillMode::Fill},
            {"no-fill", FillMode::NoFill},
            {"error", FillMode::LoadError},
            {"show-error", FillMode::ShowError}};
        auto mode = modes.find(words[2]);
        if (mode == modes.end()) {
            return Error{fmt::format(
                "ad fill: unknown mode '{}' (random, fill, no-fill, error, show-error)", words[2])};
        }
        const FillMode chosen = mode->second;
        if (!kind) {
            return Setter{[chosen](LocalAdNetwork& n) { n.setFillAll(chosen); }};
        }
        const AdKind k = *kind;
        return Setter{[k, chosen](LocalAdNetwork& n) { n.setFill(k, chosen); }};
    }
    if (what == "viewer") {
        if (auto ok = expect(1); !ok) {
            return Error{ok.error()};
        }
        static const std::map<std::string, Viewer, std::less<>> viewers = {
            {"player", Viewer::Player}, {"watch", Viewer::WatchToEnd}, {"skip", Viewer::Skip}};
        auto viewer = viewers.find(words[1]);
        if (viewer == viewers.end()) {
            return Error{
                fmt::format("ad viewer: unknown viewer '{}' (player, watch, skip)", words[1])};
        }
        const Viewer chosen = viewer->second;
        return Setter{[chosen](LocalAdNetwork& n) { n.setViewer(chosen); }};
    }
    if (what == "consent") {
        if (auto ok = expect(1); !ok) {
            return Error{ok.error()};
        }
        if (words[1] != "required" && words[1] != "not-required") {
            return Error{
                fmt::format("ad consent: '{}' is neither required nor not-required", words[1])};
        }
        const bool required = words[1] == "required";
        return Setter{[required](LocalAdNetwork& n) { n.setConsentRequired(required); }};
    }
    if (what == "video-init-failures") {
        if (auto ok = expect(1); !ok) {
            return Error{ok.error()};
        }
        auto count = parseNumber<int>(words[1]);
        // Zero is accepted and cancels failures set earlier.
        if (!count || *count < 0) {
            return Error{fmt::format("ad video-init-failures: '{}' is not a count", words[1])};
        }
        const int failures = *count;
        return Setter{[failures](LocalAdNetwork& n) { n.setVideoInitFailures(failures); }};
    }
    if (what == "countdown") {
        if (auto ok = expect(1); !ok) {
            return Error{ok.error()};
        }
        auto seconds = parseNumber<double>(words[1]);
        if (!seconds || *seconds < 0.0) {
            return Error{fmt::format("ad countdown: '{}' is not a number of seconds", words[1])};
        }
        const double chosen = *seconds;
        return Setter{[chosen](LocalAdNetwork& n) { n.setCountdownSeconds(chosen); }};
    }
    if (what == "close" || what == "click") {
        if (auto ok = expect(0); !ok) {
            return Error{ok.error()};
        }
        if (what == "close") {
            // Takes the same path as the player's tap, so it does nothing when no ad shows.
            return Setter{[](LocalAdNetwork& n) { n.closeFullScreen(); }};
        }
        return Setter{[](LocalAdNetwork& n) { n.clickAd(); }};
    }
    return Error{
        fmt::format("ad: unknown setting '{}' (fill, viewer, consent, "
                    "video-init-failures, countdown, close, click)",
                    what)};
}

}  // namespace engine::adsdk
