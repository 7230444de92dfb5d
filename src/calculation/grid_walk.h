#pragma once
// The grid walk by rows: the innermost level of a pass walked as a whole row at a time
// and its points packed into blocks for the block scoring, rows one after the other
// across the blocks. The search and its benchmark share it.
#include "calculation/scoring.h"
#include "calculation/search.h"

#include <algorithm>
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
    int wholeStep = 1;

    InnerLevel(const GridPlan& plan, const int* pos)
        : item(pos[plan.n - 2]), last(pos[plan.n - 1]), bound(plan.limit[item]), step(plan.step[item])
    {
        wholeStep = static_cast<int>(step);
        values = static_cast<int>(bound) / wholeStep + 1;
    }
    // The values 0, step, ... at most the bound and the rest (0 or more): a whole value
    // is at most the rest exactly when it is at most the rest's whole part.
    int points(float rest) const
    {
        if (rest >= bound)
            return values;
        return static_cast<int>(rest) / wholeStep + 1;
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

}  // namespace talvenor::calc
