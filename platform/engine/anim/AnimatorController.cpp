/*
 * Turns the description of an animation state machine, given as chained builder calls or as JSON
 * text, into one immutable controller whose transitions refer to states by index. Both routes
 * collect parameters, states and name-based transition drafts, then hand them to the same assembly
 * step, which checks them and resolves the names. The routes differ in how they take a fault: the
 * builder logs it and goes on without the faulty piece, while the reader stops at the first one
 * and returns no controller. Loading a resource fetches its text and then follows the JSON route.
 */
#include "platform/engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace engine {

// Linear scan with an exact, case-sensitive match. Assembly also calls this while states_ is still
// filling, to spot duplicates; since it refuses a second state of the same name, a finished
// controller has at most one match.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

// Works like FindState. Conditions keep the parameter's name rather than this index, so the lookup
// during assembly only proves that the parameter exists and gives its type.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return int(i);
    return -1;
}

// --- Assembly shared by the builder and the reader ---

using TransitionDraft = AnimatorTransitionDraft;

// The controller's constructor is private and this struct is its friend, so the builder and the
// reader both come through here and obey the same rules.
struct ControllerAssembly {
    // Checks each piece; a faulty one is reported through `fail` (which answers whether to go on) and
    // left out.
    template <class Fail>
    static std::shared_ptr<AnimatorController> Make(
        std::string name, std::vector<AnimatorParameter> parameters, std::vector<AnimatorStateDef> states,
        const std::string& defaultState, const std::vector<TransitionDraft>& transitions, Fail&& fail) {
        // std::make_shared could not reach the private constructor, hence the plain new. The
        // object stays mutable only inside Make; callers receive it as a pointer to const.
        std::shared_ptr<AnimatorController> c(new AnimatorController());
        c->name_ = std::move(name);
        for (auto& p : parameters) {
            if (p.name.empty()) {
                if (!fail("a parameter without a name")) return nullptr;
                continue;
            }
            // Compares with the parameters already kept, so of two with the same name the first
            // wins and the later one is dropped.
            if (c->FindParameter(p.name) >= 0) {
                if (!fail("parameter '" + p.name + "' named twice")) return nullptr;
                continue;
            }
            c->parameters_.push_back(std::move(p));
        }
        for (auto& s : states) {
            if (s.name.empty()) {
                if (!fail("a state without a name")) return nullptr;
                continue;
            }
            if (c->FindState(s.name) >= 0) {
                if (!fail("state '" + s.name + "' named twice")) return nullptr;
                continue;
            }
            // A NaN or infinite speed is replaced by normal speed without calling `fail`. Zero and
            // negative speeds pass through unchanged.
            if (!std::isfinite(s.options.speed)) s.options.speed = 1;
            c->states_.push_back(std::move(s));
        }
        // Chosen after the faulty states are gone, so index 0 is the first state kept, not the
        // first one given: with a nameless state followed by "Idle", "Idle" is the default.
        // Without any state the index is -1.
        c->defaultState_ = c->states_.empty() ? -1 : 0;
        if (!defaultState.empty()) {
            const int d = c->FindState(defaultState);
            if (d < 0) {
                // If `fail` says to go on, the first kept state stays the default.
                if (!fail("default state '" + defaultState + "' does not exist")) return nullptr;
            } else {
                c->defaultState_ = d;
            }
        }
        // Runs last because the drafts are checked against the finished state and parameter lists.
        // The states must not be reordered or removed after this, or the stored indices would
        // point at the wrong ones.
        for (size_t i = 0; i < transitions.size(); ++i) {
            const TransitionDraft& t = transitions[i];
            // The number is the draft's position in the input. It can differ from the index in
            // transitions_ once an earlier draft has been left out.
            const std::string label =
                "transition " + std::to_string(i) + " (" + (t.any ? "*" : t.from) + " -> " + t.to + ")";
            std::string problem;
            AnimatorTransition out;
            // ANY_STATE is -1, the same value FindState gives for an unknown name. The check below
            // therefore has to look at t.any first, or each any-state transition would be reported
            // as having a missing source.
            out.from = t.any ? AnimatorTransition::ANY_STATE : c->FindState(t.from);
            out.to = c->FindState(t.to);
            // The first matching problem is the one reported. The time checks are written as !(x
            // >= 0 && finite) so that NaN, for which every comparison is false, is refused along
            // with negatives and infinity.
            if (!t.any && out.from < 0)
                problem = "state '" + t.from + "' does not exist";
            else if (out.to < 0)
                problem = "state '" + t.to + "' does not exist";
            else if (t.conditions.empty() && !t.exitTime)
                problem = "neither conditions nor an exit time";
            else if (t.exitTime && !(*t.exitTime >= 0 && std::isfinite(*t.exitTime)))
                problem = "exit time must be 0 or more";
            else if (!(t.duration >= 0 && std::isfinite(t.duration)))
                problem = "duration must be 0 or more";
            // One bad condition drops the whole transition. Leaving out just that condition would
            // make the transition fire more readily than was asked for.
            for (const auto& cond : t.conditions) {
                if (!problem.empty()) break;
                const int p = c->FindParameter(cond.parameter);
                if (p < 0) {
                    problem = "parameter '" + cond.parameter + "' does not exist";
                    break;
                }
                const auto type = c->parameters_[size_t(p)].type;
                bool fits = false;
                switch (cond.mode) {
                    // A trigger can only be tested for being set: If accepts it, IfNot does not.
                    case ConditionMode::If:
                        fits = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
                        break;
                    case ConditionMode::IfNot:
                        fits = type == AnimatorParameterType::Bool;
                        break;
                    case ConditionMode::Greater:
                    case ConditionMode::Less:
                        fits = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
                        break;
                    // Exact comparison is kept to ints. A float parameter has to use Greater or
                    // Less.
                    case ConditionMode::Equals:
                    case ConditionMode::NotEqual:
                        fits = type == AnimatorParameterType::Int;
                        break;
                }
                if (!fits) problem = "condition does not suit parameter '" + cond.parameter + "'";
            }
            if (!problem.empty()) {
                if (!fail(label + ": " + problem)) return nullptr;
                continue;
            }
            out.conditions = t.conditions;
            out.exitTime = t.exitTime;
            out.duration = t.duration;
            out.toSelf = t.toSelf;
            // Appending keeps the given order among the transitions that remain, and that order is
            // their priority when several could fire.
            c->transitions_.push_back(std::move(out));
        }
        return c;
    }
};

