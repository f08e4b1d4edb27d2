/*
 * Sends an 8PSK burst on a single band and judges the stored reading afterwards.
 * ParseCalibrationConfig fills the band mask and the skip switch, StartCalibration chooses the
 * band and has SampleTxPower write the reading into m_measuredDbm, and StartCheck judges that
 * member, so they must run in this order. The skip switch makes both the measurement and the check
 * return early, so a skipped test passes.
 */
#include "nsft/legacy/gsm/edge_tx_test_class.h"

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "nsft/legacy/gsm/edge_test_burst.h"
#include "nsft/legacy/gsm/gsm_nsft_config.h"
#include "nsft/legacy/gsm/gsm_nsft_config_rows.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr double kTargetDbm = 26.5;

}  // namespace

CEdgeTxTestClass::CEdgeTxTestClass(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases)
    : IEDGEApcInterface(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- EDGE TX Test start --------------";
    m_endBanner = "--------------- EDGE Tx Test end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2240);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2241);
    m_displayName = "[EDGE Tx Test]";
    m_reportManager.SetReportSection(m_displayName);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
}

CEdgeTxTestClass::~CEdgeTxTestClass() = default;

void CEdgeTxTestClass::ParseCalibrationConfig() {
    Log(GetHandleId(), "CEdgeTxTestClass::ParseCalibrationConfig ()");
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    reader.Mask(gsm_nsft_rows::kEdgeTxBank);
    // The text is kept rather than the result of Mask, because StartCalibration tests the mask
    // band by band from the string.
    m_bandMask = reader.Raw(gsm_nsft_rows::kEdgeTxBank, nullptr);
    // Only the exact "Y" skips: the switch has always been read so.
    m_skip = reader.Text(gsm_nsft_rows::kSkipEdgeTxCheck) == "Y";
}

void CEdgeTxTestClass::PopulateInitialValues() {
    Log(GetHandleId(), "CEdgeTxTestClass::PopulateInitialValues()");
}

void CEdgeTxTestClass::WriteCalibrationData() {
    Log(GetHandleId(), "CEdgeTxTestClass::WriteCalibrationData");
}

void CEdgeTxTestClass::StartCalibration() {
    const uint32_t id = GetHandleId();
    const int h = static_cast<int>(id);
    Log(id, "CEdgeTxTestClass::StartCalibration()");
    if (m_skip) {
        Log(id, "User choose to skip EDGE TX test!");
        return;
    }
    Calls({RAT_INDEX_GSM, ITEM_INDEX_NSFT, kEdgeTestPreSettingsFallback})
        .VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(h, GetTrainingSequence());
    // Cleared before the band search, so a mask that enables none of bands 1 to 4 leaves 0.0 here
    // and StartCheck fails instead of judging an older reading.
    m_measuredDbm = 0.0;
    uint32_t band = 1;
    // Stops at the lowest enabled band: with bands 2 and 3 enabled, band ends at 2 and band 3 is
    // not tested.
    while (band <= 4 && !IsBandEnabledInHexMask(m_bandMask, band)) {
        ++band;
    }
    if (band > 4) {
        return;
    }
    SwitchAndConfigTxPort(band);
    Calls({RAT_INDEX_GSM, ITEM_INDEX_NSFT, kEdgeTestChangeCellBandFallback})
        .VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r(h, band);
    Log(id, "BAND: %s", kGsmNsftBandNames[band]);
    const int32_t highestPowerPcl = IsGsmLowBand(band) ? 5 : 0;
    SampleTxPower(static_cast<uint16_t>(GetC0(band)), kTargetDbm, highestPowerPcl,
                  kEdgeTestContinuousFrames, &m_measuredDbm);
}

void CEdgeTxTestClass::SampleTxPower(uint16_t arfcn, double targetDbm, int32_t pcl, int32_t frames,
                                     double* measuredDbm) {
    const uint32_t id = GetHandleId();
    const int h = static_cast<int>(id);
    Log(id, "CEdgeTxTestClass::SampleTxPower() ARFCN: %d, TargetPower: %.3f, PCL: %d, Frames: %d",
        arfcn, targetDbm, pcl, frames);
    const RfMultiSlotTxExReq request = EdgeTestBurst(
        arfcn, GetTrainingSequence(), pcl, static_cast<uint16_t>(GetStoredAfcDac()), frames);
    // Declared before the transmit call so that it is destroyed on every way out, including a
    // throw from the measurement below while the phone may still be sending.
    const CQUORCalLibTargetGsmRfStopHelper stop(id);
    Calls()
        .WithFailureLine(id, "QUOR_Rf_MultiSlot_TX_Ex_r failed")
        .QUOR_Rf_MultiSlot_TX_Ex_r(h, kEdgeTestPhoneTimeoutMs, &request);
    // The reading is taken during the burst, so this call has to stay after the transmit request
    // and inside the lifetime of stop.
    Calls({RAT_INDEX_GSM, ITEM_INDEX_NSFT, kEdgeTestIterationFallback})
        .VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(h, arfcn, targetDbm,
                                                 static_cast<unsigned int>(pcl), measuredDbm);
    Log(id, "Measured Power = %.3f", *measuredDbm);
}

void CEdgeTxTestClass::StartCheck() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeTxTestClass::StartCheck");
    if (m_skip) {
        return;
    }
    // The negated comparison also fails a NaN reading, which a plain test for <= 0.0 would let
    // pass. A reading of exactly 0.0 fails too.
    if (!(m_measuredDbm > 0.0)) {
        LogError(id, "Power check failed");
        m_errorStatus.SetError(4000, "");
        throw m_errorStatus;
    }
}

}  // namespace QUORCalibrationLibrary
