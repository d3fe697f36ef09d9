// A font is checked before the rasteriser sees it: a cut-short or damaged face is one clear
// error naming the file (never a read past the end of its bytes), and tables that do not match
// their checksums are a warning that names the file.
#include "platform/render/interface/font.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace engine::render {
namespace {

// Passes a real font, whole and then altered in memory, to the loader and checks the result, the
// error text and the log. The fixture reads the file into bytes_ and empties the log before a test
// body runs. Small helpers read and patch big-endian numbers in the table directory, so a test
// finds a table by its tag instead of a fixed position. The last test goes through Font::load with
// paths instead of bytes.
const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The empty braces become an end-of-stream iterator, so the vector takes the whole file. A file
// that cannot be opened gives an empty vector, which is why SetUp checks that it exists first.
std::vector<unsigned char> fontBytes() {
    std::ifstream in(kSystemFont, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Font numbers are big-endian, so bytes 00 01 00 00 read as 65536. Nothing checks the range here:
// at + 3 must lie inside the vector.
std::uint32_t word(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// The reverse of word(): the shifts run 24, 16, 8, 0, so the highest byte is written first.
void putWord(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }
}

// The directory entry of a table: offset 12 + 16 * index; its offset and length follow the tag.
std::size_t entryOf(const std::vector<unsigned char>& bytes, const std::string& tag) {
    const std::size_t tables = (bytes[4] << 8) | bytes[5];
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        // A tag is four bytes with no terminator, so the length is given explicitly.
        if (std::string(reinterpret_cast<const char*>(&bytes[entry]), 4) == tag) {
            return entry;
        }
    }
    // ADD_FAILURE records the failure but does not stop the test, so the first entry's offset is
    // returned to leave the caller something it can index.
    ADD_FAILURE() << "no table " << tag;
    return 12;
}

class FontCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping inside SetUp also keeps the test body from running, so a machine without this
        // font reports a skip and not a failure.
        if (!std::filesystem::exists(kSystemFont)) {
            GTEST_SKIP() << "no " << kSystemFont;
        }
        bytes_ = fontBytes();
        // The log outlives a single test; without this, a warning from an earlier one would be
        // counted here.
        log::clear();
    }
    std::vector<unsigned char> bytes_;
};

TEST_F(FontCheck, TheRealFontLoadsWithoutAWord) {
    auto font = Font::fromBytes(bytes_, "DejaVuSans.ttf");
    ASSERT_TRUE(font) << font.error();
    EXPECT_EQ(log::count(log::Level::Warning), 0u);
}

TEST_F(FontCheck, ACutShortOrDamagedFaceIsOneErrorNamingTheFile) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<unsigned char>& bytes);
        const char* says;
    };
    const Case cases[] = {
        {"the first 20 kB", [](std::vector<unsigned char>& b) { b.resize(20 * 1024); },
         "runs past the end of the file (20480 bytes); the file is cut short"},
        {"a table directory cut off", [](std::vector<unsigned char>& b) { b.resize(40); },
         "the table directory (20 tables) runs past the end of the file"},
        {"not a font", [](std::vector<unsigned char>& b) { b.assign(4096, 'x'); },
         "not a TrueType font"},
        {"a table moved past the end",
         [](std::vector<unsigned char>& b) {
             // An entry is tag, checksum, offset and length, four bytes each, so + 8 is the
             // offset. The table now starts 10 bytes before the end while its stated length is
             // unchanged.
             putWord(b, entryOf(b, "glyf") + 8, static_cast<std::uint32_t>(b.size() - 10));
         },
         "table 'glyf'"},
        {"a glyph outside glyf",
         [](std::vector<unsigned char>& b) {
             // A long loca entry for glyph 3 far past the glyf table's end.
             const std::size_t loca = word(b, entryOf(b, "loca") + 8);
             b[loca + 6] = 0xFF;
             b[loca + 7] = 0xFF;
         },
         "lies outside the font's glyf table"},
        {"no glyph table", [](std::vector<unsigned char>& b) { b[entryOf(b, "glyf")] = 'x'; },
         "the font has no 'glyf' table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Damage is done to a fresh copy, so one case's fault cannot cause the next case's error.
        std::vector<unsigned char> damaged = bytes_;
        c.damage(damaged);
        auto font = Font::fromBytes(damaged, "/game/fonts/Broken.ttf");
        ASSERT_FALSE(font);
        // rfind with position 0 matches only at the start, so the message has to begin with the
        // name that was passed in.
        EXPECT_EQ(font.error().rfind("/game/fonts/Broken.ttf: ", 0), 0u) << font.error();
        EXPECT_NE(font.error().find(c.says), std::string::npos) << font.error();
    }
}

TEST_F(FontCheck, ScrambledTablesAreAWarningNamingTheFile) {
    // Bytes scrambled inside the kerning and name tables: still readable, but not what was
    // made.
    for (const char* tag : {"kern", "name"}) {
        // The word at + 8 is the table's offset in the file; 20 bytes further on lies inside the
        // table, and the directory with its stored checksums stays as it was.
        const std::size_t at = word(bytes_, entryOf(bytes_, tag) + 8) + 20;
        for (std::size_t i = 0; i < 8; ++i) {
            // XOR with a non-zero value changes a byte whatever it held, which writing a fixed
            // value would not guarantee.
            bytes_[at + i] ^= 0x5A;
        }
    }
    auto font = Font::fromBytes(bytes_, "/game/fonts/Scrambled.ttf");
    ASSERT_TRUE(font) << font.error();
    // Both tables have to appear in a single warning, kern before name, and the load still
    // succeeds.
    EXPECT_TRUE(log::contains(log::Level::Warning,
                              "/game/fonts/Scrambled.ttf: the tables kern, name do not match "
                              "their checksums"));
}

TEST_F(FontCheck, LoadingGoesThroughTheAssetReader) {
    auto missing = Font::load("/nowhere/Font.ttf");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "cannot read the font: there is no file /nowhere/Font.ttf");
    auto folder = Font::load("/usr/share/fonts");
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().find("/usr/share/fonts: is a directory"), std::string::npos);
}

}  // namespace
}  // namespace engine::render