// --- Builder ---

AnimatorController::Builder::Builder(std::string name) : name_(std::move(name)) {}

// This and the other parameter calls only record. An empty or repeated name is noticed in Build,
// not here.
AnimatorController::Builder& AnimatorController::Builder::Float(std::string name, float defaultValue) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Float};
    p.defaultFloat = defaultValue;
    parameters_.push_back(std::move(p));
    return *this;
}

AnimatorController::Builder& AnimatorController::Builder::Int(std::string name, int defaultValue) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Int};
    p.defaultInt = defaultValue;
    parameters_.push_back(std::move(p));
    return *this;
}

AnimatorController::Builder& AnimatorController::Builder::Bool(std::string name, bool defaultValue) {
    AnimatorParameter p{std::move(name), AnimatorParameterType::Bool};
    p.defaultBool = defaultValue;
    parameters_.push_back(std::move(p));
    return *this;
}

AnimatorController::Builder& AnimatorController::Builder::Trigger(std::string name) {
    // A trigger takes no default value, so the default fields keep their initial zero and false.
    parameters_.push_back({std::move(name), AnimatorParameterType::Trigger});
    return *this;
}

AnimatorController::Builder& AnimatorController::Builder::State(std::string name, ClipPtr clip,
                                                                AnimatorStateOptions options) {
    states_.push_back({std::move(name), std::move(clip), options});
    return *this;
}

AnimatorController::Builder& AnimatorController::Builder::Default(std::string name) {
    default_ = std::move(name);
    return *this;
}

