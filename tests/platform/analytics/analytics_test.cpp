/*
 * Checks the analytics queue from both ends: game code adds events through the free sendEvent
 * function, and an uploader reads them with pendingEvents and drops them with markSent.
 * ScopedAnalytics supplies the queue that sendEvent reaches, while tests that open a file
 * themselves can call the queue directly. Events come out oldest first under rising ids, and
 * marking an id as sent also drops the events before it. The remaining tests cover refused events,
 * a damaged file and the fallback used when no queue is installed.
 */
#include "platform/analytics/analytics.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/store/temp_dir.h"

namespace engine {
namespace {

// Wall-clock time in the unit of unixMs, so a reading before and one after the sends can bracket
// the stored times.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// How game code reports an event, and how an uploader drains the queue.
TEST(Analytics, HelloAnalytics) {
    testing::TempDir dir;
    log::clear();
    const std::int64_t before = nowMs();
    {
        auto opened = Analytics::openInDirectory(dir / "contrail");
        ASSERT_TRUE(opened.ok()) << opened.error();
        // The inner scope ends the first queue's life before the same file is opened again below,
        // so what is read there must come from disk.
        ScopedAnalytics queue(std::move(opened).value());
        sendEvent("level_start", {{"career_v1", 3}});
        sendEvent("levelselect", {{"levelindex_v1", 7}, {"mode", 0}});
    }
    EXPECT_TRUE(log::contains(log::Level::Info, "level_start {career_v1: 3}"));
    EXPECT_TRUE(log::contains(log::Level::Info, "levelselect {levelindex_v1: 7, mode: 0}"));

    // The queue outlives the process that filled it.
    auto reopened = Analytics::open(dir / "contrail" / "analytics.db");
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    Analytics& queue = *reopened.value();
    auto events = queue.pendingEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "level_start");
    ASSERT_EQ(events[0].params.size(), 1u);
    EXPECT_EQ(events[0].params[0].name, "career_v1");
    EXPECT_EQ(events[0].params[0].value, 3);
    EXPECT_EQ(events[1].name, "levelselect");
    ASSERT_EQ(events[1].params.size(), 2u);
    EXPECT_EQ(events[1].params[1].name, "mode");
    EXPECT_LT(events[0].id, events[1].id);
    EXPECT_GE(events[0].unixMs, before);
    EXPECT_LE(events[1].unixMs, nowMs());

    // The first event is the oldest, so marking it must leave the second one untouched.
    queue.markSent(events[0].id);
    auto left = queue.pendingEvents();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, events[1].id);
}

TEST(Analytics, ParamsFormAnOrderedDictionary) {
    ScopedAnalytics queue;
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    sendEvent("L_1_Sequence");
    // The names are deliberately out of alphabetical order, and the values are the two ends of the
    // 32-bit range, where a narrower type would lose them.
    sendEvent("extremes", {{"z", hi}, {"a", lo}, {"m", 0}});
    // The second x replaces the value 1 with 3 but does not move behind y, giving x: 3, y: 2.
    sendEvent("repeat", {{"x", 1}, {"y", 2}, {"x", 3}});

    auto events = queue->pendingEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].params.empty());
    // Given order, not sorted; full 32-bit range.
    ASSERT_EQ(events[1].params.size(), 3u);
    EXPECT_EQ(events[1].params[0].name, "z");
    EXPECT_EQ(events[1].params[0].value, hi);
    EXPECT_EQ(events[1].params[1].name, "a");
    EXPECT_EQ(events[1].params[1].value, lo);
    // A repeated name keeps its first place and its last value, in the queue and the log.
    ASSERT_EQ(events[2].params.size(), 2u);
    EXPECT_EQ(events[2].params[0].name, "x");
    EXPECT_EQ(events[2].params[0].value, 3);
    EXPECT_TRUE(log::contains(log::Level::Info, "repeat {x: 3, y: 2}"));
    EXPECT_TRUE(log::contains(log::Level::Info, "L_1_Sequence {}"));
}

TEST(Analytics, DrainingInBatchesNeverReusesIds) {
    ScopedAnalytics queue;
    for (int i = 0; i < 5; ++i) {
        sendEvent("tick", {{"i", i}});
    }
    auto batch = queue->pendingEvents(2);
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[1].params[0].value, 1);
    // One call with the last id of the batch settles the whole batch: of five events, those with
    // values 0 and 1 go and three remain.
    queue->markSent(batch.back().id);
    EXPECT_EQ(queue->pendingCount(), 3u);

    auto rest = queue->pendingEvents();
    queue->markSent(rest.back().id);
    EXPECT_EQ(queue->pendingCount(), 0u);
    // After the queue emptied, a new event still gets a later id than any sent one.
    sendEvent("tick", {{"i", 5}});
    auto next = queue->pendingEvents();
    ASSERT_EQ(next.size(), 1u);
    // If ids restarted after the queue emptied, an uploader repeating an old markSent could drop
    // an event it had never sent.
    EXPECT_GT(next[0].id, rest.back().id);
    EXPECT_EQ(next[0].params.size(), 1u);  // params of sent events went with them
}

TEST(Analytics, UnnamedEventIsRefused) {
    ScopedAnalytics queue;
    // Cleared after the queue is set up, so the single warning counted below belongs to the
    // refused event.
    log::clear();
    sendEvent("", {{"x", 1}});
    EXPECT_EQ(queue->pendingCount(), 0u);
    EXPECT_EQ(log::count(log::Level::Warning), 1u);
}

TEST(Analytics, UnreadableQueueIsKeptAside) {
    testing::TempDir dir;
    const auto file = dir / "analytics.db";
    const std::string garbage(3000, '#');
    // The temporary stream closes at the end of this statement, so all the bytes are in the file
    // before the queue opens it.
    std::ofstream(file) << garbage;
    log::clear();

    auto queue = Analytics::open(file);
    ASSERT_TRUE(queue.ok()) << queue.error();
    queue.value()->sendEvent("level_fail", {{"career_v1", 2}});
    EXPECT_EQ(queue.value()->pendingCount(), 1u);

    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        // rfind with position 0 tests for a prefix only; the rest of the copy's name is left open.
        if (entry.path().filename().string().rfind("analytics.db.broken-", 0) == 0) {
            copies.push_back(entry.path());
        }
    }
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream in(copies[0]);
    // Compared inside EXPECT_TRUE so that a failure does not print 3000 characters twice.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == garbage);
    int warnings = 0;
    for (const log::Line& line : log::lines()) {
        if (line.level == log::Level::Warning) {
            ++warnings;
            EXPECT_EQ(line.module, "analytics");
            EXPECT_NE(line.text.find(file.string()), std::string::npos) << line.text;
            // The warning has to name both the original path and the copy, so that whoever reads
            // the log can find the set-aside data.
            EXPECT_NE(line.text.find(copies[0].string()), std::string::npos) << line.text;
        }
    }
    EXPECT_EQ(warnings, 1);
}

TEST(Analytics, AccessorFallsBackToMemoryWithOneWarning) {
    // Installing null takes away the current queue and hands it back, which leaves the accessor
    // with nothing but its fallback.
    auto previous = installAnalytics(nullptr);
    log::clear();
    sendEvent("a");
    sendEvent("b");
    // A count of 2 shows that both sends and this call reached the same fallback queue, not a new
    // one each time.
    EXPECT_EQ(analytics().pendingCount(), 2u);
    EXPECT_EQ(log::count(log::Level::Warning), 1u);
    // Put back so that later tests do not go on using the fallback queue.
    installAnalytics(std::move(previous));
}

}  // namespace
}  // namespace engine
