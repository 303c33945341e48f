/*
 * Simulates and draws one emitter's particles. A step goes through Advance, which ages the live
 * particles, lets EmitSpan work out the births that fall inside the step, and copies the new
 * bounds to the drawer component; Draw later turns the same array into quads. Control calls change
 * only the run state, the emitting flag and the timers that Advance reads. Stopped implies that no
 * particles are alive, which is why Restart doesn't clear the array. Births are interpolated
 * between the emitter's last and current positions, so lastOrigin_ must be refreshed on every
 * step, even an idle one.
 */
#include "platform/engine/anim/ParticleEmitter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/engine/GameObject.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

namespace {

constexpr int MAX_PARTICLES_CAP = 100000;  // a bound on the reserve, whatever the settings say
constexpr double SIMULATE_STEP = 1.0 / 30;

// A white disc with an anti-aliased rim: the look of ParticleLook::Circle.
const Texture& DiscTexture() {
    static const Texture disc = [] {
        constexpr int SIZE = 64;
        Image image(SIZE, SIZE);
        const float c = SIZE / 2.f, r = SIZE / 2.f - 0.5f;
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                const float dx = x + 0.5f - c, dy = y + 0.5f - c;
                // Alpha falls from 1 to 0 over one pixel around r = 31.5: a pixel centre 31 away
                // is opaque, one 31.5 away gets half, and one 32 away is clear. The colour stays
                // white throughout, so filtering can't darken the rim.
                const float coverage = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
                image.Set(x, y, {255, 255, 255, uint8_t(std::lround(coverage * 255))});
            }
        }
        return Texture::FromImage(std::move(image), "particle-disc");
    }();
    return disc;
}

// Starts from a random value and then adds an odd step, so emitters started together get different
// seeds and none repeats until all 2^32 have been used. The atomic makes concurrent calls get
// distinct values.
uint32_t AutoSeed() {
    static std::atomic<uint32_t> counter{std::random_device{}()};
    return counter.fetch_add(0x9E3779B9u);
}

Vec2 Direction(float degrees) {
    const float rad = degrees * std::numbers::pi_v<float> / 180.f;
    return {std::cos(rad), std::sin(rad)};
}

}  // namespace

// --- Random numbers: PCG32 ---

void ParticleEmitter::Rng::Seed(uint32_t seed) {
    state = 0;
    Next();
    state += 0x853c49e6748fea9bULL ^ uint64_t(seed);
    Next();
}