// The source is taken as a plain state name. Passing "*" looks for a state called "*", unlike in
// JSON; AnyTransition is the way to leave from any state.
AnimatorController::Builder& AnimatorController::Builder::Transition(std::string from, std::string to) {
    TransitionDraft t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return *this;
}

AnimatorController::Builder& AnimatorController::Builder::AnyTransition(std::string to) {
    TransitionDraft t;
    // This flag alone marks the source as any state; `from` stays empty and is not looked up.
    t.any = true;
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return *this;
}

// Shared by the six condition calls below. It adds to the most recently started transition, so
// calling several in a row gives that transition several conditions. Whether the mode suits the
// parameter is checked in Build, which lets parameters be declared after the conditions that use
// them.
AnimatorController::Builder& AnimatorController::Builder::Condition(std::string parameter, ConditionMode mode,
                                                                    float threshold) {
    if (transitions_.empty()) {
        Log::Error("AnimatorController '" + name_ + "': a condition before any transition");
        return *this;
    }
    transitions_.back().conditions.push_back({std::move(parameter), mode, threshold});
    return *this;
}

// If and IfNot look at no threshold, so 0 is just a filler.
AnimatorController::Builder& AnimatorController::Builder::If(std::string parameter) {
    return Condition(std::move(parameter), ConditionMode::If, 0);
}
AnimatorController::Builder& AnimatorController::Builder::IfNot(std::string parameter) {
    return Condition(std::move(parameter), ConditionMode::IfNot, 0);
}
AnimatorController::Builder& AnimatorController::Builder::Greater(std::string parameter, float threshold) {
    return Condition(std::move(parameter), ConditionMode::Greater, threshold);
}
AnimatorController::Builder& AnimatorController::Builder::Less(std::string parameter, float threshold) {
    return Condition(std::move(parameter), ConditionMode::Less, threshold);
}
// The value is stored in the float threshold shared by all modes. A float holds whole numbers
// exactly up to 16777216 in either direction.
AnimatorController::Builder& AnimatorController::Builder::Equals(std::string parameter, int value) {
    return Condition(std::move(parameter), ConditionMode::Equals, float(value));
}
AnimatorController::Builder& AnimatorController::Builder::NotEqual(std::string parameter, int value) {
    return Condition(std::move(parameter), ConditionMode::NotEqual, float(value));
}

// Overwrites rather than adds, so the last call for a transition wins; Duration and ToSelf work
// the same way. Before the first transition these three do nothing. Negative or non-finite times
// are refused in Build.
AnimatorController::Builder& AnimatorController::Builder::ExitTime(float normalizedTime) {
    if (!transitions_.empty()) transitions_.back().exitTime = normalizedTime;
    return *this;
}

AnimatorController::Builder& AnimatorController::Builder::Duration(float seconds) {
    if (!transitions_.empty()) transitions_.back().duration = seconds;
    return *this;
}

AnimatorController::Builder& AnimatorController::Builder::ToSelf(bool allowed) {
    if (!transitions_.empty()) transitions_.back().toSelf = allowed;
    return *this;
}

// Passes copies of the lists, and the drafts by const reference, so the builder keeps its contents
// and can be extended and built again. As the callback always answers true, Make runs to its end
// and the result is not null, even when pieces were left out.
ControllerPtr AnimatorController::Builder::Build() {
    const std::string label = "AnimatorController '" + name_ + "': ";
    return ControllerAssembly::Make(name_, parameters_, states_, default_, transitions_,
                                    [&](const std::string& problem) {
                                        Log::Error(label + problem);
                                        return true;
                                    });
}

// --- JSON ---

namespace {

using nlohmann::json;

// Error state for one read, with typed getters for JSON fields. `where` names the source and
// starts each message; `error` stays empty until something fails.
struct Fields {
    std::string where;
    std::string error;

