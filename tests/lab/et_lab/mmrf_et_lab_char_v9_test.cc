// The ET lab characterisation V9 on the bench's ninth-generation ET phone: the segments it
// picks, the phone's ET data refreshed into the calibration-data file and loaded back, the
// calibration with the expanded log, the gain-dispersion report of the LTE and NR items, the
// phone's refusals, a retry, a noisy phone on a lossy cable, and the failure of every call.
// The phone calibrates with its own feedback receiver; every figure checked is the bench's
// truth (quorsim/et_v9.h, quorsim/et_v9_lab.h) or the configuration text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../foundation/ports/captured_log.h"
#include "../../items/lte/lte_item_test_support.h"
#include "../../items/mmrf/mmrf_et_v9_test_sections.h"
#include "../../support/each_call_fails.h"
#include "foundation/ini/ini_file.h"
#include "items/mmrf/mmrf_dpd_pattern.h"
#include "lab/et_lab/mmrf_et_lab_char_v9.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/et_v9.h"
#include "quorsim/et_v9_lab.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_testing::LteItemTest;

struct Segment {
    uint16_t blocks;
    uint32_t boundary;
    bool on;
};

// Band 1 CID 1: 20 MHz of two blocks, 40 MHz switched off, 60 MHz of one block.
const std::vector<Segment> kSegments = {{2, 20000, true}, {1, 40000, false}, {1, 60000, true}};
// The switched-on segments in order: (boundary, blocks, bwIdxInCid).
struct Taken {
    uint32_t boundary;
    uint16_t blocks;
    uint32_t bwIdx;
};
const std::vector<Taken> kTaken = {{20000, 2, 0}, {60000, 1, 1}};
const std::vector<double> kGainDb = {0.25, -0.5};

// `general` adds keys to the LTE general section.
std::string CfgText(const std::string& bands = "1", const char* refresh = "1",
                    const std::string& general = "") {
    return "[LTE ET Lab Tool General Settings]\nLTE_BAND = " + bands +
           "\nStart Cal Timeout = 45\n" + general +
           "[NR ET Lab Tool General Settings]\nNR_BAND = 78\n"
           "[Lab Tool Common Settings]\nRead_Initial_Tuning_Data_from_Device = " +
           refresh + "\n";
}

