/*
 * Turns animation data into immutable shared clips and writes them back as JSON. Clips come from
 * two routes, the fluent Builder and the JSON reader, and both end in Finish, which sorts events,
 * indexes target paths and settles the length before the clip is handed out. On the JSON route
 * text is parsed, FromJson walks the clip object, and a Reader carries the first error up through
 * the helpers as false returns. Vector properties such as position are split into one curve per
 * channel on both routes, so stored curves hold single floats.
 */
#include "platform/engine/anim/AnimationClip.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonNumber.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace engine {

// --- Names ---

namespace {
// One row tying a property to its spelling in JSON and in error texts.
struct PropertyName {
    AnimatedProperty property;
    const char* name;
};
// Read in both directions: AnimatedPropertyName goes from value to text and ParseAnimatedProperty
// from text to value. A property without a row here is written as "?" and cannot be read back, so
// a new enum value needs a row too.
constexpr PropertyName PROPERTY_NAMES[] = {
    {AnimatedProperty::PositionX, "position.x"}, {AnimatedProperty::PositionY, "position.y"},
    {AnimatedProperty::PositionZ, "position.z"}, {AnimatedProperty::ScaleX, "scale.x"},
    {AnimatedProperty::ScaleY, "scale.y"},       {AnimatedProperty::ScaleZ, "scale.z"},
    {AnimatedProperty::ColorR, "color.r"},       {AnimatedProperty::ColorG, "color.g"},
    {AnimatedProperty::ColorB, "color.b"},       {AnimatedProperty::ColorA, "color.a"},
    {AnimatedProperty::Active, "active"},
};

struct WrapName {
    WrapMode mode;
    const char* name;
};
// Used by WrapModeName when writing and by FromJson when reading. The spellings are also listed in
// FromJson's "wrap" error text, which has to be kept in step by hand.
constexpr WrapName WRAP_NAMES[] = {
    {WrapMode::Default, "default"},
    {WrapMode::Once, "once"},
    {WrapMode::Loop, "loop"},
    {WrapMode::PingPong, "pingpong"},
    {WrapMode::ClampForever, "clampforever"},
};

struct InterpolationName {
    Interpolation interpolation;
    const char* name;
};
// Shared by Reader::InterpolationOf and ToJson, so a spelling changed here changes both what is
// accepted and what is written.
constexpr InterpolationName INTERPOLATION_NAMES[] = {
    {Interpolation::Linear, "linear"},
    {Interpolation::Constant, "constant"},
    {Interpolation::Smooth, "smooth"},
};
}  // namespace

const char* AnimatedPropertyName(AnimatedProperty property) {
    for (const auto& p : PROPERTY_NAMES)
        if (p.property == property) return p.name;
    // Reached only for a value that has no row in the table; the result is printable but
    // ParseAnimatedProperty does not accept it.
    return "?";
}

// Matches the exact, case-sensitive spelling and gives nullopt for anything else. Group names such
// as "position" are not known here; GroupOf handles those before it calls this.
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    // "alpha" is a second spelling for the channel the table calls "color.a". Both are read, but
    // ToJson writes "color.a" because AnimatedPropertyName consults only the table.
    if (name == "alpha") return AnimatedProperty::ColorA;
    for (const auto& p : PROPERTY_NAMES)
        if (name == p.name) return p.property;
    return std::nullopt;
}

const char* WrapModeName(WrapMode mode) {
    for (const auto& w : WRAP_NAMES)
        if (w.mode == mode) return w.name;
    return "?";
}

// Gives the event's argument as text whatever its kind. An event without an argument and one with
// an empty text both give an empty string, so check `argument` to tell them apart.
std::string AnimationEvent::ArgumentText() const {
    switch (argument) {
        case Argument::None:
            return {};
        case Argument::Text:
            return text;
        case Argument::Int:
            return std::to_string(intValue);
        case Argument::Float: {
            char buf[32];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // float and ignores the locale: 0.1f gives "0.1". It adds no terminating zero, so the
            // string is built from the range up to `end`.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, floatValue);
            return ec == std::errc() ? std::string(buf, end) : std::string();
        }
    }
    return {};
}

