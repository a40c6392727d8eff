/*
 * Runs one race, from sharing out power to showing the result. Awake sets the level, power, mass
 * and reward that the cars use; Start fills the lanes and begins the countdown, which switches the
 * physics on and fires onStart. From then on AfterStep times the cars at the line, pays a winning
 * player at once and calls Finish when the race is over. Lane numbers tie it together: times_,
 * lastX_ and BodyOf all use 0 for the player and 1 upward for the computer cars.
 */
#include "race/RaceManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "duel/Opponents.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/ui/SceneFade.h"
#include "menus/AudioManager.h"
#include "race/Garage.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "state/PlayerStats.h"
#include "state/Saturating.h"
#include "tables/RaceTables.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {
constexpr Color kBlack{0, 0, 0, 1};

// The place counts from 1, since it picks the suffix at place - 1; from 4 up the last suffix
// serves, so 2 gives 2nd and 7 gives 7th.
std::string Ordinal(int place) {
    static const char* suffix[] = {"st", "nd", "rd", "th"};
    return std::to_string(place) + suffix[std::min(place, 4) - 1];
}
}  // namespace

VORNA_REGISTER(RaceManager, Component) {
    t.Required("physics", &RaceManager::physics)
        .Required("player", &RaceManager::player)
        .Field("enemies", &RaceManager::enemies)
        .Field("gear", &RaceManager::gear)
        .Field("lanes", &RaceManager::lanes)
        .Field("countdown", &RaceManager::countdown)
        .Field("levelText", &RaceManager::levelText)
        .Field("distanceText", &RaceManager::distanceText)
        .Field("speedText", &RaceManager::speedText)
        .Field("placeText", &RaceManager::placeText)
        .Field("hud", &RaceManager::hud)
        .Required("resultScreen", &RaceManager::resultScreen)
        .Field("winTitle", &RaceManager::winTitle)
        .Field("loseTitle", &RaceManager::loseTitle)
        .Field("nextButton", &RaceManager::nextButton)
        .Field("retryButton", &RaceManager::retryButton)
        .Field("rewardText", &RaceManager::rewardText)
        .Field("onStart", &RaceManager::onStart)
        .Field("oneOnOne", &RaceManager::oneOnOne)
        .Field("raceSeconds", &RaceManager::raceSeconds)
        .Field("afterPlayerSeconds", &RaceManager::afterPlayerSeconds)
        .Field("bonusCoins", &RaceManager::bonusCoins);
    t.Op("Leave", &RaceManager::Leave).Op("Retry", &RaceManager::Retry).Op("NextRace", &RaceManager::NextRace);
}

void RaceManager::Awake() {
    // The inputs of this race, before the computer cars draw their power.
    Params::currentRaceLevel = race::StoredRaceLevel();
    Params::raceAddForce = true;
    Params::boostGear = 1;
    Params::isRaceWin = Params::isRaceLose = false;
    const int playerHp = race::PlayerPower();
    if (PlayerRace* p = player.get()) {
        p->PlayerCarHP = static_cast<float>(playerHp);
        p->oneOnOne = oneOnOne;
    }
    // In a one-on-one race this stays at the player's power; on the ladder the level's table row
    // replaces it.
    int rivalHp = playerHp;
    if (oneOnOne) {
        reward_ = bonusCoins;
    } else if (const CsvEnemyRow* row = CsvEnemyManager::Find_id(std::to_string(Params::currentRaceLevel))) {
        rivalHp = race::ToInt(row->hp, 100);
        reward_ = std::max(0, race::ToInt(row->loot, 50));
    } else {
        Log::Error("Race: level " + std::to_string(Params::currentRaceLevel) + " is not in the race table");
        // A level without a row still gets a playable race with fixed power and reward.
        rivalHp = 100;
        reward_ = 50;
    }
    // Ladder cars average the level car's power less 45 (their base draw is 180 to 230), so a
    // stock first car wins the first level with good shifts; a one-on-one rival matches the player.
    Params::currentEnemyHP = oneOnOne ? rivalHp - 205 : rivalHp - 250;
    // Heavier cars for stronger fields, so every level's race takes about as long.
    const float mass = std::max(0.5f, static_cast<float>(rivalHp) / 200.f);
    // Lane 0 is the player, so the loop runs to enemies.size() inclusive. The cars share one mass:
    // 300 power gives 1.5, and 100 or less gives the floor of 0.5.
    for (int i = 0; i <= static_cast<int>(enemies.size()); ++i)
        if (Rigidbody2D* b = BodyOf(i)) b->SetMass(mass);
    // The camera is 3.27 times as heavy as the car, so a push factor of 3.27 speeds it up just as
    // much as the car; a smaller factor lets it fall behind and a larger one moves it ahead.
    if (PlayerRace* p = player.get())
        if (Rigidbody2D* cam = p->MainCamera.get()) cam->SetMass(mass * 3.27f);
}

