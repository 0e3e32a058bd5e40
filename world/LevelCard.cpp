/*
 * Copies the current family level's text to the card on enable, doing nothing without a controller
 * or card.
 */
#include "world/LevelCard.h"

#include "world/LevelHost.h"

namespace hs {

void LevelCard::on_enable() {
    const LevelHost* host = level_host(LevelMode::Family);
    Text* card = Card.get();
    if (!host || !card) return;
    const int level = host->current_level();
    // The sign test comes before the unsigned cast, which would turn -1 into a huge index. With
    // three texts, level 3 is out of range and changes nothing.
    if (level >= 0 && std::size_t(level) < Texts.size() && !Texts[std::size_t(level)].empty())
        card->text = Texts[std::size_t(level)];
}

void LevelCard::describe(ComponentType<LevelCard>& t) {
    t.field("Card", &LevelCard::Card).field("Texts", &LevelCard::Texts);
}

}  // namespace hs
