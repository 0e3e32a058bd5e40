// Objects, lifecycle, time, routines, delayed calls, finding, handles,
// the engine's catch, class-level resets and scene loads.
#include <gmock/gmock.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/seat.h"
#include "platform/transform_math.h"

using namespace hs;
using hs::test::EngineTest;
using hs::test::journal;
using ::testing::ElementsAre;

namespace {

// Writes its lifecycle into the shared journal as "label.event". Update and late update are
// written for the first frame only, so the tests can run many frames and still compare the whole
// journal.
struct Probe : Script {
    std::string label = "p";
    int updates = 0;
    void awake() override { journal().push_back(label + ".awake"); }
    void on_enable() override { journal().push_back(label + ".enable"); }
    void start() override { journal().push_back(label + ".start"); }
    void update() override {
        // The counter goes up on each call, but only the call that finds 0 writes. It stands at 1
        // when late_update of that same frame looks at it.
        if (updates++ == 0) journal().push_back(label + ".update");
    }
    void late_update() override {
        // Relies on update having run earlier in the frame: updates is 1 in the first frame and 2
        // in the next, which keeps this quiet from then on.
        if (updates == 1) journal().push_back(label + ".late");
    }
    void on_disable() override { journal().push_back(label + ".disable"); }
    void on_destroy() override { journal().push_back(label + ".destroy"); }
    static void describe(ComponentType<Probe>& t) { t.field("label", &Probe::label); }
};

// Gives the tests one routine for each kind of wait, plus calls that count or throw. What
// describe() lists can be reached by name; the counters show how often something ran.
struct Timed : Script {
    static int class_counter;
    int steps = 0;
    int calls = 0;
    // Has no end of its own. It goes on until it is stopped by name or its owner is hidden, and
    // steps then tells how many whole seconds of game time it lived through.
    Routine Count() {
        for (;;) {
            co_await wait(1.0);
            ++steps;
        }
    }
    Routine RealCount() {
        co_await wait_real(0.5);
        journal().push_back("real");
    }
    Routine Frames() {
        journal().push_back("f0");
        co_await next_frame();
        journal().push_back("f1");
        co_await end_of_frame();
        journal().push_back("eof");
    }
    Routine Inner() {
        co_await wait(0.5);
        journal().push_back("inner");
    }
    // Awaiting another routine holds this one until the inner one has finished, so "outer-end" can
    // only follow "inner".
    Routine Outer() {
        journal().push_back("outer-begin");
        co_await Inner();
        journal().push_back("outer-end");
    }
    Routine Throws() {
        co_await next_frame();
        throw std::runtime_error("boom in routine");
    }
    void Tick() { ++calls; }
    void Fail() { throw std::runtime_error("boom in call"); }
    void Unlisted() {}  // not in describe()
    void update() override {}
    static void describe(ComponentType<Timed>& t) {
        t.field("steps", &Timed::steps)
            .static_field("class_counter", &Timed::class_counter)
            .operation("Tick", &Timed::Tick)
            .operation("Fail", &Timed::Fail)
            .routine("Count", &Timed::Count)
            .routine("RealCount", &Timed::RealCount)
            .routine("Frames", &Timed::Frames)
            .routine("Outer", &Timed::Outer)
            .routine("Throws", &Timed::Throws);
    }
};
// The value a new engine has to bring back after a test has written another one.
int Timed::class_counter = 7;

struct Registered {
    Registered() {
        register_component<Probe>("Probe");
        register_component<Timed>("Timed");
    }
};
// Its constructor runs during static initialization, so both types are registered before the first
// test builds a scene.
const Registered registered;

}  // namespace

TEST_F(EngineTest, LifecycleRunsInOrderAndOnlyForActiveObjects) {
    Scene& s = scene([](Scene& s) {
        auto* a = s.create_object("A");
        a->add_component<Probe>()->label = "a";
        auto* hidden = s.create_object("Hidden");
        hidden->set_active(false);
        hidden->add_component<Probe>()->label = "h";
    });
    // Building the scene already wakes and enables the active object, while start waits for the
    // first frame. The hidden object has written nothing at all, not even awake.
    EXPECT_THAT(journal(), ElementsAre("a.awake", "a.enable"));
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("a.awake", "a.enable", "a.start", "a.update", "a.late"));

    journal().clear();
    // The second argument lets the search see hidden objects too.
    GameObject* hidden = s.find("Hidden", true);
    hidden->set_active(true);
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("h.awake", "h.enable", "h.start", "h.update", "h.late"));

    journal().clear();
    hidden->set_active(false);
    hidden->set_active(true);  // awake and start happen once only
    engine->destroy(hidden);
    // Hiding and showing take effect at once, but destroy only marks the object, so its own
    // disable and destroy lines appear after the next frame.
    EXPECT_THAT(journal(), ElementsAre("h.disable", "h.enable"));
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("h.disable", "h.enable", "h.disable", "h.destroy"));
}

