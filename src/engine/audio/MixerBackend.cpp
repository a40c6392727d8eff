// Our own mixer on SDL's audio device. Each source owns one voice, so playing it again cuts
// its own copy instead of layering; one-shots borrow a free voice. Clips are converted once
// to the device's rate (at rate x pitch for a pitched clip) and kept, so the device
// callback only adds samples: it never allocates, locks anything else or logs.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace vorna {
namespace {

constexpr int kMixerVoices = 256;
constexpr int kMixerRate = 44100;
constexpr Uint16 kMixerFrames = 1024;
// Kept as 16-bit: half the memory of float samples, and the precision of the files.
constexpr SDL_AudioFormat kVariantFormat = AUDIO_S16SYS;
constexpr std::size_t kResamplerTail = 4096;  // source frames

// The callback runs under the device's lock, so holding it keeps the callback out.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

class MixerBackend final : public AudioBackend {
public:
    bool Open(std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *error = std::string("no sound system: ") + SDL_GetError();
            return false;
        }
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = kMixerRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kMixerFrames;
        want.callback = &MixerBackend::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // SDL converts the format and the layout if the device differs; the rate and the
        // buffer size are the device's, so no second resampling happens.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (device_ == 0) {
            *error = std::string("no sound device: ") + SDL_GetError();
            return false;
        }
        rate_ = have.freq;
        channels_ = have.channels;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    ~MixerBackend() override {
        // Closing waits for the callback to end; only then are the variants unread.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        variants_.clear();
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool silent() const override { return false; }
    int ActiveCopies() const override {
        DeviceLock lock(device_);
        return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.active; }));
    }

    bool HoldOutput() override {
        SDL_PauseAudioDevice(device_, 1);
        return true;
    }
    void Pull(float* out, int frames) override {
        DeviceLock lock(device_);
        Mix(out, static_cast<std::size_t>(frames));
    }
    int OutputRate() const override { return rate_; }
    int OutputChannels() const override { return channels_; }

protected:
    void StartVoice(Voice& v) override {
        if (v.channel < 0) {
            v.channel = FreeVoice();
            if (v.channel < 0) return;
            owned_[Index(v.channel)] = true;
        }
        Start(v.channel, v.request);
    }
    void StartOneShot(const PlayRequest& r) override {
        const int voice = FreeVoice();
        if (voice >= 0) Start(voice, r);
    }
    void StopVoice(Voice& v) override {
        if (v.channel < 0) return;
        DeviceLock lock(device_);
        slots_[Index(v.channel)].active = false;
    }
    void ReleaseVoice(Voice& v) override {
        if (v.channel >= 0) owned_[Index(v.channel)] = false;
        v.channel = -1;
    }
    bool VoicePlaying(const Voice& v) const override {
        if (v.channel < 0) return false;
        DeviceLock lock(device_);
        return slots_[Index(v.channel)].active;
    }
    double VoicePosition(const Voice& v) const override {
        if (v.channel < 0) return -1;
        DeviceLock lock(device_);
        return static_cast<double>(slots_[Index(v.channel)].at) * PitchKey(v.request.pitch) / 100.0 / rate_;
    }
    std::size_t VoiceFrames(const Voice& v) const override {
        if (v.channel < 0) return 0;
        DeviceLock lock(device_);
        return slots_[Index(v.channel)].frames;
    }
    void ApplyVolume(Voice& v) override {
        if (v.channel < 0) return;
        const float gain = EffectiveVolume(v.request);
        DeviceLock lock(device_);
        slots_[Index(v.channel)].gain = gain;
    }
    void ApplyPause(bool paused) override {
        DeviceLock lock(device_);
        outputPaused_ = paused;
    }

