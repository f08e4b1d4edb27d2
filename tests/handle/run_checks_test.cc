// The handle's start banner, flag predicates and run checks, driven on a handle of the table
// against the simulated phone.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "start_test_support.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

class RunChecks : public StartTest {
  protected:
    void SetUp() override {
        StartTest::SetUp();
        ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        QUORCalibrationLibrary_RegisterCallBack(kId, &OnLine);
        Handle().StartConfig().Assign(files_.Record());
    }
    void SetFlag(size_t offset, uint8_t value = 1) {
        Handle().StartConfig().SetByte(offset, value);
    }
    template <typename Call>
    std::optional<CQuorErrorStatus> ThrownBy(Call call) {
        try {
            call();
        } catch (const CQuorErrorStatus& status) {
            return status;
        }
        return std::nullopt;
    }
    static S_TEST_FREQUENCY Entry(uint32_t rat, uint16_t band, uint32_t channel) {
        S_TEST_FREQUENCY entry{};
        entry.rat = rat;
        entry.band = band;
        entry.channel = channel;
        return entry;
    }
};

// One banner label: the flag set, and the text the banner must then show.
struct BannerCase {
    size_t offset;
    const char* shows;
};

TEST_F(RunChecks, TheBannerPrintsEachFlagUnderItsLabel) {
    const BannerCase cases[] = {
        {78, "Multi-Mode FR1(0),FR2(1)"},
        {79,
         "Post Self Calibration Items:GSM(0),WCDMA(0),TDSCDMA(0),C2K(0),LTE(0),"
         "Multi-Mode FR1(1)"},
        {122, "AD6546: FBDAC(1) SlopeSkew(0)"},
        {129, "TXIQ(1), AGC WCoef(0)"},
        {139, "Two Port Cal(1)"},
        {143, "GGE NSFT Items:GMSK(0),BER(0),EPSK(0),ListMode(1)"},
        {151, "AGC(0),RXD Check(1),RXD Two Port(0),APC(0)"},
        {158, "WCDMA NSFT Items(HSPA):HSDPA(0),HSUPA(1)"},
        {171, "TDSCDMA NSFT Items:TPC(0),BER(0),ListMode(1)"},
        {181, "2PortCal(0) with Main(0) & Div(1),APC(0)"},
        {185, "FHC(0),Multi-CPL(1),SRS(0)"},
        {190, "LTE NSFT Items:TX(0),RX(0),2PortNSFT(1)"},
        {71, "NR Calibration Items: AFC(1), CAP ID(0), AGC(0)"},
        {76, "NR NSFT Items:TX(0),RX(0),ListMode(1),MultiPort(1)"},
        {92, "NR FR2 NSFT Items:TX(0),RX(0),ListMode(0),MultiPort(0)"},
        {200, "RXD Check(0),RXD Two Port(1),APC(0),FHC(0)"},
        {204, "C2K NSFT Items(CS0011):TPC(0),FER(0),ListMode(1)"},
        {227, "GGE TAS TX(0),GGE TAS RX(1)WCDMA TAS TX(0)"},
        {231, "Co-TMS Items: GSM Co-TMS(0), LTE Co-TMS(1), NR Co-TMS(0)"},
        {229, "Other Items:Co-TMS(0), Co-TMS solution(1)"},
        {211, "WCN Crystal Trim:BlueTooth(1),WLAN(0)"},
        {209, "WCN CAL Items:BlueTooth(0),WLAN(1)"},
        {208, "WCN NSFT Items:BlueTooth(0),WLAN(0),GPS(1)"},
    };
    for (const BannerCase& c : cases) {
        S_START_CONFIG record = files_.Record();
        QUORCAL_START_FLAG(&record, c.offset) = 1;
        g_received.lines.clear();
        Handle().PrintCalibrationItems(&record);
        EXPECT_TRUE(HasLine(g_received.lines, c.shows)) << c.offset << ": " << c.shows;
    }
}

