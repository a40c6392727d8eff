// Inside the sound layer: decoded clips, and the backends the audio sources play through
// (our mixer on SDL's audio device and the silent one for headless runs). Game code uses
// AudioSource.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorna {

// A sound file shared by every clip of it: its length from loading, its interleaved PCM
// only while a backend turns it into what it plays.
struct ClipData {
    std::string path;  // resource path
    std::filesystem::path file;
    int rate = 0;
    int channels = 0;
    std::uint16_t format = 0;  // an SDL_AudioFormat
    std::vector<std::uint8_t> pcm;
    double seconds = 0;       // 0: not known (not decodable without a device)
    bool unreadable = false;  // decoding was tried and failed: it never sounds

    bool decoded() const { return !pcm.empty(); }
    // Gives the samples' memory back (assigning an empty list would keep its capacity).
    void DropSamples() { std::vector<std::uint8_t>().swap(pcm); }
    // Fills the samples from a WAV file; false (and no samples) for other kinds.
    bool DecodeWav();
    // The same from an Ogg Vorbis file, as 16-bit samples.
    bool DecodeOgg();
};

// A source's voice is keyed by the source's object id, so a stale key never finds a voice.
using VoiceKey = std::uint64_t;
class Object;
VoiceKey VoiceKeyOf(const Object& source);

struct PlayRequest {
    std::shared_ptr<ClipData> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    std::string group;
};

// What a test can observe about one source's voice.
struct VoiceState {
    bool exists = false;
    bool playing = false;
    int starts = 0;          // Play calls that started the clip
    double position = 0;     // seconds into the clip (-1 if unknown)
    float volume = 0;        // source x group x master
    int channel = -1;        // the mixer voice it owns (mixer backend only)
    std::size_t frames = 0;  // output frames of what that voice plays (mixer backend only)
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool silent() const = 0;

    void Play(VoiceKey key, PlayRequest request);
    void PlayOneShot(VoiceKey key, PlayRequest request);
    void Stop(VoiceKey key);
    void Release(VoiceKey key);  // the source is gone
    bool IsPlaying(VoiceKey key) const;
    void SetVolume(VoiceKey key, float volume);
    VoiceState State(VoiceKey key) const;

    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    void SetGroupVolume(const std::string& group, float volume);
    float GroupVolume(const std::string& group) const;

    // Sounds audible (or paused) right now, one-shots included.
    virtual int ActiveCopies() const = 0;

    // For tests: the device stops pulling sound, and each Pull mixes the next frames
    // (interleaved floats, OutputChannels() per frame) as the device would have. False for
    // a backend without output.
    virtual bool HoldOutput() { return false; }
    virtual void Pull(float*, int) {}
    virtual int OutputRate() const { return 0; }
    virtual int OutputChannels() const { return 0; }

protected:
    struct Voice {
        PlayRequest request;
        int starts = 0;
        bool started = false;  // played since the last Stop
        int channel = -1;      // mixer voice owned by this source
        double startedAt = 0;  // silent clock bookkeeping
        double pausedAt = -1;
    };
    float EffectiveVolume(const PlayRequest& r) const;

    virtual void StartVoice(Voice& v) = 0;
    virtual void StartOneShot(const PlayRequest& r) = 0;
    virtual void StopVoice(Voice& v) = 0;
    virtual void ReleaseVoice(Voice& v) = 0;
    virtual bool VoicePlaying(const Voice& v) const = 0;
    virtual double VoicePosition(const Voice& v) const = 0;
    virtual std::size_t VoiceFrames(const Voice&) const { return 0; }
    virtual void ApplyVolume(Voice& v) = 0;
    virtual void ApplyPause(bool paused) = 0;

    std::unordered_map<VoiceKey, Voice> voices_;
    std::map<std::string, float> groups_;
    bool paused_ = false;
};

// The backend sources play through now; the silent one until a device was opened.
AudioBackend& CurrentAudioBackend();

std::unique_ptr<AudioBackend> MakeSilentBackend();
// Null with a message when no sound device opens.
std::unique_ptr<AudioBackend> MakeMixerBackend(std::string* error);

}  // namespace vorna
