#pragma once
// The uplink fast-hopping item on a handle of the bench, with its GMSK and EDGE companions: the
// EDGE bench (a soft-saturating PA per band, a Tx cable the library compensates), the phone
// taking the combined TX data record, and the handle's fast-hopping switch on so that the
// companions leave that record to the item.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "edge_apc_test_support.h"
#include "gsm_apc_test_support.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "items/gsm/gsm_apc_class.h"

namespace QUORCalibrationLibrary {
namespace uts_testing {

using gsm_testing::g_gge;

class UtsTest : public edge_testing::EdgeApcTest {
  protected:
    void SetUp() override {
        EdgeApcTest::SetUp();
        // The uplink sequence's tester reads 8PSK bursts low, as a real one does.
        for (int band = 1; band <= 4; ++band) {
            quorsim::instrument::SetUtsEpskUnderReadDb(
                band, quorsim::instrument::kDefaultUtsEpskUnderReadDb);
        }
        for (int band = 1; band <= 4; ++band) {
            quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, band}];
            // GMSK reaches 33 dBm inside the DAC sweep; EPSK runs 3 dB lower.
            tx.p0Dbm = 0.2 * band;
            tx.saturationDbm = 37.0;
            tx.tiltDbPer100MHz = 0.0;
        }
        quorsim::truth::Set(Id(), truth_);
        g_gge.calibrationItems[kGgeItemTxSetGetCmdSupport] = 1;
        handle_->ResetTargetInfo();
        handle_->StartConfig().SetFlag(START_FLAG_GGE_FHC, 1);
    }

    // Every band's C0, EPSK wanted powers and EPSK power compensation are in the text (the
    // values the items default to, unless `table` gives its own), so that a test takes what
    // a level must give from the configuration.
    void UseUtsCfg(const std::string& mask, const std::string& table = "",
                   const std::string& more = "") {
        static const char* const kNames[] = {"", "GSM850", "GSM900", "DCS1800", "PCS1900"};
        static const char* const kWanted[] = {"",
                                              "5,7,9,11,13,15,17,19,21,23,25,26.5,26.5,26.5,26.5",
                                              "5,7,9,11,13,15,17,19,21,23,25,26.5,26.5,26.5,26.5",
                                              "0,2,4,6,8,10,12,14,16,18,20,22,24,25.5,25.5,25.5",
                                              "0,2,4,6,8,10,12,14,16,18,20,22,24,25.5,25.5,25.5"};
        std::string explicitLines;
        for (int band = 1; band <= 4; ++band) {
            const std::string wantedKey = std::string(kNames[band]) + "_EPSK_WANTED_P=";
            const std::string compensationKey =
                std::string("FHC_UTS_") + kNames[band] + "_EPSK_POWER_COMPENSATE=";
            if (table.find(wantedKey) == std::string::npos) {
                explicitLines += wantedKey + kWanted[band] + "\n";
            }
            if (table.find(compensationKey) == std::string::npos) {
                explicitLines += compensationKey + "1.0\n";
            }
        }
        UseEdgeCfg(mask, explicitLines + table,
                   "[C0 for each Bank]\narfcn_C0_GSM850=190\narfcn_C0_GSM=65\n"
                   "arfcn_C0_DCS=700\narfcn_C0_PCS=660\n" +
                       more);
    }
    // The item with the companions asked for; the companions live as long as the test.
    CGgeFhcUtsClass* MakeUts(bool gmsk, bool edge) {
        gmsk_ = gmsk ? std::make_unique<CGSMApcClass>(handle_, id_, true) : nullptr;
        edge_ = edge ? std::make_unique<CEdgeApcClass>(handle_, id_, true) : nullptr;
        uts_ = std::make_unique<CGgeFhcUtsClass>(handle_, id_, gmsk_.get(), edge_.get(), true);
        return uts_.get();
    }

    // The GMSK companion's sub-band tables in the INI of initial values: C0 (190, 65, 700,
    // 660) inside the second sub-band of each band, the calibration PCLs below the mid level.
    static std::string GmskSubbandIni() {
        return "[GSM850 level, ramp]\nSubband max arfcn=170,210,251,-1\n"
               "Subband mid level=12,12,12\n"
               "[GSM900 level, ramp]\nSubband max arfcn=40,80,124,-1\nSubband mid level=12,12,12\n"
               "[DCS1800 level, ramp]\nSubband max arfcn=600,720,800,885,-1\n"
               "Subband mid level=8,8,8,8\n"
               "[PCS1900 level, ramp]\nSubband max arfcn=580,700,810,-1\nSubband mid level=8,8,8\n";
    }
    // The phone's GMSK output at a DAC on an ARFCN, from its truth: the EPSK curve without
    // the back-off.
    double GmskOutputDbm(uint32_t band, double dac, uint32_t arfcn) const {
        const quorsim::TxChainTruth& tx = truth_.tx.at({quorsim::SimRat::kGsm, int(band)});
        const double linear = tx.p0Dbm + tx.dbPerCode * dac;
        const double compressed =
            tx.saturationDbm -
            tx.kneeDb * std::log1p(std::exp((tx.saturationDbm - linear) / tx.kneeDb));
        return compressed +
               tx.tiltDbPer100MHz * (edge_testing::UplinkMHz(band, arfcn) - tx.centreMHz) / 100.0;
    }
    // The DAC at which the model gives the power on the ARFCN (EPSK or GMSK), by bisection.
    double DacForPower(uint32_t band, double power, uint32_t arfcn, bool epsk) const {
        double low = 0.0;
        double high = 1023.0;
        for (int i = 0; i < 60; ++i) {
            const double mid = (low + high) / 2.0;
            const double out =
                epsk ? ModelOutputDbm(band, mid, arfcn) : GmskOutputDbm(band, mid, arfcn);
            (out < power ? low : high) = mid;
        }
        return (low + high) / 2.0;
    }

    std::unique_ptr<CGSMApcClass> gmsk_;
    std::unique_ptr<CEdgeApcClass> edge_;
    std::unique_ptr<CGgeFhcUtsClass> uts_;
};

}  // namespace uts_testing
}  // namespace QUORCalibrationLibrary
