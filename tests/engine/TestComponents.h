// Small components and helpers shared by the engine tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace vorna::test {

// Records its hooks into a shared journal as "<object>.<hook>".
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (logUpdates) Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    bool logUpdates = false;

private:
    void Note(const char* hook) { journal_->push_back(gameObject()->name + "." + hook); }
    std::vector<std::string>* journal_;
};

inline std::unique_ptr<GameObject> MakeObject(const std::string& name) { return std::make_unique<GameObject>(name); }

inline void StepFrames(World& world, int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world.Step(dt);
}

}  // namespace vorna::test
