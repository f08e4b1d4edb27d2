#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../target/mmrf_test_phone.h"
#include "items/base/mmrf_basic_tas_class.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;
using mmrf_testing::LinesWith;
using quorsim::mmrf_routes::TasCarkitName;
using quorsim::mmrf_routes::TasStateCarkits;

class CTasBaseProbe : public CMmrfBasicTasClass {
  public:
    using CMmrfBasicTasClass::CMmrfBasicTasClass;
    const char* GetClassName() const override { return "CTasBaseProbe"; }
    void StartCheck() override {}
    void StartTest() override {}
    void ParseTasConfig() override {}
};

TasCarkitName Name(uint8_t carkit, const std::string& text) {
    TasCarkitName name;
    name.carkit = carkit;
    std::memcpy(name.name.data(), text.data(), std::min(text.size(), name.name.size()));
    return name;
}

class MmrfBasicTasTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void UseLteTas() { Phone().mmrf.items[kMmrfItemRatmapSupportTas] = 1u | (0x30u << 2); }
    void UseCarkitMapping() { Phone().mmrf.items[kMmrfItemSupportMmCmrInfo] = Capable(0); }
    void SetTasCarkits(uint8_t state, const TasStateCarkits& carkits) {
        quorsim::mmrf_routes::RouteProfile profile = quorsim::mmrf_routes::Profile(Id());
        profile.tasCarkits[state] = carkits;
        quorsim::mmrf_routes::SetProfile(Id(), profile);
    }
};

TEST_F(MmrfBasicTasTest, PhoneWithoutLteTasGetsOnlyTheWarnings) {
    Phone().mmrf.items[kMmrfItemRatmapSupportTas] = 1u | (0x40u << 2);  // NR only
    CTasBaseProbe test(Handle());
    EXPECT_FALSE(test.SwitchMmrfLteTasState(2));
    MMRfTasStateCfg configuration{};
    EXPECT_FALSE(test.GetMmrfLteTasStateCfg(&configuration));
    EXPECT_EQ(LinesWith("CMmrfBasicTasClass::SwitchMmrfLteTasState() not suppport LTE"), 1u);
    EXPECT_EQ(LinesWith("CMmrfBasicTasClass::GetMmrfLteTasStateCfg() not suppport LTE"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_ForceTasSwitch_r"), 0u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetTasStateCfg_r"), 0u);
}

TEST_F(MmrfBasicTasTest, LteFormsSendTheLteMaskAndOnlyLogAFailure) {
    UseLteTas();
    MMRfTasStateCfg stored{};
    stored.tasVersion = 2;
    stored.count = 1;
    stored.entries[0] = {41, 4, 0xF};
    quorsim::mmrf_routes::RouteProfile profile;
    profile.tasStateCfg.assign(reinterpret_cast<const uint8_t*>(&stored),
                               reinterpret_cast<const uint8_t*>(&stored) + sizeof stored);
    quorsim::mmrf_routes::SetProfile(Id(), profile);
    CTasBaseProbe test(Handle());
    EXPECT_TRUE(test.SwitchMmrfLteTasState(3));
    EXPECT_EQ(quorsim::mmrf_routes::Modes(Id()).tasSwitches,
              (std::vector<std::pair<uint16_t, uint8_t>>{{0x30, 3}}));
    MMRfTasStateCfg configuration{};
    EXPECT_TRUE(test.GetMmrfLteTasStateCfg(&configuration));
    EXPECT_EQ(configuration.tasVersion, 2);
    EXPECT_EQ(configuration.entries[0].band, 41);
    EXPECT_EQ(configuration.entries[0].stateMask, 0xF);

    quorsim::failures::Inject({"QUOR_MMRf_ForceTasSwitch_r", 1, 1, Id(), 7, "tas busy"});
    bool done = true;
    EXPECT_NO_THROW(done = test.SwitchMmrfLteTasState(4));
    EXPECT_FALSE(done);
    EXPECT_EQ(LinesWith("QUOR_MMRf_ForceTasSwitch_r (7) tas busy"), 1u);
    quorsim::failures::Inject({"QUOR_MMRf_GetUtasStateCfg_r", 1, 1, Id(), 8, "no utas"});
    auto utas = std::make_unique<MMRfUtasStateCfg>();
    done = true;
    EXPECT_NO_THROW(done = test.GetMmrfLteUtasStateCfg(utas.get()));
    EXPECT_FALSE(done);
    EXPECT_EQ(LinesWith("QUOR_MMRf_GetUtasStateCfg_r (8) no utas"), 1u);
}

TEST_F(MmrfBasicTasTest, PlainWrappersThrowMinusOneAfterTheErrorLine) {
    CTasBaseProbe test(Handle());
    quorsim::failures::Inject({"QUOR_MMRf_ForceTasSwitch_r", 1, 1, Id(), 5, "down"});
    try {
        test.ForceTasSwitch(0x40, 1);
        ADD_FAILURE() << "no exception";
    } catch (int code) {
        EXPECT_EQ(code, -1);
    }
    EXPECT_EQ(LinesWith("QUOR_MMRf_ForceTasSwitch_r (5) down"), 1u);
    quorsim::failures::Inject({"QUOR_MMRf_GetTasStateCfg_r", 1, 1, Id(), 6, "down"});
    MMRfTasStateCfg configuration{};
    EXPECT_THROW(test.GetTasStateCfg(0x30, &configuration), int);
}

