#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "items/base/c2k/c2k_agc_interface.h"
#include "items/base/c2k/quor_cal_lib_target_c_c2k_ubin_setup_helper.h"
#include "items/base/driver_test_support.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::LinesWith;

// A C2K item that records whether its steps ran.
class CC2kProbeItem : public IC2kAgcInterface {
  public:
    CC2kProbeItem(IItemHandle* owner, uint32_t id) : IC2kAgcInterface(owner, id) {}
    const char* GetClassName() const override { return "CC2kProbeItem"; }
    void ParseCalibrationConfig() override { steps.push_back("parse"); }
    void PopulateInitialValues() override {}
    void StartCalibration() override { steps.push_back("calibrate"); }
    void WriteCalibrationData() override {}
    void StartCheck() override {}
    std::vector<std::string> steps;
};

class C2kInterface : public DriverTest {
  protected:
    // The phone's legacy record: main bands, diversity bands, diversity present, chip id.
    void UseLegacyPhone(uint32_t bands, uint32_t rxdBands, uint32_t rxd, uint32_t chip) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.c2k = {bands, rxdBands, rxd, 0, chip, 0};
        quorsim::capability::SetProfile(Id(), profile);
    }
    void UseV3Phone(uint32_t bands, uint32_t word7) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.mmc2k = {0x12345, bands, 0, 0, 0, 0, 0, word7};
        quorsim::capability::SetProfile(Id(), profile);
        quorsim::PhoneProfile phone = quorsim::phone::Profile(Id());
        phone.c2kCapabilityFormat = 1;
        quorsim::phone::SetProfile(Id(), phone);
    }
    CQuorErrorStatus m_status;
};

TEST_F(C2kInterface, ChannelTablesOfTheBandClasses) {
    struct Case {
        uint32_t bandClass;
        uint16_t channel;
        bool valid;
        double uplinkMhz;
    };
    const Case cases[] = {
        {0, 1023, true, 825.0}, {0, 800, false, 0.0},   {5, 2017, true, 451.15},
        {5, 2019, false, 0.0},  {11, 1100, false, 0.0}, {16, 1, false, 0.0},
        {2, 2048, true, 894.0}, {3, 1040, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bandClass) + "/" + std::to_string(c.channel));
        EXPECT_EQ(IC2kInterface::IsValidChannel(c.bandClass, &c.channel), c.valid);
        EXPECT_NEAR(IC2kInterface::ConvertChannelToUplinkFrequency(c.bandClass, c.channel),
                    c.uplinkMhz, 1e-9);
    }
}

TEST_F(C2kInterface, FirstSupportedBandNeedsThePhoneAndTheCfg) {
    UseLegacyPhone(0x0F, 0x02, 1, 77);
    struct Case {
        const char* mask;
        uint32_t first;
    };
    const Case cases[] = {{"0x0C", 2}, {"0x30", 16}, {"0x80000004", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        UseCfg(std::string("[C2K Common]\r\nC2K_BAND = ") + c.mask + "\r\n");
        IC2kInterface c2k(handle_, id_, &m_status);
        c2k.ParseC2kCalibrationConfig(id_, handle_->GetCfg());
        EXPECT_EQ(c2k.GetFirstSupportedBand(id_, 0), c.first);
    }
    IC2kInterface c2k(handle_, id_, &m_status);
    EXPECT_EQ(c2k.GetRfId(id_), 77u);
    EXPECT_TRUE(c2k.IsBandSupported_RxD(id_, 1, 0xFF));
    EXPECT_FALSE(c2k.IsBandSupported_RxD(id_, 0, 0xFF));
    EXPECT_EQ(Sent("QUOR_C2K_QueryTargetCapability_r"), 4u) << "once per object";
}

// A selection that names no band class would calibrate nothing and pass: an item that
// calibrates the selection refuses it with the CFG's code naming the key and the value; a
// bit above the band classes is kept as the file has it.
TEST_F(C2kInterface, ABandSelectionThatNamesNoBandClassIsRefusedNamingTheKey) {
    UseLegacyPhone(0x0F, 0x02, 1, 77);
    for (const char* mask : {"0x00", "zz", "", "0x80000000", "0x1FFFFFFFF"}) {
        SCOPED_TRACE(mask);
        UseCfg(std::string("[C2K Common]\r\nC2K_BAND = ") + mask + "\r\n");
        IC2kInterface c2k(handle_, id_, &m_status);
        CQuorErrorStatus status;
        try {
            c2k.RequireC2kBandSelection(handle_->GetCfg(), status);
            ADD_FAILURE() << "the selection was taken";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 1002);
            EXPECT_EQ(std::string(thrown.GetDetail()),
                      std::string("Section:[C2K Common], Keyword:C2K_BAND, value:") + mask);
        }
    }
    UseCfg("[C2K Common]\r\nC2K_BAND = 0x80000004\r\n");
    IC2kInterface c2k(handle_, id_, &m_status);
    CQuorErrorStatus status;
    c2k.RequireC2kBandSelection(handle_->GetCfg(), status);
    EXPECT_EQ(c2k.GetConfiguredBandMask(), 0x80000004u);
    EXPECT_EQ(c2k.GetFirstSupportedBand(id_, 0), 2u);
}