TEST_F(EngineTest, ActiveInHierarchyFollowsAncestors) {
    Scene& s = scene([](Scene& s) {
        auto* root = s.create_object("Root");
        auto* mid = s.create_object("Mid", root);
        s.create_object("Leaf", mid)->add_component<Probe>()->label = "leaf";
    });
    GameObject* root = s.find("Root");
    GameObject* leaf = s.find("Root/Mid/Leaf");
    ASSERT_TRUE(leaf);
    root->set_active(false);
    // Hiding an ancestor leaves the object's own flag alone; only the combined state changes. That
    // is why showing the root again is enough to bring the leaf back.
    EXPECT_TRUE(leaf->active_self());
    EXPECT_FALSE(leaf->active_in_hierarchy());
    EXPECT_EQ(engine->find("Leaf"), nullptr);  // finding sees only active objects
    // A path need not begin at a root: "Mid/Leaf" matches although Mid lies under Root.
    EXPECT_EQ(s.find("Mid/Leaf", true), leaf);
    root->set_active(true);
    EXPECT_TRUE(leaf->active_in_hierarchy());
    EXPECT_EQ(engine->find("Mid/Leaf"), leaf);
}

// A child that moves itself to another parent when it is shown must not
// make its next sibling miss being shown.
struct MovesAwayWhenShown : Script {
    // Filled in while the scene is built, when the object is still hidden, so on_enable finds it
    // set.
    Ref<GameObject> to;
    void on_enable() override { game_object().set_parent(to.get()); }
    static void describe(ComponentType<MovesAwayWhenShown>&) {}
};
// The comma expression registers the type and yields true, which gives the call a variable whose
// initialization runs it before the tests.
const bool moves_away_registered = (register_component<MovesAwayWhenShown>("MovesAwayWhenShown"), true);

TEST_F(EngineTest, AChildThatReparentsItselfWhileShownDoesNotHideItsSibling) {
    Scene& s = scene([](Scene& s) {
        auto* player = s.create_object("Player");
        auto* level = s.create_object("Level");
        level->set_active(false);
        s.create_object("Follower", level)->add_component<MovesAwayWhenShown>()->to = player;
        s.create_object("Next", level);
    });
    // Showing Level shows its children in turn, and Follower leaves the child list in the middle
    // of that. Next then moves from index 1 to index 0, so a plain walk by index would step over
    // it.
    s.find("Level", true)->set_active(true);
    EXPECT_TRUE(s.find("Level/Next", true)->active_in_hierarchy());
    EXPECT_TRUE(s.find("Player/Follower", true)->active_in_hierarchy());
}

TEST_F(EngineTest, TransformsWorldLocalEulerAndLookAt) {
    Scene& s = scene([](Scene& s) {
        auto* p = s.create_object("Parent");
        p->set_position({10, 0, 0});
        p->set_euler_angles({0, 90, 0});
        auto* c = s.create_object("Child", p);
        // One unit along the parent's own z. With the parent at x = 10 and turned 90 degrees about
        // y, the child ends up at x = 10 + 1 = 11 in the world.
        c->set_local_position({0, 0, 1});
    });
    GameObject* child = s.find("Child");
    glm::vec3 wp = child->position();
    EXPECT_NEAR(wp.x, 11, 1e-5);  // +z turned 90° about y points to +x
    EXPECT_NEAR(wp.z, 0, 1e-5);
    EXPECT_NEAR(child->euler_angles().y, 90, 1e-3);

    struct Case { glm::vec3 in, out; };
    // Angles come back in the range from 0 up to 360: -90 reads as 270, 450 as 90 and -30 as 330.
    // Angles already in that range return unchanged.
    for (Case c : {Case{{0, -90, 0}, {0, 270, 0}}, Case{{0, 450, 0}, {0, 90, 0}}, Case{{30, 45, 10}, {30, 45, 10}},
                   Case{{-30, 0, 0}, {330, 0, 0}}}) {
        glm::vec3 e = euler_from_quat(quat_from_euler(c.in));
        EXPECT_NEAR(e.x, c.out.x, 1e-3);
        EXPECT_NEAR(e.y, c.out.y, 1e-3);
        EXPECT_NEAR(e.z, c.out.z, 1e-3);
    }

    // Sets the world position, so the parent's offset and turn have to be undone on the way to the
    // local one.
    child->set_position({0, 0, 5});
    EXPECT_NEAR(child->position().z, 5, 1e-4);
    // The target differs from the child's position only by +5 in x, so forward must become +x,
    // which is a world turn of 90 degrees about y.
    child->look_at(glm::vec3(5, 0, 5));  // turn to face +x
    EXPECT_NEAR(child->forward().x, 1, 1e-4);
    EXPECT_NEAR(child->euler_angles().y, 90, 1e-3);
    child->set_parent(nullptr);  // world placement kept
    EXPECT_NEAR(child->position().z, 5, 1e-4);
    EXPECT_NEAR(child->euler_angles().y, 90, 1e-3);
}

