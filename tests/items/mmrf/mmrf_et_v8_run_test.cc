// The eighth-generation ET item run on the bench's ET phone: the bandwidths it keeps of the
// phone's ET route records under the configured bands, the pattern, the initial data the
// phone holds, the data commands and log requests, the calibrated data filed per bandwidth
// against the phone's truth, the phone's refusals and the failure of every call. The phone
// calibrates with its own feedback receiver, so no cable takes part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../foundation/ports/captured_log.h"
#include "../../support/each_call_fails.h"
#include "../lte/lte_item_test_support.h"
#include "mmrf_rat_identity.h"
#include "items/mmrf/mmrf_et_v8_class.h"
#include "mmrf_et_v8_test_sections.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/et_v8.h"
#include "quorsim/etdpd.h"
#include "support/value_texts.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using et_v8_testing::FullSection;
using lte_testing::LteItemTest;

struct Bandwidth {
    std::string section;
    uint16_t band;
    uint16_t route;
    uint32_t boundary;
    int blocks;
};

// The bandwidths LTE_BAND = 1,3 keeps: route 3's 60 MHz segment is switched off, so its
// 100 MHz one is the route's bandwidth 1.
const std::vector<Bandwidth> kKept = {
    {"LTE BAND1 CID3 BW0 ET", 1, 3, 20000, 2},
    {"LTE BAND1 CID3 BW1 ET", 1, 3, 100000, 2},
    {"LTE BAND3 CID2 BW0 ET", 3, 2, 20000, 1},
    {"LTE BAND3 CID2 BW1 ET", 3, 2, 40000, 2},
};
const std::vector<double> kGains1 = {0.25, -0.5};
const std::vector<double> kGains3 = {0.75, 1.0};

std::vector<double> Values(const std::string& text) {
    std::vector<double> values;
    for (size_t at = 0; at <= text.size();) {
        const size_t comma = std::min(text.find(',', at), text.size());
        values.push_back(std::atof(text.substr(at, comma - at).c_str()));
        at = comma + 1;
    }
    return values;
}

