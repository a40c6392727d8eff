/*
 * Sets up a comparison question: draws two car ids, checks that both rows exist with different
 * whole-number values, and fills the two cards. PrepareLevel repeats draw and check up to
 * kMaxDraws times, then either opens the question through ShowSlides or gives up. The value labels
 * filled here are what AnswerManager later reads, and ready_ decides whether the canvas may be
 * unblocked. Params supplies the mode, level and limits, and receives the chosen ids.
 */
#include "quiz/compare/GameManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/locale/Localization.h"
#include "engine/scene/World.h"
#include "menus/AudioManager.h"
#include "quiz/Effects.h"
#include "quiz/QuestionUnavailable.h"
#include "state/Params.h"
#include "tables/CsvManager.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {
// The whole string must be a number: "12" passes, while "12a" and an empty string fail. `out` may
// have been written even when this returns false.
bool ParseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// Mode 1 compares the hp column, the other modes the time column.
const std::string& ValueOf(const CsvManager::Row& r, int mode) { return mode == 1 ? r.hp : r.time; }
}  // namespace

VORNA_REGISTER(GameManager, Component) {
    t.Required("canvasUI", &GameManager::canvasUI)
        .Required("Slide_1", &GameManager::Slide_1)
        .Required("Slide_2", &GameManager::Slide_2)
        .Required("car_name_1", &GameManager::car_name_1)
        .Required("car_name_2", &GameManager::car_name_2)
        .Required("year_1", &GameManager::year_1)
        .Required("year_2", &GameManager::year_2)
        .Required("hp1", &GameManager::hp1)
        .Required("hp2", &GameManager::hp2)
        .Required("subtext1", &GameManager::subtext1)
        .Required("subtext2", &GameManager::subtext2)
        .Required("questionText", &GameManager::questionText)
        .Required("levelCount", &GameManager::levelCount)
        .Required("bigCaption", &GameManager::bigCaption)
        .Required("canvasAnim", &GameManager::canvasAnim)
        .Field("fx_sparks", &GameManager::fx_sparks)
        .Field("fx_point", &GameManager::fx_point)
        .Field("fx_trail", &GameManager::fx_trail);
    t.Op("CanvasBlock", &GameManager::CanvasBlock)
        .Op("CanvasUnBlock", &GameManager::CanvasUnBlock)
        .Op("NextQestion", &GameManager::NextQestion)
        .Op("LoadLevels", &GameManager::LoadLevels);
}

// The limits are copied when the controller is created.
GameManager::GameManager()
    : max_1(Params::maxCountCars), max_2(Params::maxCountCars_2), max_4(Params::maxCountCars_4) {}

void GameManager::Awake() { ClaimSingleInstance(this, instance, false); }

void GameManager::Start() {
    SetText(levelCount, std::to_string(Params::levelCount));
    // Mode 1 keeps the question and unit texts the scene already holds; modes 2 and 4 replace
    // them.
    switch (Params::levelMode) {
        case 1:
            PrepareLevel_1();
            break;
        case 2:
            PrepareLevel_2();
            SetText(questionText, Localization::Get("WHICH CAR IS FASTER ON THE NURBURGRING?"));
            for (Text* s : {subtext1.get(), subtext2.get()})
                if (s) s->text = "M : S";
            break;
        case 4:
            PrepareLevel_4();
            if (Text* q = questionText.get())
                q->text = Localization::Get("WHICH CAR HAS FASTER ACCELERATION TO 100 KM/H ?");
            for (Text* s : {subtext1.get(), subtext2.get()})
                if (s) s->text = Localization::Get("SEC");
            break;
        default:
            GiveUp();
            break;  // no comparison question for other modes
    }
}

void GameManager::PrepareLevel_1() { PrepareLevel(1); }
void GameManager::PrepareLevel_2() { PrepareLevel(2); }
void GameManager::PrepareLevel_4() { PrepareLevel(4); }

void GameManager::CheckDifficult() {
    const int level = Params::levelCount;
    // Sets how far the second id may lie from the first: 60 for levels 21 to 40, 25 for 41 to 80,
    // and 3 to 14 above that, drawn anew on each attempt. Up to level 20 the range keeps the value
    // it already had.
    if (level > 80)
        Params::range = Random::Range(3, 15);
    else if (level > 40)
        Params::range = 25;
    else if (level > 20)
        Params::range = 60;
}

void GameManager::SetIndex() {
    // Repeats until the second id is inside the limits. With index1 = 10 and a range of 25 the
    // draw covers -15 to 34, and anything below 1 is thrown away. The two ids may still be equal
    // or have no row; ShowPair refuses such pairs.
    do {
        index1 = Random::Range(min, max_1 + 1);
        index2 = Random::Range(index1 - Params::range, index1 + Params::range);
    } while (index2 < 1 || index2 > max_1 + 1);
}

bool GameManager::DrawNormal(int mode) {
    switch (mode) {
        case 1:
            CheckDifficult();
            SetIndex();
            return true;
        case 2:
            // Both ids are drawn freely over the table here, with no regard to the level's range.
            index1 = Random::Range(min, max_2);
            index2 = Random::Range(min, max_2);
            return true;
        case 4:
            CheckDifficult();
            index1 = Random::Range(min, max_4 + 1);
            index2 = Random::Range(index1 - Params::range, index1 + Params::range);
            // Unlike SetIndex this does not draw again by itself: an id out of bounds uses up one
            // attempt of PrepareLevel.
            return index2 >= 1 && index2 <= max_4 + 1;
        default:
            return false;
    }
}

