/*
 * Checks playback at three depths, from sounds written to a temporary folder by the fixtures.
 * AudioTest runs without a device, and World::Step moves the clock, so positions can be compared
 * exactly; MixerTest opens the real mixer on a dummy device; MixerOutputTest holds that device and
 * pulls the mixed samples itself. Each fixture's SetUp runs its base's first, because the folder,
 * search path and audio must exist before anything is played. Audio, Log and Resources are shared
 * by the whole process, so SetUp empties the log and the list of played sounds before a test
 * begins.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace vorna {
namespace {

namespace fs = std::filesystem;

// A 16-bit WAV file of the given (interleaved) samples.
void WriteWav(const fs::path& file, const std::vector<std::int16_t>& samples, int rate, std::uint16_t channels = 1) {
    // The sample count must be a multiple of the channels, or the sizes in the header would not
    // match the data. 512 stereo samples are 256 frames of 4 bytes, 1024 bytes in all.
    const auto frames = static_cast<std::uint32_t>(samples.size() / channels);
    const auto frameBytes = static_cast<std::uint16_t>(2 * channels);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's head make 36, plus the samples.
    u32(36 + frames * frameBytes);
    out.write("WAVEfmt ", 8);
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * frameBytes);
    u16(frameBytes);
    u16(16);
    out.write("data", 4);
    u32(frames * frameBytes);
    for (std::int16_t v : samples) u16(static_cast<std::uint16_t>(v));
}

// A mono tone of the given length.
void WriteTone(const fs::path& file, double seconds, int rate = 22050) {
    // 0.5 s at the default rate gives 11025 samples; a fraction of a sample is dropped.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.06));
    WriteWav(file, samples, rate);
}

// Enough for reading clips, flags and numbers. Requests to resolve objects or to run after the
// build are dropped, so a field that depends on them would stay unset.
class NoContext : public LoadContext {
public:
    void ResolveObject(const std::string&, std::function<bool(GameObject*, std::string&)>) override {}
    void AfterBuild(std::function<bool(std::string&)>) override {}
    GameObject* self() override { return nullptr; }
    Component* FindComponentByType(std::string_view) override { return nullptr; }
};

// The world is made only when a test asks for a source. Pointers from Source() belong to that
// world and are dead once it is reset.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder;
        // tests within one process reuse the name, and TearDown removes it.
        root_ = fs::path(::testing::TempDir()) / ("vorna-audio-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "sounds");
        WriteTone(root_ / "sounds/Choose.wav", 0.5);
        WriteTone(root_ / "sounds/Music_1.wav", 2.0);
        WriteTone(root_ / "sounds/Coin.wav", 0.2);
        // This file exists but cannot be decoded, a different case from a clip whose file is
        // missing.
        std::ofstream(root_ / "sounds/Broken.wav") << "not a sound";
        Resources::SetSearchPath({root_});
        Log::Clear();
        // SetUp runs after construction, so this virtual call reaches a derived fixture's answer.
        Audio::Init(Headless());
        // The list outlives a test, and several tests compare it whole.
        Audio::TakePlayed();
    }
    void TearDown() override {
        // The sources go first, while the backend that plays them is still up.
        world_.reset();
        Audio::Shutdown();
        fs::remove_all(root_);
    }
    virtual bool Headless() const { return true; }

    // A live source on its own object in a fresh scene.
    AudioSource* Source(const char* clip, bool loop = false, float pitch = 1) {
        // After a test resets the world, the next source starts a new scene, with none of the
        // former sources left in it.
        if (!world_) {
            world_ = std::make_unique<World>();
            world_->InstallScene("T", {});
        }
        // Two sources of one clip share an object name, so tests tell them apart by pointer.
        GameObject* o = world_->CreateObject(std::string("Source_") + clip);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = AudioClip::Load(std::string("sounds/") + clip);
        s->loop = loop;
        s->pitch = pitch;
        return s;
    }
    void Advance(double seconds) {
        // Time moves in whole steps of 0.05, so lengths should be multiples of it. The small
        // margin keeps a rounding error in the sum from adding a seventh step to 0.3.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) world_->Step(0.05);
    }
    // The source must still be alive, since its key is taken from it here.
    static VoiceState State(const AudioSource* s) { return CurrentAudioBackend().State(VoiceKeyOf(*s)); }

    fs::path root_;
    std::unique_ptr<World> world_;
};

TEST_F(AudioTest, PlayRecordsTheClipAndItEndsAfterItsLength) {
    AudioSource* s = Source("Choose");
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_EQ(Audio::Played(), std::vector<std::string>{"Choose"});
    EXPECT_TRUE(s->isPlaying());
    Advance(0.3);
    EXPECT_NEAR(State(s).position, 0.3, 1e-6);
    EXPECT_TRUE(s->isPlaying());
    Advance(0.3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), 0);
    // Taking returns the list and empties it, while Played() only looks.
    EXPECT_EQ(Audio::TakePlayed(), std::vector<std::string>{"Choose"});
    EXPECT_TRUE(Audio::Played().empty());
}

TEST_F(AudioTest, TheListOfPlayedSoundsStaysBoundedInALongGame) {
    AudioSource* s = Source("Choose");
    AudioSource* coin = Source("Coin");
    const std::size_t plays = Audio::kPlayedKept * 3 + 5;
    // The total counts the whole process, earlier tests included.
    const std::size_t before = Audio::PlayedTotal();
    for (std::size_t i = 0; i < plays; ++i) s->Play();
    // Only the upper bound is checked, which leaves open how many entries a drop removes at once.
    EXPECT_LE(Audio::Played().size(), Audio::kPlayedKept);
    EXPECT_EQ(Audio::PlayedTotal() - before, plays);

    // A reader that marked where it stopped sees what came after, also across a drop.
    std::size_t mark = Audio::PlayedTotal();
    coin->Play();
    coin->Play();
    // A mark is a running total, and PlayedIndexAfter turns it into a position in the kept list.
    // Two plays after the mark must leave two entries from there to the end, whatever was dropped
    // in front.
    EXPECT_EQ(Audio::Played().size() - Audio::PlayedIndexAfter(mark), 2u);
    EXPECT_EQ(Audio::Played()[Audio::PlayedIndexAfter(mark)], "Coin");
    mark = Audio::PlayedTotal();
    for (std::size_t i = 0; i < Audio::kPlayedKept; ++i) s->Play();
    // One play more than the list can hold has now followed the mark, so the entries right after
    // it are gone and the index stops at 0.
    coin->Play();
    EXPECT_EQ(Audio::PlayedIndexAfter(mark), 0u) << "everything kept came after the mark";
    EXPECT_EQ(Audio::Played().back(), "Coin");
    EXPECT_EQ(Audio::PlayedIndexAfter(Audio::PlayedTotal()), Audio::Played().size());
}

TEST_F(AudioTest, PlayingAgainRestartsTheSameSourceInsteadOfLayering) {
    AudioSource* s = Source("Choose");
    s->Play();
    Advance(0.3);
    s->Play();
    EXPECT_EQ(State(s).starts, 2);
    EXPECT_NEAR(State(s).position, 0.0, 1e-6);
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), 1);
    // Restarted at 0.3, so it is still heard at 0.6, past the first start's end.
    Advance(0.3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Audio::Played(), (std::vector<std::string>{"Choose", "Choose"}));

    // A one-shot is the one way to layer: it plays beside the source's own copy.
    s->PlayOneShot(AudioClip::Load("sounds/Coin"));
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), 2);
    // Both copies are over: the coin lasts 0.2 s, and the restarted clip has reached 0.55 of its
    // 0.5 s.
    Advance(0.25);
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), 0);
}

TEST_F(AudioTest, LoopPitchAndStop) {
    AudioSource* music = Source("Music_1", /*loop=*/true);
    AudioSource* fast = Source("Choose", false, /*pitch=*/2);
    music->Play();
    fast->Play();
    Advance(0.3);
    EXPECT_FALSE(fast->isPlaying()) << "twice the rate: half of 0.5 s";
    Advance(2.2);
    EXPECT_TRUE(music->isPlaying());
    // 2.5 s have passed in a 2 s loop, so it is 0.5 s into its second round.
    EXPECT_NEAR(State(music).position, 0.5, 1e-6);
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), 0);
}

