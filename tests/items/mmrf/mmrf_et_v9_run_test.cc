// The ninth-generation ET item on the bench's ET phone (ElvaR revision): the initial blocks the
// phone holds from the INI text, the start with the expend log, the calibration log, the
// gain-dispersion report per bandwidth of two blocks, the results filed and exported against
// the phone's truth, the phone's refusals, a noisy phone, the operator's round trip and the
// failure of every call. The phone calibrates with its own feedback receiver, so no cable
// takes part.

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
#include "../../support/each_call_fails.h"
#include "../lte/lte_item_test_support.h"
#include "mmrf_rat_identity.h"
#include "foundation/ini/ini_file.h"
#include "items/mmrf/mmrf_et_v9_class.h"
#include "mmrf_et_v9_test_sections.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/et_v9.h"
#include "quorsim/etdpd.h"
#include "support/value_texts.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using et_v9_testing::CalSetting;
using et_v9_testing::Numbers;
using et_v9_testing::SectionText;
using lte_testing::LteItemTest;

struct Bandwidth {
    std::string section;
    std::string report;
    uint16_t band;
    uint16_t cid;
    uint32_t boundary;
    int blocks;
    size_t firstRecord;  // the bandwidth's first dispersion record
};

// LTE_BAND = 1,3 on the default phone: band 1 route 1 has 20 MHz and 100 MHz of two blocks
// (60 MHz switched off), band 3 route 2 one block of 20 MHz.
const std::vector<Bandwidth> kBandwidths = {
    {"LTE BAND1 CID1 BW0 ET", "LTE_BAND1_CID1_BW0", 1, 1, 20000, 2, 0},
    {"LTE BAND1 CID1 BW1 ET", "LTE_BAND1_CID1_BW1", 1, 1, 100000, 2, 2},
    {"LTE BAND3 CID2 BW0 ET", "LTE_BAND3_CID2_BW0", 3, 2, 20000, 1, 4},
};

constexpr const char* kCfg =
    "[LTE Common]\nLTE_BAND = 1,3\n[LTE ET]\nStart Cal Timeout = 45\n"
    "Dispersion and peaking check switch = 1\nExport Cal Data = 1\n";

std::string Line(const std::string& key, double value) {
    char text[160];
    std::snprintf(text, sizeof text, "%s, %f", key.c_str(), value);
    return text;
}

void* TargetKind(uint32_t kind) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(kind));
}
const char* FileKind(uint32_t kind) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(kind));
}