// Every item byte holds its own offset, so each label must print the number of the byte it
// names: a label bound to a neighbour's byte, or two labels swapped, shows another number.
TEST_F(RunChecks, EveryBannerLabelPrintsItsOwnByte) {
    S_START_CONFIG record = files_.Record();
    for (size_t offset = 60; offset <= 93; ++offset) {
        QUORCAL_START_FLAG(&record, offset) = static_cast<uint8_t>(offset);
    }
    for (size_t offset = 120; offset <= 239; ++offset) {
        QUORCAL_START_FLAG(&record, offset) = static_cast<uint8_t>(offset);
    }
    Handle().PrintCalibrationItems(&record);

    // The step-mode bytes (75, 92) are set, so their ListMode reads 0; the GSM, LTE and NR
    // co-TMS bytes are set, so the co-TMS line is the one printed.
    const char* const lines[] = {
        "Pre Self Calibration Items:GSM(80),WCDMA(82),TDSCDMA(84),C2K(86),LTE(88),"
        "Multi-Mode FR1(77),FR2(78)",
        "Post Self Calibration Items:GSM(81),WCDMA(83),TDSCDMA(85),C2K(87),LTE(89),"
        "Multi-Mode FR1(79)",
        "GGE Calibration Items:TADC(120),CAP ID(121),AFC(124),AGC(126),APC(127),EDGE APC(128),"
        "FHC(130),AD6546: FBDAC(122) SlopeSkew(123), TRX Offset(125), TXIQ(129), "
        "AGC WCoef(132),Two Port Cal(139)",
        "GGE NSFT Items:GMSK(140),BER(141),EPSK(142),ListMode(143)",
        "WCDMA Calibration Items:TADC(144),DCXO AFC(145),AFC(146),AGC(147),RXD Check(151),"
        "RXD Two Port(152),APC(148),FHC(149),DPD(153)",
        "WCDMA NSFT Items(R99):TPC(154),BER(155),PRACH(156),ListMode(159)",
        "WCDMA NSFT Items(HSPA):HSDPA(157),HSUPA(158)",
        "TDSCDMA Calibration Items:TADC(160),CAP ID(161),AFC(162),AGC(163),APC(164),FHC(166)",
        "TDSCDMA NSFT Items:TPC(167),BER(168),ListMode(171)",
        "LTE Calibration Items:TADC(172),CAP ID(173),AFC(174),AGC(175),2PortCal(179) with "
        "Main(180) & Div(181),APC(176),FHC(178),Multi-CPL(185),SRS(182),DPD(183),ET(184),"
        "TAS Rx(186),TAS Tx(187)",
        "LTE NSFT Items:TX(188),RX(189),2PortNSFT(190)",
        "NR Calibration Items: AFC(71), CAP ID(72), AGC(60),APC(61),APC Subband(62),"
        "Multi-CPL(68),SRS(64),FR1 DPD(65),FR2 DPD(66),ET(67),TAS Rx(69),TAS Tx(70)",
        "NR NSFT Items:TX(73),RX(74),ListMode(0),MultiPort(76)",
        "NR FR2 NSFT Items:TX(90),RX(91),ListMode(0),MultiPort(93)",
        "C2K Calibration Items:TADC(192),DCXO AFC(193),AFC(194),AGC(195),RXD Check(199),"
        "RXD Two Port(200),APC(196),FHC(197)",
        "C2K NSFT Items(CS0011):TPC(202),FER(203),ListMode(204)",
        "TAS Test Items:LTE TAS TX(214),LTE TAS RX(215),NR TAS TX(216),NR TAS RX(217),"
        "GGE TAS TX(226),GGE TAS RX(227)WCDMA TAS TX(220),WCDMA TAS RX(221),"
        "TDSCDMA TAS TX(222),TDSCDMA TAS RX(223),C2K TAS TX(224),C2K TAS RX(225)",
        "Co-TMS Items: GSM Co-TMS(230), LTE Co-TMS(231), NR Co-TMS(232)",
        "WCN Crystal Trim:BlueTooth(211),WLAN(212)",
        "WCN CAL Items:BlueTooth(210),WLAN(209)",
        "WCN NSFT Items:BlueTooth(206),WLAN(207),GPS(208)",
    };
    for (const char* line : lines) {
        EXPECT_TRUE(HasLine(g_received.lines, line)) << line;
    }
    EXPECT_FALSE(HasLine(g_received.lines, "Other Items:"));

    // Only the NR co-TMS byte of the three: the co-TMS line still wins over the other one.
    for (size_t offset : {230, 231}) {
        QUORCAL_START_FLAG(&record, offset) = 0;
    }
    g_received.lines.clear();
    Handle().PrintCalibrationItems(&record);
    EXPECT_TRUE(
        HasLine(g_received.lines, "Co-TMS Items: GSM Co-TMS(0), LTE Co-TMS(0), NR Co-TMS(232)"));
    EXPECT_FALSE(HasLine(g_received.lines, "Other Items:"));

    // None of the three: the other line, with the co-TMS byte and its solution byte.
    QUORCAL_START_FLAG(&record, 232) = 0;
    g_received.lines.clear();
    Handle().PrintCalibrationItems(&record);
    EXPECT_TRUE(HasLine(g_received.lines, "Other Items:Co-TMS(228), Co-TMS solution(229)"));
    EXPECT_FALSE(HasLine(g_received.lines, "Co-TMS Items:"));
}

