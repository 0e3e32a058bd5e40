#pragma once
// The menu scene's controller: opens the main panel (or the mode panel after
// the last level of a mode), runs the settings, the exit confirmation and the
// outward links, keeps the coin labels up to date and records the chosen
// mode. Other screens reach it through MainMenu::instance.
#include <string>

#include "platform/media.h"
#include "platform/script.h"
#include "platform/ui.h"
#include "shell/saved_state.h"

namespace hs {

class MainMenu : public Script {
public:
    static Ref<MainMenu> instance;
    // Class-level fields live in the saved-state registry so the level scenes
    // can set them without this folder; these names are the same values.
    static inline bool& familyMode = saved::MainMenu::familyMode;
    static inline bool& NextLevel = saved::MainMenu::NextLevel;
    static inline bool& IsSoundOff = saved::MainMenu::IsSoundOff;
    static inline bool& IsMusicOff = saved::MainMenu::IsMusicOff;

    // Panels.
    Ref<GameObject> MainPanel, ModeSelectionPanel, CarSelectioScreen, CharacterSelectionPanel, SettingPanel, ExitPanel;
    // What the back buttons switch.
    Ref<GameObject> modesel, Mainmenu, characteroff, charaoff, levelseon;
    Ref<GameObject> nextBtnOnModes;
    // The daily-reward display: its screen layer is off while the mode panel
    // and the screens after it are in use.
    Ref<GameObject> dailyrewardfase;
    // Coin labels; any may be absent.
    Ref<Text> Coins, Coinstwo, coinsthree, coinsfour, coinsfive;
    Ref<GameObject> SoundSource, MusicSource;  // shown = audible
    Ref<AudioSource> ClickSound;
    Ref<Slider> soundslider, musicslider;
    std::string rateusLink, MoreGames, privacyPlicyLink;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    void SettingControls();
    void Play();
    void BacktoMain();
    void SettingOn();
    void SettingCancel();
    void Sound(Slider* slider);
    void Music(Slider* slider);
    void Graphics(const std::string& G_no);
    void Exit();
    void ExitYes();
    void ExitNo();
    void More();
    void RateUS();
    void PrivacyPolicy();
    void ShareGame_Method();
    void earn_coins();
    void Select_mode(bool family_Mode);
    void SetModeIndex(int index);
    void NextFromModes();
    void backtomain();
    void ModtoMAin();
    void CharacterselectiontoMainmenu();
    void charactertolevel();

    static void describe(ComponentType<MainMenu>& t);

private:
    void click();
    void daily_reward_layer(bool on);
};

}  // namespace hs
