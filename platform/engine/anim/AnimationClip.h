#pragma once
// A named, timed set of curves over an object and its children, with events: what Animation and
// Animator play.
//
// Each curve names a target by a path relative to the animated object ("" is the object itself,
// "glow/ring" a grandchild) and a property (AnimatedProperty). Clips are immutable once built and shared
// (std::shared_ptr<const AnimationClip>); build one in code:
//
//   auto fade = engine::AnimationClip::Builder("TileFade")
//                   .Wrap(engine::WrapMode::Once)
//                   .Alpha("", {{0, 1}, {0.1f, 0.1f}})
//                   .Active("glow", {{0, true}, {0.1f, false}})
//                   .Event(0.1f, "OnTileFaded")
//                   .Build();
//
// or load one shipped as JSON (Load, FromJsonText). The JSON form:
//
//   { "name": "TileFade", "length": 0.1, "wrap": "once",
//     "curves": [ { "path": "", "property": "alpha", "keys": [[0, 1], [0.1, 0.1]] },
//                 { "path": "glow", "property": "position", "interpolation": "smooth",
//                   "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.1, "value": [0, 20] } ] },
//                 { "path": "glow", "property": "active", "keys": [[0, true], [0.1, false]] } ],
//     "events": [ { "time": 0.1, "name": "OnTileFaded" }, { "time": 0, "name": "Count", "int": 3 } ] }
//
// Properties: "position", "scale" (2 or 3 numbers per key; two leave z alone), "color" (3 or 4 numbers;
// three leave alpha alone), one channel ("position.x", "scale.y", "color.g", "alpha"), "active" (true or
// false per key). A key is [time, value] or {"time", "value", "interpolation"}; "interpolation" on the
// curve is the default of its keys: "linear", "constant" or "smooth". "wrap": "once", "loop",
// "pingpong", "clampforever" (or "default": the player decides). "length" defaults to the last key or
// event time. Event arguments: "text", "int" or "float" (at most one).
//
// Damaged or ill-formed JSON answers an error naming the clip source and the place, also logged as an
// error; it never throws.
#include <initializer_list>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/anim/AnimatedProperty.h"
#include "platform/engine/anim/AnimationCurve.h"
#include "platform/engine/anim/AnimationEvent.h"

namespace engine {

enum class WrapMode {
    Default,       // the player's own wrap mode (Once when it has none)
    Once,          // plays to the end and stops there, holding the last pose
    Loop,          // starts again from the beginning
    PingPong,      // forwards, then backwards, and so on
    ClampForever,  // holds the last pose and keeps playing
};

const char* WrapModeName(WrapMode mode);

struct ClipCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionX;
    AnimationCurve curve;
    int pathIndex = 0;  // into AnimationClip::Paths()
};

class AnimationClip;
using ClipPtr = std::shared_ptr<const AnimationClip>;

// A loaded clip, or why it could not be read.
struct ClipResult {
    ClipPtr clip;
    std::string error;
    bool Ok() const { return clip != nullptr; }
    explicit operator bool() const { return Ok(); }
};

// Several clips from one asset (a JSON array of clips, or one clip).
struct ClipSetResult {
    std::vector<ClipPtr> clips;
    std::string error;
    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

class AnimationClip {
public:
    class Builder;

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    WrapMode Wrap() const { return wrap_; }
    std::span<const ClipCurve> Curves() const { return curves_; }
    // Sorted by time (ties keep the order given).
    std::span<const AnimationEvent> Events() const { return events_; }
    // The distinct target paths, in first-use order.
    std::span<const std::string> Paths() const { return paths_; }

    // --- Assets ---
    // A clip resource by name ("anim/TileFade"), through Resources::LoadText.
    static ClipResult Load(std::string_view resourceName);
    static ClipSetResult LoadAll(std::string_view resourceName);
    // `source` names the text in error messages.
    static ClipResult FromJsonText(std::string_view text, std::string_view source);
    static ClipSetResult AllFromJsonText(std::string_view text, std::string_view source);
    // Reads a parsed clip object; the error (empty on success) names the place with `where`.
    static ClipPtr FromJson(const nlohmann::json& json, const std::string& where, std::string& error);
    // The JSON form of this clip (FromJson reads it back to an equal clip).
    nlohmann::json ToJson() const;

private:
    AnimationClip() = default;
    std::string name_;
    float length_ = 0;
    WrapMode wrap_ = WrapMode::Default;
    std::vector<ClipCurve> curves_;
    std::vector<AnimationEvent> events_;
    std::vector<std::string> paths_;
};

// Builds a clip in code. Curves given for the same path and property replace earlier ones.
class AnimationClip::Builder {
public:
    struct VecKey {
        float time = 0;
        Vec3 value;
    };
    struct ColorKey {
        float time = 0;
        Color value;
    };
    struct BoolKey {
        float time = 0;
        bool value = false;
    };

    explicit Builder(std::string name);

    // Seconds; without it the clip ends at its last key or event.
    Builder& Length(float seconds);
    Builder& Wrap(WrapMode mode);

    Builder& Curve(std::string path, AnimatedProperty property, AnimationCurve curve);
    // x, y and z; Position2D leaves z alone.
    Builder& Position(std::string path, std::initializer_list<VecKey> keys,
                      Interpolation interpolation = Interpolation::Linear);
    Builder& Position2D(std::string path, std::initializer_list<VecKey> keys,
                        Interpolation interpolation = Interpolation::Linear);
    Builder& Scale(std::string path, std::initializer_list<VecKey> keys,
                   Interpolation interpolation = Interpolation::Linear);
    // All four channels.
    Builder& Tint(std::string path, std::initializer_list<ColorKey> keys,
                  Interpolation interpolation = Interpolation::Linear);
    Builder& Alpha(std::string path, std::initializer_list<Keyframe> keys);
    // A step curve of the object's own active flag.
    Builder& Active(std::string path, std::initializer_list<BoolKey> keys);

    Builder& Event(float time, std::string name);
    Builder& Event(float time, std::string name, std::string text);
    Builder& EventInt(float time, std::string name, int value);
    Builder& EventFloat(float time, std::string name, float value);
    Builder& Event(AnimationEvent event);

    ClipPtr Build();

private:
    std::shared_ptr<AnimationClip> clip_;
    bool lengthSet_ = false;
};

}  // namespace engine
