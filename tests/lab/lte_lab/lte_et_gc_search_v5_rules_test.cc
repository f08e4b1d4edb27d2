// The ET V5 GC search's rules as values: the GC code of a trial, and the choice of a point's
// best trial under each determination mode with the cells of its summary.

#include <gtest/gtest.h>

#include <vector>

#include "lab/lte_lab/lte_et_gc_search_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace {

namespace gc = et_gc_search_v5;

TEST(EtGcSearchV5Rules, TheGcCodeTruncatesTowardZeroAndRefusesWhatTheByteCannotHold) {
    const struct {
        double gcDb;
        int code;  // 999: refused
    } cases[] = {{gc::TrialGcDb(2, 1.5f, -0.25f), 16},
                 {-0.3f, -4},
                 {0.125, 2},
                 {-0.9, -14},
                 {7.9375, 127},
                 {-8.0, -128},
                 {8.0, 999},
                 {-8.0625, 999},
                 {7.99, 999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gcDb);
        const auto code = gc::GcSixteenths(c.gcDb);
        if (c.code == 999) {
            EXPECT_FALSE(code.has_value());
        } else {
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(*code, c.code);
        }
    }
}

std::vector<gc::Trial> Trials(const std::vector<double>& aclrs,
                              const std::vector<double>& currents = {}) {
    std::vector<gc::Trial> trials;
    for (size_t k = 0; k < aclrs.size(); ++k) {
        gc::Trial t;
        t.gcDb = 0.5 * static_cast<double>(k);
        t.aclr = aclrs[k];
        t.current = k < currents.size() ? currents[k] : 0.0;
        t.evmRms = 2.0;
        for (int a = 0; a < gc::kSemAreas; ++a) {
            t.semLower[a] = -20.0;
            t.semUpper[a] = -20.0;
        }
        trials.push_back(t);
    }
    return trials;
}

TEST(EtGcSearchV5Rules, ModesZeroAndOneChooseByAclr) {
    const std::vector<gc::Trial> trials = Trials({-45, -38, -33});
    gc::Limits limits;
    limits.aclr = -35;
    const gc::Determination lowest = gc::Determine(0, trials, limits, 3);
    EXPECT_EQ(lowest.chosen, 0u);
    EXPECT_EQ(lowest.cells[gc::kBestGc], "0.000000");
    EXPECT_EQ(lowest.cells[gc::kAclr], "-45.000000");
    EXPECT_EQ(lowest.cells[gc::kPassAclr], "-");

    const gc::Determination nearest = gc::Determine(1, trials, limits, 3);
    EXPECT_EQ(nearest.chosen, 1u) << "the passing trial with the least margin";
    EXPECT_EQ(nearest.cells[gc::kBestGc], "0.500000");
    EXPECT_EQ(nearest.cells[gc::kAclr], "-38.000000");
    EXPECT_EQ(nearest.cells[gc::kPassAclr], "Y");

    limits.aclr = -50;
    const gc::Determination none = gc::Determine(1, trials, limits, 3);
    EXPECT_FALSE(none.chosen.has_value());
    EXPECT_EQ(none.cells[gc::kPassAclr], "NA");
    EXPECT_EQ(none.cells[gc::kAclr], "-");
    EXPECT_EQ(none.cells[gc::kBestGc], "-");

    // An ACLR equal to the limit fails; among equal ACLRs mode 1 takes the later trial.
    limits.aclr = -40;
    EXPECT_FALSE(gc::Determine(1, Trials({-40, -39}), limits, 3).chosen.has_value());
    EXPECT_EQ(gc::Determine(1, Trials({-42, -42, -45}), limits, 3).chosen, 1u);
    EXPECT_EQ(gc::Determine(0, Trials({-42, -42}), limits, 3).chosen, 0u);
}

TEST(EtGcSearchV5Rules, ModeTwoTakesTheLowestCurrentWhoseAclrPasses) {
    gc::Limits limits;
    limits.aclr = -35;
    const gc::Determination d =
        gc::Determine(2, Trials({-30, -36, -40}, {300, 250, 280}), limits, 3);
    EXPECT_EQ(d.chosen, 1u);
    EXPECT_EQ(d.cells[gc::kCurrent], "250.000000");
    EXPECT_EQ(d.cells[gc::kAclr], "-36.000000");
    EXPECT_EQ(d.cells[gc::kPassAclr], "Y");
    EXPECT_EQ(d.cells[gc::kRms], "-") << "mode 2 shows no EVM";
    EXPECT_EQ(d.cells[gc::kPassSem], "-");
    const gc::Determination none = gc::Determine(2, Trials({-30, -20}, {1, 2}), limits, 3);
    EXPECT_EQ(none.cells[gc::kPassAclr], "NA");
    EXPECT_EQ(none.cells[gc::kCurrent], "-");
}

TEST(EtGcSearchV5Rules, ModeThreeCountsTheRouteKindsSemAreasAndTheEvm) {
    gc::Limits limits;
    limits.aclr = -35;
    limits.sem = -10;
    limits.evm = 5;
    std::vector<gc::Trial> trials = Trials({-40, -40}, {200, 300});
    // Trial 0 (the lower current) fails only area 3; a margin equal to the limit passes.
    trials[0].semUpper[3] = -5;
    trials[0].semLower[2] = -10;
    trials[1].semLower[0] = -10;
    const gc::Determination normal = gc::Determine(3, trials, limits, 3);
    EXPECT_EQ(normal.chosen, 0u) << "a normal route counts areas 0-2";
    EXPECT_EQ(normal.cells[gc::kFirstMargin + 4], "-10.000000");
    EXPECT_EQ(normal.cells[gc::kFirstMargin + 7], "-") << "area 3 is not shown";
    EXPECT_EQ(normal.cells[gc::kPassSem], "Y");
    EXPECT_EQ(normal.cells[gc::kPassEvm], "Y");
    EXPECT_EQ(normal.cells[gc::kRms], "2.000000");
    const gc::Determination cca = gc::Determine(3, trials, limits, 4);
    EXPECT_EQ(cca.chosen, 1u) << "a CCA route counts area 3 as well";
    EXPECT_EQ(cca.cells[gc::kFirstMargin + 7], "-20.000000");

    // An EVM at the limit fails; nothing passing reads "NA" with every value "-".
    trials[1].evmRms = 5;
    const gc::Determination none = gc::Determine(3, trials, limits, 4);
    EXPECT_FALSE(none.chosen.has_value());
    for (const size_t cell : {gc::kPassAclr, gc::kPassSem, gc::kPassEvm}) {
        EXPECT_EQ(none.cells[cell], "NA");
    }
    for (const size_t cell : {gc::kBestGc, gc::kAclr, gc::kCurrent, gc::kRms, gc::kFirstMargin}) {
        EXPECT_EQ(none.cells[cell], "-");
    }
}

TEST(EtGcSearchV5Rules, APointWithoutTrialsHasNoChoice) {
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        const gc::Determination d = gc::Determine(mode, {}, gc::Limits{}, 3);
        EXPECT_FALSE(d.chosen.has_value());
        EXPECT_EQ(d.cells[gc::kBestGc], "-");
        EXPECT_EQ(d.cells[gc::kPassAclr], mode == 0 ? "-" : "NA");
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
