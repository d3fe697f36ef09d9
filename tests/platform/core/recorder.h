// A behaviour that writes every callback it receives into a shared journal, for order tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

namespace engine::testing {

class Journal {
  public:
    void add(std::string entry) { entries_.push_back(std::move(entry)); }
    // Returns the entries so far and leaves the journal empty, so the next take() holds only what
    // was added since.
    std::vector<std::string> take() { return std::exchange(entries_, {}); }

  private:
    std::vector<std::string> entries_;
};

class Recorder : public Behaviour {
  public:
    // Not owned. It must outlive the recorder, because onDestroyed() writes to it as well.
    // Callbacks that arrive while it is null leave no entry.
    Journal* journal = nullptr;
    std::string label = "r";

  protected:
    void onCreated() override { note("created"); }
    void onEnabled() override { note("enabled"); }
    void onFirstFrame() override { note("first"); }
    void onPhysicsTick() override { note("physics"); }
    void onFrameTick() override { note("frame"); }
    void onAfterFrame() override { note("after"); }
    void onInterfacePass() override { note("interface"); }
    void onDisabled() override { note("disabled"); }
    void onDestroyed() override { note("destroyed"); }

  private:
    void note(const char* what) {
        if (journal != nullptr) {
            // Entries read label, colon, callback: with the default label, onEnabled() gives
            // "r:enabled". Distinct labels keep several recorders apart in one journal.
            journal->add(label + ":" + what);
        }
    }
};

}  // namespace engine::testing
