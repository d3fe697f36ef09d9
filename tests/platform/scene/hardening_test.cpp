// Scene files written to hurt: template chains thousands deep, templates that double at every
// level, trees deeper than any scene, keys given twice. Each is one clear error naming the file
// and the JSON path, never a crash or a machine out of memory.
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/scene/scene_file.h"
#include "platform/scene/template_library.h"
#include "tests/platform/scene/asset_dir.h"
#include "tests/platform/scene/test_components.h"

namespace engine::scene {
namespace {

// Writes template files that are small on disk but huge or endless-looking once expanded, and
// checks that the loader refuses them with an error. The fixture owns a temporary assets directory
// and a TemplateLibrary that reads from it, so a test first writes its files and then parses a
// scene or asks the library for a template by name. Three tests press on separate limits: template
// nesting, total object count and tree depth. The last needs no template files and checks repeated
// keys in the scene text itself.
class HostileScenes : public ::testing::Test {
  protected:
    void SetUp() override { testing::registerTestComponents(); }

    // Gives the file path as error messages show it, so tests can compare the start of a message
    // exactly.
    std::string templateFile(const std::string& name) const {
        return (assets_.path() / "templates" / (name + ".json")).string();
    }

    // Must stay above templates_, which is initialised from this directory's path.
    testing::AssetDir assets_;
    TemplateLibrary templates_{assets_.path()};
};

TEST_F(HostileScenes, AChainOfThousandsOfTemplatesStopsAtTheNestingLimit) {
    // Template t0 includes t1, and so on up to t2999, which is a plain object. The chain is finite
    // and has no cycle, so only a nesting limit can stop it early.
    constexpr int kChain = 3000;
    for (int i = 0; i < kChain; ++i) {
        assets_.write(fmt::format("templates/t{}.json", i),
                      i + 1 < kChain ? fmt::format(R"({{"root": {{"name": "T{}", "children": [
                                {{"template": "t{}"}}]}}}})",
                                                   i, i + 1)
                                     : R"({"root": {"name": "Last"}})");
    }
    Result<Roots> roots =
        parseScene(R"({"objects": [{"template": "t0"}]})", "chain.json", templates_);
    ASSERT_FALSE(roots);
    const std::string& error = roots.error();
    // The path is built up file by file: the place in the scene, then the template file, then the
    // place inside that file where the next template is named.
    EXPECT_EQ(error.rfind("chain.json: /objects/0/template: " + templateFile("t0") +
                              ": /root/children/0/template: ",
                          0),
              0u)
        << error;
    EXPECT_NE(error.find(fmt::format("templates nest more than {} deep", kMaxTemplateNesting)),
              std::string::npos)
        << error;
}

TEST_F(HostileScenes, TemplatesThatMultiplyAtEveryLevelAreRefusedBeforeFillingTheMemory) {
    // Each file holds `copies` copies of the next: 40 files of two would make 2^40 objects, 5
    // files of thirty (well within the nesting limit) 30^4.
    auto writeBomb = [&](const char* prefix, int levels, int copies) {
        for (int i = 0; i < levels; ++i) {
            std::string children;
            // The last level gets no children, so the files refer to nothing that was not written.
            // For "w" with 5 levels, w0 to w3 hold thirty references each and w4 is a single
            // object, which makes 30^4 = 810,000 objects at the bottom.
            for (int c = 0; c < copies && i + 1 < levels; ++c) {
                children +=
                    fmt::format(R"({}{{"template": "{}{}"}})", c == 0 ? "" : ", ", prefix, i + 1);
            }
            assets_.write(
                fmt::format("templates/{}{}.json", prefix, i),
                fmt::format(R"({{"root": {{"name": "B", "children": [{}]}}}})", children));
        }
    };
    writeBomb("b", 40, 2);
    writeBomb("w", 5, 30);
    // Only the refusal is checked for the deep set; the wide set below has to fail on the object
    // count in particular.
    Result<Ref<SceneObject>> deep = templates_.get("b0");
    ASSERT_FALSE(deep);
    Result<Ref<SceneObject>> wide = templates_.get("w0");
    ASSERT_FALSE(wide);
    EXPECT_NE(wide.error().find(fmt::format("more than {} objects once its templates are copied in",
                                            kMaxSceneObjects)),
              std::string::npos)
        << wide.error();
    // The path stops at the children of w0, because which copy crosses the limit is left open.
    EXPECT_EQ(wide.error().rfind(templateFile("w0") + ": /root/children/", 0), 0u) << wide.error();
}

