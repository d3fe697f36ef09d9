/*
 * Runs the menu from stored settings: start-up copies the stored values into the controls, and
 * handlers write a value back before or while they switch panels. The way to a mission goes
 * through SelectMode, which stores the mode and redraws the level list, then Levels, which fixes
 * the level and its plane and opens the hangar, then select, which starts LoadingScene. Between
 * these steps the mode travels through the stored key, not through arguments. In the hangar, carno
 * is the plane the level asks for and k the one on display. Rewarded offers go out to the ad
 * manager and come back through LevelUnlocked or RewardGiven, which change the stored state and
 * then refresh the display.
 */
#include "menu/gui_manager.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <fmt/format.h>

#include "ads/ads_manager.h"
#include "controls/drag_camera.h"
#include "levels/level_table.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/tween.h"
#include "state/keys.h"
#include "state/rules.h"

namespace contrail {

namespace {

constexpr std::string_view kModule = "GuiManager";

// The level list puts buttons 430 units apart; this offset brings level n + 1 into the middle.
constexpr float kScrollStart = 860.0f;
constexpr float kScrollStep = 430.0f;
// The next-level offer disappears one level before the ladder's end (as the list was tuned).
constexpr int kLastOfferedUnlock = 23;
// RewardedVideo spells this amount out in its offer text, so the two must be changed together.
constexpr int kRewardCoins = 200;

// The price is text because carNumber displays it unchanged and buybtn parses it back, so it may
// hold digits only. The three stats are fill fractions for the bars, from 0 to 1.
constexpr std::array<HangarAircraft, 5> kHangar = {{
    {nullptr, 0.66f, 0.33f, 0.65f},
    {"1000", 0.83f, 0.65f, 0.75f},
    {"5000", 0.95f, 0.75f, 0.85f},
    {"10000", 0.83f, 0.95f, 0.95f},
    {"15000", 1.0f, 0.95f, 0.95f},
}};

// Reads the stored flag on each call instead of keeping a copy, so a change made while the menu is
// open counts from the next banner swap.
bool removeAds() {
    return state::get(state::keys::RemoveAds) == 1;
}

// Sets the toggle without running its handler. During start-up a handler would write the setting
// back to the store and, for the control toggles, play a click nobody asked for.
void setOn(const engine::Ref<engine::ui::Toggle>& toggle, bool on) {
    toggle->setIsOnWithoutNotify(on);
}

}  // namespace

engine::Ref<GuiManager> GuiManager::instance;

// Both bounds are checked while the index is still signed; a negative value cast to std::size_t
// would become a huge offset into the table.
const HangarAircraft* hangarAircraft(int planeIndex) {
    if (planeIndex < 0 || planeIndex >= static_cast<int>(kHangar.size())) {
        return nullptr;
    }
    return &kHangar[static_cast<std::size_t>(planeIndex)];
}

// Each string is the name a member is registered under, so renaming the C++ member alone does not
// change it. audioSource is left out because onFirstFrame takes it from the object, and
// LoadingScene because select starts it directly.
void GuiManager::describe(engine::TypeBuilder<GuiManager>& type) {
    using G = GuiManager;
    type.field("mainpanel", &G::mainpanel)
        .field("Settingpanel", &G::Settingpanel)
        .field("ExitPanel", &G::ExitPanel)
        .field("rateUsPanel", &G::rateUsPanel)
        .field("modePanel", &G::modePanel)
        .field("levelPanel", &G::levelPanel)
        .field("store", &G::store)
        .field("StorePanel", &G::StorePanel)
        .field("rewardPanel", &G::rewardPanel)
        .field("dailyRewardPanel", &G::dailyRewardPanel)
        .field("LoadingPanel", &G::LoadingPanel)
        .field("soundon", &G::soundon)
        .field("soundoff", &G::soundoff)
        .field("musicon", &G::musicon)
        .field("musicoff", &G::musicoff)
        .field("music", &G::music)
        .field("removeadsbtn", &G::removeadsbtn)
        .field("privacybtn", &G::privacybtn)
        .field("mainCamera", &G::mainCamera)
        .field("menuCamera", &G::menuCamera)
        .field("Buybtn", &G::Buybtn)
        .field("selectbtn", &G::selectbtn)
        .field("cars", &G::cars)
        .field("carSelection", &G::carSelection)
        .field("classicmodelevels", &G::classicmodelevels)
        .field("unlocklevelsbtn1", &G::unlocklevelsbtn1)
        .field("scrolBar", &G::scrolBar)
        .field("BuyValuetext", &G::BuyValuetext)
        .field("TotalScoretext", &G::TotalScoretext)
        .field("rewardText", &G::rewardText)
        .field("Handling", &G::Handling)
        .field("Speed", &G::Speed)
        .field("Power", &G::Power)
        .field("button", &G::button)
        .field("tilt", &G::tilt)
        .field("low", &G::low)
        .field("medium", &G::medium)
        .field("high", &G::high)
        .field("tiltSensitivity", &G::tiltSensitivity)
        .field("invertPitch", &G::invertPitch)
        .field("impact", &G::impact)
        .field("fillBar", &G::fillBar)
        .field("levelHeading", &G::levelHeading)
        .field("loadingStatus", &G::loadingStatus)
        .field("version", &G::version)
        .field("rateUsUrl", &G::rateUsUrl)
        .field("totalcash", &G::totalcash)
        .field("count", &G::count)
        .field("k", &G::k)
        .method("play", &G::play)
        .method("SelectMode", &G::SelectMode)
        .method("SettingPanel", &G::SettingPanel)
        .method("exit", &G::exit)
        .method("Yes", &G::Yes)
        .method("RateUsPanel", &G::RateUsPanel)
        .method("RateUsPanelClose", &G::RateUsPanelClose)
        .method("OpenUrl", &G::OpenUrl)
        .method("RateUs", &G::RateUs)
        .method("storeOpen", &G::storeOpen)
        .method("storeClose", &G::storeClose)
        .method("BuyRemoveAds", &G::BuyRemoveAds)
        .method("PrivacySettings", &G::PrivacySettings)
        .method("Back", &G::Back)
        .method("soundOn", &G::soundOn)
        .method("soundOff", &G::soundOff)
        .method("musicOn", &G::musicOn)
        .method("musicOff", &G::musicOff)
        .method("ButtonControl", &G::ButtonControl)
        .method("TiltControl", &G::TiltControl)
        .method("Quality", &G::Quality)
        .method("buttonToggled", &G::buttonToggled)
        .method("tiltToggled", &G::tiltToggled)
        .method("lowToggled", &G::lowToggled)
        .method("mediumToggled", &G::mediumToggled)
        .method("highToggled", &G::highToggled)
        .method("TiltSensitivity", &G::TiltSensitivity)
        .method("InvertPitch", &G::InvertPitch)
        .method("Unlocking", &G::Unlocking)
        .method("Levels", &G::Levels)
        .method("checkcars", &G::checkcars)
        .method("carNumber", &G::carNumber)
        .method("CashAdjustment", &G::CashAdjustment)
        .method("buybtn", &G::buybtn)
        .method("select", &G::select)
        .method("RewardedVideo", &G::RewardedVideo)
        .method("RewardedVideoClose", &G::RewardedVideoClose)
        .method("ShowRewardedVideo", &G::ShowRewardedVideo)
        .method("LevelUnlocked", &G::LevelUnlocked)
        .method("RewardGiven", &G::RewardGiven);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------------

void GuiManager::onCreated() {
    instance = engine::Ref<GuiManager>(this);
}

void GuiManager::onDestroyed() {
    // Only the current holder clears the reference. If another menu has already put itself there
    // in onCreated, the teardown of this one must not empty it.
    if (instance.get() == this) {
        instance.reset();
    }
}

void GuiManager::onFirstFrame() {
    // A mission may have left the game paused at its slowed-down time scale.
    engine::time().setScale(1.0f);
    engine::Device& device = engine::device();
    device.setSleepTimeout(engine::SleepTimeout::never());
    // click() plays through this reference and stays silent while it is empty, so handlers may
    // call it without a check.
    audioSource = object().component<engine::audio::AudioSource>();

    // The four defaults are written before anything reads them, in their documented order.
    const int memoryMb = device.systemMemoryMb();
    // Holds a value only when the defaults were written just now; the block that applies a quality
    // preset further down depends on that.
    const std::optional<std::int32_t> firstRunQuality = state::applyFirstUseDefaults(memoryMb);

    if (state::get(state::keys::Sound) == 0) {
        engine::audio::setPaused(true);
        soundon->hide();
        soundoff->show();
    } else {
        soundon->show();
        soundoff->hide();
    }

    // Any stored value other than Buttons shows as tilt, so exactly one of the two toggles is on.
    const bool buttons = state::get(state::keys::ButtonControls) == state::controls::Buttons;
    setOn(button, buttons);
    setOn(tilt, !buttons);

    // Sound pauses the audio engine as a whole, while music is switched by hiding its object, so
    // the two settings work independently of each other.
    if (state::get(state::keys::Music) == 0) {
        music->hide();
        musicon->hide();
        musicoff->show();
    } else {
        musicon->show();
        musicoff->hide();
    }

    if (removeAds()) {
        removeadsbtn->hide();
    }

    const std::int32_t quality = state::get(state::keys::Quality);
    setOn(low, quality == state::quality::Low);
    setOn(medium, quality == state::quality::Medium);
    // High takes every value that is neither Low nor Medium, so one toggle is lit even for an
    // unexpected number. The stored value itself is left as it was.
    setOn(high, quality != state::quality::Low && quality != state::quality::Medium);
    // The preset is applied here on a first run only. A Low result also caps the frame rate at 30
    // and turns vertical sync and anti-aliasing off before the preset index is set.
    if (firstRunQuality) {
        if (*firstRunQuality == state::quality::Low) {
            islowmemory = true;
            device.setTargetFrameRate(30);
            device.setVerticalSync(false);
            device.setAntiAliasing(0);
        }
        device.setQualityIndex(*firstRunQuality);
    }

    // An optional control may be missing from the scene. Setting it without notification keeps
    // TiltSensitivity from storing the value that was just read.
    if (tiltSensitivity) {
        tiltSensitivity->setValueWithoutNotify(static_cast<float>(state::tiltSensitivityPercent()));
    }
    if (invertPitch) {
        invertPitch->setIsOnWithoutNotify(state::pitchInverted());
    }

    checkcars();
    // carno outlives the menu scene, so after a mission the hangar starts on the plane last
    // chosen. This call also copies it into k, replacing whatever value the checkcars() call above
    // displayed.
    carNumber(carno);
    CashAdjustment();

    if (!removeAds()) {
        if (auto ads = AdsManager::Instance()) {
            ads->showBanner();
        }
    }
}

void GuiManager::onFrameTick() {
    // The held state, not the press: a back key held for three frames steps back three times.
    if (engine::input().keyHeld(engine::Key::Escape)) {
        Back();
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

void GuiManager::click() {
    if (audioSource) {
        audioSource->playOneShot(impact);
    }
}

// Used by panels that cover the main menu; closing them calls swapBackToBanner, which reverses the
// exchange. Without an ad manager, or with ads removed, nothing happens.
void GuiManager::swapToRectangleBanner() {
    if (removeAds()) {
        return;
    }
    if (auto ads = AdsManager::Instance()) {
        ads->hideBanner();
        ads->showsmartBanner();
    }
}

void GuiManager::swapBackToBanner() {
    if (removeAds()) {
        return;
    }
    if (auto ads = AdsManager::Instance()) {
        ads->showBanner();
        ads->hidesmartBanner();
    }
}

// Keeps three things in step: the hangar camera, its drag control, and the menu camera, which is
// on exactly when the hangar camera is off. Levels switches this on and Back switches it off.
void GuiManager::setHangarCamera(bool on) {
    if (on) {
        mainCamera->show();
    } else {
        mainCamera->hide();
    }
    if (auto orbit = mainCamera->component<DragCamera>()) {
        orbit->setEnabled(on);
    }
    if (menuCamera) {
        menuCamera->setActive(!on);
    }
}

// ---------------------------------------------------------------------------------------------
// Main menu and settings
// ---------------------------------------------------------------------------------------------

void GuiManager::play() {
    click();
    mainpanel->hide();
    modePanel->show();
}

void GuiManager::SelectMode(int val) {
    click();
    levelPanel->show();
    modePanel->hide();
    // Must be stored before Unlocking runs, because that method picks the progress ladder from
    // this key and not from val. Levels, select and LevelUnlocked read it later too.
    state::set(state::keys::Mode, val);
    if (levelHeading) {
        levelHeading->setText(val == state::mode::Career ? "CAREER LEVELS" : "FIGHTING LEVELS");
    }
    Unlocking();
}

void GuiManager::SettingPanel() {
    mainpanel->hide();
    Settingpanel->show();
    // Decided anew each time the settings open, since the answer comes from the ad manager;
    // without a manager the button is hidden.
    if (privacybtn) {
        auto ads = AdsManager::Instance();
        privacybtn->setActive(ads && ads->consentCanChange());
    }
    click();
    swapToRectangleBanner();
}

void GuiManager::exit() {
    click();
    ExitPanel->show();
    mainpanel->hide();
    swapToRectangleBanner();
}

void GuiManager::Yes() {
    engine::device().requestQuit();
}

void GuiManager::RateUsPanel() {
    click();
    rateUsPanel->show();
    mainpanel->hide();
    swapToRectangleBanner();
}

void GuiManager::RateUsPanelClose() {
    click();
    rateUsPanel->hide();
    mainpanel->show();
    swapBackToBanner();
}

void GuiManager::OpenUrl(std::string url) {
    engine::device().openUrl(url);
}

void GuiManager::RateUs() {
    OpenUrl(rateUsUrl);
}

// StorePanel is the remove-ads offer, while the similarly named store is the hangar panel. This
// one opens on top of the current panel, which is not hidden.
void GuiManager::storeOpen() {
    click();
    StorePanel->show();
}

void GuiManager::storeClose() {
    StorePanel->hide();
}

void GuiManager::BuyRemoveAds() {
    click();
    auto ads = AdsManager::Instance();
    if (!ads) {
        engine::log::warning(kModule, "no ad manager: remove ads cannot be bought");
        return;
    }
    // The answer comes from the purchase dialog, perhaps after this menu has been left.
    engine::Ref<GuiManager> self(this);
    ads->BuyRemoveAds([self](bool removed) {
        // A declined purchase or a menu that no longer exists changes nothing. The callback only
        // updates the display and does not write the RemoveAds key itself.
        GuiManager* menu = self.get();
        if (!removed || menu == nullptr) {
            return;
        }
        menu->removeadsbtn->hide();
        menu->StorePanel->hide();
    });
}

void GuiManager::PrivacySettings() {
    click();
    if (auto ads = AdsManager::Instance()) {
        ads->ChangeConsent();
    }
}

void GuiManager::Back() {
    click();
    // The first active panel in this chain decides the step, so the order of the tests matters.
    // Starting from the level list, three steps lead to the mode panel, the main panel and the
    // exit panel; a fourth returns to the main panel.
    if (mainpanel->activeSelf()) {
        click();
        ExitPanel->show();
        mainpanel->hide();
        swapToRectangleBanner();
    } else if (modePanel->activeSelf()) {
        mainpanel->show();
        modePanel->hide();
    } else if (levelPanel->activeSelf()) {
        levelPanel->hide();
        modePanel->show();
    } else if (Settingpanel->activeSelf() || ExitPanel->activeSelf()) {
        (Settingpanel->activeSelf() ? Settingpanel : ExitPanel)->hide();
        mainpanel->show();
        swapBackToBanner();
    } else if (store->activeSelf()) {
        store->hide();
        levelPanel->show();
        // Reverses the switch made by Levels; otherwise the hangar camera would stay on behind the
        // level list.
        setHangarCamera(false);
    } else if (dailyRewardPanel->activeSelf()) {
        dailyRewardPanel->hide();
    }
}

void GuiManager::soundOn() {
    click();
    state::set(state::keys::Sound, 1);
    engine::audio::setPaused(false);
    soundoff->hide();
    soundon->show();
}

void GuiManager::soundOff() {
    state::set(state::keys::Sound, 0);
    engine::audio::setPaused(true);
    soundon->hide();
    soundoff->show();
}

void GuiManager::musicOn() {
    state::set(state::keys::Music, 1);
    click();
    music->show();
    musicoff->hide();
    musicon->show();
}

void GuiManager::musicOff() {
    state::set(state::keys::Music, 0);
    music->hide();
    musicon->hide();
    musicoff->show();
}

void GuiManager::ButtonControl() {
    state::set(state::keys::ButtonControls, state::controls::Buttons);
    click();
}

void GuiManager::TiltControl() {
    state::set(state::keys::ButtonControls, state::controls::Tilt);
    click();
}

// val goes to the store and to the device unchecked, so it has to be a valid preset index; the
// three quality toggles pass the named constants.
void GuiManager::Quality(int val) {
    state::set(state::keys::Quality, val);
    engine::device().setQualityIndex(val);
}

// Like the four handlers below, this ignores being switched off. Changing from one choice to
// another may report both toggles, and only the newly chosen one may write the setting.
void GuiManager::buttonToggled(bool on) {
    if (on) {
        ButtonControl();
    }
}

void GuiManager::tiltToggled(bool on) {
    if (on) {
        TiltControl();
    }
}

void GuiManager::lowToggled(bool on) {
    if (on) {
        Quality(state::quality::Low);
    }
}

void GuiManager::mediumToggled(bool on) {
    if (on) {
        Quality(state::quality::Medium);
    }
}

void GuiManager::highToggled(bool on) {
    if (on) {
        Quality(state::quality::High);
    }
}

void GuiManager::TiltSensitivity(float percent) {
    // Rounds to the nearest percent, so a slider at 87.6 stores 88; a plain cast would cut it to
    // 87.
    state::setTiltSensitivityPercent(static_cast<int>(std::lround(percent)));
}

// A single toggle carries this setting, so both directions are stored, unlike the choice toggles
// above.
void GuiManager::InvertPitch(bool on) {
    state::set(state::keys::InvertPitch, on ? 1 : 0);
    click();
}

// ---------------------------------------------------------------------------------------------
// Level list and hangar
// ---------------------------------------------------------------------------------------------

void GuiManager::Unlocking() {
    // Works in two passes: every button is locked first, then the reached ones are opened. Without
    // the first pass, levels opened for one mode would remain playable after changing to a mode
    // with less progress.
    engine::SceneObject& list = *classicmodelevels;
    for (std::size_t i = 0; i < list.childCount(); ++i) {
        engine::SceneObject& level = *list.child(i);
        level.component<engine::ui::Button>()->setInteractable(false);
        level.child(1)->show();
    }
    const std::int32_t mode = state::get(state::keys::Mode);
    // An unknown mode has no ladder to read, so the list stays fully locked.
    if (mode != state::mode::Career && mode != state::mode::Fighting) {
        return;
    }
    const state::IntKey ladder = state::progressKey(mode);
    int n = state::get(ladder);
    // Progress n is the zero-based index of the newest open level, hence the inclusive bound: n =
    // 3 opens children 0 to 3, which are levels 1 to 4. The list therefore needs at least n + 1
    // children.
    for (int i = 0; i <= n; n = state::get(ladder), ++i) {
        engine::SceneObject& level = *list.child(static_cast<std::size_t>(i));
        level.component<engine::ui::Button>()->setInteractable(true);
        level.child(1)->hide();
        level.child(2)->hide();
        engine::ui::tweenScale(level, engine::Vec3(1.0f), 1.0f);
    }
    // Has to follow the loop, which has just hidden this level's marker and asked for scale 1
    // along with the others.
    engine::SceneObject& newest = *list.child(static_cast<std::size_t>(n));
    newest.child(2)->show();
    engine::ui::tweenScale(newest, engine::Vec3(1.1f), 1.0f);
    // With n = 22 the offer is still shown; from n = 23 on it is hidden.
    if (n < kLastOfferedUnlock) {
        unlocklevelsbtn1->show();
    } else {
        unlocklevelsbtn1->hide();
    }
    // The row moves left as progress grows: n = 0 gives 860, n = 2 gives 0 and n = 5 gives -1290.
    scrolBar->anchoredPosition = {kScrollStart - kScrollStep * static_cast<float>(n), 0.0f};
}

void GuiManager::Levels(int lvl) {
    levelno = lvl;
    click();
    if (levelPanel->activeSelf()) {
        levelPanel->hide();
    }
    store->show();
    // Anything but career counts as fighting, the same split select uses for the scene name.
    const MissionRole role = state::get(state::keys::Mode) == state::mode::Career
                                 ? MissionRole::Career
                                 : MissionRole::Fighting;
    const levels::Level& row = levels::level(role, lvl);
    // The returned row is trusted only if it carries the requested number; otherwise carno keeps
    // its previous plane.
    if (row.number == lvl) {
        carno = row.plane;
    }
    // carno must be final by now, because carNumber compares against it to decide whether the
    // select button appears.
    carNumber(carno);
    checkcars();
    setHangarCamera(true);
}

void GuiManager::checkcars() {
    // Hides all models and markers, then shows the pair at k. The at() calls demand that
    // carSelection is as long as cars and that k is a valid index; a negative k turns into a huge
    // one and is rejected as well.
    for (std::size_t i = 0; i < cars.size(); ++i) {
        cars[i]->hide();
        carSelection.at(i)->hide();
    }
    cars.at(static_cast<std::size_t>(k))->show();
    carSelection.at(static_cast<std::size_t>(k))->show();
}

void GuiManager::carNumber(int i) {
    // An index outside the table leaves the price and bars unchanged. Plane 0 has no price, so
    // only its bars are updated.
    if (const HangarAircraft* plane = hangarAircraft(i)) {
        if (plane->price != nullptr) {
            BuyValuetext->setText(plane->price);
        }
        Handling->setFillAmount(plane->handling);
        Speed->setFillAmount(plane->speed);
        Power->setFillAmount(plane->power);
    }
    if (i == carno) {
        selectbtn->show();
    } else {
        selectbtn->hide();
    }
    // Set before checkcars, which takes the plane to show from k.
    k = i;
    checkcars();
}

void GuiManager::CashAdjustment() {
    // buybtn checks prices against this copy, not the store, so code that changes the stored
    // balance while the menu is open has to call this afterwards.
    totalcash = state::get(state::keys::TotalCash);
    TotalScoretext->setText(fmt::format("{}", totalcash));
}

void GuiManager::buybtn() {
    click();
    // The purchase is recorded for carno, the level's plane. A plane without an ownership key ends
    // here, before any money moves.
    const std::optional<state::IntKey> bought = state::carKey(carno);
    if (!bought) {
        return;
    }
    const std::string& shown = BuyValuetext->text;
    int price = 0;
    const auto parsed = std::from_chars(shown.data(), shown.data() + shown.size(), price);
    // The parser must consume the whole text. "15000" passes, but "15,000" would stop at the comma
    // with a price of 15, and the end-pointer test turns that into an error instead of a bargain.
    if (parsed.ec != std::errc{} || parsed.ptr != shown.data() + shown.size()) {
        engine::log::error(kModule, "the price text '{}' is not a whole number", shown);
        return;
    }
    // An exact balance is enough: 5000 coins buy a plane priced 5000 and leave 0.
    if (totalcash < price) {
        return;
    }
    state::set(state::keys::TotalCash, totalcash - price);
    // Reads the reduced balance back, so that totalcash is already correct should another purchase
    // follow.
    CashAdjustment();
    state::set(*bought, 1);
    Buybtn->hide();
}

void GuiManager::select() {
    click();
    store->hide();
    LoadingPanel->show();
    const bool career = state::get(state::keys::Mode) == state::mode::Career;
    startRoutine(LoadingScene(career ? "Gameplay" : "Gameplay 1"));
    if (auto ads = AdsManager::Instance()) {
        ads->hideBanner();
        ads->ShowInterstitail();
    }
    // The version becomes part of the parameter name and the level is its value: version 1.5
    // reports under "levelindex_v1.5".
    engine::sendEvent("levelselect", {{fmt::format("levelindex_v{}", version), levelno}});
}

// SceneName is taken by value because the coroutine outlives the call. The failure message uses it
// after several waits, when a reference to the temporary string made in select would dangle.
engine::Routine GuiManager::LoadingScene(std::string SceneName) {
    // Kept in the member so that sceneLoad() can still report the outcome once this routine has
    // ended.
    sceneLoad_ = engine::world().loadSceneInBackground(SceneName, true);
    if (loadingStatus) {
        loadingStatus->setText("LOADING...");
    }
    // Looks at the load once per frame and gives control back in between, so the bar keeps moving.
    // A failed load also has to leave this loop, which is why failure is tested after it.
    while (!sceneLoad_->isDone()) {
        fillBar->setFillAmount(std::clamp(sceneLoad_->progress(), 0.0f, 1.0f));
        co_await engine::nextFrame();
    }
    if (sceneLoad_->failed()) {
        // The mission scene is missing or broken: say so and give the hangar back rather than
        // leaving the player on a bar that never fills.
        engine::log::error(kModule, "cannot start the mission: {}", sceneLoad_->error());
        if (loadingStatus) {
            loadingStatus->setText(fmt::format("\"{}\" COULD NOT BE LOADED", SceneName));
        }
        // Leaves the message on screen for two seconds before the panel that carries it is hidden.
        co_await engine::waitSeconds(2.0f);
        LoadingPanel->hide();
        store->show();
    }
}

void GuiManager::RewardedVideo(int val) {
    click();
    // Remembers the kind of offer until ShowRewardedVideo hands it to the ad manager. A value
    // other than 0 or 1 is stored too, but the panel keeps its earlier text.
    count = val;
    if (val == 1) {
        rewardText->setText("DO YOU WANT TO WATCH VIDEO TO UNLOCK NEXT LEVEL");
    } else if (val == 0) {
        rewardText->setText("DO YOU WANT TO WATCH VIDEO TO GET 200 COINS");
    }
    rewardPanel->show();
    swapToRectangleBanner();
}

void GuiManager::RewardedVideoClose() {
    click();
    rewardPanel->hide();
    swapBackToBanner();
}

void GuiManager::ShowRewardedVideo() {
    click();
    if (auto ads = AdsManager::Instance()) {
        // The offer panel stays open at this point. It closes when the reward arrives through
        // LevelUnlocked or RewardGiven, or when the player dismisses it.
        ads->ShowRewardBasedVideo(count);
    } else {
        engine::log::warning(kModule, "no ad manager: the rewarded video is not shown");
    }
}

void GuiManager::LevelUnlocked() {
    const std::int32_t mode = state::get(state::keys::Mode);
    if (mode == state::mode::Career || mode == state::mode::Fighting) {
        // Progress has to be raised before Unlocking redraws the list from the store. In an
        // unknown mode nothing is unlocked, yet the panel still closes.
        state::unlockNextLevel(state::progressKey(mode));
    }
    Unlocking();
    rewardPanel->hide();
    swapBackToBanner();
}

void GuiManager::RewardGiven() {
    state::addCoins(kRewardCoins);
    // Brings totalcash up to date with the coins just paid; otherwise buybtn would go on comparing
    // prices with the old balance.
    CashAdjustment();
    rewardPanel->hide();
    swapBackToBanner();
}

}  // namespace contrail
