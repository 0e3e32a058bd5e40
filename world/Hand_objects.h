#pragma once
// The hand slots of the player: one object per item the player can carry,
// attached to the hand and hidden while not carried. Showing a slot puts the
// item in the player's hand. Sits on the first child of the player object.
#include "platform/script.h"

namespace hs {

class Hand_objects : public Script {
public:
    // The slots of the scene's player; set on the script's first frame.
    static Ref<Hand_objects> ins;

    Ref<GameObject> petfood;
    Ref<GameObject> SoupBowl;
    Ref<GameObject> Cookies;
    Ref<GameObject> Cake;
    Ref<GameObject> SchoolBag;
    Ref<GameObject> newspaper;
    Ref<GameObject> book;
    Ref<GameObject> cane;  // the snake-catching stick
    Ref<GameObject> destbin;
    Ref<GameObject> destbin2;
    Ref<GameObject> cloth_1, cloth_2, cloth_3, cloth_4, cloth_5;
    Ref<GameObject> sickBoy;

    void start() override;

    // The slot by its field name ("cloth_3"), or null for an unknown name.
    Ref<GameObject>* slot(std::string_view name);

    static void describe(ComponentType<Hand_objects>& t);
};

}  // namespace hs
