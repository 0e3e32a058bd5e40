#pragma once
// A small rotating advertisement for other games: the button shows one game
// of the designers' list at a time, moves on to the next every few seconds
// of game time while it is shown, and opens the shown game's link when
// pressed. Links open only as http, https or store addresses; any other is
// refused with a log line (named once when the script is created, and again
// at the press).
#include <string>
#include <vector>

#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

// One promoted game.
struct crosspromotionobjects {
    std::string gameLink;  // its store page
    std::string gameIcon;  // the sprite shown on the button
    static void describe(RecordType<crosspromotionobjects>& r);
};

class Cross_promotion : public Script {
public:
    std::vector<crosspromotionobjects> games;  // in rotation order; must not be empty
    Ref<Image> promotionIcon;
    Ref<Button> promotionBtn;
    crosspromotionobjects currentGame;
    float Nextlink_delay = 5;  // game seconds each game stays
    int count = 0;             // rotation position

    void awake() override;
    void on_enable() override;
    void OnPromotionClick();
    Routine Next_Link();

    static void describe(ComponentType<Cross_promotion>& t);

private:
    void show_game(std::size_t index);
};

}  // namespace hs
