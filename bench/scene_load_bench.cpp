// Parsing and building a generated scene of 10,000 objects, a tenth of them with components
// whose fields hold numbers, texts, vectors and references by path and by id.
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/behaviour.h"
#include "platform/core/component_type.h"
#include "platform/scene/scene_file.h"

namespace {

using namespace engine;

class Marker : public Behaviour {
  public:
    int index = 0;
    float weight = 1.0f;
    std::string label;
    Vec3 offset{0.0f};
    Ref<SceneObject> next;
    Ref<Marker> partner;

    static void describe(TypeBuilder<Marker>& type) {
        type.field("index", &Marker::index)
            .field("weight", &Marker::weight)
            .field("label", &Marker::label)
            .field("offset", &Marker::offset)
            .field("next", &Marker::next)
            .field("partner", &Marker::partner);
    }
};

// 100 groups of 99 children, each group with a marker; every tenth child has one too, pointing
// at its group by path and at the first group's marker by id.
std::string generatedScene() {
    std::string text = R"({"objects": [)";
    for (int group = 0; group < 100; ++group) {
        const std::string name = "Group" + std::to_string(group);
        text += group > 0 ? "," : "";
        text += R"({"name": ")" + name + R"(", "tag": "Cars", "placement": {"position": [)" +
                std::to_string(group) + R"(, 0, 5.5], "rotation": [0, 90, 0]}, "components": [)" +
                R"({"class": "Marker")" + (group == 0 ? R"(, "id": "first")" : "") +
                R"(, "fields": {"index": )" + std::to_string(group) + R"(}}], "children": [)";
        for (int i = 0; i < 99; ++i) {
            text += i > 0 ? "," : "";
            text += R"({"name": "Item)" + std::to_string(i) +
                    R"(", "placement": {"position": [1.5, 2, 3], "scale": [1, 1, 1]})";
            if (i % 10 == 0) {
                text += R"(, "components": [{"class": "Marker", "fields": {"index": )" +
                        std::to_string(i) + R"(, "weight": 2.5, "label": "item", )" +
                        R"("offset": [0, 1, 0], "next": ")" + name + R"(", "partner": "#first"}}])";
            }
            text += "}";
        }
        text += "]}";
    }
    return text + "]}";
}

void parseAndBuild(benchmark::State& state) {
    componentRegistry().add<Marker>("Marker");
    const std::string text = generatedScene();
    scene::TemplateLibrary templates(scene::defaultAssetsDirectory());
    for (auto _ : state) {
        Result<scene::Roots> roots = scene::parseScene(text, "generated.json", templates);
        if (!roots.ok()) {
            state.SkipWithError(roots.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(roots.value().data());
    }
    state.counters["objects"] = 10000;
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(parseAndBuild)->Unit(benchmark::kMillisecond);

}  // namespace