// --- Builder ---

namespace {

// The last step of both Build and FromJson. It may run again on data it has already finished: the
// paths are rebuilt from scratch and a length that was not set is measured anew.
void Finish(std::vector<ClipCurve>& curves, std::vector<AnimationEvent>& events,
            std::vector<std::string>& paths, float& length, bool lengthSet) {
    // Stable, so events with equal times stay in the order they were added, as Events() promises.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    paths.clear();
    for (auto& c : curves) {
        // Gives each distinct path one slot in first-use order and stores that slot in the curve.
        // Curves on paths a, b, a give paths {a, b} and indexes 0, 1, 0. Changing curves or their
        // order afterwards would leave the indexes stale.
        auto it = std::find(paths.begin(), paths.end(), c.path);
        if (it == paths.end()) {
            paths.push_back(c.path);
            it = paths.end() - 1;
        }
        c.pathIndex = int(it - paths.begin());
    }
    // An explicit length is kept even when keys run past it. Otherwise the clip ends at the latest
    // curve end or event: curves ending at 0.3 and 0.5 with an event at 0.8 give 0.8. Starting
    // from 0 keeps the result from going negative and gives a clip without curves or events length
    // 0.
    if (!lengthSet) {
        float end = 0;
        for (const auto& c : curves) end = std::max(end, c.curve.EndTime());
        for (const auto& e : events) end = std::max(end, e.time);
        length = end;
    }
}

}  // namespace

// Uses new because the constructor is private: the nested Builder may call it, std::make_shared
// may not.
AnimationClip::Builder::Builder(std::string name) : clip_(new AnimationClip()) {
    clip_->name_ = std::move(name);
}

// Negative, infinite and NaN lengths all become 0, and that still counts as a length given, so
// Finish will not measure one from the keys.
AnimationClip::Builder& AnimationClip::Builder::Length(float seconds) {
    clip_->length_ = std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f;
    lengthSet_ = true;
    return *this;
}

AnimationClip::Builder& AnimationClip::Builder::Wrap(WrapMode mode) {
    clip_->wrap_ = mode;
    return *this;
}

// Keeps at most one curve per path and property. A repeat replaces the keys in place, so the curve
// holds its position in the list and with it the first-use order of paths. The other curve methods
// all end here and follow the same rule.
AnimationClip::Builder& AnimationClip::Builder::Curve(std::string path, AnimatedProperty property,
                                                      AnimationCurve curve) {
    for (auto& c : clip_->curves_) {
        if (c.path == path && c.property == property) {
            c.curve = std::move(curve);
            return *this;
        }
    }
    // The trailing 0 is a placeholder for pathIndex, which Finish fills in at Build.
    clip_->curves_.push_back({std::move(path), property, std::move(curve), 0});
    return *this;
}

namespace {
// Picks one axis out of vector keys, 0 for x, 1 for y and anything else for z. Keys {t 0, (1,2,3)}
// and {t 1, (4,5,6)} with axis 1 give the values 2 and 5 at times 0 and 1. All keys get the same
// interpolation.
AnimationCurve Channel(std::initializer_list<AnimationClip::Builder::VecKey> keys, int axis,
                       Interpolation interpolation) {
    std::vector<Keyframe> out;
    for (const auto& k : keys) {
        const float v = axis == 0 ? k.value.x : axis == 1 ? k.value.y : k.value.z;
        out.push_back({k.time, v, interpolation});
    }
    return AnimationCurve(std::move(out));
}
}  // namespace

AnimationClip::Builder& AnimationClip::Builder::Position(std::string path, std::initializer_list<VecKey> keys,
                                                         Interpolation interpolation) {
    // Passes `path` as a copy, since it is still needed for the z curve and is moved only in the
    // last call.
    Position2D(path, keys, interpolation);
    return Curve(std::move(path), AnimatedProperty::PositionZ, Channel(keys, 2, interpolation));
}

