#pragma once
// Sheets as a plant's technician fills them, drawn at random from a fixed seed: the raw
// materials of compound fertilizers with their usual contents and prices, a grade with a
// small safety margin as design, loss rates, a filler or an additive as fixed rows, and
// the batch total of the strip. The rounding units stay at their start-up value 1.
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace talvenor::calc::testing {

struct RandomRow {
    double amount = 0;                  // fixed rows only
    std::array<double, 4> content{};    // N, P2O5, K2O, organic matter, percent
    double price = 0;                   // per ton
    bool ticked = true;
};

struct RandomSheet {
    std::vector<RandomRow> rows;
    std::array<double, 4> design{};
    std::array<double, 4> loss{};       // percent, one decimal
    int total = 1000;
    bool fixedTotal = true;
};

class RandomSheets {
public:
    explicit RandomSheets(std::uint32_t seed) : gen_(seed) {}

    RandomSheet next()
    {
        RandomSheet s;
        struct Grade {
            double n, p, k, organic;
        };
        static constexpr Grade kGrades[] = {
            {15, 15, 15, 0}, {16, 16, 16, 0}, {17, 17, 17, 0}, {20, 10, 10, 0}, {15, 10, 15, 0},
            {18, 8, 14, 0},  {14, 6, 10, 0},  {12, 6, 7, 15},  {13, 5, 7, 20},  {26, 10, 12, 0},
        };
        const Grade g = kGrades[pick(std::size(kGrades))];
        const std::array<double, 4> grade{g.n, g.p, g.k, g.organic};
        for (int x = 0; x < 4; ++x)
            s.design[x] = grade[x] > 0 ? grade[x] + tenth(0, 5) : 0;
        s.loss = {-tenth(0, 25), -tenth(0, 10), tenth(0, 5), grade[3] > 0 ? -tenth(0, 30) : 0};

        // Nitrogen, phosphate and potash carriers, one or two of each kind.
        s.rows.push_back(material(46, 0, 0, 0, 2000, 2600));  // urea
        if (chance(0.5))
            s.rows.push_back(chance(0.5) ? material(25, 0, 0, 0, 700, 1000)      // ammonium chloride
                                         : material(20.5, 0, 0, 0, 900, 1300));  // ammonium sulphate
        s.rows.push_back(chance(0.5) ? material(11, 44, 0, 0, 3000, 3800)        // MAP
                                     : material(18, 46, 0, 0, 3500, 4200));      // DAP
        if (chance(0.3))
            s.rows.push_back(material(0, 16, 0, 0, 600, 900));                   // superphosphate
        s.rows.push_back(chance(0.7) ? material(0, 0, 60, 0, 2500, 3300)         // potassium chloride
                                     : material(0, 0, 50, 0, 3300, 4200));       // potassium sulphate
        if (grade[3] > 0)
            s.rows.push_back(material(1.5, 1.5, 1.5, 45, 500, 900));             // organic base
        // The filler: ticked as an item most of the time, else a fixed row.
        RandomRow filler = material(0, 0, 0, 0, 100, 300);
        if (chance(0.25)) {
            filler.ticked = false;
            filler.amount = 10 * std::round(uniform(5, 25));
        }
        s.rows.push_back(filler);
        if (chance(0.4)) {
            RandomRow additive = material(0, 0, 0, 0, 1500, 3000);  // binder or trace elements
            additive.ticked = false;
            additive.amount = std::round(uniform(5, 30));
            s.rows.push_back(additive);
        }
        static constexpr int kTotals[] = {1000, 1000, 1000, 500, 2000};
        s.total = kTotals[pick(std::size(kTotals))];
        s.fixedTotal = chance(0.8);
        return s;
    }

private:
    double uniform(double a, double b) { return a + (b - a) * (static_cast<double>(gen_()) / 4294967296.0); }
    std::size_t pick(std::size_t count) { return static_cast<std::size_t>(uniform(0, static_cast<double>(count))); }
    bool chance(double p) { return uniform(0, 1) < p; }
    // A number of tenths from lo to hi (inclusive), as a value with one decimal.
    double tenth(int lo, int hi) { return static_cast<double>(lo + static_cast<int>(pick(static_cast<std::size_t>(hi - lo + 1)))) / 10; }
    // A material with its nominal contents varied by up to 3 % and kept to one decimal.
    RandomRow material(double n, double p, double k, double organic, double priceLow, double priceHigh)
    {
        RandomRow r;
        const std::array<double, 4> nominal{n, p, k, organic};
        for (int x = 0; x < 4; ++x)
            r.content[x] = std::round(nominal[x] * uniform(0.97, 1.03) * 10) / 10;
        r.price = 10 * std::round(uniform(priceLow, priceHigh) / 10);
        return r;
    }

    std::mt19937 gen_;
};

}  // namespace talvenor::calc::testing