class MmrfEtLabCharV9Test : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        truth_ = etdpd::EtV9Truth{};
        etdpd::EtV9Route lte{etdpd::EtRat::kLte, 1, 1, {}, kGainDb};
        for (const Segment& s : kSegments) {
            lte.segments.push_back({s.blocks, s.boundary, s.on});
        }
        truth_.routes = {lte, {etdpd::EtRat::kNr, 78, 1, {{1, 100000, true}}, {0.5}}};
        truth_.access = {{0, 0x801}, {1, 0x1001}, {11, 0x801}, {12, 0x801}};
        truth_.purifyTuning = true;  // the " ET Tuning Data" sections
        bitmap_ = 0x801;
        UseCfg(CfgText());
        UseIni("");
        report_ = folder_.File("run_gain_dispersion_calculation.csv");
        std::remove(report_.c_str());
    }
    void UsePhone() {
        etdpd::UseEtV9Phone(Id(), truth_);
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        std::memcpy(&Phone().mmrf, profile.mmrf.data(), sizeof Phone().mmrf);
        etdpd::HoldCanonicalEtV9Data(Id(), bitmap_);
    }
    std::unique_ptr<CMmrfEtLabCharV9> Item(uint8_t rat = 16) {
        auto item = std::make_unique<CMmrfEtLabCharV9>(Handle(), id_, rat);
        item->SetRunSettings({true, true});
        item->OpenGainDispersionReport(folder_.WideFile("run_gain_dispersion_calculation.csv"));
        return item;
    }
    uint32_t Run(uint8_t rat = 16) {
        auto item = Item(rat);
        const uint32_t result = item->RunCalibration(false);
        code_ = item->ErrorStatus().GetCode();
        detail_ = item->ErrorStatus().GetDetail();
        return result;
    }
    std::vector<std::string> ReportLines() {
        return testing_support::SplitLines(testing_support::ReadFile(report_));
    }
    std::vector<etdpd::EtV9Exchange> Exchanges(char kind) {
        std::vector<etdpd::EtV9Exchange> found;
        for (const etdpd::EtV9Exchange& e : etdpd::EtV9Exchanges(Id())) {
            if (e.kind == kind) {
                found.push_back(e);
            }
        }
        return found;
    }
    // The phone's gain-dispersion law for a segment's first block (quorsim/et_v9.h): DP1 =
    // round(32 (g / 4 + 0.1 s)), DP2 = round(32 (0.05 s)), peaking = round(32 (0.2 + 0.1 b))
    // in 1/32 dB.
    static std::string TruthRow(const char* rat, int band, int cid, int bw, int s, double g) {
        char line[160];
        std::snprintf(line, sizeof line, "%s, %d, %d, %d, %d, %f, %f, %f", rat, band, cid, bw, s,
                      std::lround(32 * (g / 4 + 0.1 * s)) / 32.0,
                      std::lround(32 * (0.05 * s)) / 32.0, std::lround(32 * 0.2) / 32.0);
        return line;
    }
    static std::string NoResultRow(const char* rat, int band, int cid, int bw, int s) {
        char line[160];
        std::snprintf(line, sizeof line, "%s, %d, %d, %d, %d, 999, 999, 999", rat, band, cid, bw,
                      s);
        return line;
    }
    // The LTE rows a calibration with the log gives: each segment its first block's record.
    std::vector<std::string> LteTruthRows() {
        std::vector<std::string> rows;
        for (const Taken& t : kTaken) {
            for (int s = 0; s < 8; ++s) {
                rows.push_back(TruthRow("LTE", 1, 1, static_cast<int>(t.bwIdx), s, kGainDb[0]));
            }
        }
        return rows;
    }
    std::vector<std::string> LteNoResultRows() {
        std::vector<std::string> rows;
        for (const Taken& t : kTaken) {
            for (int s = 0; s < 8; ++s) {
                rows.push_back(NoResultRow("LTE", 1, 1, static_cast<int>(t.bwIdx), s));
            }
        }
        return rows;
    }
    void ExpectThePhoneHoldsItsOwnData(uint32_t bitmap) {
        for (const Taken& t : kTaken) {
            SCOPED_TRACE(t.boundary);
            const auto held = etdpd::HeldEtV9(Id(), 16, 1, 1, t.boundary);
            ASSERT_TRUE(held.has_value());
            for (int k = 1; k < kEtV9Kinds; ++k) {
                if ((bitmap >> k & 1u) == 0) {
                    continue;
                }
                SCOPED_TRACE(k);
                ASSERT_EQ(held->count(k), 1u);
                ASSERT_EQ(held->at(k).size(), t.blocks);
                for (int b = 0; b < t.blocks; ++b) {
                    const std::vector<uint8_t> truth =
                        etdpd::CanonicalEtV9Record(1, 1, t.boundary, k, b);
                    const std::vector<uint8_t>& sent = held->at(k)[b];
                    const auto differs = std::mismatch(truth.begin(), truth.end(), sent.begin());
                    EXPECT_TRUE(differs.first == truth.end())
                        << "block " << b << " first differs at byte "
                        << (differs.first - truth.begin());
                }
            }
        }
    }
    std::string Ini(const char* section, const char* key) {
        return handle_->GetIni()->ReadString(section, key, "<none>");
    }

    etdpd::EtV9Truth truth_;
    uint32_t bitmap_ = 0;
    std::string report_;
    uint32_t code_ = 0;
    std::string detail_;
};