// Adds or replaces only x and y. A z curve set earlier by Position for the same path stays in the
// clip.
AnimationClip::Builder& AnimationClip::Builder::Position2D(std::string path,
                                                           std::initializer_list<VecKey> keys,
                                                           Interpolation interpolation) {
    Curve(path, AnimatedProperty::PositionX, Channel(keys, 0, interpolation));
    return Curve(std::move(path), AnimatedProperty::PositionY, Channel(keys, 1, interpolation));
}

AnimationClip::Builder& AnimationClip::Builder::Scale(std::string path, std::initializer_list<VecKey> keys,
                                                      Interpolation interpolation) {
    Curve(path, AnimatedProperty::ScaleX, Channel(keys, 0, interpolation));
    Curve(path, AnimatedProperty::ScaleY, Channel(keys, 1, interpolation));
    return Curve(std::move(path), AnimatedProperty::ScaleZ, Channel(keys, 2, interpolation));
}

// Writes all four channels, so it also replaces an earlier Alpha curve on the same path, and a
// later Alpha replaces this one's alpha.
AnimationClip::Builder& AnimationClip::Builder::Tint(std::string path, std::initializer_list<ColorKey> keys,
                                                     Interpolation interpolation) {
    const AnimatedProperty channels[] = {AnimatedProperty::ColorR, AnimatedProperty::ColorG,
                                         AnimatedProperty::ColorB, AnimatedProperty::ColorA};
    // Transposes the keys: the outer loop walks channels and the inner one keys, because a curve
    // holds a single float per key. The order of `channels` must match the r, g, b, a order chosen
    // below.
    for (int ch = 0; ch < 4; ++ch) {
        std::vector<Keyframe> out;
        for (const auto& k : keys) {
            const float v = ch == 0 ? k.value.r : ch == 1 ? k.value.g : ch == 2 ? k.value.b : k.value.a;
            out.push_back({k.time, v, interpolation});
        }
        Curve(path, channels[ch], AnimationCurve(std::move(out)));
    }
    return *this;
}

// Takes plain Keyframes, so unlike Position or Tint the interpolation is set key by key.
AnimationClip::Builder& AnimationClip::Builder::Alpha(std::string path,
                                                      std::initializer_list<Keyframe> keys) {
    return Curve(std::move(path), AnimatedProperty::ColorA, AnimationCurve(keys));
}

AnimationClip::Builder& AnimationClip::Builder::Active(std::string path,
                                                       std::initializer_list<BoolKey> keys) {
    std::vector<Keyframe> out;
    // The flag is stored as 1 or 0 and marked Constant, since values between the two have no
    // meaning for a flag. ReadCurve picks the same default for "active".
    for (const auto& k : keys) out.push_back({k.time, k.value ? 1.f : 0.f, Interpolation::Constant});
    return Curve(std::move(path), AnimatedProperty::Active, AnimationCurve(std::move(out)));
}

AnimationClip::Builder& AnimationClip::Builder::Event(float time, std::string name) {
    AnimationEvent e;
    e.time = time;
    e.name = std::move(name);
    return Event(std::move(e));
}

AnimationClip::Builder& AnimationClip::Builder::Event(float time, std::string name, std::string text) {
    AnimationEvent e;
    e.time = time;
    e.name = std::move(name);
    e.argument = AnimationEvent::Argument::Text;
    e.text = std::move(text);
    return Event(std::move(e));
}

AnimationClip::Builder& AnimationClip::Builder::EventInt(float time, std::string name, int value) {
    AnimationEvent e;
    e.time = time;
    e.name = std::move(name);
    e.argument = AnimationEvent::Argument::Int;
    e.intValue = value;
    return Event(std::move(e));
}