TEST_F(AudioTest, PauseAllFreezesEverySoundAndResumeGoesOn) {
    AudioSource* music = Source("Music_1", true);
    AudioSource* click = Source("Choose");
    music->Play();
    Advance(0.2);
    Audio::SetPaused(true);
    EXPECT_TRUE(Audio::paused());
    click->Play();  // asked while paused: starts paused
    Advance(1.0);
    EXPECT_NEAR(State(music).position, 0.2, 1e-6);
    EXPECT_NEAR(State(click).position, 0.0, 1e-6);
    EXPECT_TRUE(click->isPlaying());
    // A play counts when it is asked for, even if the pause keeps it from sounding yet.
    EXPECT_EQ(Audio::Played(), (std::vector<std::string>{"Music_1", "Choose"}));
    Audio::SetPaused(false);
    Advance(0.3);
    // The paused second is not counted: 0.2 before it and 0.3 after it.
    EXPECT_NEAR(State(music).position, 0.5, 1e-6);
    EXPECT_NEAR(State(click).position, 0.3, 1e-6);
}

TEST_F(AudioTest, VolumeIsSourceTimesGroupTimesMaster) {
    AudioSource* s = Source("Choose");
    s->volume = 0.5f;
    s->outputGroup = "Effects";
    s->Play();
    Audio::SetGroupVolume("Effects", 0.5f);
    Audio::SetGroupVolume("Master", 0.8f);
    // 0.5 x 0.5 x 0.8 = 0.2. Both group volumes were set after Play, so they must reach a voice
    // that is already sounding.
    EXPECT_NEAR(State(s).volume, 0.2f, 1e-6);
    s->volume = 1;  // changed by code while it plays
    // The source's volume is a plain field, so a step is needed to carry the change to the voice:
    // 1 x 0.5 x 0.8 = 0.4.
    world_->Step(0.01);
    EXPECT_NEAR(State(s).volume, 0.4f, 1e-6);
}

