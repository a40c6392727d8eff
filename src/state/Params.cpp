/*
 * Publishes the fields of Params under their names and puts them back to their starting values.
 * Registration happens once, during static initialisation, and hands over addresses, so the
 * registry refers to the live variables. The reset writes to those same variables and leaves the
 * registration alone. A new field needs a line in both lists besides its declaration.
 */
#include "state/Params.h"

#include "engine/driver/SharedFields.h"

namespace vorna {
namespace {

// Every field by name, for scripts and the dump.
const bool registered = [] {
    using F = SharedFields;
// The field name serves as both text and member: VORNA_INT(range) becomes F::Int("Params.range",
// &Params::range). Renaming a field therefore also renames it for scripts.
#define VORNA_INT(f) F::Int("Params." #f, &Params::f)
#define VORNA_BOOL(f) F::Bool("Params." #f, &Params::f)
#define VORNA_TEXT(f) F::Text("Params." #f, &Params::f)
    VORNA_INT(maxCountCars);
    VORNA_INT(maxCountCars_2);
    VORNA_INT(maxCountCars_4);
    VORNA_INT(maxCountLogos);
    VORNA_INT(adsCounter);
    VORNA_INT(fuelOfferCounter);
    VORNA_INT(rateUsCounter);
    VORNA_INT(levelMode);
    VORNA_INT(levelCount);
    VORNA_INT(levelPuzzleCount);
    VORNA_INT(levelLogosCount);
    VORNA_INT(levelDuelCount);
    VORNA_TEXT(brandName);
    VORNA_BOOL(guess);
    VORNA_BOOL(isHardcoreMode);
    VORNA_INT(range);
    VORNA_BOOL(isBrandCategory);
    VORNA_INT(correctModelAnswer);
    VORNA_INT(correctMaskAnswer);
    VORNA_INT(correctYearAnswer);
    VORNA_INT(correctPvpAnswer);
    VORNA_INT(correctRoyaleAnswer);
    VORNA_INT(correctPuzzleAnswer);
    VORNA_INT(correctLogoAnswer);
    VORNA_INT(currentPvPRound);
    VORNA_INT(currentRoyaleRound);
    VORNA_BOOL(pvpBotAnswered);
    VORNA_BOOL(playerAnswered);
    VORNA_INT(pvpPlayerScore);
    VORNA_INT(pvpBotScore);
    VORNA_TEXT(pvpBotName);
    VORNA_TEXT(pvpBotLevel);
    VORNA_INT(pvpBotFlag);
    VORNA_INT(royalePoolPrize);
    VORNA_TEXT(royale_2_BotName);
    VORNA_TEXT(royale_3_BotName);
    VORNA_TEXT(royale_4_BotName);
    VORNA_TEXT(royale_5_BotName);
    VORNA_TEXT(royale_6_BotName);
    VORNA_INT(royale_2_BotFlag);
    VORNA_INT(royale_3_BotFlag);
    VORNA_INT(royale_4_BotFlag);
    VORNA_INT(royale_5_BotFlag);
    VORNA_INT(royale_6_BotFlag);
    VORNA_INT(royale_2_status);
    VORNA_INT(royale_3_status);
    VORNA_INT(royale_4_status);
    VORNA_INT(royale_5_status);
    VORNA_INT(royale_6_status);
    VORNA_INT(fuelCount);
    VORNA_INT(singleModeReward);
    VORNA_INT(singleModePuzzleReward);
    VORNA_INT(logosModeReward);
    VORNA_INT(duelModeReward);
    VORNA_INT(freeCoinsAdsReward);
    VORNA_INT(adsPlacement);
    VORNA_INT(typeOfGift);
    VORNA_INT(fuelGiftCount);
    VORNA_INT(coinsGiftCount);
    VORNA_INT(commonCarCost);
    VORNA_INT(rareCarCost);
    VORNA_INT(legendCarCost);
    VORNA_BOOL(isFirstCell);
    VORNA_INT(currentHexCost);
    VORNA_INT(currentLogosQuestion);
    VORNA_INT(car_index_1);
    VORNA_INT(car_index_2);
    VORNA_INT(currentRaceLevel);
    VORNA_INT(currentEnemyHP);
    VORNA_BOOL(raceAddForce);
    // The one float among the fields, so it is written out without a macro.
    F::Float("Params.boostGear", &Params::boostGear);
    VORNA_BOOL(isRaceWin);
    VORNA_BOOL(isRaceLose);
#undef VORNA_INT
#undef VORNA_BOOL
#undef VORNA_TEXT
    // The value only gives the constant something to be initialised with; the calls above are the
    // purpose.
    return true;
}();

}  // namespace

// These values repeat the initialisers in the header by hand, so a changed default must be changed
// in both places or tests will start from a different state than a fresh process.
void Params::ResetForTests() {
    maxCountCars = 970;
    maxCountCars_2 = 90;
    maxCountCars_4 = 276;
    maxCountLogos = 55;
    adsCounter = fuelOfferCounter = rateUsCounter = 0;
    levelMode = 0;
    // Three ladders start at level 1, while the duel count below starts at 0.
    levelCount = levelPuzzleCount = levelLogosCount = 1;
    levelDuelCount = 0;
    brandName.clear();
    guess = false;
    isHardcoreMode = false;
    range = 80;
    isBrandCategory = false;
    correctModelAnswer = correctMaskAnswer = correctYearAnswer = correctPvpAnswer = 0;
    correctRoyaleAnswer = correctPuzzleAnswer = correctLogoAnswer = 0;
    currentPvPRound = 0;
    // Royale rounds start from 1, unlike the duel round above, which starts from 0.
    currentRoyaleRound = 1;
    pvpBotAnswered = playerAnswered = false;
    pvpPlayerScore = pvpBotScore = 0;
    pvpBotName.clear();
    pvpBotLevel.clear();
    pvpBotFlag = 0;
    royalePoolPrize = 0;
    // The list holds pointers so that the loop clears the fields themselves; a list of the strings
    // would hold copies.
    for (auto* s : {&royale_2_BotName, &royale_3_BotName, &royale_4_BotName, &royale_5_BotName, &royale_6_BotName})
        s->clear();
    // Flags and statuses share one loop because both are ints that start at 0.
    for (auto* i : {&royale_2_BotFlag, &royale_3_BotFlag, &royale_4_BotFlag, &royale_5_BotFlag, &royale_6_BotFlag,
                    &royale_2_status, &royale_3_status, &royale_4_status, &royale_5_status, &royale_6_status})
        *i = 0;
    fuelCount = 15;
    singleModeReward = 4;
    singleModePuzzleReward = 8;
    logosModeReward = 10;
    duelModeReward = 25;
    freeCoinsAdsReward = 25;
    adsPlacement = 0;
    typeOfGift = 0;
    fuelGiftCount = coinsGiftCount = 0;
    commonCarCost = 150;
    rareCarCost = 300;
    legendCarCost = 500;
    // True in a fresh process, as is raceAddForce further down; the other flags start false.
    isFirstCell = true;
    currentHexCost = 0;
    currentLogosQuestion = 1;
    car_index_1 = car_index_2 = 0;
    currentRaceLevel = currentEnemyHP = 0;
    raceAddForce = true;
    // Starts at 1, not 0 like most race values.
    boostGear = 1.0f;
    isRaceWin = isRaceLose = false;
}

}  // namespace vorna
