// The item selector: one item on view, next and previous wrap, the chosen
// index outlives the scene.
#include "kit_fixture.h"
#include "platform/kits/item_selector.h"

namespace hs::test {
namespace {

class ItemSelector : public KitEngineTest {
protected:
    // Each item goes into both lists in the same order, so the positions shown() returns compare
    // directly with selector->index. The single frame lets the selector run once before a test
    // looks at it.
    void build(int n) {
        scene([this, n](Scene& s) {
            GameObject* root = s.create_object("Carousel");
            selector = root->add_component<SelectorManager>();
            for (int i = 0; i < n; ++i) {
                GameObject* item = s.create_object("Item" + std::to_string(i));
                items.push_back(item);
                selector->items.emplace_back(item);
            }
        });
        frames(1);
    }
    // Collects every active item instead of stopping at the first, so comparing with a one-element
    // vector also proves that the others are hidden.
    std::vector<int> shown() const {
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[static_cast<std::size_t>(i)]->active_self()) out.push_back(i);
        return out;
    }
    SelectorManager* selector = nullptr;
    std::vector<GameObject*> items;
};

TEST_F(ItemSelector, ShowsOneItemAndWrapsBothWays) {
    build(4);
    EXPECT_EQ(shown(), std::vector<int>{0});
    // From index 0 of 4 a step back lands on 3, and the next() that follows wraps from 3 to 0.
    selector->previous();
    EXPECT_EQ(shown(), std::vector<int>{3});
    selector->next();
    EXPECT_EQ(shown(), std::vector<int>{0});
    selector->next();
    selector->next();
    EXPECT_EQ(shown(), std::vector<int>{2});
    selector->show(7);  // outside the list: nothing changes
    EXPECT_EQ(selector->index, 2);
}

TEST_F(ItemSelector, ChoosingKeepsTheIndexAtClassLevelUntilANewRun) {
    build(3);
    selector->next();
    EXPECT_EQ(SelectorManager::IndexSelected, 0);  // browsing is not choosing
    selector->choose();
    EXPECT_EQ(SelectorManager::IndexSelected, 1);
    // The old engine is destroyed before the new one is built; a plain assignment would build the
    // new one first. After this the test reads just the static field, not selector or items.
    engine.reset();
    engine = std::make_unique<Engine>();  // a new run puts class-level fields back
    EXPECT_EQ(SelectorManager::IndexSelected, 0);
}

// With no items there is no count to wrap around, so each call has to leave index at 0.
TEST_F(ItemSelector, AnEmptyCarouselIgnoresEverything) {
    build(0);
    selector->next();
    selector->previous();
    selector->choose();
    EXPECT_EQ(selector->index, 0);
}

}  // namespace
}  // namespace hs::test