TEST_F(AudioTest, MissingOrUnreadableClipsAreReportedOnceAndPlayNothing) {
    NoContext ctx;
    std::string error;
    AudioClip a, b;
    // A missing sound is no reading error: the read succeeds with an empty clip and a warning,
    // while a value of the wrong type, such as the 3 below, fails with a message.
    EXPECT_TRUE(FieldCodec<AudioClip>::Read(a, Json("sounds/Nope"), ctx, error));
    EXPECT_TRUE(FieldCodec<AudioClip>::Read(b, Json("sounds/Nope"), ctx, error));
    EXPECT_TRUE(a.empty());
    int warnings = 0;
    for (auto& e : Log::Entries()) warnings += e.text.find("sounds/Nope") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(FieldCodec<AudioClip>::Read(a, Json(3), ctx, error));
    EXPECT_FALSE(error.empty());

    AudioSource* s = Source("Nope");
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Audio::Played().empty());

    AudioClip broken = AudioClip::Load("sounds/Broken");
    // The file was found, so the clip has data, only without samples. Callers cannot take a clip
    // that is not empty for one that can be played.
    EXPECT_FALSE(broken.empty());
    EXPECT_FALSE(broken.data()->decoded());
    EXPECT_TRUE(Log::Contains("Broken.wav"));
    AudioSource* unreadable = Source("Broken");
    unreadable->Play();
    EXPECT_FALSE(unreadable->isPlaying());
}

TEST_F(AudioTest, ClipsOfOneFileShareTheirSamplesAndAreNamedByTheLastPart) {
    AudioClip a = AudioClip::Load("sounds/Choose"), b = AudioClip::Load("sounds/Choose");
    // The same pointer, not merely equal samples: both clips use one loaded copy.
    EXPECT_EQ(a.data(), b.data());
    EXPECT_EQ(a.name(), "Choose");
    EXPECT_NEAR(a.data()->seconds, 0.5, 1e-3);
}

TEST_F(AudioTest, DestroyingAPlayingSourceSilencesIt) {
    AudioSource* s = Source("Music_1", true);
    s->Play();
    // The key is taken now because the source may be gone after the step, and the backend can
    // still be asked about a key alone.
    const VoiceKey key = VoiceKeyOf(*s);
    world_->Destroy(s->gameObject());
    world_->Step(0.01);
    EXPECT_FALSE(CurrentAudioBackend().State(key).exists);
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), 0);
}

