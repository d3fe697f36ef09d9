// Clips: the generated ones loop without a click, sample formats and rates play true, the
// library finds by name, and WAV files hold what was rendered.
#include <fstream>
#include <iterator>

#include "tests/platform/audio/audio_fixture.h"

namespace engine::audio::testing {
namespace {

// Returns a reference into the clip, valid only as long as the clip lives. std::get throws if the
// clip holds 16-bit samples instead of floats.
const std::vector<float>& floats(const AudioClip& clip) {
    return std::get<std::vector<float>>(clip.samples);
}

TEST(GeneratedClips, LoopsJoinWithoutAJumpAndOneTimeClipsStartAndEndAtRest) {
    struct Case {
        AudioClip clip;
        bool loops;
    };
    const Case cases[] = {
        {makeEngineDrone(), true}, {makeWind(), true},      {makeGearMotor(), false},
        {makeClick(), false},      {makeMusic(), true},     {makeBlast(), false},
        {makeChime(), false},      {makeApplause(), false}, {makeMenuMusic(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.name);
        const std::vector<float>& samples = floats(c.clip);
        ASSERT_GT(samples.size(), 100u);
        float largestStep = 0.0f;
        float peak = 0.0f;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            // The largest step between neighbours serves as the yardstick for the seam, so each
            // clip is judged against its own waveform and not a fixed limit.
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
            peak = std::max(peak, std::abs(samples[i]));
        }
        // Rules out a silent or very faint clip, which would pass the seam and rest checks without
        // proving anything.
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
        if (c.loops) {
            // The seam is one more step of the waveform, no bigger than any step inside.
            EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep);
        } else {
            // A clip that plays once begins from silence and ends in it, so a first or last sample
            // away from zero would be heard as a click.
            EXPECT_LT(std::abs(samples.front()), 1e-3f);
            EXPECT_LT(std::abs(samples.back()), 1e-3f);
        }
    }
}

TEST(GeneratedClips, OneCallAddsEveryGeneratedClipByName) {
    // The library is shared, and other tests add these clips without removing them. Without this
    // step the lookups below could succeed on leftovers.
    for (const std::string& name : generatedClipNames()) {
        clips().remove(name);
    }
    addGeneratedClips();
    for (const char* name : {kEngineDroneClip, kWindClip, kGearMotorClip, kClickClip, kMusicClip,
                             kBlastClip, kChimeClip, kApplauseClip}) {
        std::shared_ptr<const AudioClip> clip = clips().find(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name, name);
    }
}

TEST(ClipLibrary, FindsByNameAndANewClipReplacesTheOld) {
    ClipLibrary library;
    EXPECT_EQ(library.find("beep"), nullptr);
    library.add(AudioClip{"beep", 8000, std::vector<float>(800, 0.1f)});
    ASSERT_NE(library.find("beep"), nullptr);
    // 800 samples at 8000 per second last 0.1 s; the replacement has 4000 and lasts 0.5 s, so the
    // length tells which clip was found. The replacement also changes the sample format.
    EXPECT_FLOAT_EQ(library.find("beep")->seconds(), 0.1f);
    library.add(AudioClip{"beep", 8000, std::vector<std::int16_t>(4000, 100)});
    EXPECT_FLOAT_EQ(library.find("beep")->seconds(), 0.5f);
    library.remove("beep");
    EXPECT_FALSE(library.contains("beep"));
}

using ClipFormats = LoopbackTest;

TEST_F(ClipFormats, FloatAnd16BitClipsPlayAtTheirOwnRate) {
    // A 100 Hz sine stored four ways; each must come out at 100 Hz and the same level.
    struct Case {
        const char* name;
        int rate;
        bool sixteenBit;
    };
    const Case cases[] = {{"float 44100", 44100, false},
                          {"float 22050", 22050, false},
                          {"16-bit 44100", 44100, true},
                          {"16-bit 11025", 11025, true}};
    float firstLevel = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClip clip{c.name, c.rate, {}};
        // One second of sound holds exactly 100 periods of the sine, so the looping source repeats
        // it without a jump.
        std::vector<float> wave(static_cast<std::size_t>(c.rate));
        for (std::size_t i = 0; i < wave.size(); ++i) {
            wave[i] = 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 100.0 *
                                                         static_cast<double>(i) / c.rate));
        }
        if (c.sixteenBit) {
            std::vector<std::int16_t> shorts(wave.size());
            for (std::size_t i = 0; i < wave.size(); ++i) {
                // Scaling by 32767 keeps both signs in range, and lround rounds to nearest where a
                // plain cast would cut towards zero: 0.25 gives 8191.75 and is stored as 8192.
                shorts[i] = static_cast<std::int16_t>(std::lround(wave[i] * 32767.0f));
            }
            clip.samples = std::move(shorts);
        } else {
            clip.samples = std::move(wave);
        }
        clips().add(std::move(clip));
        Ref<AudioSource> source = makeSource(c.name);
        source->play();
        std::vector<float> left = channel(frameThenRender(0.3f), 0);
        // At the output rate a 100 Hz period is 441 samples. Only whole lags can be measured, and
        // the tolerance of 1 Hz accepts lags from 437 to 445.
        EXPECT_NEAR(fundamentalHz(left, kRate), 100.0f, 1.0f);
        // Zero means that nothing has been measured yet. The first case sets the reference level,
        // and the others must come within 2 percent of it.
        if (firstLevel == 0.0f) {
            firstLevel = rms(left);
        }
        EXPECT_NEAR(rms(left) / firstLevel, 1.0f, 0.02f);
        // The world lives through all the cases, so a looping source left playing would mix into
        // the next measurement.
        source->stop();
        clips().remove(c.name);
    }
}