private:
    struct Variant {
        std::shared_ptr<ClipData> clip;  // keeps the clip's entry alive while it can play
        std::vector<std::int16_t> samples;
        int channels = 0;  // 1, or the device's
    };
    // One voice as the callback sees it; written by the main thread only under the lock.
    struct Slot {
        const std::int16_t* samples = nullptr;  // a variant's, which outlives its playing
        std::size_t channels = 0;
        std::size_t frames = 0;
        std::size_t at = 0;
        float gain = 0;
        bool loop = false;
        bool active = false;
    };

    static std::size_t Index(int voice) { return static_cast<std::size_t>(voice); }
    static int PitchKey(float pitch) { return static_cast<int>(std::lround(pitch * 100)); }

    static void SDLCALL Callback(void* self, Uint8* stream, int bytes) {
        auto* mixer = static_cast<MixerBackend*>(self);
        const std::size_t frame = sizeof(float) * static_cast<std::size_t>(mixer->channels_);
        mixer->Mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / frame);
    }

    // Called with the device lock held.
    void Mix(float* out, std::size_t frames) {
        const std::size_t channels = static_cast<std::size_t>(channels_);
        const std::size_t count = frames * channels;
        std::fill(out, out + count, 0.f);
        if (outputPaused_) return;
        for (Slot& s : slots_) {
            if (!s.active) continue;
            const float gain = s.gain / 32768.f;
            std::size_t done = 0;
            while (done < frames && s.active) {
                const std::size_t n = std::min(frames - done, s.frames - s.at);
                const std::int16_t* from = s.samples + s.at * s.channels;
                float* to = out + done * channels;
                if (s.channels == channels) {
                    for (std::size_t i = 0; i < n * channels; ++i) to[i] += from[i] * gain;
                } else {
                    for (std::size_t f = 0; f < n; ++f)
                        for (std::size_t c = 0; c < channels; ++c) to[f * channels + c] += from[f] * gain;
                }
                done += n;
                s.at += n;
                if (s.at >= s.frames) {
                    // A loop goes on in the same buffer, so its seam has no gap.
                    s.at = 0;
                    s.active = s.loop;
                }
            }
        }
        // Clipped, never wrapped, where voices add up past full scale.
        for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
    }

    void Start(int voice, const PlayRequest& r) {
        const Variant* variant = VariantFor(r.clip, r.pitch);
        const float gain = EffectiveVolume(r);
        DeviceLock lock(device_);
        Slot& s = slots_[Index(voice)];
        s = Slot{};
        if (!variant) return;
        s.samples = variant->samples.data();
        s.channels = static_cast<std::size_t>(variant->channels);
        s.frames = variant->samples.size() / s.channels;
        s.gain = gain;
        s.loop = r.loop;
        s.active = s.frames > 0;
    }

    // A voice no source owns and nothing plays on.
    int FreeVoice() {
        {
            DeviceLock lock(device_);
            for (std::size_t i = 0; i < slots_.size(); ++i)
                if (!owned_[i] && !slots_[i].active) return static_cast<int>(i);
        }
        if (!warnedFull_) Log::Warning("Sound: all voices are busy; a sound was dropped");
        warnedFull_ = true;
        return -1;
    }

    const Variant* VariantFor(const std::shared_ptr<ClipData>& clip, float pitch) {
        const int pitchKey = PitchKey(pitch);
        const auto key = std::make_pair(clip.get(), pitchKey);
        auto found = variants_.find(key);
        if (found == variants_.end()) {
            DropUnused();
            // Made once, also when it fails, so a broken file warns once.
            auto variant = std::make_unique<Variant>();
            variant->clip = clip;
            // An unreadable WAV was reported when it was loaded.
            if (!clip->unreadable) {
                const bool wav = clip->file.extension() == ".wav";
                if (!clip->decoded() && !(wav ? clip->DecodeWav() : clip->DecodeOgg())) {
                    Log::Warning("Sound: cannot decode " + clip->file.string() +
                                 (wav ? std::string(" (") + SDL_GetError() + ")" : std::string()));
                    clip->unreadable = true;
                } else if (!Convert(*clip, pitchKey / 100.0, *variant)) {
                    Log::Warning("Sound: cannot convert " + clip->file.string() + " (" + SDL_GetError() + ")");
                }
                // The variant holds what plays; another pitch decodes the file again.
                clip->DropSamples();
            }
            found = variants_.emplace(key, std::move(variant)).first;
        }
        return found->second->samples.empty() ? nullptr : found->second.get();
    }

    // Variants of clips that no scene holds any more (only the clip cache and the clip's
    // variants do) and that no voice plays.
    void DropUnused() {
        std::vector<std::unique_ptr<Variant>> gone;
        {
            DeviceLock lock(device_);
            for (auto it = variants_.begin(); it != variants_.end();) {
                // A clip's variants sit side by side, ordered by pitch.
                const ClipData* clip = it->first.first;
                auto end = std::find_if(it, variants_.end(), [&](const auto& e) { return e.first.first != clip; });
                const auto holders = static_cast<long>(std::distance(it, end)) + 1;
                const bool held = it->second->clip.use_count() > holders;
                while (it != end) {
                    if (held || Plays(*it->second)) {
                        ++it;
                        continue;
                    }
                    gone.push_back(std::move(it->second));
                    it = variants_.erase(it);
                }
            }
        }
        // Freed outside the lock, so the callback never waits on the allocator.
        gone.clear();
    }

    bool Plays(const Variant& variant) const {
        return std::any_of(slots_.begin(), slots_.end(),
                           [&](const Slot& s) { return s.active && s.samples == variant.samples.data(); });
    }

    // Reading the clip as if it were recorded at rate x pitch plays it faster and higher. A
    // mono clip stays mono (the callback spreads it), at half the memory of a stereo copy.
    bool Convert(const ClipData& clip, double pitch, Variant& variant) const {
        std::vector<std::int16_t>& out = variant.samples;
        const int channels = clip.channels == 1 ? 1 : channels_;
        variant.channels = channels;
        const int sourceRate = static_cast<int>(std::lround(clip.rate * pitch));
        if (sourceRate == rate_ && clip.format == kVariantFormat && clip.channels == channels) {
            out.resize(clip.pcm.size() / sizeof(std::int16_t));
            std::memcpy(out.data(), clip.pcm.data(), out.size() * sizeof(std::int16_t));
            return !out.empty();
        }
        SDL_AudioStream* stream = SDL_NewAudioStream(clip.format, static_cast<Uint8>(clip.channels), sourceRate,
                                                     kVariantFormat, static_cast<Uint8>(channels), rate_);
        if (!stream) return false;
        // The resampler keeps the last few hundred frames back even when flushed: silence
        // after the clip pushes them out, and the output is cut back to the clip's length.
        const std::size_t frameBytes =
            static_cast<std::size_t>(SDL_AUDIO_BITSIZE(clip.format)) / 8 * static_cast<std::size_t>(clip.channels);
        const std::vector<std::uint8_t> tail(kResamplerTail * frameBytes,
                                             static_cast<std::uint8_t>(SDL_AUDIO_ISSIGNED(clip.format) ? 0 : 0x80));
        bool ok = SDL_AudioStreamPut(stream, clip.pcm.data(), static_cast<int>(clip.pcm.size())) == 0 &&
                  SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size())) == 0 &&
                  SDL_AudioStreamFlush(stream) == 0;
        if (ok) {
            const auto frames = static_cast<std::size_t>(
                std::llround(static_cast<double>(clip.pcm.size() / frameBytes) * rate_ / sourceRate));
            out.resize(frames * static_cast<std::size_t>(channels));
            const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(std::int16_t)));
            ok = got > 0;
            out.resize(ok ? static_cast<std::size_t>(got) / sizeof(std::int16_t) : 0);
            out.shrink_to_fit();
        }
        SDL_FreeAudioStream(stream);
        return ok;
    }

    bool subsystem_ = false, warnedFull_ = false;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0, channels_ = 0;
    bool outputPaused_ = false;  // the callback's copy of paused_, under the lock
    std::array<Slot, kMixerVoices> slots_{};
    std::array<bool, kMixerVoices> owned_{};  // by a source; main thread only
    std::map<std::pair<const ClipData*, int>, std::unique_ptr<Variant>> variants_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerBackend(std::string* error) {
    auto backend = std::make_unique<MixerBackend>();
    if (!backend->Open(error)) return nullptr;
    return backend;
}

}  // namespace vorna
