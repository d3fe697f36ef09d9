#include "tools/gameplay/city_part.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "art/scenery.h"

namespace contrail::gameplay {

namespace {

constexpr float kDegrees = kPi / 180.0f;

// A jet holding a turn's bank turns through about 2.3 degrees a second, which at approach speed
// (80) is a radius of 2000; the courses' turns are a little wider. Rings on a turn stand on its
// arc, ten or so degrees apart, so the straight line from one to the next never leaves the arc
// by more than a few units.
constexpr float kTurnRadius = 2200.0f;

// Both flights end on the same final: straight in from this far south of the touchdown, on the
// runway's centre line, with its last two rings on the 3.5-degree glide path (as the southward
// landings have them).
constexpr float kFinalLength = 2200.0f;
constexpr Spot kFinalRings[2] = {{0, 113, kNorthTouchdown.z - 1850},
                                 {0, 52, kNorthTouchdown.z - 850}};

// Level 25 flies down the avenue this high: under the roofs of the towers along it (56 and 84
// high), a ring's radius and a margin over the street.
constexpr float kAvenueHeight = 40.0f;
// The towers' walls stand this far either side of the avenue's middle: 25 beyond a ring's rim
// (30 from its centre), and 50 beyond the wingtips of a jet flying through the ring's middle.
constexpr float kAvenueHalfWidth = 55.0f;

// What no building may come nearer than to a flight's path between its rings: sideways, from
// the path to the footprint, for any building whose roof is less than kRoofClearance under the
// path there. A jet at approach speed holds its line and height that well, and a ring's rim
// (30 from its centre) stays clear of every wall and roof.
constexpr float kSideClearance = 40.0f;
constexpr float kRoofClearance = 40.0f;

// A flight laid out piece by piece from its start, then moved as a whole so that it ends on the
// final: a change of a piece never leaves the last turn short of the runway's line.
class Track {
  public:
    Track(float heading, float startHeight)
        : heading_(heading), startHeading_(heading), startHeight_(startHeight) {}

    /// Straight on; a ring at the end at `ringHeight` when it is given.
    Track& ahead(float distance, float ringHeight = -1.0f) {
        x_ += distance * std::sin(heading_ * kDegrees);
        z_ += distance * std::cos(heading_ * kDegrees);
        if (ringHeight >= 0.0f) {
            rings_.push_back({x_, ringHeight, z_});
        }
        return *this;
    }

    /// A turn of kTurnRadius by `degrees` (positive to the right) with `rings` rings on it at
    /// equal steps, the last where it ends, all at `height`.
    Track& turn(float degrees, int rings, float height) {
        const float step = degrees / static_cast<float>(rings);
        const float chord = 2.0f * kTurnRadius * std::sin(std::fabs(step) * kDegrees * 0.5f);
        for (int i = 0; i < rings; ++i) {
            const float middle = heading_ + step * 0.5f;
            x_ += chord * std::sin(middle * kDegrees);
            z_ += chord * std::cos(middle * kDegrees);
            heading_ += step;
            rings_.push_back({x_, height, z_});
        }
        return *this;
    }

    /// The flight moved so that where it ends (heading north) the final begins.
    CityFlight onFinal() const {
        const float dx = kNorthTouchdown.x - x_;
        const float dz = kNorthTouchdown.z - kFinalLength - z_;
        CityFlight flight{{dx, startHeight_, dz}, startHeading_, {}};
        for (const Spot& r : rings_) {
            flight.rings.push_back({r.x + dx, r.y, r.z + dz});
        }
        flight.rings.insert(flight.rings.end(), std::begin(kFinalRings), std::end(kFinalRings));
        return flight;
    }

