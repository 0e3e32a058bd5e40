#pragma once
// Everything the game keeps, in one place.
//
// 1. The preference store. Each key below carries the default its readers
//    pass; a key never written reads as that default. No key is ever deleted.
//    Keys of the form prefix+n append n in decimal ("Level3", "UnlockMode0").
//    Counters are read and written back in the same operation (add()).
// 2. "/Data.json" in the persistent data folder: the daily-reward date
//    (SaveLoadTimeData, DailyRewardsData).
// 3. Class-level fields that carry the menu's choices across scene loads for
//    the whole run (not saved). They are grouped by the class that owns them
//    and registered under the owner's name, so scenarios and scene code
//    address them as MainMenu.familyMode, LevelSelectionHandler.Level_No, ...
//    Every new run (Engine) resets them to the initial values given here.
//
//    Taking over a registration: the owner classes arrive with their screens
//    (MainMenu, LevelSelectionHandler and Character_Selection have).
//    Until then a small holder script (ClassFields<Owner>) is registered under
//    the owner's name. The real class keeps using the statics below, calls
//    saved::MainMenu::describe_statics(t) from its own describe() and
//    registers itself under the owner's name; then drop the holder's line
//    from shell_types.cpp, so nothing depends on the order of registration.
#include <string>
#include <string_view>

#include "platform/reflect.h"
#include "shell/PlayerPrefKeys.h"

namespace hs::saved {

// ---- preference-store keys ----------------------------------------------------

struct IntPref {
    std::string_view key;
    int fallback;
    int get() const;
    void set(int value) const;
    void add(int delta) const;  // read, then write back
    bool present() const;
};

struct FloatPref {
    std::string_view key;
    float fallback;
    float get() const;
    void set(float value) const;
};

struct StringPref {
    std::string_view key;
    std::string_view fallback;
    std::string get() const;
    void set(std::string_view value) const;
    bool present() const;
};

// prefix + n.
struct IndexedIntPref {
    std::string_view prefix;
    int fallback;
    std::string key(int n) const { return std::string(prefix) + std::to_string(n); }
    int get(int n) const;
    void set(int n, int value) const;
};

// The coin balance. Never below 0: every purchase checks the balance first.
inline constexpr IntPref Coins{"Coins", 0};
// Slider positions: how far the sound or music is turned down. 0 (the
// default) is full, 1 or more is off, in the menu and in every level; the
// sliders run from 1 at their left end to 0 at their right, so the knob sits
// at the right for loud.
inline constexpr FloatPref Sound{"Sound", 0.0f};
inline constexpr FloatPref Music{"Music", 0.0f};
// The volume a level's sound or music player plays at for a slider position:
// the default 0 is full volume, 1 (off) is silence.
inline float VolumeFor(float slider) { return slider >= 1 ? 0.0f : slider <= 0 ? 1.0f : 1.0f - slider; }
// The mode last chosen: one of the three names below. Also the mode name of
// the level controllers' analytics events.
inline constexpr StringPref Mode{"Mode", ""};
inline constexpr std::string_view MorningMode = "MorningMode";  // family story, mode 0
inline constexpr std::string_view DayMode = "DayMode";          // mode 1
inline constexpr std::string_view FootballMode = "FootballMode";  // mode 2
// 1 = mode button n (0 morning, 1 day, 2 football) is unlocked.
inline constexpr IndexedIntPref UnlockMode{"UnlockMode", 0};
// Highest unlocked level, numbered from 0: family 0..12, football 0..20.
inline constexpr IntPref UnlockFamilyLevel{PlayerPrefKeys::UnlockFamilyLevelKey, 0};
inline constexpr IntPref UnlockFootballLevel{PlayerPrefKeys::UnlockFootballLevelKey, 0};
// Level buttons up to this number read "Completed"; -1 = none.
inline constexpr IntPref CompletedFamily{"CompletedFamily", -1};
inline constexpr IntPref CompletedFootball{"CompletedFootball", -1};
// Day mode: the level to play (from 0), the unlocked levels (level 0 is
// always open and has no key) and the completed ones (-1 = none).
inline constexpr IntPref CurrentLevel{"CurrentLevel", 0};
inline constexpr IndexedIntPref Level{"Level", 0};
inline constexpr IntPref CompletedM3{"CompletedM3", -1};
// Chosen mother and car, and which are unlocked. Index 0 is always unlocked
// and its key is never read.
inline constexpr IntPref SelectedMother{"SelectedMother", 0};
inline constexpr IndexedIntPref UnlokedMom{"UnlokedMom", 0};
inline constexpr IntPref SelectedCar{"SelectedCar", 0};
inline constexpr IndexedIntPref UnlokedCar{"UnlokedCar", 0};
// 1 = football character n (1..3) is bought; character 0 is free, no key.
inline constexpr IndexedIntPref Character{"Character", 0};
// Gift-wheel spins left; each install has one and nothing adds more.
inline constexpr IntPref Spins{"Spins", 1};
// What a completed rewarded ad grants (values below); absent until the
// first request, cleared by the reward dispatch.
inline constexpr StringPref WatchVideoKey{"WatchVideoKey", ""};
// 1 = interstitials may be shown.
inline constexpr IntPref ShowAdsNow{"ShowAdsNow", 0};
// 1 = the player has submitted a rating. Nothing reads it.
inline constexpr IntPref Reviewed{"Reviewed", 0};

// The daily reward is added to the integer named by the reward itself; only
// "Coins" is read elsewhere.
void AddToRewardKey(std::string_view rewardName, int amount);

// The values screens store in "WatchVideoKey" just before asking for a
// rewarded ad.
namespace WatchVideo {
inline constexpr std::string_view SkipLevel = "SkipLevel";
inline constexpr std::string_view dailyreward2x = "dailyreward2x";
inline constexpr std::string_view coin = "coin";
inline constexpr std::string_view mom = "mom";
inline constexpr std::string_view car = "car";
inline constexpr std::string_view spincoins2x = "spincoins2x";
inline constexpr std::string_view SkipLevelDay = "SkipLevelDay";
inline constexpr std::string_view UnlockMode = "UnlockMode";
}  // namespace WatchVideo

// ---- the date file --------------------------------------------------------------

// Appended to the persistent data folder (SaveLoadTimeData::dataPath).
inline constexpr std::string_view DataFileName = "/Data.json";

// ---- class-level fields ---------------------------------------------------------

struct MainMenu {
    // true: the level list serves the family story ("UnlockFamilyLevel",
    // scene "GamePlay"); false: football ("UnlockFootballLevel", "Football_Mode").
    static inline bool familyMode = false;
    // true: the menu opens on the mode panel (after the last level of a mode);
    // the menu clears it on its first frame.
    static inline bool NextLevel = false;
    // Whether the sound-effects and music sources are hidden.
    static inline bool IsSoundOff = false;
    static inline bool IsMusicOff = false;