class MmrfEtV9RunTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        truth_ = etdpd::DefaultEtV9Truth(Id());
        UsePhone();
        UseCfg(kCfg);
        UseSections({});
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    }
    void UsePhone() {
        etdpd::UseEtV9Phone(Id(), truth_);
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        std::memcpy(&Phone().mmrf, profile.mmrf.data(), sizeof Phone().mmrf);
    }
    // The INI of the bandwidths; `over` replaces keys of the first one.
    void UseSections(const std::map<std::string, std::string>& over) {
        std::string ini;
        for (const Bandwidth& bw : kBandwidths) {
            ini += SectionText(
                bw.section,
                CalSetting(&bw == &kBandwidths[0] ? over : std::map<std::string, std::string>{},
                           bw.blocks));
        }
        UseIni(ini);
    }
    uint32_t Run() {
        CMmrfEtCalibrationV9 item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    std::string Key(const std::string& section, const std::string& key) {
        return CalibrationData().ReadString(section.c_str(), key.c_str(), "<none>");
    }
    bool AnySectionWritten() {
        for (const Bandwidth& bw : kBandwidths) {
            if (Key(bw.section, "Calibration Idx") != "<none>") {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> ReportLinesWith(const std::string& part) {
        handle_->FlushReports(false);
        std::vector<std::string> found;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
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
    double Gain(const Bandwidth& bw, size_t block) const {
        for (const etdpd::EtV9Route& route : truth_.routes) {
            if (route.band == bw.band && route.cid == bw.cid) {
                return route.gainDb[std::min(block, route.gainDb.size() - 1)];
            }
        }
        return 0.0;
    }
    const etdpd::RouteTruth& Pa(const Bandwidth& bw) const {
        static etdpd::PhoneTruth truth;
        truth = etdpd::Truth(Id());
        for (const etdpd::RouteTruth& route : truth.routes) {
            if (route.rat == etdpd::EtRat::kLte && route.compRoute == bw.cid) {
                return route;
            }
        }
        ADD_FAILURE() << "no PA route " << bw.cid;
        return truth.routes.front();
    }
    // The filed results of every bandwidth against the INI text and the phone's truth.
    void ExpectTheResultsOfTheTruth(double toleranceDb) {
        for (const Bandwidth& bw : kBandwidths) {
            SCOPED_TRACE(bw.section);
            const std::string& s = bw.section;
            EXPECT_EQ(Key(s, "Calibration Idx"), std::to_string(bw.cid));
            EXPECT_EQ(Key(s, "EtCalDoneFlag"), "1");
            // The INI's initial PA gains, moved by the first block's gain.
            const std::string gains = Key(s, "Pa control pa gain");
            for (int l = 0; l < 6; ++l) {
                const double filed = std::atof(gains.c_str() + 9 * l);
                EXPECT_NEAR(filed, 20.0 + 0.5 * l + Gain(bw, 0), toleranceDb + 1.0 / 32) << l;
            }
            // Each block's Tx compensation: the INI's, moved by its own gain in sixteenths.
            std::vector<double> comp;
            for (int b = 0; b < bw.blocks; ++b) {
                for (int f = 0; f < 16; ++f) {
                    comp.push_back((2 - 8 + 16 * b + f) / 16.0 + std::round(16 * Gain(bw, b)) / 16);
                }
            }
            EXPECT_EQ(Key(s, "VpaLUT2 Tx compensation pa gain"), Fifths(comp));
            // The path delays the phone found are the PA model's optimal delays.
            const etdpd::RouteTruth& pa = Pa(bw);
            std::string delays;
            for (int b = 0; b < bw.blocks; ++b) {
                for (int sub = 0; sub < 8; ++sub) {
                    const int d = sub < etdpd::kSubBands
                                      ? pa.delayBase + pa.delayPerLut + pa.delayPerSubBand * sub +
                                            pa.delayPerCase * 2
                                      : 0;
                    delays += (delays.empty() ? "" : ",") + std::to_string(static_cast<int8_t>(d));
                }
            }
            EXPECT_EQ(Key(s, "Prf1_Cbw2_PathDelay"), delays);
            std::string coef;
            for (uint32_t b = 0; b < static_cast<uint32_t>(bw.blocks); ++b) {
                for (uint32_t sub = 0; sub < 8; ++sub) {
                    coef += (coef.empty() ? "" : ",") +
                            std::to_string(
                                etdpd::EtV9Hash({bw.band, bw.cid, bw.boundary, b, 2, sub, 1}));
                }
            }
            EXPECT_EQ(Key(s, "Prf2_DPD_Comp_Coef_Q"), coef);
            EXPECT_EQ(Key(s, "Temperature_PA"), Numbers(8 * bw.blocks, 25, 0));
        }
    }

    etdpd::EtV9Truth truth_;
    uint32_t code_ = 0;
    std::string detail_;
};

TEST_F(MmrfEtV9RunTest, TheBandwidthsAreCalibratedWithTheExpendLogAndFiledAgainstTheTruth) {
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ExpectTheResultsOfTheTruth(0.0);

    // The phone holds the INI's type 11 texts converted: "1.2V,0.8V,3V,…" as tenths.
    const auto held = etdpd::HeldEtV9(Id(), 16, 1, 1, 100000);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->at(11).size(), 2u);
    const uint8_t means[6] = {12, 8, 30, 5, 10, 22};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(held->at(11)[1][11 + i], means[i]) << i;
    }
    EXPECT_EQ(held->at(11)[0][61], 45);  // vpa_max 4.5V

    // One set of the factory SET bitmap, the start with the log, log requests of 2 and 2 + 1
    // blocks, the expend log of both kinds and one read of the factory GET bitmap.
    const auto sets = Exchanges('S');
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bitmap, 0x801u);
    EXPECT_EQ(sets[0].count, 3u);
    EXPECT_EQ(sets[0].last, 1u);
    EXPECT_EQ(sets[0].type, 0x40u);  // the access code of entry 0
    const auto starts = Exchanges('C');
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].type, 11u);
    EXPECT_EQ(starts[0].timeoutMs, 45000u);
    const auto logs = Exchanges('L');
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].count, 2u);
    EXPECT_EQ(logs[1].count, 3u);
    EXPECT_EQ(logs[1].last, 1u);
    const auto expend = Exchanges('E');
    ASSERT_EQ(expend.size(), 1u);
    EXPECT_EQ(expend[0].bitmap, 3u);
    const auto gets = Exchanges('G');
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].bitmap, 0x3001u);
    EXPECT_EQ(gets[0].type, 0x41u);

    const auto lines = log.TextsOf(id_);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "et_cal_type: [MMET_FACTORY_CAL_WITH_LOG]"),
              lines.end());
    // Each bandwidth joining a PDU logs the PDU's count and bytes so far: the SET of types 0
    // and 11 (12 + 1,884 a block), the expend log of types 0 and 1 (12 + 50 a block), the GET
    // of types 0, 12 and 13 (12 + 1,086 + 580 a block), over blocks 2, 2 and 1.
    std::vector<std::string> growth;
    for (const std::string& line : lines) {
        if (line.rfind("num_of_bw: ", 0) == 0) {
            growth.push_back(line);
        }
    }
    const std::vector<std::string> wantGrowth = {
        "num_of_bw: 1, currPduSize: 3780", "num_of_bw: 2, currPduSize: 7560",
        "num_of_bw: 3, currPduSize: 9456", "num_of_bw: 1, currPduSize: 112",
        "num_of_bw: 2, currPduSize: 224",  "num_of_bw: 3, currPduSize: 286",
        "num_of_bw: 1, currPduSize: 3344", "num_of_bw: 2, currPduSize: 6688",
        "num_of_bw: 3, currPduSize: 8366"};
    EXPECT_EQ(growth, wantGrowth);
    // The log prints the block's calibrated gain of LUT r at 20 + r dBm.
    char row[128];
    std::snprintf(row, sizeof row, "%12.5f, %9u, %14.5f, %11d,", 21.0,
                  Pa(kBandwidths[2]).subBandKhz[0], 20.5 + Gain(kBandwidths[2], 0), 25);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(row, 0) == 0; }),
              1);

    // Each bandwidth reports its own first block's dispersion record: the second one (after
    // two blocks of the first) its block 0, not the first bandwidth's block 1.
    for (const Bandwidth& bw : kBandwidths) {
        SCOPED_TRACE(bw.report);
        const double g = Gain(bw, 0);
        for (int sub : {0, 5}) {
            const std::string key = bw.report + "_Dispersion1_subband" + std::to_string(sub);
            EXPECT_EQ(ReportLinesWith(key + ",").size(), 1u);
            EXPECT_EQ(
                ReportLinesWith(Line(key, std::lround(32 * (g / 4 + 0.1 * sub)) / 32.0)).size(),
                1u);
        }
        EXPECT_EQ(ReportLinesWith(Line(bw.report + "_Peaking_subband7", 6 / 32.0)).size(), 1u);
    }
    EXPECT_EQ(ReportLinesWith("_subband").size(), 3u * 3u * 8u);
    // The exported results.
    EXPECT_EQ(ReportLinesWith("LTE_BAND3_CID2_BW0_EtCalDoneFlag, 1").size(), 1u);
    EXPECT_EQ(ReportLinesWith(Line("LTE_BAND1_CID1_BW0_Pa_control_pa_gain_Lut1",
                                   20.5 + Gain(kBandwidths[0], 0)))
                  .size(),
              1u);
    // One PA gain per VPA LUT, LUT 0 first.
    EXPECT_EQ(ReportLinesWith(Line("LTE_BAND1_CID1_BW0_Pa_control_pa_gain_Lut0",
                                   20.0 + Gain(kBandwidths[0], 0)))
                  .size(),
              1u);
    EXPECT_EQ(ReportLinesWith("LTE_BAND1_CID1_BW0_Pa_control_pa_gain_Lut").size(), 6u);
    // The Tx compensation of VPA LUTs 0 to 5: sixteen frequencies for each of the two blocks.
    for (int lut = 0; lut <= 6; ++lut) {
        const std::string key =
            "LTE_BAND1_CID1_BW0_VpaLUT" + std::to_string(lut) + "_Tx_compensation_pa_gain_Freq";
        EXPECT_EQ(ReportLinesWith(key).size(), lut < 6 ? 2u * 16u : 0u) << key;
    }
    EXPECT_EQ(ReportLinesWith("LTE_BAND1_CID1_BW1_Prf0_DPD_Comp_Coef_I_Subband").size(), 2u * 8u);
}