TEST_F(HostileScenes, TemplatesCannotStackATreeDeeperThanTheDepthLimit) {
    // Ten levels per file, eight files deep: 80 levels, past the limit of 64.
    std::string tenLevels = R"({"name": "L0", "children": [%s]})";
    // Each pass wraps the text so far, so L9 ends up outermost and L0 innermost. The %s in L0
    // means nothing to fmt and survives until it is replaced below.
    for (int i = 1; i < 10; ++i) {
        tenLevels = fmt::format(R"({{"name": "L{}", "children": [{}]}})", i, tenLevels);
    }
    for (int i = 0; i < 8; ++i) {
        std::string root = tenLevels;
        // L0 of one file takes the next file's template as its child; d7 gets an empty list and
        // ends the chain. A single file is only ten levels deep, so the limit must count across
        // template borders.
        root.replace(root.find("%s"), 2,
                     i + 1 < 8 ? fmt::format(R"({{"template": "d{}"}})", i + 1) : "");
        assets_.write(fmt::format("templates/d{}.json", i), R"({"root": )" + root + "}");
    }
    Result<Roots> roots =
        parseScene(R"({"objects": [{"template": "d0"}]})", "deep.json", templates_);
    ASSERT_FALSE(roots);
    EXPECT_NE(
        roots.error().find(fmt::format("objects nest deeper than {} levels", kMaxObjectDepth)),
        std::string::npos)
        << roots.error();
}

TEST_F(HostileScenes, AKeyGivenTwiceIsRefusedWithItsPath) {
    struct Case {
        const char* json;
        const char* path;
    };
    // The repeats go from the top level down to an object inside a list in a field's value, so the
    // check has to cover the whole text. In the last case the key "k~/" shows up as k~0~1, since a
    // JSON path writes ~ as ~0 and / as ~1.
    const Case cases[] = {
        {R"({"objects": [], "objects": []})", "/objects"},
        {R"({"objects": [{"name": "A", "tag": "x", "name": "B"}]})", "/objects/0/name"},
        {R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"class": "Probe",
            "fields": {"count": 1, "speed": 2, "count": 3}}]}]})",
         "/objects/1/components/0/fields/count"},
        {R"({"objects": [{"name": "A", "children": [{"name": "C"}, {"name": "D",
            "placement": {"position": [0, 0, 0], "position": [1, 1, 1]}}]}]})",
         "/objects/0/children/1/placement/position"},
        {R"({"objects": [{"name": "a/b", "components": [{"class": "Probe", "fields": {
            "names": ["x", {"k~/": 1, "k~/": 2}]}}]}]})",
         "/objects/0/components/0/fields/names/1/k~0~1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Result<Roots> roots = parseScene(c.json, "twice.json", templates_);
        ASSERT_FALSE(roots);
        // The whole message is compared, so rewording it means changing this line too.
        EXPECT_EQ(roots.error(), fmt::format("twice.json: {}: this key is given twice in one "
                                             "object; give each key once",
                                             c.path));
    }
    // The same key in two different objects is fine.
    EXPECT_TRUE(
        parseScene(R"({"objects": [{"name": "A"}, {"name": "B"}]})", "ok.json", templates_));
}

}  // namespace
}  // namespace engine::scene
