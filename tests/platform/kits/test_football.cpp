// The football kit: the flight of a shot against the frame and the keeper,
// the keeper's levels, the swipe and keyboard controls, and the shot
// sequence around them (judging, logs, the goal counter, slow motion, the
// next shot).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit_fixture.h"
#include "platform/input.h"
#include "platform/kits/football.h"
#include "platform/kits/football_flight.h"
#include "platform/kits/goalkeeper.h"
#include "platform/kits/shot_pad.h"
#include "platform/log.h"
#include "platform/script.h"
#include "platform/ui.h"
#include "platform/visual.h"

namespace hs::test {
namespace {

// Multiplying by this turns radians into degrees, and dividing turns degrees back into radians, as
// the keyboard test does with 15 / k_degrees.
constexpr float k_degrees = 180.0f / 3.14159265358979f;

// A kick from `from` whose course over the ground heads for target (x, z).
Kick aimed(glm::vec3 from, glm::vec2 target, float speed, float elevation) {
    Kick k;
    k.from = from;
    k.speed = speed;
    k.elevation = elevation;
    // The direction is an angle relative to the line from the ball to the origin, not to the z
    // axis, so the bearing of the origin is taken off the bearing of the target. target.y holds a
    // z. From (0, -11) to (5, 0) the bearings are 24.4 and 0 degrees, giving 24.4; from (-2, -3)
    // to (-3.72, 0) they are -29.8 and 33.7, giving -63.5.
    k.direction = (std::atan2(target.x - from.x, target.y - from.z) - std::atan2(-from.x, -from.z)) * k_degrees;
    return k;
}

// ---- the flight -------------------------------------------------------------------

TEST(FootballFlight, AStraightShotAtTheMiddleOfAnEmptyGoalIsAGoal) {
    // In the flight tests the goal line is z = 0 and the ball starts 11 m in front of it at
    // negative z. No keeper skill is passed, so the goal is empty.
    ShotFlight f(aimed({0, 0.11f, -11}, {0, 0}, 20, 8));
    EXPECT_EQ(f.play_out(), ShotOutcome::Goal);
    ASSERT_TRUE(f.crossing());
    EXPECT_NEAR(f.crossing()->x, 0, 1e-4);
    EXPECT_GT(f.crossing()->y, 0.11f);
    EXPECT_LT(f.crossing()->y, 2.44f);
    EXPECT_EQ(f.post_hits() + f.bar_hits(), 0);
    // Into the net, and it stays there.
    f.advance(2);
    // Both bounds matter: the ball must neither bounce back over the line nor run on through the
    // net during two more seconds.
    EXPECT_GT(f.position().z, 0);
    EXPECT_LE(f.position().z, GoalShape{}.depth);
}

// A ball off the frame counts as missed and leaves no crossing, since it never got over the line.
// The hit counters tell which part of the frame it met, and the negative z speed shows that it was
// turned round rather than stopped.
TEST(FootballFlight, ThePostsAndTheBarSendTheBallBack) {
    struct Case {
        const char* name;
        glm::vec3 from;
        glm::vec2 target;
        float elevation;
        int posts, bars;
    };
    // Half the 7.32 m opening is 3.66 m to the inner face, and 0.06 m more reaches the middle of
    // the post, so x = 3.72 is a head-on hit.
    const float post = 7.32f / 2 + 0.06f;  // the posts' axes
    // The kicks start close in, so they are still near their starting height at the line. The post
    // shots leave at 0.5 m, well under the bar. The bar shot leaves at 2.5 m, and 4 degrees over
    // 1.5 m lifts its straight course by about 0.1 m.
    for (const Case& c : {Case{"left post", {-2, 0.5f, -3}, {-post, 0}, 2, 1, 0},
                          Case{"right post", {2, 0.5f, -3}, {post, 0}, 2, 1, 0},
                          Case{"bar", {0, 2.5f, -1.5f}, {0, 0}, 4, 0, 1}}) {
        SCOPED_TRACE(c.name);
        ShotFlight f(aimed(c.from, c.target, 15, c.elevation));
        EXPECT_EQ(f.play_out(), ShotOutcome::Missed);
        EXPECT_EQ(f.post_hits(), c.posts);
        EXPECT_EQ(f.bar_hits(), c.bars);
        EXPECT_LT(f.velocity().z, 0);  // coming back out
        EXPECT_FALSE(f.crossing());
    }
}

TEST(FootballFlight, WideAndHighShotsMissAcrossTheLine) {
    ShotFlight wide(aimed({0, 0.11f, -11}, {5, 0}, 20, 6));
    EXPECT_EQ(wide.play_out(), ShotOutcome::Missed);
    // A crossing is recorded wherever the ball passes the line, not just inside the frame, so a
    // miss can have one. Here x is about 5, outside the 3.66 m half width.
    ASSERT_TRUE(wide.crossing());
    EXPECT_GT(wide.crossing()->x, 3.66f);
    // At 22 degrees a straight course would climb 11 * tan(22) = 4.4 m by the line, which leaves
    // plenty over the 2.44 m bar after gravity has pulled the ball down.
    ShotFlight high(aimed({0, 0.11f, -11}, {0, 0}, 30, 22));
    EXPECT_EQ(high.play_out(), ShotOutcome::Missed);
    ASSERT_TRUE(high.crossing());
    EXPECT_GT(high.crossing()->y, 2.44f);
}

TEST(FootballFlight, ASoftShotRollsOutBeforeTheGoal) {
    ShotFlight f(aimed({0, 0.11f, -11}, {0, 0}, 5, 0));
    EXPECT_EQ(f.play_out(), ShotOutcome::Missed);
    EXPECT_FALSE(f.crossing());
    // A ball that never reaches the line still has to be judged, and soon, or the shot sequence
    // would be left waiting on it.
    EXPECT_LT(f.outcome_time(), 4.0f);
}

TEST(FootballFlight, CurveBendsTheBallToItsSide) {
    // The kick starts at x = 0 and aims at the middle, so nothing but the sign of the curve
    // separates the two flights and their crossings must mirror each other.
    Kick k = aimed({0, 0.11f, -11}, {0, 0}, 22, 8);
    k.curve = 8;
    ShotFlight right(k);
    k.curve = -8;
    ShotFlight left(k);
    right.play_out();
    left.play_out();
    ASSERT_TRUE(right.crossing() && left.crossing());
    EXPECT_GT(right.crossing()->x, 0.5f);
    EXPECT_NEAR(left.crossing()->x, -right.crossing()->x, 1e-4);
}

TEST(FootballFlight, TheTopKeeperSavesTheMiddleButNotTheCorner) {
    const KeeperSkill top = keeper_skill(10, 10);
    // The empty braces leave the second and third arguments at their defaults, so that the
    // keeper's skill can be given as the fourth.
    ShotFlight middle(aimed({0, 0.11f, -11}, {0, 0}, 23, 12), {}, {}, top);
    EXPECT_EQ(middle.play_out(), ShotOutcome::Saved);
    EXPECT_LT(middle.velocity().z, 0);  // parried back
    // 3.3 m is inside the 3.66 m post, so the shot is on target. Speed and elevation are those of
    // the saved shot, which leaves the distance the keeper has to cover as the difference.
    ShotFlight corner(aimed({0, 0.11f, -11}, {3.3f, 0}, 23, 12), {}, {}, top);
    EXPECT_EQ(corner.play_out(), ShotOutcome::Goal);
    EXPECT_GT(corner.keeper_x(), 0.5f);  // he went the right way, too late
    // The weakest keeper is beaten even just beside him.
    ShotFlight weak(aimed({0, 0.11f, -11}, {1.2f, 0}, 23, 12), {}, {}, keeper_skill(0, 10));
    EXPECT_EQ(weak.play_out(), ShotOutcome::Goal);
}

TEST(FootballFlight, TheSameKickPlayedInAnySlicesOfTimeEndsTheSame) {
    // An off-centre shot against a level 6 keeper brings the keeper's movement into the comparison
    // as well as the ball's.
    const Kick k = aimed({0, 0.11f, -11}, {2.6f, 0}, 24, 10);
    auto play = [&](float dt) {
        ShotFlight f(k, {}, {}, keeper_skill(6, 10));
        while (f.time() < 3) f.advance(dt);
        return f;
    };
    const ShotFlight a = play(1.0f / 60), b = play(1.0f / 144), c = play(0.02f * 0.5f);
    EXPECT_EQ(a.outcome(), b.outcome());
    EXPECT_EQ(a.outcome(), c.outcome());
    // The times are compared exactly: the moment of judgement may not depend on how the caller
    // slices time. Judging at the end of each advance() call would break this.
    EXPECT_EQ(a.outcome_time(), b.outcome_time());
    // The position gets a tolerance because each run stops at the first slice that reaches 3 s,
    // and slices of 1/60 and 1/144 need not stop at the same instant.
    EXPECT_NEAR(glm::length(a.position() - b.position()), 0, 0.05f);
}

// ---- keeper levels --------------------------------------------------------------------

TEST(FootballKeeper, TheDifficultyValueIsTheWholePartOfVTimesTheTopLevel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        int top, level;
    };
    // The cases cover rounding down (0.09 * 10 = 0.9 gives 0, 0.99 * 10 = 9.9 gives 9), values
    // such as 0.7 and 2 * 0.3 + 0.2 whose float form may fall a hair short of the tenth and must
    // not lose a level, clamping above 1 and below 0, not-a-number giving 0, and a top level of 0.
    for (const Case& c : {Case{0, 10, 0}, Case{0.09f, 10, 0}, Case{0.1f, 10, 1}, Case{0.7f, 10, 7},
                          Case{2 * 0.3f + 0.2f, 10, 8}, Case{0.99f, 10, 9}, Case{1, 10, 10}, Case{1.5f, 10, 10},
                          Case{-0.2f, 10, 0}, Case{nan, 10, 0}, Case{0.5f, 4, 2}, Case{0.5f, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.v) + " of " + std::to_string(c.top));
        EXPECT_EQ(keeper_level(c.v, c.top), c.level);
    }
}

TEST(FootballKeeper, EveryLevelUpReactsSoonerMovesFasterReachesFartherJumpsHigher) {
    KeeperSkill last = keeper_skill(0, 10);
    for (int level = 1; level <= 10; ++level) {
        const KeeperSkill s = keeper_skill(level, 10);
        EXPECT_LT(s.reaction, last.reaction) << level;
        EXPECT_GT(s.speed, last.speed) << level;
        EXPECT_GT(s.reach, last.reach) << level;
        EXPECT_GT(s.jump, last.jump) << level;
        // Moving the baseline up makes each level compete with the one just below it, so two equal
        // neighbours fail even when both beat level 0.
        last = s;
    }
}

// ---- the kit in a scene ------------------------------------------------------------------

// Stands in for the level controller: a goal counter and what a goal calls.
class GoalProbe : public Script {
public:
    // The sequence reaches the probe by two separate routes: count is raised through the goal
    // counter's field name, while calls and ends go up through operations bound to the goal and
    // shot-end events.
    int count = 0;
    int calls = 0;
    int ends = 0;
    void hit() { ++calls; }
    void ended() { ++ends; }
    static void describe(ComponentType<GoalProbe>& t) {
        // build() and binding() refer to these names as strings, so a rename here has to be made
        // there too; the compiler will not notice a mismatch.
        t.field("count", &GoalProbe::count).operation("hit", &GoalProbe::hit).operation("ended", &GoalProbe::ended);
    }
};

// A goal 11 m up the pitch (+z), the ball on the spot at the origin, the
// keeper on his line, a pad on a canvas, a probe for the counter.
class FootballKit : public KitEngineTest {
protected:
    void SetUp() override {
        KitEngineTest::SetUp();
        // The counter and the bindings look the probe up by name, so its type is registered before
        // a test builds its scene.
        register_component<GoalProbe>("GoalProbe");
    }