class MmrfEtV8RunTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        truth_ = etdpd::EtV8Truth();
        truth_.routes = {
            {etdpd::EtRat::kLte,
             1,
             3,
             {{2, 20000, true}, {2, 60000, false}, {2, 100000, true}},
             kGains1},
            {etdpd::EtRat::kLte, 3, 2, {{1, 20000, true}, {2, 40000, true}}, kGains3},
            {etdpd::EtRat::kLte, 5, 1, {{1, 20000, true}}, {0.0}},
        };
        UsePhone();
        UseCfg(
            "[LTE Common]\nLTE_BAND = 1,3\n[LTE ET]\nStart Cal Timeout = 45\n"
            "Performance check switch = 3\n");
        UseSections({});
    }
    void UsePhone() {
        etdpd::UseEtV8Phone(Id(), truth_);
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        std::memcpy(&Phone().mmrf, profile.mmrf.data(), sizeof Phone().mmrf);
    }
    // The INI of the kept bandwidths; `over` replaces keys of the first one.
    void UseSections(const std::map<std::string, std::string>& over) {
        std::string ini;
        for (const Bandwidth& bw : kKept) {
            ini += "[" + bw.section + "]\n";
            for (const auto& [key, value] : FullSection(
                     &bw == &kKept[0] ? over : std::map<std::string, std::string>{}, bw.blocks)) {
                ini += key + " = " + value + "\n";
            }
        }
        UseIni(ini);
    }
    uint32_t Run() {
        CMmrfEtCalibrationV8 item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    std::string Key(const std::string& section, const std::string& key) {
        return CalibrationData().ReadString(section.c_str(), key.c_str(), "<none>");
    }
    bool AnySectionWritten() {
        for (const Bandwidth& bw : kKept) {
            if (Key(bw.section, "Calibration Idx") != "<none>") {
                return true;
            }
        }
        return false;
    }
    const std::vector<double>& GainsOf(const Bandwidth& bw) const {
        return bw.band == 1 ? kGains1 : kGains3;
    }
    // The filed data of every bandwidth against the INI text and the phone's truth.
    void ExpectTheResultsOfTheTruth(double toleranceDb) {
        for (const Bandwidth& bw : kKept) {
            SCOPED_TRACE(bw.section);
            const std::string& s = bw.section;
            const std::vector<double>& g = GainsOf(bw);
            EXPECT_EQ(Key(s, "Calibration Idx"), std::to_string(bw.route));
            EXPECT_EQ(Key(s, "EtCalDoneFlag"), "1");
            EXPECT_EQ(Key(s, "Version"), "8");
            EXPECT_EQ(Key(s, "esc_vpa_mean_target"), "3.4V,3.6V,3.8V");
            EXPECT_EQ(Key(s, "etm_ldo_pavcc1"), "3.3V,3.4V");
            EXPECT_EQ(Key(s, "vpa_min"), "0.5V,0.6V,0.7V");
            EXPECT_EQ(Key(s, "LUT0_GainComp_dB").substr(0, 9), "-1.50000,");
            EXPECT_EQ(Key(s, "Algorithm Parameter0"), et_v8_testing::Numbers(8 * bw.blocks, 100));
            EXPECT_EQ(Key(s, "Pa control prf"), "1.50000,2.00000,2.50000");
            // The section's PA gains move by the first block's g.
            const std::vector<double> gains = Values(Key(s, "Pa control pa gain"));
            ASSERT_EQ(gains.size(), 3u);
            for (size_t n = 0; n < 3; ++n) {
                EXPECT_NEAR(gains[n], 20.0 + n + g[0], toleranceDb + 1.0 / 64) << n;
            }
            // Each block's Tx compensations move by its own g.
            std::vector<double> comp;
            for (int b = 0; b < bw.blocks; ++b) {
                for (int i = 0; i < 16; ++i) {
                    comp.push_back(-16 + 16 * b + i + g[b]);
                }
            }
            EXPECT_EQ(Key(s, "LUT2 Tx compensation pa gain"), Fifths(comp));
            std::string lut;
            for (int b = 0; b < bw.blocks; ++b) {
                for (uint32_t j = 0; j < 8; ++j) {
                    lut += (lut.empty() ? "" : ",") +
                           std::to_string(
                               etdpd::EtV8Hash({bw.band, bw.route, bw.boundary,
                                                static_cast<uint32_t>(b), 27 * j + 9 + 3 + 2}));
                }
            }
            EXPECT_EQ(Key(s, "LUT1_DPD_LUT_Depth1 2"), lut);
            EXPECT_EQ(Key(s, "LUT0_Cbw1_PathDelay"), et_v8_testing::Numbers(8 * bw.blocks, -7));
        }
        EXPECT_EQ(Key("LTE BAND5 CID1 BW0 ET", "Calibration Idx"), "<none>");
    }

    etdpd::EtV8Truth truth_;
    uint32_t code_ = 0;
    std::string detail_;
};

TEST_F(MmrfEtV8RunTest, TheKeptBandwidthsAreCalibratedAndFiledAgainstTheTruth) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ExpectTheResultsOfTheTruth(0.0);
    // The phone holds the INI text converted: "3.4V" as 34 tenths, -1.5 dB as -24 sixteenths.
    const std::optional<etdpd::EtV8Elements> held = etdpd::HeldEtV8(Id(), 1, 3, 20000);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->kinds[1].size(), 2u);
    EXPECT_EQ(held->kinds[1][1][72], 34);
    EXPECT_EQ(static_cast<int8_t>(held->kinds[2][0][1196]), -24);

    // One data command of all four bandwidths, one start at the configured time-out, log
    // requests of whole bandwidths (2, 2 + 1, 2 blocks), one read.
    std::vector<char> kinds;
    std::vector<unsigned> logEntries;
    for (const etdpd::EtV8Exchange& e : etdpd::EtV8Exchanges(Id())) {
        kinds.push_back(e.kind);
        if (e.kind == 'S' || e.kind == 'G') {
            EXPECT_EQ(e.count, 4u);
            EXPECT_EQ(e.last, 1u);
            EXPECT_EQ(e.timeoutMs, 5000u);
        }
        if (e.kind == 'S') {
            EXPECT_EQ(e.bytes, 3u * 7186 + 3599);
        }
        if (e.kind == 'C') {
            EXPECT_EQ(e.timeoutMs, 45000u);
        }
        if (e.kind == 'L') {
            logEntries.push_back(e.count);
        }
    }
    EXPECT_EQ(kinds, (std::vector<char>{'S', 'C', 'L', 'L', 'L', 'G'}));
    EXPECT_EQ(logEntries, (std::vector<unsigned>{2, 3, 2}));
}

