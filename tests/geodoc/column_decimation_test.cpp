// Decimation of a series to pixel columns: every column keeps its lowest
// and highest point, in x order, and nothing else.
#include "geodoc/column_decimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Series {
    std::vector<double> x;
    std::vector<double> y;
};

// A sawtooth with noise and an occasional spike, over x that crowds in some
// places and thins out in others.
Series Constructed(std::size_t n)
{
    Series s;
    double x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        x += (i / 50) % 3 == 0 ? 0.01 : 1.3;
        s.x.push_back(x);
        double y = static_cast<double>(i % 37) + std::sin(static_cast<double>(i) * 1.7) * 5;
        if (i % 101 == 0)
            y += 500;
        if (i % 73 == 0)
            y -= 400;
        s.y.push_back(y);
    }
    return s;
}

// The column of each point the way a reader of the result would work it out.
int ColumnOf(const Series& s, std::size_t i, int columns)
{
    const double span = s.x.back() - s.x.front();
    return std::clamp(static_cast<int>((s.x[i] - s.x.front()) / span * columns), 0, columns - 1);
}

void ExpectEnvelopeKept(const Series& s, int columns, const char* what)
{
    const std::vector<std::size_t> kept = geodoc::DecimateColumns(s.x, s.y, columns);
    ASSERT_FALSE(kept.empty()) << what;
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << what;
    EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end()) << what;
    // The lowest and highest y of every column over the whole series.
    std::map<int, std::pair<double, double>> range;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
        if (std::isnan(s.y[i]))
            continue;
        auto [it, fresh] = range.try_emplace(ColumnOf(s, i, columns), s.y[i], s.y[i]);
        it->second.first = std::min(it->second.first, s.y[i]);
        it->second.second = std::max(it->second.second, s.y[i]);
    }
    std::map<int, std::vector<double>> keptY;
    for (std::size_t i : kept) {
        ASSERT_LT(i, s.x.size()) << what;
        ASSERT_FALSE(std::isnan(s.y[i])) << what;
        keptY[ColumnOf(s, i, columns)].push_back(s.y[i]);
    }
    ASSERT_EQ(keptY.size(), range.size()) << what;
    for (const auto& [column, ys] : keptY) {
        EXPECT_LE(ys.size(), 2u) << what << " column " << column;
        const auto [low, high] = range.at(column);
        EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), low) << what << " column " << column;
        EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), high) << what << " column " << column;
    }
}

TEST(ColumnDecimation, EveryColumnKeepsItsLowestAndHighest)
{
    const struct {
        const char* what;
        std::size_t points;
        int columns;
    } cases[] = {
        {"many points a column", 100000, 640},
        {"about one point a column", 700, 640},
        {"fewer points than columns", 50, 640},
        {"one column", 1000, 1},
        {"odd width", 12345, 333},
    };
    for (const auto& c : cases)
        ExpectEnvelopeKept(Constructed(c.points), c.columns, c.what);
}

TEST(ColumnDecimation, PointsWithoutAValueAreLeftOut)
{
    Series s = Constructed(5000);
    for (std::size_t i = 0; i < s.y.size(); i += 7)
        s.y[i] = NaN;
    // Also at both ends, where the x range is taken from.
    s.y.front() = NaN;
    s.y.back() = NaN;
    ExpectEnvelopeKept(s, 300, "gaps");
    const Series none{{1, 2, 3}, {NaN, NaN, NaN}};
    EXPECT_TRUE(geodoc::DecimateColumns(none.x, none.y, 100).empty());
}

TEST(ColumnDecimation, FewPointsAndSameX)
{
    const struct {
        const char* what;
        Series s;
        int columns;
        std::vector<std::size_t> kept;
    } cases[] = {
        {"empty", {{}, {}}, 100, {}},
        {"one point", {{5}, {3}}, 100, {0}},
        {"all at one x", {{2, 2, 2, 2}, {1, 9, -4, 3}}, 100, {1, 2}},
        {"a flat column keeps one", {{0, 0.1, 0.2, 10}, {4, 4, 4, 4}}, 10, {0, 3}},
        {"low before high", {{0, 0.1, 0.2, 0.3, 10}, {5, 1, 7, 3, 0}}, 4, {1, 2, 4}},
        {"high before low", {{0, 0.1, 0.2, 0.3, 10}, {5, 9, 7, -3, 0}}, 4, {1, 3, 4}},
        {"no width counts as one column", {{0, 1, 2}, {3, 1, 2}}, 0, {0, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(geodoc::DecimateColumns(c.s.x, c.s.y, c.columns), c.kept) << c.what;
}

}  // namespace
