// The W-coefficient V5 item as a companion of the 512-point V5 downlink fast-hopping item:
// its steps ride in the item's rounds after each band's path-loss steps, the phone computes
// the coefficients of both paths while the tester sends them, the check reads them back and
// the joint Rx data record puts them into the phone together with the path losses.

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gge_fhc_dts_ex512p_test_support.h"
#include "items/gsm/gge_fhc_dts_ex512p_v5_class.h"
#include "items/gsm/gsm_agc_w_coef_v5_class.h"
#include "items/gsm/w_coef_test_support.h"
#include "quorsim/gsm_w_coef.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

using quorsim::gsm_w::Expected;
using w_coef_testing::Join;
using w_coef_testing::kPointArfcn;
using w_coef_testing::PutCalSeqShort;

// The W carriers of each band's calibration sequence: every point of the band, and on GSM850
// its negative-IF channel as well. DCS1800 fills the list of eight (no end mark).
const std::vector<int16_t> kWArfcns[5] = {
    {}, {204, 203}, {40}, {536, 586, 636, 685, 736, 786, 836, 874}, {536, 586, 645, 686, 736, 786}};
constexpr int16_t kWCellPowerEighths = -480;  // -60 dBm
constexpr int kNegativeIfPoint = 17;

// The coefficients the phone should hold after the run: the truth of each point at the
// carrier that measured it; point 16 cleared with GSM850 and never measured, point 18 as the
// blank phone left it.
GsmWCoefPair Want(int handle, int path, int point) {
    if (point < 16) {
        return Expected(handle, path, point, kPointArfcn[point]);
    }
    if (point == kNegativeIfPoint) {
        return Expected(handle, path, point, 203);
    }
    return point == 16 ? GsmWCoefPair{0, 0} : GsmWCoefPair{0, kGsmWInvalid};
}

class Fhc512V5WCoefTest : public Fhc512Test {
  protected:
    void SetUp() override {
        Fhc512Test::SetUp();
        // A diversity receiver on every band.
        g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0x1 | 0xFu << 2;
        RefreshCapability();
        for (uint32_t band = 1; band <= 4; ++band) {
            PutCalSeqShort(band, kCalSeqWCellPowerOffset, kWCellPowerEighths);
            for (size_t i = 0; i < kCalSeqWArfcnCount; ++i) {
                const std::vector<int16_t>& list = kWArfcns[band];
                PutCalSeqShort(band, kCalSeqWArfcnOffset + 2 * i, i < list.size() ? list[i] : -1);
            }
        }
        quorsim::gsm_w::Blank(Id());
    }
    void TearDown() override {
        quorsim::gsm_w::Blank(Id());  // also the sequence's running queries
        Fhc512Test::TearDown();
    }
    // Every band, four to a round, with the Rx path-loss V5 and W-coefficient V5 companions.
    void Prepare() {
        UseTester(100, 2);
        UseCfg(std::string(kNoItemRetry) + "[Frequency Bank]\nbank=0x1E\n");
        agc_ = std::make_unique<CGsmAgcV5Class>(handle_, id_, true);
        wCoef_ = std::make_unique<CGsmAgcWCoefV5Class>(handle_, id_, true);
        item_ = std::make_unique<CGgeFhcDtsEx512PV5Class>(handle_, id_, nullptr, nullptr, nullptr,
                                                          agc_.get(), wCoef_.get(), true);
    }
    // The Rx data records sent, by their fields.
    std::vector<std::string> RxDataSets() {
        std::vector<std::string> sets = FieldsOf("QUOR_Rf_SetRxData_V5_r");
        for (const std::string& fields : FieldsOf("QUOR_Rf_SetRxDataV9_r")) {
            sets.push_back(fields);
        }
        return sets;
    }
    // The phone's closing RF stops (3 s), one for each sequence the item ran.
    size_t ClosingStops() {
        size_t stops = 0;
        for (const std::string& fields : FieldsOf("QUOR_Rf_Stop_Ex_r")) {
            stops += fields.find("timeout=3000") != std::string::npos ? 1 : 0;
        }
        return stops;
    }
    std::unique_ptr<CGsmAgcV5Class> agc_;
    std::unique_ptr<CGsmAgcWCoefV5Class> wCoef_;
    std::unique_ptr<CGgeFhcDtsEx512PV5Class> item_;
};

class Fhc512V5WCoefFormTest : public Fhc512V5WCoefTest, public testing::WithParamInterface<bool> {};