    bool Fail(const std::string& at, const std::string& what) {
        // Keeps the first failure, which is the one closest to the cause. The constant false lets
        // a getter record the problem and return in one statement.
        if (error.empty()) error = where + ": " + at + ": " + what;
        return false;
    }
    // A missing optional key leaves `out` as it was and counts as success. A key that is present
    // but null is not missing: it fails as the wrong type. An empty text is accepted here; empty
    // names are caught in assembly.
    bool Text(const json& j, const char* key, const std::string& at, std::string& out, bool required) {
        auto it = j.find(key);
        if (it == j.end()) return required ? Fail(at + "." + key, "missing") : true;
        if (!it->is_string()) return Fail(at + "." + key, "expected a text");
        out = it->get<std::string>();
        return true;
    }
    // A missing key succeeds and leaves `out` alone, so the caller's initial value acts as the
    // default. A number that does not convert to a finite float is an error, not clamped.
    bool Number(const json& j, const char* key, const std::string& at, float& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number()) return Fail(at + "." + key, "expected a number");
        auto f = FloatFromJsonDouble(it->get<double>());
        if (!f || !std::isfinite(*f)) return Fail(at + "." + key, "number out of range");
        out = *f;
        return true;
    }
    // Null means either that the key is absent, which is fine, or that it holds something else,
    // which is recorded in `error`. Callers must look at `error` after their loop to tell the two
    // apart. The pointer refers into `j` and is valid only while `j` lives.
    const json* Array(const json& j, const char* key) {
        auto it = j.find(key);
        if (it == j.end()) return nullptr;
        if (!it->is_array()) {
            Fail(key, "expected an array");
            return nullptr;
        }
        return &*it;
    }
};

// Matches lower-case names exactly, so "Bool" is unknown. `out` is left untouched when the result
// is false.
bool ParseType(const std::string& s, AnimatorParameterType& out) {
    if (s == "float")
        out = AnimatorParameterType::Float;
    else if (s == "int")
        out = AnimatorParameterType::Int;
    else if (s == "bool")
        out = AnimatorParameterType::Bool;
    else if (s == "trigger")
        out = AnimatorParameterType::Trigger;
    else
        return false;
    return true;
}

// Recognises the word only; whether the mode suits the parameter's type is decided in assembly,
// where the parameter can be looked up.
bool ParseMode(const std::string& s, ConditionMode& out) {
    if (s == "if")
        out = ConditionMode::If;
    else if (s == "ifnot")
        out = ConditionMode::IfNot;
    else if (s == "greater")
        out = ConditionMode::Greater;
    else if (s == "less")
        out = ConditionMode::Less;
    else if (s == "equals")
        out = ConditionMode::Equals;
    else if (s == "notequal")
        out = ConditionMode::NotEqual;
    else
        return false;
    return true;
}

