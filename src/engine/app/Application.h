// One run of the game: set-up of every engine service from the command line, then either
// the window loop or a headless run driven by a script. Both share one frame path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorna {

class World;
class EventSystem;
class PrefStore;
class SecureStore;
class LocalReceiptStore;
class Renderer;
class BackendClient;
class LocalBackend;
class HouseAds;

struct AppOptions {
    bool headless = false;
    std::filesystem::path profile;   // empty: the user's data folder
    std::filesystem::path assets;    // empty: the built-in assets
    std::filesystem::path settings;  // empty: assets/settings.json
    std::optional<std::uint64_t> seed;
    std::string language;  // empty: the settings' or English
    std::string scene;     // empty: the start-up scene
    std::string script;    // a file, or "-" for standard input
    std::filesystem::path screenshot;
    double step = 1.0 / 60.0;
    bool freshProfile = false;  // empty the profile first (tests)
    int logEcho = 1;            // 0 silent, 1 warnings, 2 everything
    bool help = false;
    bool version = false;
};

// Parses the command line; false with a message for a bad one.
bool ParseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string& error);
const char* Usage();

class EventUploader;

class Application {
public:
    explicit Application(AppOptions options);
    ~Application();

    // Everything but the first scene; false with a message.
    bool Init(std::string& error);
    // The whole run; returns the process exit status.
    int Run();

    World& world();
    EventSystem& events();
    const AppOptions& options() const { return options_; }
    PrefStore* prefs() { return prefs_.get(); }
    SecureStore* secrets() { return secrets_.get(); }
    LocalReceiptStore* store() { return store_.get(); }
    HouseAds* ads() { return ads_.get(); }

    // One frame of the fixed headless step.
    void Frame();
    bool Screenshot(const std::filesystem::path& file, std::string* error);
    // Loads a scene now, as the start of the game does; false if it cannot.
    bool LoadFirstScene(const std::string& name, std::string& error);

    static std::filesystem::path DefaultProfile();

private:
    int RunWindow();
    int RunHeadless();
    // Loads the first scene; false (with a message on standard error) when it cannot.
    bool StartFirstScene();
    // The backend client, and the local backend when the build names no address.
    void StartBackend();

    AppOptions options_;
    std::filesystem::path profile_;
    std::unique_ptr<World> world_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<SecureStore> secrets_;
    std::unique_ptr<LocalReceiptStore> store_;
    std::unique_ptr<HouseAds> ads_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<LocalBackend> localBackend_;
    std::unique_ptr<BackendClient> backend_;
    std::unique_ptr<EventUploader> uploader_;
};

}  // namespace vorna
