/*
 * Runs the garage screen: browsing cars, buying building steps and leaving for the race or the
 * menu. Show is the centre: it loads a car's stored steps, replays them into a build, fades the
 * covers and calls Refresh, which derives the texts, lock, bar target and button state from shown_
 * and build_. Build pays for one step, stores it and goes through the same ApplyBuild and Refresh.
 * Params::currentRaceLevel decides which cars are open, so Start sets it before the first Show.
 */
#include "race/GarageManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/SceneFade.h"
#include "menus/AudioManager.h"
#include "race/Garage.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "tables/RaceTables.h"
#include "ui/Notice.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {
constexpr Color kBlack{0, 0, 0, 1};
// Without a table the count is 0, and the two picker buttons then do nothing.
int CarCount() { return CsvGarageManager::instance ? CsvGarageManager::instance->NumRows() : 0; }
}  // namespace

VORNA_REGISTER(GarageManager, Component) {
    t.Field("currentCar", &GarageManager::currentCar)
        .Field("currentStageCar", &GarageManager::currentStageCar)
        .Field("progressBar", &GarageManager::progressBar)
        .Field("car_1", &GarageManager::car_1)
        .Field("carPicture", &GarageManager::carPicture)
        .Field("carName", &GarageManager::carName)
        .Field("powerText", &GarageManager::powerText)
        .Field("pieceText", &GarageManager::pieceText)
        .Field("buildLabel", &GarageManager::buildLabel)
        .Field("levelText", &GarageManager::levelText)
        .Field("lockText", &GarageManager::lockText)
        .Field("raceLabel", &GarageManager::raceLabel)
        .Field("buildButton", &GarageManager::buildButton)
        .Field("raceButton", &GarageManager::raceButton)
        .Field("lockPanel", &GarageManager::lockPanel)
        .Field("maxPower", &GarageManager::maxPower);
    t.Op("Build", &GarageManager::Build)
        .Op("NextCar", &GarageManager::NextCar)
        .Op("PreviousCar", &GarageManager::PreviousCar)
        .Op("Race", &GarageManager::Race)
        .Op("Back", &GarageManager::Back);
}

void GarageManager::Start() {
    // The covers' own opacities must be read before the first Show, because ApplyBuild overwrites
    // them with faded values.
    for (const auto& c : car_1) coverAlpha_.push_back(c.get() ? c->color.a : 1.f);
    currentCar = Prefs::GetInt(keys::GarageCar, 1);
    Log::Info(std::to_string(Prefs::GetInt(keys::GarageStageCar, 0)));
    currentStageCar = Prefs::GetInt(keys::GarageAlphaProgress, 1);
    Params::currentRaceLevel = race::StoredRaceLevel();
    SetText(levelText, Localization::Get("LEVEL") + " " + std::to_string(Params::currentRaceLevel));
    // A stored car that is gone or not reached yet shows the first one.
    currentCar = race::StoredCar();
    Show(currentCar);
    // The bar opens already at its value; only later gains are animated.
    barShown_ = barTarget_;
}

// An open car becomes the chosen one and is stored; a locked car is only previewed, with no piece
// built. In that case currentCar and steps_ keep the values of the last open car, so steps_ must
// not be used for a locked car; Build turns those away first.
void GarageManager::Show(int carId) {
    shown_ = carId;
    const bool open = race::UnlockLevel(carId) <= Params::currentRaceLevel;
    if (open) {
        currentCar = carId;
        steps_ = race::StoredSteps(carId);
        build_ = race::BuildAfter(car_1.size(), steps_);
        currentStageCar = build_.stage;
        // Browsing back to the stored car writes nothing. HasKey is needed because the default of
        // 1 would otherwise hide that no car was ever stored.
        if (Prefs::GetInt(keys::GarageCar, 1) != carId || !Prefs::HasKey(keys::GarageCar))
            Prefs::SetInts({{keys::GarageCar, carId},
                            {keys::GarageStageCar, steps_},
                            {keys::GarageAlphaProgress, currentStageCar}});
    } else {
        build_ = race::Build(car_1.size());
    }
    ApplyBuild(build_);
    if (Image* p = carPicture.get()) p->SetSprite("images/race_cars/garage_" + std::to_string(carId));
    Refresh();
}

void GarageManager::ApplyBuild(const race::Build& b) {
    // The fade scales the cover's own opacity: a cover at 0.8 with a build value of 0.5 is drawn
    // at 0.4. The loop stops at the shortest list, so a scene with fewer covers does not read past
    // the end.
    for (std::size_t i = 0; i < car_1.size() && i < coverAlpha_.size() && i < b.alpha.size(); ++i)
        if (Image* img = car_1[i].get()) img->color.a = coverAlpha_[i] * std::clamp(b.alpha[i], 0.f, 1.f);
}