// Checks the shape and types of the JSON and gathers the pieces, leaving duplicate names and
// unknown references to ControllerAssembly::Make. Clips are read before states because states look
// them up by name.
ControllerPtr Read(const json& j, Fields& f) {
    // Needed because find on a JSON array or number simply matches nothing: without this test, a
    // top-level [] would pass as a controller with no states.
    if (!j.is_object()) {
        f.Fail("(top)", "expected a controller object");
        return nullptr;
    }
    std::string name, defaultState;
    if (!f.Text(j, "name", "(top)", name, false) || !f.Text(j, "default", "(top)", defaultState, false))
        return nullptr;

    std::vector<AnimatorParameter> parameters;
    if (const json* arr = f.Array(j, "parameters")) {
        for (size_t i = 0; i < arr->size(); ++i) {
            const json& jp = (*arr)[i];
            const std::string at = "parameters[" + std::to_string(i) + "]";
            // The comma expression records the error, drops the false that Fail returns and yields
            // a null controller. The same form is used throughout this function.
            if (!jp.is_object()) return f.Fail(at, "expected an object"), nullptr;
            AnimatorParameter p;
            std::string type;
            if (!f.Text(jp, "name", at, p.name, true) || !f.Text(jp, "type", at, type, true)) return nullptr;
            if (!ParseType(type, p.type)) return f.Fail(at + ".type", "unknown type '" + type + "'"), nullptr;
            if (auto d = jp.find("default"); d != jp.end()) {
                switch (p.type) {
                    case AnimatorParameterType::Bool:
                        if (!d->is_boolean())
                            return f.Fail(at + ".default", "expected true or false"), nullptr;
                        p.defaultBool = d->get<bool>();
                        break;
                    case AnimatorParameterType::Int:
                        // Refuses 1.0 as well as 1.5, since the parser stores any number written
                        // with a fraction as floating point.
                        if (!d->is_number_integer())
                            return f.Fail(at + ".default", "expected a whole number"), nullptr;
                        // Reads 64 bits first and then limits to the 32-bit range, so 3000000000
                        // becomes 2147483647 instead of wrapping to a negative number.
                        p.defaultInt = int(std::clamp<int64_t>(d->get<int64_t>(), INT32_MIN, INT32_MAX));
                        break;
                    case AnimatorParameterType::Float:
                        if (!f.Number(jp, "default", at, p.defaultFloat)) return nullptr;
                        break;
                    case AnimatorParameterType::Trigger:
                        return f.Fail(at + ".default", "a trigger has no default"), nullptr;
                }
            }
            parameters.push_back(std::move(p));
        }
    }
    // Catches a "parameters" key that is not an array, which the skipped loop above would
    // otherwise treat as absent. The checks after the clips, states and transitions do the same
    // for theirs.
    if (!f.error.empty()) return nullptr;

    std::vector<ClipPtr> clips;
    if (const json* arr = f.Array(j, "clips")) {
        for (size_t i = 0; i < arr->size(); ++i) {
            std::string error;
            // Each inline clip is parsed whether or not a state uses it, so a faulty unused clip
            // still fails the whole controller.
            auto clip = AnimationClip::FromJson((*arr)[i], "clips[" + std::to_string(i) + "]", error);
            if (!clip) return f.Fail("clips", error), nullptr;
            clips.push_back(std::move(clip));
        }
    }
    if (!f.error.empty()) return nullptr;

    std::vector<AnimatorStateDef> states;
    if (const json* arr = f.Array(j, "states")) {
        for (size_t i = 0; i < arr->size(); ++i) {
            const json& js = (*arr)[i];
            const std::string at = "states[" + std::to_string(i) + "]";
            if (!js.is_object()) return f.Fail(at, "expected an object"), nullptr;
            AnimatorStateDef s;
            std::string clipName;
            if (!f.Text(js, "name", at, s.name, true) || !f.Text(js, "clip", at, clipName, false) ||
                !f.Number(js, "speed", at, s.options.speed))
                return nullptr;
            // Without the key the option keeps no value, which is different from false: the clip's
            // own wrap mode then decides.
            if (auto l = js.find("loop"); l != js.end()) {
                if (!l->is_boolean()) return f.Fail(at + ".loop", "expected true or false"), nullptr;
                s.options.loop = l->get<bool>();
            }
            // Inline clips come first, so one of them hides a resource of the same name, and the
            // earlier of two inline clips with equal names is taken. A missing or empty "clip"
            // leaves the state without one, which is allowed.
            if (!clipName.empty()) {
                auto it = std::find_if(clips.begin(), clips.end(),
                                       [&](const ClipPtr& c) { return c->Name() == clipName; });
                if (it != clips.end()) {
                    s.clip = *it;
                } else {
                    auto loaded = AnimationClip::Load(clipName);
                    if (!loaded) return f.Fail(at + ".clip", loaded.error), nullptr;
                    s.clip = loaded.clip;
                }
            }
            states.push_back(std::move(s));
        }
    }
    if (!f.error.empty()) return nullptr;

    std::vector<TransitionDraft> transitions;
    if (const json* arr = f.Array(j, "transitions")) {
        for (size_t i = 0; i < arr->size(); ++i) {
            const json& jt = (*arr)[i];
            const std::string at = "transitions[" + std::to_string(i) + "]";
            if (!jt.is_object()) return f.Fail(at, "expected an object"), nullptr;
            TransitionDraft t;
            if (!f.Text(jt, "from", at, t.from, true) || !f.Text(jt, "to", at, t.to, true) ||
                !f.Number(jt, "duration", at, t.duration))
                return nullptr;
            // In JSON "*" always means any state, so a state that is itself named "*" cannot be
            // given as a source.
            if (t.from == "*") t.any = true;
            // Number reports success for a missing key too, so presence is tested separately.
            // Otherwise a transition without an exit time would get one of 0 and escape the rule
            // that it needs a condition or an exit time.
            if (jt.contains("exitTime")) {
                float e = 0;
                if (!f.Number(jt, "exitTime", at, e)) return nullptr;
                t.exitTime = e;
            }
            if (auto s = jt.find("toSelf"); s != jt.end()) {
                if (!s->is_boolean()) return f.Fail(at + ".toSelf", "expected true or false"), nullptr;
                t.toSelf = s->get<bool>();
            }
            if (auto conds = jt.find("conditions"); conds != jt.end()) {
                if (!conds->is_array()) return f.Fail(at + ".conditions", "expected an array"), nullptr;
                for (size_t k = 0; k < conds->size(); ++k) {
                    const json& jc = (*conds)[k];
                    const std::string cat = at + ".conditions[" + std::to_string(k) + "]";
                    if (!jc.is_object()) return f.Fail(cat, "expected an object"), nullptr;
                    AnimatorCondition c;
                    std::string mode;
                    // The threshold is optional for every mode: "greater" without one compares
                    // against 0.
                    if (!f.Text(jc, "parameter", cat, c.parameter, true) ||
                        !f.Text(jc, "mode", cat, mode, true) || !f.Number(jc, "threshold", cat, c.threshold))
                        return nullptr;
                    if (!ParseMode(mode, c.mode))
                        return f.Fail(cat + ".mode", "unknown mode '" + mode + "'"), nullptr;
                    t.conditions.push_back(std::move(c));
                }
            }
            transitions.push_back(std::move(t));
        }
    }
    if (!f.error.empty()) return nullptr;

    // The callback answers false, so Make gives up at the first problem and returns null. `error`
    // is known to be empty at this point, so the plain assignment hides no earlier message.
    return ControllerAssembly::Make(std::move(name), std::move(parameters), std::move(states), defaultState,
                                    transitions, [&](const std::string& problem) {
                                        f.error = f.where + ": " + problem;
                                        return false;
                                    });
}

}  // namespace