TEST_F(MmrfEtV9RunTest, ThePhonesRefusalsEndTheRun) {
    struct Case {
        const char* name;
        std::function<void(etdpd::EtV9Truth&)> change;
        std::map<std::string, std::string> over;
        uint32_t code;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"GET answers 2 for 3",
         [](etdpd::EtV9Truth& t) { t.knobs.getCountOffset = -1; },
         {},
         4001,
         "confirm of num_of_bw(2) doesn't match request num_of_bw(3)"},
        {"factory SET bitmap",
         [](etdpd::EtV9Truth& t) { t.access[0] = 0x1801; },
         {},
         4004,
         "ET ElvaR MMET_FACTORY_K_SET bitmap need equal to {0x801, 0x001, 0x4001}. Current "
         "value: 6145"},
        {"vpa_max default in a run", [](etdpd::EtV9Truth&) {}, {{"vpa_max", ""}}, 2002, "vpa_max"},
        {"ETM LDO above 5.0 V",
         [](etdpd::EtV9Truth&) {},
         {{"etm_ldo_pavcc1", "5.1V,1.0V"}},
         2002,
         "5.1V,1.0V"},
        {"expend log refused",
         [](etdpd::EtV9Truth& t) { t.knobs.expendStatus = "FAIL"; },
         {},
         4001,
         "QUOR_MMRf_GetEtExpendLog_V9_r with error. status_msg: FAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.change(truth_);
        UsePhone();
        UseSections(c.over);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_NE(detail_.find(c.detail), std::string::npos) << detail_;
        EXPECT_FALSE(AnySectionWritten());
    }
}

