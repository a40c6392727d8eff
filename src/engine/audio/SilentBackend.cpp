// No device: sources keep their state on the game clock, so a headless run (virtual clock)
// still sees clips start, end, loop and pause as they would be heard.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Time.h"

namespace vorna {
namespace {

// Nothing ticks here: state is worked out on request from start times. Elapsed time times pitch is
// the position in the clip, so a 3 s clip at pitch 1.5 ends after 2 s. A pausedAt of -1 means
// running.
class SilentBackend final : public AudioBackend {
public:
    bool silent() const override { return true; }

    int ActiveCopies() const override {
        int n = 0;
        for (auto& [key, v] : voices_)
            if (v.started && VoicePlaying(v)) ++n;
        // Finished one-shots may still be in the list, so they are tested here. Unlike a voice, a
        // one-shot of unknown length (0) counts as over at once.
        for (auto& s : oneShots_)
            if (Elapsed(s.startedAt, s.pausedAt) * s.pitch < s.seconds) ++n;
        return n;
    }

protected:
    void StartVoice(Voice& v) override {
        v.startedAt = Time::time();
        // Started during a pause, it stands at zero until ApplyPause(false) moves its start.
        v.pausedAt = paused_ ? v.startedAt : -1;
    }
    void StartOneShot(const PlayRequest& r) override {
        const double now = Time::time();
        // Ended one-shots are swept when another starts, which keeps the list from growing with
        // every sound played.
        std::erase_if(oneShots_,
                      [](const OneShot& s) { return Elapsed(s.startedAt, s.pausedAt) * s.pitch >= s.seconds; });
        oneShots_.push_back({now, paused_ ? now : -1, r.clip->seconds, r.pitch});
    }
    void StopVoice(Voice&) override {}
    void ReleaseVoice(Voice&) override {}
    bool VoicePlaying(const Voice& v) const override {
        const ClipData& clip = *v.request.clip;
        if (clip.unreadable) return false;
        // A clip whose length is unknown (not decodable without a device) plays until stopped.
        return v.request.loop || clip.seconds <= 0 || Elapsed(v.startedAt, v.pausedAt) * v.request.pitch < clip.seconds;
    }
    double VoicePosition(const Voice& v) const override {
        const double length = v.request.clip->seconds;
        const double at = Elapsed(v.startedAt, v.pausedAt) * v.request.pitch;
        if (length <= 0) return -1;
        // Five seconds into a 2 s clip, a loop is at 1 and a single play stays at 2.
        return v.request.loop ? std::fmod(at, length) : std::min(at, length);
    }
    void ApplyVolume(Voice&) override {}
    void ApplyPause(bool paused) override {
        const double now = Time::time();
        auto apply = [&](double& startedAt, double& pausedAt) {
            if (paused) {
                pausedAt = now;
            } else if (pausedAt >= 0) {
                // The start moves by the length of the pause: started at 10, paused at 12 and
                // resumed at 20, it becomes 18, and 2 s have still elapsed.
                startedAt += now - pausedAt;
                pausedAt = -1;
            }
        };
        for (auto& [key, v] : voices_) apply(v.startedAt, v.pausedAt);
        for (auto& s : oneShots_) apply(s.startedAt, s.pausedAt);
    }

private:
    struct OneShot {
        double startedAt;
        double pausedAt;
        double seconds;
        float pitch;
    };
    static double Elapsed(double startedAt, double pausedAt) {
        const double until = pausedAt >= 0 ? pausedAt : Time::time();
        // A clock that reads earlier than the start counts as no time elapsed.
        return std::max(0.0, until - startedAt);
    }
    std::vector<OneShot> oneShots_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace vorna
