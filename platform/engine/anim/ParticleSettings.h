#pragma once
// How a ParticleEmitter emits, moves, colours and draws its particles. Plain values; change them before
// or while playing (a change of maxParticles takes effect at the next Play or Clear).
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/anim/AnimationCurve.h"
#include "platform/engine/anim/Gradient.h"
#include "platform/engine/render/BlendMode.h"
#include "platform/engine/render/Texture.h"

namespace engine {

// A value picked uniformly between min and max for each particle.
struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

// `count` particles at `time` seconds into each emission cycle, repeated `cycles` times `interval` apart.
struct ParticleBurst {
    float time = 0;
    int count = 0;
    int cycles = 1;
    float interval = 0.01f;
};

enum class EmitterShape {
    Point,   // at the emitter
    Box,     // anywhere inside boxSize, centred on the emitter
    Circle,  // inside a disc of `radius` (on its rim with emitFromEdge)
    Edge,    // along a horizontal line of `edgeLength`, centred on the emitter
};

enum class SimulationSpace {
    Local,  // particles move with the emitter
    World,  // particles stay where they were emitted when the emitter moves
};

enum class ParticleLook {
    Circle,   // soft-edged discs
    Texture,  // the texture, stretched over each particle's square (discs when it is empty)
};

struct ParticleSettings {
    // --- Main ---
    float duration = 5;      // seconds of one emission cycle
    bool looping = true;     // cycles again; otherwise emission stops after one cycle
    bool prewarm = false;    // a looping emitter starts as if one whole cycle had already run
    float startDelay = 0;    // seconds from Play to the first emission
    FloatRange lifetime{1};  // seconds
    FloatRange startSpeed{5};
    FloatRange startSize{1};  // world units across
    Color startColor = Color::White();
    std::optional<Color> startColorMax;  // when set, each particle's colour is a random blend of the two
    Vec2 gravity{0, 0};                  // world units per second squared
    int maxParticles = 1000;             // emission beyond this many live particles is dropped
    SimulationSpace space = SimulationSpace::Local;
    bool playOnAwake = true;
    bool useUnscaledTime = false;

    // --- Emission ---
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;

    // --- Shape ---
    EmitterShape shape = EmitterShape::Point;
    float direction = 90;  // degrees of the cone's axis: 0 = +x, 90 = +y
    float coneAngle = 0;   // degrees either side of the axis
    bool radial = false;   // Box/Circle/Edge: move away from the centre instead of along the cone
    Vec2 boxSize{1, 1};
    float radius = 1;
    bool emitFromEdge = false;
    float edgeLength = 1;

    // --- Over the particle's life (0 at birth, 1 at death) ---
    AnimationCurve sizeOverLifetime;  // multiplies the start size; empty = 1
    Gradient colorOverLifetime;       // multiplies the start colour; empty = white

    // --- Look ---
    ParticleLook look = ParticleLook::Circle;
    Texture texture;
    BlendMode blend = BlendMode::Alpha;
    int sortingLayer = 0;
    int sortingOrder = 0;

    // --- Randomness ---
    // With autoRandomSeed off, every Play from a stopped state replays the same particles from `seed`.
    uint32_t seed = 1;
    bool autoRandomSeed = true;
};

}  // namespace engine