TEST_F(MmrfEtV8RunTest, ACalibrationDataFileThatTakesNoValueFailsTheRun) {
    // The file's path is a folder: nothing can be loaded or written there.
    testing_support::TemporaryFolder folder;
    handle_->SetCalibrationResult(std::make_unique<TIniFile>(folder.Path().c_str()));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000u);
    EXPECT_EQ(detail_, "Section:[LTE BAND1 CID3 BW0 ET]");
    EXPECT_EQ(mmrf_testing::LinesWith("Calibration data of [LTE BAND1 CID3 BW0 ET] not written"),
              1u);
}

TEST_F(MmrfEtV8RunTest, ANoisyPhonesGainsStayWithinFiveSigmaOfTheTruth) {
    truth_.knobs.gainNoiseDb = 0.05;
    UsePhone();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ExpectTheResultsOfTheTruth(5 * 0.05);
}

TEST_F(MmrfEtV8RunTest, NineBandwidthsTravelInCommandsOfEightAndOne) {
    truth_.routes.clear();
    for (uint16_t r = 0; r < 9; ++r) {
        truth_.routes.push_back(
            {etdpd::EtRat::kLte, 1, static_cast<uint16_t>(10 + r), {{2, 20000, true}}, kGains1});
    }
    UsePhone();
    std::string ini;
    for (uint16_t r = 0; r < 9; ++r) {
        ini += "[LTE BAND1 CID" + std::to_string(10 + r) + " BW0 ET]\n";
        for (const auto& [key, value] : FullSection({}, 2)) {
            ini += key + " = " + value + "\n";
        }
    }
    UseIni(ini);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<std::pair<unsigned, unsigned>> sets;
    std::vector<std::pair<unsigned, unsigned>> gets;
    for (const etdpd::EtV8Exchange& e : etdpd::EtV8Exchanges(Id())) {
        if (e.kind == 'S') {
            sets.push_back({e.count, e.last});
        } else if (e.kind == 'G') {
            gets.push_back({e.count, e.last});
        }
    }
    EXPECT_EQ(sets, (std::vector<std::pair<unsigned, unsigned>>{{8, 0}, {1, 1}}));
    // Without the bandwidth info a two-block bandwidth is 7,174 bytes: the same split.
    EXPECT_EQ(gets, (std::vector<std::pair<unsigned, unsigned>>{{8, 0}, {1, 1}}));
    EXPECT_EQ(Key("LTE BAND1 CID18 BW0 ET", "Calibration Idx"), "18");
}

TEST_F(MmrfEtV8RunTest, TheCalibrationLogNamesEachBandwidthOnceItsBlocksAreAsked) {
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<std::string> named;
    for (const std::string& line : log.TextsOf(id_)) {
        if (line.rfind("index = ", 0) == 0) {
            named.push_back(line);
        }
    }
    // Requests of 2, 2 + 1 and 2 blocks.
    EXPECT_EQ(named, (std::vector<std::string>{
                         "index = 0, total_blk_num = 2, currBlkNum = 2",
                         "index = 1, total_blk_num = 2, currBlkNum = 2",
                         "index = 2, total_blk_num = 1, currBlkNum = 3",
                         "index = 3, total_blk_num = 2, currBlkNum = 2",
                     }));
}

