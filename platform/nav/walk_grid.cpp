/*
 * Builds a grid of blocked and priced cells over a rectangle and searches it for routes. Shapes
 * are stamped into two arrays of equal size, one of blocked flags and one of costs, by distances
 * measured from cell centres; find_path() then searches those arrays and straightens the result.
 * Blocking and pricing must come before the search that should see them, since a search reads the
 * arrays as they stand and keeps nothing for the next. The order of pricing calls matters too:
 * set_cost() overwrites, while raise_cost_near() only lifts.
 */
#include "platform/nav/walk_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace hs {

namespace {

constexpr float k_sqrt2 = 1.41421356f;

float distance_to_segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A segment of zero length would divide by zero, so it counts as the point a.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Casts a ray towards greater x and flips the answer at each edge it crosses, so an odd number of
// crossings means inside. Winding direction does not matter.
bool inside_polygon(glm::vec2 p, const std::vector<glm::vec2>& poly) {
    if (poly.size() < 3) return false;
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 a = poly[i], b = poly[j];
        // The first test holds only for edges that span p.y, which rules out level edges and with
        // them a division by zero in the second. A corner level with p counts as below it, so an
        // outline passing through that corner is crossed once, not twice.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace

float distance_to_polygon(glm::vec2 p, const std::vector<glm::vec2>& polygon) {
    if (polygon.empty()) return std::numeric_limits<float>::infinity();
    if (polygon.size() == 1) return glm::length(p - polygon[0]);
    if (inside_polygon(p, polygon)) return 0;
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        best = std::min(best, distance_to_segment(p, polygon[j], polygon[i]));
    return best;
}

NavGoal NavGoal::circle(glm::vec2 centre, float radius, float reach) {
    NavGoal g;
    g.reach = reach;
    constexpr int k_sides = 16;
    for (int i = 0; i < k_sides; ++i) {
        // The corners lie on the circle, so the polygon sits slightly inside it: at radius 1 the
        // middle of a side is about 0.98 from the centre.
        float a = 6.2831853f * float(i) / k_sides;
        g.polygon.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    return g;
}

WalkGrid::WalkGrid(const Aabb& area, float cell) {
    m_area.lower = glm::min(area.lower, area.upper);
    m_area.upper = glm::max(area.lower, area.upper);
    m_cell = std::isfinite(cell) && cell > 0.01f ? cell : 0.1f;
    // A flat area still gets one cell on each axis.
    glm::vec2 span = glm::max(m_area.upper - m_area.lower, glm::vec2(m_cell));
    // Too many cells for the area: coarser cells rather than a grid that
    // does not fit.
    while (double(std::ceil(span.x / m_cell)) * double(std::ceil(span.y / m_cell)) > double(k_max_cells)) m_cell *= 1.5f;
    // Rounding up lets the last row and column stick out past the area: a span of 1.0 with cells
    // of 0.3 takes 4 cells and reaches 1.2.
    m_width = int(std::ceil(span.x / m_cell));
    m_height = int(std::ceil(span.y / m_cell));
    m_blocked.assign(std::size_t(m_width) * std::size_t(m_height), 0);
    m_cost.assign(m_blocked.size(), 1.0f);
}

glm::ivec2 WalkGrid::cell_of(glm::vec2 p) const {
    glm::vec2 q = (p - m_area.lower) / m_cell;
    // A cast would truncate towards zero and put a point just left of the grid in column 0; floor
    // gives -1, which inside() rejects.
    return {int(std::floor(q.x)), int(std::floor(q.y))};
}

glm::vec2 WalkGrid::centre_of(glm::ivec2 c) const { return m_area.lower + (glm::vec2(c) + 0.5f) * m_cell; }

// Calls fn on the cells in the points' bounding box, grown by margin and clipped to the grid. This
// is only a coarse choice, so fn must test the exact distance itself.
template <class Fn>
void WalkGrid::for_cells_near(const std::vector<glm::vec2>& points, float margin, Fn&& fn) {
    if (points.empty()) return;
    glm::vec2 lo = points[0], hi = points[0];
    for (glm::vec2 p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // A box wholly off the grid leaves a beyond b on some axis, and the loops then visit nothing.
    glm::ivec2 a = glm::max(cell_of(lo - margin), glm::ivec2(0));
    glm::ivec2 b = glm::min(cell_of(hi + margin), glm::ivec2(m_width - 1, m_height - 1));
    for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x) fn(glm::ivec2(x, y));
}

void WalkGrid::block(const ShapeOutline& shape, float clearance) {
    clearance = std::max(0.0f, clearance);
    if (shape.kind == ShapeDef::Kind::Circle) {
        const float r = shape.radius + clearance;
        for_cells_near({shape.centre}, r, [&](glm::ivec2 c) {
            if (glm::length(centre_of(c) - shape.centre) < r) m_blocked[std::size_t(index_of(c))] = 1;
        });
        return;
    }
    for_cells_near(shape.corners, clearance, [&](glm::ivec2 c) {
        // Inside a polygon the distance is 0, which is not below a clearance of 0, so the second
        // test is what blocks the interior in that case.
        if (distance_to_polygon(centre_of(c), shape.corners) < clearance || inside_polygon(centre_of(c), shape.corners))
            m_blocked[std::size_t(index_of(c))] = 1;
    });
}

void WalkGrid::set_cost(const std::vector<glm::vec2>& polygon, float cost, float margin) {
    // Only finite costs above zero get into the grid, so each step adds to a path's cost and the
    // search's estimate stays usable.
    if (!std::isfinite(cost) || cost <= 0) return;
    for_cells_near(polygon, margin, [&](glm::ivec2 c) {
        if (distance_to_polygon(centre_of(c), polygon) <= margin) m_cost[std::size_t(index_of(c))] = cost;
    });
}

void WalkGrid::raise_cost_near(const ShapeOutline& shape, float distance, float cost) {
    if (!std::isfinite(cost) || cost <= 0 || !(distance > 0)) return;
    // Inside a circle d is negative and inside a polygon it is 0, so cells within the shape are
    // raised too.
    auto raise = [&](glm::ivec2 c, float d) {
        if (d <= distance) {
            float& k = m_cost[std::size_t(index_of(c))];
            // The dearer price wins, so overlapping shapes can be raised in any order.
            k = std::max(k, cost);
        }
    };
    if (shape.kind == ShapeDef::Kind::Circle) {
        for_cells_near({shape.centre}, shape.radius + distance,
                       [&](glm::ivec2 c) { raise(c, glm::length(centre_of(c) - shape.centre) - shape.radius); });
        return;
    }
    for_cells_near(shape.corners, distance, [&](glm::ivec2 c) { raise(c, distance_to_polygon(centre_of(c), shape.corners)); });
}

// Replaces the price of each cell, so it belongs before set_cost() and raise_cost_near(), whose
// work it would wipe out.
void WalkGrid::set_cost_everywhere(float cost) {
    if (std::isfinite(cost) && cost > 0) std::fill(m_cost.begin(), m_cost.end(), cost);
}

bool WalkGrid::walkable(glm::vec2 p) const { return free(cell_of(p)); }

float WalkGrid::cost_at(glm::vec2 p) const {
    glm::ivec2 c = cell_of(p);
    return inside(c) ? m_cost[std::size_t(index_of(c))] : 0.0f;
}

bool WalkGrid::straight(glm::vec2 a, glm::vec2 b, float max_cost) const {
    const float len = glm::length(b - a);
    // Samples lie at most half a cell apart: with cells of 0.5 a line of length 2 takes 8 steps,
    // so 9 samples with both ends. Two equal points still take one step, so their cell is tested.
    const int steps = std::max(1, int(std::ceil(len / (m_cell * 0.5f))));
    for (int i = 0; i <= steps; ++i) {
        glm::ivec2 c = cell_of(a + (b - a) * (float(i) / float(steps)));
        if (!free(c) || m_cost[std::size_t(index_of(c))] > max_cost + 1e-4f) return false;
    }
    return true;
}

bool WalkGrid::clear_line(glm::vec2 a, glm::vec2 b) const {
    // With an infinite limit only blocked cells and the grid's edge can break the line.
    return straight(a, b, std::numeric_limits<float>::infinity());
}

std::optional<glm::ivec2> WalkGrid::nearest_free(glm::ivec2 from, int max_ring) const {
    if (free(from)) return from;
    std::optional<glm::ivec2> best;
    float best_d = std::numeric_limits<float>::infinity();
    // Widens square rings around the cell and stops after the first that holds a free one;
    // max_ring bounds the search when there is none.
    for (int ring = 1; ring <= max_ring && !best; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx) {
                // Keeps to the ring's border, since the smaller rings covered its inside.
                if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
                glm::ivec2 c = from + glm::ivec2(dx, dy);
                // Within a ring the straight distance decides: on ring 2 the cell at (2, 0) scores
                // 4 and beats the corner at (2, 2) with 8.
                float d = float(dx * dx + dy * dy);
                if (free(c) && d < best_d) {
                    best_d = d;
                    best = c;
                }
            }
    return best;
}

std::optional<NavPath> WalkGrid::find_path(glm::vec2 from, const NavGoal& goal, PathEnd end) const {
    if (goal.polygon.empty() || m_width == 0) return std::nullopt;
    // A start pressed into a wall's margin steps out first, up to a metre.
    auto start = nearest_free(cell_of(from), std::max(1, int(std::ceil(1.0f / m_cell))));
    if (!start) return std::nullopt;

    const std::size_t n = m_blocked.size();
    // Prices the estimate of the way left. A dearer rate could overrate that way and make the
    // search miss the cheapest path.
    float min_cost = *std::min_element(m_cost.begin(), m_cost.end());
    std::vector<float> g(n, std::numeric_limits<float>::infinity());
    std::vector<std::int32_t> parent(n, -1);
    std::vector<std::uint8_t> closed(n, 0);
    // The goal's cells, marked once; the estimate of what is left is the way
    // to the goal's bounds (never more than the way to the goal itself).
    glm::vec2 lo = goal.polygon[0], hi = goal.polygon[0];
    for (glm::vec2 p : goal.polygon) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    std::vector<std::uint8_t> goal_cells(n, 0);
    {
        const glm::ivec2 a = glm::max(cell_of(lo - goal.reach), glm::ivec2(0));
        const glm::ivec2 b = glm::min(cell_of(hi + goal.reach), glm::ivec2(m_width - 1, m_height - 1));
        for (int y = a.y; y <= b.y; ++y)
            for (int x = a.x; x <= b.x; ++x)
                if (distance_to_polygon(centre_of({x, y}), goal.polygon) <= goal.reach)
                    goal_cells[std::size_t(index_of({x, y}))] = 1;
    }
    auto remaining = [&](glm::ivec2 c) {
        const glm::vec2 p = centre_of(c);
        // The gap to the goal's bounds on each axis, 0 between them: with bounds 2 to 4 and p.x at
        // 5, the x part is max(-3, 1, 0) = 1.
        const glm::vec2 d = glm::max(glm::max(lo - p, p - hi), glm::vec2(0.0f));
        return std::max(0.0f, glm::length(d) - goal.reach) * min_cost;
    };
    auto in_goal = [&](glm::ivec2 c) { return goal_cells[std::size_t(index_of(c))] != 0; };

    struct Open {
        float f;
        std::int32_t index;
        // priority_queue keeps the greatest element on top, so the comparison is reversed to bring
        // out the lowest f.
        bool operator<(const Open& o) const { return f > o.f; }
    };
    std::priority_queue<Open> open;
    const std::int32_t s = index_of(*start);
    g[std::size_t(s)] = 0;
    open.push({remaining(*start), s});
    std::int32_t found = -1;
    std::int32_t nearest = s;  // the closed cell nearest the goal
    float nearest_d = remaining(*start);
    static constexpr glm::ivec2 k_steps[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    while (!open.empty()) {
        const std::int32_t i = open.top().index;
        open.pop();
        // A cell is pushed again whenever a cheaper way to it turns up, and its older entries stay
        // queued. The cheapest comes out first; the rest are dropped here.
        if (closed[std::size_t(i)]) continue;
        closed[std::size_t(i)] = 1;
        const glm::ivec2 c{i % m_width, i / m_width};
        // Tested when the cell is taken out, not when it is pushed, because only now is its cost
        // known to be the lowest.
        if (in_goal(c)) {
            found = i;
            break;
        }
        // Nearness is judged by the estimate, so by straight distance to the goal's bounds and not
        // by the walk. On a tie the cell closed earlier stays.
        if (float d = remaining(c); d < nearest_d) {
            nearest_d = d;
            nearest = i;
        }
        for (const glm::ivec2 d : k_steps) {
            const glm::ivec2 nc = c + d;
            if (!free(nc)) continue;
            const bool diagonal = d.x != 0 && d.y != 0;
            if (diagonal && (!free({c.x + d.x, c.y}) || !free({c.x, c.y + d.y}))) continue;
            const std::int32_t ni = index_of(nc);
            if (closed[std::size_t(ni)]) continue;
            const float step = (diagonal ? k_sqrt2 : 1.0f) * m_cell;
            // Half the step is charged at each cell's price: a step of length 1 from cost 1 to
            // cost 3 adds 2.
            const float cost = g[std::size_t(i)] + step * 0.5f * (m_cost[std::size_t(i)] + m_cost[std::size_t(ni)]);
            if (cost < g[std::size_t(ni)]) {
                g[std::size_t(ni)] = cost;
                parent[std::size_t(ni)] = i;
                open.push({cost + remaining(nc), ni});
            }
        }
    }
    bool complete = true;
    // Without a goal cell the queue has run dry, so every cell reachable from the start was closed
    // and took part in the choice of nearest.
    if (found < 0) {
        if (end == PathEnd::GoalOnly) return std::nullopt;
        found = nearest;
        complete = false;
    }

    std::vector<glm::vec2> cells;
    // Parents lead from the end back to the start, whose own parent stays -1 and stops the walk;
    // hence the reversal.
    for (std::int32_t i = found; i >= 0; i = parent[std::size_t(i)]) cells.push_back(centre_of({i % m_width, i / m_width}));
    std::reverse(cells.begin(), cells.end());

    // Pull the cell path straight: from each corner on along the cells for
    // as long as they stay in plain view over ground no dearer than the two
    // ends.
    NavPath path;
    path.complete = complete;
    // The cost of the cell path as searched, whereas length is measured below on the straightened
    // points.
    path.cost = g[std::size_t(found)];
    path.points.push_back(from);
    // From a blocked start straight() would fail at its first sample, so the free cell stepped out
    // to becomes the corner from which pulling begins.
    if (glm::length(cells.front() - from) > m_cell * 0.5f && !walkable(from)) path.points.push_back(cells.front());
    std::size_t at = 0;
    glm::vec2 corner = path.points.back();
    while (at + 1 < cells.size()) {
        // The next cell is taken without a test, so each round advances and the loop ends.
        std::size_t next = at + 1;
        for (std::size_t j = at + 2; j < cells.size(); ++j) {
            float max_cost = std::max(cost_at(corner), cost_at(cells[j]));
            if (!straight(corner, cells[j], max_cost)) break;
            next = j;
        }
        corner = cells[next];
        path.points.push_back(corner);
        at = next;
    }
    // Round a corner in one turn rather than a few: each corner on to the
    // farthest later one in plain view.
    std::vector<glm::vec2> pulled{path.points.front()};
    for (std::size_t i = 0; i + 1 < path.points.size();) {
        std::size_t next = i + 1;
        // Tries the farthest point first, so the first hit is the one wanted; with none, the
        // following point serves.
        for (std::size_t j = path.points.size() - 1; j > i + 1; --j)
            if (straight(path.points[i], path.points[j], std::max(cost_at(path.points[i]), cost_at(path.points[j])))) {
                next = j;
                break;
            }
        pulled.push_back(path.points[next]);
        i = next;
    }
    path.points = std::move(pulled);
    for (std::size_t i = 1; i < path.points.size(); ++i) path.length += glm::length(path.points[i] - path.points[i - 1]);
    return path;
}

}  // namespace hs