    // Fills the fixture's pointers, which refer to objects belonging to the loaded scene and are
    // of no use after TearDown() drops the engine. The difficulty has an effect only together with
    // a keeper.
    void build(bool with_keeper, float difficulty = 0) {
        scene([&](Scene& s) {
            GameObject* goal_object = s.create_object("Goal");
            // Here the ball is at the origin and the goal line at z = 11, unlike the flight tests,
            // where the line is z = 0. Values of x agree between the two; values of z are 11 m
            // apart.
            goal_object->set_position({0, 0, 11});
            goal = goal_object->add_component<GoalFrame>();
            ball = s.create_object("Ball");
            ball->add_component<Visual>()->size = {0.4f, 0.4f};
            // The shadow is a child of the ball and would rise with it, so keeping it on the
            // ground is work the sequence has to do in each frame of flight.
            shadow = s.create_object("Shadow", ball);
            shadow->add_component<Visual>()->size = {0.4f, 0.4f};
            marker = s.create_object("Aim");
            marker->add_component<Visual>();
            line = s.create_object("AimLine");
            line->set_active(false);
            // The dots are children of the line, and dots() reads them in child order, so they
            // must be created from the ball's end to the goal's end. Their 0.2 size is the base
            // that the height test measures growth against.
            for (int i = 0; i < 8; ++i) {
                auto* v = s.create_object("Dot" + std::to_string(i), line)->add_component<Visual>();
                v->shape = VisualShape::Circle;
                v->size = {0.2f, 0.2f};
            }
            GameObject* probe_object = s.create_object("Probe");
            probe = probe_object->add_component<GoalProbe>();
            GameObject* kit = s.create_object("Kit");
            seq = kit->add_component<ShotSequence>();
            seq->ball = ball;
            seq->shadow = shadow;
            seq->aim_marker = marker;
            seq->aim_line = line;
            seq->goal = goal;
            seq->goal_counter = {"GoalProbe", "count"};
            seq->on_goal.push_back(binding(probe_object, "hit"));
            seq->on_shot_end.push_back(binding(probe_object, "ended"));
            if (with_keeper) {
                GameObject* k = s.create_object("Keeper");
                k->set_position({0, 0, 10.6f});
                keeper = k->add_component<Goalkeeper>();
                GameObject* panel = s.create_object("KeeperPanel");
                slider = panel->add_component<Slider>();
                slider->set_value(difficulty);
                keeper->difficulty = slider;
                seq->keeper = keeper;
            }
            canvas_object = s.create_object("FootballCanvas");
            canvas = canvas_object->add_component<Canvas>();
            pad = s.create_object("Pad", canvas_object)->add_component<ShotPad>();
            pad->shots = seq;
        });
        // One frame lets the components start and the keeper read the slider; a test may check
        // keeper->level straight after build().
        frames(1);
    }

