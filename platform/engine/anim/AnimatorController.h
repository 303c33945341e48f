#pragma once
// The state machine an Animator runs: parameters, states (a clip each), transitions and the default
// state. Immutable once built and shared between animators (std::shared_ptr<const AnimatorController>).
//
//   auto controller = engine::AnimatorController::Builder("TouchGlow")
//       .Bool("show")
//       .State("Hidden", hiddenClip)
//       .State("Shown", showClip, {.loop = true})
//       .Transition("Hidden", "Shown").If("show")
//       .Transition("Shown", "Hidden").IfNot("show").Duration(0.1f)
//       .AnyTransition("Hidden").Trigger("Reset")
//       .Build();
//
// A transition fires when all its conditions hold and, with an exit time, once the source state's
// normalised time reaches it (for a looping state with an exit time below 1: each time a pass crosses
// it). Transitions from any state are tried first, then those of the current state, each list in the
// order given; the first that holds fires, at most one per frame. The triggers a transition tests are
// consumed when it fires; a trigger no transition uses stays set until ResetTrigger. A transition needs
// a condition or an exit time.
//
// JSON (Load, FromJsonText):
//   { "name": "TouchGlow", "default": "Hidden",
//     "parameters": [ { "name": "show", "type": "bool", "default": false }, { "name": "Reset", "type":
//     "trigger" } ], "clips": [ <clip objects as AnimationClip reads them> ], "states": [ { "name": "Hidden",
//     "clip": "glow_hidden" }, { "name": "Shown", "clip": "glow_show",
//                   "speed": 1, "loop": true } ],
//     "transitions": [ { "from": "Hidden", "to": "Shown", "conditions": [ { "parameter": "show", "mode": "if"
//     } ] },
//                      { "from": "*", "to": "Hidden", "conditions": [ { "parameter": "Reset", "mode": "if" }
//                      ],
//                        "exitTime": 0.9, "duration": 0.1, "toSelf": false } ] }
// A state's "clip" names one of "clips", else a clip resource. Parameter types: "float", "int", "bool",
// "trigger"; condition modes: "if", "ifnot", "greater", "less", "equals", "notequal" (with "threshold").
// "from": "*" is any state. The default state is the first one when "default" is missing.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode {
    If,        // a bool or trigger is set
    IfNot,     // a bool is clear
    Greater,   // a float or int is above the threshold
    Less,      // below it
    Equals,    // an int equals it
    NotEqual,  // an int differs from it
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorStateOptions {
    float speed = 1;
    // Whether the state loops; without a value, it loops when its clip's wrap mode is Loop or PingPong.
    std::optional<bool> loop;
};

struct AnimatorStateDef {
    std::string name;
    ClipPtr clip;  // may be empty: a state that shows nothing, lasting one second for its normalised time
    AnimatorStateOptions options;
};

struct AnimatorTransition {
    static constexpr int ANY_STATE = -1;
    int from = ANY_STATE;  // state index
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  // normalised time of the source state
    float duration = 0;             // seconds of cross-fade; 0 switches at once
    bool toSelf = false;            // an any-state transition may fire while in its own destination
};

// A transition by state names, as the builder and the reader collect it before checking.
struct AnimatorTransitionDraft {
    bool any = false;  // from any state
    std::string from, to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
    float duration = 0;
    bool toSelf = false;
};

class AnimatorController;
using ControllerPtr = std::shared_ptr<const AnimatorController>;

struct ControllerResult {
    ControllerPtr controller;
    std::string error;
    bool Ok() const { return controller != nullptr; }
    explicit operator bool() const { return Ok(); }
};

class AnimatorController {
public:
    class Builder;

    const std::string& Name() const { return name_; }
    std::span<const AnimatorParameter> Parameters() const { return parameters_; }
    std::span<const AnimatorStateDef> States() const { return states_; }
    std::span<const AnimatorTransition> Transitions() const { return transitions_; }
    int DefaultState() const { return defaultState_; }
    // Index of the state or parameter of that name, -1 when there is none.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    static ControllerResult Load(std::string_view resourceName);
    static ControllerResult FromJsonText(std::string_view text, std::string_view source);

private:
    AnimatorController() = default;
    friend struct ControllerAssembly;
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorStateDef> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = 0;
};

// Builds a controller in code. Misuse (a transition to an unknown state, a condition on an unknown
// parameter or of the wrong kind for it, a transition with neither conditions nor an exit time, a state
// or parameter named twice) is logged as an error and the faulty piece left out.
class AnimatorController::Builder {
public:
    explicit Builder(std::string name);

    Builder& Float(std::string name, float defaultValue = 0);
    Builder& Int(std::string name, int defaultValue = 0);
    Builder& Bool(std::string name, bool defaultValue = false);
    Builder& Trigger(std::string name);

    // The first state is the default unless Default names another.
    Builder& State(std::string name, ClipPtr clip, AnimatorStateOptions options = {});
    Builder& Default(std::string name);

    // Starts a transition; the calls below refine the last one started.
    Builder& Transition(std::string from, std::string to);
    Builder& AnyTransition(std::string to);
    Builder& If(std::string parameter);  // a bool set, or a trigger set
    Builder& IfNot(std::string parameter);
    Builder& Greater(std::string parameter, float threshold);
    Builder& Less(std::string parameter, float threshold);
    Builder& Equals(std::string parameter, int value);
    Builder& NotEqual(std::string parameter, int value);
    Builder& ExitTime(float normalizedTime);
    Builder& Duration(float seconds);
    Builder& ToSelf(bool allowed = true);

    ControllerPtr Build();

private:
    Builder& Condition(std::string parameter, ConditionMode mode, float threshold);

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorStateDef> states_;
    std::string default_;
    std::vector<AnimatorTransitionDraft> transitions_;
};

}  // namespace engine
