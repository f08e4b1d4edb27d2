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

    // Every band's EPSK power compensation is in the text as well (its default, unless
    // `table` gives its own).
    void UseUtsCfg(const std::string& mask, const std::string& table = "",
                   const std::string& more = "") {
        std::string compensation;
        for (uint32_t band = 1; band <= 4; ++band) {
            const std::string key = std::string("FHC_UTS_") + edge_testing::kBandNames[band] +
                                    "_EPSK_POWER_COMPENSATE=";
            if (table.find(key) == std::string::npos) {
                compensation += key + "1.0\n";
            }
        }
        UseEdgeCfg(mask, compensation + table, more);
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
    // A band's GMSK wanted power of a level, from the CFG text.
    double CfgGmskWanted(uint32_t band, size_t level) {
        return gsm_testing::CfgGmskWanted(*handle_->GetCfg(), band, level);
    }
    // The phone's GMSK output at its antenna for a DAC on an ARFCN.
    double GmskOutputDbm(uint32_t band, double dac, uint32_t arfcn) const {
        return AntennaOutputDbm(band, dac, arfcn, false);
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