    static Binding binding(GameObject* target, const char* op) {
        Binding b;
        b.target = target;
        b.script = "GoalProbe";
        b.operation = op;
        return b;
    }

    // A finger from the ball's place on the screen, `up` pixels up and
    // `right` across, in `steps` moves of a frame each.
    void swipe(float right, float up, int steps = 10) {
        const glm::vec2 from{640, 600};
        // A failed ASSERT in a helper leaves the helper, not the test, so the test's own checks
        // still run afterwards.
        ASSERT_TRUE(pad->pointer_down(from));
        for (int i = 1; i <= steps; ++i) {
            // Screen y grows downwards, hence -up. The last step has a fraction of 1 and so lands
            // exactly where the finger is then lifted.
            pad->pointer_move(from + glm::vec2(right, -up) * (float(i) / float(steps)));
            frames(1);
        }
        pad->pointer_up(from + glm::vec2(right, -up));
    }

    // Until the shot is judged.
    void play_out() {
        // The limit of 1200 frames, 20 s of real time, turns a shot that is never judged into a
        // failure instead of a hang. It leaves room for slow motion, which stretches the flight.
        for (int i = 0; i < 60 * 20 && seq->phase == ShotPhase::InPlay; ++i) frames(1);
        ASSERT_EQ(seq->phase, ShotPhase::Judged);
    }

