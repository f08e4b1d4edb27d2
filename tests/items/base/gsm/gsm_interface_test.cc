// The GSM access part and the GSM calibration and AFC bases on a handle of the bench.

#include <gtest/gtest.h>

#include "gsm_test_support.h"
#include "items/base/gsm/edge_apc_interface.h"
#include "items/base/gsm/gsm_afc_interface.h"
#include "items/base/gsm/gsm_agc_interface.h"
#include "items/base/gsm/gsm_nsft_interface.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

using driver_testing::LinesWith;

// Builds a capability word as the phone lays it out: bit 0 marks the word valid and the band bits
// start at bit 2. Capable(0x4) is 0x11, so band 3, the third band bit, sits at bit 4 of the word.
constexpr uint16_t Capable(uint16_t value) {
    return static_cast<uint16_t>((value << 2) | 1u);
}

TEST_F(GsmBaseTest, CapabilityQuestionsReadTheCopyTakenAtConstruction) {
    // DCS1800 is supported only when three things hold at once: the enhanced Rx item is 1, the
    // valid bit is set and the band's own bit is set. Each refused row breaks one condition; the
    // last one lists all four bands and asks for a fifth.
    const struct {
        uint16_t enhanceRx;
        uint16_t rxdBitmap;
        uint32_t band;
        bool supported;
    } rxd[] = {
        {1, Capable(0x4), 3, true},   // DCS1800 listed, enhanced Rx commands
        {0, Capable(0x4), 3, false},  // listed, but no enhanced Rx commands
        {1, 0x4 << 2, 3, false},      // listed without the valid bit
        {1, Capable(0x4), 2, false},  // another band
        {1, Capable(0xF), 5, false},  // not a band
    };
    for (const auto& c : rxd) {
        // Cleared for each row so that nothing of the row before is left, and filled before
        // MakeItem() because the item takes its copy while it is built.
        g_gge = S_GGE_UE_CAPABILITY{};
        g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = c.enhanceRx;
        g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = c.rxdBitmap;
        auto item = MakeItem();
        EXPECT_EQ(item->IsBandSupported(c.band), c.supported) << c.band << " " << c.enhanceRx;
    }

    g_gge = S_GGE_UE_CAPABILITY{};
    // 0x16 is binary 10110: bits 1, 2 and 4 are set, which GetCapabilityBits() gives back below as
    // {0, 1, 1, 0, 1}, entry i being bit i.
    g_gge.bandSupport = 0x16;
    // This word is 0xB and the bypass word is 0x9. Both have bit 3 set, the place of index 1,
    // since indices here count from 0 at bit 2. They differ only in bit 1, and that alone makes
    // the bypass question answer false.
    g_gge.calibrationItems[kGgeItemElnaSupportBandBitmap] = static_cast<uint16_t>(0x3 | 0x2 << 2);
    g_gge.calibrationItems[kGgeItemElnaBypassSupportBandBitmap] =
        static_cast<uint16_t>(0x1 | 0x2 << 2);
    g_gge.calibrationItems[kGgeItemBatTempComp] = 0x205;
    g_gge.calibrationItems[kGgeItemTelematicsVoltTempEnhance] = 1;
    auto item = MakeItem();
    g_gge = S_GGE_UE_CAPABILITY{};  // later changes of the phone's answer are not seen
    EXPECT_TRUE(item->IsCapabilityBitSet(1));
    EXPECT_FALSE(item->IsCapabilityBitSet(0));
    EXPECT_FALSE(item->IsElnaBypassBitSet(1));  // bit 1 of the word clear
    EXPECT_TRUE(item->GetCapabilityLevel());
    EXPECT_TRUE(item->IsBatteryTempCompVersionOne());
    EXPECT_TRUE(item->GetCapabilityFlag());
    // Filled with 9, which is neither 0 nor 1, so that an entry the call leaves unwritten shows up
    // in the comparison.
    uint8_t bits[5] = {9, 9, 9, 9, 9};
    item->GetCapabilityBits(bits);
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 5), (std::vector<uint8_t>{0, 1, 1, 0, 1}));
    EXPECT_TRUE(item->IsGsmSupported(Id()));  // no world-mode id: supported
}

