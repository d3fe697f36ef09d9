// The level table: what differs from one level to the next in each mode, in one place. The
// mission managers own it (each reads the row of the level it plays) and other modules reach a
// row only through the running mission's hooks, so a level fact is never written twice.
#pragma once

#include <array>
#include <string_view>

namespace contrail {

/// The two game modes; stored "Mode" 0 is career, any other value fighting.
enum class MissionRole { Career = 0, Fighting = 1 };

namespace levels {

/// Levels of each mode, numbered 1..kLevelCount.
inline constexpr int kLevelCount = 25;

/// How an aircraft waits at the start of a mission.
enum class StartKind {
    EngineOff,      ///< the player starts the engine with the engine button
    EngineRunning,  ///< the engine runs from the first frame
};

/// @name Career columns
/// Which of the aircraft's two intro sequences the briefing shows.
enum class CareerCutScene { First, Second };

/// What the career briefing's closing schedules besides the destination search.
enum class CareerTimedEvent {
    None,
    EngineFire,    ///< the engine catches fire 4 s in
    Escort,        ///< the aircraft to escort appears 4 s in
    ReturnToBase,  ///< the escorted aircraft leaves 4 s in
};

/// The cut-scene switch that the first ring starts, and whose aircraft it swaps in.
enum class CareerSwitch {
    None,
    Escort,    ///< level6ProtocolPlane and level6DummyF16
    Tanker13,  ///< level13fuelingPlane and level13Dummyplane
    Tanker21,  ///< level21fuelingPlane and level21Dummyplane
};

/// How the destination trigger ends a career level.
enum class CareerArrival {
    GearTest,       ///< fails with the gear up (plane index other than 0), else completes 0.2 s on
    LessonCamera,   ///< finishing camera, completes 2 s on, no gear test
    EscortArrival,  ///< completes 2 s on, no gear test and no finishing camera
};

/// One level of one mode. The row of a scene that plays no level (a test flight, a level number
/// outside 1..kLevelCount) has number 0 and follows no lesson.
struct Level {
    MissionRole mode = MissionRole::Career;
    /// 1..kLevelCount; 0 for no level.
    int number = 0;
    /// The plane index the mission forces, 0..4.
    int plane = 0;
    StartKind start = StartKind::EngineRunning;
    /// The throttle axis at the first frame: 1 makes the throttle rise from the first tick, 0
    /// holds it until the slider moves.
    float startingThrottle = 0.0f;
    /// Level 1 of either mode teaches the buttons: they are forced on whatever the stored
    /// choice, and the pitch button carries a hint.
    bool buttonLesson = false;
    /// The career flying lesson: roll buttons do nothing and the throttle slider reports to the
    /// lesson's hint chain.
    bool flyingLesson = false;

    /// @name Career columns (empty or neutral in fighting rows)
    /// The briefing typed out at set-up.
    std::string_view careerBriefing;
    /// An engine-off start shows the engine button's engine-off look.
    bool careerOffIcon = false;
    CareerCutScene careerCutScene = CareerCutScene::First;
    /// The maximum engine power an engine-running start sets first, in units of the flight
    /// model's default power (40); 0 leaves the aircraft's own.
    float careerStartPower = 0.0f;
    /// The escorted aircraft of the way back is shown at set-up.
    bool careerShowsReturnEscort = false;
    CareerTimedEvent careerTimedEvent = CareerTimedEvent::None;
    CareerSwitch careerSwitch = CareerSwitch::None;
    CareerArrival careerArrival = CareerArrival::GearTest;
    /// The pre-complete message; empty for none.
    std::string_view careerMessage;

    /// @name Fighting levels only (0 or false in career rows)
    /// Seconds of the count-down.
    float fightingTimeLimit = 0.0f;
    /// The aircraft's m_MaxEnginePower in the level.
    float fightingEnginePower = 0.0f;
    /// The gun's fire button is shown.
    bool fightingGun = false;
    /// The missile button is shown.
    bool fightingMissiles = false;
};

/// The row of a level; a number outside 1..kLevelCount gives the mode's no-level row.
const Level& level(MissionRole mode, int number);

/// Every row of a mode, level 1 first.
const std::array<Level, kLevelCount>& all(MissionRole mode);

}  // namespace levels
}  // namespace contrail
