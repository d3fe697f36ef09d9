// The level table: what differs from one level to the next in each mode, in one place. The
// mission managers own it (each reads the row of the level it plays) and other modules reach a
// row only through the running mission's hooks, so a level fact is never written twice.
#pragma once

#include <array>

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