AnimationClip::Builder& AnimationClip::Builder::EventFloat(float time, std::string name, float value) {
    AnimationEvent e;
    e.time = time;
    e.name = std::move(name);
    e.argument = AnimationEvent::Argument::Float;
    e.floatValue = value;
    return Event(std::move(e));
}

// The other event overloads end here. Events are simply appended, with no replacing of duplicates;
// Finish sorts them at Build.
AnimationClip::Builder& AnimationClip::Builder::Event(AnimationEvent event) {
    clip_->events_.push_back(std::move(event));
    return *this;
}

ClipPtr AnimationClip::Builder::Build() {
    auto& c = *clip_;
    // Must come before the clip is handed out, since the result is shared as const and its path
    // indexes, event order and length have to be settled by then.
    Finish(c.curves_, c.events_, c.paths_, c.length_, lengthSet_);
    ClipPtr out = clip_;
    // A builder builds once; later calls start from a copy so the built clip never changes.
    clip_ = std::make_shared<AnimationClip>(c);
    // `lengthSet_` survives, so a further Build keeps an explicit length; without one, keys added
    // in the meantime can lengthen the next clip but not this one.
    return out;
}

// --- JSON ---

namespace {

using nlohmann::json;

// Carries the error through the reading helpers. `where` names the source and `at` the place
// inside it, giving texts such as "clip 'x': curves[0].keys[1].time: expected a number".
struct Reader {
    std::string where;
    std::string error;

    bool Fail(const std::string& at, const std::string& what) {
        // Only the first error is kept, so a later, more general failure cannot hide the precise
        // place.
        if (error.empty()) error = where + ": " + (at.empty() ? "" : at + ": ") + what;
        // Returning false lets callers report and leave in one statement: return r.Fail(...).
        return false;
    }

    // Narrows the JSON double to a finite float and leaves `out` untouched on failure. Booleans
    // are not JSON numbers, so they are refused here and ReadCurve handles them separately.
    bool Number(const json& j, const std::string& at, float& out) {
        if (!j.is_number()) return Fail(at, "expected a number");
        auto f = FloatFromJsonDouble(j.get<double>());
        if (!f || !std::isfinite(*f)) return Fail(at, "number out of range");
        out = *f;
        return true;
    }