void GarageManager::Refresh() {
    const CsvGarageRow* row = race::CarRow(shown_);
    const bool open = race::UnlockLevel(shown_) <= Params::currentRaceLevel;
    SetText(carName, row ? row->name : "");
    const int power = row ? race::PowerOf(*row, build_) : 0;
    SetText(powerText, fmt::format("{} HP", power));
    // With maxPower at 1300, a car of 650 HP fills half the bar, and anything above the maximum
    // shows as full.
    barTarget_ = std::clamp(static_cast<float>(power) / maxPower, 0.f, 1.f);
    // The namespace is spelled out because the member Show(int) hides the helper of the same name.
    vorna::Show(lockPanel, !open);
    SetText(lockText, Localization::Get("LEVEL") + " " + std::to_string(race::UnlockLevel(shown_)));
    const auto pieces = row ? race::PiecesOf(*row) : std::vector<race::Piece>{};
    // A car without a table row has no pieces and counts as done, which avoids indexing an empty
    // list below and disables the button.
    const bool done = build_.finished() || pieces.empty();
    if (!done) {
        // Stages count from 1 and the list from 0, so stage 4 reads pieces[3], the second engine
        // piece.
        const race::Piece& p =
            pieces[static_cast<std::size_t>(std::clamp(build_.stage, 1, static_cast<int>(pieces.size())) - 1)];
        SetText(pieceText, fmt::format("{} {} · +{} HP · {}/{}", Localization::Get(p.phrase), p.stage, p.hp,
                                       build_.piecesDone() + 1, pieces.size()));
        SetText(buildLabel, fmt::format("{}  {}", Localization::Get("BUILD"), race::StepPrice(p)));
    } else {
        SetText(pieceText, fmt::format("{}/{}", pieces.size(), pieces.size()));
        SetText(buildLabel, Localization::Get("BUILD"));
    }
    if (Button* b = buildButton.get()) b->interactable = open && !done;
    SetText(raceLabel, Localization::Get("RACE") + " · " + Localization::Get("LEVEL") + " " +
                           std::to_string(Params::currentRaceLevel));
}

void GarageManager::Update() {
    // The bar grows 0.004 a frame toward the car's power.
    if (Image* bar = progressBar.get()) {
        // Going from 0 to 0.5 takes 125 frames. A lower target, as when switching to a weaker car,
        // is taken at once.
        if (barShown_ < barTarget_) barShown_ = std::min(barTarget_, barShown_ + 0.004f);
        if (barShown_ > barTarget_) barShown_ = barTarget_;
        bar->fillAmount = barShown_;
    }
}

void GarageManager::Build() {
    // The handler repeats the lock check instead of relying on the button being disabled.
    if (leaving_ || race::UnlockLevel(shown_) > Params::currentRaceLevel) return;
    const CsvGarageRow* row = race::CarRow(shown_);
    if (!row || build_.finished()) return;
    const auto pieces = race::PiecesOf(*row);
    const auto& piece =
        pieces[static_cast<std::size_t>(std::clamp(build_.stage, 1, static_cast<int>(pieces.size())) - 1)];
    const int price = race::StepPrice(piece);
    if (PlayerStats::money < price) {
        AudioManager::PlayIfLive("NoMoney");
        Notice::SayOnLive("NOT ENOUGH COINS");
        return;
    }
    // The step is tried on a copy, so a refused step leaves the shown build and the coins as they
    // were.
    race::Build next = build_;
    if (!next.Step()) return;
    const int money = PlayerStats::money - price;
    // The step, the coins and the piece reached are written together.
    Prefs::SetInts({{keys::Money, money},
                    {race::StepsKey(shown_), steps_ + 1},
                    {keys::GarageCar, shown_},
                    {keys::GarageStageCar, steps_ + 1},
                    {keys::GarageAlphaProgress, next.stage}});
    // The values in memory change after the write and take the same numbers, so the next purchase
    // starts from what was stored.
    PlayerStats::money = money;
    ++steps_;
    build_ = next;
    currentStageCar = build_.stage;
    ApplyBuild(build_);
    AudioManager::PlayIfLive("Button_click");
    Refresh();
}

void GarageManager::NextCar() {
    const int n = CarCount();
    if (n <= 0 || leaving_) return;
    AudioManager::PlayIfLive("Whoosh_3");
    // The picker wraps around and relies on ids running from 1 to the row count: with 5 cars, 5 is
    // followed by 1. Locked cars are not skipped.
    Show(shown_ >= n ? 1 : shown_ + 1);
}

void GarageManager::PreviousCar() {
    const int n = CarCount();
    if (n <= 0 || leaving_) return;
    AudioManager::PlayIfLive("Whoosh_3");
    // The same wrap backwards: from car 1 to the last one.
    Show(shown_ <= 1 ? n : shown_ - 1);
}

void GarageManager::Race() {
    // A tap while a scene change is still fading is not taken (it would be dropped).
    if (leaving_ || SceneFade::fading()) return;
    // Nothing here clears this flag, so once the player leaves, building, switching cars and a
    // second exit are all ignored while the scene fades.
    leaving_ = true;
    AudioManager::PlayIfLive("Start");
    SceneFade::Fade("Race", kBlack, 3);
}

void GarageManager::Back() {
    // A tap while a scene change is still fading is not taken (it would be dropped).
    if (leaving_ || SceneFade::fading()) return;
    // Set before the fade for the same reason as in Race, which also keeps the two exits from both
    // starting.
    leaving_ = true;
    SceneFade::Fade("Main_menu", kBlack, 3);
}

}  // namespace vorna
