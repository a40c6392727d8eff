// Sound: clips by resource path and the engine's audio player component, with a global
// pause. Headless runs use a silent backend that records what was played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/TypeRegistry.h"

namespace vorna {

struct ClipData;  // decoded samples, owned by the backend

class AudioClip {
public:
    AudioClip() = default;
    // "sounds/Choose" -> the file sounds/Choose.wav (or .ogg) on the search path.
    static AudioClip Load(std::string_view path);
    bool empty() const { return path_.empty(); }
    const std::string& path() const { return path_; }
    // The clip's name: the last part of its path ("Choose").
    std::string name() const;
    const std::shared_ptr<ClipData>& data() const { return data_; }

private:
    std::string path_;
    std::shared_ptr<ClipData> data_;
};

template <>
struct FieldCodec<AudioClip> {
    static bool Read(AudioClip& out, const Json& v, LoadContext& ctx, std::string& error);
};

class AudioSource : public Component {
    VORNA_COMPONENT(AudioSource)
public:
    AudioClip clip;
    float volume = 1;
    float pitch = 1;  // playback rate
    bool loop = false;
    std::string outputGroup = "Master";
    bool playOnAwake = false;

    ~AudioSource() override;
    void Awake() override;
    void Update() override;  // a volume changed by code takes effect at once
    void OnDisable() override;
    void OnDestroy() override;
    // Starts the clip from the beginning, also when it is already playing.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Plays `c` once on a borrowed channel, beside whatever this source plays.
    void PlayOneShot(const AudioClip& c);
};

class Audio {
public:
    // Opens the sound device; headless (or no device): the silent recording backend.
    static void Init(bool headless);
    static void Shutdown();
    static bool silent();
    static void SetPaused(bool paused);  // pauses and resumes every sound
    static bool paused();
    static void SetGroupVolume(const std::string& group, float volume);
    // Names of the clips played since the start, or since the last Take; only the most
    // recent are kept.
    static constexpr std::size_t kPlayedKept = 4096;
    static const std::vector<std::string>& Played();
    // Clips ever played, a reader's mark; where in Played() those after a mark begin.
    static std::size_t PlayedTotal();
    static std::size_t PlayedIndexAfter(std::size_t mark);
    static std::vector<std::string> TakePlayed();
};

}  // namespace vorna
