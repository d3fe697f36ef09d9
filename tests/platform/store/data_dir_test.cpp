// The desktop's data directory: the XDG rules. The browser build's is a fixed mount.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/data_dir.h"

namespace engine {
namespace {

// Sets or removes one variable for its own lifetime, then puts back what was there, even when a
// failed ASSERT leaves the test early.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied, because the text getenv points to may change or go away at the setenv or
            // unsetenv below.
            old_ = old;
        }
        // Null removes the variable, while "" sets it to an empty text; the cases use both.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    // The name itself is not copied, so it must outlive this object, as a literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Store, DefaultDataDirFollowsXdgRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;  // null: no directory can be named
    };
    // An empty or relative XDG_DATA_HOME counts as unset and HOME is used; with neither, the call
    // must fail.
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/pilot", "/data/xdg/contrail"},
        {nullptr, "/home/pilot", "/home/pilot/.local/share/contrail"},
        {"", "/home/pilot", "/home/pilot/.local/share/contrail"},
        {"relative/dir", "/home/pilot", "/home/pilot/.local/share/contrail"},
        {"/data/xdg", nullptr, "/data/xdg/contrail"},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        auto dir = defaultDataDir();
        if (c.expected == nullptr) {
            EXPECT_FALSE(dir.ok());
        } else {
            ASSERT_TRUE(dir.ok()) << dir.error();
            EXPECT_EQ(dir.value(), std::filesystem::path(c.expected));
        }
    }
}

}  // namespace
}  // namespace engine
