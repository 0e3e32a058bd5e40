#pragma once
// The goalkeeper of a shot sequence (platform/kits/football.h): levels from 0
// (slow to react, slow across, short reach, a low jump) to top_level, every
// one of those growing linearly with the level. His panel's difficulty slider
// picks the level: a value v (0..1) is level floor(v × top_level). Without a
// slider the level stays as set.
//
// Between shots he stands where the scene put him; during a shot the
// sequence moves him across his line. `arms`, when set, is drawn as wide as
// his reach, so a stronger keeper looks it.
#include "platform/kits/football_flight.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

class Slider;

class Goalkeeper : public Component {
public:
    int top_level = 10;
    Ref<Slider> difficulty;
    int level = 0;  // the level now; follows the slider every frame
    // Skill at level 0 and at the top level (x, y), linear in between.
    glm::vec2 reaction{0.55f, 0.15f};  // seconds
    glm::vec2 speed{1.0f, 4.5f};       // m/s
    glm::vec2 reach{0.2f, 0.8f};       // metres beyond his body, each side
    glm::vec2 jump{1.6f, 2.35f};        // metres
    float body_half_width = 0.3f;
    Ref<GameObject> arms;

    // The slider's level now (or `level` without a slider).
    int current_level() const;
    KeeperSkill skill() const;
    KeeperRange range() const;

    void start() override;
    void update() override;
    static void describe(ComponentType<Goalkeeper>& t);

private:
    void refresh();
};

}  // namespace hs
