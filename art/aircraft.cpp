/*
 * Builds the meshes of six aircraft in code and lists how their parts fit together. The body
 * functions drive a Shaper, which places lofts, panels and decals in a MeshBuilder piece by piece;
 * the same calls give the intact body or, with the pieces knocked apart and charred, the wreck.
 * Aircraft point along +z, with +y up and the right wing on +x. makeInfo() gives the parts their
 * mesh names and attachment points, and buildAircraftMeshes() builds meshes under the same names,
 * so the two have to change together, and attachment points have to follow the body geometry.
 */
#include "art/aircraft.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "art/mesh_builder.h"

namespace contrail::art {

namespace {

using engine::render::MeshData;

constexpr float kPi = std::numbers::pi_v<float>;

// The pieces a body breaks into when it crashes; the intact body builds them all in place.
enum Piece { kNose, kRear, kWingLeft, kWingRight, kExtra, kPieceCount };

// Gives all points of one cube-shaped cell, 2/3 of a unit wide, the same number: x = 0.5 gives
// floor(0.75) = 0 and x = 1 gives floor(1.5) = 1. Floor keeps the cells on either side of zero
// apart, where truncation would merge them. The step through int lets a negative cell wrap to a
// large unsigned value; converting a negative float straight to unsigned is undefined.
std::uint32_t hashCell(const Vec3& p) {
    auto cell = [](float v) {
        return static_cast<std::uint32_t>(static_cast<int>(std::floor(v * 1.5f)));
    };
    // A different multiplier for each axis keeps cells with swapped coordinates apart. The
    // products overflow, which for unsigned numbers simply wraps.
    std::uint32_t h = cell(p.x) * 73856093u ^ cell(p.y) * 19349663u ^ cell(p.z) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Soot in patches, with the odd glowing ember, so the wreck reads as burnt rather than grey.
Color charred(const Color& c, const Vec3& p) {
    // h has 1000 steps from 0 to 0.999. Above 0.95, about one cell in twenty, the patch becomes an
    // ember whatever its paint was.
    const float h = static_cast<float>(hashCell(p) % 1000u) / 1000.0f;
    if (h > 0.95f) {
        return Color(0.95f, 0.38f, 0.08f, 1.0f);
    }
    const Vec3 soot(0.07f, 0.065f, 0.06f);
    // The paint is dimmed to 60 percent, then moved 45 to 88 percent of the way to soot. White
    // where h = 0 ends up with red at 0.6 * 0.55 + 0.07 * 0.45 = 0.36, so some of the livery still
    // shows in the lighter patches.
    return Color(glm::mix(Vec3(c) * 0.6f, soot, 0.45f + 0.45f * h), 1.0f);
}

// Places the pieces of one body: in place, or knocked apart for the wreck.
struct Shaper {
    // Borrowed, so the builder has to outlive the Shaper.
    MeshBuilder& b;
    bool wreck = false;
    Mat4 base{1.0f};
    // Filled in for intact bodies too, but at() uses it only for a wreck.
    std::array<Mat4, kPieceCount> scatter{};
    Piece current = kNose;

    Shaper(MeshBuilder& builder, bool isWreck, float scale, float length, float span)
        : b(builder), wreck(isWreck), base(glm::scale(Mat4(1.0f), Vec3(scale))) {
        const float l = length / scale;
        const float s = span / scale;
        scatter[kNose] = placement(Vec3(0.0f, -0.03f * l, 0.05f * l), Vec3(9.0f, 6.0f, -14.0f));
        scatter[kRear] =
            placement(Vec3(0.04f * l, -0.06f * l, -0.06f * l), Vec3(-8.0f, -16.0f, 20.0f));
        scatter[kWingLeft] =
            placement(Vec3(-0.06f * s, -0.05f * l, -0.02f * l), Vec3(5.0f, 9.0f, 16.0f));
        scatter[kWingRight] =
            placement(Vec3(0.08f * s, -0.07f * l, 0.03f * l), Vec3(-4.0f, -14.0f, -11.0f));
        scatter[kExtra] = placement(Vec3(0.0f, -0.08f * l, 0.0f), Vec3(0.0f, 30.0f, 8.0f));
        if (wreck) {
            b.setColorFilter(charred);
        }
        piece(kNose);
    }
    // The body functions hold their Shaper as a local, so this runs before the caller takes the
    // mesh, and the builder is left without this body's colour filter or transform.
    ~Shaper() {
        b.setColorFilter({});
        b.resetTransform();
    }
    // Also drops a local placement set earlier with at(), so at() has to come after piece(). The
    // constructor selects the nose, so a body can draw at once.
    void piece(Piece p) {
        current = p;
        at(Mat4(1.0f));
    }
    /// Local placement inside the current piece.
    void at(const Mat4& local) {
        // Applied from right to left: the local placement in unscaled body units, then the
        // aircraft's scale, then the shift of the piece in a wreck. One set of numbers therefore
        // serves several sizes: a point at x = 1 lands at x = 1.3 on the intact seaplane.
        b.setTransform((wreck ? scatter[current] : Mat4(1.0f)) * base * local);
    }
    // A wing on each side: the right one as given, the left one its mirror image.
    void wings(const Panel& right, const Color& color) {
        // Mirroring flips only the x components: a root at 0.8 with a span of 6.0 becomes -0.8 and
        // -6.0. The normal has to flip too for upright panels such as the winglets, whose normal
        // lies along x.
        Panel left = right;
        left.root.x = -left.root.x;
        left.span.x = -left.span.x;
        left.normal.x = -left.normal.x;
        // Surfaces drawn while the rear is current are tailplanes and stay with it when it breaks
        // off. From another piece, each side goes to its own wing piece. The caller's piece is
        // restored at the end, but a placement set with at() is not.
        const Piece keep = current;
        piece(keep == kRear ? kRear : kWingRight);
        b.panel(right, color);
        piece(keep == kRear ? kRear : kWingLeft);
        b.panel(left, color);
        piece(keep);
    }
    // Debris around the wreck: a few dark slabs.
    void debris(float size) {
        if (!wreck) {
            return;
        }
        piece(kExtra);
        for (int i = 0; i < 5; ++i) {
            // Steps of 2.4 radians, about 137 degrees, spread the five slabs around the wreck
            // without lining them up. The ring is 1.4 times as long along the fuselage as across
            // it.
            const float a = static_cast<float>(i) * 2.4f;
            at(placement(
                Vec3(std::cos(a) * size, -0.15f * size, std::sin(a) * size * 1.4f),
                Vec3(20.0f * static_cast<float>(i), 37.0f * static_cast<float>(i), 11.0f)));
            // Later slabs are larger, by a factor from 0.6 to 1.2. With a size of 2.5 the first is
            // 0.5 * 0.6 * 2.5 * 0.4 = 0.3 wide and the fifth 0.6.
            b.box(Vec3(0.0f),
                  Vec3(0.5f, 0.08f, 0.35f) * (0.6f + 0.15f * static_cast<float>(i)) * size * 0.4f,
                  rgb(0x303030));
        }
    }
};

// Colours by angle around a fuselage of `segments`: 0 is the top, running to +x.
float segmentCos(int segment, int segments) {
    // Taken at the middle of the segment, so it is near 1 at the top, 0 at the sides and near -1
    // at the bottom. With ten segments, number 0 sits at 18 degrees (0.95), 2 and 7 at 90 and 270
    // degrees (0), and 4 and 5 beside the bottom (-0.95). The painters compare it with a threshold
    // to find the belly.
    return std::cos((static_cast<float>(segment) + 0.5f) * 2.0f * kPi /
                    static_cast<float>(segments));
}

// Gives a braced list a type, so profiles can be held in const auto variables. The numbers of a
// section are its z, half width, half height and the height of its centre.
std::vector<Section> slice(std::initializer_list<Section> sections) {
    return sections;
}

// --------------------------------------------------------------------------------------------
// Moving parts shared by several aircraft

MeshData propellerMesh(float radius, int blades, const Color& blade, const Color& tip,
                       const Color& spinner) {
    MeshBuilder b;
    // The proportions below are those of a propeller of radius 0.95. Others are stretched from it:
    // a radius of 1.15 gives k = 1.21.
    const float k = radius / 0.95f;
    b.cone(Vec3(0.0f, -0.05f * k, 0.0f), Vec3(0.0f, 0.38f * k, 0.0f), 0.17f * k, 10, spinner);
    b.cylinder(Vec3(0.0f, -0.14f * k, 0.0f), Vec3(0.0f, -0.05f * k, 0.0f), 0.17f * k, 0.17f * k, 10,
               shade(spinner, 0.8f));
    // Blades lie in the x-z plane, pitched, so the spin about y reads from every side.
    const Vec3 back = glm::normalize(Vec3(0.0f, -0.45f, -1.0f));
    const float rootChord = 0.22f * k;
    const float tipChord = 0.14f * k;
    const float r0 = 0.1f * k;
    const float rTip = radius * 0.86f;
    for (int i = 0; i < blades; ++i) {
        const float angle = 360.0f * static_cast<float>(i) / static_cast<float>(blades);
        b.setTransform(glm::rotate(Mat4(1.0f), glm::radians(angle), Vec3(0.0f, 1.0f, 0.0f)));
        // The blade is two panels, so its tip can have another colour. The chord at the joint is
        // read off the straight taper from root to tip, and the edges run through without a step.
        // At radius 0.95 the joint is at 0.817, 84 percent of the way out, where 0.22 tapering to
        // 0.14 gives 0.153.
        const float chordAtTip = glm::mix(rootChord, tipChord, (rTip - r0) / (radius - r0));
        // A panel's root is its leading edge and its chord runs along back. Starting half a chord
        // ahead centres the blade on its radius, and the second term of the span keeps it centred
        // as the chord narrows.
        Panel inner{.root = Vec3(r0, 0.0f, 0.0f) - back * (rootChord * 0.5f),
                    .span = Vec3(rTip - r0, 0.0f, 0.0f) - back * ((chordAtTip - rootChord) * 0.5f),
                    .rootChord = rootChord,
                    .tipChord = chordAtTip,
                    .thickness = 0.14f,
                    .normal = Vec3(0.0f, 1.0f, 0.0f),
                    .back = back};
        b.panel(inner, blade);
        Panel outer{
            .root = inner.root + inner.span,
            .span = Vec3(radius - rTip, 0.0f, 0.0f) - back * ((tipChord - chordAtTip) * 0.5f),
            .rootChord = chordAtTip,
            .tipChord = tipChord,
            .thickness = 0.14f,
            .normal = Vec3(0.0f, 1.0f, 0.0f),
            .back = back};
        b.panel(outer, tip);
    }
    return b.take();
}

// A disc in the propeller's plane, seen from both sides; uvs map the disc onto the whole
// texture, so a blur texture draws it.
MeshData blurDiscMesh(float radius) {
    MeshData mesh;
    const int segments = 20;
    // Each side has its own 21 vertices, since the normals differ, and lies 0.02 off the middle so
    // that the two faces do not share a plane.
    for (int side = 0; side < 2; ++side) {
        const float ny = side == 0 ? 1.0f : -1.0f;
        const auto center = static_cast<std::uint32_t>(mesh.positions.size());
        mesh.positions.push_back(Vec3(0.0f, 0.02f * ny, 0.0f));
        mesh.normals.push_back(Vec3(0.0f, ny, 0.0f));
        mesh.colors.push_back(Color(1.0f));
        mesh.uvs.push_back(Vec2(0.5f));
        for (int s = 0; s < segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec2 d(std::cos(a), std::sin(a));
            mesh.positions.push_back(Vec3(d.x * radius, 0.02f * ny, d.y * radius));
            mesh.normals.push_back(Vec3(0.0f, ny, 0.0f));
            mesh.colors.push_back(Color(1.0f));
            // The centre maps to (0.5, 0.5) and the rim to a circle of radius 0.5 around it: the
            // rim vertex on +x gets (1, 0.5).
            mesh.uvs.push_back(Vec2(0.5f) + d * 0.5f);
        }
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t i0 = center + 1 + static_cast<std::uint32_t>(s);
            // The modulo closes the ring: after vertex 19 comes vertex 0 again.
            const std::uint32_t i1 = center + 1 + static_cast<std::uint32_t>((s + 1) % segments);
            // Going from +x towards +z: cross(i0 - c, i1 - c) points down (-y) in these axes.
            if (side == 0) {
                // The upper face therefore takes the two rim vertices in reverse order to face +y,
                // and the lower face takes them as they come.
                mesh.indices.insert(mesh.indices.end(), {center, i1, i0});
            } else {
                mesh.indices.insert(mesh.indices.end(), {center, i0, i1});
            }
        }
    }
    return mesh;
}

// A turbofan's face: spinner with a painted swirl and blades in the x-y plane; it spins about z.
MeshData fanMesh(float radius, const Color& blade, const Color& spinner) {
    MeshBuilder b;
    const float r = radius;
    const std::vector<Section> cone = slice({{0.0f, 0.3f * r, 0.3f * r, 0.0f},
                                             {0.15f * r, 0.27f * r, 0.27f * r, 0.0f},
                                             {0.3f * r, 0.19f * r, 0.19f * r, 0.0f},
                                             {0.45f * r, 0.09f * r, 0.09f * r, 0.0f},
                                             {0.55f * r, 0.0f, 0.0f, 0.0f}});
    const Color swirl = rgb(0x202428);
    // The dark segment moves back by one with each band: segment 0 in band 0, 7 in band 1, 6 in
    // band 2 and 5 in band 3, which winds the stripe around the cone.
    b.loft(
        cone, 8, [&](int band, int seg) { return (seg + band) % 8 == 0 ? swirl : spinner; }, true);
    const int blades = 10;
    const Vec3 back = glm::normalize(Vec3(0.0f, -0.75f, -0.65f));
    for (int i = 0; i < blades; ++i) {
        const float angle = 360.0f * static_cast<float>(i) / static_cast<float>(blades);
        b.setTransform(glm::rotate(Mat4(1.0f), glm::radians(angle), Vec3(0.0f, 0.0f, 1.0f)));
        const float chord = 0.32f * r;
        // The blades reach 0.26 + 0.7 = 0.96 of the radius. On the airliner that is 0.91, inside
        // the dark intake disc of radius 1.02 behind them.
        b.panel({.root = Vec3(0.26f * r, 0.0f, 0.02f) - back * (chord * 0.5f),
                 .span = Vec3(0.7f * r, 0.0f, 0.0f),
                 .rootChord = chord,
                 .tipChord = chord * 1.1f,
                 .thickness = 0.08f,
                 .normal = Vec3(0.0f, 0.0f, 1.0f),
                 .back = back},
                blade);
    }
    return b.take();
}

// A gear leg hanging from its pivot at the origin, its wheel (or pair) at the bottom on an
// axle along x.
MeshData gearMesh(float leg, float wheel, bool twin, const Color& strut) {
    MeshBuilder b;
    // Strut thickness follows the wheel size, not the leg length; a wheel of radius 0.3 gives s =
    // 1.
    const float s = wheel / 0.3f;
    const Color tyre = rgb(0x1E1E22);
    const Color hub = rgb(0xD8DCE0);
    b.box(Vec3(0.0f, -0.04f * s, 0.0f), Vec3(0.22f, 0.08f, 0.22f) * s, strut);
    b.cylinder(Vec3(0.0f), Vec3(0.0f, -leg * 0.55f, 0.0f), 0.075f * s, 0.075f * s, 8, strut);
    // The thin lower tube starts at half the leg, inside the upper one, which ends at 55 percent,
    // so no gap shows between them.
    b.cylinder(Vec3(0.0f, -leg * 0.5f, 0.0f), Vec3(0.0f, -leg, 0.0f), 0.05f * s, 0.05f * s, 8,
               shade(strut, 1.3f));
    const float width = 0.55f * wheel;
    // Offsets are to the wheel centres. With a wheel radius of 0.6 a pair stands at -0.45 and
    // 0.45, each wheel 0.33 wide, which leaves the leg free between them.
    std::vector<float> offsets =
        twin ? std::vector<float>{-0.75f * wheel, 0.75f * wheel} : std::vector<float>{0.0f};
    if (twin) {
        b.cylinder(Vec3(offsets[0], -leg, 0.0f), Vec3(offsets[1], -leg, 0.0f), 0.04f * s, 0.04f * s,
                   6, strut);
    }
    for (float x : offsets) {
        // The axle is at -leg, so the lowest point of the part is leg plus wheel radius below the
        // pivot. The ground heights in makeInfo() count on that sum.
        const Vec3 c(x, -leg, 0.0f);
        const Vec3 half(width * 0.5f, 0.0f, 0.0f);
        b.cylinder(c - half, c + half, wheel, wheel, 12, tyre, false);
        // The hub is 8 percent wider than the tyre and sticks out on both sides; at equal width
        // its faces would coincide with the tyre's.
        b.cylinder(c - half * 1.08f, c + half * 1.08f, wheel * 0.5f, wheel * 0.5f, 8, hub, false);
    }
    return b.take();
}

// The flame starts at the origin and runs back along -z, so the part can be attached right at the
// end of the nozzle. The cones' bases are staggered by 0.02 to keep them out of one plane.
MeshData afterburnerMesh() {
    MeshBuilder b;
    // Layers from the outside in, each shorter and hotter; the alpha fades the outer sheath.
    b.cone(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -4.6f), 0.5f, 10,
           Color(1.0f, 0.42f, 0.1f, 0.45f));
    b.cone(Vec3(0.0f, 0.0f, 0.02f), Vec3(0.0f, 0.0f, -3.0f), 0.4f, 10,
           Color(1.0f, 0.72f, 0.25f, 0.7f));
    b.cone(Vec3(0.0f, 0.0f, 0.04f), Vec3(0.0f, 0.0f, -1.6f), 0.3f, 10,
           Color(0.75f, 0.85f, 1.0f, 0.9f));
    // Three bright knots inside the flame at z = -0.9, -1.8 and -2.7, with sizes falling from 1 to
    // 0.8 and 0.6.
    for (int i = 0; i < 3; ++i) {
        const float z = -0.9f - 0.9f * static_cast<float>(i);
        b.sphere(Vec3(0.0f, 0.0f, z),
                 Vec3(0.16f, 0.16f, 0.28f) * (1.0f - 0.2f * static_cast<float>(i)), 6, 3,
                 Color(1.0f, 0.95f, 0.8f, 0.9f));
    }
    return b.take();
}

// Spray thrown up by both floats of the seaplane, on the water plane (y = 0).
MeshData splashMesh(float floatSpacing) {
    MeshBuilder b;
    for (float x : {-floatSpacing * 0.5f, floatSpacing * 0.5f}) {
        for (int i = 0; i < 9; ++i) {
            // Nine jets fan out behind each float, from -80 to 80 degrees in steps of 20, with 0
            // pointing straight back along -z.
            const float a = (-80.0f + 20.0f * static_cast<float>(i)) * kPi / 180.0f;
            const Vec3 out(std::sin(a), 0.0f, -std::cos(a));
            // Perpendicular to out on the water plane; the foot of the jet is spread along it.
            const Vec3 side(out.z, 0.0f, -out.x);
            const float h = 1.0f + 0.6f * std::abs(std::sin(static_cast<float>(i) * 1.7f));
            const Vec3 root = Vec3(x, 0.0f, 0.0f) + out * 0.3f;
            // The extra -0.8 sweeps every jet backwards. For the middle one, i = 4, out is (0, 0,
            // -1), so the root is at z = -0.3 and the tip at -0.3 - 1.4 - 0.8 = -2.5, about 1.3
            // high.
            const Vec3 tip = root + out * 1.4f + Vec3(0.0f, h, 0.0f) + Vec3(0.0f, 0.0f, -0.8f);
            const Color foot(1.0f, 1.0f, 1.0f, 0.85f);
            // The same triangle in both windings, so the jet shows from either side.
            b.triangle(root - side * 0.35f, tip, root + side * 0.35f, foot);
            b.triangle(root + side * 0.35f, tip, root - side * 0.35f, foot);
        }
        // The sheet of spray trailing behind the step of the float.
        const Color sheet(0.9f, 0.97f, 1.0f, 0.6f);
        b.doubleQuad(Vec3(x - 0.4f, 0.0f, 0.0f), Vec3(x - 1.2f, 0.9f, -3.0f),
                     Vec3(x + 1.2f, 0.9f, -3.0f), Vec3(x + 0.4f, 0.0f, 0.0f), sheet);
    }
    return b.take();
}

// --------------------------------------------------------------------------------------------
// High-wing single: the trainer and, on floats and bigger, the seaplane

struct HighWingStyle {
    float scale = 1.0f;
    bool floats = false;
    Color body, trim, belly, wing, wingTip, tail, glass;
};

// All coordinates here are for scale 1 and the Shaper applies st.scale. A change of shape
// therefore reaches both the trainer and the seaplane, along with their wrecks.
void highWingBody(MeshBuilder& b, const HighWingStyle& st, bool wreck) {
    Shaper sh(b, wreck, st.scale, 8.3f * st.scale, 11.0f * st.scale);
    const int seg = 10;
    // The inner lambda outlives the call that makes it, so bandOffset, a parameter of that call,
    // has to be captured by value. The style and seg belong to the enclosing function and can be
    // held by reference until the loft is done.
    auto paint = [&](int bandOffset) {
        return [&, bandOffset](int band, int s) {
            const int bandIndex = band + bandOffset;
            const float c = segmentCos(s, seg);
            // A band is the stretch between two neighbouring sections. Band 1, from z = 2.6 to
            // 1.6, has the windscreen in its two top segments, and band 2, from 1.6 to 0.2, the
            // side windows one segment lower. The trim below runs along segments 2 and 7, exactly
            // at the sides.
            if ((bandIndex == 1 && (s == 0 || s == 9)) || (bandIndex == 2 && (s == 1 || s == 8))) {
                return st.glass;
            }
            if (s == 2 || s == 7) {
                return st.trim;
            }
            return c < -0.5f ? st.belly : st.body;
        };
    };
    const auto nose = slice({{3.3f, 0.42f, 0.42f, 0.0f},
                             {2.6f, 0.55f, 0.58f, 0.05f},
                             {1.6f, 0.58f, 0.74f, 0.14f},
                             {0.2f, 0.56f, 0.74f, 0.16f}});
    // Starts with the section the nose ends with, so the intact body closes at z = 0.2 and the
    // wreck breaks there. A change to one has to be made in both.
    const auto rear = slice({{0.2f, 0.56f, 0.74f, 0.16f},
                             {-1.2f, 0.48f, 0.62f, 0.18f},
                             {-2.8f, 0.28f, 0.40f, 0.28f},
                             {-4.9f, 0.08f, 0.14f, 0.42f}});
    sh.piece(kNose);
    b.loft(nose, seg, paint(0), true);
    sh.piece(kRear);
    // The nose has four sections and so three bands; an offset of 3 carries on the numbering, and
    // the rear gets no windows.
    b.loft(rear, seg, paint(3), true);
    b.panel({.root = Vec3(0.0f, 0.42f, -3.4f),
             .span = Vec3(0.0f, 1.35f, -0.6f),
             .rootChord = 1.3f,
             .tipChord = 0.7f,
             .thickness = 0.1f,
             .normal = Vec3(1.0f, 0.0f, 0.0f)},
            st.tail);
    // Drawn while the rear is current, so both tailplane halves stay on the tail in the wreck.
    sh.wings({.root = Vec3(0.0f, 0.36f, -3.85f),
              .span = Vec3(1.9f, 0.0f, -0.2f),
              .rootChord = 1.0f,
              .tipChord = 0.6f,
              .thickness = 0.1f},
             st.tail);
    // The wing: a plain slab with coloured tips, on top of the cabin.
    sh.piece(kNose);
    const float tipStart = 4.8f;
    // The coloured tip is a panel of its own from x = 4.8 to 5.5. The chord at the joint, 1.6
    // tapering to 1.2 at 87 percent of the way, is 1.25; both panels use it, and their edges meet.
    const float chordAtTip = glm::mix(1.6f, 1.2f, tipStart / 5.5f);
    sh.wings({.root = Vec3(0.0f, 0.95f, 1.0f),
              .span = Vec3(tipStart, 0.1f, 0.0f),
              .rootChord = 1.6f,
              .tipChord = chordAtTip,
              .thickness = 0.13f},
             st.wing);
    sh.wings({.root = Vec3(tipStart, 1.05f, 1.0f),
              .span = Vec3(5.5f - tipStart, 0.02f, 0.0f),
              .rootChord = chordAtTip,
              .tipChord = 1.2f,
              .thickness = 0.13f},
             st.wingTip);
    for (float side : {1.0f, -1.0f}) {
        // The struts belong to the wing pieces and tear off with them. The loop draws both sides
        // itself, as wings() takes only panels.
        sh.piece(side > 0.0f ? kWingRight : kWingLeft);
        b.cylinder(Vec3(0.5f * side, -0.35f, 0.4f), Vec3(2.7f * side, 0.98f, 0.3f), 0.04f, 0.04f, 5,
                   rgb(0xC8CCD0), false);
    }
    if (st.floats) {
        const auto hull = slice({{3.4f, 0.0f, 0.0f, -1.95f},
                                 {2.9f, 0.22f, 0.2f, -2.1f},
                                 {2.0f, 0.3f, 0.3f, -2.25f},
                                 {-1.0f, 0.3f, 0.3f, -2.3f},
                                 {-2.8f, 0.15f, 0.15f, -2.15f},
                                 {-3.4f, 0.0f, 0.0f, -2.05f}});
        const Color floatTop = st.trim;
        const Color floatBottom = rgb(0xF4F4F0);
        for (float side : {1.0f, -1.0f}) {
            sh.piece(side > 0.0f ? kWingRight : kWingLeft);
            // The hull profile is centred on x = 0 and moved out to its side. The placement is
            // reset before the legs, whose coordinates already contain 1.45 and would be moved
            // twice.
            sh.at(translation(Vec3(1.45f * side, 0.0f, 0.0f)));
            b.loft(
                hull, 8,
                [&](int, int s) { return segmentCos(s, 8) > 0.0f ? floatTop : floatBottom; }, true);
            sh.at(Mat4(1.0f));
            for (float z : {1.5f, -0.8f}) {
                b.cylinder(Vec3(1.45f * side, -2.0f, z), Vec3(0.42f * side, -0.45f, z), 0.05f,
                           0.05f, 5, rgb(0xC8CCD0), false);
            }
        }
        // The crossbars join both floats, so they go to the extra piece instead of to one side.
        sh.piece(kExtra);
        for (float z : {1.5f, -0.8f}) {
            b.cylinder(Vec3(-1.45f, -1.95f, z), Vec3(1.45f, -1.95f, z), 0.04f, 0.04f, 5,
                       rgb(0xC8CCD0), false);
        }
    }
    sh.debris(2.5f);
}

// --------------------------------------------------------------------------------------------
// Jetliners: the airliner and the tanker

struct JetlinerStyle {
    float scale = 1.0f;
    Color top, belly, cheat, tail, wing, engine, emblem;
    bool tanker = false;
};

// Written for scale 1 like the high-wing body. The tanker flag adds the refuelling pods and the
// boom's fairing; without it the same code gives the airliner.
void jetlinerBody(MeshBuilder& b, const JetlinerStyle& st, bool wreck) {
    Shaper sh(b, wreck, st.scale, 37.6f * st.scale, 35.0f * st.scale);
    const int seg = 12;
    const Color glass = rgb(0x1B2838);
    auto paint = [&](int bandOffset) {
        return [&, bandOffset](int band, int s) {
            const int bandIndex = band + bandOffset;
            // The cockpit windows are in band 1, centred 45 degrees to either side of the top.
            // Segments 3 and 8 lie just below the middle of the sides and carry the cheat line;
            // the belly colour starts with the next segment down.
            if (bandIndex == 1 && (s == 1 || s == 10)) {
                return glass;
            }
            if (s == 3 || s == 8) {
                return st.cheat;
            }
            return segmentCos(s, seg) < -0.4f ? st.belly : st.top;
        };
    };
    const auto nose = slice({{18.6f, 0.0f, 0.0f, -0.35f},
                             {18.1f, 0.8f, 0.75f, -0.3f},
                             {17.0f, 1.45f, 1.5f, -0.12f},
                             {15.2f, 1.9f, 1.98f, 0.0f},
                             {13.5f, 2.0f, 2.05f, 0.0f},
                             {2.0f, 2.0f, 2.05f, 0.0f}});
    const auto rear = slice({{2.0f, 2.0f, 2.05f, 0.0f},
                             {-10.0f, 2.0f, 2.05f, 0.0f},
                             {-14.0f, 1.5f, 1.6f, 0.45f},
                             {-17.5f, 0.7f, 0.8f, 1.1f},
                             {-19.0f, 0.25f, 0.3f, 1.5f}});
    sh.piece(kNose);
    b.loft(nose, seg, paint(0), true);
    // Cabin windows: a dotted row on each side, just above the cheat line.
    const float wy = 0.75f;
    // Solves the cabin's ellipse, with half width 2.0 and half height 2.05, for x at the windows'
    // height: 2.0 * sqrt(1 - 0.134) = 1.86. One value does for the whole row, because the section
    // is constant from z = 13.5 to -10.
    const float wx = 2.0f * std::sqrt(1.0f - (wy / 2.05f) * (wy / 2.05f));
    // The ellipse's normal is (x / a², y / b²), with 2.0² = 4 and 2.05² = 4.2, so the panes lie
    // flat on the curved skin.
    const Vec3 outward(wx / 4.0f, wy / 4.2f, 0.0f);
    for (float side : {1.0f, -1.0f}) {
        for (float z = 13.0f; z > -10.0f; z -= 0.95f) {
            // The fuselage splits at z = 2, and each window has to move with the half it sits on:
            // the one at 2.55 goes with the nose and the next, at 1.6, with the rear.
            sh.piece(z > 2.0f ? kNose : kRear);
            b.decal(Vec3(wx * side, wy, z), Vec3(outward.x * side, outward.y, 0.0f), Vec3(0, 0, 1),
                    0.32f, 0.42f, glass);
        }
    }
    sh.piece(kRear);
    b.loft(rear, seg, paint(5), true);
    b.panel({.root = Vec3(0.0f, 1.6f, -12.0f),
             .span = Vec3(0.0f, 6.8f, -4.8f),
             .rootChord = 5.5f,
             .tipChord = 2.2f,
             .thickness = 0.1f,
             .normal = Vec3(1.0f, 0.0f, 0.0f)},
            st.tail);
    for (float side : {1.0f, -1.0f}) {
        // A diamond emblem at the fin's thickest line, on each side.
        const float t = 0.45f;
        // The point on the leading edge 45 percent of the way up, (0, 4.66, -14.16). The chord
        // there is 4.0, and going back 35 percent of it reaches the thickest line at z = -15.57.
        // The fin is 0.1 chords thick, so 0.05 chords to the side is its surface. These numbers
        // repeat the fin panel above and have to follow it.
        const Vec3 lead = Vec3(0.0f, 1.6f, -12.0f) + Vec3(0.0f, 6.8f, -4.8f) * t;
        const float chord = glm::mix(5.5f, 2.2f, t);
        const Vec3 c = lead + Vec3(0.0f, 0.0f, -0.35f * chord);
        b.decal(c + Vec3(side * 0.05f * chord, 0.0f, 0.0f), Vec3(side, 0.0f, 0.0f),
                Vec3(0.0f, 0.7f, 0.7f), 1.3f, 1.3f, st.emblem);
    }
    sh.wings({.root = Vec3(0.8f, 0.9f, -13.6f),
              .span = Vec3(6.0f, 0.6f, -3.2f),
              .rootChord = 3.8f,
              .tipChord = 1.5f,
              .thickness = 0.1f},
             st.top);
    // Needed before the main wing: with the rear still current, wings() would take it for a
    // tailplane and leave it on the tail in the wreck.
    sh.piece(kNose);
    const Panel wing{.root = Vec3(1.2f, -1.3f, 4.0f),
                     .span = Vec3(15.8f, 1.4f, -7.6f),
                     .rootChord = 6.5f,
                     .tipChord = 1.6f,
                     .thickness = 0.11f};
    sh.wings(wing, st.wing);
    // The winglet starts where the wing ends, at (17.0, 0.1, -3.6), with the wing's tip chord of
    // 1.6 as its root chord. It is derived from the wing panel, so it follows when the wing is
    // moved.
    sh.wings({.root = wing.root + wing.span,
              .span = Vec3(0.25f, 1.6f, -0.9f),
              .rootChord = 1.6f,
              .tipChord = 0.8f,
              .thickness = 0.1f,
              .normal = Vec3(1.0f, 0.0f, 0.0f)},
             st.tail);
    // Engines hang under the wings on pylons; the fan part sits in front of the dark intake.
    const auto nacelle = slice({{1.5f, 0.65f, 0.65f, 0.0f},
                                {2.6f, 1.05f, 1.05f, 0.0f},
                                {5.0f, 1.2f, 1.2f, 0.0f},
                                {6.2f, 1.15f, 1.15f, 0.0f}});
    for (float side : {1.0f, -1.0f}) {
        sh.piece(side > 0.0f ? kWingRight : kWingLeft);
        // The nacelle and its end discs are built around their own axis and moved out under the
        // wing. The pylon after the reset uses body coordinates.
        sh.at(translation(Vec3(5.8f * side, -2.6f, 0.0f)));
        b.loft(
            nacelle, 10, [&](int band, int) { return band == 2 ? st.cheat : st.engine; }, true);
        b.cylinder(Vec3(0.0f, 0.0f, 6.15f), Vec3(0.0f, 0.0f, 6.22f), 1.02f, 1.02f, 10,
                   rgb(0x18191C), false);
        b.cylinder(Vec3(0.0f, 0.0f, 1.3f), Vec3(0.0f, 0.0f, 1.52f), 0.55f, 0.55f, 8, rgb(0x2A2A2E),
                   false);
        sh.at(Mat4(1.0f));
        b.box(Vec3(5.8f * side, -1.35f, 2.6f), Vec3(0.35f, 0.8f, 3.6f), st.engine);
        if (st.tanker) {
            // The pods end at z = -2 with their axis at y = -0.95, the point where makeInfo()
            // attaches the hoses.
            const float x = 11.0f * side;
            b.cylinder(Vec3(x, -0.95f, 1.0f), Vec3(x, -0.95f, -2.0f), 0.45f, 0.45f, 8, st.cheat);
            b.cone(Vec3(x, -0.95f, 1.0f), Vec3(x, -0.95f, 2.0f), 0.45f, 8, st.cheat);
            b.box(Vec3(x, -0.55f, 0.0f), Vec3(0.2f, 0.5f, 1.8f), st.wing);
        }
    }
    if (st.tanker) {
        // The boom's fairing under the tail cone.
        sh.piece(kRear);
        b.sphere(Vec3(0.0f, -0.3f, -17.0f), Vec3(0.6f, 0.5f, 1.4f), 8, 4, st.cheat, true);
    }
    sh.debris(8.0f);
}

// --------------------------------------------------------------------------------------------
// Medical twin: white, red crosses, T-tail

void medicBody(MeshBuilder& b, bool wreck) {
    Shaper sh(b, wreck, 1.0f, 14.2f, 17.0f);
    const Color white = rgb(0xF7F7F5);
    const Color red = rgb(0xE02A2A);
    const Color glass = rgb(0x1E3048);
    const int seg = 10;
    auto paint = [&](int bandOffset) {
        return [&, bandOffset](int band, int s) {
            const int bandIndex = band + bandOffset;
            // In band 1 the cockpit windows take two segments; the whole of band 0 is the red nose
            // cap. Segments 3 and 6 are the stripe, tested before the belly colour, which is left
            // with segments 4 and 5.
            if (bandIndex == 1 && (s == 1 || s == 8)) {
                return glass;
            }
            if (bandIndex == 0) {
                return red;
            }
            if (s == 3 || s == 6) {
                return red;
            }
            return segmentCos(s, seg) < -0.6f ? rgb(0xDADDE2) : white;
        };
    };
    const auto nose = slice({{7.0f, 0.0f, 0.0f, -0.2f},
                             {6.5f, 0.45f, 0.45f, -0.15f},
                             {5.5f, 0.75f, 0.8f, -0.02f},
                             {4.2f, 0.82f, 0.92f, 0.05f},
                             {0.5f, 0.82f, 0.92f, 0.05f}});
    const auto rear = slice({{0.5f, 0.82f, 0.92f, 0.05f},
                             {-3.0f, 0.75f, 0.85f, 0.1f},
                             {-5.5f, 0.4f, 0.5f, 0.45f},
                             {-7.2f, 0.12f, 0.18f, 0.8f}});
    sh.piece(kNose);
    b.loft(nose, seg, paint(0), true);
    for (float side : {1.0f, -1.0f}) {
        for (int i = 0; i < 5; ++i) {
            b.decal(Vec3(0.8f * side, 0.35f, 3.4f - 0.8f * static_cast<float>(i)),
                    Vec3(side, 0.35f, 0.0f), Vec3(0, 0, 1), 0.4f, 0.34f, glass);
        }
    }
    sh.piece(kRear);
    b.loft(rear, seg, paint(4), true);
    for (float side : {1.0f, -1.0f}) {
        const Vec3 c(0.77f * side, 0.1f, -2.1f);
        b.decal(c, Vec3(side, 0.0f, 0.0f), Vec3(0, 0, 1), 1.3f, 0.42f, red);
        b.decal(c, Vec3(side, 0.0f, 0.0f), Vec3(0, 0, 1), 0.42f, 1.3f, red);
    }
    const Vec3 finRoot(0.0f, 0.6f, -4.8f);
    const Vec3 finSpan(0.0f, 2.3f, -1.3f);
    b.panel({.root = finRoot,
             .span = finSpan,
             .rootChord = 2.2f,
             .tipChord = 1.4f,
             .thickness = 0.1f,
             .normal = Vec3(1.0f, 0.0f, 0.0f)},
            red);
    for (float side : {1.0f, -1.0f}) {
        // The fin's chord halfway up, between 2.2 and 1.4. As on the jetliners, 0.35 chords back
        // and 0.05 chords out is the surface at the thickest line.
        const float chord = 1.8f;
        const Vec3 c = finRoot + finSpan * 0.5f + Vec3(0.05f * chord * side, 0.0f, -0.35f * chord);
        b.decal(c, Vec3(side, 0.0f, 0.0f), Vec3(0, 0, 1), 0.7f, 0.22f, white);
        // The second bar of the cross is lifted by 0.001 so that the two do not flicker where they
        // overlap.
        b.decal(c + Vec3(0.001f * side, 0.0f, 0.0f), Vec3(side, 0.0f, 0.0f), Vec3(0, 0, 1), 0.22f,
                0.7f, white);
    }
    // Sits on top of the fin, at (0, 2.9, -6.2), so it has to follow any change to finRoot or
    // finSpan.
    sh.wings({.root = finRoot + finSpan - Vec3(0.0f, 0.0f, 0.1f),
              .span = Vec3(2.8f, 0.0f, -0.3f),
              .rootChord = 1.3f,
              .tipChord = 0.8f,
              .thickness = 0.1f},
             white);
    // A straight wing of constant chord, so its rear top face is flat enough for a cross.
    sh.piece(kNose);
    const float chord = 2.0f;
    const float thickness = 0.14f;
    // The white part reaches 7.8 and the red tip adds 0.7, which makes 8.5, half the span of 17.
    sh.wings({.root = Vec3(0.0f, -0.55f, 1.5f),
              .span = Vec3(7.8f, 0.0f, 0.0f),
              .rootChord = chord,
              .tipChord = chord,
              .thickness = thickness},
             white);
    sh.wings({.root = Vec3(7.8f, -0.55f, 1.5f),
              .span = Vec3(0.7f, 0.0f, 0.0f),
              .rootChord = chord,
              .tipChord = chord * 0.9f,
              .thickness = thickness},
             red);
    // Behind its thickest line, at 35 percent of the chord, the upper face falls by half the
    // thickness over the remaining 65 percent. This vector is perpendicular to that slope, so the
    // cross lies flat on it.
    const Vec3 faceNormal = glm::normalize(Vec3(0.0f, 0.65f, -thickness * 0.5f));
    for (float side : {1.0f, -1.0f}) {
        sh.piece(side > 0.0f ? kWingRight : kWingLeft);
        // The middle of the rear face: halfway between 35 and 100 percent of the chord is 67.5
        // percent, which gives z = 1.5 - 1.35 = 0.15. Half of the greatest half thickness is left
        // there, 0.07, hence y = -0.48.
        const Vec3 c(5.6f * side, -0.55f + thickness * chord * 0.25f, 1.5f - 0.675f * chord);
        b.decal(c, faceNormal, Vec3(1, 0, 0), 1.1f, 0.36f, red);
        b.decal(c + faceNormal * 0.001f, faceNormal, Vec3(1, 0, 0), 0.36f, 1.1f, red);
        const auto nacelle = slice({{3.3f, 0.0f, 0.0f, -0.35f},
                                    {3.0f, 0.35f, 0.38f, -0.35f},
                                    {2.0f, 0.45f, 0.5f, -0.4f},
                                    {-0.3f, 0.4f, 0.45f, -0.45f},
                                    {-1.5f, 0.1f, 0.12f, -0.45f}});
        sh.at(translation(Vec3(2.8f * side, 0.0f, 0.0f)));
        b.loft(
            nacelle, 8, [&](int band, int) { return band == 0 ? red : white; }, true);
        sh.at(Mat4(1.0f));
    }
    sh.debris(3.0f);
}

// --------------------------------------------------------------------------------------------
// Jet fighter: swept wing, single fin, bubble canopy, afterburner nozzle

void jetBody(MeshBuilder& b, bool wreck) {
    Shaper sh(b, wreck, 1.0f, 15.1f, 10.0f);
    const Color top = rgb(0x5B7FA6);
    const Color belly = rgb(0xB9C6D3);
    const Color accent = rgb(0xF05A28);
    const Color dark = rgb(0x2A2F36);
    const int seg = 10;
    auto paint = [&](int bandOffset) {
        return [&, bandOffset](int band, int s) {
            const int bandIndex = band + bandOffset;
            // Band 0 is the dark nose tip, and the accent is a short flash on both sides in band
            // 2, from z = 6 to 4.
            if (bandIndex == 0) {
                return dark;
            }
            if (bandIndex == 2 && (s == 2 || s == 7)) {
                return accent;
            }
            return segmentCos(s, seg) < -0.2f ? belly : top;
        };
    };
    const auto nose = slice({{8.2f, 0.0f, 0.0f, -0.05f},
                             {7.4f, 0.18f, 0.2f, -0.05f},
                             {6.0f, 0.45f, 0.5f, 0.0f},
                             {4.0f, 0.62f, 0.7f, 0.05f},
                             {1.0f, 0.75f, 0.75f, 0.0f}});
    const auto rear =
        slice({{1.0f, 0.75f, 0.75f, 0.0f}, {-3.5f, 0.75f, 0.72f, 0.0f}, {-5.8f, 0.6f, 0.6f, 0.0f}});
    sh.piece(kNose);
    b.loft(nose, seg, paint(0), true);
    b.sphere(Vec3(0.0f, 0.6f, 3.6f), Vec3(0.42f, 0.45f, 1.6f), 8, 6, rgb(0x2C3E5C), true);
    b.box(Vec3(0.0f, -0.7f, 2.0f), Vec3(1.0f, 0.55f, 2.6f), belly);
    // The dark intake opening lies on the front face of the box above: centre 2.0 plus half its
    // length of 2.6 is 3.3.
    b.decal(Vec3(0.0f, -0.7f, 3.3f), Vec3(0, 0, 1), Vec3(1, 0, 0), 0.85f, 0.4f, rgb(0x111316));
    sh.piece(kRear);
    b.loft(rear, seg, paint(4), true);
    // The nozzle starts just inside the fuselage's end at -5.8 and ends at -6.9, where makeInfo()
    // attaches the afterburner.
    b.cylinder(Vec3(0.0f, 0.0f, -5.75f), Vec3(0.0f, 0.0f, -6.9f), 0.6f, 0.5f, 10, rgb(0x4A4E55),
               false);
    b.cylinder(Vec3(0.0f, 0.0f, -6.9f), Vec3(0.0f, 0.0f, -6.93f), 0.42f, 0.42f, 10, rgb(0x120C0A),
               false);
    const Vec3 finRoot(0.0f, 0.6f, -2.6f);
    const Vec3 finSpan(0.0f, 3.0f, -2.2f);
    // The fin is split at 80 percent of its height to colour the top. Both panels use the chord
    // there, 3.2 tapering to 1.1, which is 1.52, and so form one straight outline.
    b.panel({.root = finRoot,
             .span = finSpan * 0.8f,
             .rootChord = 3.2f,
             .tipChord = glm::mix(3.2f, 1.1f, 0.8f),
             .thickness = 0.07f,
             .normal = Vec3(1.0f, 0.0f, 0.0f)},
            top);
    b.panel({.root = finRoot + finSpan * 0.8f,
             .span = finSpan * 0.2f,
             .rootChord = glm::mix(3.2f, 1.1f, 0.8f),
             .tipChord = 1.1f,
             .thickness = 0.07f,
             .normal = Vec3(1.0f, 0.0f, 0.0f)},
            accent);
    sh.wings({.root = Vec3(0.5f, -0.05f, -3.8f),
              .span = Vec3(2.6f, -0.3f, -1.6f),
              .rootChord = 2.3f,
              .tipChord = 0.8f,
              .thickness = 0.06f},
             top);
    sh.piece(kNose);
    sh.wings({.root = Vec3(0.6f, -0.05f, 2.2f),
              .span = Vec3(4.7f, -0.05f, -3.6f),
              .rootChord = 5.2f,
              .tipChord = 1.3f,
              .thickness = 0.06f},
             top);
    for (float side : {1.0f, -1.0f}) {
        sh.piece(side > 0.0f ? kWingRight : kWingLeft);
        // The wing ends at 0.6 + 4.7 = 5.3. With a radius of 0.09 the rod spans 5.29 to 5.47 and
        // just touches the tip.
        const float x = 5.38f * side;
        b.cylinder(Vec3(x, -0.12f, -3.3f), Vec3(x, -0.12f, 0.2f), 0.09f, 0.09f, 6, rgb(0xF2F2F2),
                   false);
        b.cone(Vec3(x, -0.12f, 0.2f), Vec3(x, -0.12f, 0.75f), 0.09f, 6, accent);
    }
    sh.debris(2.5f);
}

// --------------------------------------------------------------------------------------------
// The table of aircraft and their parts

const HighWingStyle kTrainer{.scale = 1.0f,
                             .floats = false,
                             .body = rgb(0xFFC23A),
                             .trim = rgb(0x2E63D8),
                             .belly = rgb(0xF6F4EE),
                             .wing = rgb(0xFFC23A),
                             .wingTip = rgb(0x2E63D8),
                             .tail = rgb(0x2E63D8),
                             .glass = rgb(0x1E3048)};
// The scale is also used by makeInfo() and buildAircraftMeshes() for the separate parts, so a new
// value here resizes the body, the propeller and the attachment points together.
const HighWingStyle kSeaplane{.scale = 1.3f,
                              .floats = true,
                              .body = rgb(0x17A99A),
                              .trim = rgb(0xFFD23F),
                              .belly = rgb(0xF6F4EE),
                              .wing = rgb(0xF6F4EE),
                              .wingTip = rgb(0x17A99A),
                              .tail = rgb(0x17A99A),
                              .glass = rgb(0x1E3048)};
const JetlinerStyle kAirliner{.scale = 1.0f,
                              .top = rgb(0xF8F8F6),
                              .belly = rgb(0x2B4FA8),
                              .cheat = rgb(0x2B7FE0),
                              .tail = rgb(0x2B4FA8),
                              .wing = rgb(0xC9CFD6),
                              .engine = rgb(0xE4E7EA),
                              .emblem = rgb(0xFFC43D)};
const JetlinerStyle kTanker{.scale = 1.15f,
                            .top = rgb(0xA9B3BC),
                            .belly = rgb(0x7E8993),
                            .cheat = rgb(0xF2B632),
                            .tail = rgb(0x6C7782),
                            .wing = rgb(0x98A2AB),
                            .engine = rgb(0xB8C0C8),
                            .emblem = rgb(0xF2B632),
                            .tanker = true};

// The one place where mesh names are put together: kind "jet" and part "body" give
// "aircraft/jet/body". The part table and the mesh builder both call it, and a part finds its mesh
// only if both pass the same words.
std::string meshName(const std::string& kind, const char* part) {
    return "aircraft/" + kind + "/" + part;
}

std::vector<AircraftInfo> makeInfo() {
    // Propellers and blur discs are modelled to spin about y. A quarter turn about x lays that
    // axis along z, with the spinner pointing forward.
    const Vec3 spinUp(90.0f, 0.0f, 0.0f);
    auto standard = [](const std::string& kind) {
        return std::vector<AircraftPart>{{"PlaneBody", meshName(kind, "body"), {}, {}},
                                         {"ExplodedBody", meshName(kind, "wreck"), {}, {}}};
    };
    // main is the right leg's pivot; the left one mirrors its x. Both use the same mesh, which is
    // symmetrical across x.
    auto gear = [](std::vector<AircraftPart>& parts, const std::string& kind, const Vec3& front,
                   const Vec3& main) {
        parts.push_back({"GearFront", meshName(kind, "gear_front"), front, {}});
        parts.push_back(
            {"GearLeft", meshName(kind, "gear_main"), Vec3(-main.x, main.y, main.z), {}});
        parts.push_back({"GearRight", meshName(kind, "gear_main"), main, {}});
    };
    std::vector<AircraftInfo> all;

    // The numbers are span, length and the distance from the origin down to the ground. The last
    // has to match the gear: the main pivot at -0.55, a leg of 0.95 and a wheel of 0.27 make 1.77,
    // and the front one, 0.45 + 1.1 + 0.22, makes the same. The other wheeled aircraft add up
    // likewise, so a change to a leg, wheel or pivot has to keep the sums equal.
    AircraftInfo trainer{"trainer", 11.0f, 8.3f, 1.77f, standard("trainer")};
    trainer.parts.push_back(
        {"Propeller", meshName("trainer", "propeller"), Vec3(0, 0, 3.35f), spinUp});
    trainer.parts.push_back(
        {"PropellerBlur", meshName("trainer", "propeller_blur"), Vec3(0, 0, 3.35f), spinUp});
    gear(trainer.parts, "trainer", Vec3(0.0f, -0.45f, 2.5f), Vec3(1.0f, -0.55f, 0.1f));
    all.push_back(trainer);

    AircraftInfo airliner{"airliner", 35.0f, 37.6f, 4.2f, standard("airliner")};
    airliner.parts.push_back(
        {"FanLeft", meshName("airliner", "fan"), Vec3(-5.8f, -2.6f, 6.25f), {}});
    airliner.parts.push_back(
        {"FanRight", meshName("airliner", "fan"), Vec3(5.8f, -2.6f, 6.25f), {}});
    gear(airliner.parts, "airliner", Vec3(0.0f, -1.9f, 14.5f), Vec3(3.0f, -1.5f, -1.2f));
    all.push_back(airliner);

    AircraftInfo medic{"medic", 17.0f, 14.2f, 2.03f, standard("medic")};
    for (float side : {-1.0f, 1.0f}) {
        const std::string suffix = side < 0.0f ? "Left" : "Right";
        // On the nacelle's axis, 2.8 to the side, just ahead of its tip at z = 3.3.
        const Vec3 at(2.8f * side, -0.35f, 3.35f);
        medic.parts.push_back({"Propeller" + suffix, meshName("medic", "propeller"), at, spinUp});
        medic.parts.push_back(
            {"PropellerBlur" + suffix, meshName("medic", "propeller_blur"), at, spinUp});
    }
    gear(medic.parts, "medic", Vec3(0.0f, -0.6f, 5.0f), Vec3(2.8f, -0.7f, 0.2f));
    all.push_back(medic);

    AircraftInfo jet{"jet", 10.8f, 15.1f, 2.6f, standard("jet")};
    jet.parts.push_back(
        {"Afterburner", meshName("jet", "afterburner"), Vec3(0.0f, 0.0f, -6.9f), {}});
    gear(jet.parts, "jet", Vec3(0.0f, -0.7f, 5.0f), Vec3(1.2f, -0.6f, -0.5f));
    all.push_back(jet);

    // The meshes come out in their final size, so attachment points given for scale 1 are
    // multiplied here. The splash sits at the keels' lowest point: the hull's centre at -2.3 minus
    // its half height of 0.3 gives -2.6.
    const float s = kSeaplane.scale;
    AircraftInfo seaplane{"seaplane", 11.0f * s, 8.3f * s, 2.6f * s, standard("seaplane")};
    seaplane.parts.push_back(
        {"Propeller", meshName("seaplane", "propeller"), Vec3(0, 0, 3.35f * s), spinUp});
    seaplane.parts.push_back(
        {"PropellerBlur", meshName("seaplane", "propeller_blur"), Vec3(0, 0, 3.35f * s), spinUp});
    seaplane.parts.push_back(
        {"SeaSplash", meshName("seaplane", "splash"), Vec3(0.0f, -2.6f * s, -1.0f * s), {}});
    all.push_back(seaplane);

    const float t = kTanker.scale;
    // Lists its only body by hand, because standard() would add a wreck, and no wreck mesh is
    // built for the tanker. It has no landing gear parts either.
    AircraftInfo tanker{"tanker",
                        35.0f * t,
                        37.6f * t,
                        4.2f * t,
                        {{"PlaneBody", meshName("tanker", "body"), {}, {}}}};
    tanker.parts.push_back(
        {"FanLeft", meshName("tanker", "fan"), Vec3(-5.8f, -2.6f, 6.25f) * t, {}});
    tanker.parts.push_back(
        {"FanRight", meshName("tanker", "fan"), Vec3(5.8f, -2.6f, 6.25f) * t, {}});
    // 335 degrees about x is a turn back by 25, which lowers the far end of the boom behind the
    // tail.
    tanker.parts.push_back(
        {"Boom", meshName("tanker", "boom"), Vec3(0.0f, -0.5f, -17.6f) * t, Vec3(335.0f, 0, 0)});
    tanker.parts.push_back(
        {"DrogueLeft", meshName("tanker", "drogue"), Vec3(-11.0f, -0.95f, -2.0f) * t, {}});
    tanker.parts.push_back(
        {"DrogueRight", meshName("tanker", "drogue"), Vec3(11.0f, -0.95f, -2.0f) * t, {}});
    all.push_back(tanker);
    return all;
}

// The origin is the pivot ball, so turning the part swings the boom around it. The boom runs 13
// back along -z, with a thinner inner tube from -8 and two small fins. Sizes are final;
// kTanker.scale is not applied to them.
MeshData boomMesh() {
    MeshBuilder b;
    const Color grey = rgb(0x9AA4AD);
    const Color stripe = rgb(0xF2B632);
    b.sphere(Vec3(0.0f), Vec3(0.35f), 8, 4, grey, true);
    b.cylinder(Vec3(0.0f), Vec3(0.0f, 0.0f, -8.0f), 0.28f, 0.24f, 8, grey);
    b.cylinder(Vec3(0.0f, 0.0f, -8.0f), Vec3(0.0f, 0.0f, -12.5f), 0.14f, 0.12f, 8, stripe);
    b.cone(Vec3(0.0f, 0.0f, -12.5f), Vec3(0.0f, 0.0f, -13.0f), 0.12f, 8, rgb(0x40454A));
    for (float side : {1.0f, -1.0f}) {
        b.panel({.root = Vec3(0.2f * side, 0.0f, -6.0f),
                 .span = Vec3(1.6f * side, 0.7f, -0.4f),
                 .rootChord = 1.1f,
                 .tipChord = 0.6f,
                 .thickness = 0.1f},
                grey);
    }
    return b.take();
}

// Starts at the origin, where the hose leaves the pod, and trails back along -z: 15 of hose, a
// short collar and the basket, which ends at -16.4.
MeshData drogueMesh() {
    MeshBuilder b;
    b.cylinder(Vec3(0.0f), Vec3(0.0f, 0.0f, -15.0f), 0.08f, 0.08f, 6, rgb(0x30343A));
    b.cylinder(Vec3(0.0f, 0.0f, -15.0f), Vec3(0.0f, 0.0f, -15.4f), 0.2f, 0.2f, 8, rgb(0xD0D4D8));
    // The basket: an open cone of struts flaring backwards, red and white.
    for (int i = 0; i < 8; ++i) {
        // Each of the eight strips spans 45 degrees, and the last one ends where the first begins.
        // The even number keeps red and white alternating across that seam.
        const float a = 2.0f * kPi * static_cast<float>(i) / 8.0f;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / 8.0f;
        const Vec3 r0(std::cos(a), std::sin(a), 0.0f);
        const Vec3 r1(std::cos(a1), std::sin(a1), 0.0f);
        const Color c = i % 2 == 0 ? rgb(0xE53935) : rgb(0xF5F5F5);
        const Vec3 p0 = Vec3(0, 0, -15.4f) + r0 * 0.2f, p1 = Vec3(0, 0, -15.4f) + r1 * 0.2f;
        const Vec3 q0 = Vec3(0, 0, -16.4f) + r0 * 0.65f, q1 = Vec3(0, 0, -16.4f) + r1 * 0.65f;
        // Widens from the collar's radius of 0.2 to 0.65 over a length of 1. It is drawn from both
        // sides because the basket is open and its inside can be seen.
        b.doubleQuad(p0, q0, q1, p1, c);
    }
    return b.take();
}

}  // namespace

