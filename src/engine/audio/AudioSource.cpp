/*
 * Resolves sound paths to shared clip data and passes what sources ask for to one process-wide
 * backend, a mixer or a silent one. A source holds no playback state itself: its object id makes
 * the key under which the backend keeps its voice. Play and PlayOneShot record the clip's name,
 * then hand over a request built from the source's fields. Audio::Init chooses the backend; a
 * playback call before it, or after Shutdown, gets a silent one made on demand.
 */
#include "engine/audio/AudioSource.h"

#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/RecentList.h"

namespace vorna {
namespace {

std::unique_ptr<AudioBackend>& Backend() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

RecentList<std::string>& PlayedNames() {
    static RecentList<std::string> played(Audio::kPlayedKept);
    return played;
}

struct ClipCache {
    std::mutex mutex;
    // Kept for the whole run: the game's sounds are few and every scene asks for them again.
    std::unordered_map<std::string, std::shared_ptr<ClipData>> byFile;
    std::set<std::string> warned;
};
ClipCache& Clips() {
    static ClipCache cache;
    return cache;
}

void Record(const AudioClip& c) { PlayedNames().Add(c.name()); }

}  // namespace

// Generation in the high half, index in the low: generation 2, index 5 gives 0x200000005. Objects
// that share an index but not a generation therefore get different voices.
VoiceKey VoiceKeyOf(const Object& o) { return (static_cast<VoiceKey>(o.id().generation) << 32) | o.id().index; }

AudioBackend& CurrentAudioBackend() {
    auto& b = Backend();
    if (!b) b = MakeSilentBackend();
    return *b;
}

// ---------------------------------------------------------------- clips

AudioClip AudioClip::Load(std::string_view path) {
    AudioClip clip;
    if (path.empty()) return clip;
    auto& cache = Clips();
    const auto file = Resources::LocateAudio(path);
    // Held through the decode below, so a second thread loading the same file waits and finds a
    // finished entry.
    std::lock_guard lock(cache.mutex);
    if (!file) {
        // The insert succeeds once per path, so a missing clip warns once until Shutdown clears
        // the set. The clip returned has no path and counts as empty.
        if (cache.warned.insert(std::string(path)).second) Log::Warning("Sound clip not found: " + std::string(path));
        return clip;
    }
    clip.path_ = std::string(path);
    // Keyed by the located file, so two paths that lead to one file share its data. A new key
    // starts as a null pointer, which is filled below; a failed decode keeps its entry and is not
    // retried by later loads.
    auto& data = cache.byFile[file->string()];
    if (!data) {
        data = std::make_shared<ClipData>();
        data->path = clip.path_;
        data->file = *file;
        // Other kinds decode when a device is open to decode them for.
        if (file->extension() == ".wav") {
            if (!data->DecodeWav()) {
                data->unreadable = true;
                Log::Warning("Sound clip could not be read: " + file->string());
            }
            // Only its length is kept: most sounds of a scene never play, and those that
            // do are decoded again when first played.
            data->DropSamples();
        }
    }
    clip.data_ = data;
    return clip;
}

std::string AudioClip::name() const {
    const auto slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

bool FieldCodec<AudioClip>::Read(AudioClip& out, const Json& v, LoadContext&, std::string& error) {
    if (v.is_null()) {
        out = AudioClip();
        return true;
    }
    if (!v.is_string()) {
        error = "expected a sound resource path";
        return false;
    }
    // A missing clip is only reported: the scene still starts, without that sound.
    out = AudioClip::Load(v.get<std::string>());
    return true;
}

// ---------------------------------------------------------------- the source

VORNA_REGISTER(AudioSource, Component) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("outputGroup", &AudioSource::outputGroup)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop);
}

// Asks Backend() directly, since CurrentAudioBackend() would build a silent backend just to
// release a voice in it after Shutdown.
AudioSource::~AudioSource() {
    // Also when the hooks never ran (an object that was built but never went live).
    if (auto& b = Backend()) b->Release(VoiceKeyOf(*this));
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

// Volume alone is sent on; pitch, loop and outputGroup are read by Play, so a change to them waits
// for the next Play.
void AudioSource::Update() { CurrentAudioBackend().SetVolume(VoiceKeyOf(*this), volume); }

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { CurrentAudioBackend().Release(VoiceKeyOf(*this)); }

void AudioSource::Play() {
    if (clip.empty()) {
        Stop();
        return;
    }
    // Recorded before the backend is asked, so a sound dropped for want of a free voice still
    // counts as played.
    Record(clip);
    CurrentAudioBackend().Play(VoiceKeyOf(*this), {clip.data(), volume, pitch, loop, outputGroup});
}

void AudioSource::Stop() { CurrentAudioBackend().Stop(VoiceKeyOf(*this)); }

bool AudioSource::isPlaying() const { return CurrentAudioBackend().IsPlaying(VoiceKeyOf(*this)); }

void AudioSource::PlayOneShot(const AudioClip& c) {
    if (c.empty()) return;
    Record(c);
    // Loop is forced off: the mixer ties no source to a one-shot's voice, so Stop could not end a
    // looping one.
    CurrentAudioBackend().PlayOneShot(VoiceKeyOf(*this), {c.data(), volume, pitch, false, outputGroup});
}

// ---------------------------------------------------------------- the whole output

void Audio::Init(bool headless) {
    Shutdown();
    if (!headless) {
        std::string error;
        Backend() = MakeMixerBackend(&error);
        if (!Backend()) Log::Warning("Sound is off: " + error);
    }
    if (!Backend()) Backend() = MakeSilentBackend();
}

void Audio::Shutdown() {
    // The mixer's variants share ownership of their clips, so they go first; clearing the cache
    // then frees the clips nobody else holds.
    Backend().reset();
    auto& cache = Clips();
    std::lock_guard lock(cache.mutex);
    cache.byFile.clear();
    cache.warned.clear();
}

bool Audio::silent() { return CurrentAudioBackend().silent(); }

void Audio::SetPaused(bool paused) { CurrentAudioBackend().SetPaused(paused); }

bool Audio::paused() { return CurrentAudioBackend().paused(); }

void Audio::SetGroupVolume(const std::string& group, float volume) {
    CurrentAudioBackend().SetGroupVolume(group, volume);
}

// Shutdown leaves this list alone, so names survive a second Init.
const std::vector<std::string>& Audio::Played() { return PlayedNames().items(); }
std::size_t Audio::PlayedTotal() { return PlayedNames().total(); }
std::size_t Audio::PlayedIndexAfter(std::size_t mark) { return PlayedNames().IndexAfter(mark); }

std::vector<std::string> Audio::TakePlayed() { return PlayedNames().Take(); }

}  // namespace vorna