TEST_F(RunChecks, TheBannerTakesOverOnlyTheItemFlags) {
    S_START_CONFIG record = files_.Record();
    record.ggeDeviceType = 1;
    record.cfgPath = L"/elsewhere.cfg";
    QUORCAL_START_FLAG(&record, START_FLAG_LTE_AGC) = 1;
    QUORCAL_START_FLAG(&record, START_FLAG_NR_FR2_NSFT_MULTIPORT) = 1;
    Handle().PrintCalibrationItems(&record);

    const StartConfigImage& image = Handle().GetStartConfig();
    EXPECT_TRUE(image.LTE_AGC());
    EXPECT_TRUE(image.NR_FR2_NSFT_MULTIPORT());
    EXPECT_EQ(image.DeviceType(StartDeviceType::kGge), 5u);
    EXPECT_STREQ(image.Path(StartConfigImage::kCfgPath), files_.WideFile("run.cfg").c_str());
    EXPECT_TRUE(HasLine(g_received.lines, "GGE Device Type:     QSIM-RCT800"));
    EXPECT_EQ(g_received.lines.size(), 30u);
}

TEST_F(RunChecks, CalibrationItemPredicates) {
    const size_t counted[] = {120, 122, 129, 131, 138, 144, 145, 150, 153, 160,
                              162, 165, 172, 174, 178, 182, 187, 60,  62,  64,
                              72,  77,  89,  192, 198, 201, 228, 230, 231};
    const size_t notCounted[] = {121, 130, 139, 140, 151, 152, 154, 161, 166, 173, 179,
                                 181, 188, 63,  73,  90,  199, 200, 202, 229, 232, 233};
    for (const size_t offset : counted) {
        Handle().StartConfig().Assign(files_.Record());
        SetFlag(offset);
        EXPECT_TRUE(Handle().AnyCalibrationItemEnabled()) << offset;
    }
    for (const size_t offset : notCounted) {
        Handle().StartConfig().Assign(files_.Record());
        SetFlag(offset);
        EXPECT_FALSE(Handle().AnyCalibrationItemEnabled()) << offset;
    }
    for (const size_t offset : {120, 144, 160, 172, 121, 145}) {
        Handle().StartConfig().Assign(files_.Record());
        SetFlag(offset);
        const bool tadc = offset == 120 || offset == 144 || offset == 160 || offset == 172;
        EXPECT_EQ(Handle().AnyTadcItemEnabled(), tadc) << offset;
    }
}

