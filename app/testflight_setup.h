// TestFlightSetup: the glue of the test-flight scene. On its first frame it loads and copies the
// aircraft template chosen by the plane index (RunValues::carno, set by --plane), puts it on a
// start marker, links it to the scene (camera, controls, HUD, runway) by field name, and adds
// it. Only the chosen aircraft's template is read, so a broken other one cannot stop the flight.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/result.h"

namespace engine::app {

class TestFlightSetup : public Behaviour {
  public:
    static void describe(TypeBuilder<TestFlightSetup>& type);

    /// @name Fields
    /// Names of the aircraft templates by plane index, 0..4 ("aircraft/trainer").
    std::vector<std::string> planeTemplates;
    /// Plane index; -1 takes RunValues::carno (the command line's --plane, 0 by default).
    int plane = -1;
    /// Where the aircraft starts: the runway's start, or the water for a water take-off.
    Ref<SceneObject> runwayStart;
    Ref<SceneObject> waterStart;
    bool startOnWater = false;
    /// Links from the aircraft to the scene, as "Class.field" or "Class.field:TargetClass",
    /// with their targets in the same order: the field of the aircraft's component (searched
    /// in the whole aircraft) is set to the target object, or to the target's component of the
    /// field's class (or of TargetClass when given).
    std::vector<std::string> aircraftLinks;
    std::vector<Ref<SceneObject>> aircraftLinkTargets;
    /// Links from the scene to the aircraft: the field of each holder's component ("Class.field"
    /// or "Class.field:AircraftClass") is set to the aircraft object or to its component.
    std::vector<std::string> sceneLinks;
    std::vector<Ref<SceneObject>> sceneLinkHolders;
    /// Stored "ButtonControls" written when it is still 0 (a first run), so the buttons work
    /// from the start; 0 leaves the store alone.
    int firstRunControls = 1;

    /// The aircraft flown in this scene; empty before the first frame.
    Ref<SceneObject> aircraft() const { return aircraft_; }
    /// The plane index used: `plane`, or RunValues::carno when it is -1.
    int chosenPlane() const;

    /// Number of flyable aircraft.
    static constexpr int kPlaneCount = 5;

  protected:
    void onCreated() override;
    void onFirstFrame() override;

  private:
    Ref<SceneObject> aircraft_;
};

/// Where the setup gets a template's root by name: the runner's template library.
using TemplateLoader = std::function<Result<Ref<SceneObject>>(std::string_view name)>;
/// Installs the loader every TestFlightSetup uses; empty removes it.
void setTestFlightTemplates(TemplateLoader loader);

/// Registers TestFlightSetup. Harmless twice.
void registerTestFlightComponents();

}  // namespace engine::app
