// Faulty scene texts: each gives an error naming the file and the JSON path, never a crash.
#include <string>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/scene/scene_file.h"
#include "tests/platform/scene/asset_dir.h"
#include "tests/platform/scene/test_components.h"

namespace engine::scene {
namespace {

// Parses many small faulty scene texts and checks that the error begins with the file name and
// JSON path and contains the expected words. Helper functions build the texts: one puts given
// fields on a Probe at a fixed place, the other nests objects to a chosen depth. The fixture
// writes a few faulty templates to a temporary directory and keeps a library over it for the cases
// that refer to them. Further tests cover the deepest nesting that is still allowed, very large or
// malformed texts, and scenes that are missing or badly named.
constexpr const char* kFile = "assets/scenes/Bad.json";

// A scene of one object "P" with a Probe whose fields are `fields`, beside a few objects the
// references can reach.
std::string withProbe(const std::string& fields) {
    // The fields are pasted in as raw JSON, so a caller can put in text that does not even parse.
    // "Plain" has no components, while "Holder" has a Receiver and a Probe with ids, which gives
    // the reference cases both a target that fits and ones that do not.
    return R"({"objects": [
        {"name": "Plain", "id": "plain"},
        {"name": "Holder", "components": [{"class": "Receiver", "id": "recv"},
                                          {"class": "Probe", "id": "probe"}]},
        {"name": "P", "components": [{"class": "Probe", "fields": {)" +
           fields + "}}]}]}";
}
// Tied to withProbe: P is the third object and the Probe its first component. Adding an object
// before P would break the expected path of the cases that use this.
const std::string kField = "/objects/2/components/0/fields/";

std::string nested(int depth) {
    // The result has depth + 1 levels: nested(2) is a Leaf inside two objects named N, three
    // levels in all.
    std::string text = R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) {
        text = R"({"name": "N", "children": [)" + text + "]}";
    }
    return R"({"objects": [)" + text + "]}";
}

// The path is compared as part of the start of the error, while the message may stand anywhere in
// it, so a case needs to give only the telling part of the wording.
struct BadScene {
    const char* what;
    std::string text;
    std::string path;  ///< JSON path expected in the message, empty for the whole file
    std::string message;
};

class SceneErrorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::registerTestComponents();
        // The cases here fail on purpose, so the log's echo is off while they run.
        log::setEcho(false);
        // The loop runs through two kinds of link: loop_a includes loop_b as a child, and loop_b
        // refers back to loop_a from a Probe's field. A cycle check that followed children only
        // would miss it.
        assets_.write("templates/loop_a.json",
                      R"({"root": {"name": "A", "children": [{"template": "loop_b"}]}})");
        assets_.write("templates/loop_b.json",
                      R"({"root": {"name": "B", "components": [{"class": "Probe",
                          "fields": {"spawn": {"template": "loop_a"}}}]}})");
        // The fault lies in the template, not in the scene, so the error has to name both files.
        assets_.write("templates/broken.json",
                      R"({"root": {"name": "X", "components": [{"class": "Nope"}]}})");
    }
    // Runs even when an ASSERT ended the test early, so the echo is not left off for later tests.
    void TearDown() override { log::setEcho(true); }

    // Declared before templates_, which takes its path while being constructed.
    testing::AssetDir assets_;
    TemplateLibrary templates_{assets_.path()};
};