TEST_F(MmrfEtV8RunTest, AFourBlockBandwidthsLogIsFetchedInThreeAndOne) {
    truth_.routes = {{etdpd::EtRat::kLte, 1, 3, {{4, 20000, true}}, {0.25, -0.5, 0.0, 0.5}}};
    UsePhone();
    std::string ini = "[LTE BAND1 CID3 BW0 ET]\n";
    for (const auto& [key, value] : FullSection({}, 4)) {
        ini += key + " = " + value + "\n";
    }
    UseIni(ini);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::vector<unsigned> logEntries;
    for (const etdpd::EtV8Exchange& e : etdpd::EtV8Exchanges(Id())) {
        if (e.kind == 'L') {
            logEntries.push_back(e.count);
        }
    }
    EXPECT_EQ(logEntries, (std::vector<unsigned>{3, 1}));
}

TEST_F(MmrfEtV8RunTest, BenchRefusalsAndBadSectionsFailWithTheirCodes) {
    struct Case {
        const char* name;
        etdpd::EtV8Knobs knobs;
        std::map<std::string, std::string> over;
        int32_t code;
        std::string detail;
    };
    etdpd::EtV8Knobs shortGet;
    shortGet.getCountOffset = -1;
    etdpd::EtV8Knobs setRefused;
    setRefused.setStatus = "DATA_REJECTED";
    etdpd::EtV8Knobs startFailed;
    startFailed.startStatus = "PA_FAIL";
    startFailed.startErrNum = 75;
    etdpd::EtV8Knobs getRefused;
    getRefused.getStatus = "BUSY";
    const Case cases[] = {
        {"get count",
         shortGet,
         {},
         4001,
         "QUOR_MMRf_GetEt_V8_r() with error. confirm of num_of_bw(3) doesn't match request "
         "num_of_bw(4)"},
        {"set refused",
         setRefused,
         {},
         4001,
         "QUOR_MMRf_SetEt_V8_r() with error. status_msg: DATA_REJECTED"},
        {"get refused",
         getRefused,
         {},
         4001,
         "QUOR_MMRf_GetEt_V8_r() with error. status_msg: BUSY"},
        {"start failed",
         startFailed,
         {},
         4001,
         "QUOR_MMRf_StartEtFacCal_V8_r(), status_msg: MMET_TEST_ET_CAL_PA_FAIL, err_num: 75, "
         "rat_idx: 16"},
        {"short list",
         {},
         {{"Algorithm Parameter0", et_v8_testing::Numbers(15, 1)}},
         2002,
         "Section:[LTE BAND1 CID3 BW0 ET], Keyword:Algorithm Parameter0, value:" +
             et_v8_testing::Numbers(15, 1)},
        {"pavcc1",
         {},
         {{"etm_ldo_pavcc1", "5.1V,3.0V"}},
         2002,
         "[LTE BAND1 CID3 BW0 ET] etm_ldo_pavcc1 value format is error (should be like 1.0V, "
         "can't be 1.0 or 1V) or not between 0.1V ~ 5.0V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        etdpd::SetEtV8Knobs(Id(), c.knobs);
        UseSections(c.over);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, static_cast<uint32_t>(c.code));
        EXPECT_NE(detail_.find(c.detail), std::string::npos) << detail_;
        EXPECT_FALSE(AnySectionWritten());
    }
    // A log the phone refuses only stops the printing.
    TearDown();
    SetUp();
    etdpd::EtV8Knobs logRefused;
    logRefused.logStatus = "FAIL";
    etdpd::SetEtV8Knobs(Id(), logRefused);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ExpectTheResultsOfTheTruth(0.0);
}