TEST_F(MmrfEtLabCharV9Test, TheSegmentsAreRefreshedLoadedAndCalibratedWithTheLog) {
    UsePhone();
    testing_support::CapturedLog log;
    auto item = Item();

    // 1. The switched-on segments of band 1, counted among themselves.
    item->ParseCalibrationConfig();
    ASSERT_EQ(item->BwInfos().size(), kTaken.size());
    for (size_t i = 0; i < kTaken.size(); ++i) {
        EXPECT_EQ(item->BwInfos()[i].bwBoundaryKhz, kTaken[i].boundary);
        EXPECT_EQ(item->BwInfos()[i].blkNum, kTaken[i].blocks);
        EXPECT_EQ(item->BwInfos()[i].bwIdxInCid, kTaken[i].bwIdx);
    }
    EXPECT_EQ(item->StartTimeoutMs(), 45000u);

    // 2. The phone's data go into the tuning-data sections and come back to it unchanged.
    item->PopulateInitialValues();
    EXPECT_EQ(Ini("LTE BAND1 CID1 BW0 ET Tuning Data", "vpa_max"), "4.5V");
    EXPECT_EQ(Ini("LTE BAND1 CID1 BW1 ET Tuning Data", "etm_ldo_pavcc1"), "3.3V,3.4V");
    EXPECT_EQ(Ini("LTE BAND1 CID1 BW0 ET Tuning Data", "Calibration Idx"), "<none>");
    EXPECT_EQ(Ini("LTE BAND1 CID1 BW0 ET", "vpa_max"), "<none>");
    ExpectThePhoneHoldsItsOwnData(bitmap_);
    const auto gets = Exchanges('G');
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].bitmap, 0x801u);
    EXPECT_EQ(gets[0].count, 2u);
    EXPECT_EQ(gets[0].type, 0x40u + 12);  // the data type code of entry 12
    const auto sets = Exchanges('S');
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bitmap, 0x801u);
    EXPECT_EQ(sets[0].type, 0x40u + 11);
    EXPECT_EQ(sets[0].last, 1u);
    // Each segment joining the read and then the write PDU logs the count and size so far:
    // 12 + 1,884 bytes a block of the tuning data.
    EXPECT_EQ(log.Count(0, "num_of_bw: 1, currPduSize: 3780"), 2u);
    EXPECT_EQ(log.Count(0, "num_of_bw: 2, currPduSize: 5676"), 2u);

    // 3. The calibration with the log, its printed log and the report rows.
    item->StartCalibration();
    const auto starts = Exchanges('C');
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].type, 11u);
    EXPECT_EQ(starts[0].count, 2u);
    EXPECT_EQ(starts[0].timeoutMs, 45000u);
    // Blocks 2 + 1 fit one log request of three.
    const auto logs = Exchanges('L');
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].count, 3u);
    // The log request grows by 12 + 50 bytes a block for each segment.
    EXPECT_EQ(log.Count(0, "num_of_bw: 1, currPduSize: 112"), 1u);
    EXPECT_EQ(log.Count(0, "num_of_bw: 2, currPduSize: 174"), 1u);
    EXPECT_EQ(log.Count(0, "ET calibration result of Band: 1, Comp Route: 1, BW(KHz): 60000"), 1u)
        << "the calibration log";
    item.reset();

    std::vector<std::string> rows = ReportLines();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "RAT, BAND, CID, BW, Subband, DP1, DP2, Peaking");
    rows.erase(rows.begin());
    EXPECT_EQ(rows, LteTruthRows());
    EXPECT_EQ(rows[0], "LTE, 1, 1, 0, 0, 0.062500, 0.000000, 0.187500");
}

TEST_F(MmrfEtLabCharV9Test, TheNrRowsFollowTheLteRowsUnderOneHeader) {
    UsePhone();
    // An NR side of the ninth generation whose ET capability has parameter 4.
    quorsim::dynamic::UseElvaNrRoutes(Id());
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] =
        quorsim::capability::Capable(3);
    Phone().nr.capability.calibrationItems[6] = quorsim::capability::Capable(4);
    // It calibrates on its own copy of version 3's NR calibration waveform.
    Phone().nr.capability.calibrationItems[23] = 1u << 5;
    etdpd::ExpectWaveform(Id(), 9, 3, 32, 0,
                          DpdPatternBytes(DpdPatternId{kDpdPatternV9Generation, 3, false, false}));
    ASSERT_EQ(Run(16), 0u) << code_ << " " << detail_;
    const size_t lteLines = ReportLines().size();
    ASSERT_EQ(Run(32), 0u) << code_ << " " << detail_;
    std::vector<std::string> rows = ReportLines();
    ASSERT_EQ(rows.size(), lteLines + 8);
    EXPECT_EQ(
        std::count(rows.begin(), rows.end(), "RAT, BAND, CID, BW, Subband, DP1, DP2, Peaking"), 1);
    // n78 CID 1's one segment of one block, its gain 0.5 dB.
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(rows[lteLines + s], TruthRow("NR", 78, 1, 0, s, 0.5));
    }
}

// Every kind the phone keeps, in groups of kinds that can share a section, read from the phone
// into the file and sent back byte for byte (the 1/16384 codes of kind 15 too).
TEST_F(MmrfEtLabCharV9Test, EveryBlockKindComesBackToThePhoneUnchanged) {
    for (const uint32_t bitmap : {0x003Fu, 0x07C1u, 0x3801u, 0xC001u}) {
        SCOPED_TRACE(bitmap);
        TearDown();
        SetUp();
        truth_.access[11] = static_cast<uint16_t>(bitmap);
        truth_.access[12] = static_cast<uint16_t>(bitmap);
        bitmap_ = bitmap;
        UsePhone();
        auto item = Item();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
        ExpectThePhoneHoldsItsOwnData(bitmap);
    }
}

