/*
 * Plays keyed tracks by placing each target at its interpolated pose for the elapsed time. Restart
 * copies the reference placement into an origin, rewinds and poses the targets at once; each frame
 * tick while playing then advances the clock and poses them again. Poses are computed in the
 * origin's frame and turned into placements only in apply. Enabling restarts the sequence and
 * disabling stops it.
 */
#include "platform/sequence/cut_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine::sequence {

namespace {

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents there.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so 0.25 becomes about 0.156.
float easeInOut(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void CutSceneKey::describe(RecordBuilder<CutSceneKey>& record) {
    record.field("time", &CutSceneKey::time)
        .field("position", &CutSceneKey::position)
        .field("rotation", &CutSceneKey::rotation);
}

void CutSceneTrack::describe(RecordBuilder<CutSceneTrack>& record) {
    record.field("target", &CutSceneTrack::target)
        .field("keys", &CutSceneTrack::keys)
        .field("lookAt", &CutSceneTrack::lookAt);
}

TrackPose poseAt(const std::vector<CutSceneKey>& keys, float seconds, Interpolation how) {
    if (keys.empty()) {
        return {};
    }
    if (keys.size() == 1 || seconds <= keys.front().time) {
        return {keys.front().position, quatFromEuler(keys.front().rotation)};
    }
    if (seconds >= keys.back().time) {
        return {keys.back().position, quatFromEuler(keys.back().rotation)};
    }
    // The early returns guarantee a later key, so this search ends. With keys at 0, 2 and 5 and
    // seconds = 3, next is 2 and t is 1/3. When two keys share a time, the search passes both,
    // which makes a jump cut.
    std::size_t next = 1;
    while (keys[next].time <= seconds) {
        ++next;
    }
    const CutSceneKey& a = keys[next - 1];
    const CutSceneKey& b = keys[next];
    const float span = b.time - a.time;
    const float t = span > 0.0f ? std::clamp((seconds - a.time) / span, 0.0f, 1.0f) : 1.0f;
    const Quat from = quatFromEuler(a.rotation);
    Quat to = quatFromEuler(b.rotation);
    if (how == Interpolation::Linear) {
        return {glm::mix(a.position, b.position, t), glm::slerp(from, to, t)};
    }
    // The curve passes through every key; the ends mirror their neighbour so the path does not
    // overshoot there, and the first and last stretch ease in and out.
    const Vec3 before = next >= 2 ? keys[next - 2].position : 2.0f * a.position - b.position;
    // With the last two keys at 0 and 10, the mirrored point is 20, which continues the line.
    const Vec3 after =
        next + 1 < keys.size() ? keys[next + 1].position : 2.0f * b.position - a.position;
    // With two keys, the only stretch is both first and last.
    const bool firstOrLast = next == 1 || next + 1 == keys.size();
    const float s = firstOrLast ? easeInOut(t) : t;
    // Rotation eases on every stretch, so turning slows to rest at each key even where the
    // position keeps moving.
    return {catmullRom(before, a.position, b.position, after, s),
            glm::slerp(from, to, easeInOut(t))};
}

void CutScene::describe(TypeBuilder<CutScene>& type) {
    type.field("tracks", &CutScene::tracks)
        .field("relativeTo", &CutScene::relativeTo)
        .field("interpolation", &CutScene::interpolation)
        .field("loop", &CutScene::loop)
        .field("finished", &CutScene::finished)
        .method("Restart", &CutScene::Restart)
        .method("Stop", &CutScene::Stop);
}

// Reads only each track's last key, so it relies on time order. Without any keys it is 0.
float CutScene::duration() const {
    float last = 0.0f;
    for (const CutSceneTrack& track : tracks) {
        if (!track.keys.empty()) {
            last = std::max(last, track.keys.back().time);
        }
    }
    return last;
}

void CutScene::Restart() {
    // The frame is copied, not followed, so the path stays put even if a track moves the reference
    // object itself.
    const Placement& frame = relativeTo ? relativeTo->placement() : placement();
    originPosition_ = frame.position();
    originRotation_ = frame.rotation();
    elapsed_ = 0.0f;
    playing_ = true;
    apply();
}

void CutScene::Stop() {
    playing_ = false;
}

void CutScene::onEnabled() {
    Restart();
}

void CutScene::onDisabled() {
    Stop();
}

void CutScene::onFrameTick() {
    if (!playing_) {
        return;
    }
    elapsed_ += time().delta();
    const float end = duration();
    if (elapsed_ >= end) {
        // Wrapping keeps the overshoot: 5.3 seconds in a 5 second loop continues at 0.3. A zero
        // length cannot be wrapped and ends the sequence instead.
        if (loop && end > 0.0f) {
            elapsed_ = std::fmod(elapsed_, end);
        } else {
            elapsed_ = end;
            playing_ = false;
        }
        // Listeners run last, when the poses and playing_ are settled, so a Restart called from
        // one is not overwritten here.
        apply();
        finished.invoke();
        return;
    }
    apply();
}

void CutScene::apply() {
    // Parents first: moving an object carries its children along, so a camera placed before
    // the aircraft it rides on would be dragged off its key.
    std::vector<std::pair<int, const CutSceneTrack*>> order;
    for (const CutSceneTrack& track : tracks) {
        if (track.keys.empty() || !track.target) {
            continue;
        }
        int depth = 0;
        for (const SceneObject* up = track.target->parent().get(); up != nullptr;
             up = up->parent().get()) {
            ++depth;
        }
        order.emplace_back(depth, &track);
    }
    // Stable, so tracks at equal depth keep their listed order, and of two tracks on one target
    // the later one wins.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, entry] : order) {
        const CutSceneTrack& track = *entry;
        const TrackPose pose = poseAt(track.keys, elapsed_, interpolation);
        Placement& moved = track.target->placement();
        // With the origin at (100, 0, 0) and unrotated, a key at (0, 5, 0) lands on (100, 5, 0).
        // Position is set before lookAt because the facing depends on where the target stands.
        moved.setPosition(originPosition_ + originRotation_ * pose.position);
        if (track.lookAt) {
            moved.lookAt(track.lookAt->placement().position());
        } else {
            moved.setRotation(originRotation_ * pose.rotation);
        }
    }
}

void registerComponents() {
    componentRegistry().add<CutScene>("CutScene");
}

}  // namespace engine::sequence
