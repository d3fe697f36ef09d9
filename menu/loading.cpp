#include "menu/loading.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/device/device.h"

namespace contrail {

namespace {

// The timed part of the bar: a tenth a second up to 0.8, so 8 s from empty.
constexpr float kFillPerSecond = 0.1f;
constexpr float kStartLoadingAt = 0.8f;
// The load's own progress moves the rest of the bar a third as fast as it goes.
constexpr float kLoadShare = 1.0f / 3.0f;
constexpr float kFullBarHold = 1.0f;

}  // namespace

void Loading::describe(engine::TypeBuilder<Loading>& type) {
    type.field("fillbar", &Loading::fillbar).field("startLoading", &Loading::startLoading);
}

void Loading::onCreated() {
    engine::device().setSleepTimeout(engine::SleepTimeout::never());
}

void Loading::onFrameTick() {
    if (startLoading) {
        return;
    }
    fillbar->setFillAmount(fillbar->fillAmount + engine::time().delta() * kFillPerSecond);
    if (fillbar->fillAmount >= kStartLoadingAt) {
        startLoading = true;
        startRoutine(LoadingScene("Mainmenu"));
    }
}

engine::Routine Loading::LoadingScene(std::string SceneName) {
    sceneLoad_ = engine::world().loadSceneInBackground(SceneName, false);
    while (fillbar->fillAmount < 1.0f) {
        if (sceneLoad_->failed()) {
            // The engine has named the file; the bar stays where it is instead of pretending.
            engine::log::error("Loading", "the menu cannot start: {}", sceneLoad_->error());
            co_return;
        }
        const float share = std::clamp(sceneLoad_->progress() * kLoadShare, 0.0f, 1.0f);
        fillbar->setFillAmount(fillbar->fillAmount + share);
        co_await engine::nextFrame();
    }
    co_await engine::waitSeconds(kFullBarHold);
    sceneLoad_->setActivationAllowed(true);
    cancelAllCalls();
}

}  // namespace contrail
