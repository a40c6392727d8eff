// The refill wait of the "Timer" scene: eight minutes of real time that run on while the
// game is paused or closed (the remaining seconds and the moment are saved), cut short by
// 200 coins or a rewarded video. One instance, kept across scene loads until its wait ends.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class TimerCount : public Component {
    VORNA_COMPONENT(TimerCount)
public:
    static constexpr double TimeToWait = 480;
    static constexpr int kFullTankPrice = 200;
    static constexpr int kRefilledFuel = 15;
    static constexpr int kRefuelRewardCode = 1;

    Ref<Text> timer;
    Ref<GameObject> timerWindow;
    Ref<GameObject> continueWindow;
    Ref<GameObject> videoUnavailable;  // said when no video can be shown
    float timeLeft = 0;
    std::string currentDate;
    double leftTimer = 0;
    double secToWait = TimeToWait;
    static inline Ref<TimerCount> instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    void CheckSecToWait();
    void ShowRewardedAds();
    void PayFullTank();
    void ShowContinue();
    void LoadMainMenu();

    // "m:ss" of a remaining wait: 480 s is 8:00, 59 s is 0:59.
    static std::string Format(double seconds);

private:
    void SavePair();
    // Refills, forgets the saved wait and leaves for the menu, once per wait.
    void Finish();
    bool finished_ = false;
};

}  // namespace vorna
