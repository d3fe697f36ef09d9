#include "platform/ui/immediate.h"

#include <cstdint>
#include <map>

#include "platform/core/world.h"

namespace engine::ui {

namespace {

struct FrameList {
    const World* world = nullptr;
    std::uint64_t frame = 0;
    std::vector<DrawCommand> commands;
    Color tint{1.0f};
    LabelStyle style;
};

FrameList& frameList() {
    static FrameList list;
    return list;
}

// Starts the list afresh when the frame (or the world) is not the one it was filled in, so
// nothing depends on someone remembering to clear it.
FrameList& currentList() {
    FrameList& list = frameList();
    World& running = world();
    const std::uint64_t frame = running.time().frame();
    if (list.world != &running || list.frame != frame) {
        list.world = &running;
        list.frame = frame;
        list.commands.clear();
        list.tint = Color(1.0f);
        list.style = LabelStyle{};
    }
    return list;
}

std::map<std::string, glm::ivec2, std::less<>>& textureSizes() {
    static std::map<std::string, glm::ivec2, std::less<>> sizes;
    return sizes;
}

}  // namespace

namespace {
// A command of this frame, carrying the tint and label style in force when it was drawn.
DrawCommand& addCommand(DrawCommand::Kind kind, const Rect& rect) {
    FrameList& list = currentList();
    DrawCommand& command = list.commands.emplace_back();
    command.kind = kind;
    command.rect = rect;
    command.tint = list.tint;
    command.style = list.style;
    return command;
}
}  // namespace

void drawTexture(const Rect& rect, std::string_view texture) {
    addCommand(DrawCommand::Kind::Texture, rect).texture = texture;
}

void drawLabel(const Rect& rect, std::string_view text) {
    addCommand(DrawCommand::Kind::Label, rect).text = text;
}

void setDrawTint(Color tint) {
    currentList().tint = tint;
}

Color drawTint() {
    return currentList().tint;
}

LabelStyle& labelStyle() {
    return currentList().style;
}

const std::vector<DrawCommand>& drawCommands() {
    return currentList().commands;
}

void setTextureSize(std::string_view texture, glm::ivec2 pixels) {
    textureSizes().insert_or_assign(std::string(texture), pixels);
}

std::optional<glm::ivec2> textureSize(std::string_view texture) {
    const auto& sizes = textureSizes();
    auto found = sizes.find(texture);
    if (found == sizes.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace engine::ui