uint32_t ParticleEmitter::Rng::Next() {
    const uint64_t old = state;
    state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = uint32_t(old >> 59u);
    // The mask turns a left shift of 32 into 0 when rot is 0; shifting a 32-bit value by 32 is
    // undefined.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

// --- Lifecycle ---

ParticleEmitter::~ParticleEmitter() {
    // Repeats the removal done in OnDisable, so that destruction without a disable leaves no
    // registration behind.
    AnimationSystem::Remove(*this);
}

void ParticleEmitter::Awake() {
    auto& drawer = GetGameObject().AddComponent<CustomRenderer>();
    // The draw callback holds a Ref rather than a raw pointer, so it draws nothing if the drawer
    // outlives the emitter.
    Ref<ParticleEmitter> self(this);
    drawer.SetDraw([self](Renderer& renderer, const Camera&, const CustomRenderer& d) {
        if (auto* e = self.Get()) e->Draw(renderer, d.GetColor());
    });
    drawer_ = &drawer;
    SyncDrawer();
}

void ParticleEmitter::OnDestroy() {
    if (auto* d = drawer_.Get()) GameObject::Destroy(*d);
}

void ParticleEmitter::OnEnable() {
    AnimationSystem::Add(*this, AnimationSystem::Stage::Emitters);
    // Play waits for the first Advance. An explicit Play, Stop or Simulate before then cancels the
    // pending start, as does disabling, because OnDisable calls Stop.
    autoPlayPending_ = true;
}

void ParticleEmitter::OnDisable() {
    AnimationSystem::Remove(*this);
    Stop(ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleEmitter::StepAnimation(float dt, float unscaledDt) {
    Advance(settings_.useUnscaledTime ? unscaledDt : dt);
}

// --- Control ---

void ParticleEmitter::Restart() {
    const int cap = std::clamp(settings_.maxParticles, 0, MAX_PARTICLES_CAP);
    if (particles_.capacity() < size_t(cap)) particles_.reserve(size_t(cap));
    rng_.Seed(settings_.autoRandomSeed ? AutoSeed() : settings_.seed);
    cycleTime_ = 0;
    rateCarry_ = 0;
    delayLeft_ = std::max(0.f, settings_.startDelay);
    emitted_ = 0;
    emitting_ = true;
    state_ = RunState::Playing;
    // Without this, the first step would spread its births along the way from wherever the emitter
    // was last stepped.
    lastOrigin_ = EmitterPosition();
    if (settings_.prewarm && settings_.looping && settings_.duration > 0) {
        // The start delay is set aside while one cycle is simulated and put back afterwards, so
        // the warmed-up particles exist at once and only further emission waits. The state must
        // already be Playing, or Advance would do nothing.
        const double delay = delayLeft_;
        delayLeft_ = 0;
        for (double t = 0; t < settings_.duration; t += SIMULATE_STEP)
            Advance(float(std::min(SIMULATE_STEP, settings_.duration - t)));
        delayLeft_ = delay;
    }
}

void ParticleEmitter::Play() {
    autoPlayPending_ = false;
    switch (state_) {
        case RunState::Paused:
            state_ = RunState::Playing;
            return;
        case RunState::Playing:
            // Only the emission timers restart here; the random sequence and the emitted count
            // carry on, unlike in Restart.
            if (!emitting_) {
                // Stopped but particles still alive: emission starts again, the particles stay.
                cycleTime_ = 0;
                rateCarry_ = 0;
                delayLeft_ = std::max(0.f, settings_.startDelay);
                emitting_ = true;
            }
            return;
        case RunState::Stopped:
            Restart();
            return;
    }
}

void ParticleEmitter::Stop(ParticleStopBehavior behavior) {
    autoPlayPending_ = false;
    emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
    // With particles left, a paused emitter goes back to playing so that they can age and die;
    // otherwise it would stay frozen after the stop.
    if (particles_.empty())
        state_ = RunState::Stopped;
    else if (state_ == RunState::Paused)
        state_ = RunState::Playing;
}

void ParticleEmitter::Pause() {
    if (state_ == RunState::Playing) state_ = RunState::Paused;
}

void ParticleEmitter::Clear() {
    particles_.clear();
    const int cap = std::clamp(settings_.maxParticles, 0, MAX_PARTICLES_CAP);
    // The array was just emptied, so growing it to a raised maxParticles moves no particles.
    if (particles_.capacity() < size_t(cap)) particles_.reserve(size_t(cap));
    // With nothing alive and no emission to come, the run is over; a paused emitter keeps its
    // state.
    if (!emitting_ && state_ == RunState::Playing) state_ = RunState::Stopped;
}

void ParticleEmitter::Emit(int count) {
    const Vec2 origin = EmitterPosition();
    for (int i = 0; i < count; ++i) Spawn(0, origin);
    // A stopped emitter must become Playing for Advance to age these particles. With emission off,
    // it returns to Stopped when the last one dies.
    if (!particles_.empty() && state_ == RunState::Stopped) {
        state_ = RunState::Playing;
        emitting_ = false;
    }
}

void ParticleEmitter::Simulate(float seconds, bool restart) {
    if (restart) {
        Stop(ParticleStopBehavior::StopEmittingAndClear);
        Restart();
    } else if (state_ == RunState::Stopped) {
        Restart();
    }
    const RunState before = state_;
    // Advance ignores a paused emitter, so the pause is lifted for the steps and restored
    // afterwards, unless the emitter ran out of particles and stopped.
    if (state_ == RunState::Paused) state_ = RunState::Playing;
    for (double t = 0; t < seconds; t += SIMULATE_STEP) Advance(float(std::min(SIMULATE_STEP, seconds - t)));
    if (before == RunState::Paused && state_ == RunState::Playing) state_ = RunState::Paused;
    autoPlayPending_ = false;
}

// --- Simulation ---

Vec2 ParticleEmitter::EmitterPosition() const {
    return GetGameObject().Position().XY();
}

Vec2 ParticleEmitter::WorldPosition(const Particle& p) const {
    return settings_.space == SimulationSpace::Local ? p.position + EmitterPosition() : p.position;
}

// Derives the current size and colour from the start values, not from the previous frame's, so the
// curves never compound. A zero lifetime counts as the end of life, which avoids dividing by zero.
void ParticleEmitter::Refresh(Particle& p) const {
    const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
    p.size = settings_.sizeOverLifetime.Empty() ? p.startSize
                                                : p.startSize * settings_.sizeOverLifetime.Evaluate(life);
    p.color = settings_.colorOverLifetime.Empty() ? p.startColor
                                                  : p.startColor * settings_.colorOverLifetime.Evaluate(life);
}

void ParticleEmitter::Age(float dt) {
    const Vec2 g = settings_.gravity;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, because the moved particle has yet
            // to be aged. Removal is cheap but changes the order of the array, and so the drawing
            // order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Position is advanced with the old velocity plus half g dt squared, which is exact under
        // constant gravity, so the path doesn't depend on the step size. Updating velocity first
        // would count gravity twice.
        p.position = p.position + p.velocity * dt + g * (0.5f * dt * dt);
        p.velocity = p.velocity + g * dt;
        Refresh(p);
        ++i;
    }
}

// Creates one particle already ageOffset seconds old. With a fixed seed, the order and number of
// random draws below decide the replay, so reordering them changes it. A full emitter returns
// before drawing any.
void ParticleEmitter::Spawn(float ageOffset, Vec2 origin) {
    const int cap = std::clamp(settings_.maxParticles, 0, MAX_PARTICLES_CAP);
    if (int(particles_.size()) >= cap) return;
    const ParticleSettings& s = settings_;
    Particle p;
    p.lifetime = std::max(0.f, rng_.Range(s.lifetime));
    p.startSize = rng_.Range(s.startSize);
    p.startColor = s.startColorMax ? Lerp(s.startColor, *s.startColorMax, rng_.Unit()) : s.startColor;

    Vec2 offset;
    switch (s.shape) {
        case EmitterShape::Point:
            break;
        case EmitterShape::Box:
            offset = {(rng_.Unit() - 0.5f) * s.boxSize.x, (rng_.Unit() - 0.5f) * s.boxSize.y};
            break;
        case EmitterShape::Circle: {
            const float angle = rng_.Unit() * 2 * std::numbers::pi_v<float>;
            // The square root spreads particles evenly over the area: a quarter of the disc lies
            // within half the radius, and a draw of 0.25 gives exactly half. Without it they would
            // crowd the centre.
            const float r = s.emitFromEdge ? s.radius : s.radius * std::sqrt(rng_.Unit());
            offset = {std::cos(angle) * r, std::sin(angle) * r};
            break;
        }
        case EmitterShape::Edge:
            offset = {(rng_.Unit() - 0.5f) * s.edgeLength, 0};
            break;
    }
    const Vec3 scale = GetGameObject().LossyScale();
    // The object's scale stretches the shape only; particle size and speed are not scaled.
    offset = {offset.x * scale.x, offset.y * scale.y};

    Vec2 dir;
    const float spread = (rng_.Unit() * 2 - 1) * s.coneAngle;
    // A particle at the very centre has no outward direction, so it falls back to the cone.
    if (s.radial && offset.Length() > 1e-6f) {
        const float len = offset.Length();
        dir = {offset.x / len, offset.y / len};
        if (s.coneAngle != 0) {
            const float base = std::atan2(dir.y, dir.x) * 180.f / std::numbers::pi_v<float>;
            dir = Direction(base + spread);
        }
    } else {
        dir = Direction(s.direction + spread);
    }
    p.velocity = dir * rng_.Range(s.startSpeed);

    // Local particles are kept relative to the emitter; `origin` is where it was at the birth moment.
    p.position = s.space == SimulationSpace::Local ? offset + (origin - EmitterPosition()) : origin + offset;
    ++emitted_;
    if (ageOffset >= p.lifetime) return;  // born and gone within the frame
    p.age = ageOffset;
    p.position = p.position + p.velocity * ageOffset + s.gravity * (0.5f * ageOffset * ageOffset);
    p.velocity = p.velocity + s.gravity * ageOffset;
    Refresh(p);
    particles_.push_back(p);
}

// Emits for dt seconds, split where the cycle wraps: with a duration of 1, a cycle time of 0.9 and
// a dt of 0.25, it handles [0.9, 1) and then [0, 0.15).
void ParticleEmitter::EmitSpan(double dt) {
    const ParticleSettings& s = settings_;
    // The floor keeps a zero or negative duration from looping forever without using up the span.
    const double duration = std::max(1e-3f, s.duration);
    const Vec2 now = EmitterPosition();
    const Vec2 before = lastOrigin_;
    // Origin and age of a particle born at `elapsed` seconds into this frame's emission span.
    auto spawnAt = [&](double elapsed) {
        const float f = dt > 0 ? float(std::clamp(elapsed / dt, 0.0, 1.0)) : 1.f;
        const Vec2 origin = before + (now - before) * f;
        Spawn(float(dt - elapsed), origin);
    };
    double t0 = cycleTime_;
    double done = 0;  // seconds of the span handled
    while (emitting_) {
        const double segEnd = std::min(duration, t0 + (dt - done));
        if (segEnd <= t0 && segEnd < duration) break;  // nothing left of the span
        // Bursts in [t0, segEnd): spans meet without overlapping, so each fires once per cycle.
        for (const auto& b : s.bursts) {
            for (int c = 0; c < std::max(1, b.cycles); ++c) {
                const double bt = double(b.time) + double(c) * std::max(0.f, b.interval);
                // A repeat due at or after the cycle's end is not carried into the next cycle.
                if (bt < t0 || bt >= segEnd) continue;
                for (int k = 0; k < b.count; ++k) spawnAt(done + (bt - t0));
            }
        }
        if (s.rateOverTime > 0) {
            const double rate = s.rateOverTime;
            // With a carry of 0.4, a rate of 10 and a 0.25 s segment, the carry becomes 2.9. Two
            // particles are owed, with surpluses of 1.9 and 0.9, so they are born at 0.06 and 0.16
            // s, and 0.9 remains.
            rateCarry_ += (segEnd - t0) * rate;
            // The k-th particle owed is born when the carry passed k + 1.
            const int owed = int(std::floor(rateCarry_));
            for (int k = 0; k < owed; ++k) {
                if (int(particles_.size()) >= std::clamp(s.maxParticles, 0, MAX_PARTICLES_CAP))
                    break;                                    // dropped
                const double surplus = rateCarry_ - (k + 1);  // particles' worth since this one was due
                spawnAt(done + (segEnd - t0) - surplus / rate);
            }
            // Subtracts the dropped particles too, so a full emitter builds no backlog to release
            // once there is room.
            rateCarry_ -= owed;
        }
        done += segEnd - t0;
        if (segEnd >= duration) {
            if (!s.looping) {
                emitting_ = false;
                cycleTime_ = duration;
                break;
            }
            t0 = 0;
            cycleTime_ = 0;
            // When the span ends exactly on the wrap, the cycle time is left at 0 and bursts at
            // time 0 fire in the next step.
            if (done >= dt) break;
            continue;
        }
        cycleTime_ = segEnd;
        break;
    }
}

void ParticleEmitter::Advance(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (settings_.playOnAwake && state_ == RunState::Stopped) Play();
    }
    if (state_ != RunState::Playing) {
        // Keeps following the emitter while idle, so that resuming doesn't scatter births along
        // the distance moved meanwhile.
        lastOrigin_ = EmitterPosition();
        return;
    }
    // Ageing comes before emission because Spawn already ages newborns to the end of the step; the
    // other order would age them twice.
    Age(dt);
    if (emitting_) {
        double span = dt;
        if (delayLeft_ > 0) {
            // A delay ending inside the step leaves the rest for emission: 0.02 s of delay in a
            // 0.05 s step emits for 0.03 s.
            const double used = std::min(delayLeft_, span);
            delayLeft_ -= used;
            span -= used;
            if (delayLeft_ > 0) span = -1;  // still waiting
        }
        if (span >= 0) EmitSpan(span);
    }
    // Must follow EmitSpan, which reads the old value as the start of the movement.
    lastOrigin_ = EmitterPosition();
    if (!emitting_ && particles_.empty()) state_ = RunState::Stopped;
    SyncDrawer();
}

Rect ParticleEmitter::Bounds() const {
    const Vec2 base = settings_.space == SimulationSpace::Local ? EmitterPosition() : Vec2{};
    if (particles_.empty()) {
        const Vec2 at = EmitterPosition();
        return {at.x, at.y, 0, 0};
    }
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& p : particles_) {
        const float h = std::abs(p.size) * 0.5f;
        x0 = std::min(x0, p.position.x - h), x1 = std::max(x1, p.position.x + h);
        y0 = std::min(y0, p.position.y - h), y1 = std::max(y1, p.position.y + h);
    }
    return {x0 + base.x, y0 + base.y, x1 - x0, y1 - y0};
}

