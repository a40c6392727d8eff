/*
 * Drives the computer cars from the physics steps. Awake draws a car's power, Start hooks Tick to
 * the scene, and nothing moves until StartEnemy sets the flags. From then on Tick runs two
 * separate countdowns, one for pushes and one for new bonuses, and each push multiplies power by
 * the current bonus. The subclasses supply the body and the power.
 */
#include "race/Enemy.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "state/Params.h"

namespace vorna {

VORNA_REGISTER(ComputerCar, Component) {
    t.Field("boostGear", &ComputerCar::boostGear);
    t.Op("StartEnemy", &ComputerCar::StartEnemy);
}

VORNA_REGISTER(Enemy, ComputerCar) { t.Required("rb_1", &Enemy::rb_1).Field("enemyHP_1", &Enemy::enemyHP_1); }
VORNA_REGISTER(Enemy2, ComputerCar) { t.Required("rb_2", &Enemy2::rb_2).Field("enemyHP_2", &Enemy2::enemyHP_2); }
VORNA_REGISTER(Enemy3, ComputerCar) { t.Required("rb_3", &Enemy3::rb_3).Field("enemyHP_3", &Enemy3::enemyHP_3); }

bool Enemy2::logsBoost() const { return race::LogsBoost(Params::currentRaceLevel); }

void ComputerCar::Awake() {
    // Every car its own stream, taken from the seeded game source in scene order.
    dice_ = std::make_unique<race::Dice>(static_cast<std::uint64_t>(Random::Range(0, 0x7fffffff)) * 2654435761u +
                                         static_cast<std::uint64_t>(Random::Range(0, 0x7fffffff)));
    SetPower(dice_->Range(180, 230) + static_cast<float>(Params::currentEnemyHP));
}

void ComputerCar::Start() {
    physics_ = PhysicsScene2D::Of(*this);
    if (PhysicsScene2D* s = physics_.get())
        s->AddStepListener([this, self = Ref<ComputerCar>(this)] {
            if (self.get()) Tick();
        });
}

void ComputerCar::StartEnemy() {
    // A second start is ignored while either countdown still runs, so it cannot reset one halfway.
    if (pushing_ || boosting_) return;
    pushing_ = true;
    counter_ = waitSteps_ = 0;
    if (auto band = race::EnemyBand(Params::currentRaceLevel)) {
        band_ = *band;
        boosting_ = true;
        changes_ = 0;
        boostWait_ = 0;
    }
}

void ComputerCar::Tick() {
    PhysicsScene2D* scene = physics_.get();
    const float step = scene ? scene->stepSeconds : 0.01f;
    // Adding 0.5 rounds to the nearest whole step: at 0.01 s a step the waits are 20 and 200
    // steps.
    const int pushWait = static_cast<int>(0.2f / step + 0.5f);
    const int boostPeriod = static_cast<int>(2.f / step + 0.5f);
    if (boosting_) {
        // Wait 2 s, then a new bonus; eight times.
        if (++boostWait_ >= boostPeriod) {
            boostWait_ = 0;
            boostGear = dice_->Range(band_.min, band_.max);
            ++changes_;
            if (logsBoost()) Log::Info(fmt::format("Enemy Boost: {}", boostGear));
            // After the eighth change, about 16 s in, the last bonus stays in force.
            if (changes_ >= 8) boosting_ = false;
        }
    }
    if (!pushing_) return;
    if (waitSteps_ > 0) {
        if (--waitSteps_ > 0) return;
        ++counter_;
    }
    // The counter rises twice per push, once when pushing and once when the wait ends, so 1000
    // means 500 pushes, or about 100 s.
    if (counter_ >= 1000) {
        pushing_ = false;
        return;
    }
    if (Rigidbody2D* b = body()) b->AddForce(b->up() * (power() * boostGear));
    ++counter_;
    ++pushes_;
    waitSteps_ = pushWait;
}

}  // namespace vorna