TEST_F(MmrfEtLabCharV9Test, ThePhonesRefusalsAndBadSettingsEndTheRun) {
    struct Case {
        const char* name;
        std::function<void(etdpd::EtV9Truth&)> change;
        std::string cfg;  // the CFG text
        std::string ini;  // the INI text (the phone's data not read when set)
        uint32_t code;
        std::string detail;
    };
    const std::string section11 = et_v9_testing::SectionText(
        "LTE BAND1 CID1 BW0 ET Tuning Data", et_v9_testing::CalSetting({{"vpa_max", "3.3"}}, 2));
    const std::string noRefresh = CfgText("1", "0");
    const std::vector<Case> cases = {
        {"SetEt not OK", [](etdpd::EtV9Truth&) {}, CfgText(), "", 4001,
         "QUOR_MMRf_SetEt_V9_r with error. status_msg: FAIL"},
        {"GetEt answers 1 for 2", [](etdpd::EtV9Truth& t) { t.knobs.getCountOffset = -1; },
         CfgText(), "", 4001,
         "QUOR_MMRf_GetEt_V9_r() with error. confirm of num_of_bw(1) doesn't match request "
         "num_of_bw(2)"},
        {"GetEt not OK", [](etdpd::EtV9Truth&) {}, CfgText(), "", 4001,
         "QUOR_MMRf_GetEt_V9_r with error. status_msg: FAIL"},
        {"vpa_max without its unit", [](etdpd::EtV9Truth&) {}, noRefresh, section11, 2002,
         "vpa_max"},
        {"factory GET bitmap", [](etdpd::EtV9Truth& t) { t.access[1] = 0x801; }, CfgText(), "",
         4004,
         "ET ElvaR MMET_FACTORY_K_GET bitmap need equal to {0x1001, 0x3001, 0x7001}. Current "
         "value: 2049"},
        {"too few data-information entries",
         [](etdpd::EtV9Truth& t) {
             t.access.erase(11);
             t.access.erase(12);
         },
         CfgText(), "", 0, ""},
        {"no band", [](etdpd::EtV9Truth&) {}, "[LTE ET Lab Tool General Settings]\nLTE_BAND = \n",
         "", 1002, ""},
        {"a band out of range", [](etdpd::EtV9Truth&) {},
         "[LTE ET Lab Tool General Settings]\nLTE_BAND = 70000\n", "", 1002, "LTE_BAND"},
        {"a missing section", [](etdpd::EtV9Truth&) {}, noRefresh, "", 2000,
         "LTE BAND1 CID1 BW0 ET Tuning Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.change(truth_);
        UsePhone();
        if (std::string(c.name) == "SetEt not OK" || std::string(c.name) == "GetEt not OK") {
            etdpd::Knobs knobs;
            knobs.setEtFails = std::string(c.name) == "SetEt not OK";
            knobs.getEtFails = !knobs.setEtFails;
            etdpd::SetKnobs(Id(), knobs);
        }
        UseCfg(c.cfg);
        UseIni(c.ini);
        EXPECT_EQ(Run(), 1u);
        if (c.code != 0) {
            EXPECT_EQ(code_, c.code) << detail_;
        } else {
            EXPECT_NE(code_, 0u);
        }
        EXPECT_NE(detail_.find(c.detail), std::string::npos) << detail_;
        // Nothing was calibrated.
        EXPECT_TRUE(Exchanges('C').empty());
    }
}

// Without the phone's tuning-data bit the sections have their plain names and carry
// "Calibration Idx"; a read bitmap of bandwidth entries only needs no section at all.
TEST_F(MmrfEtLabCharV9Test, PlainSectionNamesAndABandwidthOnlyLoad) {
    truth_.purifyTuning = false;
    UsePhone();
    {
        auto item = Item();
        item->ParseCalibrationConfig();
        item->PopulateInitialValues();
    }
    EXPECT_EQ(Ini("LTE BAND1 CID1 BW0 ET", "Calibration Idx"), "1");
    EXPECT_EQ(Ini("LTE BAND1 CID1 BW1 ET", "vpa_max"), "4.5V");
    EXPECT_EQ(Ini("LTE BAND1 CID1 BW0 ET Tuning Data", "vpa_max"), "<none>");
    ExpectThePhoneHoldsItsOwnData(bitmap_);

    TearDown();
    SetUp();
    truth_.access[11] = 0x1;
    UsePhone();
    UseCfg(CfgText("1", "0"));
    auto item = Item();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    const auto sets = Exchanges('S');
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bitmap, 0x1u);
    EXPECT_EQ(sets[0].count, 2u);  // both segments, marked as holding data
    EXPECT_TRUE(item->BwInfos()[0].hasData && item->BwInfos()[1].hasData);
}

