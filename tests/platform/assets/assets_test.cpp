// The asset reader: files come through SDL's file functions under an asset root found at run
// time, and whatever is not a readable regular file of sane size is refused with an error that
// names the path.
#include "platform/assets/assets.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/store/temp_dir.h"

namespace engine::assets {
namespace {

using engine::testing::TempDir;

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

bool mentions(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Put back whatever root the other tests found.
struct RootGuard {
    ~RootGuard() { setAssetRoot({}); }
};

TEST(Assets, HelloAssetsReadsAFileUnderTheRoot) {
    TempDir dir;
    RootGuard guard;
    writeFile(dir / "scenes/Hangar.json", R"({"objects": []})");
    setAssetRoot(dir.path().string());
    EXPECT_EQ(assetRoot(), dir.path().string());
    EXPECT_TRUE(assetExists("scenes/Hangar.json"));
    EXPECT_FALSE(assetExists("scenes/Runway.json"));
    auto text = readAsset("scenes/Hangar.json");
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(text.value(), R"({"objects": []})");
}

TEST(Assets, WhatIsNotAReadableRegularFileOfSaneSizeIsRefusedNamingThePath) {
    TempDir dir;
    const std::string missing = (dir / "missing.json").string();
    const std::string folder = (dir / "folder.json").string();
    const std::string fifo = (dir / "pipe.json").string();
    const std::string huge = (dir / "huge.json").string();
    std::filesystem::create_directories(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: one byte more than the limit, without writing 64 MiB.
    writeFile(huge, "");
    std::filesystem::resize_file(huge, kMaxFileBytes + 1);
    struct Case {
        std::string path;
        std::string says;
    };
    const Case cases[] = {
        {missing, "there is no file " + missing},
        {folder, folder + ": is a directory, not a file"},
        // Neither of these may be read at all: one would block, the other never end.
        {fifo, fifo + ": is not a regular file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {huge, huge + ": the file has 67108865 bytes, more than the 64 MiB a file may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto read = readFile(c.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), c.says);
    }
    EXPECT_FALSE(fileExists(missing));
    EXPECT_FALSE(fileExists(folder));
    EXPECT_FALSE(fileExists(fifo));
}

TEST(Assets, AnUnreadableFileIsRefusedNamingThePath) {
    TempDir dir;
    const std::string file = (dir / "locked.json").string();
    writeFile(file, "{}");
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    // The super-user reads every file, so the check runs as nobody in a child process.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && setuid(65534) != 0) {
            _exit(3);
        }
        auto read = readFile(file);
        if (read) {
            _exit(1);
        }
        _exit(read.error().rfind(file + ": cannot open the file", 0) == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read anyway, 2: wrong message, 3: no setuid";
}

TEST(Assets, RelativePathsMustStayUnderTheRoot) {
    for (const char* path : {"", "/etc/passwd", "../secret.json", "scenes/../../x.json",
                             "scenes//x.json", "./x.json", "scenes/x.json/", "a\\b.json"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(isSafeRelativePath(path));
        auto read = readAsset(path);
        ASSERT_FALSE(read);
        EXPECT_TRUE(mentions(read.error(), "does not stay inside the asset folder"))
            << read.error();
    }
    for (const char* path : {"scenes/TestFlight.json", "templates/aircraft/jet.json", "a..b"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(isSafeRelativePath(path));
    }
}

TEST(Assets, TheRootComesFromTheEnvironmentElseBesideTheExecutable) {
    RootGuard guard;
    TempDir dir;
    setenv("CONTRAIL_ASSET_DIR", dir.path().c_str(), 1);
    setAssetRoot({});
    EXPECT_EQ(assetRoot(), dir.path().string());
    unsetenv("CONTRAIL_ASSET_DIR");
    // A test binary lives in the build tree, whose parents hold the project's assets/.
    setAssetRoot({});
    EXPECT_EQ(std::filesystem::path(assetRoot()).filename(), "assets");
    EXPECT_TRUE(assetExists("scenes/TestFlight.json"));
}

TEST(Assets, SceneNamesListTheSceneFilesSorted) {
    TempDir dir;
    writeFile(dir / "scenes/TestFlight.json", "{}");
    writeFile(dir / "scenes/Hangar.json", "{}");
    writeFile(dir / "scenes/notes.txt", "");
    std::filesystem::create_directories(dir / "scenes/Folder.json");
    EXPECT_EQ(sceneNames(dir.path().string()), (std::vector<std::string>{"Hangar", "TestFlight"}));
    EXPECT_TRUE(sceneNames((dir / "nowhere").string()).empty());
    RootGuard guard;
    setAssetRoot(dir.path().string());
    EXPECT_EQ(sceneNames(), (std::vector<std::string>{"Hangar", "TestFlight"}));
}

}  // namespace
}  // namespace engine::assets
