/*
 * Turns contacts in the career scene into results: a passed ring pays a drawn bonus, and a
 * destination decides how the mission ends. Contact handlers first drop what isPlayerContact
 * rejects; rings and destinations then act through the running Gamemanager, which holds the coin
 * total, the level row and the texts. On arrival the level's careerArrival selects the path, and
 * unless the gear test fails a delayed CallComplete passes control to completecall. A finishing
 * camera, where one is made, is turned towards the aircraft each frame.
 */
#include "career/triggers.h"

#include <array>
#include <random>

#include <fmt/format.h>

#include "career/gamemanager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphics.h"
#include "state/keys.h"
#include "state/run_values.h"

namespace contrail {

namespace {

struct BonusSlot {
    std::string_view praise;
    int coins;
};
// CheckPoint draws an index from 0 to 2 into this table, so adding or removing a row means
// changing that range too.
constexpr std::array<BonusSlot, 3> kBonusSlots = {{{"GOOD", 5}, {"NICE", 10}, {"EXCELLENT", 15}}};

// Seeded alike in every run, so a replayed flight draws the same bonuses.
std::minstd_rand& bonusDraw() {
    static std::minstd_rand draw{20260325u};
    return draw;
}

engine::Ref<Gamemanager> requireCareer() {
    engine::Ref<Gamemanager> manager = Gamemanager::Instance();
    if (!manager) {
        throw engine::MissingReference("the career manager");
    }
    return manager;
}

void setText(const engine::Ref<engine::SceneObject>& holder, std::string text) {
    engine::Ref<engine::ui::Text> label = holder->component<engine::ui::Text>();
    if (!label) {
        throw engine::MissingReference(fmt::format("a Text on {}", holder->path()));
    }
    label->text = std::move(text);
}

constexpr float kFinishingCameraFarClip = 10000.0f;
// Above the chase camera, so the finishing view is the one on screen.
constexpr float kFinishingCameraDepth = 10.0f;

}  // namespace

bool isPlayerContact(const engine::Contact& other) {
    if (other.otherTag == "Player") {
        return true;
    }
    // The collider may be an untagged child part of the aircraft, so the tag is looked for again
    // on the object that carries the Rigidbody. Without an object, or a body at or above it, the
    // contact is refused.
    if (!other.otherObject) {
        return false;
    }
    engine::Ref<engine::physics::Rigidbody> body =
        other.otherObject->componentInParent<engine::physics::Rigidbody>();
    return body && body->object().hasTag("Player");
}

// ---------------------------------------------------------------------------------------------
// CheckPoint
// ---------------------------------------------------------------------------------------------

void CheckPoint::describe(engine::TypeBuilder<CheckPoint>& type) {
    type.field("newMaterial", &CheckPoint::newMaterial)
        .field("randamValue", &CheckPoint::randamValue)
        .field("ran", &CheckPoint::ran);
}

void CheckPoint::onTriggerEntered(const engine::Contact& other) {
    if (!isPlayerContact(other)) {
        return;
    }
    engine::SceneObject& ring = object();
    if (auto look = ring.component<engine::render::MeshRenderer>()) {
        look->material().color = newMaterial;
        // Children are taken by position: child 0 is recoloured with the ring and child 1 is shown
        // as the burst, so their order in the scene matters. A ring without its own MeshRenderer
        // skips both.
        if (ring.childCount() >= 1) {
            if (auto inner = ring.child(0)->component<engine::render::MeshRenderer>()) {
                inner->material().color = newMaterial;
            }
        }
        if (ring.childCount() >= 2) {
            engine::Ref<engine::SceneObject> burst = ring.child(1);
            burst->show();
            engine::world().destroy(*burst, 1.5f);
        }
    }
    engine::Ref<Gamemanager> manager = requireCareer();
    const int number = manager->level().number;
    if (number == 6 || number == 13 || number == 18 || number == 21) {
        manager->level6Trigger = true;
    }
    manager->audio->playOneShot(manager->impact);
    // The flag lets a ring pay once even if it is entered again; the colour, sound and particle
    // steps are outside it and would repeat. A draw of 1, for example, shows NICE and +10 and adds
    // 10 to checkPointValue.
    if (!randamValue) {
        ran = std::uniform_int_distribution<int>(0, 2)(bonusDraw());
        const BonusSlot& slot = kBonusSlots[static_cast<std::size_t>(ran)];
        manager->joyText.at(0)->show();
        manager->joyText.at(1)->show();
        setText(manager->joyText.at(0), std::string(slot.praise));
        setText(manager->joyText.at(1), fmt::format("+{}", slot.coins));
        Gamemanager::checkPointValue += slot.coins;
        randamValue = true;
    }
    manager->CheckpointParticle->play();
    ring.hide();
}

// ---------------------------------------------------------------------------------------------
// Triggers
// ---------------------------------------------------------------------------------------------

void Triggers::describe(engine::TypeBuilder<Triggers>& type) {
    type.field("AnimatedCamera", &Triggers::AnimatedCamera)
        .field("Activeplane", &Triggers::Activeplane)
        .method("CallComplete", &Triggers::CallComplete);
}

void Triggers::onTriggerEntered(const engine::Contact& other) {
    if (!isPlayerContact(other) || !arrivals_.first(other)) {
        return;
    }
    engine::Ref<Gamemanager> manager = requireCareer();
    switch (manager->level().careerArrival) {
        case levels::CareerArrival::EscortArrival:
            callLater("CallComplete", 2.0f, [this] { CallComplete(); });
            return;
        case levels::CareerArrival::LessonCamera:
            startFinishingCamera(other);
            callLater("CallComplete", 2.0f, [this] { CallComplete(); });
            return;
        case levels::CareerArrival::GearTest:
            // Going by the message below, gear is true while it is not lowered; carno 0 is exempt
            // from the test. Failure returns before CallComplete is scheduled, and the text is set
            // after Aeroplaneblast so that it stands whatever that call wrote.
            if (manager->gear && RunValues::carno != 0) {
                manager->Aeroplaneblast();
                manager->Failtext->text = "Landing Gear not open";
                return;
            }
            startFinishingCamera(other);
            callLater("CallComplete", 0.2f, [this] { CallComplete(); });
            return;
    }
}

void Triggers::startFinishingCamera(const engine::Contact& arrival) {
    engine::Ref<Gamemanager> manager = requireCareer();
    Activeplane = manager->activeplane;
    // After the refuelling switch the flown aircraft is hidden where the switch left it and its
    // dummy is the one arriving: the camera watches the aircraft that is really there.
    if (!Activeplane->activeInHierarchy() && arrival.otherObject) {
        // The contact may name a mere part of the dummy; the object with the Rigidbody is
        // preferred because CompleteCamera is searched for beneath it.
        auto body = arrival.otherObject->componentInParent<engine::physics::Rigidbody>();
        Activeplane =
            body ? engine::Ref<engine::SceneObject>(&body->object()) : arrival.otherObject;
    }
    engine::Ref<engine::SceneObject> spot = Activeplane->findChild("CompleteCamera");
    if (!spot) {
        throw engine::MissingReference(fmt::format("CompleteCamera under {}", Activeplane->path()));
    }
    AnimatedCamera = engine::world().createObject("FinalCamera");
    // The spot's position is copied once and the new object is not attached to the aircraft here,
    // so the viewpoint stays put while the aircraft moves on and onFrameTick turns it to follow.
    AnimatedCamera->placement().setPosition(spot->placement().position());
    engine::Ref<engine::render::Camera> camera =
        AnimatedCamera->addComponent<engine::render::Camera>();
    camera->farClip = kFinishingCameraFarClip;
    camera->depth = kFinishingCameraDepth;
}

void Triggers::onFrameTick() {
    if (AnimatedCamera && Activeplane) {
        AnimatedCamera->placement().lookAt(Activeplane->placement().position());
    }
}

void Triggers::CallComplete() {
    // A second arrival during the delay can have queued another CallComplete; cancelling them all
    // keeps completecall from running again for it.
    cancelAllCalls();
    // The destination is reached: its marker goes, as a passed ring does, and no longer hangs
    // in the finishing camera's view.
    for (const auto& marker : object().children()) {
        marker->hide();
    }
    requireCareer()->completecall();
}

// ---------------------------------------------------------------------------------------------
// PraisePopup
// ---------------------------------------------------------------------------------------------

void PraisePopup::describe(engine::TypeBuilder<PraisePopup>& type) {
    type.field("seconds", &PraisePopup::seconds);
}

void PraisePopup::onEnabled() {
    // A popup hidden and shown again before its time is up still has the old call pending. With
    // 1.5 seconds, shown at 0 and again at 1, it would vanish at 1.5; dropping that call lets it
    // stay until 2.5.
    cancelCall("hide");
    callLater("hide", seconds, [this] { object().hide(); });
}

// ---------------------------------------------------------------------------------------------
// AmbulanceTrigger
// ---------------------------------------------------------------------------------------------

void AmbulanceTrigger::onTriggerEntered(const engine::Contact& other) {
    if (isPlayerContact(other)) {
        engine::log::info("AmbulanceTrigger", "ambulance");
    }
}

}  // namespace contrail
