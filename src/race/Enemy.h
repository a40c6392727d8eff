// The computer cars: each draws its power when its scene starts, is pushed every 0.2 s of
// race time and changes its own bonus every 2 s within the race level's band.
#pragma once

#include <memory>

#include "engine/physics/Physics2D.h"
#include "engine/scene/TypeRegistry.h"
#include "race/RaceRules.h"

namespace vorna {

class ComputerCar : public Component {
    VORNA_COMPONENT(ComputerCar)
public:
    float boostGear = 1;

    void Awake() override;
    void Start() override;
    void StartEnemy();

    virtual Rigidbody2D* body() const { return nullptr; }
    virtual float power() const { return 0; }
    bool running() const { return pushing_ || boosting_; }
    int pushes() const { return pushes_; }
    int boostChanges() const { return changes_; }

protected:
    virtual void SetPower(float /*hp*/) {}
    // Whether this car writes each new bonus to the log.
    virtual bool logsBoost() const { return false; }

private:
    void Tick();
    Ref<PhysicsScene2D> physics_;
    std::unique_ptr<race::Dice> dice_;
    bool pushing_ = false, boosting_ = false;
    int counter_ = 0, waitSteps_ = 0, pushes_ = 0;
    int boostWait_ = 0, changes_ = 0;
    race::Band band_{1, 1};
};

class Enemy : public ComputerCar {
    VORNA_COMPONENT(Enemy)
public:
    Ref<Rigidbody2D> rb_1;
    float enemyHP_1 = 0;
    Rigidbody2D* body() const override { return rb_1.get(); }
    float power() const override { return enemyHP_1; }

protected:
    void SetPower(float hp) override { enemyHP_1 = hp; }
};

class Enemy2 : public ComputerCar {
    VORNA_COMPONENT(Enemy2)
public:
    Ref<Rigidbody2D> rb_2;
    float enemyHP_2 = 0;
    Rigidbody2D* body() const override { return rb_2.get(); }
    float power() const override { return enemyHP_2; }

protected:
    void SetPower(float hp) override { enemyHP_2 = hp; }
    bool logsBoost() const override;
};

class Enemy3 : public ComputerCar {
    VORNA_COMPONENT(Enemy3)
public:
    Ref<Rigidbody2D> rb_3;
    float enemyHP_3 = 0;
    Rigidbody2D* body() const override { return rb_3.get(); }
    float power() const override { return enemyHP_3; }

protected:
    void SetPower(float hp) override { enemyHP_3 = hp; }
};

}  // namespace vorna