TEST_F(MmrfBasicTasTest, CarkitMappingNeedsTheCapabilityBit) {
    SetTasCarkits(1, {{Name(1, "ANT_MAIN")}, {}, {{10, 1, 2, 0}}, {}});
    CTasBaseProbe test(Handle());
    test.GetCarKitMappingInfo(1);
    EXPECT_EQ(LinesWith("MMRF capability support_mm_cmr_info is off, skip GetCarKitMappingInfo"),
              1u);
    EXPECT_EQ(Sent("QUOR_MMRf_QueryCarKitMappingInfo_r"), 0u);
    EXPECT_EQ(test.StateRoutePorts(1).tx[10], 0);
}

TEST_F(MmrfBasicTasTest, CarkitMappingFillsThePortsOfTheStateWithinTheTable) {
    UseCarkitMapping();
    SetTasCarkits(2, {{Name(4, "ANTENNA_SIXTEEN_"), Name(3, "ANT_MAIN")},
                      {},
                      {{10, 1, 2, 0}, {299, 3, 5, 0}, {300, 3, 6, 0}},
                      {{40, 1, 7, 8}, {300, 1, 9, 9}}});
    SetTasCarkits(24, {{}, {}, {{11, 1, 4, 0}}, {}});
    CTasBaseProbe test(Handle());
    test.GetCarKitMappingInfo(2);
    const TasStateRoutePorts& ports = test.StateRoutePorts(2);
    EXPECT_EQ(ports.tx[10], 2);
    EXPECT_EQ(ports.tx[299], 5);
    EXPECT_EQ(ports.rxMain[40], 7);
    EXPECT_EQ(ports.rxDiversity[40], 8);
    EXPECT_EQ(test.StateRoutePorts(1).tx[10], 0);  // another state keeps its table
    EXPECT_EQ(LinesWith("RF carkit enum: 3<-->carkit name: ANT_MAIN"), 1u);
    // A name that fills its 16 bytes has no NUL: at most 16 characters are printed.
    EXPECT_EQ(LinesWith("RF carkit enum: 4<-->carkit name: ANTENNA_SIXTEEN_"), 1u);
    EXPECT_EQ(LinesWith("ANTENNA_SIXTEEN_\x03"), 0u);               // not run into the next name
    EXPECT_EQ(LinesWith("Band 3 tas_state 2 route 300 tx 6"), 1u);  // logged, not stored
    EXPECT_EQ(LinesWith("m_State_Route_Port[2][299] = 5"), 1u);
    EXPECT_EQ(LinesWith("m_State_Route_Port[2][300]"), 0u);
    EXPECT_EQ(LinesWith("Band 1 tas_state 2 route 40 rx 7 rxd 8"), 1u);

    // State 24 lies outside the table: logged, nothing stored.
    test.GetCarKitMappingInfo(24);
    EXPECT_EQ(LinesWith("Band 1 tas_state 24 route 11 tx 4"), 1u);
    EXPECT_EQ(LinesWith("m_State_Route_Port[24]"), 0u);
    EXPECT_EQ(test.StateRoutePorts(24).tx[11], 0);

    // An answer without Tx entries leaves the state's Tx table as it was.
    SetTasCarkits(2, {{}, {}, {}, {{41, 1, 1, 1}}});
    test.GetCarKitMappingInfo(2);
    EXPECT_EQ(ports.tx[10], 2);
    EXPECT_EQ(ports.rxMain[41], 1);
}

TEST_F(MmrfBasicTasTest, CarkitNameCountIsClampedToTheRoomForNames) {
    UseCarkitMapping();
    TasStateCarkits carkits;
    for (uint8_t i = 0; i < 32; ++i) {
        carkits.names.push_back(Name(i, "CK" + std::to_string(i)));
    }
    carkits.reportedNameCount = 1000;
    SetTasCarkits(0, carkits);
    CTasBaseProbe test(Handle());
    test.GetCarKitMappingInfo(0);
    EXPECT_EQ(LinesWith("RF carkit enum: "), 32u);
    EXPECT_EQ(LinesWith("<-->carkit name: CK31"), 1u);
    EXPECT_EQ(LinesWith("Carkit name count (1000) exceeds 32"), 1u);
}

TEST_F(MmrfBasicTasTest, FailedCarkitMappingThrowsMinusOne) {
    UseCarkitMapping();
    quorsim::failures::Inject({"QUOR_MMRf_QueryCarKitMappingInfo_r", 1, 1, Id(), 4, "no map"});
    CTasBaseProbe test(Handle());
    EXPECT_THROW(test.GetCarKitMappingInfo(0), int);
    EXPECT_EQ(LinesWith("QUOR_MMRf_QueryCarKitMappingInfo_r (4) no map"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
