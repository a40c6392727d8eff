// A state machine of small key-framed clips, driven by named triggers: what the game's
// screens use to slide, fade and flip their parts. States, clips and transitions are scene
// data (docs/animation.md); code sets and resets triggers and reads the state back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/TypeRegistry.h"

namespace vorna {

class CanvasGroup;
class Graphic;

enum class AnimEase { Linear, InOut };

enum class AnimProperty { Alpha, Scale, Offset, Rotation, RotationY, Color };
constexpr int kAnimPropertyCount = 6;

struct AnimKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
    // Shapes the way into this key from the one before.
    AnimEase ease = AnimEase::Linear;
};

struct AnimTrack {
    AnimProperty property = AnimProperty::Alpha;
    std::string path;  // a child below the animator's object; empty: the object itself
    std::vector<AnimKey> keys;

    // The value at `time`, held flat before the first and after the last key.
    void Evaluate(float time, float out[4]) const;
    // With less motion: no in-between values, each change is a cut to the key it heads
    // for, made when the change starts, so what a clip shows and when stay the same.
    void EvaluateCut(float time, float out[4]) const;
};

struct AnimEvent {
    float time = 0;
    ControlEvent call;
};

struct AnimClip {
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;  // in time order
};

struct AnimState {
    std::string name;
    AnimClip clip;
    // Where a clip that plays once goes when it ends; empty: it holds its last pose.
    std::string next;
    float speed = 1;

    static void Fields(StructFields<AnimState>& f);
};

struct AnimTransition {
    std::string from = "any";  // a state name, or "any"
    std::string trigger;
    std::string to;
    // An "any" transition may restart the state it leads to.
    bool toSelf = true;

    static void Fields(StructFields<AnimTransition>& f);
};

template <>
struct FieldCodec<AnimClip> {
    static bool Read(AnimClip& out, const Json& v, LoadContext& ctx, std::string& error);
};
template <>
struct FieldCodec<AnimEvent> {
    static bool Read(AnimEvent& out, const Json& v, LoadContext& ctx, std::string& error);
};
// The state list also checks, once the whole component is read, that every name it is
// given leads to a state.
template <>
struct FieldCodec<std::vector<AnimState>> {
    static bool Read(std::vector<AnimState>& out, const Json& v, LoadContext& ctx, std::string& error);
};

class Animator : public Component {
    VORNA_COMPONENT(Animator)
public:
    // --- scene data
    std::string initial;  // empty: the first state
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    // Off (the default), an animator that is switched off forgets its triggers and starts
    // over in its initial state when it comes back; triggers set while it is off are dropped.
    bool keepStateOnDisable = false;

    // --- control
    // Stays set until a transition consumes it or it is reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Enters a state at once, from its start (ignored, like a trigger, while switched off).
    void Play(const std::string& state);

    const std::string& currentState() const;
    // A clip is moving: it loops, or plays once and has not reached its end.
    bool IsPlaying() const;
    const std::vector<std::string>& pendingTriggers() const { return triggers_; }
    bool HasTrigger(std::string_view name) const;
    // Time in the current clip over its length; passes add whole numbers for loops, and a
    // clip that plays once stops at 1.
    float normalizedTime() const;
    float stateTime() const { return time_; }

    // Checks that every state name used leads to a state, and that clips are well formed.
    bool Validate(std::string& error) const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // One object the clips drive, with its values at rest: what a property returns to when
    // the current clip leaves it alone.
    struct Target {
        std::string path;
        Ref<GameObject> object;
        Ref<CanvasGroup> group;
        Ref<Graphic> graphic;
        bool driven[kAnimPropertyCount] = {};
        float restAlpha = 1;
        Vec2 restScale{1, 1};
        Vec2 restPosition;
        float restRotation = 0, restRotationY = 0;
        Color restColor;
        // What this animator wrote last, so a value changed by code since becomes the
        // new rest value instead of being overwritten.
        bool written = false;
        float lastAlpha = 1;
        Vec2 lastScale, lastPosition;
        float lastRotation = 0, lastRotationY = 0;
        Color lastColor;
    };

    int FindState(std::string_view name) const;
    void Bind();
    void Enter(int state);
    bool TakeTransition();
    void Advance(float dt);
    bool FireEvents(const AnimClip& clip, float from, float to, bool fromInclusive);
    void Apply();
    void ApplyTarget(Target& t, const float (*values)[4], const bool* has);
    void Restart();

    bool bound_ = false;
    bool restartOnEnable_ = false;
    std::vector<Target> targets_;
    std::vector<std::vector<int>> trackTargets_;  // per state, per track: index in targets_
    std::vector<int> next_;                       // per state: index of its next state

    int current_ = -1;
    float time_ = 0;
    int passes_ = 0;
    bool ended_ = false;
    bool fromStart_ = true;  // events at the very start of the clip are still due
    std::uint64_t enteredFrame_ = 0;
    std::uint64_t serial_ = 0;  // counts state entries, so an event that changes state stops the rest
    std::vector<std::string> triggers_;
    std::vector<std::string> warned_;
};

}  // namespace vorna