// A start command that fails stays the run's cause, with the phone's error text; its zeroed
// confirm is not judged, and the log is still fetched.
TEST_F(MmrfEtV8RunTest, AFailedStartCommandKeepsItsOwnFailureAndStillFetchesTheLog) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_StartEtFacCal_V8_r";
    spec.result = 7;
    spec.errorText = "the phone did not answer";
    quorsim::failures::Inject(spec);
    testing_support::CapturedLog log;
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001u);
    EXPECT_EQ(detail_,
              "Command:QUOR_MMRf_StartEtFacCal_V8_r, ReturnCode:7, Error String: the phone did "
              "not answer");
    const auto lines = log.TextsOf(id_);
    const auto count = [&](const std::string& text) {
        return std::count(lines.begin(), lines.end(), text);
    };
    EXPECT_EQ(count("Command:QUOR_MMRf_StartEtFacCal_V8_r, ReturnCode:7, Error String: the phone "
                    "did not answer"),
              1);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("HandleStartFacCalCnf"), std::string::npos) << line;
    }
    bool logged = false;
    for (const etdpd::EtV8Exchange& e : etdpd::EtV8Exchanges(Id())) {
        logged = logged || e.kind == 'L';
    }
    EXPECT_TRUE(logged);
    EXPECT_FALSE(AnySectionWritten());
}

TEST_F(MmrfEtV8RunTest, AGetBitmapWithoutTheFacCalInfoFailsTheFiling) {
    // The fac-cal info gives the count of every bandwidth's blocks on filing: a phone that
    // returns none has the first bandwidth's two blocks refused.
    truth_.getBitmap = 0x3C;
    UsePhone();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000u);
    EXPECT_EQ(detail_, "CMmrfEtCalibrationV8::WriteToFile() size(2) exceeds 0");
    EXPECT_FALSE(AnySectionWritten());
}

// The item as its flows see it: status codes, display name and the statuses' RAT.
class EtV8Face : public CMmrfEtCalibrationV8 {
  public:
    using CMmrfEtCalibrationV8::CMmrfEtCalibrationV8;
    using CMmrfEtCalibrationV8::m_displayName;
    using CMmrfEtCalibrationV8::m_endStatusCode;
    using CMmrfEtCalibrationV8::m_startStatusCode;
};

TEST_F(MmrfEtV8RunTest, OnlyRatCode32TakesTheNrStatusCodesAndOnly16TheLteName) {
    // The third code is any other: the LTE status codes, but the NR name and status RAT.
    mmrf_testing::ExpectRatIdentities<EtV8Face>(Handle(), id_, {
        {16, 3232, 3233, "[LTE ET]", RAT_INDEX_LTE},
        {32, 7500, 7501, "[NR ET]", RAT_INDEX_NR},
        {20, 3232, 3233, "[NR ET]", RAT_INDEX_NR},
    });
}

TEST_F(MmrfEtV8RunTest, EachPhoneCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // The log only prints: its failure ends the printing, never the run.
    const std::vector<testing_support::JournalCall> calls =
        testing_support::JournalCalls(Id(), {"QUOR_MMRf_GetEtCalibrationLog_V8_r"});
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetEt_V8_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_StartEtFacCal_V8_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(code_, 0u);
        if (call.function.find("_Et") != std::string::npos) {
            EXPECT_EQ(code_, 4001u) << detail_;
        }
        if (call.function == "QUOR_MMRf_StartEtFacCal_V8_r") {
            // The failed command stays the cause: its zeroed confirm is not judged.
            EXPECT_EQ(detail_.find("MMET_TEST_ET_CAL_"), std::string::npos) << detail_;
            EXPECT_NE(detail_.find("QUOR_MMRf_StartEtFacCal_V8_r"), std::string::npos) << detail_;
            // The log is still fetched after a failed start.
            bool logged = false;
            for (const etdpd::EtV8Exchange& e : etdpd::EtV8Exchanges(Id())) {
                logged = logged || e.kind == 'L';
            }
            EXPECT_TRUE(logged);
        }
        EXPECT_FALSE(AnySectionWritten());
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