    bool InterpolationOf(const json& j, const std::string& at, Interpolation& out) {
        if (!j.is_string()) return Fail(at, "expected \"linear\", \"constant\" or \"smooth\"");
        const auto s = j.get<std::string>();
        for (const auto& n : INTERPOLATION_NAMES) {
            if (s == n.name) {
                out = n.interpolation;
                return true;
            }
        }
        return Fail(at, "unknown interpolation '" + s + "'");
    }
};

// The channels a curve's "property" fills, in value order; `vector` when a key holds an array.
struct PropertyGroup {
    std::vector<AnimatedProperty> channels;
    // The fewest array entries a key may have; the most is the number of channels.
    int minValues = 1;  // for arrays
    bool vector = false;
    // Keys may be true or false, and the default interpolation becomes Constant.
    bool boolean = false;
};

// Tries the group names first and then falls back to a single channel. "color" gives four channels
// with at least three values, "scale.y" gives one channel and takes a plain number; an unknown
// name gives nullopt.
std::optional<PropertyGroup> GroupOf(const std::string& name) {
    using P = AnimatedProperty;
    if (name == "position") return PropertyGroup{{P::PositionX, P::PositionY, P::PositionZ}, 2, true, false};
    if (name == "scale") return PropertyGroup{{P::ScaleX, P::ScaleY, P::ScaleZ}, 2, true, false};
    if (name == "color") return PropertyGroup{{P::ColorR, P::ColorG, P::ColorB, P::ColorA}, 3, true, false};
    auto single = ParseAnimatedProperty(name);
    if (!single) return std::nullopt;
    return PropertyGroup{{*single}, 1, false, *single == P::Active};
}

// Reads one JSON curve into one ClipCurve per channel used, so "position" gives two or three. A
// missing "path" stays empty and so targets the animated object itself. On failure the error is in
// `r` and `out` may already hold some channels, so the caller must drop it.
bool ReadCurve(Reader& r, const json& jc, const std::string& at, std::vector<ClipCurve>& out) {
    if (!jc.is_object()) return r.Fail(at, "expected an object");
    std::string path;
    if (auto it = jc.find("path"); it != jc.end()) {
        if (!it->is_string()) return r.Fail(at + ".path", "expected a text");
        path = it->get<std::string>();
    }
    auto prop = jc.find("property");
    if (prop == jc.end() || !prop->is_string()) return r.Fail(at + ".property", "expected a text");
    const std::string propertyName = prop->get<std::string>();
    auto group = GroupOf(propertyName);
    if (!group) return r.Fail(at + ".property", "unknown property '" + propertyName + "'");
    Interpolation defaultInterpolation = group->boolean ? Interpolation::Constant : Interpolation::Linear;
    // What the curve states replaces the default, also for "active". A key in object form can
    // override it once more; a [time, value] key cannot.
    if (auto it = jc.find("interpolation"); it != jc.end())
        if (!r.InterpolationOf(*it, at + ".interpolation", defaultInterpolation)) return false;

    auto keys = jc.find("keys");
    if (keys == jc.end() || !keys->is_array() || keys->empty())
        return r.Fail(at + ".keys", "expected a non-empty array");

    const size_t channels = group->channels.size();
    // One key list per channel. `used` marks channels that got at least one value, which separates
    // a channel left out on purpose from one that is only partly filled.
    std::vector<std::vector<Keyframe>> perChannel(channels);
    std::vector<bool> used(channels, false);
    for (size_t k = 0; k < keys->size(); ++k) {
        const json& jk = (*keys)[k];
        const std::string kat = at + ".keys[" + std::to_string(k) + "]";
        // Both key forms are reduced to a time and a value pointer into the parsed document, so
        // the checks below are written once. The pointers stay valid because the document is not
        // changed while reading.
        const json* jt = nullptr;
        const json* jv = nullptr;
        Interpolation interpolation = defaultInterpolation;
        if (jk.is_array()) {
            if (jk.size() != 2) return r.Fail(kat, "expected [time, value]");
            jt = &jk[0];
            jv = &jk[1];
        } else if (jk.is_object()) {
            auto t = jk.find("time");
            auto v = jk.find("value");
            if (t == jk.end()) return r.Fail(kat, "missing \"time\"");
            if (v == jk.end()) return r.Fail(kat, "missing \"value\"");
            jt = &*t;
            jv = &*v;
            if (auto i = jk.find("interpolation"); i != jk.end())
                if (!r.InterpolationOf(*i, kat + ".interpolation", interpolation)) return false;
        } else {
            return r.Fail(kat, "expected [time, value] or an object");
        }
        float time = 0;
        if (!r.Number(*jt, kat + ".time", time)) return false;

        // Numbers are accepted beside true and false because ToJson writes the active channel as 1
        // or 0 like any other value.
        if (group->boolean) {
            float v = 0;
            if (jv->is_boolean())
                v = jv->get<bool>() ? 1.f : 0.f;
            else if (!r.Number(*jv, kat + ".value", v))
                return false;
            perChannel[0].push_back({time, v, interpolation});
            used[0] = true;
        } else if (group->vector) {
            // The lower bound lets position and scale leave out z and color leave out alpha; the
            // upper bound keeps `ch` inside perChannel.
            if (!jv->is_array() || jv->size() < size_t(group->minValues) || jv->size() > channels) {
                return r.Fail(kat + ".value", "expected " + std::to_string(group->minValues) + " to " +
                                                  std::to_string(channels) + " numbers");
            }
            for (size_t ch = 0; ch < jv->size(); ++ch) {
                float v = 0;
                if (!r.Number((*jv)[ch], kat + ".value[" + std::to_string(ch) + "]", v)) return false;
                perChannel[ch].push_back({time, v, interpolation});
                used[ch] = true;
            }
        } else {
            float v = 0;
            if (!r.Number(*jv, kat + ".value", v)) return false;
            perChannel[0].push_back({time, v, interpolation});
            used[0] = true;
        }
    }
    for (size_t ch = 0; ch < channels; ++ch) {
        // A channel no key mentions gets no curve at all, so the clip does not drive it: color
        // keys of three numbers leave alpha alone.
        if (!used[ch]) continue;
        // Refuses curves whose keys mix lengths. With one key of three numbers and one of two, x
        // and y hold 2 keys but z only 1, which differs from the key count of 2.
        if (perChannel[ch].size() != keys->size())
            return r.Fail(at + ".keys", "every key needs the same number of values");
        out.push_back({path, group->channels[ch], AnimationCurve(std::move(perChannel[ch])), 0});
    }
    return true;
}

// Fills `e` field by field, so on failure it may be half written and must be dropped. Time and a
// non-empty name are required; the argument is optional.
bool ReadEvent(Reader& r, const json& je, const std::string& at, AnimationEvent& e) {
    if (!je.is_object()) return r.Fail(at, "expected an object");
    auto t = je.find("time");
    if (t == je.end()) return r.Fail(at, "missing \"time\"");
    if (!r.Number(*t, at + ".time", e.time)) return false;
    if (e.time < 0) return r.Fail(at + ".time", "negative time");
    auto n = je.find("name");
    if (n == je.end() || !n->is_string() || n->get<std::string>().empty())
        return r.Fail(at + ".name", "expected a non-empty text");
    e.name = n->get<std::string>();
    // Counts the argument fields found. Each one sets e.argument, so without the count the last
    // one read would silently win when an event has both "text" and "int".
    int arguments = 0;
    if (auto it = je.find("text"); it != je.end()) {
        if (!it->is_string()) return r.Fail(at + ".text", "expected a text");
        e.argument = AnimationEvent::Argument::Text;
        e.text = it->get<std::string>();
        ++arguments;
    }
    if (auto it = je.find("int"); it != je.end()) {
        if (!it->is_number_integer()) return r.Fail(at + ".int", "expected a whole number");
        const auto v = it->get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return r.Fail(at + ".int", "number out of range");
        e.argument = AnimationEvent::Argument::Int;
        e.intValue = int(v);
        ++arguments;
    }
    if (auto it = je.find("float"); it != je.end()) {
        if (!r.Number(*it, at + ".float", e.floatValue)) return false;
        e.argument = AnimationEvent::Argument::Float;
        ++arguments;
    }
    if (arguments > 1) return r.Fail(at, "more than one argument");
    return true;
}

// The part after the last slash: "anim/TileFade" gives "TileFade", and a name without a slash is
// returned whole.
std::string DefaultName(std::string_view resourceName) {
    auto slash = resourceName.rfind('/');
    return std::string(slash == std::string_view::npos ? resourceName : resourceName.substr(slash + 1));
}

}  // namespace

