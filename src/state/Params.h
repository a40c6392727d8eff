// The process-wide shared game state every scene hands on to the next: modes, ladder
// levels, counters, rewards, costs and the duel and royale state. Initialised once, never
// reset by a scene load, never written to storage as a whole.
#pragma once

#include <string>

namespace vorna {

struct Params {
    // Car-pool limits
    static inline int maxCountCars = 970;
    static inline int maxCountCars_2 = 90;
    static inline int maxCountCars_4 = 276;
    static inline int maxCountLogos = 55;

    // Advertising and pop-up counters
    static inline int adsCounter = 0;
    static inline int fuelOfferCounter = 0;
    static inline int rateUsCounter = 0;

    // Mode and level
    static inline int levelMode = 0;
    static inline int levelCount = 1;
    static inline int levelPuzzleCount = 1;
    static inline int levelLogosCount = 1;
    static inline int levelDuelCount = 0;
    static inline std::string brandName;
    static inline bool guess = false;
    static inline bool isHardcoreMode = false;
    static inline int range = 80;
    static inline bool isBrandCategory = false;

    // Right answers of the current question
    static inline int correctModelAnswer = 0;
    static inline int correctMaskAnswer = 0;
    static inline int correctYearAnswer = 0;
    static inline int correctPvpAnswer = 0;
    static inline int correctRoyaleAnswer = 0;
    static inline int correctPuzzleAnswer = 0;
    static inline int correctLogoAnswer = 0;

    // Duel and royale
    static inline int currentPvPRound = 0;
    static inline int currentRoyaleRound = 1;
    static inline bool pvpBotAnswered = false;
    static inline bool playerAnswered = false;
    static inline int pvpPlayerScore = 0;
    static inline int pvpBotScore = 0;
    static inline std::string pvpBotName;
    static inline std::string pvpBotLevel;
    static inline int pvpBotFlag = 0;
    static inline int royalePoolPrize = 0;
    static inline std::string royale_2_BotName, royale_3_BotName, royale_4_BotName, royale_5_BotName, royale_6_BotName;
    static inline int royale_2_BotFlag = 0, royale_3_BotFlag = 0, royale_4_BotFlag = 0, royale_5_BotFlag = 0,
                      royale_6_BotFlag = 0;
    static inline int royale_2_status = 0, royale_3_status = 0, royale_4_status = 0, royale_5_status = 0,
                      royale_6_status = 0;

    // Economy
    static inline int fuelCount = 15;
    static inline int singleModeReward = 4;
    static inline int singleModePuzzleReward = 8;
    static inline int logosModeReward = 10;
    static inline int duelModeReward = 25;
    static inline int freeCoinsAdsReward = 25;
    static inline int adsPlacement = 0;
    static inline int typeOfGift = 0;
    static inline int fuelGiftCount = 0;
    static inline int coinsGiftCount = 0;
    static inline int commonCarCost = 150;
    static inline int rareCarCost = 300;
    static inline int legendCarCost = 500;

    // Puzzle and logos progress within a level
    static inline bool isFirstCell = true;
    static inline int currentHexCost = 0;
    static inline int currentLogosQuestion = 1;

    // Error reports
    static inline int car_index_1 = 0;
    static inline int car_index_2 = 0;

    // Drag race
    static inline int currentRaceLevel = 0;
    static inline int currentEnemyHP = 0;
    static inline bool raceAddForce = true;
    static inline float boostGear = 1.0f;
    static inline bool isRaceWin = false;
    static inline bool isRaceLose = false;

    // Back to the values of a fresh process (tests).
    static void ResetForTests();
};

}  // namespace vorna
