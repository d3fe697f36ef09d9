/*
 * Measures clips in either sample format and stores them by name behind shared pointers, so a clip
 * that is replaced or removed lives on for as long as a caller still holds it.
 */
#include "platform/audio/clip.h"

namespace engine::audio {

std::size_t AudioClip::frameCount() const {
    return std::visit([](const auto& data) { return data.size(); }, samples);
}

float AudioClip::seconds() const {
    // A rate of zero or less gives 0 instead of a division by zero; 22050 frames at 44100 Hz give
    // 0.5.
    return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate)
                          : 0.0f;
}

std::shared_ptr<const AudioClip> ClipLibrary::add(AudioClip clip) {
    auto stored = std::make_shared<const AudioClip>(std::move(clip));
    // The key is read from the stored clip because the name has been moved out of the parameter by
    // now.
    clips_.insert_or_assign(stored->name, stored);
    return stored;
}

std::shared_ptr<const AudioClip> ClipLibrary::find(std::string_view name) const {
    auto found = clips_.find(name);
    return found == clips_.end() ? nullptr : found->second;
}

void ClipLibrary::remove(std::string_view name) {
    if (auto found = clips_.find(name); found != clips_.end()) {
        clips_.erase(found);
    }
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> result;
    result.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) {
        result.push_back(name);
    }
    return result;
}

ClipLibrary& clips() {
    static ClipLibrary library;
    return library;
}

}  // namespace engine::audio