TEST_F(SceneErrorsTest, EachFaultNamesFileAndPath) {
    // The number cases sit just beyond a limit: 2147483648 is one above the largest 32-bit integer
    // and -2147483649 one below the smallest. 1e39 fits a double but not a float, so it fails at
    // the field, whereas -1e400 does not even fit a double and fails while the text is parsed,
    // before there is any path to name. An integer beyond 64 bits is read as a floating-point
    // number, which is why its message speaks of a fractional one.
    const BadScene cases[] = {
        // The file as a whole.
        {"malformed JSON", R"({"objects": [{"name": "A",}]})", "",
         "malformed JSON at line 1 (byte 27): syntax error"},
        {"truncated JSON", R"({"objects": [)", "", "malformed JSON at line 1 (byte 13)"},
        {"empty text", "", "", "malformed JSON"},
        {"error on a later line", "{\n  \"objects\": [\n  }", "", "at line 3 (byte 20)"},
        {"top level is a list", "[]", "", "expected a JSON object at the top level, got a list"},
        {"unknown top-level key", R"({"objects": [], "version": 2})", "/version", "unknown key"},
        {"objects not a list", R"({"objects": {}})", "/objects",
         "expected a list of objects, got an object"},
        {"no objects", "{}", "/objects", "expected a list of objects, got nothing"},
        // Objects.
        {"object not an object", R"({"objects": [[[[1]]]]})", "/objects/0",
         "expected an object, got a list"},
        {"missing name", R"({"objects": [{"tag": "Player"}]})", "/objects/0/name",
         "expected the object's name as a text, got nothing"},
        {"unknown object key", R"({"objects": [{"name": "A", "nmae": "B"}]})", "/objects/0/nmae",
         "unknown key"},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})", "/objects/0/layer",
         "a layer is 0..31, got 32"},
        {"active not a boolean", R"({"objects": [{"name": "A", "active": 1}]})",
         "/objects/0/active", "expected a boolean, got an integer"},
        {"kept child", R"({"objects": [{"name": "A", "children": [{"name": "B", "keep": true}]}]})",
         "/objects/0/children/0/keep", "only root objects of a scene can be kept"},
        {"short position", R"({"objects": [{"name": "A", "placement": {"position": [1, 2]}}]})",
         "/objects/0/placement/position", "expected [x, y, z], got a list of 2 items"},
        {"unknown placement key",
         R"({"objects": [{"name": "A", "placement": {"rotation": [0, 0, 0], "size": 1}}]})",
         "/objects/0/placement/size", "unknown key"},
        {"nesting too deep", nested(kMaxObjectDepth),
         "/objects/0" +
             [] {
                 // nested(64) has 65 levels, and its Leaf lies 64 steps of /children/0 below
                 // /objects/0. That innermost object is the first one too deep, so the error must
                 // carry its full path.
                 std::string path;
                 for (int i = 0; i < kMaxObjectDepth; ++i) {
                     path += "/children/0";
                 }
                 return path;
             }(),
         "objects nest deeper than 64 levels"},
        {"duplicate id",
         R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "components": [{"class": "Probe", "id": "x"}]}]})",
         "/objects/1/components/0/id", "duplicate id \"x\", first given at /objects/0/id"},
        {"key with a slash is escaped", R"({"objects": [{"name": "A", "a/b~": 1}]})",
         "/objects/0/a~1b~0", "unknown key"},
        // Components and their fields.
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"class": "Nope"}]}]})",
         "/objects/0/components/0/class", "unknown component class \"Nope\""},
        {"component without class", R"({"objects": [{"name": "A", "components": [{}]}]})",
         "/objects/0/components/0/class", "expected the component's class name"},
        {"unknown field", withProbe(R"("m_MaxEnginePower": 1)"), kField + "m_MaxEnginePower",
         "class Probe has no field \"m_MaxEnginePower\""},
        {"text for a number", withProbe(R"("speed": "fast")"), kField + "speed",
         "expected a number, got a text"},
        {"fraction for an integer", withProbe(R"("count": 2.5)"), kField + "count",
         "expected an integer, got the fractional number 2.5"},
        {"integer above 32 bits", withProbe(R"("count": 2147483648)"), kField + "count",
         "integer 2147483648 is out of range (32 bits)"},
        {"integer below 32 bits", withProbe(R"("count": -2147483649)"), kField + "count",
         "out of range (32 bits)"},
        {"integer beyond 64 bits", withProbe(R"("count": 99999999999999999999999)"),
         kField + "count", "expected an integer, got the fractional number"},
        {"number beyond a float", withProbe(R"("speed": 1e39)"), kField + "speed",
         "is out of range"},
        {"number beyond a double", withProbe(R"("speed": -1e400)"), "",
         "number overflow parsing '-1e400'"},
        {"number for a boolean", withProbe(R"("flag": 0)"), kField + "flag",
         "expected a boolean, got an integer"},
        {"number for a text", withProbe(R"("label": 3)"), kField + "label",
         "expected a text, got an integer"},
        {"bad vector element", withProbe(R"("offset": [1, "2", 3])"), kField + "offset/1",
         "expected a number, got a text"},
        {"vector of 2 with 3", withProbe(R"("size": [1, 2, 3])"), kField + "size",
         "expected [x, y], got a list of 3 items"},
        {"short colour text", withProbe(R"("tint": "#12345")"), kField + "tint",
         "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#12345\""},
        {"colour with a non-hex digit", withProbe(R"("tint": "#12345g")"), kField + "tint",
         "expected a colour"},
        {"colour of 3 numbers", withProbe(R"("tint": [1, 1, 1])"), kField + "tint",
         "got a list of 3 items"},
        {"dotted name for a record's field", withProbe(R"("route.name": "north")"),
         kField + "route.name", "class Probe has no field \"route.name\""},
        {"list for a record", withProbe(R"("route": [1])"), kField + "route",
         "expected a record {\"field\": value, ...}, got a list"},
        {"unknown field of a record", withProbe(R"("route": {"start": {"sped": 1}})"),
         kField + "route/start/sped", "the record has no field \"sped\""},
        {"wrong kind deep in a record",
         withProbe(R"("route": {"legs": [{}, {"marker": "Nowhere"}]})"),
         kField + "route/legs/1/marker", "Nowhere"},
        {"record for a list of records", withProbe(R"("legs": {"speed": 1})"), kField + "legs",
         "expected a list, got an object"},
        {"wrong kind through a property", withProbe(R"("heading": "north")"), kField + "heading",
         "expected a number, got a text"},
        {"list element of the wrong kind", withProbe(R"("counts": [1, true])"), kField + "counts/1",
         "expected an integer, got a boolean"},
        {"scalar for a list", withProbe(R"("names": "a")"), kField + "names",
         "expected a list, got a text"},
        // References.
        {"dangling path", withProbe(R"("target": "Plain/Missing")"), kField + "target",
         "no object at the path \"Plain/Missing\""},
        {"dangling id", withProbe(R"("target": "#ghost")"), kField + "target",
         "no object has the id \"ghost\""},
        {"empty path", withProbe(R"("target": "")"), kField + "target", "an empty path"},
        {"component id for an object", withProbe(R"("target": "#recv")"), kField + "target",
         "\"#recv\" names a component, not an object"},
        {"number for an object", withProbe(R"("target": 5)"), kField + "target",
         "expected an object reference"},
        {"object lacking the class", withProbe(R"("receiver": "Plain")"), kField + "receiver",
         "object \"Plain\" has no component Receiver"},
        {"component of another class", withProbe(R"("receiver": "#probe")"), kField + "receiver",
         "component Probe on \"Holder\" is not a Receiver"},
        {"explicit class that does not fit",
         withProbe(R"("receiver": {"object": "Holder", "class": "Probe"})"), kField + "receiver",
         "is not a Receiver"},
        {"unknown class in a reference",
         withProbe(R"("receiver": {"object": "Holder", "class": "Nope"})"),
         kField + "receiver/class", "unknown component class \"Nope\""},
        {"template for a component", withProbe(R"("receiver": {"template": "x"})"),
         kField + "receiver/template", "a template is an object"},
        {"dangling list element", withProbe(R"("receivers": ["#recv", "Nowhere"])"),
         kField + "receivers/1", "no object at the path \"Nowhere\""},
        // Templates.
        {"missing template file", withProbe(R"("spawn": {"template": "ghost"})"),
         kField + "spawn/template", "template \"ghost\" not found: there is no file"},
        {"template outside the assets", withProbe(R"("spawn": {"template": "../../etc/passwd"})"),
         kField + "spawn/template", "is not a plain name inside assets/templates"},
        {"absolute template name", R"({"objects": [{"template": "/etc/passwd"}]})",
         "/objects/0/template", "is not a plain name"},
        {"template name not a text", R"({"objects": [{"template": 3}]})", "/objects/0/template",
         "expected a template name as a text, got an integer"},
        {"templates including each other", R"({"objects": [{"template": "loop_a"}]})",
         "/objects/0/template", "templates include each other: loop_a -> loop_b -> loop_a"},
        {"fault inside a template file", R"({"objects": [{"template": "broken"}]})",
         "/objects/0/template",
         "templates/broken.json: /root/components/0/class: unknown "
         "component class \"Nope\""},
        {"instance with components", R"({"objects": [{"template": "broken", "components": []}]})",
         "/objects/0/components", "a template instance takes no components"},
        // Event bindings.
        {"unknown operation", withProbe(R"("onPress": [{"target": "#recv", "method": "fly"}])"),
         kField + "onPress/0/method", "class Receiver has no operation \"fly\""},
        {"argument of the wrong type",
         withProbe(R"("onPress": [{"target": "#recv", "method": "setValue", "argument": "x"}])"),
         kField + "onPress/0/argument", "expected a number, got a text"},
        {"fraction for an integer argument",
         withProbe(R"("onPress": [{"target": "#recv", "method": "setCount", "argument": 1.5}])"),
         kField + "onPress/0/argument", "expected an integer"},
        {"text operation given a boolean",
         withProbe(R"("onPress": [{"target": "#recv", "method": "setCommand", "argument": true}])"),
         kField + "onPress/0/argument", "operation setCommand takes a text, got a boolean"},
        {"argument to an operation without one",
         withProbe(R"("onPress": [{"target": "#recv", "method": "hit", "argument": 1}])"),
         kField + "onPress/0/argument", "operation hit takes no argument"},
        {"target without a class",
         withProbe(R"("onPress": [{"target": "Holder", "method": "hit"}])"),
         kField + "onPress/0/target", "say which component"},
        {"binding without a target", withProbe(R"("onPress": [{"method": "hit"}])"),
         kField + "onPress/0/target", "a binding needs a target component"},
        {"bindings not a list", withProbe(R"("onPress": {"target": "#recv"})"), kField + "onPress",
         "expected a list of event bindings, got an object"},
    };
    for (const BadScene& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one library, so anything a failed template left behind would still be
        // there for the check after the loop.
        Result<Roots> roots = parseScene(c.text, kFile, templates_);
        ASSERT_FALSE(roots.ok());
        // A case at /version expects the error to start with "assets/scenes/Bad.json: /version: ".
        // The closing colon matters: without it, an expected /objects/0 would also accept an error
        // at /objects/0/name. With an empty path only the file name is compared.
        const std::string prefix =
            std::string(kFile) + ": " + (c.path.empty() ? "" : c.path + ": ");
        EXPECT_EQ(roots.error().rfind(prefix, 0), 0u) << roots.error();
        // Printing the whole error on failure shows what was reported instead; SCOPED_TRACE adds
        // which case it was.
        EXPECT_NE(roots.error().find(c.message), std::string::npos) << roots.error();
    }
    // A failed template is not kept, and nothing half-built stays in the library.
    EXPECT_EQ(templates_.size(), 0u);
}

// The other side of the nesting case above: 63 wrappers and the Leaf make exactly 64 levels, so
// the limit itself is still allowed. Together the two tests catch a limit that shifts by one in
// either direction.
TEST_F(SceneErrorsTest, DepthAtTheLimitIsFine) {
    Result<Roots> roots = parseScene(nested(kMaxObjectDepth - 1), kFile, templates_);
    ASSERT_TRUE(roots.ok()) << roots.error();
}

// Only the refusal is checked, not the wording. The point is that the call returns an error at
// all, without running out of stack or throwing on input of this size and shape.
TEST_F(SceneErrorsTest, PathologicalTextsFailCleanly) {
    // The brackets balance, so this is well-formed JSON that is merely 100,000 lists deep. Code
    // that called itself once per level could exhaust the stack here.
    const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
    // The same idea one step further in: the scene around it is valid, and the deep lists stand
    // where an integer field expects its value.
    const std::string deepValue =
        withProbe(R"("count": )" + std::string(50000, '[') + std::string(50000, ']'));
    // A wide text instead of a deep one: 100,000 good children come before the bad one, so the
    // failure comes after a great deal has been read.
    std::string manyChildren = R"({"objects": [{"name": "A", "children": [)";
    for (int i = 0; i < 100000; ++i) {
        manyChildren += R"({"name": "c"},)";
    }
    // The 7 follows the last comma, which keeps the text well-formed; the fault is that a child is
    // a number and not an object.
    manyChildren += "7]}]}";
    // The explicit length of 2 is needed because a plain C string would end at the leading zero
    // byte. The final text escapes half of a surrogate pair, which is no character by itself.
    const std::string texts[] = {deepArray, deepValue, manyChildren, std::string("\0\xff", 2),
                                 R"({"objects": [{"name": "\ud800"}]})"};
    for (const std::string& text : texts) {
        EXPECT_FALSE(parseScene(text, kFile, templates_).ok());
    }
}

TEST_F(SceneErrorsTest, MissingFilesAndScenesNameTheFile) {
    // Here the caller gives the file path directly, so no scene name is looked up.
    Result<Roots> missing = loadSceneFile(assets_.path() / "scenes/Nope.json", templates_);
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("scenes/Nope.json"), std::string::npos) << missing.error();

    SceneFileSource source(assets_.path());
    // The missing scene is reported by open() itself, so no job is handed out that would fail
    // later.
    auto job = source.open("Gameplay");
    ASSERT_FALSE(job.ok());
    EXPECT_NE(job.error().find("scene \"Gameplay\" not found"), std::string::npos);
    // The full path that was tried is in the message too, which tells the reader where the scene
    // file was expected.
    EXPECT_NE(job.error().find((assets_.path() / "scenes/Gameplay.json").string()),
              std::string::npos)
        << job.error();
    // These are refused for their form, before it matters whether a file exists. The first would
    // lead out of scenes/ to a template that SetUp really wrote, so an answer of "not found" would
    // not do; others are an absolute path, a name with a leading dot and one with a doubled slash.
    for (const char* name : {"../templates/loop_a", "/etc/passwd", "", ".hidden", "a//b"}) {
        SCOPED_TRACE(name);
        auto refused = source.open(name);
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().find("is not a plain name"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine::scene