void ParticleEmitter::SyncDrawer() {
    auto* d = drawer_.Get();
    // There is no drawer before Awake or once it has been destroyed; the simulation runs on
    // without it.
    if (!d) return;
    d->SetSortingLayer(settings_.sortingLayer);
    d->SetSortingOrder(settings_.sortingOrder);
    d->SetBlendMode(settings_.blend);
    d->SetBounds(Bounds());
}

// --- Drawing ---

void ParticleEmitter::Draw(Renderer& renderer, Color tint) {
    if (particles_.empty()) return;
    const size_t n = particles_.size();
    vertices_.resize(n * 4);
    // Indices depend only on the quad's number (quad 1 is 4, 5, 6, 4, 6, 7), so the buffer only
    // grows and just the new quads are filled in. The draw call passes the first n * 6.
    if (indices_.size() < n * 6) {
        const size_t from = indices_.size() / 6;
        indices_.resize(n * 6);
        for (size_t i = from; i < n; ++i) {
            const int v = int(i * 4);
            int* q = &indices_[i * 6];
            q[0] = v, q[1] = v + 1, q[2] = v + 2, q[3] = v, q[4] = v + 2, q[5] = v + 3;
        }
    }
    const Vec2 base = settings_.space == SimulationSpace::Local ? EmitterPosition() : Vec2{};
    // Texture rows run top to bottom on screen; in a y-up view the top of a quad is its larger y.
    const bool yUp = renderer.Transform().YUp();
    const float vTop = yUp ? 0.f : 1.f, vBottom = yUp ? 1.f : 0.f;
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        const Vec2 c = p.position + base;
        const float h = p.size * 0.5f;
        const Color color = p.color * tint;
        Vertex* v = &vertices_[i * 4];
        v[0] = {{c.x - h, c.y + h}, color, {0, vTop}};
        v[1] = {{c.x + h, c.y + h}, color, {1, vTop}};
        v[2] = {{c.x + h, c.y - h}, color, {1, vBottom}};
        v[3] = {{c.x - h, c.y - h}, color, {0, vBottom}};
    }
    const Texture& texture = settings_.look == ParticleLook::Texture && settings_.texture.Valid()
                                 ? settings_.texture
                                 : DiscTexture();
    // The caller's blend mode is put back after the batch, so later drawing is unaffected.
    const BlendMode previous = renderer.GetBlendMode();
    renderer.SetBlendMode(settings_.blend);
    renderer.DrawMesh(texture, std::span<const Vertex>(vertices_.data(), n * 4),
                      std::span<const int>(indices_.data(), n * 6));
    renderer.SetBlendMode(previous);
}

}  // namespace engine
