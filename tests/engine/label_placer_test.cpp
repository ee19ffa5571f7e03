// The label placer: boxes in, chosen labels out. No two chosen boxes
// overlap, every label left out is covered by one chosen before it, ranks
// decide who goes first, and a label placed in the last frame keeps its
// place while the view drifts.
#include "engine/label_placer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

using engine::LabelCandidate;
using engine::LabelRank;
using engine::ScreenBox;

// Names of 3 to 14 characters of a 10-pixel font over a 1280 x 1024 window,
// drawn from a fixed seed.
std::vector<LabelCandidate> Crowd(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(0, 1280), y(0, 1024), distance(10, 5000);
    std::uniform_int_distribution<int> letters(3, 14), rank(0, 3), population(0, 3'000'000);
    std::vector<LabelCandidate> labels(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        LabelCandidate& c = labels[i];
        c.Key = &labels[i];
        c.Rank = static_cast<LabelRank>(rank(random));
        c.Population = population(random);
        c.Distance = distance(random);
        const float left = x(random), bottom = y(random);
        c.Box = {left, bottom, left + 6.0f * static_cast<float>(letters(random)), bottom + 12};
    }
    return labels;
}

// Whether label a goes before label b when neither was placed before.
bool Before(const LabelCandidate& a, const LabelCandidate& b)
{
    if (a.Rank != b.Rank)
        return a.Rank < b.Rank;
    if (a.Rank == LabelRank::City && std::bit_width(static_cast<unsigned>(a.Population)) !=
                                         std::bit_width(static_cast<unsigned>(b.Population)))
        return a.Population > b.Population;
    return a.Distance < b.Distance;
}

// With `inOrder`, a label left out must be covered by one that goes before
// it; otherwise (labels kept from the last frame go first) by any chosen one.
void ExpectNoOverlapAndNothingLeftOut(const std::vector<LabelCandidate>& labels,
                                      const std::vector<std::uint32_t>& chosen, bool inOrder)
{
    const std::set<std::uint32_t> in(chosen.begin(), chosen.end());
    ASSERT_EQ(in.size(), chosen.size()) << "a label chosen twice";
    for (std::size_t i = 0; i < chosen.size(); ++i)
        for (std::size_t j = i + 1; j < chosen.size(); ++j)
            ASSERT_FALSE(engine::Overlap(labels[chosen[i]].Box, labels[chosen[j]].Box))
                << chosen[i] << " and " << chosen[j];
    // Greedy: a label left out overlaps a chosen one.
    for (std::uint32_t k = 0; k < labels.size(); ++k) {
        if (in.count(k))
            continue;
        const bool covered = std::any_of(chosen.begin(), chosen.end(), [&](std::uint32_t c) {
            return engine::Overlap(labels[c].Box, labels[k].Box) &&
                   !(inOrder && Before(labels[k], labels[c]));
        });
        ASSERT_TRUE(covered) << "label " << k << " was left out with room to spare";
    }
}

TEST(LabelPlacer, BoxesOverlapOnlyWhenTheyShareArea)
{
    struct Case {
        ScreenBox A, B;
        bool Overlap;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true},    {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // side by side
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false},  // one above the other
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true},      // one inside the other
        {{0, 0, 10, 10}, {-5, 4, 20, 6}, true},    // a bar across
        {{0, 0, 10, 10}, {11, 11, 12, 12}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Overlap(c.A, c.B), c.Overlap) << c.A.Left << "," << c.B.Left << "," << c.B.Bottom;
        EXPECT_EQ(engine::Overlap(c.B, c.A), c.Overlap);
    }
}

TEST(LabelPlacer, TwoThousandCandidatesLeaveNoOverlapAndNoRoomUnused)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::vector<LabelCandidate> labels = Crowd(2000, seed);
        engine::LabelPlacer placer;
        const std::vector<std::uint32_t> chosen = placer.Place(labels);
        EXPECT_GT(chosen.size(), 100u);
        EXPECT_LT(chosen.size(), labels.size());
        ExpectNoOverlapAndNothingLeftOut(labels, chosen, true);
        for (std::uint32_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ(placer.IsPlaced(labels[i].Key), std::count(chosen.begin(), chosen.end(), i) == 1);
    }
}

TEST(LabelPlacer, BoxesFarOffTheScreenAndHugeBoxesArePlacedAlike)
{
    std::vector<LabelCandidate> labels = Crowd(300, 7);
    labels[0].Box = {-90000, -90000, -89900, -89988};
    labels[1].Box = {-50, -50, 4000, 4000};  // covers everything
    labels[1].Rank = LabelRank::Item;
    labels[1].Distance = 0;
    engine::LabelPlacer placer;
    const std::vector<std::uint32_t> chosen = placer.Place(labels);
    EXPECT_EQ(chosen.front(), 1u);
    EXPECT_TRUE(placer.IsPlaced(labels[0].Key));
    ExpectNoOverlapAndNothingLeftOut(labels, chosen, true);
}

