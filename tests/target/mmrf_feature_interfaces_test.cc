#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mmrf_test_phone.h"
#include "target/mmrf_et_single_tone_setting.h"
#include "target/mmrf_feature_interfaces.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;

class MmrfFeatureInterfacesTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    // A block with a distinct word in every item, so a partial or shifted copy shows.
    void FillBlock() {
        for (size_t i = 0; i < sizeof(Phone().mmrf.items) / sizeof(Phone().mmrf.items[0]); ++i) {
            Phone().mmrf.items[i] = 0x1000u + static_cast<uint32_t>(i);
        }
    }
    template <typename Root>
    void ExpectCopiesTheBlock(const char* name) {
        const Root root(Handle());
        EXPECT_EQ(std::memcmp(&root.MmrfCapability(), &Phone().mmrf, sizeof(Phone().mmrf)), 0)
            << name;
        EXPECT_EQ(root.MmrfItem(kMmrfItemSupportBwPartExtension),
                  0x1000u + kMmrfItemSupportBwPartExtension)
            << name;
        EXPECT_EQ(root.GetRfCapabilityTables(), nullptr) << name << " builds no tables";
    }
};

TEST_F(MmrfFeatureInterfacesTest, EachRootCopiesTheHandlesBlockAtConstruction) {
    FillBlock();
    ExpectCopiesTheBlock<IMmrfDpdInterface>("DPD");
    ExpectCopiesTheBlock<IMmrfCim3Interface>("CIM3");
    ExpectCopiesTheBlock<IMmrfEtInterface>("ET");

    // The copy is taken once: a later change of the phone's block does not reach it.
    const IMmrfEtInterface et(Handle());
    Phone().mmrf.items[kMmrfItemRatmapSupportTas] = Capable(0x30);
    EXPECT_EQ(et.MmrfItem(kMmrfItemRatmapSupportTas), 0x1000u + kMmrfItemRatmapSupportTas);
}

TEST_F(MmrfFeatureInterfacesTest, ARootWithoutAHandleHoldsAZeroBlock) {
    const IMmrfCim3Interface root(nullptr);
    const S_MMRF_UE_CAPABILITY zero{};
    EXPECT_EQ(std::memcmp(&root.MmrfCapability(), &zero, sizeof(zero)), 0);
}

class EtSingleToneSettingTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    MmrfEtSingleToneSetting ReadSection(const std::string& cfg) {
        UseCfg(cfg);
        MmrfEtSingleToneSetting setting;
        setting.paGainAdjustTable[0] = 0x5a;
        setting.paGainAdjustTable[MmrfEtSingleToneSetting::kPaGainAdjustTableSize - 1] = 0xa5;
        setting.Read(Handle()->GetCfg(), "LTE ETM");
        return setting;
    }
    // Compares every field that the section can set.
    static void ExpectSettings(const MmrfEtSingleToneSetting& actual,
                               const MmrfEtSingleToneSetting& expected) {
        EXPECT_EQ(actual.txDurationMs, expected.txDurationMs);
        EXPECT_DOUBLE_EQ(actual.txPowerDbm, expected.txPowerDbm);
        EXPECT_DOUBLE_EQ(actual.refTxPowerHighDbm, expected.refTxPowerHighDbm);
        EXPECT_DOUBLE_EQ(actual.refTxPowerMiddleDbm, expected.refTxPowerMiddleDbm);
        EXPECT_DOUBLE_EQ(actual.refTxPowerLowDbm, expected.refTxPowerLowDbm);
        EXPECT_EQ(actual.paGainAdjustment, expected.paGainAdjustment);
        EXPECT_EQ(actual.txWarmUp, expected.txWarmUp);
        EXPECT_EQ(actual.bypassEtmPaGainAdjustBitmap, expected.bypassEtmPaGainAdjustBitmap);
        EXPECT_DOUBLE_EQ(actual.paGainAdjustTargetPowerLevel,
                         expected.paGainAdjustTargetPowerLevel);
        EXPECT_DOUBLE_EQ(actual.paGainAdjustPaSupplyVoltage, expected.paGainAdjustPaSupplyVoltage);
    }
    static MmrfEtSingleToneSetting Settings(uint32_t duration, double power, double high,
                                            double middle, double low, bool paGain, bool warmUp,
                                            uint32_t bypass, double target, double supply) {
        MmrfEtSingleToneSetting s;
        s.txDurationMs = duration;
        s.txPowerDbm = power;
        s.refTxPowerHighDbm = high;
        s.refTxPowerMiddleDbm = middle;
        s.refTxPowerLowDbm = low;
        s.paGainAdjustment = paGain;
        s.txWarmUp = warmUp;
        s.bypassEtmPaGainAdjustBitmap = bypass;
        s.paGainAdjustTargetPowerLevel = target;
        s.paGainAdjustPaSupplyVoltage = supply;
        return s;
    }
    static MmrfEtSingleToneSetting Defaults() {
        return Settings(50, 23.0, 23.0, 23.0, 23.0, true, false, 0, 23.0, 3.4);
    }
};