// Lane n maps to enemies[n - 1]. An empty reference or a lane past the end gives null, which
// callers must check.
Rigidbody2D* RaceManager::BodyOf(int lane) const {
    if (lane == 0) return player.get() ? player->rb.get() : nullptr;
    const auto i = static_cast<std::size_t>(lane - 1);
    return i < enemies.size() && enemies[i].get() ? enemies[i]->body() : nullptr;
}

void RaceManager::Start() {
    const std::size_t cars = enemies.size() + 1;
    // A negative time means the car has not finished; the finish test, the places and the result
    // rows rely on it.
    times_.assign(cars, -1);
    lastX_.assign(cars, 0);
    const int level = Params::currentRaceLevel;
    SetText(levelText, oneOnOne ? Localization::Get("RACE") : Localization::Get("LEVEL") + " " + std::to_string(level));
    // Names and pictures.
    std::vector<std::string> names{Prefs::GetString(keys::PlayerName, "YOU")};
    if (oneOnOne) {
        names.push_back(Params::pvpBotName.empty() ? std::string("RIVAL") : Params::pvpBotName);
    } else {
        const int count = CsvEnemyName::instance ? CsvEnemyName::instance->NumRows() : 0;
        // One random start and a stride of 7 spread the names over the table, wrapping at its end:
        // with 20 rows and a start of 5, lanes 1 to 3 take rows 12, 19 and 6.
        const int first = count > 0 ? Random::Range(0, count) : 0;
        for (std::size_t i = 1; i < cars; ++i) {
            const CsvEnemyNameRow* r =
                count > 0 ? CsvEnemyName::instance->GetAt((first + static_cast<int>(i) * 7) % count) : nullptr;
            names.push_back(r ? r->name : "CPU " + std::to_string(i));
        }
    }
    // A scene may have fewer lanes than cars, or more, so both bounds apply.
    for (std::size_t i = 0; i < lanes.size() && i < cars; ++i) {
        SetText(lanes[i].name, names[i]);
        SetText(lanes[i].driver, names[i]);
        Image* img = lanes[i].car.get();
        if (!img) continue;
        if (i == 0) {
            img->SetSprite("images/race_cars/garage_" + std::to_string(race::StoredCar()));
        } else {
            // The level's car leads the field; its neighbours on the ladder fill the other lanes.
            int id = level;
            // At the ends of the ladder the missing neighbour is replaced by a car two levels
            // away, so the pictures differ: level 1 shows 1, 2 and 3, and level 50 shows 50, 48
            // and 49.
            if (i == 2) id = level < race::kTopLevel ? level + 1 : level - 2;
            if (i == 3) id = level > 1 ? level - 1 : level + 2;
            if (oneOnOne) id = std::clamp(level + 2, 1, race::kTopLevel);
            img->SetSprite("images/race_cars/enemy_" + std::to_string(std::clamp(id, 1, race::kTopLevel)));
        }
    }
    Show(resultScreen, false);
    if (PhysicsScene2D* s = physics.get())
        s->AddStepListener([this, self = Ref<RaceManager>(this)] {
            if (self.get()) AfterStep();
        });
    StartSequence(Countdown());
}

