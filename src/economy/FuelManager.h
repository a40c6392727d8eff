// Spends one unit of fuel after a failed single-player level; its object on the game-over
// screen stays inactive until the failure activates it. An empty tank locks the screen
// and moves to the refill wait.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace vorna {

class GameOver;

class FuelManager : public Component {
    VORNA_COMPONENT(FuelManager)
public:
    static constexpr float kDelayToTimer = 1.5f;

    Ref<Canvas> canvas;  // unset: the canvas the screen sits on
    Ref<Text> fuelCount;
    Ref<GameObject> fuelBar;    // shown with the count once fuel has been spent
    Ref<GameObject> emptyTank;  // shown while the screen waits to move to the refill
    Ref<GameOver> gameOver;     // "GameOver" in scenes; unset: the screen it sits on

    void Awake() override;
    void Update() override;

    void SetFuel();
    void LoadTimer();
};

}  // namespace vorna
