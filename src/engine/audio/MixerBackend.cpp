// Sound through SDL_mixer. Each source owns one channel, so playing it again cuts its own
// copy instead of layering; one-shots borrow a free channel. SDL_mixer has no playback
// rate, so a pitched clip is resampled once into the device format and kept.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace vorna {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

int ToMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

class MixerBackend final : public AudioBackend {
public:
    bool Open(std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *error = std::string("no sound system: ") + SDL_GetError();
            return false;
        }
        subsystem_ = true;
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            *error = std::string("no sound device: ") + Mix_GetError();
            return false;
        }
        open_ = true;
        Uint16 format = 0;
        Mix_QuerySpec(&rate_, &format, &channels_);
        format_ = format;
        owner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
        return true;
    }

    ~MixerBackend() override {
        if (open_) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            Mix_CloseAudio();
        }
        Mix_Quit();
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The variants go only now: the mixer no longer reads them.
        variants_.clear();
    }

    bool silent() const override { return false; }
    int ActiveCopies() const override { return Mix_Playing(-1); }

protected:
    void StartVoice(Voice& v) override {
        if (v.channel < 0) {
            v.channel = FreeChannel();
            if (v.channel < 0) return;
            owner_[static_cast<std::size_t>(v.channel)] = 1;
        }
        Start(v.channel, v.request);
    }
    void StartOneShot(const PlayRequest& r) override {
        const int channel = FreeChannel();
        if (channel >= 0) Start(channel, r);
    }
    void StopVoice(Voice& v) override {
        if (v.channel >= 0) Mix_HaltChannel(v.channel);
    }
    void ReleaseVoice(Voice& v) override {
        if (v.channel >= 0) owner_[static_cast<std::size_t>(v.channel)] = 0;
        v.channel = -1;
    }
    bool VoicePlaying(const Voice& v) const override { return v.channel >= 0 && Mix_Playing(v.channel) != 0; }
    double VoicePosition(const Voice&) const override { return -1; }
    void ApplyVolume(Voice& v) override {
        if (v.channel >= 0) Mix_Volume(v.channel, ToMixVolume(EffectiveVolume(v.request)));
    }
    void ApplyPause(bool paused) override {
        if (paused) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }

