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

void drawTexture(const Rect& rect, std::string_view texture) {
    FrameList& list = currentList();
    DrawCommand command;
    command.kind = DrawCommand::Kind::Texture;
    command.rect = rect;
    command.texture = texture;
    command.tint = list.tint;
    command.style = list.style;
    list.commands.push_back(std::move(command));
}

void drawLabel(const Rect& rect, std::string_view text) {
    FrameList& list = currentList();
    DrawCommand command;
    command.kind = DrawCommand::Kind::Label;
    command.rect = rect;
    command.text = text;
    command.tint = list.tint;
    command.style = list.style;
    list.commands.push_back(std::move(command));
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