Sequence RaceManager::Countdown() {
    for (int n = 3; n > 0; --n) {
        SetText(countdown, std::to_string(n));
        AudioManager::PlayIfLive("Choose");
        co_await Wait(1);
    }
    SetText(countdown, "GO!");
    AudioManager::PlayIfLive("Start");
    if (PhysicsScene2D* s = physics.get()) {
        // Race time counts from this step number, so steps taken earlier do not add to the finish
        // times.
        s->simulating = true;
        startStep_ = s->stepCount();
    }
    // Set before onStart, so the race already counts as started when its listeners run.
    started_ = true;
    onStart.Invoke();
    co_await Wait(0.5);
    if (Text* c = countdown.get()) c->gameObject()->SetActive(false);
}

// Before each physics step: who crossed the line in the last one, and whether the race is over.
void RaceManager::AfterStep() {
    PhysicsScene2D* s = physics.get();
    // Nothing is timed during the countdown, and the times are frozen once the result is shown.
    if (!started_ || finished_ || !s) return;
    const double dt = s->stepSeconds;
    const auto n = static_cast<double>(s->stepCount() - startStep_);
    for (std::size_t i = 0; i < times_.size(); ++i) {
        Rigidbody2D* b = BodyOf(static_cast<int>(i));
        if (!b) continue;
        const double x = b->position().x;
        // The time is set once; later steps past the line leave it alone.
        if (times_[i] < 0 && x >= race::kQuarterMile && n > 0) {
            // The crossing is placed within the last step by how far the car moved in it. With a
            // step of 0.01 s and n = 1500, a move from 401 to 403 gives a share of 0.5 and a time
            // of 1499.5 * 0.01 = 14.995 s. A car that did not move forward takes 1.0, which avoids
            // dividing by zero.
            const double frac = x > lastX_[i] ? (race::kQuarterMile - lastX_[i]) / (x - lastX_[i]) : 1.0;
            times_[i] = (n - 1 + std::clamp(frac, 0.0, 1.0)) * dt;
            // The time just stored is counted too, so 1 means that no other car has a time yet.
            const bool first = std::count_if(times_.begin(), times_.end(), [](double t) { return t >= 0; }) == 1;
            if (i == 0) {
                playerDoneAt_ = n * dt;
                if (GearManager* g = gear.get()) g->StopGear();
                if (first) {
                    playerWon_ = true;
                    // Paid at the line and not in Finish, so leaving before the result screen does
                    // not lose the reward.
                    Pay();
                }
            }
        }
        // Updated after the crossing test, which needs the position from the step before.
        lastX_[i] = x;
    }
    // A lane without a body never gets a time, so such a race ends through one of the two time
    // limits instead.
    const bool all = std::all_of(times_.begin(), times_.end(), [](double t) { return t >= 0; });
    // With 4 s allowed, a player through at 15 s ends the race at 19 s at the latest.
    const bool afterPlayer = playerDoneAt_ >= 0 && n * dt - playerDoneAt_ >= afterPlayerSeconds;
    if (all || afterPlayer || n * dt >= raceSeconds) Finish();
}

void RaceManager::Pay() {
    if (paid_) return;
    paid_ = true;
    const int money = SaturatingAdd(PlayerStats::money, reward_);
    if (oneOnOne) {
        Prefs::SetInts({{keys::Money, money}});
    } else {
        // The coins and the next level in one write: a kill after it loses neither.
        const int next = std::min(race::kTopLevel, SaturatingAdd(Params::currentRaceLevel, 1));
        Prefs::SetInts({{keys::Money, money}, {keys::CurrentRaceLevel, next}});
    }
    PlayerStats::money = money;
    AudioManager::PlayIfLive("Coin");
}