// Returns null with `error` filled, or a finished clip with `error` emptied. It does not log;
// FromJsonText and AllFromJsonText do that, so a direct caller has to report errors itself.
ClipPtr AnimationClip::FromJson(const json& j, const std::string& where, std::string& error) {
    Reader r{where, {}};
    // Copies the reader's error out, so r.Fail or a failing read helper must have run before it.
    auto fail = [&]() -> ClipPtr {
        error = r.error;
        return nullptr;
    };
    if (!j.is_object()) {
        r.Fail("", "expected a clip object");
        return fail();
    }
    std::shared_ptr<AnimationClip> clip(new AnimationClip());
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) {
            r.Fail("name", "expected a text");
            return fail();
        }
        clip->name_ = it->get<std::string>();
    }
    bool lengthSet = false;
    if (auto it = j.find("length"); it != j.end()) {
        if (!r.Number(*it, "length", clip->length_)) return fail();
        if (clip->length_ < 0) {
            r.Fail("length", "negative length");
            return fail();
        }
        lengthSet = true;
    }
    if (auto it = j.find("wrap"); it != j.end()) {
        // A "wrap" that is not a text becomes an empty one, matches no row and ends in the same
        // error as an unknown word.
        const std::string s = it->is_string() ? it->get<std::string>() : std::string();
        bool found = false;
        for (const auto& w : WRAP_NAMES) {
            if (s == w.name) {
                clip->wrap_ = w.mode;
                found = true;
            }
        }
        if (!found) {
            r.Fail("wrap", "expected \"once\", \"loop\", \"pingpong\", \"clampforever\" or \"default\"");
            return fail();
        }
    }
    if (auto it = j.find("curves"); it != j.end()) {
        if (!it->is_array()) {
            r.Fail("curves", "expected an array");
            return fail();
        }
        for (size_t i = 0; i < it->size(); ++i) {
            std::vector<ClipCurve> read;
            if (!ReadCurve(r, (*it)[i], "curves[" + std::to_string(i) + "]", read)) return fail();
            for (auto& c : read) {
                // Unlike the Builder, a repeated path and property is an error here. The check is
                // made per channel after splitting, so "position" beside "position.x" on one path
                // fails, while a three-number "color" beside "alpha" is accepted.
                auto same = std::find_if(clip->curves_.begin(), clip->curves_.end(), [&](const ClipCurve& o) {
                    return o.path == c.path && o.property == c.property;
                });
                if (same != clip->curves_.end()) {
                    r.Fail("curves[" + std::to_string(i) + "]", std::string("second curve for '") + c.path +
                                                                    "' " + AnimatedPropertyName(c.property));
                    return fail();
                }
                clip->curves_.push_back(std::move(c));
            }
        }
    }
    if (auto it = j.find("events"); it != j.end()) {
        if (!it->is_array()) {
            r.Fail("events", "expected an array");
            return fail();
        }
        for (size_t i = 0; i < it->size(); ++i) {
            AnimationEvent e;
            if (!ReadEvent(r, (*it)[i], "events[" + std::to_string(i) + "]", e)) return fail();
            clip->events_.push_back(std::move(e));
        }
    }
    // Has to precede the check below, which needs the final length.
    Finish(clip->curves_, clip->events_, clip->paths_, clip->length_, lengthSet);
    // Can only fail when "length" was given, since a measured length is never shorter than the
    // last event. Length 0.5 with an event at 0.6 is refused; an event at exactly 0.5 passes.
    for (size_t i = 0; i < clip->events_.size(); ++i) {
        if (clip->events_[i].time > clip->length_) {
            r.Fail("events", "event '" + clip->events_[i].name + "' lies after the clip's end");
            return fail();
        }
    }
    // AllFromJsonText judges success by an empty error, so text left over from an earlier call
    // must not remain.
    error.clear();
    return clip;
}

