// The encodings of the EPSK Tx power tables and the capability conditions that choose them.

#include <gtest/gtest.h>

#include <cstdint>

#include "items/gsm/edge_apc_tables.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(EdgeApcTables, EncodingsTruncateAfterTheirRoundingTerm) {
    struct Case {
        const char* what;
        uint16_t (*encode)(double);
        double value;
        uint16_t stored;
    } const cases[] = {
        {"Q14 INI 1.2", EncodeQ14WeightFromIni, 1.2, 19660},
        {"Q14 INI 1.0", EncodeQ14WeightFromIni, 1.0, 16384},
        // 150000 x 16384 needs more than 32 bits.
        {"Q14 INI 1.5", EncodeQ14WeightFromIni, 1.5, 24576},
        {"Q14 INI 1.99999", EncodeQ14WeightFromIni, 1.99999, 32767},
        {"Q14 INI 0.5", EncodeQ14WeightFromIni, 0.5, 8192},
        {"Q14 cal-data 1.2", EncodeQ14WeightFromCalData, 1.2, 19661},
        {"Q14 cal-data 0.99997", EncodeQ14WeightFromCalData, 0.99997, 16384},
        {"8PA power 26.5", EncodeEightLevelPaPower, 26.5, 212},
        {"8PA power -0.1", EncodeEightLevelPaPower, -0.1, 0},
        {"8PA power 25.49", EncodeEightLevelPaPower, 25.49, 203},
        {"8PA weight 0", EncodeEightLevelPaWeight, 0.0, 4096},
        {"8PA weight -0.5", EncodeEightLevelPaWeight, -0.5, 4092},
        {"8PA weight 1.06", EncodeEightLevelPaWeight, 1.06, 4104},
        {"battery dBm -0.5", EncodeBatteryCompensationDbm, -0.5, 4092},
        {"battery dBm 0", EncodeBatteryCompensationDbm, 0.0, 4096},
        {"battery factor 1.0", EncodeBatteryCompensationFactor, 1.0, 16384},
        {"battery factor 0.99999", EncodeBatteryCompensationFactor, 0.99999, 16383},
        {"detector 1 dB", EncodeDetectorCompensation, 1.0, 0x1020},
        {"detector -0.5 dB", EncodeDetectorCompensation, -0.5, 4080},
        {"detector 0.01 dB", EncodeDetectorCompensation, 0.01, 4096},
        {"weight + 4 INI 1.9", EncodeWeightPlusFourFromIni, 1.9, 5},
        {"weight + 4 INI 0", EncodeWeightPlusFourFromIni, 0.0, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.encode(c.value), c.stored) << c.what;
    }
    EXPECT_EQ(EncodeWeightPlusFourFromCalData(1), 5);
    EXPECT_EQ(EncodeWeightPlusFourFromCalData(-4), 0);
}

TEST(EdgeApcTables, CapabilityConditions) {
    struct Case {
        uint32_t chip;
        uint32_t capability;
        uint16_t txPcl;        // item 3
        uint16_t batTempComp;  // item 17
        uint16_t telematics;   // item 55
        bool eightLevel, dBmBattery, wide, closedLoop, paVbias;
    } const cases[] = {
        {0x10000001, 0, 0, 0, 0, false, false, false, false, false},
        {0x10000001, 0x1000, 0x0203, 0x0201, 1, true, true, true, true, true},
        // Both low bits but the first generation: no 8-level PA.
        {0x10000001, 0x0800, 0x0403, 0x0401, 0, false, false, false, false, false},
        {0x10000001, 0, 0x0201, 0x0200, 0, false, false, false, false, false},
        {0x1000000D, 0, 0, 0, 0, false, false, false, false, true},
        {0x20000, 0, 0, 0, 0, false, false, false, false, true},
        {0x10000007, 0, 0, 0, 0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        S_GGE_UE_CAPABILITY record{};
        record.rfChipId = c.chip;
        record.capability = c.capability;
        record.calibrationItems[3] = c.txPcl;
        record.calibrationItems[17] = c.batTempComp;
        record.calibrationItems[55] = c.telematics;
        EXPECT_EQ(HasEightLevelPa(record), c.eightLevel) << std::hex << c.chip << " " << c.txPcl;
        EXPECT_EQ(HasDbmBatteryCompensation(record), c.dBmBattery) << c.batTempComp;
        EXPECT_EQ(HasWideTemperatureTxData(record), c.wide) << c.telematics;
        EXPECT_EQ(HasEpskClosedLoopTxpc(record), c.closedLoop) << c.capability;
        EXPECT_EQ(HasPaVbias(record), c.paVbias) << std::hex << c.chip;
    }
}

TEST(EdgeApcTables, BandNamesAndKeys) {
    EXPECT_STREQ(kEpskLevelRampSections[1], "EPSK GSM850 level, ramp");
    EXPECT_STREQ(kEpskLevelRampSections[4], "EPSK PCS1900 level, ramp");
    EXPECT_STREQ(kEpskTxpcKeys[3], "DCS1800 TXPC");
    EXPECT_STREQ(kEpskTxpcTemperatureKeys[2], "GSM900 TXPC Temperature Compensation");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
