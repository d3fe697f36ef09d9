// Scene files: how a scene text becomes detached objects with their components' fields filled.
#include "platform/scene/scene_file.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/scene/template_library.h"
#include "tests/platform/scene/asset_dir.h"
#include "tests/platform/scene/test_components.h"

namespace engine::scene {
namespace {

using testing::LoudReceiver;
using testing::Mode;
using testing::Probe;
using testing::Receiver;

// SetUp registers the component classes before parse() meets their names in a text. Each test gets
// a fresh fixture, so templates loaded by one test are not there for the next.
class SceneFileTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::registerTestComponents(); }

    // A failed parse is recorded with its message but does not stop the test: the caller gets an
    // empty Roots. That is why tests check the size with ASSERT_EQ before they index.
    Roots parse(std::string_view text) {
        Result<Roots> roots = parseScene(text, "Test.json", templates_);
        EXPECT_TRUE(roots.ok()) << roots.error();
        return roots.ok() ? std::move(roots.value()) : Roots{};
    }

    // Must stay above templates_: members are built in declaration order, and the library's
    // initializer calls assets_.path(). They are destroyed in reverse, so the library goes before
    // the directory object.
    testing::AssetDir assets_;
    TemplateLibrary templates_{assets_.path()};
};

TEST_F(SceneFileTest, HelloWorld) {
    Roots roots = parse(R"json({"objects": [
        {"name": "Runway", "tag": "LandingRunways", "placement": {"position": [0, 0, 50]},
         "children": [{"name": "Light"}]},
        {"name": "Plane", "tag": "Player", "components": [{"class": "Probe",
         "fields": {"label": "Skyhawk", "target": "Runway/Light"}}]}
    ]})json");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "Runway");
    EXPECT_EQ(roots[0]->placement().position(), Vec3(0, 0, 50));
    Ref<Probe> probe = roots[1]->component<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->label, "Skyhawk");
    // The field's path starts with the root's own name, Runway/Light, while findChild starts below
    // the object it is called on, hence just Light. Plane is a separate root, so the path is
    // looked up across the scene.
    EXPECT_EQ(probe->target.get(), roots[0]->findChild("Light").get());
    // Detached until a world takes them, so nothing has run yet.
    EXPECT_EQ(roots[1]->world(), nullptr);
}

TEST_F(SceneFileTest, ObjectsKeepNamesTagsLayersFlagsPlacementsAndOrder) {
    Roots roots = parse(R"json({"objects": [
        {"name": "Manager", "tag": "GameController", "layer": 5, "keep": true},
        {"name": "World", "active": false,
         "placement": {"position": [1, 2, 3], "rotation": [10, 90, 0], "scale": [2, 2, 2]},
         "children": [{"name": "A", "children": [{"name": "A1"}]}, {"name": "B"}, {"name": "C"}]}
    ]})json");
    ASSERT_EQ(roots.size(), 2u);
    const SceneObject& manager = *roots[0];
    EXPECT_EQ(manager.tag(), "GameController");
    EXPECT_EQ(manager.layer(), 5);
    EXPECT_TRUE(manager.keptAcrossScenes());
    EXPECT_TRUE(manager.activeSelf());

    const SceneObject& world = *roots[1];
    EXPECT_FALSE(world.activeSelf());
    EXPECT_FALSE(world.keptAcrossScenes());
    EXPECT_EQ(world.placement().localPosition(), Vec3(1, 2, 3));
    const Vec3 angles = world.placement().localEulerAngles();
    EXPECT_NEAR(angles.x, 10.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 90.0f, 1e-3f);
    EXPECT_EQ(world.placement().localScale(), Vec3(2));
    ASSERT_EQ(world.childCount(), 3u);
    EXPECT_EQ(world.child(0)->name(), "A");
    EXPECT_EQ(world.child(1)->name(), "B");
    EXPECT_EQ(world.child(2)->name(), "C");
    EXPECT_EQ(world.findChild("A/A1")->path(), "World/A/A1");
    EXPECT_FALSE(world.findChild("A/A1")->activeInHierarchy());
}