// Sorts lane numbers, not cars: finishers by time, then the others by distance. Times of 15.2, -1,
// 14.9 and -1 with lanes 1 and 3 at 300 and 350 give the order 2, 0, 3, 1. Equal entries keep
// their lane order.
std::vector<int> RaceManager::Places() const {
    std::vector<int> order(times_.size());
    std::iota(order.begin(), order.end(), 0);
    auto x = [this](int lane) {
        Rigidbody2D* b = BodyOf(lane);
        return b ? b->position().x : 0.f;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double ta = times_[static_cast<std::size_t>(a)], tb = times_[static_cast<std::size_t>(b)];
        // Without this test the -1 of an unfinished car would sort ahead of the real times.
        if ((ta >= 0) != (tb >= 0)) return ta >= 0;
        if (ta >= 0) return ta < tb;
        return x(a) > x(b);
    });
    return order;
}

void RaceManager::Finish() {
    if (finished_) return;
    finished_ = true;
    // Needed when the race ends before the player reaches the line, as only the crossing has
    // stopped the gear until now.
    if (GearManager* g = gear.get()) g->StopGear();
    Params::isRaceWin = playerWon_;
    Params::isRaceLose = !playerWon_;
    if (playerWon_ && !oneOnOne) Params::currentRaceLevel = race::StoredRaceLevel();
    const auto order = Places();
    // From here a row is a place, while times_ is still read by lane.
    for (std::size_t row = 0; row < order.size() && row < lanes.size(); ++row) {
        const auto lane = static_cast<std::size_t>(order[row]);
        RaceLane& r = lanes[row];
        SetText(r.place, Ordinal(static_cast<int>(row) + 1));
        // Read from the name tag, because earlier passes of this loop may have overwritten the
        // driver text of that lane.
        SetText(r.driver, lane < lanes.size() && lanes[lane].name.get() ? lanes[lane].name->text : "");
        SetText(r.time, times_[lane] >= 0 ? fmt::format("{:.2f} s", times_[lane]) : std::string("—"));
        // Lane 0 gets its own colour so the player can find their row.
        if (Text* d = r.driver.get()) d->color = lane == 0 ? Color(1, 0.7f, 0.24f, 1) : Color(1, 1, 1, 1);
    }
    SetText(rewardText, playerWon_ ? "+" + std::to_string(reward_) : "+0");
    Show(winTitle, playerWon_);
    Show(loseTitle, !playerWon_);
    Show(nextButton, playerWon_);
    Show(retryButton, !playerWon_);
    Show(hud, false);
    Show(resultScreen, true);
    AudioManager::PlayIfLive(playerWon_ ? "Correct" : "Wrong");
}

void RaceManager::Update() {
    Rigidbody2D* b = BodyOf(0);
    // The figures stay as they were once the race has finished.
    if (!b || finished_) return;
    const float x = std::clamp(b->position().x, 0.f, race::kQuarterMile);
    SetText(distanceText, fmt::format("{:.0f} / {:.0f} m", x, race::kQuarterMile));
    // Velocity is in metres per second, so 50 shows as 180 km/h; the sign is dropped.
    SetText(speedText, fmt::format("{:.0f} km/h", std::fabs(b->velocity().x) * 3.6f));
    // Starts at first place and drops by one for each car strictly ahead, so a car level with the
    // player does not count.
    int place = 1;
    for (std::size_t i = 1; i < times_.size(); ++i)
        if (Rigidbody2D* e = BodyOf(static_cast<int>(i)); e && e->position().x > b->position().x) ++place;
    SetText(placeText, std::to_string(place) + "/" + std::to_string(times_.size()));
}

void RaceManager::Leave() {
    // A tap while a scene change is still fading is not taken (it would be dropped).
    if (leaving_ || SceneFade::fading()) return;
    leaving_ = true;
    if (GearManager* g = gear.get()) g->StopGear();
    SceneFade::Fade(oneOnOne ? "Main_menu" : "Garage", kBlack, 3);
}

// Also serves as the way to the next race: the ladder scene reads the stored level in Awake, and a
// win has already moved it on. A one-on-one race returns to the menu instead.
void RaceManager::Retry() {
    // A tap while a scene change is still fading is not taken (it would be dropped).
    if (leaving_ || SceneFade::fading()) return;
    leaving_ = true;
    SceneFade::Fade(oneOnOne ? "Main_menu" : kLadderScene, kBlack, 3);
}

}  // namespace vorna
