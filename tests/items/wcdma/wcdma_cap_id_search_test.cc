// The WCDMA CAP ID search on crystals the tests write down: the order of the pre-search's
// points and its restarts, its give-up, the bisection's far end, points the phone could not
// measure, errors too large to multiply, and CAP ID 0 as a result.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "items/wcdma/wcdma_cap_id_search.h"

namespace QUORCalibrationLibrary {
namespace {

// A crystal given by its error per CAP ID and the CAP IDs the phone locks at; it keeps the
// CAP IDs in the order they were measured.
class Crystal final : public IWcdmaCapIdMeasurement {
  public:
    Crystal(std::function<int32_t(uint32_t)> error, std::function<bool(uint32_t)> locks)
        : m_error(std::move(error)), m_locks(std::move(locks)) {}
    WcdmaCapIdPoint MeasureAt(uint32_t capId) override {
        measured.push_back(capId);
        if (!m_locks(capId)) {
            return WcdmaCapIdPoint{false, 0};
        }
        return WcdmaCapIdPoint{true, m_error(capId)};
    }
    std::vector<uint32_t> measured;

  private:
    std::function<int32_t(uint32_t)> m_error;
    std::function<bool(uint32_t)> m_locks;
};

// A straight pulling curve of `hzPerStep` with zero error at `zero`, locking within
// `lockHz`.
Crystal Straight(double zero, double hzPerStep, double lockHz) {
    auto error = [zero, hzPerStep](uint32_t c) {
        return static_cast<int32_t>(std::lround(hzPerStep * (c - zero)));
    };
    return Crystal(error, [error, lockHz](uint32_t c) { return std::abs(error(c)) <= lockHz; });
}

// The CAP ID of the smallest error among 0..max.
uint32_t Best(double zero, double hzPerStep, uint32_t max) {
    uint32_t best = 0;
    for (uint32_t c = 1; c <= max; ++c) {
        if (std::fabs(hzPerStep * (c - zero)) < std::fabs(hzPerStep * (best - zero))) {
            best = c;
        }
    }
    return best;
}

TEST(WcdmaCapIdSearch, FindsTheSmallestErrorOfTheCurveWhereverItLies) {
    struct Case {
        const char* name;
        double zero;
        double hzPerStep;
        uint32_t start;
        int32_t step;
    };
    const Case cases[] = {
        {"inside, rising", 137.3, 321.0, 150, 10},
        {"inside, falling", 90.6, -321.0, 150, 10},
        {"below the start", 40.2, 321.0, 150, 10},
        {"at the lowest CAP ID", -1.4, 321.0, 50, 10},
        {"at the highest CAP ID", 258.0, -321.0, 200, 10},
        {"a neighbour of the start", 151.0, 50.0, 150, 1},
        {"exactly on a CAP ID", 120.0, 321.0, 150, 10},
        {"exactly on a CAP ID, falling", 120.0, -321.0, 150, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crystal crystal = Straight(c.zero, c.hzPerStep, 20000.0);
        const std::optional<uint32_t> found = SearchWcdmaCapId(0, 255, c.start, c.step, crystal);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, Best(c.zero, c.hzPerStep, 255));
    }
}

TEST(WcdmaCapIdSearch, StepsOutwardAndHalvesTheStepWhenTheRangeIsUsedUp) {
    // Locked only below 21: the walk from 150 by 10 leaves the range at index 11, and even at
    // step 1 the top of the range bounds it above the locked CAP IDs.
    Crystal crystal = Straight(5.0, 321.0, 5000.0);
    EXPECT_FALSE(SearchWcdmaCapId(0, 255, 150, 10, crystal).has_value());
    const std::vector<uint32_t> first(crystal.measured.begin(), crystal.measured.begin() + 5);
    EXPECT_EQ(first, (std::vector<uint32_t>{150, 160, 140, 170, 130}));
    // 150 and ten steps each way, then 150 again with step 5.
    ASSERT_GT(crystal.measured.size(), 23u);
    EXPECT_EQ(crystal.measured[20], 50u);
    EXPECT_EQ(crystal.measured[21], 150u);
    EXPECT_EQ(crystal.measured[22], 155u);
    EXPECT_EQ(crystal.measured[23], 145u);
}

TEST(WcdmaCapIdSearch, TheFirstPointsOfEitherDirectionEndThePreSearch) {
    // The step up finds no lock, the step down does: the start and 140 are the two
    // neighbours, and the bisection runs below them, never above the start.
    auto error = [](uint32_t c) { return static_cast<int32_t>(321 * (static_cast<int>(c) - 100)); };
    Crystal below(error, [](uint32_t c) { return c <= 150; });
    ASSERT_EQ(SearchWcdmaCapId(0, 255, 150, 10, below), std::optional<uint32_t>(100));
    const std::vector<uint32_t> first(below.measured.begin(), below.measured.begin() + 3);
    EXPECT_EQ(first, (std::vector<uint32_t>{150, 160, 140}));
    EXPECT_EQ(std::count(below.measured.begin(), below.measured.end(), 170u), 0);
    // CAP ID 0 is within the range: from 8 by 4 the walk reaches it at its second step down,
    // where it and 4 are the first two neighbours that lock.
    auto nearZero = [](uint32_t c) {
        return static_cast<int32_t>(321 * (static_cast<int>(c) - 1));
    };
    Crystal low(nearZero, [](uint32_t c) { return c <= 4; });
    ASSERT_EQ(SearchWcdmaCapId(0, 255, 8, 4, low), std::optional<uint32_t>(1));
    const std::vector<uint32_t> walk(low.measured.begin(), low.measured.begin() + 5);
    EXPECT_EQ(walk, (std::vector<uint32_t>{8, 12, 4, 16, 0}));
}

TEST(WcdmaCapIdSearch, GivesUpWithoutTwoMeasuredNeighbours) {
    // From CAP ID 0 every step leaves the range at once: 10, 5, 2, 1, then no result.
    Crystal fromZero = Straight(0.0, 321.0, 20000.0);
    EXPECT_FALSE(SearchWcdmaCapId(0, 255, 0, 10, fromZero).has_value());
    EXPECT_EQ(fromZero.measured, (std::vector<uint32_t>{0, 0, 0, 0}));
    // A crystal that never locks.
    Crystal never([](uint32_t) { return 0; }, [](uint32_t) { return false; });
    EXPECT_FALSE(SearchWcdmaCapId(0, 255, 150, 10, never).has_value());
}

TEST(WcdmaCapIdSearch, APointThePhoneCouldNotMeasureIsNeverTheResult) {
    // The curve's zero lies at 120, where the phone finds no lock.
    auto error = [](uint32_t c) { return static_cast<int32_t>(321 * (static_cast<int>(c) - 120)); };
    Crystal crystal(error, [](uint32_t c) { return c != 120; });
    const std::optional<uint32_t> found = SearchWcdmaCapId(0, 255, 150, 10, crystal);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(*found == 119 || *found == 121) << *found;
}

TEST(WcdmaCapIdSearch, ErrorsTooLargeToMultiplyKeepTheirSigns) {
    // 60 kHz a step: products of two errors leave 32 bits.
    Crystal crystal = Straight(100.0, 60000.0, 3.0e9);
    const std::optional<uint32_t> found = SearchWcdmaCapId(0, 255, 150, 10, crystal);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, 100u);
}

TEST(WcdmaCapIdSearch, TwoNeighbouringEndsNeedNoFurtherMeasurement) {
    // The pre-search ends on 101 after 100: opposite signs make 100 the far end.
    Crystal crystal = Straight(100.6, 321.0, 20000.0);
    const std::optional<uint32_t> found = SearchWcdmaCapId(0, 255, 100, 1, crystal);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, 101u);
    EXPECT_EQ(crystal.measured, (std::vector<uint32_t>{100, 101}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
