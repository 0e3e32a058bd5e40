#pragma once
// Walks a level through an ordered list of objectives and hides each switch
// behind a fade: a full-screen image fades in, the finished objective's
// objects are put away and the next one's shown while the screen is
// covered, and the image fades out again. A "kill" objective moves on by
// itself once each of its objects has been reported dealt with. Beside it, a
// highlighted hint text shown for a few seconds.
//
// The scene drives it: controls, animation events and bound events call
// InitObjeiveMech, Progressed, EnemyKilled and the hint operations.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

enum class ObjectiveTypes : std::int32_t { Secure = 0, Kill = 1, Rescue = 2 };
template <> struct EnumNames<ObjectiveTypes> {
    static constexpr std::array names{"Secure", "Kill", "Rescue"};
};

struct AssociatedObject {
    bool DisableOnNext = false;  // put away when its objective is left
    Ref<GameObject> AObject;
    static void describe(RecordType<AssociatedObject>& r);
};

struct Objective {
    ObjectiveTypes type = ObjectiveTypes::Secure;
    std::vector<AssociatedObject> AsociatedObjects;
    static void describe(RecordType<Objective>& r);
};

struct Level {
    std::vector<Objective> All;  // in play order
    static void describe(RecordType<Level>& r);
};

class ObjectiveHandler_SG4 : public Script {
public:
    static Ref<ObjectiveHandler_SG4> instance;

    std::vector<Level> AllObjectives;  // one entry per level
    Ref<Image> toFade;                 // full-screen; its colour's alpha is faded
    Ref<Text> lastcheckpointtext;      // the hint; its parent is the hint box
    int currentLevel = 0;
    bool Started = false;
    int Progress = 0;  // the current objective of the level
    int Enemies = 0;   // what a "kill" objective still waits for
    bool fading = false, fadeIn = false, fadeOut = false;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    void InitObjeiveMech();
    void Progressed();
    void EnemyKilled();
    void settextontext(const std::string& settext);
    void checklastobjective(const std::string& text);
    void on_highlightedtext();
    void off_highlightedtext();

    static void describe(ComponentType<ObjectiveHandler_SG4>& t);

private:
    const std::vector<Objective>& objectives() const;
    const Objective* current() const;  // none past the end
    void show_objects(const Objective& o);
    void switch_out_of_view();
    void set_alpha(float a);

    int m_out = 0;  // the objective whose objects are out now
};

}  // namespace hs
