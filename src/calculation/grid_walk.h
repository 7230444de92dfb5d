#pragma once
// The grid walk into the scoring's lanes: points packed into blocks for the block scoring,
// or, for grids of whole numbers, laid into the lanes of a tile, of which only three or
// four amounts change, rows of the innermost level one after the other. The search and
// its benchmark share it.
#include "calculation/scoring.h"
#include "calculation/search.h"

#include <algorithm>
#include <cstdint>

namespace talvenor::calc {

// Packs grid points into a block and hands every full block to consume(lanes).
template <class Consume>
class BlockPacker {
public:
    BlockPacker(int n, Consume& consume) : n_(n), consume_(consume) {}

    BlockIn block{};
    int fill = 0;

    // One point, c holding its amounts by item.
    void point(const float* c)
    {
        for (int k = 0; k < n_; ++k)
            block.c[k][fill] = c[k];
        if (++fill == kBlockLanes)
            full();
    }

    // Hands over a partly filled block: its lanes up to a whole vector repeat the last point.
    void finish()
    {
        if (fill == 0)
            return;
        const int lanes = (fill + kVectorLanes - 1) / kVectorLanes * kVectorLanes;
        for (int k = 0; k < n_; ++k)
            for (int l = fill; l < lanes; ++l)
                block.c[k][l] = block.c[k][fill - 1];
        const int points = fill;
        fill = 0;
        consume_(points, lanes);
    }

private:
    void full()
    {
        fill = 0;
        consume_(kBlockLanes, kBlockLanes);
    }

    int n_;
    Consume& consume_;
};

// Walks one piece of the grid point by point into the packer.
template <class Packer>
void packTask(const GridPlan& plan, const GridTask& task, Packer& packer)
{
    auto sink = [&packer](const float* c) { packer.point(c); };
    walkTask(plan, task, sink);
}

// Walks the points of a piece tile by tile (grids of whole numbers with two or more
// items): the positions before the last three (or four) keep the tile's amounts in c, the
// tile's rest is the one the walk had at its top level, and each point's d, b and a go
// into the lanes, rows one after the other; consume(points)
// gets the lanes whenever they are full and at the end of every tile, so that the lanes
// handed over never mix two tiles.
template <class Consume>
class TileFiller {
public:
    TileFiller(const GridPlan& plan, Consume& consume) : plan_(plan), consume_(consume) {}

    TileLanes lanes{};
    TileRoles roles;
    float c[7] = {};  // by item; the items of the roles take the lanes' amounts
    int fill = 0;

    // The amount of item k in lane l, as the walk gives it.
    float amount(int k, int l) const
    {
        if (k == roles.b)
            return lanes.b[l];
        if (k == roles.a)
            return lanes.a[l];
        if (k == roles.last) {
            const float d = roles.d >= 0 ? lanes.d[l] : 0.0f;
            const float b = roles.b >= 0 ? lanes.b[l] : 0.0f;
            return ((lanes.rest - d) - b) - lanes.a[l];
        }
        if (k == roles.d)
            return lanes.d[l];
        return c[k];
    }

    void run(const GridTask& task)
    {
        const int n = plan_.n;
        for (int k = 0; k < 7; ++k)
            c[k] = task.c[k];
        fill = 0;
        if (task.rest < 0)
            return;
        passOrder(n, task.pass, pos_);
        roles.a = pos_[n - 2];
        roles.last = pos_[n - 1];
        roles.b = n >= 3 ? pos_[n - 3] : -1;
        // With four items or more, a tile also spans the values of position n - 4 unless
        // the piece fixed it: fewer, fuller tiles.
        tileTop_ = std::max(task.depth, n - 4);
        roles.d = n >= 4 && task.depth <= n - 4 ? pos_[n - 4] : -1;
        // The rows' a: its values for a whole rest w are the quotient of min(w, bound)
        // by the step and one more, the quotient taken by the multiplier (see TileRows).
        const int a = roles.a;
        const auto step = static_cast<std::uint64_t>(plan_.step[a]);
        rows_.aBound = plan_.limit[a];
        rows_.aStep = plan_.step[a];
        rows_.aValues = static_cast<int>(plan_.limit[a]) / static_cast<int>(step) + 1;
        rows_.aMagic = ((std::uint64_t{1} << 40) + step - 1) / step;
        rows_.d = 0;
        if (task.depth >= n - 2) {
            // One row, its b fixed by the piece (none with two items): the item keeps the
            // piece's amount, and the tile's rest is the piece's.
            roles.b = -1;
            lanes.rest = task.rest;
            rows(task.rest, 0, 1);
            flush();
            return;
        }
        level(task.depth, task.rest);
    }

private:
    void level(int j, float rest)
    {
        const int item = pos_[j];
        const float bound = plan_.limit[item];
        const float step = plan_.step[item];
        if (j == tileTop_)
            lanes.rest = rest;
        if (j == plan_.n - 3) {
            rows(rest, bound, step);
        } else {
            for (float a = 0; a <= bound; a = a + step) {
                const float r = rest - a;
                if (r < 0)
                    break;  // larger amounts only leave less
                if (item == roles.d)
                    rows_.d = a;
                else
                    c[item] = a;
                level(j + 1, r);
            }
        }
        if (j == tileTop_)
            flush();
    }

    // The rows of b = 0, step, ... up to the bound with the rest left after each, the
    // lanes handed over whenever they are full.
    void rows(float rest, float bound, float step)
    {
        rows_.rest = rest;
        rows_.bound = bound;
        rows_.step = step;
        TileRowPlace place;
        while (writeTileRows(rows_, lanes, fill, place))
            flush();
    }

    void flush()
    {
        if (fill == 0)
            return;
        const int points = fill;
        fill = 0;
        consume_(points);
    }

    const GridPlan& plan_;
    Consume& consume_;
    int pos_[7] = {};
    int tileTop_ = 0;  // the level whose every value ends a tile
    TileRows rows_;    // the rows being written
};

}  // namespace talvenor::calc
