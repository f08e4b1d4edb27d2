// The grid rows of the crystal AFC sweeps: each sweep's keys in its own section, with the CAP
// ID defaults of its RAT.

#include <gtest/gtest.h>

#include <string>

#include "lab/sweeps/crystal_sweep_config.h"

namespace QUORCalibrationLibrary {
namespace {

using crystal_sweep::GridRows;

TEST(CrystalSweepConfigTest, EachSweepReadsItsGridInItsOwnSectionWithItsDefaults) {
    const struct {
        const GridRows& rows;
        const char* section;
        const char* maxCapId;
        const char* capIdStep;
    } cases[] = {
        {crystal_sweep::kGsmGridRows, "GSM Crystal AFC Sweep", "125", "25"},
        {crystal_sweep::kLteGridRows, "LTE Crystal AFC Sweep", "255", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const ConfigRow* rows[] = {&c.rows.maxCapId,  &c.rows.minCapId,  &c.rows.capIdStep,
                                   &c.rows.maxAfcDac, &c.rows.minAfcDac, &c.rows.afcDacStep};
        const char* keys[] = {"Max CAP ID",  "Min CAP ID",  "CAP ID step",
                              "Max AFC DAC", "Min AFC DAC", "AFC DAC step"};
        const char* defaults[] = {c.maxCapId, "0", c.capIdStep, "8191", "0", "1"};
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_STREQ(rows[i]->section, c.section);
            EXPECT_STREQ(rows[i]->key, keys[i]);
            EXPECT_STREQ(rows[i]->defaultText, defaults[i]) << keys[i];
            EXPECT_EQ(rows[i]->kind, ConfigKind::kInteger);
            EXPECT_EQ(rows[i]->min, 0.0);
            EXPECT_EQ(rows[i]->max, 65535.0);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