TEST_F(MmrfEtV9RunTest, TheCalibrationLogNamesEachBandwidthOnceItsBlocksAreAsked) {
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << detail_;
    std::vector<std::string> named;
    for (const std::string& line : log.TextsOf(id_)) {
        if (line.rfind("index = ", 0) == 0) {
            named.push_back(line);
        }
    }
    // Two-block 20 MHz, then two-block 100 MHz and one-block band 3 in a second request.
    EXPECT_EQ(named, (std::vector<std::string>{
                         "index = 0, total_blk_num = 2, currBlkNum = 2",
                         "index = 1, total_blk_num = 2, currBlkNum = 2",
                         "index = 2, total_blk_num = 1, currBlkNum = 3",
                     }));
    EXPECT_EQ(Exchanges('L').size(), 2u);
}

TEST_F(MmrfEtV9RunTest, AMissingInitialSectionFailsUnlessOnlyTheBandwidthRecordsAreSent) {
    // The INI lacks the first bandwidth's section; the others are there.
    const auto withoutFirst = [&] {
        std::string ini;
        for (size_t i = 1; i < kBandwidths.size(); ++i) {
            ini += SectionText(kBandwidths[i].section, CalSetting({}, kBandwidths[i].blocks));
        }
        UseIni(ini);
    };
    {
        SCOPED_TRACE("SET bitmap 0x801");
        withoutFirst();
        testing_support::CapturedLog log;
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 2000u);
        EXPECT_NE(detail_.find("LTE BAND1 CID1 BW0 ET"), std::string::npos) << detail_;
        const auto lines = log.TextsOf(id_);
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             std::string("ET section: [LTE BAND1 CID1 BW0 ET] doesn't exist")),
                  1);
        EXPECT_TRUE(Exchanges('S').empty());
        EXPECT_TRUE(Exchanges('C').empty());
        EXPECT_FALSE(AnySectionWritten());
    }
    {
        SCOPED_TRACE("SET bitmap 1");
        TearDown();
        SetUp();
        truth_.access[0] = 0x1;
        UsePhone();
        withoutFirst();
        testing_support::CapturedLog log;
        // Only the bandwidth records go to the phone: the missing section is only logged.
        EXPECT_EQ(Run(), 0u) << detail_;
        const auto lines = log.TextsOf(id_);
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             std::string("ET section: [LTE BAND1 CID1 BW0 ET] doesn't exist")),
                  1);
        const auto sets = Exchanges('S');
        ASSERT_FALSE(sets.empty());
        EXPECT_EQ(sets[0].bitmap, 1u);
        EXPECT_EQ(sets[0].count, kBandwidths.size());
    }
}

TEST_F(MmrfEtV9RunTest, AFailedStartPrintsItsSixtyEntriesAndFailsAfterBothLogs) {
    truth_.knobs.startStatus = "PA_GAIN_FAIL";
    truth_.knobs.startErrNum = 70;
    UsePhone();
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001u);
    EXPECT_NE(detail_.find("status_msg: MMET_TEST_ET_CAL_PA_GAIN_FAIL, err_num: 70"),
              std::string::npos)
        << detail_;
    const auto lines = log.TextsOf(id_);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("ET calibration log:") != std::string::npos;
                            }),
              60);
    EXPECT_EQ(Exchanges('L').size(), 2u);
    EXPECT_EQ(Exchanges('E').size(), 1u);
    EXPECT_TRUE(Exchanges('G').empty());
    EXPECT_FALSE(AnySectionWritten());
}

TEST_F(MmrfEtV9RunTest, AFailedStartCommandKeepsItsOwnFailureAndStillAsksBothLogs) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_StartEtFacCal_V9_r";
    spec.result = 7;
    spec.errorText = "the phone did not answer";
    quorsim::failures::Inject(spec);
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001u);
    const auto lines = log.TextsOf(id_);
    const auto count = [&](const std::string& text) {
        return std::count(lines.begin(), lines.end(), text);
    };
    // The command's own line names it and its code only: no error text is fetched.
    EXPECT_EQ(count("Command:QUOR_MMRf_StartEtFacCal_V9_r, ReturnCode:7"), 1);
    // Its zeroed confirm is not judged. The phone, which calibrated nothing, finds none of the
    // bandwidths the expend log asks for, and that later failure replaces the start's.
    EXPECT_EQ(detail_, "QUOR_MMRf_GetEtExpendLog_V9_r with error. status_msg: BW_NOT_FOUND");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("the phone did not answer"), std::string::npos) << line;
        EXPECT_EQ(line.find("HandleStartFacCalCnf"), std::string::npos) << line;
    }
    // Both logs are still asked for, and nothing is read or written.
    EXPECT_EQ(Exchanges('L').size(), 2u);
    EXPECT_EQ(Exchanges('E').size(), 1u);
    EXPECT_TRUE(Exchanges('G').empty());
    EXPECT_FALSE(AnySectionWritten());
}

