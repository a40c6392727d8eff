/*
 * Keeps the bookkeeping of voices, groups and pausing that all backends share, and leaves the
 * sounding to virtual hooks. Play creates or restarts the entry for a key, Stop silences it but
 * keeps it, and Release removes it. Volumes are stored as given and combined with group and master
 * only in EffectiveVolume.
 */
#include "engine/audio/AudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Math.h"

namespace vorna {

bool ClipData::DecodeWav() {
    SDL_AudioSpec header{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &header, &buffer, &length)) return false;
    pcm.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    rate = header.freq;
    channels = header.channels;
    format = header.format;
    // 16-bit stereo has 4 bytes a frame, so 176400 bytes at 44100 Hz last one second.
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8 * channels;
    seconds = frameBytes > 0 && rate > 0 ? static_cast<double>(length) / frameBytes / rate : 0;
    if (pcm.empty() || seconds <= 0) {
        DropSamples();
        seconds = 0;
        return false;
    }
    return true;
}

void AudioBackend::Play(VoiceKey key, PlayRequest request) {
    if (!request.clip) {
        Stop(key);
        return;
    }
    Voice& v = voices_[key];
    // Restart, never layer: the voice's own copy is cut before the new start.
    if (v.started) StopVoice(v);
    // Replaced only after the old sound was stopped, so StopVoice still sees the request it is
    // ending.
    v.request = std::move(request);
    v.request.pitch = std::clamp(v.request.pitch, 0.1f, 4.f);
    ++v.starts;
    v.started = true;
    StartVoice(v);
}

// Nothing is entered in voices_, so one-shots may overlap, and Stop, SetVolume and State do not
// reach them.
void AudioBackend::PlayOneShot(VoiceKey, PlayRequest request) {
    if (!request.clip) return;
    request.pitch = std::clamp(request.pitch, 0.1f, 4.f);
    StartOneShot(request);
}

void AudioBackend::Stop(VoiceKey key) {
    auto it = voices_.find(key);
    if (it == voices_.end() || !it->second.started) return;
    StopVoice(it->second);
    it->second.started = false;
}

void AudioBackend::Release(VoiceKey key) {
    auto it = voices_.find(key);
    if (it == voices_.end()) return;
    // Called even for a voice that was already stopped, so a backend's StopVoice has to accept
    // that.
    StopVoice(it->second);
    ReleaseVoice(it->second);
    voices_.erase(it);
}

bool AudioBackend::IsPlaying(VoiceKey key) const {
    auto it = voices_.find(key);
    // A clip that runs out does not clear started, so the backend is asked as well.
    return it != voices_.end() && it->second.started && VoicePlaying(it->second);
}

void AudioBackend::SetVolume(VoiceKey key, float volume) {
    auto it = voices_.find(key);
    // A key that has not played has no entry and the volume is dropped; Play brings its own in the
    // request.
    if (it == voices_.end() || it->second.request.volume == volume) return;
    it->second.request.volume = volume;
    if (it->second.started) ApplyVolume(it->second);
}

VoiceState AudioBackend::State(VoiceKey key) const {
    VoiceState s;
    auto it = voices_.find(key);
    if (it == voices_.end()) return s;
    s.exists = true;
    s.playing = it->second.started && VoicePlaying(it->second);
    s.starts = it->second.starts;
    s.position = it->second.started ? VoicePosition(it->second) : 0;
    s.volume = EffectiveVolume(it->second.request);
    s.channel = it->second.channel;
    s.frames = VoiceFrames(it->second);
    return s;
}

void AudioBackend::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    ApplyPause(paused);
}

void AudioBackend::SetGroupVolume(const std::string& group, float volume) {
    groups_[group] = Clamp01(volume);
    // Master scales every group, so a change to it reaches all started voices.
    for (auto& [key, v] : voices_)
        if (v.started && (group == "Master" || v.request.group == group)) ApplyVolume(v);
}

float AudioBackend::GroupVolume(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? 1.f : it->second;
}

// Every group sits under "Master", as on a mixing desk.
float AudioBackend::EffectiveVolume(const PlayRequest& r) const {
    const std::string& group = r.group.empty() ? std::string("Master") : r.group;
    // A sound directly on Master must not be scaled by it twice: at master 0.5 it plays at 0.5,
    // not 0.25. Volume 0.5 in a group at 0.8 gives 0.2.
    const float master = group == "Master" ? 1.f : GroupVolume("Master");
    return Clamp01(r.volume) * GroupVolume(group) * master;
}

}  // namespace vorna
