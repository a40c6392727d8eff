/*
 * Writes two display preferences and keeps a pair of buttons for each in step with them. The
 * registered operations store 1 or 0 and then set all four buttons from what Accessibility
 * reports, so the component holds no copy of a setting that could drift from the stored one.
 */
#include "menus/AccessibilityManager.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/Accessibility.h"
#include "menus/AudioManager.h"
#include "state/Keys.h"
#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(AccessibilityManager, Component) {
    t.Required("largeTextOn", &AccessibilityManager::largeTextOn)
        .Required("largeTextOff", &AccessibilityManager::largeTextOff)
        .Required("motionOn", &AccessibilityManager::motionOn)
        .Required("motionOff", &AccessibilityManager::motionOff);
    t.Op("LargeTextON", &AccessibilityManager::LargeTextON)
        .Op("LargeTextOFF", &AccessibilityManager::LargeTextOFF)
        .Op("ReducedMotionON", &AccessibilityManager::ReducedMotionON)
        .Op("ReducedMotionOFF", &AccessibilityManager::ReducedMotionOFF);
}

void AccessibilityManager::Start() { ShowSwitches(); }

// Each pair is set from one value and its negation, so both buttons of a pair cannot be asked to
// show at once. With large text on and reduced motion off, largeTextOn and motionOff show.
void AccessibilityManager::ShowSwitches() {
    const bool large = Accessibility::LargeText(), reduced = Accessibility::ReducedMotion();
    Show(largeTextOn, large);
    Show(largeTextOff, !large);
    Show(motionOn, reduced);
    Show(motionOff, !reduced);
}

// The "on" button shows while the setting is on; pressing it turns the setting off.
void AccessibilityManager::LargeTextON() {
    AudioManager::PlayIfLive("Button_click");
    // Stored before ShowSwitches, which reads the settings afresh; in the other order the buttons
    // would show the old state.
    Prefs::SetInt(keys::LargeText, 1);
    ShowSwitches();
}

void AccessibilityManager::LargeTextOFF() {
    AudioManager::PlayIfLive("Button_click");
    Prefs::SetInt(keys::LargeText, 0);
    ShowSwitches();
}

void AccessibilityManager::ReducedMotionON() {
    AudioManager::PlayIfLive("Button_click");
    Prefs::SetInt(keys::ReducedMotion, 1);
    ShowSwitches();
}

void AccessibilityManager::ReducedMotionOFF() {
    AudioManager::PlayIfLive("Button_click");
    Prefs::SetInt(keys::ReducedMotion, 0);
    ShowSwitches();
}

}  // namespace vorna