private:
    struct Variant {
        std::shared_ptr<ClipData> clip;  // keeps the samples' owner alive while they play
        std::vector<std::uint8_t> samples;
        Mix_Chunk chunk{};
    };

    void Start(int channel, const PlayRequest& r) {
        Mix_Chunk* chunk = ChunkFor(r.clip, r.pitch);
        if (!chunk) {
            Mix_HaltChannel(channel);
            return;
        }
        // Silent until paused, so a start during a global pause is never heard.
        Mix_Volume(channel, 0);
        if (Mix_PlayChannel(channel, chunk, r.loop ? -1 : 0) < 0) {
            Log::Warning(std::string("Sound: cannot play ") + r.clip->path + " (" + Mix_GetError() + ")");
            return;
        }
        if (paused_) Mix_Pause(channel);
        Mix_Volume(channel, ToMixVolume(EffectiveVolume(r)));
    }

    // A channel no source owns and nothing plays on; grows the mixer when all are busy.
    int FreeChannel() {
        for (std::size_t i = 0; i < owner_.size(); ++i)
            if (!owner_[i] && !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
        const int now = static_cast<int>(owner_.size());
        if (now >= kMaxChannels) {
            if (!warnedFull_) Log::Warning("Sound: all channels are busy; a sound was dropped");
            warnedFull_ = true;
            return -1;
        }
        owner_.resize(static_cast<std::size_t>(Mix_AllocateChannels(std::min(now * 2, kMaxChannels))), 0);
        return now < static_cast<int>(owner_.size()) ? now : -1;
    }

    Mix_Chunk* ChunkFor(const std::shared_ptr<ClipData>& clip, float pitch) {
        const int pitchKey = static_cast<int>(std::lround(pitch * 100));
        const auto key = std::make_pair(clip.get(), pitchKey);
        auto found = variants_.find(key);
        if (found == variants_.end()) {
            DropUnused();
            // Made once, also when it fails, so a broken file warns once.
            auto slot = std::make_unique<Variant>();
            slot->clip = clip;
            // An unreadable WAV was reported when it was loaded.
            if (!clip->unreadable) {
                const bool wav = clip->file.extension() == ".wav";
                if (!clip->decoded() && !(wav ? clip->DecodeWav() : DecodeWithMixer(*clip)))
                    Log::Warning("Sound: cannot decode " + clip->file.string() + " (" +
                                 (wav ? SDL_GetError() : Mix_GetError()) + ")");
                else if (!Convert(*clip, pitchKey / 100.0, slot->samples))
                    Log::Warning("Sound: cannot convert " + clip->file.string() + " (" + SDL_GetError() + ")");
                // The variant holds what plays; another pitch decodes the file again.
                clip->DropSamples();
            }
            slot->chunk.allocated = 0;
            slot->chunk.abuf = slot->samples.data();
            slot->chunk.alen = static_cast<Uint32>(slot->samples.size());
            slot->chunk.volume = MIX_MAX_VOLUME;
            found = variants_.emplace(key, std::move(slot)).first;
        }
        return found->second->samples.empty() ? nullptr : &found->second->chunk;
    }

    // Samples of clips that no scene holds any more (only the clip cache and the variant
    // itself do) and that no channel plays.
    void DropUnused() {
        for (auto it = variants_.begin(); it != variants_.end();) {
            bool playing = false;
            if (it->second->clip.use_count() <= 2)
                for (std::size_t ch = 0; ch < owner_.size() && !playing; ++ch)
                    playing =
                        Mix_Playing(static_cast<int>(ch)) && Mix_GetChunk(static_cast<int>(ch)) == &it->second->chunk;
            if (it->second->clip.use_count() <= 2 && !playing)
                it = variants_.erase(it);
            else
                ++it;
        }
    }

    // Other kinds than WAV (OGG) need the open mixer to decode; it hands back device format.
    bool DecodeWithMixer(ClipData& clip) {
        Mix_Chunk* c = Mix_LoadWAV(clip.file.string().c_str());
        if (!c) return false;
        clip.pcm.assign(c->abuf, c->abuf + c->alen);
        clip.rate = rate_;
        clip.channels = channels_;
        clip.format = format_;
        const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format_)) / 8 * channels_;
        clip.seconds = static_cast<double>(c->alen) / frameBytes / rate_;
        Mix_FreeChunk(c);
        return clip.decoded();
    }

    // Reading the clip as if it were recorded at rate x pitch plays it faster and higher.
    // Takes the clip's samples when they need no conversion.
    bool Convert(ClipData& clip, double pitch, std::vector<std::uint8_t>& out) const {
        const int sourceRate = static_cast<int>(std::lround(clip.rate * pitch));
        if (sourceRate == rate_ && clip.format == format_ && clip.channels == channels_) {
            out = std::move(clip.pcm);
            return true;
        }
        SDL_AudioStream* stream = SDL_NewAudioStream(clip.format, static_cast<Uint8>(clip.channels), sourceRate,
                                                     format_, static_cast<Uint8>(channels_), rate_);
        if (!stream) return false;
        bool ok = SDL_AudioStreamPut(stream, clip.pcm.data(), static_cast<int>(clip.pcm.size())) == 0 &&
                  SDL_AudioStreamFlush(stream) == 0;
        if (ok) {
            out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
            const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
            ok = got > 0;
            out.resize(ok ? static_cast<std::size_t>(got) : 0);
        }
        SDL_FreeAudioStream(stream);
        return ok;
    }

    bool subsystem_ = false, open_ = false, warnedFull_ = false;
    int rate_ = 0, channels_ = 0;
    std::uint16_t format_ = 0;
    std::vector<char> owner_;  // per channel: owned by a source
    std::map<std::pair<const ClipData*, int>, std::unique_ptr<Variant>> variants_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerBackend(std::string* error) {
    auto backend = std::make_unique<MixerBackend>();
    if (!backend->Open(error)) return nullptr;
    return backend;
}

}  // namespace vorna