TEST_F(EngineTest, TimeScaleScalesGameTimeAndPhysicsSteps) {
    scene();
    engine->set_time_scale(0.5);
    // 60 frames of 1/60 s make 1 s of real time. At half speed that is 0.5 s of game time, and
    // each frame's delta is 0.5/60.
    frames(60);
    EXPECT_NEAR(engine->time().time, 0.5, 1e-9);
    EXPECT_NEAR(engine->time().unscaled_time, 1.0, 1e-9);
    EXPECT_NEAR(engine->time().delta_time, 0.5 / 60, 1e-12);
    // A negative scale would run game time backwards, so it is refused with an exception.
    EXPECT_THROW(engine->set_time_scale(-1), std::invalid_argument);
}

TEST_F(EngineTest, RoutinesWaitOnGameTimeRealTimeFramesAndEndOfFrame) {
    Scene& s = scene([](Scene& s) { s.create_object("T")->add_component<Timed>(); });
    auto* t = s.find("T")->get_component<Timed>();
    t->start_routine("Count");
    t->start_routine("RealCount");
    t->start_routine("Frames");
    EXPECT_THAT(journal(), ElementsAre("f0"));  // runs at once up to the first wait
    // A single frame carries the routine through both waits: next_frame resumes it during the
    // frame, and end_of_frame resumes it again before that same frame is over.
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("f0", "f1", "eof"));
    engine->set_time_scale(0.5);
    frames(59);  // 1 s real, 0.5 s game after the first frame's 1/60
    // Real time now stands at 1 s, past the 0.5 s wait. Game time is 1/60 + 59 × 0.5/60, about
    // 0.508 s, so Count is still in its first wait.
    EXPECT_THAT(journal(), ElementsAre("f0", "f1", "eof", "real"));
    EXPECT_EQ(t->steps, 0);
    // Another 61 half-speed frames add about 0.508 s and bring game time to about 1.017 s, just
    // past Count's first second.
    frames(61);
    EXPECT_EQ(t->steps, 1);

    // At 0.001 a wait of 0.003 lasts 180 frames of 1/60 s.
    engine->set_time_scale(0.001);
    t->stop_routine("Count");
    EXPECT_FALSE(t->routine_running("Count"));
    t->stop_routine("Count");  // harmless
    struct Waiter : Script {};
    // The component is passed as a parameter and not captured. Parameters are copied into the
    // coroutine's frame, while captures stay in the lambda object, which is gone once this
    // statement ends and long before the wait is over.
    t->start_routine("Short", [](Timed* self) -> Routine {
        co_await wait(0.003);
        self->steps = 100;
    }(t));
    // Tests the boundary from both sides: the wait must still hold after frame 179 and be over
    // after frame 180.
    frames(179);
    EXPECT_NE(t->steps, 100);
    frames(1);
    EXPECT_EQ(t->steps, 100);
}

TEST_F(EngineTest, NestedRoutinesAndStopByHidingTheOwner) {
    Scene& s = scene([](Scene& s) { s.create_object("T")->add_component<Timed>(); });
    auto* t = s.find("T")->get_component<Timed>();
    t->start_routine("Outer");
    // 31 frames are about 0.517 s, enough for the inner wait of 0.5 s, after which the outer
    // routine finishes as well.
    frames(31);
    EXPECT_THAT(journal(), ElementsAre("outer-begin", "inner", "outer-end"));

    t->start_routine("Count");
    frames(61);
    EXPECT_EQ(t->steps, 1);
    // Hiding the owner ends its routines for good, and showing it again does not resume them.
    // Without the 120 further frames, a routine that had merely been paused could go unnoticed.
    s.find("T")->set_active(false);
    s.find("T", true)->set_active(true);
    EXPECT_FALSE(t->routine_running("Count"));
    frames(120);
    EXPECT_EQ(t->steps, 1);
}

