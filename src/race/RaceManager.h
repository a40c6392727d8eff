// One race from the countdown to the result: who is in it and with what power, the start,
// the finish line at a quarter mile, places and times, the reward and the ways out.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/Physics2D.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "race/Enemy.h"
#include "race/GearManager.h"
#include "race/PlayerRace.h"

namespace vorna {

struct RaceLane {
    Ref<Text> name;    // the driver's name tag
    Ref<Image> car;    // the car's picture
    Ref<Text> place;   // result row: place
    Ref<Text> driver;  // result row: name
    Ref<Text> time;    // result row: time
    static void Fields(StructFields<RaceLane>& f) {
        f.Field("name", &RaceLane::name)
            .Field("car", &RaceLane::car)
            .Field("place", &RaceLane::place)
            .Field("driver", &RaceLane::driver)
            .Field("time", &RaceLane::time);
    }
};

class RaceManager : public Component {
    VORNA_COMPONENT(RaceManager)
public:
    Ref<PhysicsScene2D> physics;
    Ref<PlayerRace> player;
    std::vector<Ref<ComputerCar>> enemies;
    Ref<GearManager> gear;
    // Lane 0 is the player's, then the computer cars in the order above.
    std::vector<RaceLane> lanes;
    Ref<Text> countdown, levelText, distanceText, speedText, placeText;
    Ref<GameObject> hud, resultScreen, winTitle, loseTitle, nextButton, retryButton;
    Ref<Text> rewardText;
    // The calls at the green light: the player's, the computer cars' and the gear's start.
    ControlEvent onStart;
    bool oneOnOne = false;
    float raceSeconds = 70;        // a race that takes longer ends with the cars where they are
    float afterPlayerSeconds = 4;  // the others' time to finish once the player is through
    int bonusCoins = 100;          // a one-on-one win

    void Awake() override;
    void Start() override;
    void Update() override;

    void Leave();
    void Retry();
    void NextRace() { Retry(); }

    bool finished() const { return finished_; }
    // Finish times in seconds of race time by lane; negative for a car that did not finish.
    const std::vector<double>& finishTimes() const { return times_; }
    // Lanes in finishing order.
    std::vector<int> Places() const;
    bool playerWon() const { return playerWon_; }
    int reward() const { return reward_; }

    static constexpr const char* kLadderScene = "Race";
    static constexpr const char* kOneOnOneScene = "Race_PvP";

private:
    Sequence Countdown();
    void AfterStep();
    void Finish();
    void Pay();
    Rigidbody2D* BodyOf(int lane) const;
    std::vector<double> times_, lastX_;
    bool started_ = false, finished_ = false, playerWon_ = false, paid_ = false, leaving_ = false;
    std::uint64_t startStep_ = 0;
    double playerDoneAt_ = -1;
    int reward_ = 0;
};

}  // namespace vorna
