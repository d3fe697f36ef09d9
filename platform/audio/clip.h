// Audio clips: mono sample data (float or 16-bit) with a rate and a name, kept in one
// process-wide library. Scenes and game code name clips by text ("engine_prop"); a name that is
// not in the library plays nothing and logs an error where it is played.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::audio {

/// One mono sound. Float samples are in -1..1.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::variant<std::vector<float>, std::vector<std::int16_t>> samples;

    std::size_t frameCount() const;
    /// Length at pitch 1.
    float seconds() const;
};

class ClipLibrary {
  public:
    /// Adds the clip under its name, replacing any clip of that name (sources that already
    /// play the old one keep it until they play again). Returns the stored clip.
    std::shared_ptr<const AudioClip> add(AudioClip clip);
    /// Null when no clip has that name.
    std::shared_ptr<const AudioClip> find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    void remove(std::string_view name);
    std::vector<std::string> names() const;

  private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

/// The process-wide clip library.
ClipLibrary& clips();

}  // namespace engine::audio
