/*
 * Builds the duel's questions and opens each round. StartQuestion sets the labels, lets Build draw
 * the cars and fill the four slots, and schedules StartTimer, which starts the countdown and the
 * bot together. Each Prepare method follows one path: draw the data, set the picture and its
 * cover, shuffle the options with duel::Arrange, write them to the slots along with the right
 * slot's number, then shut the input for a while through ShowAnswers. The drawn ids and car values
 * stay in members, so the draw has to come before the steps that read them.
 */
#include "duel/PvPQuestionManager.h"

#include <charconv>

#include "duel/PvPBotManager.h"
#include "duel/PvPController.h"
#include "duel/Timer.h"
#include "engine/core/Random.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "state/Keys.h"
#include "state/Params.h"
#include "tables/CsvHpManager.h"
#include "tables/CsvModelsManager.h"
#include "ui/SceneRefs.h"

namespace vorna {
namespace {
constexpr const char* kPlainCover = "images/icons/mask-square";

// Table cells are text. A cell that does not start with a number, or whose number overflows an
// int, gives 0, because from_chars leaves v untouched on failure; "150 hp" gives 150.
int ToInt(const std::string& s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// These helpers skip a reference that is not set, so a scene may leave out some of the widgets.
void SetColor(const Ref<Text>& t, Color c) {
    if (Text* text = t.get()) text->color = c;
}
void SetColor(const Ref<Image>& i, Color c) {
    if (Image* image = i.get()) image->color = c;
}
void SetSprite(const Ref<Image>& i, const std::string& path) {
    if (Image* image = i.get()) image->SetSprite(path);
}
}  // namespace

VORNA_REGISTER(PvPQuestionManager, Component) {
    t.Field("Timer", &PvPQuestionManager::timerRef)
        .Field("PvPBotManager", &PvPQuestionManager::botManager)
        .Field("PvPController", &PvPQuestionManager::controller)
        .Field("questionText", &PvPQuestionManager::questionText)
        .Field("roundText", &PvPQuestionManager::roundText)
        .Field("bonusText", &PvPQuestionManager::bonusText)
        .Field("CarImage", &PvPQuestionManager::CarImage)
        .Field("carName", &PvPQuestionManager::carName)
        .Field("carNameObj", &PvPQuestionManager::carNameObj)
        .Field("canvasUI", &PvPQuestionManager::canvasUI)
        .Field("answer_1", &PvPQuestionManager::answer_1)
        .Field("answer_2", &PvPQuestionManager::answer_2)
        .Field("answer_3", &PvPQuestionManager::answer_3)
        .Field("answer_4", &PvPQuestionManager::answer_4)
        .Field("year_1", &PvPQuestionManager::year_1)
        .Field("year_2", &PvPQuestionManager::year_2)
        .Field("year_3", &PvPQuestionManager::year_3)
        .Field("year_4", &PvPQuestionManager::year_4)
        .Field("plashka_1", &PvPQuestionManager::plashka_1)
        .Field("plashka_2", &PvPQuestionManager::plashka_2)
        .Field("plashka_3", &PvPQuestionManager::plashka_3)
        .Field("plashka_4", &PvPQuestionManager::plashka_4)
        .Field("playerName", &PvPQuestionManager::playerName)
        .Field("botName", &PvPQuestionManager::botName)
        .Field("playerFlag", &PvPQuestionManager::playerFlag)
        .Field("botFlag", &PvPQuestionManager::botFlag)
        .Field("mask", &PvPQuestionManager::mask)
        .Field("gameScreenAnim", &PvPQuestionManager::gameScreenAnim)
        .Field("numberFontSize", &PvPQuestionManager::numberFontSize);
    t.Op("StartQuestion_1", &PvPQuestionManager::StartQuestion_1)
        .Op("StartQuestion_2", &PvPQuestionManager::StartQuestion_2)
        .Op("StartQuestion_3", &PvPQuestionManager::StartQuestion_3)
        .Op("StartQuestion_4", &PvPQuestionManager::StartQuestion_4)
        .Op("StartQuestion_5", &PvPQuestionManager::StartQuestion_5)
        .Op("StartQuestion_6", &PvPQuestionManager::StartQuestion_6)
        .Op("StartTimer", &PvPQuestionManager::StartTimer)
        .Op("CanvasBlock", &PvPQuestionManager::CanvasBlock)
        .Op("CanvasUnBlock", &PvPQuestionManager::CanvasUnBlock)
        .Op("ShowAnswers", &PvPQuestionManager::ShowAnswers);
}

// The limits are copied when the builder is created.
PvPQuestionManager::PvPQuestionManager() : _max(Params::maxCountCars), max(Params::maxCountCars) {}

void PvPQuestionManager::Awake() { ClaimSingleInstance(this, instance, false); }

void PvPQuestionManager::StartQuestion_1() { StartQuestion(1); }
void PvPQuestionManager::StartQuestion_2() { StartQuestion(2); }
void PvPQuestionManager::StartQuestion_3() { StartQuestion(3); }
void PvPQuestionManager::StartQuestion_4() { StartQuestion(4); }
void PvPQuestionManager::StartQuestion_5() { StartQuestion(5); }
void PvPQuestionManager::StartQuestion_6() { StartQuestion(6); }

std::string PvPQuestionManager::PlayerFlagPath() {
    const std::string path = "images/flags/" + Prefs::GetString(keys::CountryCode);
    // A stored country without a picture of its own falls back to the world flag.
    return Resources::TryLoadSprite(path) ? path : "images/flags/WW";
}

std::string PvPQuestionManager::QuestionPhrase(int kind) {
    static constexpr const char* kQuestion[] = {"GUESS THE CAR",
                                                "GUESS THE CAR",
                                                "GUESS THE CAR",
                                                "GUESS THE CAR MODEL",
                                                "GUESS THE CAR YEAR (Beginning production)",
                                                "GUESS THE CAR'S POWER"};
    // Kinds count from 1 and the table from 0, so kind 5 reads entry 4. The range test keeps other
    // numbers from reading outside the table, and the English phrase serves as the localization
    // key.
    return kind >= 1 && kind <= 6 ? Localization::Get(kQuestion[kind - 1]) : std::string();
}

void PvPQuestionManager::StartQuestion(int round) {
    // Rejected before anything changes, so a wrong number leaves the current round and its screen
    // as they were.
    if (round < 1 || round > 6) return;
    // The names and flags stay the same for the whole duel, so they are filled in once.
    // ShowPlayersScreen has already put the opponent into Params by then.
    if (round == 1) {
        SetText(playerName, DuelPlayerName());
        SetText(botName, Params::pvpBotName);
        SetSprite(playerFlag, PlayerFlagPath());
        if (Image* f = botFlag.get(); f && controller) f->sprite = controller->FlagOf(Params::pvpBotFlag);
    }
    Trigger(gameScreenAnim, "show");
    Params::currentPvPRound = round;
    SetText(questionText, QuestionPhrase(round));
    SetText(roundText,
            round == 6 ? Localization::Get("BONUS ROUND") : Localization::Get("ROUND") + " " + std::to_string(round));
    // In rounds 1, 2 and 4 the car's name would give the answer away. Rounds 5 and 6 need it, as
    // they ask for a number about the named car; round 3 shows the line too, but with blank text.
    Show(carNameObj, round == 3 || round >= 5);
    Show(bonusText, round == 6);
    Build(round);
    // The delay runs from the same moment as the answer block: the countdown starts at 4.5 s, the
    // answers open at 5 s, and the bot, waiting 2 to 4 s more, answers between 6.5 and 8.5 s.
    Invoke([this] { StartTimer(); }, kTimerDelay);
}

// Copies the colours and sizes that ShowNumbersBySlot overwrites. It must run only while the slots
// still look as the scene set them; a later copy would keep the transparent backs.
void PvPQuestionManager::SaveSlotLook() {
    const Ref<Text>* captions[] = {&year_1, &year_2, &year_3, &year_4};
    const Ref<Image>* backs[] = {&plashka_1, &plashka_2, &plashka_3, &plashka_4};
    for (std::size_t i = 0; i < 4; ++i) {
        if (Image* b = backs[i]->get()) backColors_[i] = b->color;
        if (Text* c = captions[i]->get()) {
            captionColors_[i] = c->color;
            captionSizes_[i] = c->fontSize;
        }
    }
    lookSaved_ = true;
}

void PvPQuestionManager::RestoreSlotLook() {
    const Ref<Text>* captions[] = {&year_1, &year_2, &year_3, &year_4};
    const Ref<Image>* backs[] = {&plashka_1, &plashka_2, &plashka_3, &plashka_4};
    for (std::size_t i = 0; i < 4; ++i) {
        if (Image* b = backs[i]->get()) b->color = backColors_[i];
        if (Text* c = captions[i]->get()) {
            c->color = captionColors_[i];
            c->fontSize = captionSizes_[i];
        }
    }
}

void PvPQuestionManager::Build(int kind) {
    // Saved before the first question of any kind is drawn, so it does not matter whether a name
    // or a number question comes first.
    if (!lookSaved_) SaveSlotLook();
    if (kind <= 4) RestoreSlotLook();
    switch (kind) {
        case 1:
            PrepareNameQuestion();
            break;
        case 2:
            PrepareBrandQuestion();
            break;
        case 3:
            PrepareMaskQuestion();
            break;
        case 4:
            PrepareModelQuestion();
            break;
        case 5:
            PrepareYearQuestion();
            break;
        // Reached by kind 6, and by any number outside 1 to 5 that a derived class might pass,
        // since Build makes no range check itself.
        default:
            PrepareHpQuestion();
            break;
    }
}

void PvPQuestionManager::RecordCorrectSlot(int slot) { Params::correctPvpAnswer = slot; }

std::string PvPQuestionManager::ModelCover() const {
    // Player level 30 still gets the plain cover, level 31 the other one.
    return Params::levelCount >= 31 ? "images/bg/mask_4" : kPlainCover;
}

void PvPQuestionManager::StartTimer() {
    if (Timer* t = timerRef.get()) {
        // Reset comes before start so that the countdown does not carry on from the previous
        // round's value, which the bot adds to its points.
        t->ResetTimer();
        t->StartTimer();
    }
    if (PvPBotManager* b = botManager.get()) b->BotChooseAnswer();
}

void PvPQuestionManager::CanvasBlock() {
    if (Canvas* c = canvasUI.get()) c->SetInputEnabled(false);
}

void PvPQuestionManager::CanvasUnBlock() {
    if (Canvas* c = canvasUI.get()) c->SetInputEnabled(true);
}

// Shuts the input for kAnswerBlock seconds; the texts themselves are already in place when a
// Prepare method calls this.
void PvPQuestionManager::ShowAnswers() {
    CanvasBlock();
    // A wait left from the previous question would open this one too early: if the new question
    // came 3 s into the old block, its answers would open after 2 s instead of 5.
    if (unblock_) StopSequence(unblock_);
    unblock_ = StartSequence(UnblockLater());
}

Sequence PvPQuestionManager::UnblockLater() {
    co_await Wait(kAnswerBlock);
    // Cleared first, so that a later ShowAnswers does not try to stop a sequence that has already
    // done its work.
    unblock_ = 0;
    CanvasUnBlock();
}

// --- drawing

void PvPQuestionManager::GetRandomNameIndexEasy() {
    std::vector<int> ids;
    // The pool holds every id from 1 to max once, including max itself.
    for (int id = 1; id <= max; ++id) ids.push_back(id);
    const auto drawn = duel::DrawDistinct(std::move(ids));
    int* out[] = {&nameIndex1, &nameIndex2, &nameIndex3, &nameIndex4};
    // With fewer than four cars in the pool the remaining indexes become 0, an id outside the
    // pool. Old values must not stay, or a car from an earlier question would turn up among the
    // options.
    for (std::size_t i = 0; i < 4; ++i) *out[i] = i < drawn.size() ? drawn[i] : 0;
}

void PvPQuestionManager::GetBrandIndex() {
    Params::brandName = kBrands[Random::Range(0, 5)];
    const auto rows = CsvHpManager::FindAll_brand(Params::brandName);
    std::vector<int> positions;
    for (int p = 1; p < static_cast<int>(rows.size()); ++p) positions.push_back(p);  // never the first row
    const auto drawn = duel::DrawDistinct(std::move(positions));
    // The first set holds positions within the brand's rows, the second the car ids found there;
    // pictures and names are looked up by id, not by position.
    int* xs[] = {&x1, &x2, &x3, &x4};
    int* ids[] = {&nameIndex1, &nameIndex2, &nameIndex3, &nameIndex4};
    // Position 0 can mean "none" because real positions start at 1. A brand with three rows offers
    // positions 1 and 2, so the third and fourth options get id 0.
    for (std::size_t i = 0; i < 4; ++i) {
        *xs[i] = i < drawn.size() ? drawn[i] : 0;
        *ids[i] = i < drawn.size() ? ToInt(rows[static_cast<std::size_t>(drawn[i])]->id) : 0;
    }
}

void PvPQuestionManager::GetCar() {
    const int id = Random::Range(_min, _max);
    const auto* row = CsvHpManager::Find_id(std::to_string(id));
    // Without a row, the values of the car drawn before are wiped, so the question does not mix
    // the new picture with an old name, year or power.
    if (!row) {
        _carId = id;
        _carHp = _carYear = 0;
        _carName.clear();
        return;
    }
    _carId = ToInt(row->id);
    _carHp = ToInt(row->hp);
    _carName = row->name;
    _carYear = ToInt(row->year);
}

void PvPQuestionManager::SetYears() {
    // Works from _carYear, so GetCar must have run for this question. The order is kept, as the
    // first value is the one passed first to Arrange.
    const auto c = duel::YearOptions(_carYear);
    _year1 = c[0], _year2 = c[1], _year3 = c[2], _year4 = c[3];
}

void PvPQuestionManager::SetHp() {
    const auto c = duel::HpOptions(_carHp);
    _hp1 = c[0], _hp2 = c[1], _hp3 = c[2], _hp4 = c[3];
}

// --- the kinds

void PvPQuestionManager::ShowCarsBySlot(const duel::Arrangement& a, bool modelNames) {
    const Ref<Text>* lines[] = {&answer_1, &answer_2, &answer_3, &answer_4};
    const Ref<Text>* captions[] = {&year_1, &year_2, &year_3, &year_4};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string id = std::to_string(a.slots[i]);
        const auto* car = CsvHpManager::Find_id(id);
        std::string name = car ? car->name : std::string();
        // Model names come from a second table under the same car id. A car missing there gets an
        // empty line, not its full name, while its caption still shows the year from the first
        // table.
        if (modelNames) {
            const auto* model = CsvModelsManager::Find_id(id);
            name = model ? model->name : std::string();
        }
        SetText(*lines[i], name);
        SetText(*captions[i], car ? car->year : std::string());
    }
    // Taken from the same arrangement that filled the slots, so the marking and the screen agree.
    // The call is virtual, which lets a derived class keep the number elsewhere.
    RecordCorrectSlot(a.correctSlot);
}

// The car in nameIndex1 is the one pictured, so it is the right answer, and Arrange gets it first.
// The random number from 0 to 3 decides the arrangement, and the other three cars serve as wrong
// options.
void PvPQuestionManager::PrepareNameQuestion() {
    GetRandomNameIndexEasy();
    SetSprite(CarImage, "images/level_1/" + std::to_string(nameIndex1));
    SetSprite(mask, kPlainCover);
    ShowCarsBySlot(duel::Arrange({nameIndex1, nameIndex2, nameIndex3, nameIndex4}, Random::Range(0, 4)), false);
    ShowAnswers();
}

// Differs from the name question only in its draw: all four cars come from one brand, so knowing
// the brand is not enough to answer.
void PvPQuestionManager::PrepareBrandQuestion() {
    GetBrandIndex();
    SetSprite(CarImage, "images/level_1/" + std::to_string(nameIndex1));
    SetSprite(mask, kPlainCover);
    ShowCarsBySlot(duel::Arrange({nameIndex1, nameIndex2, nameIndex3, nameIndex4}, Random::Range(0, 4)), false);
    ShowAnswers();
}

void PvPQuestionManager::PrepareMaskQuestion() {
    GetRandomNameIndexEasy();
    SetSprite(CarImage, "images/level_1/" + std::to_string(nameIndex1));
    SetSprite(mask, "images/bg/mask_2");
    // The name line is visible in round 3 and may still hold text from elsewhere; since the
    // options are car names, it has to be blanked.
    SetText(carName, " ");
    ShowCarsBySlot(duel::Arrange({nameIndex1, nameIndex2, nameIndex3, nameIndex4}, Random::Range(0, 4)), false);
    ShowAnswers();
}

void PvPQuestionManager::PrepareModelQuestion() {
    GetRandomNameIndexEasy();
    SetSprite(CarImage, "images/level_1/" + std::to_string(nameIndex1));
    SetSprite(mask, ModelCover());
    ShowCarsBySlot(duel::Arrange({nameIndex1, nameIndex2, nameIndex3, nameIndex4}, Random::Range(0, 4)), true);
    ShowAnswers();
}

void PvPQuestionManager::ShowNumbersBySlot(const duel::Arrangement& a) {
    const Ref<Text>* lines[] = {&answer_1, &answer_2, &answer_3, &answer_4};
    const Ref<Text>* captions[] = {&year_1, &year_2, &year_3, &year_4};
    const Ref<Image>* backs[] = {&plashka_1, &plashka_2, &plashka_3, &plashka_4};
    // The numbers go into the year captions, enlarged and white. The answer lines and the backs
    // are hidden by a zero alpha and stay active in the scene.
    for (std::size_t i = 0; i < 4; ++i) {
        SetColor(*captions[i], Color{1, 1, 1, 1});
        if (Text* t = captions[i]->get()) t->fontSize = numberFontSize;
        SetColor(*backs[i], Color{0, 0, 0, 0});
        SetColor(*lines[i], Color{0, 0, 0, 0});
        SetText(*captions[i], std::to_string(a.slots[i]));
    }
    RecordCorrectSlot(a.correctSlot);
}

void PvPQuestionManager::PrepareYearQuestion() {
    // Draws the car first: the picture, the name line and SetYears all read what it stores.
    GetCar();
    SetSprite(CarImage, "images/level_1/" + std::to_string(_carId));
    SetSprite(mask, kPlainCover);
    SetText(carName, _carName);
    SetYears();
    ShowNumbersBySlot(duel::Arrange({_year1, _year2, _year3, _year4}, Random::Range(0, 4)));
    ShowAnswers();
}

void PvPQuestionManager::PrepareHpQuestion() {
    GetCar();
    SetSprite(CarImage, "images/level_1/" + std::to_string(_carId));
    SetSprite(mask, kPlainCover);
    SetText(carName, _carName);
    // Uses the power of the car drawn above, so it cannot move ahead of GetCar. A car without a
    // row reaches this point with a power of 0.
    SetHp();
    ShowNumbersBySlot(duel::Arrange({_hp1, _hp2, _hp3, _hp4}, Random::Range(0, 4)));
    ShowAnswers();
}

}  // namespace vorna