TEST_F(AudioTest, SourceFromSceneDataPlaysOnAwake) {
    // Builds the source by type and field names, as data would, instead of through its C++
    // members.
    const TypeInfo* type = TypeRegistry::Get().Find("AudioSource");
    ASSERT_NE(type, nullptr);
    auto object = std::make_unique<GameObject>("Music");
    auto source = type->create();
    NoContext ctx;
    std::string error;
    const Json fields = {{"clip", "sounds/Music_1"}, {"loop", true}, {"volume", 0.75}, {"playOnAwake", true}};
    // The fields are set before the object enters the world, so the clip and playOnAwake are in
    // place when the scene is installed and the sound starts without a Play call.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        ASSERT_TRUE(type->FindField(it.key())->read(source.get(), it.value(), ctx, error)) << error;
    auto* s = static_cast<AudioSource*>(object->AddComponent(std::move(source)));
    std::vector<std::unique_ptr<GameObject>> roots;
    roots.push_back(std::move(object));
    world_ = std::make_unique<World>();
    world_->InstallScene("T", std::move(roots));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Audio::Played(), std::vector<std::string>{"Music_1"});
    ASSERT_NE(type->FindOperation("Stop"), nullptr);
    type->FindOperation("Stop")->call(*s, {});
    EXPECT_FALSE(s->isPlaying());
}

// The real mixer, on SDL's dummy device: it opens, plays, and obeys the same rules.
class MixerTest : public AudioTest {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which opens the device. The final 0 keeps a driver
        // already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        AudioTest::SetUp();
        // A machine without a usable device skips these tests instead of failing them.
        if (Audio::silent()) GTEST_SKIP() << "no mixer device could be opened";
    }
    bool Headless() const override { return false; }

    // Counts log entries that hold the text, not how often it occurs in them.
    static int WarningsWith(const std::string& text) {
        int n = 0;
        for (auto& e : Log::Entries()) n += e.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(MixerTest, PlaysRestartsPausesAndStops) {
    AudioSource* music = Source("Music_1", true);
    AudioSource* click = Source("Choose", false, 1.5f);
    music->volume = 0.5f;
    music->Play();
    click->Play();
    click->Play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(click->isPlaying());
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), 2) << "a second Play must not layer";
    EXPECT_NE(State(music).channel, State(click).channel);
    EXPECT_EQ(Audio::Played(), (std::vector<std::string>{"Music_1", "Choose", "Choose"}));
    EXPECT_NEAR(State(music).volume, 0.5f, 1e-6);

    Audio::SetPaused(true);
    AudioSource* late = Source("Coin");
    late->Play();
    EXPECT_TRUE(late->isPlaying()) << "asked while paused: it waits for the resume";
    // Pausing must not work by turning the volume down, or the reported volume would be wrong
    // here.
    EXPECT_NEAR(State(late).volume, 1.f, 1e-6);
    Audio::SetPaused(false);

    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    // A short clip ends by itself (the dummy device consumes sound in real time).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // No world step is needed, as the mixer itself notices the end. The deadline turns a sound
    // that never ends into a failed check rather than a hang.
    while (late->isPlaying() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(late->isPlaying());
}

TEST_F(MixerTest, DestroyingAPlayingSourceFreesItsVoice) {
    AudioSource* s = Source("Music_1", true);
    s->Play();
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), 1);
    world_->Destroy(s->gameObject());
    world_->Step(0.01);
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), 0);
    // Many sources at once: every voice is used before a sound is dropped, and a full
    // mixer says so once, not once a sound.
    std::vector<AudioSource*> many;
    // Looping keeps the voices busy, so none frees itself while the rest are started.
    for (int i = 0; i < 300; ++i) many.push_back(Source("Music_1", true));
    for (auto* m : many) m->Play();
    EXPECT_EQ(CurrentAudioBackend().ActiveCopies(), 256);
    // Voices are given out in the order of the plays: sources 0 to 255 get one, and the last 44
    // are dropped with a single warning.
    EXPECT_TRUE(many[255]->isPlaying());
    EXPECT_FALSE(many[256]->isPlaying());
    EXPECT_EQ(WarningsWith("voices are busy"), 1);
    // A freed voice takes the next sound.
    world_->Destroy(many[0]->gameObject());
    world_->Step(0.01);
    many[299]->Play();
    EXPECT_TRUE(many[299]->isPlaying());
}

