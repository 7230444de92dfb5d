#pragma once
// The grid walk by rows: the innermost level of a pass walked as a whole row at a time,
// its points either packed into blocks for the block scoring, rows one after the other
// across the blocks, or, for grids of whole numbers, laid into the lanes of a tile, of
// which only three amounts change. The search and its benchmark share it.
#include "calculation/scoring.h"
#include "calculation/search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

    // A row of the innermost level: item `inner` takes 0, step, ..., (count - 1) x step
    // (whole numbers, so these products are the sums the walk adds up), item `last` the
    // rest left by each, every other item its amount in c. Written four lanes at a time,
    // up to three lanes beyond the row, which the next row or the end of the block
    // overwrites.
    void row(const float* c, int inner, int last, float step, float rest, int count)
    {
        int first = 0;  // the row's first value not yet packed
        while (count > 0) {
            const int take = std::min(count, kBlockLanes - fill);
            for (int k = 0; k < n_; ++k) {
                if (k == inner || k == last)
                    continue;
                const v4 v = v4{} + c[k];
                for (int l = 0; l < take; l += 4)
                    store(&block.c[k][fill + l], v);
            }
            const v4 iota = {0, 1, 2, 3};
            for (int l = 0; l < take; l += 4) {
                const v4 a = (iota + static_cast<float>(first + l)) * step;
                store(&block.c[inner][fill + l], a);
                store(&block.c[last][fill + l], rest - a);
            }
            fill += take;
            first += take;
            count -= take;
            if (fill == kBlockLanes)
                full();
        }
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
    typedef float v4 __attribute__((vector_size(16)));
    static void store(float* p, const v4& v) { std::memcpy(p, &v, sizeof v); }
    void full()
    {
        fill = 0;
        consume_(kBlockLanes, kBlockLanes);
    }

    int n_;
    Consume& consume_;
};

// The innermost level of a pass with a whole bound and step: its item, the item that
// takes the rest, and the number of its values for a rest.
struct InnerLevel {
    int item = 0;
    int last = 0;
    float bound = 0;
    float step = 1;
    int values = 0;  // values at most the bound
    // The quotient of a whole number w from 0 to 2^20 by the step is (w x magic) >> 40:
    // magic exceeds 2^40 / step by less than 1, so w x magic / 2^40 exceeds w / step by
    // less than 2^-20, less than what w / step lacks of the next whole number (at least
    // 1 / step; whole grids' steps and bounds are at most 10^6, below 2^20).
    std::uint64_t magic = 0;

    InnerLevel(const GridPlan& plan, const int* pos)
        : item(pos[plan.n - 2]), last(pos[plan.n - 1]), bound(plan.limit[item]), step(plan.step[item])
    {
        const auto wholeStep = static_cast<std::uint64_t>(step);
        values = static_cast<int>(bound) / static_cast<int>(wholeStep) + 1;
        magic = ((std::uint64_t{1} << 40) + wholeStep - 1) / wholeStep;
    }
    // The values 0, step, ... at most the bound and the rest (0 or more): a whole value
    // is at most the rest exactly when it is at most the rest's whole part, and a rest
    // beyond the bound allows every value. No branch: rows of every length follow each
    // other.
    int points(float rest) const
    {
        const auto whole = static_cast<std::uint64_t>(std::min(rest, bound));
        return static_cast<int>((whole * magic) >> 40) + 1;
    }
};

// Walks the levels of a pass from position j (at most n - 2) by rows of the innermost.
template <class Packer>
void walkRows(const GridPlan& plan, const int* pos, const InnerLevel& inner, float* c, int j, float rest,
              Packer& packer)
{
    if (j == plan.n - 2) {
        packer.row(c, inner.item, inner.last, inner.step, rest, inner.points(rest));
        return;
    }
    const int item = pos[j];
    const float bound = plan.limit[item];
    const float step = plan.step[item];
    for (float a = 0; a <= bound; a = a + step) {
        const float r = rest - a;
        if (r < 0)
            break;  // larger amounts only leave less
        c[item] = a;
        walkRows(plan, pos, inner, c, j + 1, r, packer);
    }
}