TEST_F(EngineTest, DelayedAndRepeatingCallsRunOnGameTimeEvenWhileHidden) {
    Scene& s = scene([](Scene& s) { s.create_object("T")->add_component<Timed>(); });
    auto* t = s.find("T")->get_component<Timed>();
    t->invoke("Tick", 0.5);
    // The first repeat is due at 1.0 s and the later ones every 0.25 s. It shares the name "Tick"
    // with the single call above, so both add to the same counter.
    t->invoke_repeating("Tick", 1.0, 0.25);
    frames(29);
    // 29 frames fall just short of 0.5 s and the 30th reaches it. In the same way 30 more frames
    // reach 1.0 s, the first repeat, and 15 more reach 1.25 s, the second.
    EXPECT_EQ(t->calls, 0);
    frames(1);
    EXPECT_EQ(t->calls, 1);
    s.find("T")->set_active(false);  // hidden: delayed calls go on
    frames(30);
    EXPECT_EQ(t->calls, 2);
    frames(15);
    EXPECT_EQ(t->calls, 3);
    EXPECT_TRUE(t->is_invoking("Tick"));
    // Cancelling by name stops the repetition, which would otherwise have run four more times in
    // the next 60 frames.
    t->cancel_invoke("Tick");
    EXPECT_FALSE(t->is_invoking("Tick"));
    frames(60);
    EXPECT_EQ(t->calls, 3);
    // Destroying the owner ends them.
    s.find("T", true)->set_active(true);
    t->invoke("Tick", 0.1);
    // This lookup sees only active objects, which is why the object had to be shown again first.
    // The owner goes at the end of the next frame, before the call is due after 0.1 s or 6 frames,
    // and the pending call must not leave an error in the log.
    engine->destroy(s.find("T"));
    frames(30);
    EXPECT_TRUE(debug_log().count_errors() == 0);
}

// Starts and delayed calls written with member functions run under their
// registered names, so the by-name stops and cancels reach them.
TEST_F(EngineTest, TypedStartsAndDelayedCallsRunUnderTheirRegisteredNames) {
    Scene& s = scene([](Scene& s) { s.create_object("T")->add_component<Timed>(); });
    auto* t = s.find("T")->get_component<Timed>();
    // The member function is matched with the name that describe() gave it, so starting by pointer
    // and asking by name speak of the same routine.
    t->start_routine(&Timed::Count);
    EXPECT_TRUE(t->routine_running("Count"));
    frames(61);
    EXPECT_EQ(t->steps, 1);
    t->stop_routine("Count");
    EXPECT_FALSE(t->routine_running(&Timed::Count));

    t->invoke_repeating(&Timed::Tick, 0.5, 0.5);
    EXPECT_TRUE(t->is_invoking("Tick"));
    // 30 frames reach 0.5 s, the first of the repeats. The second would be due at 1.0 s, inside
    // the 60 frames that follow the cancel.
    frames(30);
    EXPECT_EQ(t->calls, 1);
    t->cancel_invoke("Tick");
    EXPECT_FALSE(t->is_invoking(&Timed::Tick));
    frames(60);
    EXPECT_EQ(t->calls, 1);
    EXPECT_EQ(debug_log().count_errors(), 0u);

    // With no registered name to run under, the call is refused with one error in the log; no
    // exception reaches the caller.
    t->invoke(&Timed::Unlisted, 0);
    EXPECT_TRUE(debug_log().contains("Timed.invoke on T: the member function is not registered"));
    EXPECT_EQ(debug_log().count_errors(), 1u);
}

