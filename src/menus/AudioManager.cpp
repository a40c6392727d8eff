/*
 * Plays sounds by name through audio sources that are created once, one for each configured entry.
 * Awake claims the single instance and builds the sources, Start begins the music, and Play and
 * Stop look the entry up by name and act on its source. AudioPlay works apart from this table,
 * with one source of its own.
 */
#include "menus/AudioManager.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "state/Keys.h"

namespace vorna {

VORNA_REGISTER(AudioManager, Component) {
    t.Field("mixerGroup", &AudioManager::mixerGroup).Field("sounds", &AudioManager::sounds);
    t.Op("Play", &AudioManager::Play).Op("Stop", &AudioManager::Stop).Op("PlayMusic", &AudioManager::PlayMusic);
}

void AudioManager::Awake() {
    // A component that fails the claim leaves before adding any source, and Start then skips the
    // music for it.
    if (!ClaimSingleInstance(this, instance)) return;
    for (Sound& s : sounds) {
        auto* src = gameObject()->AddComponent<AudioSource>();
        src->clip = s.clip;
        src->loop = s.loop;
        src->volume = s.volume;
        src->pitch = s.pitch;
        src->outputGroup = mixerGroup;
        s.source = src;
    }
}

void AudioManager::Start() {
    if (instance.get() == this) PlayMusic();
}

void AudioManager::OnApplicationPause(bool paused) {
    // The key's presence counts, not its value, so returning to the game leaves the sound paused
    // while SoundOff is stored.
    if (instance.get() == this) Audio::SetPaused(paused || Prefs::HasKey(keys::SoundOff));
}

Sound* AudioManager::Entry(const std::string& name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    Log::Warning("Sound: " + name + " not found!");
    return nullptr;
}

void AudioManager::Play(const std::string& name) {
    if (Sound* s = Entry(name))
        if (AudioSource* src = s->source.get()) src->Play();
}

void AudioManager::Stop(const std::string& name) {
    if (Sound* s = Entry(name))
        if (AudioSource* src = s->source.get()) src->Stop();
}

VORNA_REGISTER(AudioPlay, Component) { t.Op("PlayAudio", &AudioPlay::PlayClip); }

void AudioPlay::PlayAudio(const AudioClip& clip) {
    // Created on first use and then reused, so a new clip replaces the one set before.
    if (!source_) source_ = gameObject()->AddComponent<AudioSource>();
    source_->clip = clip;
    source_->Play();
}

}  // namespace vorna