  private:
    float x_ = 0.0f, z_ = 0.0f;
    float heading_;
    float startHeading_;
    float startHeight_;
    std::vector<Spot> rings_;
};

// Level 16: from the south-east over the western district at a height that clears its towers,
// on along the same line and one turn to the right onto the final.
CityFlight highFlight() {
    return Track(330.0f, 220.0f)
        .ahead(900, 170)
        .ahead(500, 110)
        .ahead(300, 110)
        .ahead(300, 110)
        .ahead(900, 115)
        .ahead(600)
        .turn(30, 3, 120)
        .onFinal();
}

// Level 25: lower, from the south down the eastern district's avenue, which curves 16 degrees
// to the left between towers taller than the flight; out of it, climbing, and a longer turn to
// the right onto the final.
CityFlight lowFlight() {
    return Track(340.0f, 160.0f)
        .ahead(800, 100)
        .ahead(700, kAvenueHeight)
        .turn(-16, 2, kAvenueHeight)
        .ahead(250, kAvenueHeight + 5)
        .ahead(900, 90)
        .ahead(700)
        .turn(40, 4, 110)
        .onFinal();
}

// A flight's path: its start, then its rings in turn, each point with its height.
std::vector<Spot> pathOf(const CityFlight& flight) {
    std::vector<Spot> path{flight.start};
    path.insert(path.end(), flight.rings.begin(), flight.rings.end());
    return path;
}

// Sideways distance from (x, z) to the path and the path's height at its nearest point.
struct Nearest {
    float distance = 1e9f;
    float height = 0.0f;
};
Nearest nearestOnPath(const std::vector<Spot>& path, float x, float z) {
    Nearest best;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Spot& a = path[i - 1];
        const Spot& b = path[i];
        const float ux = b.x - a.x, uz = b.z - a.z;
        const float length2 = ux * ux + uz * uz;
        const float t = length2 > 0.0f
                            ? std::clamp(((x - a.x) * ux + (z - a.z) * uz) / length2, 0.0f, 1.0f)
                            : 0.0f;
        const float d = std::hypot(x - (a.x + t * ux), z - (a.z + t * uz));
        if (d < best.distance) {
            best = {d, a.y + t * (b.y - a.y)};
        }
    }
    return best;
}

// The radius of a circle round a building's footprint, whichever way it is turned.
float footprintRadius(const art::CityItem& item) {
    return 0.5f * std::hypot(item.size.x, item.size.z);
}

art::CityItem building(int kind, float x, float z, float heading) {
    return {
        "city/building_" + std::to_string(kind), {x, 0.0f, z}, heading, art::buildingSize(kind)};
}

// The eastern district's avenue: level 25's path from a little before its entry ring to the
// ring where it leaves it, lined on both sides with towers, one every 50 along it.
std::vector<art::CityItem> avenueTowers(const CityFlight& low) {
    // Rings 2 to 5 of the low flight are the avenue's; ring 1 shows the way in.
    const Spot& before = low.rings[0];
    const Spot& entry = low.rings[1];
    const float inX = entry.x - before.x, inZ = entry.z - before.z;
    const float in = std::hypot(inX, inZ);
    std::vector<Spot> avenue{{entry.x - inX / in * 200.0f, 0.0f, entry.z - inZ / in * 200.0f}};
    avenue.insert(avenue.end(), low.rings.begin() + 1, low.rings.begin() + 5);
    // Tall kinds only: 6 (84 high) and 3 (56), in a pattern that does not repeat side to side.
    constexpr int kLeft[] = {6, 3, 3, 6, 3};
    constexpr int kRight[] = {3, 6, 3, 6, 6, 3};
    std::vector<art::CityItem> towers;
    int lot = 0;
    float carried = 0.0f;
    for (std::size_t i = 1; i < avenue.size(); ++i) {
        const Spot& a = avenue[i - 1];
        const Spot& b = avenue[i];
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        const float ux = (b.x - a.x) / length, uz = (b.z - a.z) / length;
        const float heading = std::atan2(ux, uz) / kDegrees;
        float along = carried;
        for (; along < length; along += 50.0f, ++lot) {
            const float x = a.x + ux * along, z = a.z + uz * along;
            for (int side : {-1, 1}) {
                const int kind = side < 0 ? kLeft[lot % 5] : kRight[lot % 6];
                const float offset = kAvenueHalfWidth + 0.5f * art::buildingSize(kind).x;
                // Right of the heading is (uz, -ux).
                towers.push_back(
                    building(kind, x + side * offset * uz, z - side * offset * ux, heading));
            }
        }
        carried = along - length;
    }
    return towers;
}

}  // namespace