TEST_F(RunChecks, PlatformCheckRefusesANullRecordAndGsmTxIq) {
    const std::optional<CQuorErrorStatus> none =
        ThrownBy([&] { Handle().CheckPlatformSupport(nullptr); });
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->GetCode(), 3000);
    EXPECT_EQ(none->GetRat(), RAT_INDEX_GENERAL);

    S_START_CONFIG record = files_.Record();
    for (size_t offset = 0x78; offset <= 0xEF; ++offset) {
        QUORCAL_START_FLAG(&record, offset) = offset == 0x81 ? 0 : 1;
    }
    EXPECT_FALSE(ThrownBy([&] { Handle().CheckPlatformSupport(&record); }).has_value());

    QUORCAL_START_FLAG(&record, START_FLAG_GSM_TX_IQ) = 2;
    const std::optional<CQuorErrorStatus> txIq =
        ThrownBy([&] { Handle().CheckPlatformSupport(&record); });
    ASSERT_TRUE(txIq.has_value());
    EXPECT_STREQ(txIq->GetDetail(),
                 "QUORCalibrationLibrary_HANDLE::CheckPlatformSupport: GSM TX IQ calibration is "
                 "not supported");
}

TEST_F(RunChecks, TestFrequenciesMustBeOfOneRatWithItsNsftEnabled) {
    Handle().CheckTestRatInfo(kId, 0, nullptr);
    EXPECT_TRUE(HasLine(g_received.lines,
                        "[Warning] TestFreq count is 0 or freq array is null, will test all "
                        "testcase"));

    const std::vector<S_TEST_FREQUENCY> mixed = {Entry(RAT_INDEX_LTE, 3, 19500),
                                                 Entry(RAT_INDEX_NR, 78, 3500000),
                                                 Entry(RAT_INDEX_NR, 77, 3700000)};
    SetFlag(188);
    g_received.lines.clear();
    std::optional<CQuorErrorStatus> error =
        ThrownBy([&] { Handle().CheckTestRatInfo(kId, 3, mixed.data()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->GetCode(), 3000);
    EXPECT_STREQ(error->GetDetail(), "CheckTestRatInfo");
    EXPECT_TRUE(HasLine(g_received.lines, "TestFreq0: [RAT]L, [Band]3, [Freq/Channel]19500"));
    EXPECT_TRUE(HasLine(g_received.lines, "TestFreq1: [RAT]N, [Band]78, [Freq/Channel]3500000"));
    EXPECT_FALSE(HasLine(g_received.lines, "TestFreq2:"));

    // One RAT whose NSFT items are all off: refused after every entry was logged.
    const std::vector<S_TEST_FREQUENCY> wcdma = {Entry(RAT_INDEX_WCDMA, 1, 9612),
                                                 Entry(RAT_INDEX_WCDMA, 8, 2712)};
    g_received.lines.clear();
    error = ThrownBy([&] { Handle().CheckTestRatInfo(kId, 2, wcdma.data()); });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(HasLine(g_received.lines, "TestFreq1: [RAT]W, [Band]8, [Freq/Channel]2712"));
    SetFlag(158);
    EXPECT_FALSE(ThrownBy([&] { Handle().CheckTestRatInfo(kId, 2, wcdma.data()); }).has_value());

    // A RAT number without a name prints as '?' and has no NSFT items to need.
    const S_TEST_FREQUENCY unknown = Entry(40, 1, 1);
    g_received.lines.clear();
    EXPECT_FALSE(ThrownBy([&] { Handle().CheckTestRatInfo(kId, 1, &unknown); }).has_value());
    EXPECT_TRUE(HasLine(g_received.lines, "TestFreq0: [RAT]?, [Band]1, [Freq/Channel]1"));
}

class CalDataDownloadCheck : public RunChecks {
  protected:
    void SetUp() override {
        RunChecks::SetUp();
        SetFlag(233);
        SetMmrfByte(292, 0x01);
    }
    void SetIncomplete(const std::vector<quorsim::CddcItem>& items) {
        quorsim::PhoneProfile profile;
        profile.incompleteCalibrationData = items;
        quorsim::phone::SetProfile(kId, profile);
    }
    std::optional<CQuorErrorStatus> Check() {
        return ThrownBy([&] { EXPECT_EQ(Handle().CheckCalDataDownload(), 0); });
    }
};

TEST_F(CalDataDownloadCheck, RunsOnlyWhenAskedForAndSupported) {
    SetIncomplete({{CDDC_RAT_LTE, CDDC_KIND_TX}});
    SetFlag(233, 0);
    EXPECT_FALSE(Check().has_value());
    SetFlag(233, 1);
    SetMmrfByte(292, 0xFE);
    EXPECT_FALSE(Check().has_value());
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_QueryCddcInfo_DQ_cnt_r"), 0u);

    // Complete data passes after both queries.
    SetMmrfByte(292, 0x01);
    SetIncomplete({});
    EXPECT_FALSE(Check().has_value());
    EXPECT_TRUE(HasLine(g_received.lines, "Calibration data download check start..."));
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_QueryCddcInfo_DQ_data_r", kId), 1u);
    // Both queries give the phone 5000 ms.
    EXPECT_EQ(FieldsOf(kId, "QUOR_MMRf_QueryCddcInfo_DQ_cnt_r"), "timeout=5000");
    EXPECT_EQ(FieldsOf(kId, "QUOR_MMRf_QueryCddcInfo_DQ_data_r").rfind("timeout=5000 ", 0), 0u);
}

TEST_F(CalDataDownloadCheck, NamesOnlyTheFirstIncompleteCategory) {
    SetIncomplete(
        {{CDDC_RAT_NR, CDDC_KIND_RX}, {CDDC_RAT_LTE, CDDC_KIND_TX}, {CDDC_RAT_LTE, CDDC_KIND_DPD}});
    const std::optional<CQuorErrorStatus> error = Check();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->GetCode(), 4000);
    EXPECT_EQ(error->GetRat(), RAT_INDEX_GENERAL);
    EXPECT_TRUE(HasLine(g_received.lines, "[*Error*] LTE Tx cal data is incomplete in NVRAM... "));
    EXPECT_FALSE(HasLine(g_received.lines, "NR Rx cal data"));
    EXPECT_FALSE(HasLine(g_received.lines, "DPD data"));
    // Every array was offered to the phone with room for its count.
    EXPECT_NE(FieldsOf(kId, "QUOR_MMRf_QueryCddcInfo_DQ_data_r").find("counts=0,0,2,0,0,0,1"),
              std::string::npos);
}

TEST_F(CalDataDownloadCheck, EachKindHasItsLine) {
    const std::pair<uint16_t, const char*> kinds[] = {
        {0, "GSM TADC cal data is incomplete in NVRAM... "},
        {1, "GSM AFC/COTMS cal data is incomplete in NVRAM... "},
        {2, "GSM Rx cal data is incomplete in NVRAM..."},
        {3, "GSM Tx cal data is incomplete in NVRAM... "},
        {4, "GSM FR1 self-cal data is incomplete in NVRAM... "},
        {5, "GSM ET data is incomplete in NVRAM... "},
        {6, "GSM DPD data is incomplete in NVRAM... "},
        {7, "GSM FR2 self-cak data is incomplete in NVRAM... "},
        {12, "GSM data is incomplete in NVRAM... "},
    };
    for (const auto& [kind, line] : kinds) {
        SetIncomplete({{CDDC_RAT_GSM, kind}});
        g_received.lines.clear();
        EXPECT_TRUE(Check().has_value());
        ASSERT_FALSE(g_received.lines.empty());
        const std::string& last = g_received.lines.back();
        EXPECT_EQ(last.substr(last.size() - std::string(line).size()), line) << kind;
    }
}

TEST_F(CalDataDownloadCheck, FailedQueriesAre4001) {
    const std::map<std::string, std::string> lines = {
        {"QUOR_MMRf_QueryCddcInfo_DQ_cnt_r", "query cddc information count fail..."},
        {"QUOR_MMRf_QueryCddcInfo_DQ_data_r", "query cddc information data fail..."},
    };
    SetIncomplete({{CDDC_RAT_LTE, CDDC_KIND_TX}});
    testing_support::EachCallFails sweep;
    sweep.handle = kId;
    sweep.reset = [] { g_received.lines.clear(); };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        const std::optional<CQuorErrorStatus> error = Check();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->GetCode(), 4001);
        EXPECT_STREQ(error->GetDetail(), call.function.c_str());
        EXPECT_TRUE(HasLine(g_received.lines, "[*Error*] " + lines.at(call.function)));
    };
    testing_support::ExpectEachCallFails(
        testing_support::FirstCalls(
            {"QUOR_MMRf_QueryCddcInfo_DQ_cnt_r", "QUOR_MMRf_QueryCddcInfo_DQ_data_r"}),
        sweep);
}