// A phone that calibrates by route takes only the segments whose index lists the CID; a
// refused switched-on segment still counts (BW0 refused, the 60 MHz segment stays BW1).
TEST_F(MmrfEtLabCharV9Test, ByRouteOnlyTheListedSegmentsAreTaken) {
    UsePhone();
    Phone().lte.capability.calibrationItems[48] = 1u | (1u << 3);  // calibration by route
    UseCfg(CfgText("1", "1", "BW0_ETK_ROUTE = 2,3\nBW1_ETK_ROUTE = 0,1\n"));
    auto item = Item();
    item->ParseCalibrationConfig();
    ASSERT_EQ(item->BwInfos().size(), 1u);
    EXPECT_EQ(item->BwInfos()[0].bwBoundaryKhz, 60000u);
    EXPECT_EQ(item->BwInfos()[0].bwIdxInCid, 1u);
    EXPECT_EQ(item->BwInfos()[0].blkNum, 1u);

    // No list names CID 1: nothing to calibrate.
    UseCfg(CfgText("1", "1", "BW0_ETK_ROUTE = 2\n"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005u);
    EXPECT_EQ(detail_, "No any route is specified to be calibrated.");
}

// A route record names at most five segments: a phone that counts six is refused before any
// segment is read past the record.
TEST_F(MmrfEtLabCharV9Test, ARouteRecordOfSixSegmentsIsRefused) {
    UsePhone();
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    auto& routes = profile.lists[0][kDynamicQueryEtV9RouteInfo];
    MmrfEtV9RouteInfo record{};
    ASSERT_GE(routes.size(), sizeof record);
    std::memcpy(&record, routes.data(), sizeof record);
    record.bwCount = 6;
    std::memcpy(routes.data(), &record, sizeof record);
    quorsim::dynamic::SetProfile(Id(), profile);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005u);
    EXPECT_NE(detail_.find("bw_segment: 6"), std::string::npos) << detail_;
    EXPECT_TRUE(Exchanges('G').empty());
}

TEST_F(MmrfEtLabCharV9Test, AFailedStartStillReportsItsLogsAndRowsBeforeFailing) {
    truth_.knobs.startStatus = "PA_GAIN_FAIL";
    truth_.knobs.startErrNum = 2;
    UsePhone();
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001u);
    EXPECT_EQ(detail_,
              "QUOR_MMRf_StartEtFacCal_V9_r(), status_msg: MMET_TEST_ET_CAL_PA_GAIN_FAIL, "
              "err_num: 2, rat_idx: 16");
    EXPECT_EQ(log.Count(0, "ET calibration result of Band: 1"), 3u);  // three blocks
    EXPECT_EQ(log.Count(3,
                        "QUORCalibrationLibrary::CMmrfEtLabCharV9::"
                        "HandleStartFacCalCnf() "),
              1u);
    EXPECT_EQ(Exchanges('E').size(), 1u);
    // The stopped calibration leaves no valid dispersion record: 999 rows.
    std::vector<std::string> rows = ReportLines();
    ASSERT_EQ(rows.size(), 1u + 16u);
    rows.erase(rows.begin());
    EXPECT_EQ(rows, LteNoResultRows());
}

// An expanded log the phone refuses ends the run with its status text; without the
// calibration with log the command is not sent, as the log says.
TEST_F(MmrfEtLabCharV9Test, TheExpandedLogsRefusalEndsTheRunAndItsSkipIsLogged) {
    truth_.knobs.expendStatus = "BUSY";
    UsePhone();
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001u);
    EXPECT_EQ(detail_, "QUOR_MMRf_GetEtExpendLog_V9_r with error. status_msg: BUSY");
    EXPECT_EQ(log.Count(0,
                        "QUORCalibrationLibrary::CMmrfEtLabCharV9::GetEtExpendCalLog(), cal "
                        "log execute flag:(1)"),
              1u);

    TearDown();
    SetUp();
    truth_.expendBitmap = 17;
    UsePhone();
    testing_support::CapturedLog skipped;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(skipped.Count(0, "Skip execute QUOR_MMRf_GetEtExpendLog_V9_r cmd"), 1u);
    EXPECT_TRUE(Exchanges('E').empty());
}