    int log_count(const std::string& line) const {
        int n = 0;
        // The comparison is on the whole text, so a longer line that merely contains the words is
        // not counted.
        for (auto& l : debug_log().lines()) n += l.text == line;
        return n;
    }

    GoalFrame* goal = nullptr;
    GameObject *ball = nullptr, *shadow = nullptr, *marker = nullptr, *line = nullptr, *canvas_object = nullptr;
    // Where the aim line's dots stand, on the ground.
    std::vector<glm::vec3> dots() const {
        std::vector<glm::vec3> out;
        for (std::size_t i = 0; i < line->child_count(); ++i) out.push_back(line->child(i)->position());
        return out;
    }
    GoalProbe* probe = nullptr;
    ShotSequence* seq = nullptr;
    Goalkeeper* keeper = nullptr;
    Slider* slider = nullptr;
    Canvas* canvas = nullptr;
    ShotPad* pad = nullptr;
};

TEST_F(FootballKit, AGoalRaisesTheCounterCallsTheControllerAndLogsGoalThenHitted) {
    build(false);
    swipe(0, 250);
    play_out();
    EXPECT_EQ(seq->outcome, "goal");
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(probe->calls, 1);
    EXPECT_EQ(probe->ends, 1);
    EXPECT_EQ(log_count("Goal"), 1);
    EXPECT_EQ(log_count("hitted"), 1);
    const auto& lines = debug_log().lines();
    // Finds the first line with this text, or the end if there is none. A missing "hitted" would
    // also sort after "Goal", which is why the counts are checked first.
    auto at = [&](const char* t) {
        return std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.text == t; });
    };
    EXPECT_LT(at("Goal"), at("hitted"));
}

