// Where a panel's controls and texts lie on screen, for the layout tests: each shown control (and
// text) of a panel is checked off a banner's rectangle and inside the window, at the screen
// shapes the game meets on phones, wide screens and tablets.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "platform/core/scene_object.h"
#include "platform/ui/controls.h"
#include "platform/ui/layout.h"

namespace contrail::testing {

struct ScreenShape {
    const char* name;
    glm::ivec2 pixels;
};
inline constexpr ScreenShape kScreenShapes[] = {{"phone 19.5:9", {1560, 720}},
                                                {"phone 19.5:9, high density", {2340, 1080}},
                                                {"16:9", {1280, 720}},
                                                {"tablet 4:3", {1024, 768}}};

inline bool overlaps(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

inline bool isControl(const engine::SceneObject& object) {
    return object.component<engine::ui::Button>() || object.component<engine::ui::Toggle>() ||
           object.component<engine::ui::Slider>();
}

inline bool isWriting(const engine::SceneObject& object) {
    auto text = object.component<engine::ui::Text>();
    return text && !text->text.empty();
}

/// Every shown control (and, with `texts`, every shown text) at or below `root`, by path.
inline void collectControls(const engine::SceneObject& root, const std::string& path,
                            std::vector<std::pair<std::string, engine::ui::Rect>>& out,
                            bool texts = false) {
    if (!root.activeInHierarchy()) {
        return;
    }
    if (isControl(root) || (texts && isWriting(root))) {
        out.emplace_back(path, engine::ui::screenRect(root));
    }
    for (const auto& child : root.children()) {
        collectControls(*child, path + "/" + child->name(), out, texts);
    }
}

/// Every shown control (with `texts`, every shown text too) of the panel `root` at `path` lies
/// off `banner` and inside a window of `screen` pixels.
inline void expectClearOf(const engine::SceneObject& root, const std::string& path,
                          const engine::ui::Rect& banner, glm::ivec2 screen, bool texts = false) {
    std::vector<std::pair<std::string, engine::ui::Rect>> parts;
    collectControls(root, path, parts, texts);
    ASSERT_FALSE(parts.empty()) << path << " shows nothing to check";
    const engine::ui::Rect window{0, 0, static_cast<float>(screen.x), static_cast<float>(screen.y)};
    for (const auto& [part, rect] : parts) {
        EXPECT_FALSE(overlaps(rect, banner))
            << part << " at (" << rect.x << ", " << rect.y << ") " << rect.width << "x"
            << rect.height << " is under the banner, which ends at x " << banner.max().x << ", y "
            << banner.max().y;
        EXPECT_TRUE(window.contains(rect.min()) && window.contains(rect.max()))
            << part << " leaves the screen";
    }
}

}  // namespace contrail::testing
