#pragma once
// A 2D particle system on its object: emits particles at a rate and in bursts from a shape, moves them
// under gravity, sizes and colours them over their life and draws them as one batch of quads.
//
//   auto& dust = object.AddComponent<engine::ParticleEmitter>();
//   auto& s = dust.Settings();
//   s.maxParticles = 10;
//   s.rateOverTime = 0;
//   s.bursts = {{0, 10}};
//   s.colorOverLifetime = engine::Gradient::Between(engine::Color::White(), engine::Color::Clear());
//   dust.Play();
//
// Timing. Stepped once per frame in the PreRender phase (AnimationSystem), after the clip players, by
// the scaled frame time (unscaled with settings.useUnscaledTime). Particles born inside a frame are
// placed and aged as of their birth moment, so a steady rate gives an even stream at any frame rate;
// bursts fire in the frame whose time span [start, end) holds their time.
//
// States. Play starts (from stopped: from the beginning, reseeding a fixed seed) or resumes (from
// paused). Stop ends emission and lets live particles finish (or clears them); the emitter counts as
// playing until the last one dies. Pause freezes everything. With playOnAwake the emitter plays at the
// first step after it is enabled (so settings made right after AddComponent apply); disabling it stops
// and clears it.
//
// Memory. Particles live in one flat array reserved to maxParticles at Play; dead ones are swapped out.
// The draw batch reuses its buffers. Nothing is allocated per frame once playing.
//
// Drawing. The emitter puts a CustomRenderer on its object (Drawer()) that cameras draw in sorting order;
// each step copies the settings' sorting layer and order, blend mode and the particles' bounds to it.
// Its colour tints every particle, so a clip or tween fading the object's "alpha" fades the particles.
// Draw(renderer) draws the particles in world units through the renderer's current transform.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/CustomRenderer.h"
#include "platform/engine/Ref.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/ParticleSettings.h"
#include "platform/engine/render/Vertex.h"

namespace engine {

class Renderer;

struct Particle {
    Vec2 position;  // world units: where it is (World space), or its offset from the emitter (Local)
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float size = 1;
    Color startColor;
    Color color;
};

enum class ParticleStopBehavior {
    StopEmitting,          // live particles finish their lives
    StopEmittingAndClear,  // they vanish at once
};

class ParticleEmitter : public Component, private AnimationClient {
public:
    ParticleEmitter() = default;
    ~ParticleEmitter() override;

    ParticleSettings& Settings() { return settings_; }
    const ParticleSettings& Settings() const { return settings_; }

    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause();
    // Removes every live particle.
    void Clear();
    // Emits `count` particles now (within maxParticles), whatever the state.
    void Emit(int count);
    // Advances by `seconds` in small steps, as if that much time had passed (from the start when restart).
    void Simulate(float seconds, bool restart = true);

    bool IsPlaying() const { return state_ == RunState::Playing; }
    bool IsPaused() const { return state_ == RunState::Paused; }
    bool IsStopped() const { return state_ == RunState::Stopped; }
    bool IsEmitting() const { return emitting_ && state_ == RunState::Playing; }
    // Emitting or has live particles.
    bool IsAlive() const { return IsEmitting() || !particles_.empty(); }
    int ParticleCount() const { return int(particles_.size()); }
    std::span<const Particle> Particles() const { return particles_; }
    Vec2 WorldPosition(const Particle& p) const;
    // Seconds into the current emission cycle.
    float Time() const { return float(cycleTime_); }
    // Particles born since the last Play from stopped (those dropped by a full emitter not counted).
    uint64_t EmittedCount() const { return emitted_; }

    // One step of `dt` seconds (the animation system calls it every frame; tests may call it directly).
    void Advance(float dt);
    // Draws the live particles, their colours multiplied by `tint`, with the settings' blend mode.
    void Draw(Renderer& renderer, Color tint = Color::White());
    // The component the cameras draw it through (made on Awake; removed with the emitter).
    CustomRenderer* Drawer() const { return drawer_.Get(); }
    // The world rectangle the live particles cover (empty at the emitter when there are none).
    Rect Bounds() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class RunState { Stopped, Playing, Paused };
    struct Rng {
        uint64_t state = 0;
        void Seed(uint32_t seed);
        uint32_t Next();
        float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
        float Range(FloatRange r) { return r.min + (r.max - r.min) * Unit(); }
    };

    void StepAnimation(float dt, float unscaledDt) override;
    void Restart();
    void Age(float dt);
    void EmitSpan(double dt);
    void Spawn(float ageOffset, Vec2 origin);
    Vec2 EmitterPosition() const;
    void Refresh(Particle& p) const;
    void SyncDrawer();

    ParticleSettings settings_;
    RunState state_ = RunState::Stopped;
    bool emitting_ = false;
    bool autoPlayPending_ = false;
    double cycleTime_ = 0;
    double delayLeft_ = 0;
    double rateCarry_ = 0;  // fraction of a particle owed by the rate
    Vec2 lastOrigin_;       // emitter position at the last step, for births between frames
    uint64_t emitted_ = 0;
    Rng rng_;
    Ref<CustomRenderer> drawer_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
