/*
 * Runs the level list on progress read from saved preferences: level_check loads the highest
 * unlocked and completed levels for the current mode and redraws locks, labels and highlight from
 * them. Select_Level records the tapped level in both lockedlevel and the shared Level_No, then
 * marks it or raises one of two panels. buy_Level completes the purchase and relies on those two
 * values agreeing. GameStart begins a held scene load, whose bar update advances until FillHeld
 * returns false. Closing the list puts the locks back before another mode's progress is drawn on
 * the same buttons.
 */
#include "menus/LevelSelectionHandler.h"

#include <stdexcept>

#include "menus/price_text.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/show.h"
#include "services/AdsManager.h"
#include "shell/LoadScene.h"
#include "shell/saved_state.h"

namespace hs {

Ref<LevelSelectionHandler> LevelSelectionHandler::instance;

namespace {

using saved::MainMenu;

// Family levels are 0..11; buttons past them belong to football only.
constexpr int k_family_buttons = 12;
// Child of a level button that holds its status text. Unlike lockIndex and HighlightIndex it is
// fixed in code, so the button's child order must keep the status at index 3.
constexpr int k_status_child = 3;

// Chosen again on each call, so the two lists keep separate progress and a change of familyMode
// takes effect at the next read.
const saved::IntPref& unlock_key() { return MainMenu::familyMode ? saved::UnlockFamilyLevel : saved::UnlockFootballLevel; }
const saved::IntPref& completed_key() { return MainMenu::familyMode ? saved::CompletedFamily : saved::CompletedFootball; }

void set_text(Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

// Copies the handle's state into the plain fields. Without a load the fields keep their last
// values, so a finished load's copy stays readable until GameStart replaces the whole struct.
void AsyncOperation::refresh() {
    if (!load) return;
    sceneName = load->scene_name();
    progress = load->progress();
    isDone = load->is_done();
    allowSceneActivation = load->allow_scene_activation;
}

void AsyncOperation::describe(RecordType<AsyncOperation>& r) {
    r.field("sceneName", &AsyncOperation::sceneName)
        .field("progress", &AsyncOperation::progress)
        .field("isDone", &AsyncOperation::isDone)
        .field("allowSceneActivation", &AsyncOperation::allowSceneActivation);
}

// ---- lifecycle ---------------------------------------------------------------------

void LevelSelectionHandler::awake() {
    instance = this;
    // A coin reward clears the list's alerts while it is on view.
    AdsManager::AddRewardHandler(saved::WatchVideo::coin, *this, &LevelSelectionHandler::CancelAlerts, Presence::Shown);
}

void LevelSelectionHandler::on_destroy() { AdsManager::RemoveRewardHandlers(*this); }

void LevelSelectionHandler::on_enable() { level_check(); }

void LevelSelectionHandler::start() {
    // Status texts start hidden here and level_check below brings back those of tiles 0 to
    // unlocked. With unlocked at 2, tiles 3 and up stay without a status.
    for (int i = 0; i < button_count(); ++i) hide_if_set(button_child(i, k_status_child));
    // The highest unlocked level is preselected.
    saved::LevelSelectionHandler::Level_No = unlocked;
    level_check();
}

void LevelSelectionHandler::update() {
    set_text(Coins.get(), std::to_string(saved::Coins.get()));
    // Repeated each frame, so a lock that something else shows again on an unlocked tile is gone
    // at the next update.
    hide_unlocked_locks();
    // The bar fills in ten seconds however fast the scene loads.
    if (IsLoading && asyncOperation)
        IsLoading = LoadScene::FillHeld(*loadingimg, *asyncOperation.load, engine().time().delta_time);
    // Taken after FillHeld, so the copied progress and activation flag describe the load as this
    // frame left it.
    asyncOperation.refresh();
}

void LevelSelectionHandler::on_disable() { reset_buttons(); }

// ---- the list ----------------------------------------------------------------------

void LevelSelectionHandler::level_check() {
    // Both values must be loaded before the drawing steps below, which read the members and not
    // the preferences.
    unlocked = unlock_key().get();
    Completed = completed_key().get();
    show_list_for_mode();
    label_locks();
    hide_unlocked_locks();
    label_unlocked();
    // The unlocked level can lie past the last button: with 20 buttons and a stored value of 20
    // there is no tile to highlight, and the list is not scrolled.
    if (unlocked < button_count()) {
        show_if_set(button_child(unlocked, HighlightIndex));
        if (unlocked >= k_family_buttons)
            if (Scrollbar* s = levelslider.get()) s->set_value(1);  // the end of the list
    }
}

void LevelSelectionHandler::show_list_for_mode() {
    const bool family = MainMenu::familyMode;
    show_if_set(extraCrossPromo, !family);
    for (int i = k_family_buttons; i < button_count(); ++i) show_if_set(LevelsBtn[i], !family);
}

void LevelSelectionHandler::Select_Level(int L_No) {
    // Written for a locked level too, because buy_Level compares it with lockedlevel to know that
    // the purchase belongs to the last tap.
    saved::LevelSelectionHandler::Level_No = L_No;
    lockedlevel = L_No;
    if (L_No > unlocked) {
        const int price = price_of(L_No);
        // Two outcomes for a locked level: with 1500 coins and a price of 2000 the player is told
        // what is needed, while 2000 coins or more open the purchase confirmation. Nothing is
        // charged until buy_Level runs.
        if (saved::Coins.get() < price) {
            set_text(UnlockPricetext.get(), "You need " + thousands(price) +
                                                " coins to unlock this level, you can watch video to earn coins.");
            show_if_set(LevelPricePanel);
            hide_if_set(PlayBtn);
        } else {
            show_if_set(unlockAlertPanel);
        }
        // Banner 2 accompanies either panel; buy_Level and CancelAlerts switch back to banner 0
        // when the panel goes.
        AdsManager::Request([](AdsManager& ads) { ads.ShowBanner(2); });
    } else {
        mark_selected(L_No);
        show_if_set(PlayBtn);
        hide_if_set(LevelPricePanel);
    }
    if (AudioSource* click = ButtonClick.get()) click->play();
}

void LevelSelectionHandler::buy_Level() {
    const int level = lockedlevel;
    // Select_Level writes both values together, but start sets Level_No alone. With level 4
    // preselected and nothing tapped yet, lockedlevel is still 0, so the call ends here without
    // charging.
    if (level != saved::LevelSelectionHandler::Level_No) return;
    const int price = price_of(level);
    // The balance is checked again at the moment of payment, since it may have changed after the
    // panel opened; this keeps the coins from going below zero.
    if (saved::Coins.get() < price) return;
    saved::Coins.add(-price);
    // Buying level n unlocks every level up to n.
    unlock_key().set(level);
    set_text(Coins.get(), std::to_string(saved::Coins.get()));
    hide_if_set(unlockAlertPanel);
    show_if_set(PlayBtn);
    unlocked = unlock_key().get();
    // The bought tile reads as the one picked, and the ones it unlocked say
    // so; their locks go in the same frame as their labels come, so no tile
    // ever shows "Locked" and "Unlocked" at once.
    hide_unlocked_locks();
    label_unlocked();
    // Comes after label_unlocked, which would otherwise overwrite the "Selected" text of the
    // bought tile.
    mark_selected(level);
    AdsManager::Request([](AdsManager& ads) {
        ads.HideBanner(2);
        ads.ShowBanner(0);
    });
}

// The list's back button: to the garage (the family story) or the character
// screen (football), whichever led here. Not while the level is loading.
void LevelSelectionHandler::BackToSelection() {
    if (IsLoading) return;
    if (AudioSource* click = ButtonClick.get()) click->play();
    // Must come before the list is deactivated below: CancelAlerts switches the banners only while
    // this object is active in the hierarchy.
    CancelAlerts();
    for (const Ref<GameObject>& o : MainMenu::familyMode ? BackToGarage : BackToCharacters) show_if_set(o);
    game_object().set_active(false);
}

void LevelSelectionHandler::CancelAlerts() {
    // When the list is not on view the banners belong to another screen and are left alone, while
    // the panels are still closed.
    if (game_object().active_in_hierarchy())
        AdsManager::Request([](AdsManager& ads) {
            ads.HideBanner(2);
            ads.ShowBanner(0);
        });
    hide_if_set(LevelPricePanel);
    hide_if_set(unlockAlertPanel);
}

void LevelSelectionHandler::GameStart() {
    show_if_set(LoadingPanel);
    IsLoading = true;
    if (AudioSource* click = ButtonClick.get()) click->play();
    const char* scene = MainMenu::familyMode ? "GamePlay" : "Football_Mode";
    // Starts from a blank copy so that no progress or isDone value of an earlier load is carried
    // over; the refresh below fills it without waiting for the next update.
    asyncOperation = AsyncOperation{};
    asyncOperation.load = LoadScene::StartHeld(scene, *loadingimg);
    asyncOperation.refresh();
}

// Undoes hide_unlocked_locks and the highlight for the list that familyMode names at this moment.
// After football with 8 unlocked, locks 0 to 8 return; if the family list then opens with 3
// unlocked, it clears 0 to 3 and leaves 4 to 8 locked.
void LevelSelectionHandler::reset_buttons() {
    unlocked = unlock_key().get();
    show_list_for_mode();
    debug_log().info("Unlockedf" + std::to_string(unlocked));
    for (int i = 0; i <= unlocked && i < button_count(); ++i) show_if_set(button_child(i, lockIndex));
    if (unlocked >= 0 && unlocked < button_count()) hide_if_set(button_child(unlocked, HighlightIndex));
}

// ---- helpers -----------------------------------------------------------------------

// A bought level unlocks the ones below it too: every tile up to the highest
// unlocked level loses its lock.
void LevelSelectionHandler::hide_unlocked_locks() {
    // Bounded by both values: unlocked at -1 clears nothing, and a value past the last button
    // stops at that button.
    for (int i = 0; i <= unlocked && i < button_count(); ++i) hide_if_set(button_child(i, lockIndex));
}

// Tiles up to the highest unlocked level show whether they are completed.
void LevelSelectionHandler::label_unlocked() {
    for (int i = 0; i <= unlocked && i < button_count(); ++i) {
        show_if_set(button_child(i, k_status_child));
        // With Completed at 2 and unlocked at 3, tiles 0 to 2 read "Completed" and tile 3 reads
        // "Unlocked"; Completed at -1 leaves no tile completed.
        set_text(status_label(i), i <= Completed ? "Completed" : "Unlocked");
    }
}

// A locked tile names its price as the shop charges it.
void LevelSelectionHandler::label_locks() {
    // The shorter of the two lists sets the limit: 15 buttons with 12 prices are labelled up to
    // tile 11, and the rest keep the text they have.
    const int priced = std::min(button_count(), static_cast<int>(LevelsPrice.size()));
    for (int i = unlocked + 1; i < priced; ++i)
        if (GameObject* lock = button_child(i, lockIndex))
            if (Text* t = lock->get_component_in_children<Text>(true))
                t->text = "Locked\n" + price_text(LevelsPrice[static_cast<std::size_t>(i)]);
}

// The highlight and the "Selected" label go to one tile; the rest read
// completed or unlocked.
void LevelSelectionHandler::mark_selected(int level) {
    for (int i = 0; i < button_count(); ++i) {
        hide_if_set(button_child(i, HighlightIndex));
        set_text(status_label(i), i <= Completed ? "Completed" : "Unlocked");
    }
    // The single mark follows the loop because the loop rewrites each label. A level outside the
    // list leaves no tile selected.
    if (level >= 0 && level < button_count()) {
        show_if_set(button_child(level, HighlightIndex));
        set_text(status_label(level), "Selected");
    }
}

GameObject* LevelSelectionHandler::button_child(int button, int child) const {
    // Returning null lets callers pass any level number straight to the show and hide helpers. The
    // negative child test must precede the cast below, which would turn -1 into a huge index.
    if (button < 0 || button >= button_count() || child < 0) return nullptr;
    return LevelsBtn[button]->child(static_cast<std::size_t>(child));
}

Text* LevelSelectionHandler::status_label(int button) const {
    GameObject* label = button_child(button, k_status_child);
    if (!label) return nullptr;
    // A Text on the status child itself wins; otherwise the first one found beneath it is used.
    if (Text* t = label->get_component<Text>()) return t;
    return label->get_component_in_children<Text>(true);
}

// Throws for a level without a price so that it cannot pass as free; buy_Level calls this before
// it touches the coins.
int LevelSelectionHandler::price_of(int level) const {
    if (level < 0 || level >= static_cast<int>(LevelsPrice.size()))
        throw std::out_of_range("level " + std::to_string(level) + " has no price in LevelsPrice (" +
                                std::to_string(LevelsPrice.size()) + " prices)");
    return LevelsPrice[static_cast<std::size_t>(level)];
}

// Members are listed by hand, so a new field or operation is unknown under its name until it is
// added here.
void LevelSelectionHandler::describe(ComponentType<LevelSelectionHandler>& t) {
    t.shared_instance("instance", &instance);
    saved::LevelSelectionHandler::describe_statics(t);
    t.field("LevelsBtn", &LevelSelectionHandler::LevelsBtn)
        .field("LevelsPrice", &LevelSelectionHandler::LevelsPrice)
        .field("lockIndex", &LevelSelectionHandler::lockIndex)
        .field("HighlightIndex", &LevelSelectionHandler::HighlightIndex)
        .field("PlayBtn", &LevelSelectionHandler::PlayBtn)
        .field("LevelPricePanel", &LevelSelectionHandler::LevelPricePanel)
        .field("unlockAlertPanel", &LevelSelectionHandler::unlockAlertPanel)
        .field("UnlockPricetext", &LevelSelectionHandler::UnlockPricetext)
        .field("extraCrossPromo", &LevelSelectionHandler::extraCrossPromo)
        .field("levelslider", &LevelSelectionHandler::levelslider)
        .field("Coins", &LevelSelectionHandler::Coins)
        .field("ButtonClick", &LevelSelectionHandler::ButtonClick)
        .field("LoadingPanel", &LevelSelectionHandler::LoadingPanel)
        .field("loadingimg", &LevelSelectionHandler::loadingimg)
        .field("BackToGarage", &LevelSelectionHandler::BackToGarage)
        .field("BackToCharacters", &LevelSelectionHandler::BackToCharacters)
        .field("unlocked", &LevelSelectionHandler::unlocked)
        .field("Completed", &LevelSelectionHandler::Completed)
        .field("lockedlevel", &LevelSelectionHandler::lockedlevel)
        .field("IsLoading", &LevelSelectionHandler::IsLoading)
        .field("asyncOperation", &LevelSelectionHandler::asyncOperation)
        .operation("level_check", &LevelSelectionHandler::level_check)
        .operation("Select_Level", &LevelSelectionHandler::Select_Level)
        .operation("buy_Level", &LevelSelectionHandler::buy_Level)
        .operation("CancelAlerts", &LevelSelectionHandler::CancelAlerts)
        .operation("BackToSelection", &LevelSelectionHandler::BackToSelection)
        .operation("GameStart", &LevelSelectionHandler::GameStart);
}

}  // namespace hs