bool GameManager::DrawHardcore(int mode) {
    // Both cars come from one randomly picked group, and the number of groups depends on the mode.
    const int groups = mode == 1 ? 11 : mode == 2 ? 4 : 5;
    const auto rows = CsvManager::FindAll_group(std::to_string(Random::Range(1, groups + 1)));
    const int n = static_cast<int>(rows.size());
    const int a = Random::Range(0, n), b = Random::Range(0, n);
    // An empty group, or the same row drawn twice, gives no pair; the caller simply tries again.
    if (n == 0 || a == b) return false;
    const auto* r1 = rows[static_cast<std::size_t>(a)];
    const auto* r2 = rows[static_cast<std::size_t>(b)];
    if (ValueOf(*r1, mode) == ValueOf(*r2, mode)) return false;
    // ShowPair looks rows up by id, so the ids have to be numbers as well.
    if (!ParseInt(r1->id, index1) || !ParseInt(r2->id, index2)) return false;
    return true;
}

bool GameManager::ShowPair(int mode) {
    const auto* r1 = CsvManager::Find_id(std::to_string(index1));
    const auto* r2 = CsvManager::Find_id(std::to_string(index2));
    if (!r1 || !r2) return false;
    int v1 = 0, v2 = 0;
    // Equal values have no winner. They are compared as numbers here, so "07" and "7", which
    // differ as text in DrawHardcore, are still refused.
    if (!ParseInt(ValueOf(*r1, mode), v1) || !ParseInt(ValueOf(*r2, mode), v2) || v1 == v2) return false;
    // Mode 4 shares the folder of mode 1 but names its pictures by the img column instead of the
    // id.
    const std::string folder = mode == 2 ? "images/level_2/" : "images/level_1/";
    auto fill = [&](const CsvManager::Row& r, Text* name, Image* slide, Text* year, Text* value) {
        if (name) name->text = r.name;
        if (slide) slide->SetSprite(folder + (mode == 4 ? r.img : r.id));
        if (year) year->text = r.year;
        if (value) value->text = ValueOf(r, mode);
    };
    // Filling starts only after all checks have passed, so a refused pair leaves the cards as they
    // were.
    fill(*r1, car_name_1.get(), Slide_1.get(), year_1.get(), hp1.get());
    fill(*r2, car_name_2.get(), Slide_2.get(), year_2.get(), hp2.get());
    return true;
}

void GameManager::PrepareLevel(int mode) {
    // The limit keeps a table without a usable pair from looping forever.
    for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
        const bool drawn = Params::isHardcoreMode ? DrawHardcore(mode) : DrawNormal(mode);
        if (drawn && ShowPair(mode)) {
            // Set before ShowSlides, whose delayed CanvasUnBlock does nothing without it.
            ready_ = true;
            ShowSlides();
            return;
        }
    }
    Log::Error("GameManager: no pair of cars with different values could be drawn for mode " + std::to_string(mode) +
               " after " + std::to_string(kMaxDraws) + " tries; check the table");
    GiveUp();
}

// Nothing to answer: the cars stay untouchable and the player is offered the way back.
void GameManager::GiveUp() {
    // Comes first so that an unblock still pending from an earlier round finds the question not
    // ready and leaves the canvas blocked.
    ready_ = false;
    CanvasBlock();
    if (Animator* cars = canvasAnim.get()) cars->gameObject()->SetActive(false);  // no blank cards
    QuestionUnavailable::ShowOnLive();
}

void GameManager::ShowSlides() {
    Params::car_index_1 = index1;
    Params::car_index_2 = index2;
    // Input stays off for four seconds while the cards come in. The sparks start at 1.2 s and last
    // 2 s, so they are gone at 3.2 s, before the player can answer.
    CanvasBlock();
    Trigger(canvasAnim, "show");
    Invoke([this] { CanvasUnBlock(); }, 4.0f);
    Invoke([this] { PlaceEffect(fx_sparks, fx_point, {0, 180, 0}, 2.0f); }, 1.2f);
}

void GameManager::CanvasBlock() {
    if (Canvas* c = canvasUI.get()) c->SetInputEnabled(false);
}

void GameManager::CanvasUnBlock() {
    if (!ready_) return;  // a question that could not be prepared is never answered
    if (Canvas* c = canvasUI.get()) c->SetInputEnabled(true);
}

Sequence GameManager::NextQuestionSequence(float time) {
    co_await Wait(time);
    PlaceEffect(fx_trail, {}, {0, 90, 0}, 5.0f);
    SetText(bigCaption, Localization::Get("NEXT ROUND"));
    // The test keeps other modes out of PrepareLevel, where DrawHardcore would treat an unknown
    // mode like mode 4.
    if (Params::levelMode == 1 || Params::levelMode == 2 || Params::levelMode == 4) PrepareLevel(Params::levelMode);
}

void GameManager::NextQestion(float time) { StartSequence(NextQuestionSequence(time)); }

void GameManager::LoadLevels() {
    AudioManager::PlayIfLive("Button_click");
    TheWorld().RequestLoad("Levels");
}

}  // namespace vorna
