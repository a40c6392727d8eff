// The one sound player of the game: created with the first scene that holds it, kept for
// the whole run, playing named clips and the background music.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/TypeRegistry.h"

namespace vorna {

struct Sound {
    std::string name;
    AudioClip clip;
    float volume = 0.75f;
    float pitch = 1;
    bool loop = false;
    Ref<AudioSource> source;

    static void Fields(StructFields<Sound>& f) {
        f.Field("name", &Sound::name)
            .Field("clip", &Sound::clip)
            .Field("volume", &Sound::volume)
            .Field("pitch", &Sound::pitch)
            .Field("loop", &Sound::loop);
    }
};

class AudioManager : public Component {
    VORNA_COMPONENT(AudioManager)
public:
    static inline Ref<AudioManager> instance;
    std::string mixerGroup = "Master";
    std::vector<Sound> sounds;

    void Awake() override;
    void Start() override;
    // Silent while the game is in the background; the player's sound switch still holds after.
    void OnApplicationPause(bool paused) override;
    // Plays the first entry of that name from its start, also when it is playing already.
    void Play(const std::string& name);
    void Stop(const std::string& name);
    void PlayMusic() { Play("Music_1"); }

    // For callers that may run before any sound player exists.
    static void PlayIfLive(const std::string& name) {
        if (AudioManager* a = instance.get()) a->Play(name);
    }

private:
    Sound* Entry(const std::string& name);
};

// Plays a clip handed to it, for controls and animation events that carry their own clip.
class AudioPlay : public Component {
    VORNA_COMPONENT(AudioPlay)
public:
    void PlayAudio(const AudioClip& clip);
    // The bound form: a clip by resource path.
    void PlayClip(const std::string& path) { PlayAudio(AudioClip::Load(path)); }

private:
    Ref<AudioSource> source_;
};

}  // namespace vorna
