// The block checks the list-mode test hands its GMSK records to: a modulation-spectrum offset
// fails only when both its relative value and its absolute one (reference + relative) reach
// the CFG's default limits of the offset (GSM900 -100k: 0.5 dB and -36 dBm).

#include <algorithm>

#include "nsft/legacy/gsm/gsm_nsft_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

struct SpectrumCase {
    const char* name;
    double relativeDb;
    double referenceDbm;
    bool fails;
    size_t failedRows;  // the rows are upper-limit rows: a value at its limit passes there
};

TEST_F(GsmNsftItemTest, AModulationOffsetFailsOnlyWhenBothItsLimitsAreReached) {
    UseCfg(NsftCfg());
    auto test = MakeTest();
    test->ParseNsftConfig();
    const SpectrumCase cases[] = {
        {"both over", 1.0, -30.0, true, 2},    {"relative only", 1.0, -40.0, false, 0},
        {"absolute only", 0.0, 0.0, false, 0}, {"both at their limits", 0.5, -36.5, true, 0},
        {"both below", 0.0, -40.0, false, 0},
    };
    for (const SpectrumCase& c : cases) {
        SCOPED_TRACE(c.name);
        GsmNsftOrfsBlock block{};
        std::fill(std::begin(block.modulationDb), std::end(block.modulationDb), -100.0);
        std::fill(std::begin(block.switchingDbm), std::end(block.switchingDbm), -100.0);
        block.modulationDb[0] = c.relativeDb;
        block.referencePowerDbm = c.referenceDbm;
        g_rows.clear();
        EXPECT_EQ(test->CheckORFS(2, 62, 5, &block), c.fails);
        // The two enabled switching offsets, and both rows of each enabled modulation offset.
        EXPECT_EQ(g_rows.size(), 2u + 2u * 2u);
        EXPECT_EQ(FailedRowNames().size(), c.failedRows);
    }
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary
