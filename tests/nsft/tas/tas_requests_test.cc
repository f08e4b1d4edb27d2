// The TAS test's requests byte by byte: what one step of a case sends to the phone and the
// instrument, with the expected bytes written out from the case's CFG values (band, carriers,
// bandwidth, power, allocation) and the run settings, never from the builders.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nsft/tas/tas_requests.h"

namespace QUORCalibrationLibrary {
namespace {

template <class Record>
std::vector<uint8_t> Bytes(const Record& record) {
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// Little-endian fields into a zeroed record of `size` bytes.
struct Expected {
    explicit Expected(size_t size) : bytes(size, 0) {}
    Expected& U8(size_t at, uint8_t v) {
        bytes.at(at) = v;
        return *this;
    }
    Expected& U16(size_t at, uint16_t v) {
        return U8(at, static_cast<uint8_t>(v & 0xFF)).U8(at + 1, static_cast<uint8_t>(v >> 8));
    }
    Expected& U32(size_t at, uint32_t v) {
        return U16(at, static_cast<uint16_t>(v & 0xFFFF))
            .U16(at + 2, static_cast<uint16_t>(v >> 16));
    }
    Expected& F32(size_t at, float v) {
        uint32_t raw = 0;
        std::memcpy(&raw, &v, sizeof raw);
        return U32(at, raw);
    }
    std::vector<uint8_t> bytes;
};

// [NR TAS Test Case_0]: BAND Indicator=n78, Uplink Frequency(1KHz)=3450000, Downlink
// Frequency(1KHz)=3450000, Uplink Bandwidth(MHz)=20, Uplink SCS(KHz)=30, Uplink MCS=1,
// Uplink RB Offset=10, Uplink RB Length=20, Uplink Power(dBm)=20; verify index 21.
struct NrCase {
    NrCase() {
        testcase.bandNo = 78;
        testcase.duplexMode = 0;
        testcase.scs = 30;
        testcase.bandwidthList = {20};
        power.rbOffset = 10;
        power.rbLength = 20;
        power.mcsMode = 1;
        power.targetPower = 20.0f;
        testcase.txTestStepCfg = {power};
        step.bandwidth = 20;
        step.testcase = &testcase;
        step.fr1Param.ulFrequency = 3450000;
        step.fr1Param.dlFrequency = 3450000;
        step.fr1Param.route = 21;
        settings.phyCellId = 1;
        settings.testMprMode = false;
        settings.downlinkSyncPowerDbm = -50.0;
    }
    TasTxRequestStep Tx() const { return {&step, &testcase, &testcase.txTestStepCfg[0], 20.0}; }
    TxTestcase testcase;
    TxTestStepCfg power;
    ListModeStepInfo step;
    TasRequestSettings settings;
};

TEST(TasRequestsTest, NrPuschAndTxSetUpAreTheCasesBytes) {
    const NrCase c;
    const std::optional<NrTasPusch> pusch = NrTasPuschOf(c.Tx(), c.settings);
    ASSERT_TRUE(pusch.has_value());
    const Expected puschBytes = Expected(96)
                                    .U8(0, 1)
                                    .U16(4, 78)
                                    .U8(6, 1)
                                    .U32(8, 3450000)
                                    .U16(14, 1)      // phy cell id
                                    .U32(16, 20000)  // 20 MHz channel at 30 kHz
                                    .U16(20, 10)     // RB offset: where the instrument measures
                                    .U16(22, 20)
                                    .U32(24, 1)       // 30 kHz
                                    .U32(28, 1)       // MCS
                                    .U16(32, 0x1400)  // 20 dBm x 256
                                    .U8(41, 1)        // MPR test mode off
                                    .U16(42, 21);
    EXPECT_EQ(Bytes(*pusch), puschBytes.bytes);

    const Expected setup = Expected(52)
                               .U8(0, 1)
                               .U16(12, 78)
                               .U32(16, 3450000)
                               .F32(20, 20.0f)
                               .U32(24, 3450000)
                               .F32(28, -100.0f)
                               .U8(32, 0)  // n78 is TDD
                               .U8(33, 1)
                               .U8(34, 1)
                               .U16(36, 20)
                               .U16(38, 10)
                               .U16(40, 20)
                               .U8(42, 2)
                               .U8(48, 1);
    EXPECT_EQ(Bytes(NrTasTxMeasureOf(c.Tx(), c.settings)), setup.bytes);
}

TEST(TasRequestsTest, NrRxRequestsCarryTheDownlinkAndSpacing) {
    RxTestcase testcase;
    testcase.bandNo = 1;
    testcase.duplexMode = 1;
    testcase.scs = 15;
    RxTestStepCfg power;
    power.mcsMode = 1;
    testcase.rxTestStepCfg = {power};
    ListModeStepInfo step;
    step.bandwidth = 10;
    step.testcase = &testcase;
    step.fr1Param.dlFrequency = 2140000;
    step.fr1Param.route = 31;
    const TasRxRequestStep rx{&step, &testcase, &testcase.rxTestStepCfg[0]};
    TasRequestSettings settings;

    const Expected mix = Expected(80)
                             .U8(0, 3)
                             .U32(4, 10)
                             .U32(8, 2140000)
                             .U32(12, 0)  // 15 kHz
                             .U16(16, 1)
                             .U32(20, 10000)
                             .U16(36, 31);
    EXPECT_EQ(Bytes(NrTasMixRxOf(rx, settings)), mix.bytes);
    const Expected init = Expected(16).U8(0, 1).U8(1, 1).U8(2, 0).U32(4, 10).U32(8, 2140000);
    EXPECT_EQ(Bytes(NrTasRxInitOf(rx)), init.bytes);
    EXPECT_EQ(Bytes(NrTasTxPresetting(20)), (std::vector<uint8_t>{1, 0, 20, 0, 0, 1}));
    EXPECT_EQ(Bytes(NrTasRxPresetting(20)), (std::vector<uint8_t>{0, 1, 0, 20, 0, 0}));
}

// [LTE TAS Test Case_1]: BAND Indicator=BAND3 (FDD), Uplink Frequency(1KHz)=1747500, Downlink
// Frequency(1KHz)=1842500, Uplink Bandwidth(MHz)=10 (50 RB), RB 0/25, MCS 0, power -10.5 dBm;
// "Enable Tx Sync"=1, "Test MPR Mode"=1, phy cell id 7, AFC DAC 4100; verify index 40.
TEST(TasRequestsTest, LteRequestsAreTheCasesBytes) {
    TxTestcase testcase;
    testcase.bandNo = 3;
    testcase.duplexMode = 1;
    TxTestStepCfg power;
    power.rbOffset = 0;
    power.rbLength = 25;
    power.targetPower = -10.5f;
    testcase.txTestStepCfg = {power};
    ListModeStepInfo step;
    step.bandwidth = 50;
    step.testcase = &testcase;
    step.fr1Param.ulFrequency = 17475;
    step.fr1Param.dlFrequency = 18425;
    step.fr1Param.route = 40;
    TasRequestSettings settings;
    settings.isSync = true;
    settings.testMprMode = true;
    settings.phyCellId = 7;
    settings.afcDac = 4100;
    settings.downlinkSyncPowerDbm = -50.0;
    const TasTxRequestStep tx{&step, &testcase, &testcase.txTestStepCfg[0], -10.5};

    const std::optional<LteTasPusch> pusch = LteTasPuschOf(tx, settings);
    ASSERT_TRUE(pusch.has_value());
    const Expected puschBytes = Expected(84)
                                    .U8(0, 1)
                                    .U16(2, 4100)
                                    .U8(4, 1)
                                    .U8(6, 3)
                                    .U8(7, 1)
                                    .U16(10, 17475)
                                    .U16(12, 7)
                                    .U8(14, 3)  // 10 MHz
                                    .U8(15, 0)
                                    .U8(16, 25)
                                    .U16(18, static_cast<uint16_t>(-2688))  // -10.5 dBm x 256
                                    .U8(22, 1)
                                    .U16(24, 40)
                                    .U8(29, 1)
                                    .U16(30, 18425);
    EXPECT_EQ(Bytes(*pusch), puschBytes.bytes);

    const Expected setup = Expected(36)
                               .U8(0, 1)
                               .U8(9, 25)
                               .F32(12, -10.5f)
                               .U16(16, 3)
                               .U16(18, 17475)
                               .U16(20, 18425)
                               .U8(22, 1)
                               .U8(23, 2)
                               .F32(24, -50.0f);
    EXPECT_EQ(Bytes(LteTasTxMeasureOf(tx, settings)), setup.bytes);
}

TEST(TasRequestsTest, LteTddMixedRxAndPowerField) {
    RxTestcase testcase;
    testcase.bandNo = 41;
    testcase.duplexMode = 0;
    RxTestStepCfg power;
    testcase.rxTestStepCfg = {power};
    ListModeStepInfo step;
    step.bandwidth = 100;
    step.testcase = &testcase;
    step.fr1Param.dlFrequency = 25930;
    step.fr1Param.route = 300;
    const TasRxRequestStep rx{&step, &testcase, &testcase.rxTestStepCfg[0]};
    TasRequestSettings settings;  // no Tx sync: the free-running mode 2
    const Expected mix = Expected(26)
                             .U8(0, 1)
                             .U8(2, 2)
                             .U8(3, 10)
                             .U16(4, 25930)
                             .U8(6, 41)
                             .U8(7, 0)
                             .U8(8, 2)
                             .U8(9, 7)
                             .U8(10, 5)
                             .U16(12, 300);  // the full route, not its low byte
    EXPECT_EQ(Bytes(LteTasMixRxOf(rx, settings)), mix.bytes);

    // The phone's power field is 1/256 dB in 16 signed bits: 999 (the route maximum marker)
    // or 128 dBm cannot be sent, -128 dBm can.
    EXPECT_EQ(TasPowerX256(-128.0), std::optional<int16_t>(-32768));
    EXPECT_EQ(TasPowerX256(127.99), std::optional<int16_t>(32765));
    EXPECT_FALSE(TasPowerX256(128.0).has_value());
    EXPECT_FALSE(TasPowerX256(999.0).has_value());
}

TEST(TasRequestsTest, RssiMeanTakesAtMostTheTenStoredSamples) {
    int16_t samples[10];
    for (int i = 0; i < 10; ++i) {
        samples[i] = static_cast<int16_t>((-60 - i) * 128);  // -60 ... -69 dBm
    }
    struct Case {
        uint8_t count;
        double meanDbm;
    } const cases[] = {{12, -64.5}, {10, -64.5}, {3, -61.0}, {1, -60.0}};
    for (const Case& c : cases) {
        const std::optional<double> mean = TasMeanRssi(c.count, samples);
        ASSERT_TRUE(mean.has_value()) << static_cast<int>(c.count);
        EXPECT_DOUBLE_EQ(*mean, c.meanDbm) << static_cast<int>(c.count);
    }
    EXPECT_FALSE(TasMeanRssi(0, samples).has_value());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