// Samples live only while something can play them: not after loading, not after the last
// scene holding the clip went; a clip that comes back decodes again and sounds.
TEST_F(MixerTest, SamplesAreDecodedOnFirstPlayAndComeBackAfterTheyWent) {
    AudioSource* a = Source("Coin");
    EXPECT_FALSE(a->clip.data()->decoded());
    // Capacity rather than size, because an emptied vector can still hold its memory.
    EXPECT_EQ(a->clip.data()->pcm.capacity(), 0u) << "the memory of the samples read for the length is given back";
    EXPECT_NEAR(a->clip.data()->seconds, 0.2, 1e-3) << "the length is known from loading";
    a->Play();
    EXPECT_TRUE(a->isPlaying());
    // Counted at the output rate, so at 44100 a second the 0.2 s clip would be 8820 frames.
    const std::size_t length = State(a).frames;
    EXPECT_NEAR(static_cast<double>(length) / CurrentAudioBackend().OutputRate(), 0.2, 1e-4)
        << "resampled to the output rate, the clip keeps its whole length";
    world_->Destroy(a->gameObject());
    world_->Step(0.01);
    // A new clip's first play drops what no one holds.
    AudioSource* b = Source("Choose", false, 1.5f);
    b->Play();
    EXPECT_TRUE(b->isPlaying());
    AudioSource* again = Source("Coin");
    again->Play();
    EXPECT_TRUE(again->isPlaying());
    EXPECT_EQ(State(again).frames, length);
    EXPECT_FALSE(again->clip.data()->decoded()) << "the mixer's copy holds the samples, not the clip";
    EXPECT_EQ(b->clip.data()->pcm.capacity(), 0u) << "a converted clip's decoded samples are given back";
}

// What the mixer writes for the device, pulled by the test while the device is held.
class MixerOutputTest : public MixerTest {
protected:
    // Short enough for the ramp to fit 16 bits: the last sample is 32 x 800 = 25600.
    static constexpr std::size_t kRampFrames = 800;

    void SetUp() override {
        MixerTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked about
        // here.
        if (IsSkipped()) return;
        // From here on only Pull moves the voices; otherwise the device would take frames between
        // the checks.
        ASSERT_TRUE(CurrentAudioBackend().HoldOutput());
        rate_ = CurrentAudioBackend().OutputRate();
        channels_ = CurrentAudioBackend().OutputChannels();
        // Frame numbers are found by dividing by this count.
        ASSERT_GT(channels_, 0);
        // Written at the output rate, so the mixer plays the samples as they are.
        std::vector<std::int16_t> ramp(kRampFrames);
        // Neighbouring frames differ by 32 / 32768, about 0.001, which is well over the 0.0001
        // tolerance, so being off by a single frame is caught. Starting at 32 rather than 0 tells
        // the first frame from silence.
        for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(32 * (i + 1));
        WriteWav(root_ / "sounds/Ramp.wav", ramp, rate_);
        // As output these are 0.25, 0.75 and -0.75, so two loud voices add up to 1.5 and must be
        // clipped.
        const std::pair<const char*, std::int16_t> levels[] = {
            {"Quarter", 8192}, {"Loud", 24576}, {"LoudDown", -24576}};
        for (auto [name, level] : levels)
            WriteWav(root_ / (std::string("sounds/") + name + ".wav"), std::vector<std::int16_t>(4096, level), rate_);
    }

    // What the mixer should write for a frame of the ramp at full volume; past the clip's end it
    // is silence.
    static float Ramp(std::size_t frame) {
        return frame < kRampFrames ? 32.f * static_cast<float>(frame + 1) / 32768.f : 0.f;
    }