TEST_F(EngineTest, ExceptionsBecomeOneLogLineAndTheFrameGoesOn) {
    Scene& s = scene([](Scene& s) {
        s.create_object("T")->add_component<Timed>();
        s.create_object("P")->add_component<Probe>()->label = "p";
    });
    auto* t = s.find("T")->get_component<Timed>();
    // Three failures of different kinds: a delayed call that throws, a routine that throws after a
    // wait, and a routine name that does not exist. Each must leave exactly one line that names
    // the type, the operation and the object.
    t->invoke("Fail", 0);
    t->start_routine("Throws");
    t->start_routine("Nope");
    // Two frames are enough for the call without delay and for the routine that throws once its
    // next_frame wait is over.
    frames(2);
    EXPECT_TRUE(debug_log().contains("Timed.Fail on T: boom in call"));
    EXPECT_TRUE(debug_log().contains("Timed.Throws on T: boom in routine"));
    EXPECT_TRUE(debug_log().contains("Timed.Nope on T: no such routine"));
    EXPECT_EQ(debug_log().count_errors(), 3u);
    // The other object still got its update, so the exceptions did not cut the frame short.
    EXPECT_THAT(journal(), ::testing::Contains("p.update"));
}

TEST_F(EngineTest, FindingByNameTagAndChild) {
    Scene& s = scene([](Scene& s) {
        auto* a = s.create_object("Coin");
        a->set_tag("Coin");
        auto* b = s.create_object("Coin");
        b->set_tag("Coin");
        auto* panel = s.create_object("Panel");
        s.create_object("Button", panel);
        s.create_object("Label", panel);
    });
    EXPECT_EQ(engine->find("Coin"), s.roots()[0].get());  // first in hierarchy order
    EXPECT_EQ(engine->find_all_with_tag("Coin").size(), 2u);
    EXPECT_EQ(engine->find_with_tag("coin"), nullptr);  // tags compare exactly
    GameObject* panel = engine->find("Panel");
    EXPECT_EQ(panel->child(1)->name(), "Label");
    // An index past the last child gives null and does not throw.
    EXPECT_EQ(panel->child(5), nullptr);
    EXPECT_EQ(panel->find_child("Button"), panel->child(0));
}

// Finding by name and tag is answered from an index of the scene: every
// change that can alter the answer must be seen at once.
TEST_F(EngineTest, FindingFollowsEveryChangeOfTheScene) {
    Scene& s = scene([](Scene& s) {
        auto* house = s.create_object("House");
        s.create_object("Door", house);
        s.create_object("Yard");
    });
    GameObject* house = engine->find("House");
    GameObject* yard = engine->find("Yard");
    ASSERT_NE(engine->find("House/Door"), nullptr);

    // One change and the lookup that must reflect it. The expected object comes from a function
    // because it has to be worked out after the change: made, for one, is still null while the
    // table is being built.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* find;
        std::function<GameObject*()> expect;
    };
    // Captured by reference, so that the step that creates the object can hand it on to the later
    // ones.
    GameObject* made = nullptr;
    // Each step builds on the scene the earlier ones left, so their order matters. For example,
    // with two objects called Door, the one under Yard comes first in hierarchy order; once Yard
    // is hidden the root made at run time is found, and once that is destroyed none is left.
    std::vector<Step> steps = {
        {"rename", [&] { house->set_name("Home"); }, "House", [] { return nullptr; }},
        {"found by its new name", [] {}, "Home", [&] { return house; }},
        {"re-tag", [&] { yard->set_tag("Outside"); }, "", [] { return nullptr; }},
        {"re-parent", [&] { engine->find("Home/Door")->set_parent(yard); }, "Yard/Door",
         [&] { return yard->child(0); }},
        {"old path gone", [] {}, "Home/Door", [] { return nullptr; }},
        {"made at run time", [&] { made = s.create_object("Door"); }, "Door", [&] { return yard->child(0); }},
        {"first shown in hierarchy order", [&] { yard->set_active(false); }, "Door", [&] { return made; }},
        {"destroyed", [&] { engine->destroy_now(made); }, "Door", [] { return nullptr; }},
        {"kept across loads", [&] {
             // Becoming a kept object moves it to the end of the persistent scene's roots, which
             // is where the expected value is read from.
             GameObject* kept = s.create_object("Keeper");
             engine->scenes().dont_destroy_on_load(kept);
         }, "Keeper", [&] { return engine->scenes().persistent_scene().roots().back().get(); }},
    };
    for (auto& st : steps) {
        SCOPED_TRACE(st.what);
        st.change();
        // An empty name marks a step that only changes the scene. The re-tag step is checked after
        // the loop.
        if (*st.find) {
            EXPECT_EQ(engine->find(st.find), st.expect());
        }
    }
    EXPECT_EQ(engine->find_with_tag("Outside"), nullptr);  // Yard is hidden now
    yard->set_active(true);
    EXPECT_EQ(engine->find_with_tag("Outside"), yard);
    EXPECT_EQ(engine->find_all_with_tag("Untagged").size(), 3u);  // Home, Door, Keeper
}