// Writes the stored form, not the form that was read: one curve per channel, every key as an
// object with its own interpolation, and always a "length". A measured length therefore becomes an
// explicit one when read back.
json AnimationClip::ToJson() const {
    json j;
    j["name"] = name_;
    j["length"] = FloatToJsonDouble(length_);
    j["wrap"] = WrapModeName(wrap_);
    // Starts as an explicit array because a default json value is null, which FromJson refuses for
    // "curves". The same holds for the events below.
    json curves = json::array();
    for (const auto& c : curves_) {
        json keys = json::array();
        for (const auto& k : c.curve.Keys()) {
            const char* interpolation = "linear";
            for (const auto& n : INTERPOLATION_NAMES)
                if (n.interpolation == k.interpolation) interpolation = n.name;
            // nlohmann::json turns a braced list of pairs that each begin with a text into an
            // object, so this appends one object per key.
            keys.push_back({{"time", FloatToJsonDouble(k.time)},
                            {"value", FloatToJsonDouble(k.value)},
                            {"interpolation", interpolation}});
        }
        curves.push_back({{"path", c.path}, {"property", AnimatedPropertyName(c.property)}, {"keys", keys}});
    }
    j["curves"] = curves;
    json events = json::array();
    for (const auto& e : events_) {
        json je = {{"time", FloatToJsonDouble(e.time)}, {"name", e.name}};
        // Writes at most one argument field, matching the limit ReadEvent enforces.
        switch (e.argument) {
            case AnimationEvent::Argument::None:
                break;
            case AnimationEvent::Argument::Text:
                je["text"] = e.text;
                break;
            case AnimationEvent::Argument::Int:
                je["int"] = e.intValue;
                break;
            case AnimationEvent::Argument::Float:
                je["float"] = FloatToJsonDouble(e.floatValue);
                break;
        }
        events.push_back(je);
    }
    j["events"] = events;
    return j;
}