TEST_F(FootballKit, AMissLogsOnlyHittedAndCountsNothing) {
    build(false);
    // At 45 degrees the ball would be 11 m to the side by the time it has gone 11 m up the pitch,
    // against a post at 3.66 m.
    swipe(200, 200);  // 45 degrees: far wide
    play_out();
    EXPECT_EQ(seq->outcome, "missed");
    EXPECT_EQ(probe->count, 0);
    EXPECT_EQ(probe->calls, 0);
    // The end of the shot is reported for a miss as well as for a goal.
    EXPECT_EQ(probe->ends, 1);
    EXPECT_EQ(log_count("Goal"), 0);
    EXPECT_EQ(log_count("hitted"), 1);
}

TEST_F(FootballKit, TheSameSwipeTwiceGivesTheSameShot) {
    build(true, 0.6f);
    auto shoot = [&] {
        swipe(60, 270);
        play_out();
        const glm::vec3 at = ball->position();
        const std::string o = seq->outcome;
        // Without the reset the sequence would still be in its judged phase and the second swipe
        // would be refused. The ball's place is read before it, because resetting puts the ball
        // back on the spot.
        seq->reset_shot();
        return std::make_pair(o, at);
    };
    const auto a = shoot(), b = shoot();
    EXPECT_EQ(a.first, b.first);
    EXPECT_NEAR(glm::length(a.second - b.second), 0, 1e-5f);
    // The reset readies the next shot but keeps the running count of shots.
    EXPECT_EQ(seq->shots, 2);
}

