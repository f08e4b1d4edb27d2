// The APT supply: the Tx tuning data the library writes carry each gear's Prf and DC-DC level,
// and the route's PA then runs the level of the gear its output power is nearest, so its ACLR
// and supply current follow the truth at that level. A brute-force sweep of the levels through
// the tuning data finds the truth's lowest passing level on both phones, one of them reading
// with noise and its band-3 Tx behind a lossy cable the library compensates only in part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "quorsim/mmrf_caldata.h"
#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

constexpr int kSubBand = 1;
constexpr int kRbCase = 0;

struct Gear {
    double prfDbm;
    int level;  // 0.1 V
};

class EtDpdAptSupplyTest : public EtDpdBenchTest {
  protected:
    // The 128-byte Tx tuning record of the route's band with these gears.
    static MmrfTxTuningRecord RecordOf(std::uint16_t band, const std::vector<Gear>& gears) {
        MmrfTxTuningRecord record{};
        record.band = band;
        record.calRoomTemperatureIndex = 3;
        record.paSectionUsed = static_cast<std::uint8_t>(gears.size());
        record.paModeUsed = 3;
        for (std::size_t g = 0; g < gears.size(); ++g) {
            record.prf[g] = static_cast<std::int16_t>(gears[g].prfDbm * 32);
            record.dcdcLevel[g] = static_cast<std::uint8_t>(gears[g].level);
        }
        return record;
    }

    struct Written {
        QUOR_RESULT result = 0;
        std::uint8_t status = 0xFF;
    };
    static Written Write(int handle, std::uint32_t rat, std::uint16_t cid,
                         const MmrfTxTuningRecord& record, std::uint8_t trxType = 0) {
        auto request = std::make_unique<MmrfTuningSetRequest>();
        std::memset(request.get(), 0, sizeof *request);
        request->rat = rat;
        request->trxType = trxType;
        request->cidCount = 1;
        request->entries[0].calIndex = cid;
        std::memcpy(request->entries[0].record, &record, sizeof record);
        MmrfTuningSetConfirm confirm{};
        Written written;
        written.result = platform::QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r(handle, 10000,
                                                                          request.get(), &confirm);
        written.status = confirm.status;
        return written;
    }

    struct Reading {
        double aclr = 0.0;
        double powerDbm = 0.0;
        double currentA = 0.0;
    };
    // The route's E-UTRA (NR) ACLR left, the power read and the supply current, averaged.
    static Reading Read(int handle, const RouteTruth& route, int reads) {
        Reading mean;
        for (int n = 0; n < reads; ++n) {
            if (route.rat == etdpd::EtRat::kNr) {
                S_NR_ET_TUNING_RESULT nr{};
                EXPECT_EQ(FetchNr(handle, route, &nr), 0);
                mean.aclr += nr.aclrDbc[0] / reads;
                mean.powerDbm += nr.txPowerDbm / reads;
            } else {
                S_LTE_ET_TUNING_RESULT lte{};
                EXPECT_EQ(Fetch(handle, route, &lte), 0);
                mean.aclr += lte.aclrDbc[0] / reads;
                mean.powerDbm += lte.txPowerDbm / reads;
            }
            mean.currentA += CurrentA(handle) / reads;
        }
        return mean;
    }
};

// Level by level, the gear under test gets its DC-DC level through the tuning data, the phone
// transmits at the gear's Prf and the ACLR is read; the first level within the tolerance is the
// truth's lowest passing level, and the current there is the truth's at that level.
TEST_F(EtDpdAptSupplyTest, LevelSweepThroughTheTuningDataFindsTheLowestPassingLevel) {
    constexpr double kTrueDb = 2.5;
    constexpr double kConfiguredDb = 1.0;
    const std::vector<Gear> kGears = {{23.0, 30}, {16.0, 30}, {10.0, 30}};
    for (int handle : {0, 1}) {
        if (handle == 1) {
            NoisyBehindLossyCable(handle, 0.02, 2.0, kTrueDb, kConfiguredDb);
        }
        const int reads = handle == 1 ? 100 : 1;
        for (const RouteTruth& route : etdpd::Truth(handle).routes) {
            for (int gear : {0, 2}) {
                SCOPED_TRACE(testing::Message() << "phone " << handle << " route "
                                                << route.compRoute << " gear " << gear);
                const double powerDbm = kGears[static_cast<std::size_t>(gear)].prfDbm;
                const int lut = powerDbm >= 20.0 ? 0 : 1;
                HoldBestDelayGcEtm(handle, route, kSubBand, lut, kRbCase);
                TransmitAt(handle, route, kSubBand, kRbCase, powerDbm);

                int found = -1;
                Reading atFound;
                for (int level = 5; level <= 52 && found < 0; ++level) {
                    std::vector<Gear> gears = kGears;
                    gears[static_cast<std::size_t>(gear)].level = level;
                    const MmrfTxTuningRecord record = RecordOf(route.band, gears);
                    const Written written = Write(handle, RatSel(route), route.compRoute, record);
                    ASSERT_EQ(written.result, 0);
                    ASSERT_EQ(written.status, 0);
                    const Reading reading = Read(handle, route, reads);
                    if (reading.aclr <= route.aclrFloorDbc + kAclrToleranceDb) {
                        found = level;
                        atFound = reading;
                        // What the phone was sent is what it keeps.
                        const auto held = quorsim::mmrf_caldata::TuningRecord(
                            handle, static_cast<int>(RatSel(route)), 0, route.compRoute);
                        ASSERT_TRUE(held.has_value());
                        EXPECT_EQ(std::memcmp(held->data(), &record, sizeof record), 0);
                    }
                }
                const double lowest =
                    LowestPassingVpa(route, lut, powerDbm, DefaultCandidate(route)->reliefV);
                const int trueLevel = static_cast<int>(std::ceil(lowest * 10.0 - 1e-9));
                ASSERT_GE(trueLevel, 5);
                ASSERT_LE(trueLevel, 52);
                EXPECT_EQ(found, trueLevel);
                EXPECT_NEAR(atFound.currentA, TrueCurrentA(route, found / 10.0, powerDbm),
                            handle == 1 ? 1e-3 : 1e-9);
                if (handle == 1 && route.band == 3) {
                    EXPECT_NEAR(atFound.powerDbm, powerDbm + kConfiguredDb - kTrueDb, 0.01);
                }
            }
        }
    }
}