TEST_F(MmrfEtV9RunTest, AnExpendBitmapOfSeventeenRunsTheFactoryCalibrationWithoutTheLog) {
    truth_.expendBitmap = 0x11;
    UsePhone();
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << detail_;
    const auto starts = Exchanges('C');
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].type, 0u);
    EXPECT_TRUE(Exchanges('E').empty());
    const auto lines = log.TextsOf(id_);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ET ElvaR MMET_FACTORY_K_LOG bitmap need equal to {0x0011}. Current "
                        "value: 17"),
              lines.end());
    EXPECT_EQ(ReportLinesWith("LTE_BAND1_CID1_BW1_Peaking_subband7, 999").size(), 1u);
    ExpectTheResultsOfTheTruth(0.0);
}

TEST_F(MmrfEtV9RunTest, ANoisyPhonesGainsStayNearTheTruth) {
    truth_.knobs.gainNoiseDb = 0.1;
    UsePhone();
    ASSERT_EQ(Run(), 0u) << detail_;
    ExpectTheResultsOfTheTruth(0.4);
    // The noise does move the filed gains off the noiseless truth somewhere.
    bool moved = false;
    for (const Bandwidth& bw : kBandwidths) {
        const std::string gains = Key(bw.section, "Pa control pa gain");
        for (int l = 0; l < 6; ++l) {
            moved = moved || std::fabs(std::atof(gains.c_str() + 9 * l) -
                                       (20.0 + 0.5 * l + Gain(bw, 0))) > 1e-9;
        }
    }
    EXPECT_TRUE(moved);
}

TEST_F(MmrfEtV9RunTest, TheOperatorsRoundTripBringsThePhonesRecordsBack) {
    ASSERT_EQ(Run(), 0u) << detail_;
    const auto calibrated = etdpd::HeldEtV9(Id(), 16, 3, 2, 20000);
    ASSERT_TRUE(calibrated.has_value());
    const std::vector<uint8_t> result = calibrated->at(12).at(0);

    auto exported = std::make_unique<TIniFile>(folder_.File("export.ini").c_str());
    {
        CMmrfEtCalibrationV9 reader(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        EXPECT_EQ(reader.ReadFromTarget(TargetKind(2048)), 0);
        EXPECT_EQ(reader.ExportToFile(exported.get(), FileKind(2048)), 0);
        EXPECT_TRUE(reader.IsSectionExist(exported.get(), FileKind(2048)));
        EXPECT_FALSE(reader.IsSectionExist(exported.get(), FileKind(1024)));
        EXPECT_FALSE(reader.IsSectionExist(nullptr, FileKind(2048)));
    }
    EXPECT_EQ(exported->ReadString("LTE BAND3 CID2 BW0 ET", "EtCalDoneFlag", ""), "1");
    // The phone loses its results, then takes them back from the file.
    etdpd::UseEtV9Phone(Id(), truth_);
    EXPECT_FALSE(etdpd::HeldEtV9(Id(), 16, 3, 2, 20000).has_value());
    {
        CMmrfEtCalibrationV9 writer(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        EXPECT_EQ(writer.ImportFromFile(exported.get(), FileKind(2048)), 0);
        EXPECT_EQ(writer.WriteToTarget(TargetKind(2048)), 0);
    }
    const auto restored = etdpd::HeldEtV9(Id(), 16, 3, 2, 20000);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->at(12).at(0), result);
    const auto sets = Exchanges('S');
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bitmap, 0x1001u);
    EXPECT_EQ(sets[0].type, 0x4Fu);  // the access code of entry 15

    const char* name = nullptr;
    const char* rat = nullptr;
    const char* display = nullptr;
    uint32_t kind = 5;
    CMmrfEtCalibrationV9 info(Handle(), id_, CMmrfEtDpdCommonV8::kRatNr);
    EXPECT_EQ(info.GetCalDataItemInfo(&name, &rat, &display, &kind), 0);
    EXPECT_STREQ(name, "ET");
    EXPECT_STREQ(display, "ET");
    EXPECT_STREQ(rat, "NR");
    kind = 2048;
    info.GetCalDataItemInfo(&name, &rat, &display, &kind);
    EXPECT_STREQ(name, "ET Calibration");
}

