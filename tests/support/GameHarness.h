// Runs the real game headless for scene tests: a fresh profile, the game's data (with
// fixture folders in front), a fixed seed, and helpers to load scenes, pass time and tap.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "state/Params.h"

namespace vorna::test {

inline std::filesystem::path FreshDir(const std::string& name) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::path(::testing::TempDir()) /
               ("vorna-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class GameHarness {
public:
    // `fixtures`: folders under tests/fixtures searched before the game's assets.
    explicit GameHarness(const std::string& fixtures = "", std::uint64_t seed = 1) {
        Params::ResetForTests();
        Log::Clear();
        AppOptions o;
        o.headless = true;
        o.profile = FreshDir("profile");
        o.seed = seed;
        o.logEcho = 0;
        std::string assets;
        // Appended in place: GCC 12 at -O2 takes the temporaries of a `+` chain here for short
        // strings of up to 43 bytes and warns of a bogus overflow (-Warray-bounds), depending
        // on the inlining around it (it shows with the precompiled headers).
        if (!fixtures.empty()) assets.append(VORNA_TEST_FIXTURES).append("/").append(fixtures).append(":");
        o.assets = assets + VORNA_SOURCE_ASSETS;
        app_ = std::make_unique<Application>(o);
        std::string error;
        ok_ = app_->Init(error);
        EXPECT_TRUE(ok_) << error;
    }

    Application& app() { return *app_; }
    World& world() { return app_->world(); }

    bool Load(const std::string& scene) {
        std::string error;
        const bool loaded = app_->LoadFirstScene(scene, error);
        EXPECT_TRUE(loaded) << error;
        return loaded;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app_->Frame();
    }
    void Wait(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60 - 1e-9))); }

    // Taps the centre of an object through hit-testing, as a finger would.
    void Tap(const std::string& path) {
        GameObject* o = world().Find(path, true);
        ASSERT_NE(o, nullptr) << path;
        const Vec2 c = o->rect().WorldCenter();
        app_->events().PointerDown(c);
        app_->events().PointerUp(c);
        Frames(1);
    }
    GameObject* Find(const std::string& path) { return world().Find(path, true); }
    template <class T>
    T* Get(const std::string& path) {
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    std::unique_ptr<Application> app_;
    bool ok_ = false;
};

}  // namespace vorna::test
