// The GPS case checks as values, apart from the bench: the CNR windows and the clock-drift
// limits take their edges as passing, and the CW clock drift is checked for an L1 case with
// the floating drift and for an L5 case with "Car_L5". Limits come from the default settings:
// CW 65 +/- 5, CNR mode 40 +/- 2, CNR clock drift 2, TCXO clock drift 40.92.

#include "wcn/gps_judgement.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace gps {
namespace {

GpsTestCase Case(int32_t mode, int32_t type) {
    GpsTestCase c;
    c.caseIndex = 1;
    c.mode = mode;
    c.type = type;
    c.nameText = "GPS";
    c.typeText = type == kTypeL1 ? "L1" : "L5";
    return c;
}

TEST(GpsCaseChecks, TheWindowsTakeTheirEdges) {
    const GpsCommonSettings s;
    const struct {
        const char* name;
        int32_t mode;
        double cnr, cnrModeDrift;
        bool passed;
    } rows[] = {
        {"CW at the low edge", kModeCw, 60.0, 0.0, true},
        {"CW at the high edge", kModeCw, 70.0, 0.0, true},
        {"CW below", kModeCw, 59.99, 0.0, false},
        {"CW above", kModeCw, 70.01, 0.0, false},
        {"CNR at the low edge", kModeCnr, 38.0, 0.0, true},
        {"CNR at the high edge", kModeCnr, 42.0, 0.0, true},
        {"CNR below", kModeCnr, 37.99, 0.0, false},
        {"CNR drift at its limit", kModeCnr, 40.0, -2.0, true},
        {"CNR drift beyond", kModeCnr, 40.0, 2.01, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        GpsTestResult r;
        r.mode = row.mode;
        r.cwCnr = row.cnr;
        r.cnr[kSlotGps] = static_cast<float>(row.cnr);
        r.cnrClockDrift = row.cnrModeDrift;
        r.cwClockDrift = 0.0;
        EXPECT_EQ(AttemptPassed(row.mode, s, r), row.passed);
        const GpsCaseCheck check = CheckGpsCase(Case(row.mode, kTypeL1), s, r);
        EXPECT_EQ(check.failed, !row.passed);
        EXPECT_EQ(check.lines.size(), row.mode == kModeCnr ? 2u : 1u);
    }
}

TEST(GpsCaseChecks, TheCwClockDriftIsCheckedByItsSwitches) {
    const struct {
        int32_t floatingDrift, carL5, type;
        double drift;
        bool checked, failed;
    } rows[] = {
        {1, 0, kTypeL1, 40.92, true, false},  // at the limit
        {1, 0, kTypeL1, -41.0, true, true},  {0, 0, kTypeL1, 41.0, false, false},
        {0, 1, kTypeL5, 41.0, true, true},   {1, 0, kTypeL5, 41.0, false, false},
        {0, 1, kTypeL1, 41.0, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.floatingDrift << " " << row.carL5 << " "
                                          << row.type << " " << row.drift);
        GpsCommonSettings s;
        s.floatingCnrClockDrift = row.floatingDrift;
        s.carL5 = row.carL5;
        GpsTestResult r;
        r.mode = kModeCw;
        r.cwCnr = 65.0;
        r.cwClockDrift = row.drift;
        const GpsCaseCheck check = CheckGpsCase(Case(kModeCw, row.type), s, r);
        ASSERT_EQ(check.lines.size(), row.checked ? 2u : 1u);
        EXPECT_EQ(check.failed, row.failed);
        if (row.checked) {
            char line[160];
            std::snprintf(
                line, sizeof line,
                "Clock Drift : %.4f ,spec: <MIN, MAX>(-40.9200, 40.9200), Check Result: %s",
                row.drift, row.failed ? "FAIL" : "PASS");
            EXPECT_EQ(check.lines[1], line);
        }
    }
}

}  // namespace
}  // namespace gps
}  // namespace QUORCalibrationLibrary