TEST_F(SceneFileTest, FillsFieldsOfEveryKind) {
    // Manager's home points at World/Runway, which comes later in the text, while Plane points
    // back at earlier objects. References therefore have to work in both directions, whatever the
    // order of the objects.
    Roots roots = parse(R"json({"objects": [
        {"name": "Manager", "id": "manager",
         "components": [{"class": "Receiver", "id": "main", "fields": {"home": "World/Runway"}}]},
        {"name": "World", "children": [
            {"name": "Runway", "id": "runway"},
            {"name": "Tower", "components": [{"class": "LoudReceiver", "enabled": false}]}]},
        {"name": "Plane", "components": [{"class": "Probe", "fields": {
            "flag": true, "count": -12, "speed": 3, "mode": 2, "label": "Skyhawk",
            "size": [1.5, 2], "offset": [1, 2, 3], "tint": "#ff800040",
            "target": "#runway", "spawn": null, "receiver": "World/Tower",
            "counts": [1, 2, 3], "speeds": [0.5, 1], "names": ["a", "b"],
            "points": [[1, 2, 3], [4, 5, 6]],
            "waypoints": ["World", "#runway", null],
            "receivers": ["#main", {"object": "#manager", "class": "Receiver"}, "Manager"],
            "onPress": [
                {"target": "#main", "method": "hit"},
                {"target": {"object": "World/Tower", "class": "LoudReceiver"},
                 "method": "setCommand", "argument": "pause"},
                {"target": "#main", "method": "setValue", "argument": 2},
                {"target": "#main", "method": "setState"}]}}]},
        {"name": "Untouched", "components": [{"class": "Probe", "fields": {"count": 1}}]}
    ]})json");
    ASSERT_EQ(roots.size(), 4u);
    SceneObject& runway = *roots[1]->findChild("Runway");
    Receiver& main = *roots[0]->component<Receiver>();
    LoudReceiver& tower = *roots[1]->findChild("Tower")->component<LoudReceiver>();
    EXPECT_EQ(main.home.get(), &runway);
    EXPECT_FALSE(tower.enabled());

    const Probe& probe = *roots[2]->component<Probe>();
    EXPECT_TRUE(probe.flag);
    EXPECT_EQ(probe.count, -12);
    EXPECT_FLOAT_EQ(probe.speed, 3.0f);
    EXPECT_EQ(probe.mode, Mode::Boost);
    EXPECT_EQ(probe.label, "Skyhawk");
    EXPECT_EQ(probe.size, Vec2(1.5f, 2.0f));
    EXPECT_EQ(probe.offset, Vec3(1, 2, 3));
    // The colour is read as two hex digits per channel in the order red, green, blue, alpha: ff is
    // 255/255, 80 is 128/255, 00 is 0 and 40 is 64/255.
    EXPECT_NEAR(probe.tint.x, 1.0f, 1e-6f);
    EXPECT_NEAR(probe.tint.y, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(probe.tint.z, 0.0f, 1e-6f);
    EXPECT_NEAR(probe.tint.w, 64.0f / 255.0f, 1e-6f);
    EXPECT_EQ(probe.target.get(), &runway);
    // An explicit null leaves the reference unset. In the waypoints list below, a null still takes
    // up a place, so that list has 3 elements.
    EXPECT_FALSE(probe.spawn.wasSet());
    EXPECT_EQ(probe.receiver.get(), &tower);  // a subclass fits a Receiver field
    EXPECT_EQ(probe.counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(probe.speeds, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(probe.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(probe.points, (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}}));
    ASSERT_EQ(probe.waypoints.size(), 3u);
    EXPECT_EQ(probe.waypoints[0].get(), roots[1].get());
    EXPECT_EQ(probe.waypoints[1].get(), &runway);
    EXPECT_FALSE(probe.waypoints[2].wasSet());
    ASSERT_EQ(probe.receivers.size(), 3u);
    // Three spellings reach the same component: its own id #main, an object id together with a
    // class, and a bare object name with no class given.
    for (const Ref<Receiver>& receiver : probe.receivers) {
        EXPECT_EQ(receiver.get(), &main);
    }

    // Fixed arguments reach their operations; a binding without one gets the event's value.
    probe.onPress.invoke(FieldValue{true});
    // One invoke ran all four bindings. hit and setState have no argument of their own, and
    // setState receives the invoked true. setCommand gets its fixed pause and setValue its fixed 2
    // in place of true.
    EXPECT_EQ(main.hits, 1);
    EXPECT_EQ(tower.command, "pause");
    EXPECT_FLOAT_EQ(main.value, 2.0f);
    EXPECT_TRUE(main.state);

    const Probe& untouched = *roots[3]->component<Probe>();
    EXPECT_EQ(untouched.count, 1);
    EXPECT_EQ(untouched.label, "unset");
    EXPECT_FLOAT_EQ(untouched.speed, 1.5f);
}

TEST_F(SceneFileTest, RecordsAndListsOfRecordsKeepTheDefaultsOfFieldsNotGiven) {
    Roots roots = parse(R"json({"objects": [
        {"name": "Gate", "id": "gate"},
        {"name": "Plane", "components": [{"class": "Probe", "fields": {
            "route": {"name": "north", "start": {"speed": 4},
                      "legs": [{"point": [1, 2, 3], "marker": "#gate"}, {}]},
            "legs": [{"speed": 0.5}],
            "starts": [{"position": [0, 2, -10], "rotation": [0, 90, 0]}, {}]}}]},
        {"name": "Untouched", "components": [{"class": "Probe"}]}
    ]})json");
    ASSERT_EQ(roots.size(), 3u);
    const Probe& probe = *roots[1]->component<Probe>();
    EXPECT_EQ(probe.route.name, "north");
    // start was given a speed and nothing else, so its point stays at zero: a nested record is
    // filled field by field, not replaced.
    EXPECT_EQ(probe.route.start.point, Vec3(0.0f));
    EXPECT_FLOAT_EQ(probe.route.start.speed, 4.0f);
    ASSERT_EQ(probe.route.legs.size(), 2u);
    EXPECT_EQ(probe.route.legs[0].point, Vec3(1, 2, 3));
    // The first leg gives no speed and gets the default 10, so list elements start from the
    // record's defaults too. The second leg is an empty {} and still counts as an element.
    EXPECT_FLOAT_EQ(probe.route.legs[0].speed, 10.0f);
    EXPECT_EQ(probe.route.legs[0].marker.get(), roots[0].get());
    EXPECT_FALSE(probe.route.legs[1].marker.wasSet());
    ASSERT_EQ(probe.legs.size(), 1u);
    EXPECT_FLOAT_EQ(probe.legs[0].speed, 0.5f);
    EXPECT_EQ(roots[2]->component<Probe>()->route.name, "unnamed");
    ASSERT_EQ(probe.starts.size(), 2u);
    auto placed = SceneObject::create();
    probe.starts[0].applyTo(placed->placement());
    EXPECT_EQ(placed->placement().position(), Vec3(0, 2, -10));
    EXPECT_NEAR(placed->placement().forward().x, 1.0f, 1e-5f) << "heading 90 faces +x";
    EXPECT_EQ(probe.starts[1].position, Vec3(0.0f));

    // The registry shows a record as all its fields, and takes it back in part.
    const FieldInfo* route = componentRegistry().find("Probe")->field("route");
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->kind, FieldKind::Record);
    // Kept in a named variable because whole refers into value.data and would dangle if the result
    // of get() were a temporary.
    const FieldValue value = route->get(probe);
    const auto& whole = std::get<FieldRecord>(value.data);
    ASSERT_EQ(whole.entries.size(), 3u);
    EXPECT_EQ(whole.entries[0].name, "name");
    Probe& other = *roots[2]->component<Probe>();
    // The record read from one probe is written to another that had no legs; at(0) below would
    // throw if the list had not come across. The marker still points at the same Gate object.
    ASSERT_TRUE(route->set(other, route->get(probe)));
    EXPECT_EQ(other.route.legs.at(0).marker.get(), roots[0].get());
    // name is a string field and is offered the number 3, so set() returns false. The earlier
    // set() matters: it left north there, which can be told from the default unnamed.
    EXPECT_FALSE(route->set(other, FieldValue{FieldRecord{{{"name", FieldValue{3}}}}}));
    EXPECT_EQ(other.route.name, "north") << "a value that does not fit changes nothing";
}