TEST_F(GsmBaseTest, GsmSettingsStartAtTheCalibrationDefaultsAndFollowTheCfg) {
    auto item = MakeItem();
    EXPECT_EQ(item->GetDownlinkPower(), -60.0);
    EXPECT_EQ(item->GetBankMask(), 4u);
    EXPECT_EQ(item->GetTrainingSequence(), 5);
    EXPECT_EQ(item->GetRetryCount(), 1u);

    // The file exists but holds none of the keys, so this parse shows the defaults. The mask and
    // its text have separate ones: the mask stays 4 while the text reads 0x1E.
    UseCfg("[Other]\nx=1\n");
    item->ParseGsmCalibrationConfig(id_, handle_->GetCfg());
    EXPECT_EQ(item->GetBankMask(), 4u);
    EXPECT_EQ(item->GetBankText(), "0x1E");
    EXPECT_EQ(item->GetTrainingSequence(), 5);
    EXPECT_EQ(item->GetDownlinkPower(), -60.0);
    EXPECT_EQ(
        std::vector<uint32_t>({item->GetC0(1), item->GetC0(2), item->GetC0(3), item->GetC0(4)}),
        (std::vector<uint32_t>{190, 65, 700, 660}));

    // The same item is parsed again, so the new values must replace the earlier ones. The mask is
    // read as hexadecimal (0x18, bits 3 and 4) and its text is kept as written; 512 is the lowest
    // DCS channel the key takes.
    UseCfg(
        "[Frequency Bank]\nbank=0x18\n[TX PCL table]\nTSC=7\n[Downlink power]\nP_DL=-72.5\n"
        "[C0 for each Bank]\narfcn_C0_DCS=512\n");
    item->ParseGsmCalibrationConfig(id_, handle_->GetCfg());
    EXPECT_EQ(item->GetBankMask(), 0x18u);
    EXPECT_EQ(item->GetBankText(), "0x18");
    EXPECT_EQ(item->GetTrainingSequence(), 7);
    EXPECT_EQ(item->GetDownlinkPower(), -72.5);
    EXPECT_EQ(item->GetC0(3), 512u);
}

TEST_F(GsmBaseTest, PortSwitchesRefuseABandOutsideOneToFourBeforeAnyInstrumentCall) {
    auto item = MakeItem();
    // The wrappers let three methods with different parameters go through one loop. The band is
    // the last argument of each: in the first call the refused value is 0, not 2, as the log line
    // checked below confirms.
    const std::function<void()> calls[] = {
        [&] { item->SwitchAndConfigRxPort(2, 0); },
        [&] { item->SwitchAndConfigTxPort(5); },
        [&] { item->SwitchAndConfigMultipleRxPort(0); },
    };
    for (const auto& call : calls) {
        try {
            call();
            // ADD_FAILURE() records the failure without throwing, so a call that returns normally
            // is reported and the remaining calls are still tried.
            ADD_FAILURE() << "no throw";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 1002);
            EXPECT_EQ(status.GetRat(), RAT_INDEX_GSM);
        }
    }
    // Has to stay ahead of the valid switch to band 3 at the end of the test, which does reach the
    // instrument.
    EXPECT_TRUE(InstrumentCalls().empty());
    EXPECT_EQ(
        LinesWith("IGsmInterface::SwitchAndConfigRxPort(): Invalid band enum value 0.").size(), 1u);
    EXPECT_EQ(
        LinesWith("IGsmInterface::SwitchAndConfigTxPort(): Invalid band enum value 5.").size(), 1u);
    EXPECT_EQ(
        LinesWith("IGsmInterface::SwitchAndConfigMultipleRxPort(): Invalid band enum value 0.")
            .size(),
        1u);
    EXPECT_FALSE(item->IsCarkitBypassed(2, kGsmPathRx));  // empty bypass list

    // Both Rx ports of a band in one switch, then their cable losses.
    // A band without a carkit mapping goes by carkit 14 on both paths.
    using quorsim::SimRat;
    // The simulator is given 2 for what the item calls band 3. The distinct port numbers 5 and 6
    // let the final check tell the Rx port from the RxD port and see that both went out in one
    // switch, Rx first.
    quorsim::ports::SetPort(SimRat::kGsm, 2, 14, RF_PORT_TYPE_RX, 5);
    quorsim::ports::SetPort(SimRat::kGsm, 2, 14, RF_PORT_TYPE_RXD, 6);
    EXPECT_EQ(item->SwitchAndConfigMultipleRxPort(3), 0);
    EXPECT_EQ(quorsim::ports::LastMultiRxSwitch(Id(), SimRat::kGsm), (std::vector<int>{5, 6}));
}

