/*
 * Shows the stored race level and fades to the garage or the bonus race, at most once per
 * component.
 */
#include "race/RaceEntry.h"

#include "engine/io/SceneLoader.h"
#include "engine/locale/Localization.h"
#include "engine/ui/SceneFade.h"
#include "menus/AudioManager.h"
#include "race/Garage.h"
#include "ui/Notice.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {
constexpr Color kBlack{0, 0, 0, 1};

bool Enter(const char* scene) {
    // The fade check comes first, so a tap during another scene change makes no sound and shows no
    // notice.
    if (SceneFade::fading()) return false;
    if (!SceneLoader::Exists(scene)) {
        Notice::SayOnLive(Notice::kScreenRefused);
        return false;
    }
    AudioManager::PlayIfLive("Start");
    SceneFade::Fade(scene, kBlack, 3);
    return true;
}
}  // namespace

VORNA_REGISTER(RaceEntry, Component) {
    t.Field("detail", &RaceEntry::detail);
    t.Op("OpenGarage", &RaceEntry::OpenGarage).Op("OpenBonusRace", &RaceEntry::OpenBonusRace);
}

void RaceEntry::Start() {
    if (detail.get()) SetText(detail, Localization::Get("LEVEL") + " " + std::to_string(race::StoredRaceLevel()));
}

void RaceEntry::OpenGarage() {
    // A refused entry leaves leaving_ false, so a later tap can try again.
    if (!leaving_) leaving_ = Enter("Garage");
}

void RaceEntry::OpenBonusRace() {
    if (!leaving_) leaving_ = Enter("Race_PvP");
}

}  // namespace vorna