// A selection of band classes the phone does not have calibrates nothing and passes as well:
// refused as a capability the phone lacks, on either capability record.
TEST_F(C2kInterface, ABandSelectionOfNoBandClassThePhoneHasIsRefused) {
    struct Case {
        bool v3;
        uint32_t phoneBands;
        const char* mask;
        bool refused;
    };
    const Case cases[] = {
        {false, 0x0F, "0x30", true}, {false, 0x01, "1e300", true}, {false, 0x01, "0x03", false},
        {true, 0x20, "0x1F", true},  {true, 0x20, "0x20", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.v3 ? "V3 " : "legacy ") + c.mask);
        if (c.v3) {
            UseV3Phone(c.phoneBands, 0x10);
        } else {
            UseLegacyPhone(c.phoneBands, 0, 0, 77);
        }
        UseCfg(std::string("[C2K Common]\r\nC2K_BAND = ") + c.mask + "\r\n");
        IC2kInterface c2k(handle_, id_, &m_status);
        CQuorErrorStatus status;
        try {
            c2k.RequireC2kBandSelection(handle_->GetCfg(), status);
            EXPECT_FALSE(c.refused) << "the selection was taken";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_TRUE(c.refused) << thrown.GetDetail();
            EXPECT_EQ(thrown.GetCode(), 4004);
            EXPECT_NE(std::string(thrown.GetDetail())
                          .find("[C2K Common] C2K_BAND selects no band class the phone supports"),
                      std::string::npos)
                << thrown.GetDetail();
        }
    }
}

TEST_F(C2kInterface, FormatOnePhonesAnswerFromTheV3Record) {
    UseV3Phone(0x20, 0x10);
    UseCfg("[C2K Common]\r\nC2K_BAND = 0xFF\r\n");
    IC2kInterface c2k(handle_, id_, &m_status);
    c2k.ParseC2kCalibrationConfig(id_, handle_->GetCfg());
    EXPECT_EQ(c2k.GetFirstSupportedBand(id_, 0), 5u);
    EXPECT_FALSE(c2k.IsV3CapabilityBit4Clear());
    EXPECT_FALSE(c2k.IsV3PaBiasKept());
    c2k.GetUeCapability(id_);
    EXPECT_EQ(Sent("QUOR_C2K_QueryTargetCapability_r"), 0u);
    EXPECT_EQ(c2k.GetRfId(id_), 0x2345u) << "the legacy record is absent, so it asks again";
}

// A band the carkit mapping does not list is switched through carkit 14: the instrument
// library names the carkit of the band and path, and its port is the one switched.
TEST_F(C2kInterface, ABandWithoutLegacyCarkitIsSwitchedThroughTheInstrumentsCarkit) {
    namespace ports = quorsim::ports;
    ports::SetBandCarkit(quorsim::SimRat::kC2k, 3, 0, 6);
    ports::SetPort(quorsim::SimRat::kC2k, 3, 6, 0, 21);
    ports::SetBandCarkit(quorsim::SimRat::kC2k, 3, 2, 7);
    ports::SetPort(quorsim::SimRat::kC2k, 3, 7, 2, 22);
    IC2kInterface c2k(handle_, id_, &m_status);

    c2k.SwitchAndConfigTxPort(3);
    auto last = ports::LastSwitch(Id(), quorsim::SimRat::kC2k);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->portType, 0);
    EXPECT_EQ(last->port, 21);
    EXPECT_EQ(Sent("VANTIX_C2K_GetRfCarkit_r"), 1u);

    c2k.SwitchAndConfigRxPort(2, 3);
    last = ports::LastSwitch(Id(), quorsim::SimRat::kC2k);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->portType, 2);
    EXPECT_EQ(last->port, 22);
    EXPECT_EQ(Sent("VANTIX_C2K_GetRfCarkit_r"), 2u);
}

