// The multi-port Rx step rows on hand-made steps: the combined BER row becomes each path's
// own, judged on that path's counts against that path's limit; "DRxBER" only with the single
// diversity path enabled and the diversity check not skipped; no BER row when the step asks for
// none; a path that counted nothing reads 100 %.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_v2_multiport_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_nsft_v2::CheckEntry;

struct Row {
    std::string item;
    double value;
    double upper;
};

std::vector<Row> BerRows(const std::vector<CheckEntry>& entries) {
    std::vector<Row> rows;
    for (const CheckEntry& e : entries) {
        const std::string item = e.item;
        if (item.find("BER") != std::string::npos) {
            rows.push_back({item, e.value, e.upper});
        }
    }
    return rows;
}

TEST(LteNsftMultiPortRxStepChecks, EachPathsBerComesFromItsOwnCountsAndLimit) {
    LteNsftBaseTestCase tc;
    tc.rx.stepCount = 1;
    tc.rx.downlinkPower[0] = -60.0f;
    tc.rx.maps[0][0] = 1;  // BER
    tc.rx.maps[3][0] = 1;  // RSSI
    LteNsftRxStepResult step{};
    step.crcOk = 240;
    step.crcNg = 10;                                      // 4 % on the main path
    const LteNsftRxResult::CrcCount diversity{150, 100};  // 40 % on the diversity path
    struct Case {
        const char* what;
        bool diversityPath;
        bool skipRxd;
        bool berMap;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"both paths", true, false, true, {{"PRxBER", 4.0, 2.0}, {"DRxBER", 40.0, 7.0}}},
        {"single diversity path off", false, false, true, {{"PRxBER", 4.0, 2.0}}},
        {"diversity check skipped", true, true, true, {{"PRxBER", 4.0, 2.0}}},
        {"no BER asked", true, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LteNsftCommonConfig config;
        config.berLimit = {5.0, 2.0, 7.0};  // both paths, main, diversity
        config.rxPaths.diversity = c.diversityPath;
        config.skipRxdCheck = c.skipRxd;
        tc.rx.maps[0][0] = c.berMap ? 1 : 0;
        const std::vector<CheckEntry> entries =
            LteNsftMultiPortRxStepChecks(tc, step, diversity, config, 0);
        const std::vector<Row> rows = BerRows(entries);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (const CheckEntry& e : entries) {
            if (std::string(e.item).find("BER") != std::string::npos) {
                EXPECT_DOUBLE_EQ(e.lower, 0.0) << e.item;  // a BER passes down to none
            }
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].item, c.rows[i].item);
            EXPECT_DOUBLE_EQ(rows[i].value, c.rows[i].value);
            EXPECT_DOUBLE_EQ(rows[i].upper, c.rows[i].upper);
        }
        // The BER rows lead, where the combined row stood; the RSSI rows follow.
        if (!rows.empty()) {
            EXPECT_EQ(std::string(entries.front().item), "PRxBER");
        }
        EXPECT_EQ(std::string(entries.back().item), c.skipRxd ? "PRxRSSI" : "DRxRSSI");
    }
    // A diversity path that counted nothing has no BER to pass with.
    LteNsftCommonConfig config;
    config.rxPaths.diversity = true;
    tc.rx.maps[0][0] = 1;
    const std::vector<Row> rows =
        BerRows(LteNsftMultiPortRxStepChecks(tc, step, {0, 0}, config, 0));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[1].value, 100.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
