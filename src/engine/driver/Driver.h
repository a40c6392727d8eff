// The headless driver: runs a script of player actions and checks against the game, and
// prints the game's state as JSON. It reaches the game only through the input and scene
// paths a player uses.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace vorna {

class Application;
class GameObject;

class Driver {
public:
    explicit Driver(Application& app);
    // Runs every line; returns 0 (all held), 1 (an expectation failed) or 2 (bad script).
    int Run(std::istream& script, const std::string& name, std::ostream& out);
    // One command line; returns 0, 1 or 2 as above.
    int Execute(const std::string& line, std::ostream& out);

    nlohmann::json Dump(bool sinceLast);
    // Splits a script line into words; quotes keep blanks. False on an open quote.
    static bool Split(const std::string& line, std::vector<std::string>& words);

private:
    int Tap(GameObject* object, const std::string& label, std::ostream& out);
    void Drag(Vec2 from, Vec2 to);
    int Expect(const std::vector<std::string>& w, std::ostream& out);
    bool Read(const std::vector<std::string>& w, std::size_t& i, std::string& value, std::string& error);
    void RunFrames(int n);
    int FramesFor(double seconds) const;

    Application& app_;
    std::string error_;
    std::size_t logMark_ = 0, soundMark_ = 0, analyticsMark_ = 0;
    int lineNo_ = 0;
    std::string scriptName_ = "<script>";
};

}  // namespace vorna