// A phone without a diversity receiver supports no band on it, whatever its diversity mask.
TEST_F(C2kInterface, NoDiversityReceiverMeansNoDiversityBand) {
    UseLegacyPhone(0x0F, 0x0F, 0, 1);
    IC2kInterface c2k(handle_, id_, &m_status);
    for (uint32_t band = 0; band < 4; ++band) {
        EXPECT_TRUE(c2k.IsBandSupported(id_, band, 0xFF)) << band;
        EXPECT_FALSE(c2k.IsBandSupported_RxD(id_, band, 0xFF)) << band;
    }
    EXPECT_FALSE(c2k.IsBandSupported(id_, 4, 0xFF));
    EXPECT_FALSE(c2k.IsBandSupported(id_, 1, 0x01)) << "the configured mask also decides";
}

TEST_F(C2kInterface, AFailedCapabilityQueryEndsTheItemWithStatus30) {
    quorsim::failures::Inject({"QUOR_C2K_QueryTargetCapability_r", 1, 1, Id(), 6, "no c2k"});
    CC2kProbeItem item(handle_, id_);
    EXPECT_EQ(item.RunCalibration(true), 1u);
    EXPECT_TRUE(item.steps.empty());
    EXPECT_EQ(handle_->GetLastStatusRecord()->statusCode, 30u);
    EXPECT_EQ(LinesWith("Get C2K capability failed").size(), 1u);
    EXPECT_EQ(LinesWith("Not handled exceptions!").size(), 1u);

    UseLegacyPhone(0x01, 0, 0, 0);
    UseCfg("[C2K Common]\r\nC2K_BAND = 0x01\r\n");
    EXPECT_EQ(item.RunCalibration(true), 0u);
    EXPECT_EQ(item.steps, (std::vector<std::string>{"parse", "calibrate"}));
    EXPECT_EQ(item.GetConfiguredBandMask(), 1u);
}

TEST_F(C2kInterface, UbinScopeSwitchesOffAlsoAfterAnException) {
    try {
        CQUORCalLibTargetCC2kUbinSetupHelper ubin(id_);
        throw std::runtime_error("block failed");
    } catch (const std::runtime_error&) {
    }
    std::vector<std::string> fields;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_MMC2K_UbinModeSetup_r") {
            fields.push_back(entry.fields);
        }
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"timeout=5000 value=1", "timeout=5000 value=0"}));
    EXPECT_EQ(LinesWith("Deinit C2K UBIN mode").size(), 1u);

    quorsim::failures::Inject({"QUOR_MMC2K_UbinModeSetup_r", 1, 1, Id(), 6, "ubin"});
    try {
        CQUORCalLibTargetCC2kUbinSetupHelper ubin(id_);
        ADD_FAILURE() << "no exception";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_EQ(status.GetRat(), RAT_INDEX_C2K);
    }
    EXPECT_EQ(LinesWith("QUOR_MMC2K_UbinModeSetup_r (6) (ubin)").size(), 1u);
    EXPECT_EQ(LinesWith("Deinit C2K UBIN mode").size(), 1u) << "nothing to restore";
}

}  // namespace
}  // namespace QUORCalibrationLibrary

#include "items/base/c2k/c2k_afc_interface.h"

namespace QUORCalibrationLibrary {
namespace {

class CC2kAfcProbe : public IC2kAfcInterface {
  public:
    CC2kAfcProbe(IItemHandle* owner, uint32_t id)
        : IMmrfCalibrationInterface(owner), IC2kAfcInterface(owner, id, true) {}
    const char* GetClassName() const override { return "CC2kAfcProbe"; }
    void PopulateInitialValues() override {}
    void StartCalibration() override { ++calibrations; }
    void WriteCalibrationData() override {}
    void StartCheck() override {}
    int calibrations = 0;
};

TEST_F(C2kInterface, AfcBaseRunsThroughTheC2kEntry) {
    UseLegacyPhone(0x01, 0, 0, 0);
    CC2kAfcProbe item(handle_, id_);
    EXPECT_EQ(item.RunCalibration(false), 0u);
    EXPECT_EQ(item.calibrations, 1);
    EXPECT_EQ(Sent("QUOR_C2K_QueryTargetCapability_r"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