// Starts at the highest byte and shifts down to the lowest: the bytes 0x22 0x56 give 0x56, then
// 0x5622, which is 22050. The cast to unsigned char stops bytes of 0x80 and above from being
// sign-extended into the higher bits. The result has room for at most 4 bytes.
std::uint32_t readLittleEndian(const std::vector<char>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

TEST(Wav, HoldsSixteenBitSamplesWithAHeaderThatTellsTheirShape) {
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "contrail_audio_test.wav";
    // Six values in two channels make three frames. The -2.0 lies outside the valid range on
    // purpose, to exercise the clamping.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -2.0f, 0.25f};
    ASSERT_TRUE(writeWav(path, samples, 22050, 2));

    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // A 44-byte header and 6 samples of 2 bytes make 56 bytes in all.
    ASSERT_EQ(bytes.size(), 44u + samples.size() * 2);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(readLittleEndian(bytes, 22, 2), 2u);      // channels
    EXPECT_EQ(readLittleEndian(bytes, 24, 4), 22050u);  // frames per second
    // 22050 frames of 2 channels with 2 bytes each.
    EXPECT_EQ(readLittleEndian(bytes, 28, 4), 88200u);  // bytes per second
    EXPECT_EQ(readLittleEndian(bytes, 34, 2), 16u);     // bits
    EXPECT_EQ(readLittleEndian(bytes, 40, 4), 12u);     // data bytes
    const auto sample = [&](std::size_t i) {
        // The cast brings back the sign: 0xC000 is read as 49152 and becomes -16384.
        return static_cast<std::int16_t>(readLittleEndian(bytes, 44 + 2 * i, 2));
    };
    EXPECT_EQ(sample(1), 16384);  // 0.5 rounds up from 16383.5
    EXPECT_EQ(sample(2), -16384);
    EXPECT_EQ(sample(3), 32767);
    EXPECT_EQ(sample(4), -32767);  // clamped to -1
    std::filesystem::remove(path);

    // Failures come back as false: here the folder does not exist, and in the next line the rate
    // is zero.
    EXPECT_FALSE(writeWav("/no/such/folder/out.wav", samples, 22050, 2));
    EXPECT_FALSE(writeWav(path, samples, 0, 2));
}

}  // namespace
}  // namespace engine::audio::testing