// The gear is the one whose Prf is nearest the output power (the lower gear on a tie), and an
// ET supply set again ends APT: the route runs its ET LUT's supply.
TEST_F(EtDpdAptSupplyTest, TheGearOfTheOutputPowerFeedsThePaUntilAnEtSupplyIsSet) {
    const RouteTruth route = etdpd::Truth(0).routes[0];
    for (int lut : {0, 1}) {
        HoldBestDelayGcEtm(0, route, kSubBand, lut, kRbCase);
    }
    const Written written = Write(0, RatSel(route), route.compRoute,
                                  RecordOf(route.band, {{23, 45}, {16, 5}, {10, 30}}));
    ASSERT_EQ(written.result, 0);
    ASSERT_EQ(written.status, 0);
    const struct {
        double powerDbm;
        double vpa;
    } cases[] = {{23.0, 4.5}, {21.0, 4.5}, {17.0, 0.5}, {13.0, 0.5}, {12.0, 3.0}, {4.0, 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.powerDbm);
        TransmitAt(0, route, kSubBand, kRbCase, c.powerDbm);
        const Reading reading = Read(0, route, 1);
        EXPECT_NEAR(reading.aclr, TrueAclr(route, c.powerDbm, c.vpa), 1e-9);
        EXPECT_NEAR(reading.currentA, TrueCurrentA(route, c.vpa, c.powerDbm), 1e-9);
    }
    TransmitAt(0, route, kSubBand, kRbCase, 17.0);
    EXPECT_GT(Read(0, route, 1).aclr, route.aclrFloorDbc + 3.0) << "gear 1 starves the PA";

    ASSERT_TRUE(etdpd::HoldVpa(0, route.rat, route.compRoute, 4.2));
    const Reading et = Read(0, route, 1);
    EXPECT_NEAR(et.aclr, TrueAclr(route, 17.0, 4.2), 1e-9);
    EXPECT_NEAR(et.currentA, TrueCurrentA(route, 4.2, 17.0), 1e-9);
}

// A record the phone cannot run leaves the supply it had: a calibration index that is no route
// of the RAT, another band, no gears or more than a record holds, an Rx record, a RAT that is
// neither (refused), the NR index of the same number, and a failed command. The last row is a
// record it can run, so the rows before it are seen to change nothing.
TEST_F(EtDpdAptSupplyTest, RecordsThePhoneCannotRunLeaveTheSupply) {
    const RouteTruth route = etdpd::Truth(0).routes[0];
    ASSERT_EQ(route.rat, etdpd::EtRat::kLte);
    HoldBestDelayGcEtm(0, route, kSubBand, 0, kRbCase);
    ASSERT_TRUE(etdpd::HoldVpa(0, route.rat, route.compRoute, 3.3));
    TransmitAt(0, route, kSubBand, kRbCase, 23.0);

    MmrfTxTuningRecord noGears = RecordOf(route.band, {{23, 20}});
    noGears.paSectionUsed = 0;
    MmrfTxTuningRecord elevenGears = RecordOf(route.band, {{23, 20}});
    elevenGears.paSectionUsed = 11;
    const MmrfTxTuningRecord sound = RecordOf(route.band, {{23, 20}});
    const struct {
        const char* why;
        std::uint32_t rat;
        std::uint16_t cid;
        MmrfTxTuningRecord record;
        std::uint8_t trxType;
        bool fails;
        Written expected;
        double vpa;
    } cases[] = {
        {"no route 7", 0, 7, sound, 0, false, {0, 0}, 3.3},
        {"band 3 on the band-1 route",
         0,
         route.compRoute,
         RecordOf(3, {{23, 20}}),
         0,
         false,
         {0, 0},
         3.3},
        {"no gears", 0, route.compRoute, noGears, 0, false, {0, 0}, 3.3},
        {"eleven gears", 0, route.compRoute, elevenGears, 0, false, {0, 0}, 3.3},
        {"an Rx record", 0, route.compRoute, sound, 1, false, {0, 0}, 3.3},
        {"RAT 2", 2, route.compRoute, sound, 0, false, {0, 1}, 3.3},
        {"the NR index of that number", 1, route.compRoute, sound, 0, false, {0, 0}, 3.3},
        {"the command fails", 0, route.compRoute, sound, 0, true, {5, 0}, 3.3},
        {"a record it runs", 0, route.compRoute, sound, 0, false, {0, 0}, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.fails) {
            quorsim::FailureSpec failure;
            failure.function = "QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r";
            failure.result = 5;
            quorsim::failures::Inject(failure);
        }
        const Written written = Write(0, c.rat, c.cid, c.record, c.trxType);
        EXPECT_EQ(written.result, c.expected.result);
        EXPECT_EQ(written.status, c.expected.status);
        const Reading reading = Read(0, route, 1);
        EXPECT_NEAR(reading.currentA, TrueCurrentA(route, c.vpa, 23.0), 1e-9);
        EXPECT_NEAR(reading.aclr, TrueAclr(route, 23.0, c.vpa), 1e-9);
    }
}

}  // namespace
}  // namespace quorsim_test