TEST_P(Fhc512V5WCoefFormTest, BothPathsGetTheTrueCoefficientsOfEveryPointThroughTheJointRecord) {
    const bool sixteenBit = GetParam();
    UseSixteenBit(sixteenBit);
    Prepare();
    ASSERT_EQ(item_->RunCalibration(), 0u) << Errors();
    ASSERT_TRUE(wCoef_->RxdEnabled());

    // Each band's W carriers are one group of its steps, and the sequences measured them.
    for (uint32_t band = 1; band <= 4; ++band) {
        EXPECT_EQ(item_->StepsOfV5(band, kGgeFhc512V5Columns - 1), kWArfcns[band].size()) << band;
    }
    EXPECT_EQ(Sent("QUOR_Rf_Pm_V5_r") + Sent("QUOR_Rf_IfPm_V5_r"), 0u)
        << "nothing measured one point at a time";
    EXPECT_TRUE(LinesWith("is invalid").empty()) << "the check found every point valid";

    // What the check read back, what the result file holds and what the phone was given last
    // are the truth of every point on both paths.
    const WCoefPathStore phone = quorsim::gsm_w::Store(Id());
    const char* const sections[2] = {kWCoefResultSection, kWCoefRxdResultSection};
    for (int path = 0; path < 2; ++path) {
        std::vector<int16_t> real;
        std::vector<int16_t> image;
        for (int point = 0; point < 19; ++point) {
            SCOPED_TRACE(testing::Message() << "path " << path << " point " << point);
            const GsmWCoefPair want = Want(Id(), path, point);
            EXPECT_EQ(phone.path[path][point].real, want.real);
            EXPECT_EQ(phone.path[path][point].image, want.image);
            EXPECT_EQ(wCoef_->Store().path[path][point].real, want.real);
            EXPECT_EQ(wCoef_->Store().path[path][point].image, want.image);
            real.push_back(want.real);
            image.push_back(want.image);
        }
        EXPECT_EQ(Result().ReadString(sections[path], "W real", ""), Join(real));
        EXPECT_EQ(Result().ReadString(sections[path], "W image", ""), Join(image));
    }
    // The item sends one record with the initial values and one with the results, each with
    // both W paths: the results' record replaced the phone's points with the item's.
    const char* used = sixteenBit ? "QUOR_Rf_SetRxDataV9_r" : "QUOR_Rf_SetRxData_V5_r";
    EXPECT_EQ(FieldsOf(used), (std::vector<std::string>{"timeout=30000 flag=0 wMask=0x0101",
                                                        "timeout=30000 flag=1 wMask=0x0101"}));
    EXPECT_EQ(RxDataSets().size(), 2u) << "the companion sends nothing itself";
    // The W steps in the rounds leave the path losses as the truth asks, and the same record
    // carries them.
    ExpectTrueTable(*agc_);
    ExpectPhoneHolds(*agc_, 0x0F0F);
}

INSTANTIATE_TEST_SUITE_P(BothForms, Fhc512V5WCoefFormTest, testing::Values(false, true),
                         RxDataFormName);

TEST_F(Fhc512V5WCoefTest, ABenchFaultFailsTheItemWithTheTesterAndThePhoneStopped) {
    const struct {
        const char* name;
        int runningQueries;
        std::set<uint32_t> badArfcns;
        uint32_t code;
        const char* logged;
    } cases[] = {
        {"the phone never completes the first sequence",
         100,
         {},
         4001u,
         "QUOR_Rf_GetFdtDL_Lpm_512p_V5_r: loop over 100 times"},
        {"the phone takes no coefficient from ARFCN 586 on either path",
         2,
         {586},
         3000u,
         "Main w_im[3] is invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        quorsim::gsm_w::Blank(Id());
        quorsim::gsm_w::SetSequenceRunningQueries(Id(), c.runningQueries);
        quorsim::gsm_w::WTruth truth = quorsim::gsm_w::Truth(Id());
        truth.badArfcns = c.badArfcns;
        quorsim::gsm_w::SetTruth(Id(), truth);
        Prepare();
        EXPECT_EQ(item_->RunCalibration(), 1u);
        EXPECT_EQ(Code(), c.code);
        EXPECT_TRUE(Logged(c.logged)) << Errors();
        const size_t sequences = Sent("QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r");
        ASSERT_GT(sequences, 0u);
        if (c.code == 4001u) {
            EXPECT_EQ(sequences, 1u) << "no round after the one that never completed";
        }
        // Every sequence started ends the tester's iteration and the phone's RF test mode.
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StartIteration_r"), sequences);
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), sequences);
        EXPECT_EQ(ClosingStops(), sequences);
        // A failed item retries nothing point by point and writes no results.
        EXPECT_EQ(Sent("QUOR_Rf_IfPm_V5_r"), 0u);
        const std::vector<std::string> sets = RxDataSets();
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_NE(sets.front().find("flag=0"), std::string::npos) << sets.front();
    }
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
