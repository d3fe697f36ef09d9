#include "levels/level_table.h"

#include <algorithm>
#include <initializer_list>

namespace contrail::levels {

namespace {

constexpr StartKind kOff = StartKind::EngineOff;
constexpr StartKind kRun = StartKind::EngineRunning;

struct CareerRow {
    int plane;
    StartKind start;
};

// Plane and start of each career level, level 1 first.
constexpr std::array<CareerRow, kLevelCount> kCareer = {{
    {0, kOff}, {0, kRun}, {1, kOff}, {2, kOff}, {1, kRun},  // 1-5
    {3, kOff}, {3, kRun}, {4, kRun}, {3, kOff}, {1, kRun},  // 6-10
    {2, kOff}, {1, kOff}, {0, kRun}, {0, kRun}, {1, kOff},  // 11-15
    {3, kRun}, {4, kRun}, {3, kOff}, {3, kRun}, {2, kOff},  // 16-20
    {0, kRun}, {0, kRun}, {1, kOff}, {2, kOff}, {3, kRun},  // 21-25
}};

// Career levels whose throttle rises from the first tick.
constexpr std::initializer_list<int> kCareerFullThrottle = {2, 5, 7, 19};

// Fighting levels flown in the jet (plane index 3); the rest fly the trainer.
constexpr std::initializer_list<int> kFightingJet = {3,  4,  5,  7,  8,  9,  10, 12,
                                                     13, 14, 15, 18, 20, 23, 24, 25};
// Fighting levels that start with the engine off and the throttle idle.
constexpr std::initializer_list<int> kFightingEngineOff = {4, 5, 8, 9, 18, 22};

// Fighting levels with the gun only and with missiles only; the rest carry both. Level 1 teaches
// the missile button, so it has missiles.
constexpr std::initializer_list<int> kFightingGunOnly = {2, 8, 14, 20};
constexpr std::initializer_list<int> kFightingMissilesOnly = {3, 11, 17};

// The count-down shrinks from 300 s at level 1 by 5 s a level, to 180 s at level 25, while the
// scenes hold more targets and gunners: the difficulty rises on both counts.
constexpr float kFightingFirstTimeLimit = 300.0f;
constexpr float kFightingTimeStep = 5.0f;
// Engine power of the trainer and of the jet at level 1 (as their templates set it), growing a
// little with each level so the longer routes of later levels stay in reach.
constexpr float kFightingTrainerPower = 180.0f;
constexpr float kFightingJetPower = 330.0f;
constexpr float kFightingPowerStep = 2.0f;

bool listed(std::initializer_list<int> levels, int number) {
    return std::find(levels.begin(), levels.end(), number) != levels.end();
}

std::array<Level, kLevelCount> careerRows() {
    std::array<Level, kLevelCount> rows{};
    for (int n = 1; n <= kLevelCount; ++n) {
        Level& row = rows[n - 1];
        row.mode = MissionRole::Career;
        row.number = n;
        row.plane = kCareer[n - 1].plane;
        row.start = kCareer[n - 1].start;
        row.startingThrottle = listed(kCareerFullThrottle, n) ? 1.0f : 0.0f;
        row.buttonLesson = n == 1;
        row.flyingLesson = n == 1;
    }
    return rows;
}

std::array<Level, kLevelCount> fightingRows() {
    std::array<Level, kLevelCount> rows{};
    for (int n = 1; n <= kLevelCount; ++n) {
        Level& row = rows[n - 1];
        row.mode = MissionRole::Fighting;
        row.number = n;
        row.plane = listed(kFightingJet, n) ? 3 : 0;
        const bool engineOff = listed(kFightingEngineOff, n);
        row.start = engineOff ? kOff : kRun;
        row.startingThrottle = engineOff ? 0.0f : 1.0f;
        row.buttonLesson = n == 1;
        row.fightingTimeLimit = kFightingFirstTimeLimit - kFightingTimeStep * (n - 1);
        row.fightingEnginePower = (row.plane == 3 ? kFightingJetPower : kFightingTrainerPower) +
                                  kFightingPowerStep * (n - 1);
        row.fightingGun = !listed(kFightingMissilesOnly, n);
        row.fightingMissiles = !listed(kFightingGunOnly, n);
    }
    return rows;
}

}  // namespace

const std::array<Level, kLevelCount>& all(MissionRole mode) {
    static const std::array<Level, kLevelCount> career = careerRows();
    static const std::array<Level, kLevelCount> fighting = fightingRows();
    return mode == MissionRole::Career ? career : fighting;
}

const Level& level(MissionRole mode, int number) {
    // With no level to play, a career scene holds the throttle and a fighting one opens it, as
    // every unlisted level of the mode does.
    static const Level careerNone{MissionRole::Career, 0, 0, kRun, 0.0f, false, false};
    static const Level fightingNone = [] {
        Level row{MissionRole::Fighting, 0, 0, kRun, 1.0f, false, false};
        row.fightingTimeLimit = kFightingFirstTimeLimit;
        row.fightingEnginePower = kFightingTrainerPower;
        row.fightingGun = true;
        row.fightingMissiles = true;
        return row;
    }();
    if (number < 1 || number > kLevelCount) {
        return mode == MissionRole::Career ? careerNone : fightingNone;
    }
    return all(mode)[number - 1];
}

}  // namespace contrail::levels
