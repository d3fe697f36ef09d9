/*
 * Eases an object's local scale through one ScaleTween component, which tweenScale finds or adds
 * and which stays on the object, idle, between runs. Starting overwrites the state of the previous
 * run; onFrameTick then advances the elapsed time until it writes the target and calls the
 * completion.
 */
#include "platform/ui/tween.h"

#include <algorithm>
#include <utility>

#include "platform/core/time.h"

namespace engine::ui {

float ease(Ease curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::QuadOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::QuadInOut:
            // The halves meet at 0.5: t 0.25 gives 0.125 and t 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

void ScaleTween::start(Vec3 target, float durationSeconds, TweenOptions options) {
    // Taken from the scale as it is now, so replacing a tween midway causes no jump.
    from_ = placement().localScale();
    target_ = target;
    elapsed_ = 0.0;
    duration_ = durationSeconds;
    options_ = std::move(options);
    running_ = true;
    setEnabled(true);
}

void ScaleTween::onFrameTick() {
    if (!running_) {
        return;
    }
    elapsed_ += options_.realTime ? time().unscaledDelta() : time().delta();
    const float progress = duration_ > 0.0f ? static_cast<float>(elapsed_ / duration_) : 1.0f;
    if (progress < 1.0f) {
        placement().setLocalScale(glm::mix(from_, target_, ease(options_.ease, progress)));
        return;
    }
    // The last tick may overshoot (0.4 s elapsed of 0.3 s), so the exact target is written.
    placement().setLocalScale(target_);
    // Must come before the completion call; cleared afterwards, it would stop a tween started
    // there.
    running_ = false;
    // Taken out first: the completion may start the next tween on this same runner.
    std::function<void()> done = std::move(options_.onComplete);
    options_.onComplete = nullptr;
    if (done) {
        done();
    }
}

void tweenScale(SceneObject& object, Vec3 target, float durationSeconds, TweenOptions options) {
    Ref<ScaleTween> runner = object.component<ScaleTween>();
    if (durationSeconds <= 0.0f) {
        if (runner) {
            // Without this, the older tween's next tick would overwrite the scale set below.
            runner->cancel();
        }
        object.placement().setLocalScale(target);
        if (options.onComplete) {
            options.onComplete();
        }
        return;
    }
    if (!runner) {
        runner = object.addComponent<ScaleTween>();
    }
    runner->start(target, durationSeconds, std::move(options));
}

void cancelScaleTween(SceneObject& object) {
    if (Ref<ScaleTween> runner = object.component<ScaleTween>()) {
        runner->cancel();
    }
}

bool isScaleTweening(const SceneObject& object) {
    Ref<ScaleTween> runner = object.component<ScaleTween>();
    return runner && runner->running();
}

}  // namespace engine::ui
