// The path planner on a small floor plan built straight in the physics
// world: a room whose only way in is a doorway in its east wall, and beside
// the doorway a pocket that leads nowhere.
//
//        y
//   3  +------------+--+
//      |            |  |  <- the pocket (dead end), open to the east
//      |    room    +--+ 1.5
//      |            |
//      |           door (y -w/2 .. w/2 at x = 3)
//      |            |
//  -3  +------------+
//     -3            3       x
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/nav/walk_grid.h"
#include "platform/physics/physics_world.h"

using namespace hs;

namespace {

constexpr float k_radius = 0.35f;  // the family's bodies

struct FloorPlan {
    PhysicsWorld world;
    std::uint64_t next_key = 1;

    void wall(glm::vec2 a, glm::vec2 b) {
        BodyDef def;
        def.position = (a + b) * 0.5f;
        BodyId id = world.create_body(def, next_key++);
        ShapeDef box;
        box.half_extents = glm::max(glm::abs(b - a) * 0.5f, glm::vec2(0.1f));
        world.add_shape(id, box, next_key++);
    }

    explicit FloorPlan(float door_width) {
        wall({-3, 3}, {3, 3});
        wall({-3, -3}, {3, -3});
        wall({-3, -3}, {-3, 3});
        wall({3, door_width / 2}, {3, 3});
        wall({3, -3}, {3, -door_width / 2});
        // the pocket beside the door
        wall({3, 1.5f}, {5, 1.5f});
        wall({3, 3}, {5, 3});
        world.step(0.02f);  // shapes join the broad phase
    }

    WalkGrid grid(float clearance) const {
        Aabb area{{-6, -6}, {6, 6}};
        WalkGrid g(area, 0.1f);
        for (const ShapeOutline& s : world.solid_shapes(area)) g.block(s, clearance);
        return g;
    }

    // Every point along the path keeps the body off the walls.
    bool body_fits_along(const NavPath& p) const {
        for (std::size_t i = 1; i < p.points.size(); ++i)
            for (float t = 0; t <= 1.0f; t += 0.05f)
                if (world.circle_hits_solid(glm::mix(p.points[i - 1], p.points[i], t), k_radius - 0.01f)) return false;
        return true;
    }
};

bool passes_the_door(const NavPath& p, float door_width) {
    for (std::size_t i = 1; i < p.points.size(); ++i) {
        glm::vec2 a = p.points[i - 1], b = p.points[i];
        if ((a.x - 3) * (b.x - 3) > 0) continue;  // does not cross x = 3
        float t = (3 - a.x) / (b.x - a.x);
        float y = a.y + t * (b.y - a.y);
        if (std::fabs(y) < door_width / 2) return true;
    }
    return false;
}

std::string dump(const NavPath& p) {
    std::string s;
    for (glm::vec2 q : p.points) s += " (" + std::to_string(q.x) + ", " + std::to_string(q.y) + ")";
    return s;
}

struct Case {
    const char* what;
    float door_width;
    glm::vec2 from;
    glm::vec2 to;
    bool reachable;
};

class WalkGridPlan : public ::testing::TestWithParam<Case> {};

TEST_P(WalkGridPlan, FindsTheWayThroughTheDoorOrSaysThereIsNone) {
    const Case c = GetParam();
    FloorPlan plan(c.door_width);
    WalkGrid grid = plan.grid(k_radius + 0.05f);
    auto path = grid.find_path(c.from, NavGoal::point(c.to, 0.2f));
    ASSERT_EQ(path.has_value(), c.reachable) << c.what;
    if (!path) return;
    EXPECT_EQ(path->points.front(), c.from);
    EXPECT_LT(glm::length(path->points.back() - c.to), 0.3f);
    EXPECT_TRUE(plan.body_fits_along(*path)) << c.what;
    EXPECT_TRUE(passes_the_door(*path, c.door_width)) << c.what;
    // Pulled straight: a few corners (a wall end takes a few to round), not
    // a staircase of cells, and no
    // longer than the way round the pocket needs.
    EXPECT_LE(path->points.size(), 10u) << c.what << dump(*path);
    EXPECT_LT(path->length, glm::length(c.to - c.from) + 6.0f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, WalkGridPlan,
    ::testing::Values(Case{"from the far side of the yard", 1.2f, {5.5f, -4.5f}, {0, 0}, true},
                      // the room is straight ahead behind the pocket's back wall
                      Case{"from the back of the dead end", 1.2f, {3.8f, 2.25f}, {0, 0}, true},
                      Case{"out of the room", 1.2f, {-2, 2}, {5.5f, -5}, true},
                      Case{"pressed against the pocket's wall", 1.2f, {4.2f, 1.96f}, {-1, -1}, true},
                      Case{"a doorway narrower than the body", 0.6f, {5.5f, 0}, {0, 0}, false},
                      Case{"a goal inside a wall", 1.2f, {5.5f, 0}, {-3, 0}, false}));

TEST(WalkGrid, DearGroundIsWalkedRoundWhenTheWayRoundIsCheaper) {
    WalkGrid grid({{0, 0}, {10, 10}}, 0.1f);
    // A band of dear ground across the middle, with a cheap gap at the east end.
    grid.set_cost({{0, 4}, {8.5f, 4}, {8.5f, 6}, {0, 6}}, 20.0f);
    auto path = grid.find_path({1, 1}, NavGoal::point({1, 9}, 0.1f));
    ASSERT_TRUE(path);
    float east = 0;
    for (glm::vec2 p : path->points) east = std::max(east, p.x);
    EXPECT_GT(east, 8.5f);
    // With the gap closed the band is crossed straight.
    grid.set_cost({{0, 4}, {10, 4}, {10, 6}, {0, 6}}, 20.0f);
    path = grid.find_path({1, 1}, NavGoal::point({1, 9}, 0.1f));
    ASSERT_TRUE(path);
    EXPECT_LT(path->length, 8.5f);
}

TEST(WalkGrid, AnAreaTooLargeForItsCellsGetsCoarserCells) {
    WalkGrid grid({{0, 0}, {5000, 5000}}, 0.1f);
    EXPECT_LE(std::size_t(grid.dimensions().x) * std::size_t(grid.dimensions().y), WalkGrid::k_max_cells);
    EXPECT_GT(grid.cell_size(), 0.1f);
    EXPECT_TRUE(grid.find_path({10, 10}, NavGoal::point({4000, 4000}, 5)));
}

}  // namespace