namespace {
// Not related to Script, so a lookup by this type can only succeed through the object's dynamic
// type.
struct Speaker {
    virtual ~Speaker() = default;
    virtual std::string speak() const = 0;
};
struct Walker : Script {};
// With two bases, the Speaker part need not lie at the same address as the component. A remembered
// answer therefore has to lead to a properly converted pointer, not just to the component's own.
struct Talker : Walker, Speaker {
    std::string speak() const override { return "hi"; }
};
struct Bystander : Script {};
}  // namespace

// Components are looked up by type from a table of earlier answers; each
// dynamic type must keep its own answer, bases and side interfaces included.
TEST_F(EngineTest, ComponentsAreFoundByTheirTypeTheirBasesAndInterfaces) {
    register_component<Walker>("Walker");
    register_component<Talker>("Talker");
    register_component<Bystander>("Bystander");
    Scene& s = scene([](Scene& s) {
        // A has only a Bystander, so asking both objects the same questions shows that a miss on
        // one type is not reused for another.
        s.create_object("A")->add_component<Bystander>();
        auto* b = s.create_object("B");
        b->add_component<Bystander>();
        b->add_component<Talker>();
    });
    GameObject* a = s.find("A");
    GameObject* b = s.find("B");
    for (int round = 0; round < 2; ++round) {  // the second round reads the table
        SCOPED_TRACE(round);
        EXPECT_EQ(a->get_component<Walker>(), nullptr);
        EXPECT_EQ(a->get_component<Speaker>(), nullptr);
        ASSERT_NE(b->get_component<Speaker>(), nullptr);
        EXPECT_EQ(b->get_component<Speaker>()->speak(), "hi");
        EXPECT_EQ(static_cast<Walker*>(b->get_component<Talker>()), b->get_component<Walker>());
        // Both components derive from Script, so asking for the common base returns the two of
        // them.
        EXPECT_EQ(b->get_components<Script>().size(), 2u);
        EXPECT_EQ(engine->find_objects_of_type<Speaker>().size(), 1u);
    }
    // The type's remembered answers outlive the component, but the lookup must not bring back one
    // that has been removed.
    b->remove_component(b->get_component<Talker>());
    EXPECT_EQ(b->get_component<Speaker>(), nullptr);
    EXPECT_EQ(engine->find_object_of_type<Walker>(), nullptr);
}

TEST_F(EngineTest, WeakHandlesReadEmptyAfterDestroy) {
    Scene& s = scene([](Scene& s) { s.create_object("Gone")->add_component<Probe>(); });
    Ref<GameObject> obj = s.find("Gone");
    // Destroying the object takes its components along, so this handle must become empty together
    // with the one to the object.
    Ref<Probe> probe = obj->get_component<Probe>();
    engine->destroy(obj.get());
    EXPECT_TRUE(obj);  // destroying happens at the end of the frame
    frames(1);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(probe);
    // The slot is reused; the old handle still reads empty.
    Ref<GameObject> fresh = s.create_object("New");
    EXPECT_FALSE(obj);
    EXPECT_TRUE(fresh);
    // Unlike a plain test of the handle, require treats an empty one as an error and throws.
    EXPECT_THROW(probe.require(), std::runtime_error);
    // EXPECT_THROW checks only the type of the exception, so a second call is needed to look at
    // the message.
    try {
        probe.require();
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("missing reference"));
    }
}

struct Greeter {
    virtual ~Greeter() = default;
    virtual std::string greet() const = 0;
};
// Pairs a real component with an interface that knows nothing of scripts. The seat hands out the
// interface and still has to follow the component's lifetime.
struct Host : Probe, Greeter {
    std::string greet() const override { return "hello from " + label; }
};
// Initializing this reference registers the type before the tests run.
const TypeInfo& host_type = register_component<Host>("SeatHost");