// Walks one piece of the grid into the packer: by rows when the grid's amounts are whole
// numbers, else point by point.
template <class Packer>
void packTask(const GridPlan& plan, const GridTask& task, bool whole, Packer& packer)
{
    if (!whole || plan.n == 1) {
        auto sink = [&packer](const float* c) { packer.point(c); };
        walkTask(plan, task, sink);
        return;
    }
    float c[7];
    for (int k = 0; k < 7; ++k)
        c[k] = task.c[k];
    int pos[7];
    passOrder(plan.n, task.pass, pos);
    if (task.rest < 0)
        return;
    walkRows(plan, pos, InnerLevel(plan, pos), c, task.depth, task.rest, packer);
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
        d_ = 0;
        const InnerLevel inner(plan_, pos_);
        if (task.depth >= n - 2) {
            // One row, its b fixed by the piece (none with two items): the item keeps the
            // piece's amount, and the tile's rest is the piece's.
            roles.b = -1;
            lanes.rest = task.rest;
            row(0.0f, task.rest, inner);
            flush();
            return;
        }
        level(task.depth, task.rest, inner);
    }

private:
    typedef float v4 __attribute__((vector_size(16)));
    static void store(float* p, const v4& v) { std::memcpy(p, &v, sizeof v); }
    // The longest row written over a fixed span: the lanes have room for it beyond the
    // last lane a row may start on.
    static constexpr int kShortRow = 32;
    static_assert(kShortRow <= kLaneSlack);

    void level(int j, float rest, const InnerLevel& inner)
    {
        const int item = pos_[j];
        const float bound = plan_.limit[item];
        const float step = plan_.step[item];
        if (j == tileTop_)
            lanes.rest = rest;
        if (j == plan_.n - 3) {
            rows(rest, bound, step, inner);
        } else {
            for (float a = 0; a <= bound; a = a + step) {
                const float r = rest - a;
                if (r < 0)
                    break;  // larger amounts only leave less
                if (item == roles.d)
                    d_ = a;
                else
                    c[item] = a;
                level(j + 1, r, inner);
            }
        }
        if (j == tileTop_)
            flush();
    }

    // The rows of b = 0, step, ... with the rest left after each. A row shorter than
    // kShortRow that ends before the lanes are full is written whole vectors at a time
    // over a span as long as the longest row, whatever its own length (the next row
    // overwrites what lies beyond it): the same stores for every row, so no row's length
    // decides a branch. Other rows are written as they come.
    void rows(float rest, float bound, float step, const InnerLevel& inner)
    {
        const int span = (inner.values + 3) / 4 * 4;
        const bool shortRows = span <= kShortRow;
        v4 as[kShortRow / 4];  // the values of a, the same in every short row
        const v4 iota = {0, 1, 2, 3};
        for (int l = 0; l < kShortRow; l += 4)
            as[l / 4] = (iota + static_cast<float>(l)) * inner.step;
        const v4 ds = v4{} + d_;
        int f = fill;  // kept apart from the lanes, which the stores may alias
        for (float b = 0; b <= bound; b = b + step) {
            const float r = rest - b;
            if (r < 0)
                break;  // larger amounts only leave less
            const int count = inner.points(r);
            if (shortRows && f + count < kBlockLanes) {
                const v4 bs = v4{} + b;
                for (int l = 0; l < span; l += 4) {
                    store(&lanes.b[f + l], bs);
                    store(&lanes.d[f + l], ds);
                    store(&lanes.a[f + l], as[l / 4]);
                }
                f += count;
            } else {
                fill = f;
                row(b, r, inner);
                f = fill;
            }
        }
        fill = f;
    }

    // The row of the innermost level with b and the rest left after it: a takes 0, step,
    // ... (whole numbers, so these products are the sums the walk adds up). Written four
    // lanes at a time, up to three lanes beyond the row, which the next row overwrites.
    void row(float b, float rest, const InnerLevel& inner)
    {
        int count = inner.points(rest);
        int first = 0;
        const v4 bs = v4{} + b;
        const v4 ds = v4{} + d_;
        const v4 iota = {0, 1, 2, 3};
        while (count > 0) {
            const int take = std::min(count, kBlockLanes - fill);
            for (int l = 0; l < take; l += 4) {
                store(&lanes.b[fill + l], bs);
                store(&lanes.d[fill + l], ds);
                store(&lanes.a[fill + l], (iota + static_cast<float>(first + l)) * inner.step);
            }
            fill += take;
            first += take;
            count -= take;
            if (fill == kBlockLanes)
                flush();
        }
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
    float d_ = 0;      // the amount of the role d in the rows being written
};

}  // namespace talvenor::calc
