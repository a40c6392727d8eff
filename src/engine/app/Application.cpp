/*
 * Sets up the services in a fixed order, runs the game in a window or headless, and takes the
 * services down again. Init comes first: settings and the profile folder feed the stores, the
 * stores feed the backend and receipts, and the world is built last. Services owned here are also
 * attached to global access points such as Prefs and Backend, which get bare pointers, so the
 * destructor detaches them before their owners go. Headless runs advance through Frame with a
 * constant step and wait for outside answers; the window loop steps by the time its pacing reports
 * and does not wait.
 */
#include "engine/app/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>

#include "engine/anim/Effects.h"
#include "engine/assets/DataFolders.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/driver/Driver.h"
#include "engine/io/SceneLoader.h"
#include "engine/locale/Localization.h"
#include "engine/net/BackendClient.h"
#include "engine/net/EventUploader.h"
#include "engine/net/LocalBackend.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/FreedMemory.h"
#include "engine/platform/HouseAds.h"
#include "engine/platform/Opener.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/Secrets.h"
#include "engine/prefs/SecureStore.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/store/LocalReceiptStore.h"
#include "engine/ui/EventSystem.h"

namespace vorna {
namespace fs = std::filesystem;

namespace {
fs::path BuiltInAssets() { return BuiltInData().assets; }

// Files of ours in a profile; a fresh profile removes exactly these.
constexpr const char* kProfileFiles[] = {"prefs.sqlite3",   "prefs.sqlite3-wal",   "prefs.sqlite3-shm",
                                         "secrets",         "analytics.jsonl",     "receipts.json",
                                         "backend.sqlite3", "backend.sqlite3-wal", "backend.sqlite3-shm",
                                         "analytics.sent",  "analytics.sent.tmp"};
// Beyond any request's own timeout: a headless frame never waits for ever.
constexpr double kLongestWebWait = 60;
}  // namespace

Application::Application(AppOptions options) : options_(std::move(options)) {}

// Each global access point is detached while its object still exists, so code running during the
// teardown cannot reach a half-destroyed service. The uploader goes before the client because it
// holds a bare pointer to it, and the client goes before the local backend whose address it may be
// using.
Application::~Application() {
    Backend::Attach(nullptr);
    uploader_.reset();
    backend_.reset();
    localBackend_.reset();
    Secrets::Attach(nullptr);
    Prefs::Attach(nullptr);
    Store::Attach(nullptr);
    // Before the world: a finished video being delivered must not reach a controller that is gone.
    AdService::Attach(nullptr);
    ads_.reset();
    world_.reset();
    WebRequest::Shutdown();
    Audio::Shutdown();
}

// The first usable choice wins, and a variable that is set but empty counts as unset. With
// XDG_DATA_HOME=/data the result is /data/vorna; with only HOME=/home/p it is
// /home/p/.local/share/vorna. The current folder is the last resort.
fs::path Application::DefaultProfile() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "vorna";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/vorna";
    return fs::current_path() / "vorna-profile";
}

// Valid only after Init has succeeded, since the world and the event system are created near its
// end.
World& Application::world() { return *world_; }
EventSystem& Application::events() { return *events_; }