// Two labels on the same spot: which one is written.
TEST(LabelPlacer, TheHigherRankedOfTwoOverlappingLabelsIsWritten)
{
    struct Case {
        const char* Name;
        LabelRank FirstRank;
        std::int32_t FirstPopulation;
        float FirstDistance;
        LabelRank SecondRank;
        std::int32_t SecondPopulation;
        float SecondDistance;
        bool FirstWins;
    };
    const Case cases[] = {
        {"a waypoint over a capital", LabelRank::Item, 0, 900, LabelRank::Capital, 2'000'000, 10, true},
        {"a capital over a large city", LabelRank::Capital, 1000, 900, LabelRank::City, 5'000'000, 10, true},
        {"a city over a peak", LabelRank::City, 0, 900, LabelRank::Other, 0, 10, true},
        {"the larger city", LabelRank::City, 2'100'000, 900, LabelRank::City, 50'000, 10, true},
        {"the nearer of two like towns", LabelRank::City, 1000, 900, LabelRank::City, 900, 10, false},
        {"the nearer of two peaks", LabelRank::Other, 0, 30, LabelRank::Other, 0, 40, true},
        {"the nearer of two waypoints", LabelRank::Item, 0, 50, LabelRank::Item, 0, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<LabelCandidate> labels(2);
        labels[0] = {&labels[0], c.FirstRank, c.FirstPopulation, c.FirstDistance, {100, 100, 160, 112}};
        labels[1] = {&labels[1], c.SecondRank, c.SecondPopulation, c.SecondDistance, {130, 105, 200, 117}};
        engine::LabelPlacer placer;
        const std::vector<std::uint32_t> chosen = placer.Place(labels);
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0], c.FirstWins ? 0u : 1u);
    }
}

// The view drifts a little each frame: every box moves with it, and as the
// eye moves sideways the labels' distances to it change their order.
TEST(LabelPlacer, PlacedLabelsKeepTheirPlacesOverASlowFlight)
{
    std::vector<LabelCandidate> labels = Crowd(2000, 11);
    std::vector<float> depth(labels.size()), side(labels.size());
    std::mt19937 random(5);
    std::uniform_real_distribution<float> depths(100, 3000), sides(-2000, 2000);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        depth[i] = depths(random);
        side[i] = sides(random);
        labels[i].Distance = std::hypot(depth[i], side[i]);
    }
    engine::LabelPlacer placer;
    std::vector<std::uint32_t> last = placer.Place(labels);
    std::sort(last.begin(), last.end());
    for (int frame = 1; frame <= 60; ++frame) {
        SCOPED_TRACE(frame);
        const float eye = 40.0f * static_cast<float>(frame);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            labels[i].Box.Left += 1.5f;
            labels[i].Box.Right += 1.5f;
            labels[i].Box.Bottom -= 0.5f;
            labels[i].Box.Top -= 0.5f;
            labels[i].Distance = std::hypot(depth[i], side[i] - eye);
        }
        std::vector<std::uint32_t> chosen = placer.Place(labels);
        ExpectNoOverlapAndNothingLeftOut(labels, chosen, false);
        std::sort(chosen.begin(), chosen.end());
        ASSERT_EQ(chosen, last);
    }
    // The distances have turned enough that a placer without memory writes
    // other labels at the end of the flight.
    engine::LabelPlacer fresh;
    std::vector<std::uint32_t> afresh = fresh.Place(labels);
    std::sort(afresh.begin(), afresh.end());
    EXPECT_NE(afresh, last);
}

TEST(LabelPlacer, ALabelGoneForAFrameLosesItsClaimAndNoCandidatesChooseNothing)
{
    std::vector<LabelCandidate> labels(2);
    labels[0] = {&labels[0], LabelRank::City, 1000, 100, {100, 100, 160, 112}};
    labels[1] = {&labels[1], LabelRank::City, 1000, 200, {130, 105, 200, 117}};
    engine::LabelPlacer placer;
    EXPECT_EQ(placer.Place(labels), std::vector<std::uint32_t>{0});
    // Label 1 comes nearer; label 0 keeps its place.
    labels[1].Distance = 50;
    EXPECT_EQ(placer.Place(labels), std::vector<std::uint32_t>{0});
    // A frame without labels; then the nearer one wins.
    EXPECT_TRUE(placer.Place({}).empty());
    EXPECT_FALSE(placer.IsPlaced(labels[0].Key));
    EXPECT_EQ(placer.Place(labels), std::vector<std::uint32_t>{1});
    // A larger city pushes a kept one away.
    labels[0].Population = 1'000'000;
    EXPECT_EQ(placer.Place(labels), std::vector<std::uint32_t>{0});
}

}  // namespace