TEST_F(EtSingleToneSettingTest, MissingKeysGiveTheDefaultsAndTheTableIsLeftAlone) {
    // Keys of another section do not count.
    const MmrfEtSingleToneSetting s =
        ReadSection("[NR ETM]\nSingleTone Tx Duration (ms)=7\nTx Warm Up=Y\n[LTE ETM]\n");
    ExpectSettings(s, Defaults());
    EXPECT_EQ(s.paGainAdjustTable[0], 0x5a);
    EXPECT_EQ(s.paGainAdjustTable[MmrfEtSingleToneSetting::kPaGainAdjustTableSize - 1], 0xa5);

    MmrfEtSingleToneSetting fileless;
    fileless.Read(nullptr, "LTE ETM");
    ExpectSettings(fileless, Defaults());
}

TEST_F(EtSingleToneSettingTest, TheSectionOverridesEveryKey) {
    const MmrfEtSingleToneSetting s = ReadSection(
        "[LTE ETM]\n"
        "SingleTone Tx Duration (ms)=120\n"
        "SingleTone Tx Power (dBm)=18.5\n"
        "SingleTone Ref Tx Power_H (dBm)=24.25\n"
        "SingleTone Ref Tx Power_M (dBm)=12\n"
        "SingleTone Ref Tx Power_L (dBm)=-5.5\n"
        "PAGain Adjustment=N\n"
        "Tx Warm Up=Y\n"
        "Bypass ETM Pa Gain Adjust Bitmap=1034\n"
        "Pa Gain Adjust Target Power Level=20.5\n"
        "Pa Gain Adjust Pa Supply Voltage=3.8\n");
    // bypass bitmap 1034: bits 1, 3 and 10
    ExpectSettings(s, Settings(120, 18.5, 24.25, 12.0, -5.5, false, true, 0x40A, 20.5, 3.8));
}

TEST_F(EtSingleToneSettingTest, AFlagIsSetWhenItsTextHoldsAYAnywhere) {
    struct Case {
        const char* text;
        bool set;
    };
    const Case cases[] = {{"Y", true}, {"NY", true}, {"YES", true}, {"N", false},
                          {"", false}, {"y", false}, {"1", false}};
    for (const Case& c : cases) {
        const std::string value = c.text;
        const MmrfEtSingleToneSetting s =
            ReadSection("[LTE ETM]\nPAGain Adjustment=" + value + "\nTx Warm Up=" + value + "\n");
        EXPECT_EQ(s.paGainAdjustment, c.set) << "\"" << value << "\"";
        EXPECT_EQ(s.txWarmUp, c.set) << "\"" << value << "\"";
    }
}

TEST_F(EtSingleToneSettingTest, ClearZeroesEveryField) {
    MmrfEtSingleToneSetting s = ReadSection("[LTE ETM]\nTx Warm Up=Y\n");
    s.reserved[3] = 1;
    s.Clear();
    ExpectSettings(s, Settings(0, 0.0, 0.0, 0.0, 0.0, false, false, 0, 0.0, 0.0));
    EXPECT_EQ(s.reserved[3], 0);
    EXPECT_EQ(s.paGainAdjustTable[0], 0);
    EXPECT_EQ(s.paGainAdjustTable[MmrfEtSingleToneSetting::kPaGainAdjustTableSize - 1], 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