TEST_F(MmrfEtV9RunTest, TheNrOperatorsRoundTripThroughAFileKeepsThePhonesRecords) {
    // The NR PA of route 1 (band n78) in one segment of 100 MHz and one block.
    truth_.routes.push_back({etdpd::EtRat::kNr, 78, 1, {{1, 100000, true}}, {0.5}});
    UsePhone();
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] =
        quorsim::capability::Capable(3);
    handle_->ResetTargetInfo();
    const std::string section = "NR n78 CID1 BW0 ET";
    const std::map<std::string, std::string> text = et_v9_testing::CalResult(1);
    auto original = std::make_unique<TIniFile>(folder_.File("original.ini").c_str());
    for (const auto& [key, value] : text) {
        original->WriteString(section.c_str(), key.c_str(), value.c_str());
    }
    {
        CMmrfEtCalibrationV9 writer(Handle(), id_, CMmrfEtDpdCommonV8::kRatNr);
        EXPECT_FALSE(writer.IsSectionExist(original.get(), FileKind(1024)));
        EXPECT_TRUE(writer.IsSectionExist(original.get(), FileKind(2048)));
        EXPECT_EQ(writer.ImportFromFile(original.get(), FileKind(2048)), 0);
        EXPECT_EQ(writer.WriteToTarget(TargetKind(2048)), 0);
    }
    const auto held = etdpd::HeldEtV9(Id(), 32, 78, 1, 100000);
    ASSERT_TRUE(held.has_value());
    const std::vector<uint8_t> record = held->at(12).at(0);
    EXPECT_EQ(record[0], 1);
    int16_t gain = 0;
    std::memcpy(&gain, record.data() + 1074 + 2 * 2, sizeof gain);
    EXPECT_EQ(gain, -80);  // -2.5 dB in 1/32 dB

    auto exported = std::make_unique<TIniFile>(folder_.File("exported.ini").c_str());
    {
        CMmrfEtCalibrationV9 reader(Handle(), id_, CMmrfEtDpdCommonV8::kRatNr);
        EXPECT_EQ(reader.ReadFromTarget(TargetKind(2048)), 0);
        EXPECT_EQ(reader.ExportToFile(exported.get(), FileKind(2048)), 0);
    }
    EXPECT_EQ(exported->ReadString(section.c_str(), "Calibration Idx", ""), "1");
    EXPECT_EQ(exported->ReadString(section.c_str(), "Pa control pa gain", ""),
              "1.50000,2.00000,-2.50000,3.00000,0.25000,-0.75000");
    for (const char* key :
         {"Prf2_Cbw5_PathDelay", "VpaLUT5_VinVpaLut_entry15", "Prf1_Pinmax", "Temperature_RFIC"}) {
        EXPECT_EQ(exported->ReadString(section.c_str(), key, ""), text.at(key)) << key;
    }

    // A phone that lost its data takes the exported file back byte for byte.
    etdpd::UseEtV9Phone(Id(), truth_);
    EXPECT_FALSE(etdpd::HeldEtV9(Id(), 32, 78, 1, 100000).has_value());
    {
        CMmrfEtCalibrationV9 restorer(Handle(), id_, CMmrfEtDpdCommonV8::kRatNr);
        EXPECT_EQ(restorer.ImportFromFile(exported.get(), FileKind(2048)), 0);
        EXPECT_EQ(restorer.WriteToTarget(TargetKind(2048)), 0);
    }
    const auto restored = etdpd::HeldEtV9(Id(), 32, 78, 1, 100000);
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->at(12).at(0), record);
    const auto sets = Exchanges('S');
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bitmap, 0x1001u);
    EXPECT_EQ(sets[0].count, 1u);
}

TEST_F(MmrfEtV9RunTest, AFileWithoutEtSectionsImportsNothingAndWritesNothing) {
    truth_.routes.push_back({etdpd::EtRat::kNr, 78, 1, {{1, 100000, true}}, {0.5}});
    UsePhone();
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] =
        quorsim::capability::Capable(3);
    handle_->ResetTargetInfo();
    // Only the tuning-data section of n78's route: it answers for the tuning kind alone.
    auto tuning = std::make_unique<TIniFile>(folder_.File("tuning.ini").c_str());
    tuning->WriteString("NR n78 CID1 BW0 ET Tuning Data", "EtCalDoneFlag", "1");
    auto other = std::make_unique<TIniFile>(folder_.File("other.ini").c_str());
    other->WriteString("NR n78 CID1 BW0 DPD", "DpdCalDoneFlag", "1");
    CMmrfEtCalibrationV9 item(Handle(), id_, CMmrfEtDpdCommonV8::kRatNr);
    EXPECT_TRUE(item.IsSectionExist(tuning.get(), FileKind(1024)));
    EXPECT_FALSE(item.IsSectionExist(tuning.get(), FileKind(2048)));
    EXPECT_FALSE(item.IsSectionExist(tuning.get(), FileKind(5)));
    EXPECT_FALSE(item.IsSectionExist(other.get(), FileKind(1024)));
    EXPECT_EQ(item.ImportFromFile(other.get(), FileKind(2048)), 0);
    EXPECT_EQ(item.WriteToTarget(TargetKind(2048)), 0);
    EXPECT_TRUE(Exchanges('S').empty());
    EXPECT_FALSE(etdpd::HeldEtV9(Id(), 32, 78, 1, 100000).has_value());
}