// The instrument's flag gates the CFG key; a settings query that fails never reads as
// "supported", whatever the CFG says.
TEST_F(GsmBaseTest, RxBroadcastNeedsTheInstrumentsFlagAndFollowsTheCfg) {
    // The answer is true only when the query succeeds, the flag is set and the key is 1 or absent.
    // In the last row flag and key both say yes, so only the failed query can turn the answer to
    // false.
    const struct {
        const char* name;
        bool instrumentFlag;
        bool queryFails;
        const char* cfg;
        bool expected;
    } cases[] = {
        {"flag set, no key: the flag is the default", true, false, "", true},
        {"flag set, key 0", true, false, "Rx Broadcast Support=0\n", false},
        {"flag set, key 1", true, false, "Rx Broadcast Support=1\n", true},
        {"flag set, key 2 is not 1", true, false, "Rx Broadcast Support=2\n", false},
        {"flag clear, key 1", false, false, "Rx Broadcast Support=1\n", false},
        {"failed query, flag set, key 1", true, true, "Rx Broadcast Support=1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends and restarts the fixture by hand so that each row has a bench of its own. The order
        // keeps the calls paired: gtest has already run SetUp() once and runs the last TearDown()
        // itself.
        TearDown();
        SetUp();
        UseCfg(std::string("[GSM Common]\n") + c.cfg);
        quorsim::instrument::SetGgeRxBroadcastSupported(Id(), c.instrumentFlag);
        if (c.queryFails) {
            // The failure is tied to one function on this handle, and any result other than
            // success will do. It is injected before the item asks, while the flag stays as the
            // row set it.
            quorsim::FailureSpec spec;
            spec.function = "VANTIX_GGE_GET_SpecificSettings_r";
            spec.handle = Id();
            spec.result = 7;
            quorsim::failures::Inject(spec);
        }
        auto item = MakeItem();
        EXPECT_EQ(item->IsRxBroadcastSupported(id_), c.expected);
        // The text is matched exactly as the log writes it, spelling included. It appears once for
        // a failed query and not at all when the flag is merely clear.
        EXPECT_EQ(LinesWith("Not implemented, return defalut no supported").size(),
                  c.queryFails ? 1u : 0u);
    }
}

TEST_F(GsmBaseTest, WrapperStartsFromTheHandlesAfcDacAndRunsTheDriver) {
    UseCfg("[Frequency Bank]\nbank=0x06\n");
    // An arbitrary value, set before the run, so that finding it in the item afterwards shows that
    // it came from the handle.
    ASSERT_TRUE(handle_->SetAfcDac(4321));
    auto item = MakeItem();
    EXPECT_EQ(item->RunCalibration(), 0u);
    EXPECT_EQ(item->calibrations, 1);
    EXPECT_EQ(item->GetStoredAfcDac(), 4321);
    EXPECT_EQ(item->GetBankMask(), 6u);
}

TEST_F(GsmBaseTest, WrapperTurnsAFailureBeforeTheDriverIntoOneWithoutRunningIt) {
    auto item = MakeItem();  // the handle has no CFG object
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->calibrations, 0);
    // ASSERT rather than EXPECT: back() on an empty list is undefined, so the test must stop here
    // if no status was reported.
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 3000u);

    // The CFG arrives after the item was built and the same item is run again. The probe now
    // throws a standard exception instead of a CQuorErrorStatus, and the wrapper must turn that
    // into a result of 1 too, not let it escape.
    UseCfg("[Frequency Bank]\nbank=0x04\n");
    item->calibrate = [](ProbeApcItem&) { throw std::runtime_error("broken probe"); };
    EXPECT_EQ(item->RunCalibration(), 1u);
}