// A seat reads the last script that took it, only that one can leave it, and
// it reads empty once its script is destroyed without leaving.
TEST_F(EngineTest, ASeatHoldsItsScriptWeakly) {
    Seat<Greeter> seat;
    Scene& s = scene();
    Host* first = s.create_object("First")->add_component<Host>();
    Host* second = s.create_object("Second")->add_component<Host>();
    first->label = "first";
    second->label = "second";
    EXPECT_EQ(seat.get(), nullptr);
    seat.take(*first);
    // Taking an occupied seat replaces the holder; the first script does not have to leave
    // beforehand.
    seat.take(*second);
    EXPECT_EQ(seat.get()->greet(), "hello from second");
    // The first script no longer holds the seat, so its leaving has no effect. Otherwise a script
    // that shuts down late would empty the seat of its successor.
    seat.leave(*first);
    EXPECT_EQ(seat.holder(), second) << "only the holder leaves";
    // The script never calls leave, so only the weak hold can empty the seat once the object is
    // gone.
    engine->destroy(&second->game_object());
    frames(1);
    EXPECT_FALSE(seat);
    EXPECT_EQ(seat.get(), nullptr);
}

TEST_F(EngineTest, ClassLevelFieldsResetForANewRun) {
    Timed::class_counter = 99;
    // The old engine is destroyed before the new one is built. Assigning alone would construct the
    // second while the first was still alive.
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_EQ(Timed::class_counter, 7);
}

TEST_F(EngineTest, ScenesLoadByNameIgnoringCaseByIndexAndInTheBackground) {
    auto& sm = engine->scenes();
    sm.register_scene({"Start", {}, [](Scene& s) {
                           auto* keeper = s.create_object("Keeper");
                           keeper->add_component<Probe>()->label = "k";
                           // The qualified name is needed here, because inside a test of this
                           // fixture plain "engine" means the member.
                           hs::engine().scenes().dont_destroy_on_load(keeper);
                       }});
    sm.register_scene({"MainMenu", {}, [](Scene& s) { s.create_object("Menu"); }});
    sm.register_scene({"GamePlay", {}, [](Scene& s) { s.create_object("Level"); }});
    // Loads at once, where load_scene below only asks for a change at the end of the frame.
    engine->load_scene_now("start");
    sm.load_scene("MAINMENU");
    EXPECT_EQ(sm.active_scene()->name(), "Start");  // replaced at the end of the frame
    frames(1);
    EXPECT_EQ(sm.active_scene()->name(), "MainMenu");
    EXPECT_TRUE(engine->find("Keeper"));  // kept across loads

    // Scenes are numbered from 0 in the order they were registered, so 2 is GamePlay.
    sm.load_scene(2);
    frames(1);
    EXPECT_EQ(sm.active_scene()->name(), "GamePlay");
    // An unknown name or index fails at the call itself and not later, when the frame ends.
    EXPECT_THROW(sm.load_scene("Nowhere"), std::runtime_error);
    EXPECT_THROW(sm.load_scene(9), std::runtime_error);

    auto op = sm.load_scene_async("MainMenu");
    // Holds the finished load back: progress stops at 0.9 and the old scene stays active until
    // this is set to true, after which one frame completes the change.
    op->allow_scene_activation = false;
    frames(5);
    EXPECT_NEAR(op->progress(), 0.9f, 1e-6);
    EXPECT_FALSE(op->is_done());
    EXPECT_EQ(sm.active_scene()->name(), "GamePlay");
    op->allow_scene_activation = true;
    frames(1);
    EXPECT_TRUE(op->is_done());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(sm.active_scene()->name(), "MainMenu");
    EXPECT_EQ(engine->find("Level"), nullptr);
}

namespace {
// The kept-singleton pattern: the first copy survives loads, later copies
// (each load of the first scene makes one) destroy themselves.
struct Keeper : Script {
    // A weak handle, so it reads empty once the component is destroyed and a later copy could then
    // take its place.
    static Ref<Keeper> instance;
    void awake() override {
        if (instance && instance.get() != this) {
            // The copy is only marked here and lives on until the end of the frame. The return
            // keeps it from replacing the first instance or moving itself to the kept objects in
            // the meantime.
            engine().destroy(owner());
            return;
        }
        instance = this;
        engine().scenes().dont_destroy_on_load(owner());
    }
    // Listing the handle as a static field includes it in the reset of class-level values for a
    // new run, so one test's instance does not carry over into the next engine.
    static void describe(ComponentType<Keeper>& t) { t.static_field("instance", &Keeper::instance); }
};
Ref<Keeper> Keeper::instance;
const bool keeper_registered = (register_component<Keeper>("Keeper"), true);
}  // namespace