TEST_F(MmrfEtV9RunTest, AnOperatorSlotThrowsTheFailedRouteQuery) {
    const std::vector<std::pair<const char*, std::function<void(CMmrfEtCalibrationV9&, TIniFile*)>>>
        slots = {
            {"read",
             [](CMmrfEtCalibrationV9& i, TIniFile*) { i.ReadFromTarget(TargetKind(2048)); }},
            {"write",
             [](CMmrfEtCalibrationV9& i, TIniFile*) { i.WriteToTarget(TargetKind(2048)); }},
            {"import",
             [](CMmrfEtCalibrationV9& i, TIniFile* f) { i.ImportFromFile(f, FileKind(2048)); }},
            {"export",
             [](CMmrfEtCalibrationV9& i, TIniFile* f) { i.ExportToFile(f, FileKind(2048)); }},
            {"section check",
             [](CMmrfEtCalibrationV9& i, TIniFile* f) { i.IsSectionExist(f, FileKind(2048)); }},
        };
    for (const auto& [name, slot] : slots) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        auto file = std::make_unique<TIniFile>(folder_.File("cal.ini").c_str());
        file->WriteString("LTE BAND1 CID1 BW0 ET", "EtCalDoneFlag", "1");
        quorsim::FailureSpec spec;
        spec.function = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r";
        spec.times = 0;
        quorsim::failures::Inject(spec);
        CMmrfEtCalibrationV9 item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        try {
            slot(item, file.get());
            ADD_FAILURE() << "nothing thrown";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 4004u);
            EXPECT_EQ(std::string(thrown.GetDetail()),
                      "E_EN_QUERY_V9_ET_ROUTE_INFO or E_EN_QUERY_V9_ET_CAL_DATA_INFO");
        }
        quorsim::failures::Clear();
    }
}

TEST_F(MmrfEtV9RunTest, APhoneWithPurifiedTuningDataReadsTheTuningSections) {
    truth_.purifyTuning = true;
    UsePhone();
    std::string ini;
    for (const Bandwidth& bw : kBandwidths) {
        ini += SectionText(bw.section + " Tuning Data", CalSetting({}, bw.blocks));
    }
    UseIni(ini);
    ASSERT_EQ(Run(), 0u) << detail_;
    // The results go to the plain sections, without "Calibration Idx".
    EXPECT_EQ(Key(kBandwidths[0].section, "EtCalDoneFlag"), "1");
    EXPECT_EQ(Key(kBandwidths[0].section, "Calibration Idx"), "<none>");
    EXPECT_EQ(Key(kBandwidths[0].section + " Tuning Data", "EtCalDoneFlag"), "<none>");
}

TEST_F(MmrfEtV9RunTest, AnyOtherKindMovesTheParameterEntries) {
    truth_.access[3] = 0xF001;  // the parameter GET reads more types than its SET carries
    UsePhone();
    ASSERT_EQ(Run(), 0u) << detail_;
    CMmrfEtCalibrationV9 item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
    try {
        EXPECT_EQ(item.ReadFromTarget(TargetKind(5)), 0);
        EXPECT_EQ(item.WriteToTarget(TargetKind(5)), 0);
    } catch (const CQuorErrorStatus&) {
        FAIL() << item.ErrorStatus().GetCode() << " " << item.ErrorStatus().GetDetail();
    }
    const auto gets = Exchanges('G');
    const auto sets = Exchanges('S');
    ASSERT_FALSE(gets.empty());
    ASSERT_FALSE(sets.empty());
    // The operator's commands come after the run's.
    EXPECT_EQ(gets.back().bitmap, 0xF001u);
    EXPECT_EQ(sets.back().bitmap, 0x7001u);
}