TEST_F(CalDataDownloadCheck, AnImplausibleCountIsRefusedBeforeAnythingIsAllocated) {
    std::vector<quorsim::CddcItem> items(QUORCalibrationLibrary_HANDLE::kMaxCddcEntriesPerArray + 1,
                                         quorsim::CddcItem{CDDC_RAT_C2K, CDDC_KIND_TX});
    SetIncomplete(items);
    const std::optional<CQuorErrorStatus> error = Check();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->GetCode(), 4001);
    EXPECT_STREQ(error->GetDetail(), "QUOR_MMRf_QueryCddcInfo_DQ_cnt_r");
    EXPECT_TRUE(HasLine(g_received.lines, "C2K cddc information count 257 exceeds 256"));
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_QueryCddcInfo_DQ_data_r", kId), 0u);

    // The largest plausible answer is read in full.
    items.pop_back();
    SetIncomplete(items);
    const std::optional<CQuorErrorStatus> incomplete = Check();
    ASSERT_TRUE(incomplete.has_value());
    EXPECT_EQ(incomplete->GetCode(), 4000);
}

TEST_F(CalDataDownloadCheck, ACapabilityThatCannotBeReadPassesItsError) {
    g_target.mmrfThrows = true;
    const std::optional<CQuorErrorStatus> error = Check();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->GetCode(), 4001);
}