TEST_F(FootballKit, TheKeeperPanelSetsHisLevelAndAHighLevelSaves) {
    build(true, 0.8f);
    EXPECT_EQ(keeper->level, 8);
    slider->set_value(1);
    // The keeper follows the slider between shots, and needs a frame to pick up the new value.
    frames(1);
    EXPECT_EQ(keeper->level, 10);
    swipe(0, 250);
    play_out();
    EXPECT_EQ(seq->keeper_level, 10);
    EXPECT_EQ(seq->outcome, "saved");
    EXPECT_EQ(probe->count, 0);
    EXPECT_EQ(log_count("hitted"), 1);
}

TEST_F(FootballKit, SlowMotionWhileTheShotPlaysAndTheNextShotTwoSecondsLater) {
    build(false);
    swipe(0, 250);
    // The scale changes with the kick itself, before another frame has run.
    EXPECT_DOUBLE_EQ(engine->time().time_scale, seq->slow_motion);
    play_out();
    const double judged = engine->time().unscaled_time;
    while (seq->phase == ShotPhase::Judged) frames(1);
    // The pause is measured on the unscaled clock, so slow motion does not lengthen it. The
    // tolerance is one and a half frames, as the end can only be seen on a frame boundary.
    EXPECT_NEAR(engine->time().unscaled_time - judged, 2.0, 1.5 / 60);
    EXPECT_EQ(seq->phase, ShotPhase::Ready);
    EXPECT_DOUBLE_EQ(engine->time().time_scale, 1.0);
    EXPECT_NEAR(ball->position().z, 0, 1e-4);  // back on the spot
}

TEST_F(FootballKit, AScaleSetByTheGameDuringTheShotOutlivesTheReset) {
    build(false);
    swipe(0, 250);
    engine->set_time_scale(0.01);  // a pause menu opens
    seq->reset_shot();
    // The reset may undo only the slow motion that the shot itself set. Putting 1.0 back
    // regardless would set the game running behind an open pause menu.
    EXPECT_DOUBLE_EQ(engine->time().time_scale, 0.01);
    // A kick while the game is slowed by someone else leaves their scale alone.
    engine->set_time_scale(0.2);
    swipe(0, 250);
    EXPECT_DOUBLE_EQ(engine->time().time_scale, 0.2);
}

TEST_F(FootballKit, TheBallShowsItsHeightAndTheAimMarkerItsAim) {
    build(false);
    const glm::vec2 size = ball->get_component<Visual>()->size;
    ASSERT_TRUE(pad->pointer_down({640, 600}));
    pad->pointer_move({640, 400});
    EXPECT_TRUE(marker->active_self());
    EXPECT_NEAR(marker->position().x, 0, 1e-4);
    EXPECT_GT(marker->position().z, 0.3f);
    pad->pointer_up({640, 340});
    EXPECT_FALSE(marker->active_self());
    float highest = 0;
    glm::vec2 biggest{0};
    glm::vec3 shadow_then{0}, ball_then{0};
    while (seq->phase == ShotPhase::InPlay) {
        frames(1);
        // Size, shadow and ball are noted in the same frame, the one at the top of the flight, so
        // that the checks below compare values that belong together.
        if (ball->position().y > highest) {
            highest = ball->position().y;
            biggest = ball->get_component<Visual>()->size;
            shadow_then = shadow->position();
            ball_then = ball->position();
        }
    }
    ASSERT_GT(highest, 0.5f);
    EXPECT_GT(biggest.x, size.x);
    EXPECT_NEAR(shadow_then.y, 0, 1e-4);
    EXPECT_GT(shadow_then.x, ball_then.x);  // slid away over the ground
}

