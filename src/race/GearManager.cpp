/*
 * Drains a timing circle in physics steps and turns the moment of a shift into the push bonus
 * Params::boostGear. StartGear fills the circle and Tick empties it; a call to NextGear, or the
 * circle running down, rates the fill, shows the outcome and begins a pause, after which Tick
 * starts the circle again. The loop repeats until StopGear clears isGear and the step counters.
 * Update blends the circle's colour on frame time and has no part in the rating.
 */
#include "race/GearManager.h"

#include "engine/anim/Effects.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/locale/Localization.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "race/RaceRules.h"
#include "state/Params.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(GearManager, Component) {
    t.Required("circle", &GearManager::circle)
        .Field("circleGreen", &GearManager::circleGreen)
        .Field("gearText", &GearManager::gearText)
        .Field("redColor", &GearManager::redColor)
        .Field("greenColor", &GearManager::greenColor)
        .Field("gearAnim", &GearManager::gearAnim)
        .Required("button", &GearManager::button)
        .Field("fxPoint", &GearManager::fxPoint)
        .Field("fxRed", &GearManager::fxRed)
        .Field("fxYellow", &GearManager::fxYellow)
        .Field("fxGreen", &GearManager::fxGreen)
        .Field("fxBlue", &GearManager::fxBlue)
        .Field("isGear", &GearManager::isGear);
    t.Op("StartGear", &GearManager::StartGear)
        .Op("NextGear", &GearManager::NextGear)
        .Op("StopGear", &GearManager::StopGear);
}

void GearManager::Start() {
    Trigger(gearAnim, "show");
    if (Button* b = button.get()) b->interactable = false;
    isGear = true;
    // The circle counts race time, so it runs the same at any frame rate.
    if (PhysicsScene2D* s = PhysicsScene2D::Of(*this))
        s->AddStepListener([this, self = Ref<GearManager>(this)] {
            // The scene keeps this callback, so the reference is checked before the component is
            // touched.
            if (self.get()) Tick();
        });
}

void GearManager::StartGear() {
    StartCircle();
    colourRunning_ = true;
    colourT_ = 0;
    if (Image* c = circle.get()) c->color = redColor;
}

void GearManager::StartCircle() {
    if (Button* b = button.get()) b->interactable = true;
    fill_ = 1;
    circleSteps_ = 100;
    ShowFill();
}

void GearManager::ShowFill() {
    if (Image* c = circle.get()) c->fillAmount = Clamp01(fill_);
    if (Image* g = circleGreen.get()) g->fillAmount = Clamp01(greenFill_);
}

void GearManager::Tick() {
    // The pause holds 150 after a shift and is acted on at the step that brings it to 0; -1 then
    // marks it as over.
    if (pauseSteps_ > 0 && --pauseSteps_ == 0) {
        pauseSteps_ = -1;
        StartGear();
        greenFill_ = 0.1f;
        ShowFill();
        return;  // the restarted circle takes its first step on the next one
    }
    if (greenSteps_ > 0) {
        greenFill_ -= 0.01f;
        --greenSteps_;
        ShowFill();
    }
    if (circleSteps_ > 0) {
        --circleSteps_;
        fill_ -= 0.01f;
        ShowFill();
        // Repeated subtraction of 0.01f is not exact, so the marker is armed by a range, not by
        // equality. It then drains from 0.1 over ten steps, beginning with the next one.
        if (fill_ >= 0.09f && fill_ <= 0.1f) {
            greenFill_ = 0.1f;
            greenSteps_ = 10;
            ShowFill();
        }
        if (fill_ <= 0.01f) NextGear();
        // NextGear refuses a count below 0, so a finished circle becomes -1 after that call, not
        // before it.
        if (circleSteps_ == 0) circleSteps_ = -1;
    }
}

void GearManager::Update() {
    if (!colourRunning_) return;
    colourT_ += Time::deltaTime();
    // The blend jumps back to red every 3 s; at 0.9 s, k is 0.3.
    if (colourT_ >= 3) colourT_ = 0;
    const float k = Clamp01(colourT_ / 3);
    if (Image* c = circle.get())
        c->color = Color(Lerp(redColor.r, greenColor.r, k), Lerp(redColor.g, greenColor.g, k),
                         Lerp(redColor.b, greenColor.b, k), Lerp(redColor.a, greenColor.a, k));
}

void GearManager::StopSequences() {
    circleSteps_ = -1;
    greenSteps_ = -1;
    colourRunning_ = false;
}

void GearManager::NextGear() {
    // One shift per circle: a call during the pause or after StopGear does nothing.
    if (!isGear || pauseSteps_ > 0 || circleSteps_ < 0) return;
    if (Button* b = button.get()) b->interactable = false;
    StopSequences();
    ++shifts_;
    // A fill between the ratings, such as 0.205, keeps the earlier bonus, yet the shift is counted
    // and the pause still follows.
    if (auto r = race::RateGear(fill_)) {
        AudioManager::PlayIfLive(r->sound);
        Params::boostGear = r->bonus;
        SetText(gearText, r->translated() ? Localization::Get(r->text) : std::string(r->text));
        Trigger(gearAnim, r->trigger);
        Trigger(gearAnim, "idle");
        const Ref<GameObject>* fx[] = {&fxRed, &fxYellow, &fxGreen, &fxBlue};
        GameObject* templ = fx[r->effect]->get();
        GameObject* at = fxPoint.get();
        if (templ && at) {
            auto parents = TheWorld().FindWithTag("fxGear");
            Effects::Spawn(*templ, Effects::WorldPosition(*at), 2.f, {}, parents.empty() ? nullptr : parents.front());
        }
        // A bad shift shakes the view, where the scene has a shake.
        if (std::string(r->text) == "BAD") CallOnLive("CameraShake", "ShakeCamera");
    }
    pauseSteps_ = 150;
}

void GearManager::StopGear() {
    isGear = false;
    Log::Info("STOP");
    StopSequences();
    // Without this a pending pause would run out and start the circle again.
    pauseSteps_ = -1;
    if (Button* b = button.get()) b->interactable = false;
}

}  // namespace vorna
