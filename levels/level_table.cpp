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

// The career briefings; several levels share one.
constexpr std::string_view kT1 =
    "Hi Captain!\nThis is your 1st lesson, In this lesson you will learn how to Fly an "
    "aeroplane. Follow the Tutorial step by step.";
constexpr std::string_view kT2 =
    "Welcome to your 2nd Lesson Captain!\nIn this lesson you will learn how to Land an "
    "aeroplane. Follow the Tutorial step by step.";
constexpr std::string_view kT3 =
    "Congratulations Captain!\nNow you are a proper trained Pilot, We want you to take these "
    "150 Passengers to their Destination.\nBut listen this is a boeing Aircraft Be "
    "Carefull\nBest of Luck!!!";
constexpr std::string_view kT4 =
    "Medical Emergency\nYou are hired by the Army to take a critical Patient to the "
    "Hospital\nHurry!!!";
constexpr std::string_view kT5 =
    "Hi Captain!\n Take the passengers to their destination.\n Land it successfully";
constexpr std::string_view kT6 =
    "Hi Captain!!!\nYou Are Hired to Escort the presidential aircraft.\nFollow Him and Keep "
    "Close to Him.";
constexpr std::string_view kT7 =
    "The President is really happy from your service.\nThanks.\nNow get back to your base.";
constexpr std::string_view kT8 =
    "Hi Captain!\nIt is one of the best seaplane.\nPass Through checkpoints, and complete the "
    "Mission.";
constexpr std::string_view kT9 =
    "Hi Captain!\nTake Off from this Aircraft Carrier Pass Through checkpoints, take these "
    "important equipments to their destination.\nBest of Luck!!!";
constexpr std::string_view kT10 =
    "Hi Captain!\nPass Through checkpoints, take these passengers to their destination.";
constexpr std::string_view kT11 =
    "Medical Emergency\nTake the critical Patient to the Hospital\nHurry!!!";
constexpr std::string_view kT12 =
    "Hi Captain!!!\nYou need Air Fueling to go to your destintaion.\nIts a Difficult task "
    "best of luck";
constexpr std::string_view kT13 =
    "Great Now the tank is full.\nHopefully we will reached on it to our destination.";
constexpr std::string_view kT14 =
    "Hi Captain!\nWe want you to be perfect.Thats why you have a difficult task to do.\nPass "
    "Through checkpoints.\nBest of luck!!";

constexpr std::array<std::string_view, kLevelCount> kCareerBriefing = {
    kT1,  kT2,  kT3,  kT4, kT5, kT6, kT7,  kT8,  kT9,  kT10, kT11, kT10, kT12,
    kT13, kT10, kT14, kT8, kT6, kT7, kT10, kT12, kT13, kT10, kT10, kT14,
};

// The pre-complete messages; the levels not listed have none.
constexpr std::string_view kLessonOne = "Congratulations!\nLesson 1 Passed";
constexpr std::string_view kLessonTwo = "Congratulations!\nLesson 2 Passed";
constexpr std::string_view kPassengers = "Congratulations!\nPassengers are happy";
constexpr std::string_view kPatient = "Congratulations Captain!\nPatient reached on time";
constexpr std::string_view kLanded = "Great Captain!\nWe Landed Successfully";
constexpr std::string_view kGreatWork = "Great Work Captain";

std::string_view careerMessage(int number) {
    switch (number) {
        case 1:
            return kLessonOne;
        case 2:
            return kLessonTwo;
        case 3:
        case 11:
            return kPassengers;
        case 4:
            return kPatient;
        case 5:
        case 7:
        case 9:
        case 19:
            return kLanded;
        case 6:
        case 13:
        case 21:
        case 22:
            return kGreatWork;
        default:
            return {};
    }
}

// Engine-off career levels whose engine button shows its engine-off look at set-up.
constexpr std::initializer_list<int> kCareerOffIcon = {1, 3, 4, 6, 9, 18, 20, 23, 24};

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

        row.careerBriefing = kCareerBriefing[n - 1];
        row.careerOffIcon = listed(kCareerOffIcon, n);
        // Level 22 starts with the engine running yet opens on the first sequence.
        row.careerCutScene =
            row.start == kOff || n == 22 ? CareerCutScene::First : CareerCutScene::Second;
        row.careerStartPower = n == 2 || n == 5 ? 18.0f : 0.0f;
        row.careerShowsReturnEscort = n == 7 || n == 19;
        row.careerTimedEvent = n == 5              ? CareerTimedEvent::EngineFire
                               : n == 6 || n == 18 ? CareerTimedEvent::Escort
                               : n == 7 || n == 19 ? CareerTimedEvent::ReturnToBase
                                                   : CareerTimedEvent::None;
        row.careerSwitch = n == 6 || n == 18 ? CareerSwitch::Escort
                           : n == 13         ? CareerSwitch::Tanker13
                           : n == 21         ? CareerSwitch::Tanker21
                                             : CareerSwitch::None;
        row.careerArrival = n == 1              ? CareerArrival::LessonCamera
                            : n == 6 || n == 18 ? CareerArrival::EscortArrival
                                                : CareerArrival::GearTest;
        row.careerMessage = careerMessage(n);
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

Level noLevel(MissionRole mode, float startingThrottle) {
    Level row;
    row.mode = mode;
    row.start = kRun;
    row.startingThrottle = startingThrottle;
    return row;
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
    static const Level careerNone = noLevel(MissionRole::Career, 0.0f);
    static const Level fightingNone = [] {
        Level row = noLevel(MissionRole::Fighting, 1.0f);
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
