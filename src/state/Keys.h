// Every preference key the game reads or writes, defined once.
#pragma once

#include "engine/ui/Accessibility.h"

namespace vorna::keys {

// Progress
inline constexpr const char* CurrentLevel = "CurrentLevel";
inline constexpr const char* CurrentPuzzleLevel = "CurrentPuzzleLevel";
inline constexpr const char* CurrentLogosLevel = "CurrentLogosLevel";
inline constexpr const char* CurrentDuelLevel = "CurrentDuelLevel";
inline constexpr const char* CurrentMode = "CurrentMode";
inline constexpr const char* UnlockLevel_4 = "UnlockLevel_4";
inline constexpr const char* Complete_Tutorial = "Complete_Tutorial";
inline constexpr const char* CompleteMaskTutorial = "CompleteMaskTutorial";

// Wallet and economy
inline constexpr const char* Money = "Money";
inline constexpr const char* Fuel = "Fuel";
inline constexpr const char* Time = "Time";
inline constexpr const char* SecLeft = "SecLeft";
inline constexpr const char* FuelOfferCounter = "FuelOfferCounter";
inline constexpr const char* UnlockCarPrefix = "unlockCar_";  // + card number 0 to 35
inline constexpr const char* BrandUnlockPrefix = "Brand_";    // + 1..8 + BrandUnlockSuffix
inline constexpr const char* BrandUnlockSuffix = "_unlock";
inline constexpr const char* NoAds = "noads";
inline constexpr const char* Vip = "vip";

// Settings, consent and prompts
inline constexpr const char* SoundOff = "SoundOff";
inline constexpr const char* GdprOn = "gdpr_on";
inline constexpr const char* GdprAccept = "gdpr_accept";
inline constexpr const char* PushShow = "PushShow";
inline constexpr const char* PendingReports = "PendingReports";  // reports not yet taken by the backend
// Read by the engine on every frame (text size, motion): named there.
inline constexpr const char* LargeText = Accessibility::kLargeTextKey;
inline constexpr const char* ReducedMotion = Accessibility::kReducedMotionKey;

// Duel and royale
inline constexpr const char* PvPBotId = "PvPBotId";
inline constexpr const char* PvPBotLevel = "PvPBotLevel";

// Online account
inline constexpr const char* PlayerName = "PlayerName";
inline constexpr const char* CountryCode = "countryCode";
inline constexpr const char* Email = "Email";
inline constexpr const char* Id = "id";
inline constexpr const char* LoginType = "LOGIN_TYPE";
inline constexpr const char* Registered = "Registered";

// Drag race garage
inline constexpr const char* GarageCar = "GarageCar";
inline constexpr const char* GarageStageCar = "GarageStageCar";
inline constexpr const char* GarageAlphaProgress = "GarageAlphaProgress";
// Drag race ladder and the build steps of each garage car
inline constexpr const char* CurrentRaceLevel = "CurrentRaceLevel";
inline constexpr const char* GarageStepsPrefix = "GarageSteps_";  // + car id

}  // namespace vorna::keys