CityFlight cityFlight(int level) {
    if (level == 16) {
        return highFlight();
    }
    if (level == 25) {
        return lowFlight();
    }
    return {};
}

Json cityPart() {
    const CityFlight high = cityFlight(16);
    const CityFlight low = cityFlight(25);
    const std::vector<Spot> paths[] = {pathOf(high), pathOf(low)};
    auto clearOfThePaths = [&](const art::CityItem& item) {
        for (const auto& path : paths) {
            const Nearest n = nearestOnPath(path, item.position.x, item.position.z);
            if (n.distance <= footprintRadius(item) + kSideClearance &&
                item.size.y >= n.height - kRoofClearance) {
                return false;
            }
        }
        return true;
    };
    std::vector<art::CityItem> items;
    for (const art::CityItem& tower : avenueTowers(low)) {
        if (clearOfThePaths(tower)) {
            items.push_back(tower);
        }
    }
    // The districts' blocks of lots: the western one along the high flight's three rings over
    // it, two either side of the avenue and one between the districts. Where lots overlap, the
    // one laid first keeps its building.
    const Spot& over = high.rings[2];
    const Spot& middle = low.rings[2];
    const std::vector<art::CityItem> blocks[] = {
        art::cityBlock({over.x, 0.0f, over.z}, 6, 6, 16),
        art::cityBlock({high.rings[1].x, 0.0f, high.rings[1].z}, 4, 4, 17),
        art::cityBlock({high.rings[3].x, 0.0f, high.rings[3].z}, 4, 4, 18),
        art::cityBlock({middle.x - 190.0f, 0.0f, middle.z - 60.0f}, 3, 6, 25),
        art::cityBlock({middle.x + 190.0f, 0.0f, middle.z + 60.0f}, 3, 6, 26),
        art::cityBlock({(over.x + middle.x) * 0.5f, 0.0f, (over.z + middle.z) * 0.5f}, 4, 4, 27),
    };
    for (const auto& block : blocks) {
        for (const art::CityItem& item : block) {
            const bool free = std::none_of(items.begin(), items.end(), [&](const art::CityItem& b) {
                return std::hypot(b.position.x - item.position.x, b.position.z - item.position.z) <=
                       footprintRadius(item) + footprintRadius(b) + 4.0f;
            });
            if (free && clearOfThePaths(item)) {
                items.push_back(item);
            }
        }
    }
    Json buildings = Json::array();
    for (const art::CityItem& item : items) {
        // On the ground at its lowest corner, so no wall stands on air.
        const float r = footprintRadius(item);
        float ground = 1e9f;
        for (float dx : {-r, r}) {
            for (float dz : {-r, r}) {
                ground = std::min(ground, groundHeight(item.position.x + dx, item.position.z + dz));
            }
        }
        const engine::Vec3& size = item.size;
        Json b = object(
            fmt::format("Building{}", buildings.size() + 1),
            Json::array({component("MeshRenderer", {{"mesh", item.mesh}}),
                         component("BoxCollider", {{"center", vec(0, size.y * 0.5f, 0)},
                                                   {"size", vec(size.x, size.y, size.z)}})}));
        b["tag"] = "Building";
        buildings.push_back(
            placed(std::move(b), {item.position.x, ground, item.position.z}, item.heading));
    }
    return object("City", Json::array(), std::move(buildings));
}

}  // namespace contrail::gameplay
