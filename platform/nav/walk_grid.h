#pragma once
// Finding a way across the ground plane, on foot or at the wheel.
//
// A WalkGrid covers a box of the plane with square cells. Solid shapes
// (walls, furniture, trees, parked cars: the physics world's solid_shapes)
// block every cell whose centre comes closer to them than the walker's
// clearance (its radius plus a margin), so the centre of a body that keeps
// to free cells never touches a wall. Cells also carry a cost per metre (1
// unless set): a car's planner makes the ground off the road dear, a
// walker's the zones it must not wander into.
//
// find_path() searches the free cells with A* (eight neighbours; a diagonal
// step only where both cells beside it are free, so a path never squeezes
// between two corners) for the cheapest way from a point to any cell of a
// goal area, then pulls the cell path straight wherever the straight line
// keeps to free cells no dearer than its ends. A start inside a blocked cell
// (a body pressed against a wall) first steps to the nearest free cell.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/physics_world.h"

namespace hs {

// Where a path may end: cells whose centre lies in the polygon or within
// `reach` of it. A single point is a one-corner polygon.
struct NavGoal {
    std::vector<glm::vec2> polygon;
    float reach = 0;

    static NavGoal point(glm::vec2 p, float reach = 0) { return {{p}, reach}; }
    static NavGoal circle(glm::vec2 centre, float radius, float reach = 0);
};

struct NavPath {
    std::vector<glm::vec2> points;  // from the start to the goal, corners only
    float length = 0;               // metres
    float cost = 0;                 // metres weighted by the cells' costs
    bool complete = true;           // false: as near the goal as the way goes
};

enum class PathEnd { GoalOnly, AsNearAsPossible };

class WalkGrid {
public:
    // Grids larger than this many cells get coarser cells instead.
    static constexpr std::size_t k_max_cells = 4'000'000;

    WalkGrid(const Aabb& area, float cell);

    // Blocks the cells whose centre is inside the shape or closer to it
    // than `clearance`.
    void block(const ShapeOutline& shape, float clearance);
    // Every cell whose centre is inside the (convex or not) polygon, or
    // within `margin` of it, costs `cost` per metre; free or blocked stays.
    void set_cost(const std::vector<glm::vec2>& polygon, float cost, float margin = 0);
    // Cells within `distance` of the shape cost at least `cost`: a car keeps
    // off the posts of a gate and goes through its middle.
    void raise_cost_near(const ShapeOutline& shape, float distance, float cost);
    void set_cost_everywhere(float cost);

    bool walkable(glm::vec2 p) const;
    float cost_at(glm::vec2 p) const;  // of the cell there; 0 off the grid
    float cell_size() const { return m_cell; }
    glm::ivec2 dimensions() const { return {m_width, m_height}; }
    const Aabb& area() const { return m_area; }

    // The cheapest way from `from` into the goal, or nothing when there is
    // none (walled off, or the start is boxed in). AsNearAsPossible: when
    // the goal is walled off, the way to the free cell nearest it (a shut
    // door in front of the goal), marked incomplete.
    std::optional<NavPath> find_path(glm::vec2 from, const NavGoal& goal, PathEnd end = PathEnd::GoalOnly) const;
    // Whether the straight line keeps to free cells.
    bool clear_line(glm::vec2 a, glm::vec2 b) const;

private:
    int index_of(glm::ivec2 c) const { return c.y * m_width + c.x; }
    bool inside(glm::ivec2 c) const { return c.x >= 0 && c.y >= 0 && c.x < m_width && c.y < m_height; }
    glm::ivec2 cell_of(glm::vec2 p) const;
    glm::vec2 centre_of(glm::ivec2 c) const;
    bool free(glm::ivec2 c) const { return inside(c) && !m_blocked[std::size_t(index_of(c))]; }
    // Whether the line keeps to free cells no dearer than `max_cost`.
    bool straight(glm::vec2 a, glm::vec2 b, float max_cost) const;
    std::optional<glm::ivec2> nearest_free(glm::ivec2 from, int max_ring) const;
    template <class Fn>
    void for_cells_near(const std::vector<glm::vec2>& points, float margin, Fn&& fn);

    Aabb m_area;
    float m_cell = 0.1f;
    int m_width = 0, m_height = 0;
    std::vector<std::uint8_t> m_blocked;
    std::vector<float> m_cost;
};

// Distance from a point to a polygon (0 inside); a one-corner polygon is a
// point, two corners a segment.
float distance_to_polygon(glm::vec2 p, const std::vector<glm::vec2>& polygon);

}  // namespace hs