TEST_F(EngineTest, AKeptSingletonSurvivesLoadsAndASecondCopyDestroysItself) {
    auto& sm = engine->scenes();
    sm.register_scene({"Start", {}, [](Scene& s) { s.create_object("Ads")->add_component<Keeper>(); }});
    sm.register_scene({"Menu", {}, [](Scene& s) { s.create_object("Menu"); }});
    engine->load_scene_now("Start");
    Ref<Keeper> first = Keeper::instance;
    sm.load_scene("Menu");
    frames(1);
    sm.load_scene("Start");
    // The first frame ends with the load, in which the second copy wakes and asks to be destroyed.
    // The second frame gives that request time to be carried out.
    frames(2);
    EXPECT_EQ(Keeper::instance.get(), first.get());
    int copies = 0;
    // Counts through all objects, not by a lookup that would stop at the first match and so could
    // not show a leftover copy.
    engine->for_each_object([&](GameObject& o) { copies += o.name() == "Ads"; });
    EXPECT_EQ(copies, 1);
    // Shows that the survivor is the first one and that it now belongs to the persistent scene,
    // out of reach of the loads that replace the active one.
    EXPECT_EQ(first->owner()->scene(), &sm.persistent_scene());
}

TEST_F(EngineTest, ARootThatMovesItselfToTheKeptObjectsDoesNotStopTheNextFromStarting) {
    auto& sm = engine->scenes();
    sm.register_scene({"Start", {}, [](Scene& s) {
                           // Its awake takes this root out of the scene's list while the roots are
                           // being started, so Next moves into the place just dealt with and could
                           // be stepped over.
                           s.create_object("Ads")->add_component<Keeper>();
                           s.create_object("Next")->add_component<Probe>()->label = "next";
                       }});
    engine->load_scene_now("Start");
    EXPECT_TRUE(engine->find("Next"));
    EXPECT_THAT(journal(), ::testing::Contains("next.awake"));
}

TEST_F(EngineTest, ASceneThatReplacesAnotherHasHadItsFirstFrameSetUpWhenTheFrameEnds) {
    auto& sm = engine->scenes();
    sm.register_scene({"A", {}, [](Scene& s) { s.create_object("A"); }});
    sm.register_scene({"B", {}, [](Scene& s) { s.create_object("B")->add_component<Probe>()->label = "b"; }});
    engine->load_scene_now("A");
    sm.load_scene("B");
    frames(1);
    // The new scene comes in at the end of this frame and has start run as well, but no update.
    // The following frame then begins with update straight away.
    EXPECT_THAT(journal(), ElementsAre("b.awake", "b.enable", "b.start"));
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("b.awake", "b.enable", "b.start", "b.update", "b.late"));
}

// The index answers the first names after a change one by one and indexes
// everything once many are asked: both ways give the same lists, in
// hierarchy order, misses included, and a list already answered stays
// whole while others are asked for.
TEST_F(EngineTest, FindingManyNamesTagsAndScriptsAfterAChangeGivesTheSameAnswers) {
    // 40 objects share 20 names, so each name occurs twice, 20 places apart: Item3 is root 3 and
    // root 23. The tags split them into 20 and 20, and every fifth one carries a Probe, which
    // makes 8.
    Scene& s = scene([](Scene& s) {
        for (int i = 0; i < 40; ++i) {
            GameObject* o = s.create_object("Item" + std::to_string(i % 20));
            o->set_tag(i % 2 ? "Odd" : "Even");
            if (i % 5 == 0) o->add_component<Probe>();
        }
    });
    const ObjectIndex& index = engine->objects();
    const std::vector<GameObject*>& first = index.named("Item3");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], s.roots()[3].get());
    EXPECT_EQ(first[1], s.roots()[23].get());
    for (int round = 0; round < 2; ++round)  // the second round after a change
        for (int i = 0; i < 30; ++i) {
            // Item20 to Item29 do not exist, so the later third of the loop asks for misses.
            std::string name = "Item" + std::to_string(i);
            EXPECT_EQ(index.named(name).size(), i < 20 ? 2u : 0u) << name << " round " << round;
            // The change falls in the middle of the second round, so the remaining names are
            // answered from a scene that has just changed. Item0 has already been counted in this
            // round, so the expected sizes in the loop still hold.
            if (round == 1 && i == 10) s.roots()[0]->set_name("Renamed");
        }
    // Root 0 has given up the name and root 20 still has it.
    EXPECT_EQ(index.named("Item0").size(), 1u);
    EXPECT_EQ(index.named("Renamed").size(), 1u);
    EXPECT_EQ(index.tagged("Odd").size(), 20u);
    EXPECT_EQ(index.with_script("Probe").size(), 8u);
    EXPECT_TRUE(index.with_script("NoSuchScript").empty());
}