TEST_F(SceneFileTest, PropertiesGoThroughTheirSetters) {
    Roots roots = parse(R"json({"objects": [{"name": "Plane", "components": [{"class": "Probe",
        "fields": {"heading": -90, "plan": {"start": {"speed": 2}}}}]}]})json");
    ASSERT_EQ(roots.size(), 1u);
    const Probe& probe = *roots[0]->component<Probe>();
    // -90 comes back as 270, the same heading one full turn on, so the value was not just stored
    // and returned.
    EXPECT_FLOAT_EQ(probe.heading(), 270.0f);
    EXPECT_EQ(probe.planChanges, 1);
    EXPECT_FLOAT_EQ(probe.route.start.speed, 2.0f);
    EXPECT_EQ(probe.route.name, "unnamed") << "the setter got the getter's record, changed in part";
}

TEST_F(SceneFileTest, ColoursAndNumbersInTheirOtherForms) {
    struct Case {
        const char* fields;
        Vec4 tint;
        float speed;
    };
    // In the first row 33, 66 and 99 are 51, 102 and 153 out of 255, so 0.2, 0.4 and 0.6, and six
    // digits leave alpha at 1. In the third, 2147483648 is one more than a 32-bit int can hold, so
    // a float field must not go through int.
    const Case cases[] = {
        {R"("tint": "#336699", "speed": -0.25)", {0.2f, 0.4f, 0.6f, 1.0f}, -0.25f},
        {R"("tint": "#FFFFFF00", "speed": 1e3)", {1.0f, 1.0f, 1.0f, 0.0f}, 1000.0f},
        {R"("tint": [0, 0.5, 1, 0.25], "speed": 2147483648)", {0, 0.5f, 1, 0.25f}, 2147483648.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // The tail closes, in this order, the fields, the component, the component list, the
        // object, the object list and the document.
        Roots roots = parse(std::string(R"({"objects": [{"name": "P", "components": [)") +
                            R"({"class": "Probe", "fields": {)" + c.fields + "}}]}]}");
        ASSERT_EQ(roots.size(), 1u);
        const Probe& probe = *roots[0]->component<Probe>();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(probe.tint[i], c.tint[i], 1e-6f);
        }
        EXPECT_FLOAT_EQ(probe.speed, c.speed);
    }
}

TEST_F(SceneFileTest, ReferencesReachTheFirstRootOfAName) {
    // Two roots share a name: a path continues in whichever of them has the rest of it.
    Roots roots = parse(R"json({"objects": [
        {"name": "Panel"},
        {"name": "Panel", "children": [{"name": "Play"}]},
        {"name": "User", "components": [{"class": "Probe", "fields":
            {"target": "Panel/Play", "waypoints": ["Panel"]}}]}
    ]})json");
    ASSERT_EQ(roots.size(), 3u);
    const Probe& probe = *roots[2]->component<Probe>();
    // The first Panel has no Play below it, so the path goes on to the second. The bare name Panel
    // is already complete at the first root and stops there.
    EXPECT_EQ(probe.target.get(), roots[1]->child(0).get());
    EXPECT_EQ(probe.waypoints[0].get(), roots[0].get());
}

TEST_F(SceneFileTest, LoadsWholeFilesAndTheCheckedInSample) {
    assets_.write("scenes/Small.json", R"({"objects": [{"name": "Only"}]})");
    Result<Roots> small = loadSceneFile(assets_.path() / "scenes/Small.json", templates_);
    ASSERT_TRUE(small.ok()) << small.error();
    EXPECT_EQ(small.value().at(0)->name(), "Only");

    TemplateLibrary shipped(defaultAssetsDirectory());
    Result<Roots> sample = loadSceneFile(defaultAssetsDirectory() / "scenes/Sample.json", shipped);
    ASSERT_TRUE(sample.ok()) << sample.error();
    World world;
    // The world takes over the roots here, leaving sample with moved-from ones. The tag search
    // needs this step, as it looks through objects that are in the world.
    world.replaceScene("Sample", std::move(sample.value()));
    EXPECT_TRUE(world.findByTag("Player"));
    // size() counts templates loaded so far, not files on disk, so this shows that the sample uses
    // at least one.
    EXPECT_GE(shipped.size(), 1u);
}

}  // namespace
}  // namespace engine::scene