    // Returns interleaved samples, one for each channel of a frame, and moves the voices on by
    // that many frames. Some tests call it only to let time pass.
    std::vector<float> Pull(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames * channels_));
        CurrentAudioBackend().Pull(out.data(), frames);
        return out;
    }
    // The first frame (on any channel) that is not `expected(frame)`, or -1.
    template <class F>
    int FirstWrongFrame(const std::vector<float>& out, F expected) const {
        const auto channels = static_cast<std::size_t>(channels_);
        // Expects the same value on each channel, so it suits mono clips only. With two channels,
        // sample 5 belongs to frame 2.
        for (std::size_t i = 0; i < out.size(); ++i)
            if (std::abs(out[i] - expected(i / channels)) > 1e-4f) return static_cast<int>(i / channels);
        return -1;
    }

    int rate_ = 0, channels_ = 0;
};

TEST_F(MixerOutputTest, VoicesAreScaledByTheirVolumeAddedAndClipped) {
    struct Voice {
        const char* clip;
        float volume;
    };
    struct Case {
        const char* what;
        std::vector<Voice> voices;
        std::function<float(std::size_t)> expected;
    };
    const std::vector<Case> cases = {
        {"one voice at half volume", {{"Ramp", 0.5f}}, [](std::size_t f) { return 0.5f * Ramp(f); }},
        {"two voices add", {{"Ramp", 1}, {"Quarter", 1}}, [](std::size_t f) { return Ramp(f) + 0.25f; }},
        {"past full scale is clipped", {{"Loud", 1}, {"Loud", 1}}, [](std::size_t) { return 1.f; }},
        {"below full scale too", {{"LoudDown", 1}, {"LoudDown", 1}}, [](std::size_t) { return -1.f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Destroying the sources silences the case before, which would otherwise be mixed into
        // this one.
        world_.reset();
        for (const Voice& v : c.voices) {
            AudioSource* s = Source(v.clip);
            s->volume = v.volume;
            s->Play();
        }
        // 512 frames stay inside the 800 of the ramp, which gets to 0.5, so adding the quarter
        // level peaks at 0.75 and is not clipped.
        EXPECT_EQ(FirstWrongFrame(Pull(512), c.expected), -1);
    }

    // A stereo clip keeps its sides apart.
    world_.reset();
    std::vector<std::int16_t> sides;
    for (std::size_t i = 0; i < 256; ++i) sides.insert(sides.end(), {8192, -16384});
    WriteWav(root_ / "sounds/Sides.wav", sides, rate_, 2);
    Source("Sides")->Play();
    const auto out = Pull(256);
    // The loop below picks left and right by 2 * f, which holds only for two channels.
    ASSERT_EQ(channels_, 2);
    for (std::size_t f = 0; f < 256; ++f) {
        ASSERT_NEAR(out[2 * f], 0.25f, 1e-4) << f;
        ASSERT_NEAR(out[2 * f + 1], -0.5f, 1e-4) << f;
    }

    // The group and master volumes reach a voice that is already playing.
    world_.reset();
    AudioSource* s = Source("Quarter", /*loop=*/true);
    s->outputGroup = "Effects";
    s->Play();
    EXPECT_EQ(FirstWrongFrame(Pull(64), [](std::size_t) { return 0.25f; }), -1);
    Audio::SetGroupVolume("Effects", 0.5f);
    Audio::SetGroupVolume("Master", 0.5f);
    // 0.25 x 0.5 x 0.5 = 0.0625, with no world step in between: group volumes do not wait for one.
    EXPECT_EQ(FirstWrongFrame(Pull(64), [](std::size_t) { return 0.0625f; }), -1);
}

TEST_F(MixerOutputTest, LoopsRestartsEndsAndPauses) {
    // A loop wraps without a gap or a repeated frame at its seam.
    AudioSource* loop = Source("Ramp", /*loop=*/true);
    loop->Play();
    // 2000 frames cross the seam twice, at 800 and 1600. Frame 800 must be the ramp's lowest value
    // again, right after its highest.
    EXPECT_EQ(FirstWrongFrame(Pull(2000), [](std::size_t f) { return Ramp(f % kRampFrames); }), -1);
    loop->Stop();
    EXPECT_EQ(FirstWrongFrame(Pull(64), [](std::size_t) { return 0.f; }), -1) << "a stopped voice is silent";

    // Playing again starts the clip from its beginning and cuts the old copy.
    AudioSource* click = Source("Ramp");
    click->Play();
    Pull(300);
    EXPECT_NEAR(State(click).position, 300.0 / rate_, 1e-9);
    click->Play();
    EXPECT_EQ(State(click).position, 0);
    // If the old copy were still sounding from frame 300, its samples would add to these.
    EXPECT_EQ(FirstWrongFrame(Pull(600), Ramp), -1);
    // It ends after its last frame, and the rest of the buffer is silence.
    EXPECT_EQ(FirstWrongFrame(Pull(400), [](std::size_t f) { return Ramp(f + 600); }), -1);
    // The last pull held 200 frames of the ramp and 200 of silence, and the voice is over without
    // a world step.
    EXPECT_FALSE(click->isPlaying());

    // A one-shot layers beside the source's own copy.
    click->Play();
    click->PlayOneShot(click->clip);
    // Both copies start on the same frame, so the ramp comes out doubled; at frame 99 that is
    // still below 0.2, far from clipping.
    EXPECT_EQ(FirstWrongFrame(Pull(100), [](std::size_t f) { return 2 * Ramp(f); }), -1);
    click->Stop();
    // A whole clip's length lets the one-shot run out before the next checks.
    Pull(kRampFrames);

    // Paused: silence, also from a voice started during the pause; on resume both go on
    // from where they were.
    AudioSource* hum = Source("Quarter", /*loop=*/true);
    hum->Play();
    Pull(10);
    Audio::SetPaused(true);
    EXPECT_EQ(FirstWrongFrame(Pull(256), [](std::size_t) { return 0.f; }), -1);
    click->Play();
    EXPECT_EQ(FirstWrongFrame(Pull(256), [](std::size_t) { return 0.f; }), -1);
    Audio::SetPaused(false);
    // The click was held at its first frame, so its ramp begins only now, on top of the steady
    // level of the hum.
    EXPECT_EQ(FirstWrongFrame(Pull(256), [](std::size_t f) { return 0.25f + Ramp(f); }), -1);
}

TEST_F(MixerOutputTest, PitchPlaysTheClipFasterInFewerFrames) {
    AudioSource* normal = Source("Ramp");
    AudioSource* fast = Source("Ramp", false, /*pitch=*/2);
    normal->Play();
    fast->Play();
    EXPECT_EQ(State(normal).frames, kRampFrames);
    // A rate of 2 halves the 800 frames to 400, with room for the converter's rounding at the
    // ends.
    EXPECT_NEAR(static_cast<double>(State(fast).frames), static_cast<double>(kRampFrames) / 2, 2);
    Pull(200);
    // Position is measured in the clip's own time, not in the time heard.
    EXPECT_NEAR(State(fast).position, 400.0 / rate_, 1e-9) << "200 frames at twice the rate";
}

TEST_F(MixerOutputTest, OggClipsDecodeAndBrokenOnesWarnOnceAndStaySilent) {
    fs::copy_file(fs::path(VORNA_TEST_FIXTURES) / "sounds/Horn.ogg", root_ / "sounds/Horn.ogg");
    std::ofstream(root_ / "sounds/Garbled.ogg") << "not a sound";
    AudioSource* horn = Source("Horn");
    horn->Play();
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_NEAR(static_cast<double>(State(horn).frames) / rate_, 0.25, 1e-4) << "the fixture is a 0.25 s tone";
    auto out = Pull(2048);
    // The tone is longer than the frames pulled, and would spoil the check for silence at the end.
    horn->Stop();
    // The largest value by size, whichever its sign, as a tone swings both ways. The tolerance
    // allows for lossy encoding.
    const float peak =
        std::abs(*std::max_element(out.begin(), out.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_NEAR(peak, 0.5f, 0.05f) << "a 440 Hz tone at half scale";

    AudioSource* garbled = Source("Garbled");
    garbled->Play();
    // Another pitch makes the second play a different request for the same bad file, yet the
    // warning must not come again.
    garbled->pitch = 1.5f;
    garbled->Play();
    EXPECT_FALSE(garbled->isPlaying());
    EXPECT_EQ(WarningsWith("Garbled.ogg"), 1);
    EXPECT_EQ(FirstWrongFrame(Pull(256), [](std::size_t) { return 0.f; }), -1);
}

}  // namespace
}  // namespace vorna