// Built on the first call and unchanged afterwards, so references and pointers into it stay good
// for the rest of the program.
const std::vector<AircraftInfo>& aircraftInfo() {
    static const std::vector<AircraftInfo> info = makeInfo();
    return info;
}

// Compares the exact name, case included. An unknown kind gives nullptr, which the caller has to
// check; a found entry belongs to the table.
const AircraftInfo* findAircraft(const std::string& kind) {
    for (const AircraftInfo& info : aircraftInfo()) {
        if (info.kind == kind) {
            return &info;
        }
    }
    return nullptr;
}

// Returns each mesh with the name that aircraftInfo() lists for it. The numbers passed here, such
// as leg lengths, wheel radii and float spacing, are tied to the attachment points in makeInfo().
std::vector<std::pair<std::string, MeshData>> buildAircraftMeshes() {
    std::vector<std::pair<std::string, MeshData>> out;
    auto body = [&](const std::string& kind, auto&& build) {
        // Runs the same body function twice, each time with a new builder, so wreck and intact
        // body cannot drift apart in shape or paint.
        for (bool wreck : {false, true}) {
            MeshBuilder b;
            build(b, wreck);
            out.emplace_back(meshName(kind, wreck ? "wreck" : "body"), b.take());
        }
    };
    const Color bladeGrey = rgb(0x33373D);
    body("trainer", [](MeshBuilder& b, bool w) { highWingBody(b, kTrainer, w); });
    out.emplace_back(meshName("trainer", "propeller"),
                     propellerMesh(0.95f, 2, bladeGrey, rgb(0xFFC23A), rgb(0xE9ECEF)));
    // The same radius as the propeller it stands in for, so the disc covers exactly the circle the
    // blades sweep.
    out.emplace_back(meshName("trainer", "propeller_blur"), blurDiscMesh(0.95f));
    out.emplace_back(meshName("trainer", "gear_front"),
                     gearMesh(1.1f, 0.22f, false, rgb(0xE9ECEF)));
    out.emplace_back(meshName("trainer", "gear_main"),
                     gearMesh(0.95f, 0.27f, false, rgb(0xE9ECEF)));

    body("airliner", [](MeshBuilder& b, bool w) { jetlinerBody(b, kAirliner, w); });
    out.emplace_back(meshName("airliner", "fan"), fanMesh(0.95f, rgb(0x4A5058), rgb(0xE9ECEF)));
    out.emplace_back(meshName("airliner", "gear_front"),
                     gearMesh(1.85f, 0.45f, true, rgb(0xBFC5CC)));
    out.emplace_back(meshName("airliner", "gear_main"), gearMesh(2.1f, 0.6f, true, rgb(0xBFC5CC)));

    body("medic", [](MeshBuilder& b, bool w) { medicBody(b, w); });
    out.emplace_back(meshName("medic", "propeller"),
                     propellerMesh(1.15f, 3, bladeGrey, rgb(0xF7F7F5), rgb(0xE02A2A)));
    out.emplace_back(meshName("medic", "propeller_blur"), blurDiscMesh(1.15f));
    out.emplace_back(meshName("medic", "gear_front"), gearMesh(1.18f, 0.25f, false, rgb(0xBFC5CC)));
    out.emplace_back(meshName("medic", "gear_main"), gearMesh(1.0f, 0.33f, true, rgb(0xBFC5CC)));

    body("jet", [](MeshBuilder& b, bool w) { jetBody(b, w); });
    out.emplace_back(meshName("jet", "afterburner"), afterburnerMesh());
    out.emplace_back(meshName("jet", "gear_front"), gearMesh(1.6f, 0.3f, false, rgb(0xBFC5CC)));
    out.emplace_back(meshName("jet", "gear_main"), gearMesh(1.6f, 0.4f, false, rgb(0xBFC5CC)));

    body("seaplane", [](MeshBuilder& b, bool w) { highWingBody(b, kSeaplane, w); });
    const float s = kSeaplane.scale;
    out.emplace_back(meshName("seaplane", "propeller"),
                     propellerMesh(0.95f * s, 3, bladeGrey, rgb(0xFFD23F), rgb(0x17A99A)));
    out.emplace_back(meshName("seaplane", "propeller_blur"), blurDiscMesh(0.95f * s));
    // The floats stand 1.45 to either side of the middle, so their spacing is 2.9 before scaling.
    out.emplace_back(meshName("seaplane", "splash"), splashMesh(2.9f * s));

    {
        // Built without the body() helper, which would add a wreck as well.
        MeshBuilder b;
        jetlinerBody(b, kTanker, false);
        out.emplace_back(meshName("tanker", "body"), b.take());
    }
    out.emplace_back(meshName("tanker", "fan"),
                     fanMesh(0.95f * kTanker.scale, rgb(0x4A5058), rgb(0xB8C0C8)));
    out.emplace_back(meshName("tanker", "boom"), boomMesh());
    out.emplace_back(meshName("tanker", "drogue"), drogueMesh());
    return out;
}

}  // namespace contrail::art
