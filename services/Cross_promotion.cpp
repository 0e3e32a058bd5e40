/*
 * Rotates a list of promoted games through one button and opens the link of the game on view. On
 * creation the links are checked, a random game is shown and the press handler is attached; each
 * enabling then starts the routine that steps through the list. Both paths go through show_game,
 * so the icon and the link that a press opens change together.
 */
#include "services/Cross_promotion.h"

#include <random>

#include "platform/log.h"
#include "platform/services.h"

namespace hs {

namespace {

int random_index(int count) {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, count - 1)(generator);
}

}  // namespace

void crosspromotionobjects::describe(RecordType<crosspromotionobjects>& r) {
    r.field("gameLink", &crosspromotionobjects::gameLink).field("gameIcon", &crosspromotionobjects::gameIcon);
}

void Cross_promotion::show_game(std::size_t index) {
    // Copies the entry, so a press opens this game whatever happens to the list later. The index
    // is not checked here; callers keep it below games.size().
    currentGame = games[index];
    if (promotionIcon) promotionIcon->sprite = currentGame.gameIcon;
}

void Cross_promotion::awake() {
    const std::string where = "Cross_promotion on " + game_object().path();
    if (games.empty()) {
        debug_log().error(where + ": the games list is empty; the button promotes nothing");
        return;
    }
    for (std::size_t i = 0; i < games.size(); ++i)
        if (!is_openable_url(games[i].gameLink))
            debug_log().error(where + ": games[" + std::to_string(i) + "].gameLink \"" + games[i].gameLink +
                              "\" is not an http, https or store address; it will not open");
    // The early return above guarantees at least one game, which random_index needs: a count of 0
    // would give it the invalid range 0 to -1.
    show_game(static_cast<std::size_t>(random_index(static_cast<int>(games.size()))));
    if (promotionBtn) promotionBtn->on_click.push_back({&game_object(), "Cross_promotion", "OnPromotionClick", {}});
}

void Cross_promotion::on_enable() {
    if (!games.empty()) start_routine("Next_Link");
}

// The position starts at 0 whatever the first pick was, so the first change
// always shows the game at position 1 (or 0 with a single game).
Routine Cross_promotion::Next_Link() {
    while (true) {
        co_await wait(Nextlink_delay);
        if (games.empty()) co_return;
        // With three games the position runs 0, 1, 2, 0. A negative or too large count, such as
        // one set in the scene, also restarts at 0.
        count = count >= 0 && count < static_cast<int>(games.size()) - 1 ? count + 1 : 0;
        show_game(static_cast<std::size_t>(count));
    }
}

void Cross_promotion::OnPromotionClick() { device().open_url(currentGame.gameLink); }

void Cross_promotion::describe(ComponentType<Cross_promotion>& t) {
    using C = Cross_promotion;
    t.field("games", &C::games)
        .field("promotionIcon", &C::promotionIcon)
        .field("promotionBtn", &C::promotionBtn)
        .field("currentGame", &C::currentGame)
        .field("Nextlink_delay", &C::Nextlink_delay)
        .field("count", &C::count)
        .operation("OnPromotionClick", &C::OnPromotionClick)
        .routine("Next_Link", &C::Next_Link);
}

}  // namespace hs
