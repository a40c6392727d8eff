/*
 * Plays keyframed clips on an object and its children as a small state machine. The codecs read
 * states, clips, tracks and events from scene JSON, and Validate checks names and time order once
 * the object is built. Bind then resolves child paths, following states and rest values into
 * tables that the later steps index, so it must run before them. Each Update takes at most one
 * triggered transition, moves the clock while firing events, and writes the pose. An event may
 * itself change the state, and serial_ is how the running step notices.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Accessibility.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace vorna {
namespace {

// The parser and the messages of Validate share these names. A new property also needs a case in
// ReadValue, its handling in ApplyTarget and a mention in the unknown property message of
// ReadTracks.
constexpr struct {
    const char* name;
    AnimProperty property;
} kProperties[] = {
    {"alpha", AnimProperty::Alpha},       {"scale", AnimProperty::Scale},         {"offset", AnimProperty::Offset},
    {"rotation", AnimProperty::Rotation}, {"rotationY", AnimProperty::RotationY}, {"color", AnimProperty::Color},
};

const char* PropertyName(AnimProperty p) {
    for (auto& k : kProperties)
        if (k.property == p) return k.name;
    return "?";
}

// The result indexes arrays of kAnimPropertyCount entries, so the enumerators must stay within 0
// and that count less one.
int Index(AnimProperty p) { return static_cast<int>(p); }

bool ReadEase(const Json& v, AnimEase& out, std::string& error) {
    if (v.is_string() && v.get<std::string>() == "linear") {
        out = AnimEase::Linear;
        return true;
    }
    if (v.is_string() && v.get<std::string>() == "in-out") {
        out = AnimEase::InOut;
        return true;
    }
    error = "ease must be \"linear\" or \"in-out\"";
    return false;
}

// Fills only the slots the property uses: one for alpha and the rotations, two for scale and
// offset, four for colour. The others keep what the caller had in them.
bool ReadValue(AnimProperty p, const Json& v, float out[4], LoadContext& ctx, std::string& error) {
    switch (p) {
        case AnimProperty::Alpha:
        case AnimProperty::Rotation:
        case AnimProperty::RotationY:
            if (!JsonToFloat(v, out[0])) {
                error = "expected a number";
                return false;
            }
            return true;
        case AnimProperty::Scale:
            // A single number scales both axes, so 1.5 becomes 1.5, 1.5. Anything else falls
            // through and is read as a pair, like an offset.
            if (JsonToFloat(v, out[0])) {  // uniform
                out[1] = out[0];
                return true;
            }
            [[fallthrough]];
        case AnimProperty::Offset: {
            Vec2 xy;
            if (!FieldCodec<Vec2>::Read(xy, v, ctx, error)) return false;
            out[0] = xy.x;
            out[1] = xy.y;
            return true;
        }
        case AnimProperty::Color: {
            Color c;
            if (!FieldCodec<Color>::Read(c, v, ctx, error)) return false;
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = c.a;
            return true;
        }
    }
    return false;
}

// One object's tracks: {"alpha": [[0, 0], [0.4, 1, "in-out"]], "scale": ...}.
bool ReadTracks(const Json& v, const std::string& path, AnimEase ease, std::vector<AnimTrack>& out, LoadContext& ctx,
                std::string& error) {
    if (!v.is_object()) {
        error = "expected an object of property: keys";
        return false;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        AnimTrack track;
        track.path = path;
        bool known = false;
        for (auto& k : kProperties)
            if (it.key() == k.name) {
                track.property = k.property;
                known = true;
            }
        if (!known) {
            error = "unknown property " + it.key() + " (alpha, scale, offset, rotation, rotationY, color)";
            return false;
        }
        const Json& keys = it.value();
        if (!keys.is_array() || keys.empty()) {
            error = it.key() + ": expected a list of [time, value] keys";
            return false;
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const Json& k = keys[i];
            const std::string where = it.key() + ": key " + std::to_string(i) + ": ";
            AnimKey key;
            if (!k.is_array() || k.size() < 2 || k.size() > 3 || !JsonToFloat(k[0], key.time)) {
                error = where + "expected [time, value] or [time, value, ease]";
                return false;
            }
            // The clip's ease is the default and a third element replaces it for this key alone.
            // It shapes the stretch that ends at this key, not the one that leaves it.
            key.ease = ease;
            if (!ReadValue(track.property, k[1], key.value, ctx, error) ||
                (k.size() == 3 && !ReadEase(k[2], key.ease, error))) {
                error = where + error;
                return false;
            }
            track.keys.push_back(key);
        }
        // Appended, so the object's own tracks and those of its children form one flat list, told
        // apart by path.
        out.push_back(std::move(track));
    }
    return true;
}

}  // namespace

// ------------------------------------------------------------------ data

void AnimTrack::Evaluate(float time, float out[4]) const {
    if (keys.empty()) return;
    // a and b become the keys on either side of the time. At or beyond either end both are the
    // same key, so the first or last value is held.
    const AnimKey* a = &keys.front();
    const AnimKey* b = a;
    if (time <= keys.front().time) {
        b = a;
    } else if (time >= keys.back().time) {
        a = b = &keys.back();
    } else {
        // Takes the first key at or after the time: with keys at 0, 0.4 and 1, a time of 0.5 falls
        // between 0.4 and 1. Two keys at the same time make a jump, the earlier one holding at
        // that very moment and the later one just after it.
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (keys[i].time >= time) {
                a = &keys[i - 1];
                b = &keys[i];
                break;
            }
    }
    // Keys at the same time would divide by zero; they give 1, which selects b.
    float u = b->time > a->time ? (time - a->time) / (b->time - a->time) : 1.f;
    u = Clamp01(u);
    // Slow at both ends and fastest in the middle: 0.25 becomes 0.15625, while 0.5 stays 0.5.
    if (b->ease == AnimEase::InOut) u = u * u * (3 - 2 * u);
    for (int i = 0; i < 4; ++i) out[i] = Lerp(a->value[i], b->value[i], u);
}

// Shows the value the clip is heading for, without blending. With keys 0 at time 0 and 1 at time
// 0.4, any time from 0 up to 0.4 already gives 1, and from the last key on its value is held.
void AnimTrack::EvaluateCut(float time, float out[4]) const {
    if (keys.empty()) return;
    const AnimKey* k = &keys.back();
    for (const AnimKey& key : keys)
        if (key.time > time) {
            k = &key;
            break;
        }
    std::copy(k->value, k->value + 4, out);
}

void AnimState::Fields(StructFields<AnimState>& f) {
    f.Field("name", &AnimState::name)
        .Field("clip", &AnimState::clip)
        .Field("next", &AnimState::next)
        .Field("speed", &AnimState::speed);
}

void AnimTransition::Fields(StructFields<AnimTransition>& f) {
    f.Field("from", &AnimTransition::from)
        .Field("trigger", &AnimTransition::trigger)
        .Field("to", &AnimTransition::to)
        .Field("toSelf", &AnimTransition::toSelf);
}

bool FieldCodec<AnimEvent>::Read(AnimEvent& out, const Json& v, LoadContext& ctx, std::string& error) {
    if (!v.is_object() || !v.contains("time") || !JsonToFloat(v["time"], out.time)) {
        error = "an event needs a \"time\" and a \"call\"";
        return false;
    }
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "time" && it.key() != "call" && it.key() != "arg" && it.key() != "target") {
            error = "unknown event field " + it.key();
            return false;
        }
    // The call reads like a control's: {"call": "Class.Op", "arg": ..., "target": ...}.
    out.call.bindings.resize(1);
    return FieldCodec<Binding>::Read(out.call.bindings[0], v, ctx, error);
}

bool FieldCodec<AnimClip>::Read(AnimClip& out, const Json& v, LoadContext& ctx, std::string& error) {
    if (!v.is_object()) {
        error = "expected an object";
        return false;
    }
    AnimEase ease = AnimEase::Linear;
    // Unknown names fail the load, so a misspelt field is reported instead of being silently left
    // at its default.
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        if (key != "length" && key != "loop" && key != "ease" && key != "tracks" && key != "children" &&
            key != "events") {
            error = "unknown clip field " + key;
            return false;
        }
    }
    // Read before the tracks, because it is handed to them as the default for their keys.
    if (v.contains("ease") && !ReadEase(v["ease"], ease, error)) return false;
    if (v.contains("loop") && !FieldCodec<bool>::Read(out.loop, v["loop"], ctx, error)) {
        error = "loop: " + error;
        return false;
    }
    // ReadTracks only appends, so tracks from an earlier read have to go first.
    out.tracks.clear();
    if (v.contains("tracks") && !ReadTracks(v["tracks"], "", ease, out.tracks, ctx, error)) {
        error = "tracks: " + error;
        return false;
    }
    if (v.contains("children")) {
        const Json& kids = v["children"];
        if (!kids.is_object()) {
            error = "children: expected an object of child path: tracks";
            return false;
        }
        // An empty path is refused because it stands for the animator's own object, whose tracks
        // belong under "tracks".
        for (auto it = kids.begin(); it != kids.end(); ++it)
            if (it.key().empty() || !ReadTracks(it.value(), it.key(), ease, out.tracks, ctx, error)) {
                error = "children: " + it.key() + ": " + (it.key().empty() ? "empty path" : error);
                return false;
            }
    }
    // Read in place: a call's target is filled in once the whole scene exists.
    if (v.contains("events") && !FieldCodec<std::vector<AnimEvent>>::Read(out.events, v["events"], ctx, error)) {
        error = "events: " + error;
        return false;
    }
    if (v.contains("length")) {
        if (!FieldCodec<float>::Read(out.length, v["length"], ctx, error)) {
            error = "length: " + error;
            return false;
        }
    } else {
        // Unsaid, a clip lasts until its last key or event.
        out.length = 0;
        // back() is valid here since ReadTracks refuses an empty key list. A last key at 0.4 and
        // an event at 0.6 give a length of 0.6.
        for (auto& t : out.tracks) out.length = std::max(out.length, t.keys.back().time);
        for (auto& e : out.events) out.length = std::max(out.length, e.time);
    }
    return true;
}

bool FieldCodec<std::vector<AnimState>>::Read(std::vector<AnimState>& out, const Json& v, LoadContext& ctx,
                                              std::string& error) {
    if (!v.is_array()) {
        error = "expected a list";
        return false;
    }
    // Cleared before the resize, so that each item starts from defaults and nothing of an earlier
    // list survives.
    out.clear();
    out.resize(v.size());  // sized first: bindings inside keep pointers into it
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!FieldCodec<AnimState>::Read(out[i], v[i], ctx, error)) {
            error = "item " + std::to_string(i) + ": " + error;
            return false;
        }
    // Names of states are checked once initial, next and transitions are all read.
    GameObject* self = ctx.self();
    // The codec sees the list but not its animator, so the later check finds the owner by
    // comparing addresses. The list must therefore stay in place until then; if no component owns
    // it, the check passes.
    const std::vector<AnimState>* list = &out;
    ctx.AfterBuild([self, list](std::string& err) {
        if (!self) return true;
        for (auto& c : self->components())
            if (auto* a = dynamic_cast<Animator*>(c.get()); a && &a->states == list) return a->Validate(err);
        return true;
    });
    return true;
}

// ------------------------------------------------------------------ animator

VORNA_REGISTER(Animator, Component) {
    t.Field("initial", &Animator::initial)
        .Field("states", &Animator::states)
        .Field("transitions", &Animator::transitions)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Op("SetTrigger", &Animator::SetTrigger)
        .Op("ResetTrigger", &Animator::ResetTrigger)
        .Op("Play", &Animator::Play);
}

// Stops at the first problem and describes it in error. It runs after the build for states read
// from JSON and again in Awake, which also covers states filled in by code.
bool Animator::Validate(std::string& error) const {
    auto fail = [&](std::string what) {
        error = std::move(what);
        return false;
    };
    if (states.empty()) return fail("an animator needs at least one state");
    // An empty initial is allowed and means the first state.
    if (!initial.empty() && FindState(initial) < 0) return fail("initial state \"" + initial + "\" is not a state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const AnimState& s = states[i];
        const std::string where = "state \"" + s.name + "\": ";
        if (s.name.empty()) return fail("state " + std::to_string(i) + " has no name");
        // The word is reserved for transitions that may leave from whichever state is current.
        if (s.name == "any") return fail("\"any\" cannot name a state");
        // FindState returns the first match, so a second use of a name is found at a smaller index
        // than its own.
        if (FindState(s.name) != static_cast<int>(i)) return fail(where + "named twice");
        if (!s.next.empty() && FindState(s.next) < 0) return fail(where + "next \"" + s.next + "\" is not a state");
        if (s.speed < 0) return fail(where + "speed must not be negative");
        const AnimClip& c = s.clip;
        if (c.length < 0) return fail(where + "length must not be negative");
        for (auto& t : c.tracks) {
            if (t.keys.empty()) return fail(where + PropertyName(t.property) + " has no keys");
            // Equal times are allowed, since two keys at one time make a jump. Evaluate relies on
            // this order when it searches for the surrounding keys.
            for (std::size_t k = 0; k < t.keys.size(); ++k)
                if (t.keys[k].time < 0 || (k > 0 && t.keys[k].time < t.keys[k - 1].time))
                    return fail(where + (t.path.empty() ? "" : t.path + ": ") + PropertyName(t.property) +
                                ": keys must be in time order from 0");
        }
        for (std::size_t k = 0; k < c.events.size(); ++k) {
            const float at = c.events[k].time;
            // An event exactly at the end is allowed and fires as the clip finishes.
            if (at < 0 || at > c.length) return fail(where + "an event lies outside the clip");
            if (k > 0 && at < c.events[k - 1].time) return fail(where + "events must be in time order");
        }
    }
    for (auto& t : transitions) {
        const std::string where = "transition " + t.from + " -> " + t.to + ": ";
        if (t.trigger.empty()) return fail(where + "needs a trigger");
        if (t.from != "any" && FindState(t.from) < 0) return fail(where + "\"" + t.from + "\" is not a state");
        if (FindState(t.to) < 0) return fail(where + "\"" + t.to + "\" is not a state");
    }
    return true;
}

int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::Awake() {
    std::string error;
    if (!Validate(error)) Log::Error("Animator on " + gameObject()->Path() + ": " + error);
}

void Animator::OnEnable() {
    // Set only by OnDisable after binding, so the first enable does nothing here and leaves the
    // initial state to Start.
    if (restartOnEnable_) {
        restartOnEnable_ = false;
        Restart();
    }
}

void Animator::OnDisable() {
    // Before binding nothing has been played, so there is nothing to start over.
    if (keepStateOnDisable || !bound_) return;
    triggers_.clear();
    restartOnEnable_ = true;
}

void Animator::Start() {
    // Bind also enters the initial state, and Apply then writes its pose without waiting for the
    // first Update.
    Bind();
    Apply();
}

void Animator::Update() {
    Bind();
    if (current_ < 0) return;
    // Comes before the clock moves, so a trigger set since the last frame shows its new state in
    // this one.
    TakeTransition();
    // The frame a state is entered shows its first pose; it moves from the next frame on.
    Advance(enteredFrame_ == Time::frameCount() ? 0.f : Time::deltaTime());
    Apply();
}

void Animator::Restart() {
    triggers_.clear();
    if (states.empty()) return;
    // An empty or unknown initial gives -1, which max turns into the first state.
    Enter(std::max(0, FindState(initial)));
    Apply();
}

// Does its work on the first call and returns at once afterwards, so Start, Update and Play can
// all call it. It builds one target for each distinct path, the target position of each track, and
// the index of each state's successor.
void Animator::Bind() {
    if (bound_) return;
    bound_ = true;
    targets_.clear();
    trackTargets_.assign(states.size(), {});
    next_.assign(states.size(), -1);
    for (std::size_t s = 0; s < states.size(); ++s) {
        next_[s] = states[s].next.empty() ? -1 : FindState(states[s].next);
        for (auto& track : states[s].clip.tracks) {
            auto it =
                std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) { return t.path == track.path; });
            if (it == targets_.end()) {
                targets_.emplace_back();
                targets_.back().path = track.path;
                it = targets_.end() - 1;
            }
            // Collected over all states, not just the current one. This is how ApplyTarget knows
            // to put a property back when the state now playing has no track for it.
            it->driven[Index(track.property)] = true;
            // Kept as a position, which stays right while targets_ grows, and in the same order as
            // the clip's tracks, which Apply depends on.
            trackTargets_[s].push_back(static_cast<int>(it - targets_.begin()));
        }
    }
    for (Target& t : targets_) {
        GameObject* o = t.path.empty() ? gameObject() : gameObject()->FindChild(t.path);
        if (!o) {
            // The target stays in the list without an object, so the stored positions remain
            // correct and ApplyTarget passes over it.
            Log::Warning("Animator on " + gameObject()->Path() + ": no child " + t.path);
            continue;
        }
        t.object = o;
        t.group = o->GetComponent<CanvasGroup>();
        t.graphic = o->GetComponent<Graphic>();
        const RectTransform& r = o->rect();
        // Rest values are taken before any pose is written; taken later, they would record the
        // animation's own output.
        t.restScale = {r.localScale.x, r.localScale.y};
        t.restPosition = r.anchoredPosition;
        t.restRotation = r.localEulerAngles.z;
        t.restRotationY = r.localEulerAngles.y;
        if (t.graphic) t.restColor = t.graphic->color;
        // Alpha belongs to the group when there is one, and otherwise to the graphic's colour.
        t.restAlpha = t.group ? t.group->alpha : t.restColor.a;
    }
    if (current_ < 0 && !states.empty()) Enter(std::max(0, FindState(initial)));
}

// Puts the clock at the start of the state. fromStart_ lets an event at time 0 fire, enteredFrame_
// holds the first pose for this frame, and the new serial_ reveals the change even when the same
// state is entered again.
void Animator::Enter(int state) {
    current_ = state;
    time_ = 0;
    passes_ = 0;
    ended_ = false;
    fromStart_ = true;
    enteredFrame_ = Time::frameCount();
    ++serial_;
}

// The first transition in list order that fits both the state and a pending trigger wins. Only its
// trigger is used up; the others wait for a later frame.
bool Animator::TakeTransition() {
    if (triggers_.empty()) return false;
    const std::string& now = states[static_cast<std::size_t>(current_)].name;
    for (const AnimTransition& tr : transitions) {
        // A transition from "any" does not re-enter its own target unless toSelf is set, but one
        // that names the same state in from and to does.
        const bool from = tr.from == "any" ? (tr.toSelf || tr.to != now) : tr.from == now;
        if (!from) continue;
        auto trig = std::find(triggers_.begin(), triggers_.end(), tr.trigger);
        if (trig == triggers_.end()) continue;
        const int to = FindState(tr.to);
        if (to < 0) continue;
        triggers_.erase(trig);
        Enter(to);
        return true;
    }
    return false;
}

// Moves the clock by dt times the state's speed, firing the events it passes. A loop wraps around;
// another clip stops at its end and may hand over to its next state.
void Animator::Advance(float dt) {
    // A few hops per frame at most: zero-length clips may lead into each other.
    for (int hop = 0; hop < 8 && current_ >= 0; ++hop) {
        const AnimState& s = states[static_cast<std::size_t>(current_)];
        const AnimClip& c = s.clip;
        float to = time_ + dt * s.speed;
        if (c.loop && c.length > 0) {
            // Each round finishes one pass. In a clip of length 1, a step from 0.9 to 1.1 fires
            // the events after 0.9 up to 1, then those from 0 to 0.1, the start included.
            for (int wraps = 0; to >= c.length; ++wraps) {
                // A false result means an event has entered another state. s, c and the local time
                // then belong to the old one, so the step ends without writing time_.
                if (!FireEvents(c, time_, c.length, fromStart_)) return;
                to -= c.length;
                time_ = 0;
                fromStart_ = true;
                ++passes_;
                // After 64 wraps the remaining whole passes are dropped at once, which ends the
                // loop; their events do not fire and passes_ does not count them.
                if (wraps >= 64) to = std::fmod(to, c.length);  // a frame far longer than the clip
            }
            if (!FireEvents(c, time_, to, fromStart_)) return;
            time_ = to;
            fromStart_ = false;
            return;
        }
        // A finished clip without a successor rests on its last pose and fires nothing more.
        if (ended_) return;
        if (to < c.length) {
            if (!FireEvents(c, time_, to, fromStart_)) return;
            time_ = to;
            fromStart_ = false;
            return;
        }
        if (!FireEvents(c, time_, c.length, fromStart_)) return;
        // Set to the exact end, so the final pose does not depend on how far the frame overshot.
        time_ = c.length;
        fromStart_ = false;
        // Only a loop of zero length gets here. Its events at 0 fire on entry and not again,
        // because fromStart_ is now false.
        if (c.loop) return;  // a still pose that "loops"
        ended_ = true;
        const int next = next_[static_cast<std::size_t>(current_)];
        if (next < 0) return;
        Enter(next);
        // The time left over is dropped, so the next state begins at its first pose. The following
        // hop still fires its events at 0 and passes straight on if it has no length.
        dt = 0;
    }
}

// Fires the events after from up to and including to, and those exactly at from only when
// fromInclusive is set. An event at 0.5 thus fires in the step from 0.4 to 0.5 and not again in
// the one from 0.5 to 0.6. Returns false as soon as a call has changed the state.
bool Animator::FireEvents(const AnimClip& clip, float from, float to, bool fromInclusive) {
    const std::uint64_t serial = serial_;
    for (std::size_t i = 0; i < clip.events.size(); ++i) {
        const AnimEvent& e = clip.events[i];
        // Events are in time order, so the rest lie later still.
        if (e.time > to) break;
        if (e.time < from || (e.time == from && !fromInclusive)) continue;
        ControlEvent call = e.call;  // the call may replace this animator's data
        call.Invoke();
        if (serial_ != serial) return false;
    }
    return true;
}

// Gathers the current values for each target from the tracks that belong to it, then writes them.
// Targets without a track in this state are written too, so that what an earlier state moved goes
// back to rest.
void Animator::Apply() {
    if (current_ < 0 || targets_.empty()) return;
    const AnimState& s = states[static_cast<std::size_t>(current_)];
    const auto& owners = trackTargets_[static_cast<std::size_t>(current_)];
    // With less motion a clip cuts from pose to pose on its own clock, and a looping one
    // (a spinner, a pulse) holds its first pose.
    const bool reduced = Accessibility::ReducedMotion();
    for (std::size_t ti = 0; ti < targets_.size(); ++ti) {
        float values[kAnimPropertyCount][4] = {};
        // Tells a track's value of zero apart from a property this state does not animate.
        bool has[kAnimPropertyCount] = {};
        for (std::size_t k = 0; k < s.clip.tracks.size(); ++k) {
            if (owners[k] != static_cast<int>(ti)) continue;
            const AnimTrack& track = s.clip.tracks[k];
            if (!reduced)
                track.Evaluate(time_, values[Index(track.property)]);
            else if (s.clip.loop)
                track.Evaluate(0, values[Index(track.property)]);
            else
                track.EvaluateCut(time_, values[Index(track.property)]);
            has[Index(track.property)] = true;
        }
        ApplyTarget(targets_[ti], values, has);
    }
}

// Works in three steps: take over changes made by other code, write the animated or rest value of
// each driven property, and remember what was written for the next comparison. Properties that no
// state drives are left alone.
void Animator::ApplyTarget(Target& t, const float (*v)[4], const bool* has) {
    GameObject* o = t.object.get();
    if (!o) return;
    RectTransform& r = o->rect();
    const bool* driven = t.driven;
    CanvasGroup* group = t.group.get();
    Graphic* graphic = t.graphic.get();
    // An alpha track fades the whole group if there is one; without a group it goes into the
    // graphic's own colour.
    const bool alphaOnGroup = driven[Index(AnimProperty::Alpha)] && group;
    const bool paints =
        graphic && (driven[Index(AnimProperty::Color)] || (driven[Index(AnimProperty::Alpha)] && !group));
    // Skipped on the first write, when the last values mean nothing yet and the rest values from
    // Bind still hold. Later, any difference from the last written value must come from outside.
    if (t.written) {
        // Code moved or recoloured it since the last frame: that is its new rest value.
        if (driven[Index(AnimProperty::Scale)] && Vec2{r.localScale.x, r.localScale.y} != t.lastScale)
            t.restScale = {r.localScale.x, r.localScale.y};
        if (driven[Index(AnimProperty::Offset)] && r.anchoredPosition != t.lastPosition)
            t.restPosition = r.anchoredPosition;
        if (driven[Index(AnimProperty::Rotation)] && r.localEulerAngles.z != t.lastRotation)
            t.restRotation = r.localEulerAngles.z;
        if (driven[Index(AnimProperty::RotationY)] && r.localEulerAngles.y != t.lastRotationY)
            t.restRotationY = r.localEulerAngles.y;
        if (alphaOnGroup && group->alpha != t.lastAlpha) t.restAlpha = group->alpha;
        if (paints && graphic->color != t.lastColor) t.restColor = graphic->color;
    }
    auto at = [&](AnimProperty p) { return v[Index(p)]; };
    if (driven[Index(AnimProperty::Scale)]) {
        const Vec2 s = has[Index(AnimProperty::Scale)] ? Vec2{at(AnimProperty::Scale)[0], at(AnimProperty::Scale)[1]}
                                                       : t.restScale;
        r.localScale = {s.x, s.y, r.localScale.z};
        t.lastScale = s;
    }
    if (driven[Index(AnimProperty::Offset)]) {
        // An offset is added to the rest position, while scale and rotation replace theirs. At
        // rest at (100, 50), an offset of (0, -20) gives (100, 30), and a state without the track
        // gives (100, 50).
        const Vec2 off =
            has[Index(AnimProperty::Offset)] ? Vec2{at(AnimProperty::Offset)[0], at(AnimProperty::Offset)[1]} : Vec2{};
        r.anchoredPosition = t.restPosition + off;
        // Remembers the sum, offset included, because that is what the next frame finds in the
        // transform. With the rest position here instead, the offset would be taken for an outside
        // move and pile up frame after frame.
        t.lastPosition = r.anchoredPosition;
    }
    if (driven[Index(AnimProperty::Rotation)]) {
        r.localEulerAngles.z = has[Index(AnimProperty::Rotation)] ? at(AnimProperty::Rotation)[0] : t.restRotation;
        t.lastRotation = r.localEulerAngles.z;
    }
    if (driven[Index(AnimProperty::RotationY)]) {
        r.localEulerAngles.y = has[Index(AnimProperty::RotationY)] ? at(AnimProperty::RotationY)[0] : t.restRotationY;
        t.lastRotationY = r.localEulerAngles.y;
    }
    if (alphaOnGroup) {
        group->alpha = has[Index(AnimProperty::Alpha)] ? at(AnimProperty::Alpha)[0] : t.restAlpha;
        t.lastAlpha = group->alpha;
    }
    if (paints) {
        // Starts from the rest colour each time, so the tint is applied once and does not build up
        // over the frames.
        Color c = t.restColor;
        if (has[Index(AnimProperty::Color)]) {
            const float* m = at(AnimProperty::Color);
            c = c * Color{m[0], m[1], m[2], m[3]};
        }
        // Comes after the tint, so an alpha track decides the final alpha even when a colour track
        // has one too.
        if (!group && has[Index(AnimProperty::Alpha)]) c.a = at(AnimProperty::Alpha)[0];
        graphic->color = c;
        t.lastColor = c;
    }
    t.written = true;
}

// ------------------------------------------------------------------ control

void Animator::SetTrigger(const std::string& name) {
    // Like the engine this stands in for: an animator that is off ignores triggers.
    if (!keepStateOnDisable && !isActiveAndEnabled()) return;
    // Warns once per name, so a trigger set every frame does not flood the log. The trigger is
    // stored all the same.
    if (!std::any_of(transitions.begin(), transitions.end(),
                     [&](const AnimTransition& t) { return t.trigger == name; }) &&
        std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.push_back(name);
        Log::Warning("Animator on " + gameObject()->Path() + " has no transition on trigger \"" + name + "\"");
    }
    // Held at most once: setting it twice before a transition uses it has the effect of one. It
    // waits until it is used, reset or cleared by a restart.
    if (!HasTrigger(name)) triggers_.push_back(name);
}

// Does nothing when the trigger is not pending.
void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

bool Animator::HasTrigger(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

// Jumps straight to a state without looking at transitions and shows its first pose at once.
// Naming the current state starts it over, and pending triggers are kept.
void Animator::Play(const std::string& state) {
    const int index = FindState(state);
    if (index < 0) {
        Log::Warning("Animator on " + gameObject()->Path() + " has no state \"" + state + "\"");
        return;
    }
    if (!keepStateOnDisable && !isActiveAndEnabled()) return;
    // Play may come before Start, so the tables are made ready first. Bind then enters the initial
    // state, which the next line replaces at once.
    Bind();
    Enter(index);
    Apply();
}

const std::string& Animator::currentState() const {
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::string none;
    if (current_ >= 0) return states[static_cast<std::size_t>(current_)].name;
    // Not started yet (an object still inactive): it will start in its initial state.
    if (states.empty()) return none;
    // Falls back to the first state exactly as Bind does, so the answer matches what will be
    // entered.
    return states[static_cast<std::size_t>(std::max(0, FindState(initial)))].name;
}

bool Animator::IsPlaying() const {
    if (current_ < 0 || !isActiveAndEnabled()) return false;
    const AnimState& s = states[static_cast<std::size_t>(current_)];
    // A pose of no length or a speed of 0 does not count as playing. A loop counts for as long as
    // the animator is active.
    return s.clip.length > 0 && s.speed > 0 && (s.clip.loop || !ended_);
}

// A loop counts its finished passes in the whole part: two passes and a quarter give 2.25. Other
// clips run from 0 to 1 and stay there, and one without length counts as finished.
float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    const AnimClip& c = states[static_cast<std::size_t>(current_)].clip;
    if (c.length <= 0) return 1;
    if (c.loop) return static_cast<float>(passes_) + time_ / c.length;
    return std::min(1.f, time_ / c.length);
}

}  // namespace vorna