// `source` is used only in messages. On success `error` is empty; on failure the controller is
// null, and the reason is both returned and logged.
ControllerResult AnimatorController::FromJsonText(std::string_view text, std::string_view source) {
    Fields f{"controller '" + std::string(source) + "'", {}};
    ControllerResult r;
    // Covers Read as well as the parse, so an exception from a JSON access while reading also ends
    // up as an error result instead of reaching the caller.
    try {
        const json j = json::parse(text.begin(), text.end());
        r.controller = Read(j, f);
        r.error = f.error;
    } catch (const json::exception& e) {
        r.error = f.where + ": not valid JSON (" + e.what() + ")";
    }
    // Makes sure that a null controller comes with a message even if none was recorded.
    if (!r.controller && r.error.empty()) r.error = f.where + ": unreadable";
    if (!r.controller) Log::Error("AnimatorController: " + r.error);
    return r;
}

// Logs only the missing resource itself. Faults in the text are logged by FromJsonText, so a
// failure in either step gives one entry from this class.
ControllerResult AnimatorController::Load(std::string_view resourceName) {
    auto text = Resources::LoadText(resourceName);
    if (!text) {
        ControllerResult r;
        r.error = "controller '" + std::string(resourceName) + "': resource not found";
        Log::Error("AnimatorController: " + r.error);
        return r;
    }
    return FromJsonText(*text, resourceName);
}

}  // namespace engine