namespace {
// Turns the parser's exception into an error text, so malformed input reaches callers as a result
// and not as a throw.
std::optional<json> Parse(std::string_view text, const std::string& where, std::string& error) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        error = where + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
}
}  // namespace

// Success is judged by the clip pointer, so a parse error and a refused clip are both logged here,
// once.
ClipResult AnimationClip::FromJsonText(std::string_view text, std::string_view source) {
    const std::string where = "clip '" + std::string(source) + "'";
    ClipResult result;
    auto j = Parse(text, where, result.error);
    if (j) result.clip = FromJson(*j, where, result.error);
    if (!result.clip) Log::Error("AnimationClip: " + result.error);
    return result;
}

// All or nothing: a single bad clip empties the whole set. An empty array is a success with no
// clips.
ClipSetResult AnimationClip::AllFromJsonText(std::string_view text, std::string_view source) {
    const std::string where = "clips '" + std::string(source) + "'";
    ClipSetResult result;
    auto j = Parse(text, where, result.error);
    if (j) {
        if (j->is_array()) {
            for (size_t i = 0; i < j->size(); ++i) {
                auto clip = FromJson((*j)[i], where + "[" + std::to_string(i) + "]", result.error);
                // Stopping here is needed for the error to last, because FromJson clears it on the
                // next clip that reads well.
                if (!clip) break;
                result.clips.push_back(std::move(clip));
            }
        } else {
            auto clip = FromJson(*j, where, result.error);
            if (clip) result.clips.push_back(std::move(clip));
        }
    }
    if (!result.error.empty()) {
        result.clips.clear();
        Log::Error("AnimationClip: " + result.error);
    }
    return result;
}

ClipResult AnimationClip::Load(std::string_view resourceName) {
    auto text = Resources::LoadText(resourceName);
    if (!text) {
        ClipResult r;
        r.error = "clip '" + std::string(resourceName) + "': resource not found";
        Log::Error("AnimationClip: " + r.error);
        return r;
    }
    // FromJsonText has already logged its own failure, so a null clip is passed on without a
    // second message.
    auto r = FromJsonText(*text, resourceName);
    if (r.clip && r.clip->Name().empty()) {
        // The clip is shared as const, so the name is set on a copy that then takes its place.
        // LoadAll does not do this: clips without a name in a set stay unnamed.
        auto named = std::make_shared<AnimationClip>(*r.clip);
        named->name_ = DefaultName(resourceName);
        r.clip = named;
    }
    return r;
}

ClipSetResult AnimationClip::LoadAll(std::string_view resourceName) {
    auto text = Resources::LoadText(resourceName);
    if (!text) {
        ClipSetResult r;
        r.error = "clips '" + std::string(resourceName) + "': resource not found";
        Log::Error("AnimationClip: " + r.error);
        return r;
    }
    return AllFromJsonText(*text, resourceName);
}

}  // namespace engine