TEST_F(GsmBaseTest, CalibrationSequenceTableComesFromBytesFiftyToSixtyOne) {
    for (size_t band = 0; band < 4; ++band) {
        for (size_t i = 0; i < 12; ++i) {
            // Each band has a record of 162 bytes. The steps of 20 keep the bands' values apart (1
            // to 12, 21 to 32, 41 to 52, 61 to 72), so a byte taken from the wrong record or
            // offset cannot match. The last byte of band index 3 is at 162 * 3 + 50 + 11 = 547 and
            // holds 72.
            g_calSeq.bytes[162 * band + 50 + i] = static_cast<uint8_t>(1 + i + 20 * band);
        }
    }
    auto item = MakeItem();
    item->GetCalSeqInfoV5();
    const auto& table = item->CalSeqTable();
    // The table is indexed by band number, 1 to 4, so the record of index 0 lands in entry 1 and
    // entry 0 stays zero. Each entry splits its twelve bytes into two rows of six.
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0], (std::vector<std::vector<uint8_t>>(2, std::vector<uint8_t>(6, 0))));
    EXPECT_EQ(table[1][0], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(table[1][1], (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(table[4][1][5], 12 + 60);
    // A second call leaves eight band records, four for each call, while the table still begins
    // with the same value.
    item->GetCalSeqInfoV5();
    EXPECT_EQ(item->CalSeqBandRecords().size(), 8u);
    EXPECT_EQ(item->CalSeqTable()[1][0][0], 1);
}

TEST_F(GsmBaseTest, AfcBaseReadsItsSettingsAndInvertsTheSlope) {
    UseCfg("[AFC Calibration]\nN_AFC=7\n");
    ProbeAfcItem item(handle_, id_, true);
    item.ParseCalibrationConfig();
    EXPECT_EQ(item.GetNAfc(), 7);
    EXPECT_EQ(item.GetExtraFb(), 2);
    EXPECT_EQ(item.GetFineSyncSb(), 5);

    // Without a slope the answer is 0 and one log line, not a division by zero. The line is
    // counted before the loop below asks again.
    EXPECT_EQ(item.Get_SlopeInv(), 0);  // no slope measured yet
    EXPECT_EQ(LinesWith("IGsmAfcInterface::Get_SlopeInv()").size(), 1u);
    // The inverse is 4096 / slope as an integer: 4096 / 3 = 1365.33 gives 1365, the sign is kept,
    // and 4096 / 0.5 gives 8192. For 1e-12 the quotient would be about 4.1e15, far beyond 32 bits,
    // and the answer is 0.
    const struct {
        double slope;
        int32_t inverse;
    } cases[] = {{3.0, 1365}, {-3.0, -1365}, {0.5, 8192}, {1e-12, 0}};
    for (const auto& c : cases) {
        item.Set_Slope(c.slope);
        EXPECT_EQ(item.Get_SlopeInv(), c.inverse) << c.slope;
    }
    item.Set_InitDac(-12);
    EXPECT_EQ(item.Get_InitDac(), -12);
}

// The multi-mode AFC part answers from the MMRF capability the item took when it was built.
TEST_F(GsmBaseTest, AfcBaseCarriesTheMultiModeAfcPart) {
    // 0x1 is the valid bit, 0x4 is GSM's and 0x20 is LTE's; WCDMA's bit is left clear.
    g_mmrf.items[kMmrfItemRatmapCalResultShareAfc] = 0x1 | 0x4 | 0x20;
    const ProbeAfcItem shared(handle_, id_, true);
    EXPECT_TRUE(shared.IsAfcCapabilityValid());
    EXPECT_TRUE(shared.IsGsmAfcShared());
    EXPECT_TRUE(shared.IsLteAfcShared());
    EXPECT_FALSE(shared.IsWcdmaAfcShared());

    g_mmrf.items[kMmrfItemRatmapCalResultShareAfc] = 0x4;  // GSM's bit without the valid bit
    const ProbeAfcItem unshared(handle_, id_, true);
    EXPECT_FALSE(unshared.IsAfcCapabilityValid());
    // The sharing question looks at its own bit alone, so a caller has to ask
    // IsAfcCapabilityValid() as well before relying on it.
    EXPECT_TRUE(unshared.IsGsmAfcShared());
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

// Probes of the bases that add no behaviour of their own.
class ProbeEdgeItem : public IEDGEApcInterface {
  public:
    ProbeEdgeItem(IItemHandle* owner, uint32_t handleId)
        : IEDGEApcInterface(owner, handleId, true) {}
    // ParseCalibrationConfig() is not overridden here, unlike in the AGC probe: the EDGE base
    // brings its own.
    void StartCheck() override {}
    void StartCalibration() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
    const char* GetClassName() const override { return "ProbeEdgeItem"; }
};
class ProbeAgcItem : public IGsmAgcInterface {
  public:
    ProbeAgcItem(IItemHandle* owner, uint32_t handleId) : IGsmAgcInterface(owner, handleId, true) {}
    void StartCheck() override {}
    void StartCalibration() override {}
    void ParseCalibrationConfig() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
    const char* GetClassName() const override { return "ProbeAgcItem"; }
};

class ProbeNsftItem : public IGsmNsftInterface {
  public:
    using IGsmNsftInterface::IGsmNsftInterface;
    void StartCheck() override {}
    void StartTest() override {
        // Lets one item run both ways: the flag is off for the first run and set by the test
        // before the second.
        if (fail) {
            throw CQuorErrorStatus(4000, "probe test");
        }
    }
    void ParseNsftConfig() override {}
    const char* GetClassName() const override { return "ProbeNsftItem"; }
    bool fail = false;
};

TEST_F(GsmBaseTest, NsftBaseSpeaksOfGsmNsftAndTimesItsTestEvenWhenItThrows) {
    ProbeNsftItem item(handle_, id_, true);
    EXPECT_EQ(item.ErrorStatus().GetRat(), RAT_INDEX_GSM);
    EXPECT_NE(std::string(item.ErrorStatus().GetItemText()).find("NSFT"), std::string::npos);
    EXPECT_TRUE(item.Reports().IsReportTypeEnabled(REPORT_TYPE_REPORT));
    EXPECT_FALSE(item.Reports().IsReportTypeEnabled(REPORT_TYPE_QYX_LOG));
    EXPECT_EQ(item.StartTestWithTimeSpan(), 0u);
    // The exception must reach the caller, yet the end line is still logged: two lines for the run
    // that passes and two for the one that throws.
    item.fail = true;
    EXPECT_THROW(item.StartTestWithTimeSpan(), CQuorErrorStatus);
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::IGsmNsftInterface::StartTestWithTimeSpan").size(),
              4u);  // start and end of both runs
}

TEST_F(GsmBaseTest, RfChipIdGoesIntoTheGivenSection) {
    // Set before the item is built, which copies the phone's answer. The number is written with
    // two digits, so 7 becomes RF07; the fallback "none" would show a key that was not written.
    g_gge.rfChipId = 7;
    auto item = MakeItem();
    TIniFile file(folder_.File("chip.ini").c_str());
    item->OutputRfChipId(&file, "GSM TX Power");
    EXPECT_EQ(file.ReadString("GSM TX Power", "RF Chip ID", "none"), "RF07");
    EXPECT_EQ(
        LinesWith("IGsmCalibrationInterface::OutputRfChipId(): section [GSM TX Power], RF Chip "
                  "ID(7)")
            .size(),
        1u);
}

TEST_F(GsmBaseTest, EdgeAndOtherGsmBasesKeepTheirStatusesAndSplitFlag) {
    ProbeEdgeItem edge(handle_, id_);
    // 255 is the value the flag has on a new item, before any configuration or calibration step
    // has run.
    EXPECT_EQ(edge.GetLowPowerSplitFlag(), 255);
    EXPECT_NE(std::string(edge.ErrorStatus().GetItemText()).find("FHC"), std::string::npos);
    ProbeAgcItem agc(handle_, id_);
    EXPECT_NE(std::string(agc.ErrorStatus().GetItemText()).find("Calibration"), std::string::npos);
    EXPECT_EQ(agc.GetBankMask(), 4u);
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