TEST_F(MmrfEtLabCharV9Test, WithoutTheBitmapOrTheSwitchTheCalibrationRunsWithoutTheLog) {
    struct Case {
        const char* name;
        std::function<void(etdpd::EtV9Truth&, EtLabCharRunSettings&)> change;
    };
    const std::vector<Case> cases = {
        {"expanded-log bitmap 17",
         [](etdpd::EtV9Truth& t, EtLabCharRunSettings&) { t.expendBitmap = 17; }},
        {"dispersion switch off", [](etdpd::EtV9Truth&, EtLabCharRunSettings& r) { r = {}; }},
        {"no dispersion parameter",
         [](etdpd::EtV9Truth& t, EtLabCharRunSettings&) { t.dispersionParam = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        EtLabCharRunSettings run{true, true};
        c.change(truth_, run);
        UsePhone();
        testing_support::CapturedLog log;
        {
            CMmrfEtLabCharV9 item(Handle(), id_, 16);
            item.SetRunSettings(run);
            item.OpenGainDispersionReport(folder_.WideFile("run_gain_dispersion_calculation.csv"));
            ASSERT_EQ(item.RunCalibration(false), 0u) << item.ErrorStatus().GetDetail();
            EXPECT_FALSE(item.CalibratesWithLog());
        }
        const auto starts = Exchanges('C');
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].type, 0u);
        EXPECT_TRUE(Exchanges('E').empty());
        EXPECT_EQ(log.Count(0, "et_cal_type: [MMET_FACTORY_K]"), 1u);
        std::vector<std::string> rows = ReportLines();
        ASSERT_FALSE(rows.empty());
        rows.erase(rows.begin());
        EXPECT_EQ(rows, LteNoResultRows());
    }
}

// A second start of the same item (a retry) asks and reports its own segments only.
TEST_F(MmrfEtLabCharV9Test, ARetryDoesNotRepeatTheFirstTrysRows) {
    UsePhone();
    auto item = Item();
    item->ParseCalibrationConfig();
    item->PopulateInitialValues();
    item->StartCalibration();
    item->StartCalibration();
    const auto expend = Exchanges('E');
    ASSERT_EQ(expend.size(), 2u);
    EXPECT_EQ(expend[1].count, 2u);
    EXPECT_NE(item->GetExpendLogBlockData(1, 2), nullptr);
    EXPECT_EQ(item->GetExpendLogBlockData(1, 3), nullptr);  // three blocks, not six records
    item.reset();
    std::vector<std::string> rows = ReportLines();
    ASSERT_EQ(rows.size(), 1u + 2 * 16u);
    rows.erase(rows.begin());
    std::vector<std::string> twice = LteTruthRows();
    const std::vector<std::string> once = twice;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(rows, twice);
}

// The phone calibrates with its own receiver: a noisy phone on a lossy, compensated cable
// reports the same dispersion and keeps its data byte for byte.
TEST_F(MmrfEtLabCharV9Test, ANoisyPhoneOnALossyCableReportsItsOwnFigures) {
    truth_.knobs.gainNoiseDb = 0.3;
    UsePhone();
    UseCompensatedTxCable(0, 6.5);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ExpectThePhoneHoldsItsOwnData(bitmap_);
    std::vector<std::string> rows = ReportLines();
    ASSERT_FALSE(rows.empty());
    rows.erase(rows.begin());
    EXPECT_EQ(rows, LteTruthRows());
}

TEST_F(MmrfEtLabCharV9Test, EachPhoneCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    UsePhone();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // The calibration log only prints: its failure ends the printing, never the run. The
    // utility's band list is only shown; the item uses none of it.
    const std::vector<testing_support::JournalCall> calls = testing_support::JournalCalls(
        Id(), {"QUOR_MMRf_GetEtCalibrationLog_V9_r", "QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
               "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetEt_V9_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_SetEt_V9_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetEtExpendLog_V9_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_StartEtFacCal_V9_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
        UsePhone();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        if (call.function == "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r" && call.nth == 1) {
            // The expanded-log information comes first; without it the calibration runs
            // without the log and its rows read 999.
            EXPECT_EQ(Run(), 0u) << detail_;
            return;
        }
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(code_, 0u);
        if (call.function == "QUOR_MMRf_StartEtFacCal_V9_r") {
            // The command's own failure stays the cause: its zeroed confirm is not read.
            EXPECT_EQ(code_, 4001u);
            EXPECT_EQ(detail_.find("MMET_TEST_ET_CAL_"), std::string::npos) << detail_;
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