TEST_F(MmrfEtV9RunTest, OperatorBitmapsThatAskForRecordsNeverReadFail) {
    truth_.access[16] = 0x3001;  // the calibration-data GET also asks for the DPD LUT results
    truth_.access[13] = 0xC001;  // the tuning-data SET also carries the DPD LUT tuning
    UsePhone();
    ASSERT_EQ(Run(), 0u) << detail_;
    auto file = std::make_unique<TIniFile>(folder_.File("cal.ini").c_str());
    for (const auto& [key, value] : et_v9_testing::CalResult(1)) {
        file->WriteString("LTE BAND3 CID2 BW0 ET", key.c_str(), value.c_str());
    }
    testing_support::CapturedLog log;
    const auto logged = [&](const std::string& text) {
        const auto lines = log.TextsOf(id_);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    {
        // Imported with SET 0x1001 (no DPD LUT results), exported with GET 0x3001.
        CMmrfEtCalibrationV9 item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        EXPECT_EQ(item.ImportFromFile(file.get(), FileKind(2048)), 0);
        EXPECT_THROW(item.ExportToFile(file.get(), FileKind(2048)), CQuorErrorStatus);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 3000u);
        EXPECT_TRUE(logged("CMmrfEtCalibrationV9::WriteToFile() BW block size(1) exceeds 0."));
    }
    {
        // Tuning data read with GET 0x4001 and written with SET 0xC001: the tuning records of
        // type 15 were never read and are not sent as zeros.
        CMmrfEtCalibrationV9 item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        EXPECT_EQ(item.ReadFromTarget(TargetKind(1024)), 0);
        const size_t setsBefore = Exchanges('S').size();
        EXPECT_THROW(item.WriteToTarget(TargetKind(1024)), CQuorErrorStatus);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 3000u);
        EXPECT_TRUE(logged("GetBlockData(15, 0) fail"));
        EXPECT_EQ(Exchanges('S').size(), setsBefore);
    }
}

TEST_F(MmrfEtV9RunTest, TheStartControlWordTakesTheInitModeAndTheWaterfallShare) {
    struct Case {
        const char* name;
        int configured;  // the run's "Performance check switch"
        bool shared;     // LTE_NR_ET_WATERFALL_SHARE = 1
        bool initMode;
        unsigned control;  // the start request's
    };
    const Case cases[] = {
        // Outside an init event bits 2 and 3 are cleared, whatever the file says.
        {"no init event", 15, true, false, 0x3},
        {"init event, shared", 0, true, true, 0xC},
        {"init event, not shared", 4, false, true, 0x8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // kCfg ends inside the run's ET section.
        UseCfg(std::string(kCfg) + "Performance check switch = " + std::to_string(c.configured) +
               "\n[ET Common]\nLTE_NR_ET_WATERFALL_SHARE = " + (c.shared ? "1" : "0") + "\n");
        quorsim::journal::Clear();
        CMmrfEtCalibrationV9 item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        item.m_etDpdInitMode = c.initMode;
        ASSERT_EQ(item.RunCalibration(false), 0u) << item.ErrorStatus().GetDetail();
        std::vector<std::string> controls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_MMRf_StartEtFacCal_V9_r") {
                controls.push_back(entry.fields.substr(entry.fields.find("control=")));
            }
        }
        EXPECT_EQ(controls, (std::vector<std::string>{"control=" + std::to_string(c.control)}));
    }
}

// The item as its flows see it: status codes, display name and the statuses' RAT.
class EtV9Face : public CMmrfEtCalibrationV9 {
  public:
    using CMmrfEtCalibrationV9::CMmrfEtCalibrationV9;
    using CMmrfEtCalibrationV9::m_displayName;
    using CMmrfEtCalibrationV9::m_endStatusCode;
    using CMmrfEtCalibrationV9::m_startStatusCode;
};

TEST_F(MmrfEtV9RunTest, OnlyRatCode32TakesTheNrStatusCodesAndOnly16TheLteName) {
    // The third code is any other: the LTE status codes, but the NR name and status RAT.
    mmrf_testing::ExpectRatIdentities<EtV9Face>(Handle(), id_, {
        {16, 3232, 3233, "[LTE ET]", RAT_INDEX_LTE},
        {32, 7500, 7501, "[NR ET]", RAT_INDEX_NR},
        {20, 3232, 3233, "[NR ET]", RAT_INDEX_NR},
    });
}

TEST_F(MmrfEtV9RunTest, EachPhoneCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // The calibration log only prints: its failure ends the printing, never the run.
    const std::vector<testing_support::JournalCall> calls =
        testing_support::JournalCalls(Id(), {"QUOR_MMRf_GetEtCalibrationLog_V9_r"});
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetEt_V9_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetEtExpendLog_V9_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_StartEtFacCal_V9_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        if (call.function == "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r" && call.nth == 1) {
            // The expend-log information comes first; without it the calibration runs
            // without the log and its gain dispersion reads 999.
            EXPECT_EQ(Run(), 0u) << detail_;
            EXPECT_EQ(ReportLinesWith("LTE_BAND1_CID1_BW1_Peaking_subband7, 999").size(), 1u);
            return;
        }
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(code_, 0u);
        if (call.function == "QUOR_MMRf_StartEtFacCal_V9_r") {
            // The phone calibrated nothing: the expend log asked after it is refused.
            EXPECT_EQ(code_, 4001u);
            EXPECT_EQ(detail_,
                      "QUOR_MMRf_GetEtExpendLog_V9_r with error. status_msg: BW_NOT_FOUND");
        }
        EXPECT_FALSE(AnySectionWritten());
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