class CalibrationCompleteNotice : public RunChecks {};

TEST_F(CalibrationCompleteNotice, IsSentOnlyWhenThePhoneWantsItAfterCalibration) {
    // The phone does not ask for the notice.
    SetMmrfByte(412, 0x01);
    SetFlag(0xAF);
    EXPECT_TRUE(Handle().NotifyCalibrationComplete());
    // It asks, but nothing was calibrated.
    SetMmrfByte(412, 0x03);
    SetFlag(0xAF, 0);
    EXPECT_TRUE(Handle().NotifyCalibrationComplete());
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_NotifyCalibrationComplete_r"), 0u);

    SetFlag(0xAF);
    EXPECT_TRUE(Handle().NotifyCalibrationComplete());
    EXPECT_EQ(quorsim::phone::CalibrationCompleteNotifications(kId), 1u);
    EXPECT_EQ(FieldsOf(kId, "QUOR_MMRf_NotifyCalibrationComplete_r"),
              "timeout=5000 event=1 reserved=0");
}

TEST_F(CalibrationCompleteNotice, AFailureIsFalseAndNeverThrows) {
    SetMmrfByte(412, 0x03);
    SetFlag(0xAF);
    testing_support::EachCallFails sweep;
    sweep.handle = quorsim::kAnyHandle;
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        EXPECT_FALSE(Handle().NotifyCalibrationComplete());
        EXPECT_TRUE(HasLine(g_received.lines, "[*Error*] Notify Calibration complete event fail."));
    };
    testing_support::ExpectCallFails("QUOR_MMRf_NotifyCalibrationComplete_r", sweep);

    g_target.mmrfThrows = true;
    bool result = true;
    EXPECT_NO_THROW(result = Handle().NotifyCalibrationComplete());
    EXPECT_FALSE(result);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