// A false return can leave the services of later steps null, so the caller must not go on to load
// a scene. The secure store, the receipts and the backend are optional: their failure is logged
// and the game starts without them.
bool Application::Init(std::string& error) {
    Log::SetEcho(options_.logEcho);
    // Several data folders may be given, separated by ':'; the first wins.
    std::vector<fs::path> folders;
    const std::string list = options_.assets.empty() ? BuiltInAssets().string() : options_.assets.string();
    // Empty pieces are skipped. For "a::b" the pieces end at 1, 2 and 4, so "a" is kept, the empty
    // one between the colons is dropped and "b" is kept. The condition is <= so that the step past
    // the end, not an empty tail, ends the loop.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start) folders.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    // A list made of colons alone yields no folder, and the calls to back() below need at least
    // one.
    if (folders.empty()) folders.push_back(BuiltInAssets());
    // The default settings file belongs to the last folder and may be absent. One named on the
    // command line must load, or start-up fails.
    const fs::path settings = options_.settings.empty() ? folders.back() / "settings.json" : options_.settings;
    if (!options_.settings.empty() || fs::exists(settings)) {
        if (!Settings::Load(settings, &error)) return false;
    }
    auto searchPath = Resources::DefaultSearchPath(folders.back());
    // The earlier folders go in front of the last one, after the user's own assets.
    auto last = std::find(searchPath.begin(), searchPath.end(), folders.back());
    // With folders a and b, a path of user, b becomes user, a, b. A single folder inserts nothing,
    // as the range stops before the last one.
    searchPath.insert(last, folders.begin(), folders.end() - 1);
    Resources::SetSearchPath(std::move(searchPath));
    Log::Info(std::string("Data from ") + (BuiltInData().installed ? "the installation: " : "the build tree: ") +
              BuiltInData().assets.string());

    profile_ = options_.profile.empty() ? DefaultProfile() : options_.profile;
    const fs::path& profile = profile_;
    std::error_code ec;
    fs::create_directories(profile, ec);
    if (ec) {
        error = "cannot create the profile folder " + profile.string() + ": " + ec.message();
        return false;
    }
    // This must happen before any store opens its file. The error code is not examined, so a file
    // that is already absent does not stop the start.
    if (options_.freshProfile)
        for (const char* f : kProfileFiles) fs::remove(profile / f, ec);
    PrefStore::Failure failure = PrefStore::Failure::None;
    // The kind of failure matters as much as the null result: a damaged file is moved aside and
    // replaced, while any other failure ends the start with the file left in place.
    prefs_ = PrefStore::Open(profile, &error, &failure);
    if (!prefs_ && failure == PrefStore::Failure::Damaged) {
        // A file that is not a store must not lock the player out: it is kept aside for
        // whoever wants to look at it, and the game starts with a fresh one.
        fs::path aside = profile / ("prefs.sqlite3.unreadable-" + std::to_string(std::time(nullptr)));
        // Two damaged files within one second would get the same name, so a number is added: after
        // "-1700000000" comes "-1700000000-2", then "-3".
        for (int n = 2; fs::exists(aside, ec); ++n)
            aside =
                profile / ("prefs.sqlite3.unreadable-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n));
        std::string moveError;
        if (!PrefStore::SetAside(profile, aside, &moveError)) {
            error = "preferences could not be read (" + error + ") and could not be moved aside (" + moveError +
                    "); nothing was changed";
            return false;
        }
        Log::Warning("Preferences could not be read (" + error + "); kept as " + aside.string() +
                     " and starting afresh");
        // The old message has been logged; clearing it keeps it out of the report if the second
        // attempt fails too. That attempt goes through the same null check below.
        error.clear();
        prefs_ = PrefStore::Open(profile, &error, &failure);
    }
    if (!prefs_) {
        // A lock held too long, a full disk: the player's progress is still in the file.
        if (failure == PrefStore::Failure::Unavailable)
            error +=
                "; the saved progress was left as it is -- close whatever else uses this profile, or free "
                "disk space, and start the game again";
        return false;
    }
    Prefs::Attach(prefs_.get());
    std::string secretError;
    secrets_ = SecureStore::Open(profile, &secretError);
    if (!secrets_) Log::Warning(secretError);
    Secrets::Attach(secrets_.get());
    // Needs profile_ and the loaded settings, and must precede the uploader, which is created only
    // if a client came out of it.
    StartBackend();
    Analytics::SetLogFile(profile / "analytics.jsonl");
    Analytics::Activate(Settings::Get("analyticsApiKey"));
    Analytics::RefreshConsent();
    if (backend_)
        uploader_ =
            std::make_unique<EventUploader>(profile / "analytics.jsonl", profile / "analytics.sent", backend_.get());
    std::string storeError;
    // Receipts are opened on the preference store's own file, so prefs_ must already be open here.
    store_ = LocalReceiptStore::Open(prefs_->file(), &storeError);
    if (!store_) Log::Warning(storeError);
    Store::Attach(store_.get());

    Localization::LoadResource("locale/phrases");
    // The command line beats the settings, and English is used when neither names a language.
    const std::string language = !options_.language.empty() ? options_.language : Settings::Get("language", "English");
    Localization::SetLanguage(language);

    // A given seed makes the random sequence repeatable; otherwise the clock supplies a different
    // one for each start.
    Random::Seed(options_.seed
                     ? *options_.seed
                     : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    Time::Reset();
    Audio::Init(options_.headless);
    Opener::SetRecordOnly(options_.headless);

    world_ = std::make_unique<World>();
    world_->SetSceneBuilder([](std::string_view name, std::vector<std::unique_ptr<GameObject>>& roots,
                               std::string& err) { return SceneLoader::Build(name, roots, err); });
    // Effect templates are copied from the data they were loaded from.
    Effects::SetCloner([](const GameObject& o) -> std::unique_ptr<GameObject> {
        // Only objects that remember their source data can be rebuilt by the loader; for others
        // the cloner returns null.
        if (!o.source) return nullptr;
        std::string err;
        auto copy = SceneLoader::Instantiate(o, err);
        if (!copy) Log::Error("Effect copy failed: " + err);
        return copy;
    });
    events_ = std::make_unique<EventSystem>(*world_);
    // The early hook added below keeps a bare pointer to this object, so the world must not be
    // stepped once ads_ has been reset. The destructor drops the world right after it.
    ads_ = std::make_unique<HouseAds>();
    AdService::Attach(ads_.get());
    // A playing video runs on the frame clock, virtual in headless runs.
    world_->AddEarlyHook([ads = ads_.get()] { ads->Advance(Time::deltaTime()); });
    renderer_ = std::make_unique<Renderer>();
    return true;
}

// Leaves backend_ null when the local backend cannot start, which is why the uploader is created
// and pumped only after a check. Otherwise local and remote service go through the same client,
// differing only in the address.
void Application::StartBackend() {
    // Without an address the game serves itself, so accounts and boards work offline.
    std::string url = Settings::Get("backendUrl");
    if (url.empty()) {
        std::string error;
        localBackend_ = LocalBackend::Start(profile_ / "backend.sqlite3", &error);
        if (!localBackend_) {
            Log::Warning("The local backend could not start: " + error);
            return;
        }
        url = localBackend_->Url();
    }
    backend_ = std::make_unique<BackendClient>(url);
    Backend::Attach(backend_.get());
    // A probe address from the settings is kept; only a blank one is pointed at the backend's
    // health address.
    if (Settings::Get("probeUrl").empty()) Settings::Set("probeUrl", backend_->HealthUrl());
}

bool Application::LoadFirstScene(const std::string& name, std::string& error) {
    return world_->LoadScene(name, &error);
}

// The waits come after the step, so the answers to requests made in this frame are in before the
// next one. The number of frames a script sees pass then does not depend on how fast the network
// or the video delivery is.
void Application::Frame() {
    world_->Step(options_.step);
    if (uploader_) uploader_->Pump(Time::time());
    WebRequest::AwaitResults(kLongestWebWait);
    // Like a web answer, a finished video's event lands on the next frame of the virtual clock.
    if (ads_) ads_->AwaitDelivery();
}

// Draws the world as it stands, without stepping it, and at the layout's reference size, so the
// picture has the same dimensions whatever the window's size. A failure to create the folder is
// not reported here; it shows up when the file cannot be saved.
bool Application::Screenshot(const fs::path& file, std::string* error) {
    Framebuffer fb;
    fb.Resize(static_cast<int>(RectTransform::kReferenceSize.x), static_cast<int>(RectTransform::kReferenceSize.y));
    renderer_->Render(*world_, fb);
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
    }
    return Renderer::SavePng(fb, file, error);
}

// Returns 2 when set-up, the window or the first scene fails; a headless script otherwise decides
// the status itself.
int Application::Run() {
    if (!options_.headless) KeepFreedMemoryReturnable();
    std::string error;
    if (!Init(error)) {
        std::fprintf(stderr, "vorna: %s\n", error.c_str());
        return 2;
    }
    return options_.headless ? RunHeadless() : RunWindow();
}

bool Application::StartFirstScene() {
    const std::string first = !options_.scene.empty() ? options_.scene : Settings::Get("startScene", "Loader");
    std::string error;
    if (LoadFirstScene(first, error)) return true;
    std::fprintf(stderr, "vorna: scene \"%s\" could not be loaded: %s\n", first.c_str(), error.c_str());
    return false;
}

// The screenshot is taken after the script or the plain frames have finished, so it shows their
// final state.
int Application::RunHeadless() {
    if (!StartFirstScene()) return 2;
    std::string error;
    int status = 0;
    if (!options_.script.empty()) {
        Driver driver(*this);
        if (options_.script == "-") {
            status = driver.Run(std::cin, "<stdin>", std::cout);
        } else {
            std::ifstream in(options_.script);
            if (!in) {
                std::fprintf(stderr, "vorna: cannot read script %s\n", options_.script.c_str());
                return 2;
            }
            status = driver.Run(in, options_.script, std::cout);
        }
    } else {
        // Without a script the run covers one second of game time. A step of 1/60 gives 60 frames
        // and 0.3 gives 4; the small subtraction stops a rounding error just above 60 from
        // becoming a 61st frame.
        const int frames = static_cast<int>(std::ceil(1.0 / options_.step - 1e-9));
        for (int i = 0; i < frames && !world_->quitRequested(); ++i) Frame();
    }
    if (!options_.screenshot.empty()) {
        if (!Screenshot(options_.screenshot, &error)) {
            std::fprintf(stderr, "vorna: screenshot failed: %s\n", error.c_str());
            // A failing script's status is kept, and 2 is used only if the script had succeeded.
            return status ? status : 2;
        }
    }
    return status;
}

int Application::RunWindow() {
    Window window;
    std::string error;
    if (!window.Open("Vorna", &error)) {
        std::fprintf(stderr, "vorna: %s\n", error.c_str());
        return 2;
    }
    if (!StartFirstScene()) return 2;
    DrawList frame;
    // No frame has been timed yet, so the first step assumes 60 frames per second; later ones use
    // what Pace returns.
    double dt = 1.0 / 60.0;
    int shot = 0;
    while (!world_->quitRequested()) {
        if (!window.PollEvents(*events_, *world_)) break;
        world_->Step(dt);
        if (uploader_) uploader_->Pump(Time::time());
        int w = 0, h = 0;
        window.DrawableSize(&w, &h);
        // Set after the step, so game code sees a resized window's new size one frame later, while
        // the drawing below already uses it.
        Screen::Set(w, h);
        renderer_->builder().Build(*world_, w, h, frame);
        window.Present(frame, *renderer_);
        renderer_->builder().EndFrame();
        if (window.TakeScreenshotRequest()) {
            const fs::path file = profile_ / ("screenshot-" + std::to_string(++shot) + ".png");
            if (Screenshot(file, &error))
                Log::Info("Screenshot written to " + file.string());
            else
                Log::Warning("Screenshot failed: " + error);
        }
        dt = window.Pace(Time::targetFrameRate());
    }
    // Both ways out of the loop, a quit request and the window's own end, arrive here, so
    // preferences are saved once in either case.
    Prefs::Save();
    return 0;
}

}  // namespace vorna