    template <class T>
    static void describe_statics(ComponentType<T>& t) {
        t.static_field("familyMode", &familyMode)
            .static_field("NextLevel", &NextLevel)
            .static_field("IsSoundOff", &IsSoundOff)
            .static_field("IsMusicOff", &IsMusicOff);
    }
};

struct LevelSelectionHandler {
    // The family or football level to play, from 0. Reads 19 until the level
    // list has been shown once in the run.
    static inline int Level_No = 19;

    template <class T>
    static void describe_statics(ComponentType<T>& t) {
        t.static_field("Level_No", &Level_No);
    }
};

struct Character_Selection {
    // The character shown on the character screen.
    static inline int c_no = 0;

    template <class T>
    static void describe_statics(ComponentType<T>& t) {
        t.static_field("c_no", &c_no);
    }
};

struct GlobalScripts {
    static inline int CurrLevelIndex = 0;  // nothing sets it: always 0
    static inline bool GameStarted = false;  // true while a family or football level runs; the level scripts read it before the big banner
    // Cleared by the start, restart and resume operations; nothing sets it,
    // so the resume operations that test it always find it false.
    static inline bool timeOver = false;

    template <class T>
    static void describe_statics(ComponentType<T>& t) {
        t.static_field("CurrLevelIndex", &CurrLevelIndex)
            .static_field("GameStarted", &GameStarted)
            .static_field("timeOver", &timeOver);
    }
};

}  // namespace hs::saved

#include "shell/DailyRewardsData.h"
#include "shell/SaveLoadTimeData.h"
