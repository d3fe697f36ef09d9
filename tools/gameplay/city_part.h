// The island's city on the flat ground south of the runway, and the two career flights that
// cross it: an air start south of the city, rings that lead over and between its towers, and on
// to a landing northwards on the island's runway. The city is laid out around the flights, so
// that no building stands in a ring or under a flight path closer than a jet can hold.
#pragma once

#include <vector>

#include "tools/gameplay/scene_parts.h"

namespace contrail::gameplay {

/// Where the wheels meet the runway landing northwards: in its south part, 300 into the strip
/// named "LandingRunways" (which runs from z -300 to 1500), on its surface.
inline constexpr Spot kNorthTouchdown{0.0f, 0.12f, 0.0f};

/// One flight over the city: where it starts (in the air), heading which way (degrees, 0 north
/// along +z) and the rings in the order they are flown, the last two on the northward final.
struct CityFlight {
    Spot start;
    float startHeading = 0.0f;
    std::vector<Spot> rings;
};

/// Level 16 crosses the city high over its western district's towers; level 25 flies lower,
/// down the avenue that curves between the eastern district's towers. Any other level: none.
CityFlight cityFlight(int level);

/// The city's buildings, each a "Building" with a box of its art size, on the ground.
Json cityPart();

}  // namespace contrail::gameplay