// The aim line is the course the kick will fly (no keeper): from the spot to
// the goal line, to the side the swipe aims, bending as the swipe bows, its
// dots larger where the ball is higher; it goes with the kick.
TEST_F(FootballKit, TheAimLineFollowsTheCourseTheSwipeWillGiveTheBall) {
    build(true, 1);
    struct Case {
        const char* what;
        std::vector<glm::vec2> path;
    };
    const glm::vec2 o{640, 600};
    for (const Case& c : {Case{"straight", {o, o + glm::vec2(0, -300)}},
                          Case{"to the right", {o, o + glm::vec2(60, -300)}},
                          Case{"bowing left", {o, o + glm::vec2(-40, -150), o + glm::vec2(0, -300)}}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(pad->pointer_down(c.path.front()));
        for (std::size_t i = 1; i < c.path.size(); ++i) pad->pointer_move(c.path[i]);
        ASSERT_TRUE(line->active_self());
        // The expected course goes through the same steps as the real one, from path to swipe to
        // kick, and is then flown without a keeper, although the scene has one at the top level.
        const Swipe s = pad->read_swipe(c.path);
        const Kick k = seq->kick_for(s.direction, s.power, s.curve);
        ShotFlight f(k, goal->shape());
        f.play_out();
        ASSERT_TRUE(f.crossing());
        const std::vector<glm::vec3> d = dots();
        // The last dot is where the ball meets the goal line; the dots go
        // up the pitch one after another.
        EXPECT_NEAR(d.back().z, 11, 0.05f);
        EXPECT_NEAR(d.back().x, f.crossing()->x, 0.05f);
        for (std::size_t i = 1; i < d.size(); ++i) EXPECT_GT(d[i].z, d[i - 1].z) << i;
        if (c.path.size() == 3) {
            // Bowed left: kicked straight, it bends away to the left, so its
            // course is a curve, not a line aimed to the left.
            const glm::vec3 mid = d[d.size() / 2];
            EXPECT_LT(d.back().x, -0.2f);
            // The chord from the spot to the last dot gives the x of a straight shot at the middle
            // dot's z. With the last dot at (-1, 11) and the middle one at z = 5.5 that is -0.5,
            // and the dot must lie right of -0.45 to show a bend.
            EXPECT_GT(mid.x, d.back().x * mid.z / d.back().z + 0.05f);
        }
        // Cancelling ends the aim without a kick, which leaves the sequence ready for the next
        // case.
        pad->pointer_cancel();
        EXPECT_FALSE(line->active_self());
    }
    // A lofted shot's dots grow with its height, and the kick takes the line away.
    ASSERT_TRUE(pad->pointer_down(o));
    pad->pointer_move(o + glm::vec2(0, -420));
    float biggest = 0;
    for (std::size_t i = 0; i < line->child_count(); ++i)
        biggest = std::max(biggest, line->child(i)->get_component<Visual>()->size.x);
    EXPECT_GT(biggest, 0.21f);
    pad->pointer_up(o + glm::vec2(0, -420));
    EXPECT_EQ(seq->shots, 1);
    EXPECT_FALSE(line->active_self());
}

// A shot too weak to reach the goal ends its line where the ball stops.
TEST_F(FootballKit, AWeakShotsAimLineEndsShortOfTheGoal) {
    build(false);
    // At zero power the kick falls back on the minimum speed and elevation, so lowering both makes
    // a shot that rolls to a stop before the goal.
    seq->min_speed = 4;
    seq->min_elevation = 0;
    seq->aim(0, 0);
    ASSERT_TRUE(line->active_self());
    const std::vector<glm::vec3> d = dots();
    EXPECT_LT(d.back().z, 9);
    EXPECT_GT(d.back().z, d.front().z);
    seq->stop_aiming();
    EXPECT_FALSE(line->active_self());
}

TEST_F(FootballKit, ASwitchedOffCanvasStopsShooting) {
    build(false);
    canvas->set_enabled(false);
    EXPECT_FALSE(pad->pointer_down({640, 600}));
    // Holding and letting go of the button would normally charge and kick, so this checks that the
    // keyboard is cut off along with the touch.
    Input::get().set_axis("Fire1", 1);
    frames(30);
    Input::get().set_axis("Fire1", 0);
    frames(2);
    EXPECT_EQ(seq->shots, 0);
    // Switched off under a finger already down: the lift kicks nothing.
    canvas->set_enabled(true);
    ASSERT_TRUE(pad->pointer_down({640, 600}));
    canvas->set_enabled(false);
    pad->pointer_up({640, 300});
    EXPECT_EQ(seq->shots, 0);
}

TEST_F(FootballKit, OneShotAtATime) {
    build(false);
    swipe(0, 250);
    EXPECT_FALSE(pad->pointer_down({640, 600}));
    // Calling the sequence directly is refused too, so the rule does not rest on the pad alone.
    EXPECT_FALSE(seq->kick(0, 0.5f));
    EXPECT_EQ(seq->shots, 1);
}

TEST_F(FootballKit, TheKeyboardAimsAndSpaceChargesThePower) {
    build(false);
    Input::get().set_axis("Horizontal", 1);
    frames(30);  // half a second at 30 degrees a second
    Input::get().set_axis("Horizontal", 0);
    // A frame turns the aim by 30 / 60 = 0.5 degrees, so the tolerance allows for one frame more
    // or less.
    EXPECT_NEAR(pad->direction, 15, 0.6f);
    Input::get().set_axis("Fire1", 1);
    frames(36);  // 0.6 s of the 1.2 s charge
    EXPECT_NEAR(pad->power, 0.5f, 0.02f);
    EXPECT_TRUE(marker->active_self());
    EXPECT_TRUE(line->active_self());
    EXPECT_GT(dots().back().x, 2) << "the keyboard's aim, 15 degrees right, shows on the line";
    Input::get().set_axis("Fire1", 0);
    // Releasing the button is what kicks, and the pad sees the release on its next frame.
    frames(1);
    EXPECT_EQ(seq->shots, 1);
    play_out();
    ASSERT_TRUE(seq->flight()->crossing());
    // 15 degrees over 11 m comes to 11 * tan(15) = 2.95 m to the side.
    EXPECT_NEAR(seq->flight()->crossing()->x, 11 * std::tan(15 / k_degrees), 0.4f);
}

TEST(FootballPad, TheSwipePathGivesDirectionPowerAndCurve) {
    ShotPad pad;
    struct Case {
        const char* name;
        std::vector<glm::vec2> path;
        bool shot;
        float direction, power, curve;
    };
    const glm::vec2 o{640, 600};
    // The powers fit (length - 40) / 380, held at 1: 230 pixels give 0.5 and 420 give 1, while the
    // 22 pixel tap is too short to be a shot. The length is the straight distance from first to
    // last point, so the bowed paths count as 300 pixels and give 0.684. Their 25 pixel bow is a
    // twelfth of that length and reads as a curve of a third, positive to the right.
    for (const Case& c : {
             Case{"a tap", {o, o + glm::vec2(10, -20)}, false, 0, 0, 0},
             Case{"straight up, full power", {o, o + glm::vec2(0, -420)}, true, 0, 1, 0},
             Case{"longer is no more", {o, o + glm::vec2(0, -700)}, true, 0, 1, 0},
             Case{"half power", {o, o + glm::vec2(0, -230)}, true, 0, 0.5f, 0},
             Case{"up and right", {o, o + glm::vec2(200, -200)}, true, 45, 0.64f, 0},
             Case{"bowing right", {o, o + glm::vec2(25, -150), o + glm::vec2(0, -300)}, true, 0, 0.684f, 1.0f / 3},
             Case{"bowing left", {o, o + glm::vec2(-25, -150), o + glm::vec2(0, -300)}, true, 0, 0.684f, -1.0f / 3},
         }) {
        SCOPED_TRACE(c.name);
        const Swipe s = pad.read_swipe(c.path);
        EXPECT_EQ(s.shot, c.shot);
        EXPECT_NEAR(s.direction, c.direction, 0.01f);
        EXPECT_NEAR(s.power, c.power, 0.005f);
        EXPECT_NEAR(s.curve, c.curve, 0.005f);
    }
}

}  // namespace
}  // namespace hs::test
