/*
 * Measures the power of an EDGE burst sent over the phone's second transmit path, one band per
 * call. The settings are those of the EDGE APC calibration, extended by the path check's own and a
 * power back-off. A sample switches the instrument's port, moves the phone to the second path,
 * transmits and measures, then returns the phone to the first path whether or not the measurement
 * worked.
 */
#include "nsft/legacy/gsm/edge_path_test_class.h"

#include "foundation/log/quor_log.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "nsft/legacy/gsm/edge_test_burst.h"
#include "nsft/legacy/gsm/gsm_nsft_config.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// The entries are matched by position, and some are format strings: the range line takes one
// integer, the pass and fail lines take check, minimum and maximum as floating values. A changed
// text must keep its placeholders.
constexpr GsmPathTestLines kLines{
    "CEdgePathTestClass::CheckTxPath",
    "CEdgePathTestClass::CheckTxPath() m_sPCLIndex[%d] is out of range",
    "CEdgePathTestClass::CheckTxPath() [PASS] Check: %.3f Min: %.3f Max: %.3f",
    "CEdgePathTestClass::CheckTxPath() [FAIL] Check: %.3f Min: %.3f Max: %.3f",
    "CEdgePathTestClass::IsCheckBypassed(): User skip check",
    "CEdgePathTestClass::PopulateInitialValues()",
    "CEdgePathTestClass::WriteCalibrationData",
    "CEdgePathTestClass::StartCheck"};

}  // namespace

CEdgePathTestClass::CEdgePathTestClass(IItemHandle* owner, uint32_t handleId,
                                       bool constructVirtualBases)
    : CGsmFamilyPathTest(owner, handleId, constructVirtualBases, kLines, ITEM_INDEX_NSFT) {}

CEdgePathTestClass::~CEdgePathTestClass() = default;

// The order matters: the APC settings come first, the path check's settings follow, and the
// back-off is applied last to the wanted, maximum and minimum 8PSK powers together, so that the
// window stays consistent with its target.
void CEdgePathTestClass::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgePathTestClass::ParseCalibrationConfig()");
    CEdgeApcClass::ParseCalibrationConfig();
    ParsePathCheckConfig();
    ApplyBackOff(m_epskWantedPower, m_epskMaxPower, m_epskMinPower);
}

void CEdgePathTestClass::InstrumentPreSet() {
    Log(GetHandleId(), "CEdgePathTestClass::InstrumentPreSet()");
    Calls({RAT_INDEX_GSM, ITEM_INDEX_PATH_TEST, kEdgeTestPreSettingsFallback})
        .VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(static_cast<int>(GetHandleId()),
                                                   GetTrainingSequence());
}

double CEdgePathTestClass::SampleTxPower(int band) {
    const uint32_t id = GetHandleId();
    const int h = static_cast<int>(id);
    const uint32_t b = static_cast<uint32_t>(band);
    // A PCL outside the band's steps is not sent: the phone has no such level, and the
    // band's check fails on its index whatever was measured.
    if (m_pclIndex[band] >= kGsmPathTestInvalidIndex) {
        LogError(id, "CEdgePathTestClass::SampleTxPower() PCL %d is not a level of %s", m_pcl[band],
                 kGsmNsftBandNames[band]);
        return kGsmPathTestUnsampledDbm;
    }
    const double target = TargetDbm(band);
    const uint16_t arfcn = static_cast<uint16_t>(GetC0(b));
    const int32_t pcl = m_pcl[band];
    Log(id,
        "CEdgePathTestClass::SampleTxPower() BAND: %s, ARFCN: %d, TargetPower: %.3f, PCL: %d, "
        "Frames: %d",
        kGsmNsftBandNames[band], arfcn, target, pcl, kEdgeTestContinuousFrames);
    const RfMultiSlotTxExReq request =
        EdgeTestBurst(arfcn, GetTrainingSequence(), pcl, static_cast<uint16_t>(GetStoredAfcDac()));
    SwitchAndConfigTxPort(b);
    double measured = 0.0;
    {
        // Declared outside the try block, so it outlives the handler: on success and on failure
        // alike, the path flag is put back first and this object is destroyed afterwards.
        const CQUORCalLibTargetGsmRfStopHelper stop(id);
        try {
            Calls({RAT_INDEX_GSM, ITEM_INDEX_PATH_TEST, kEdgeTestChangeCellBandFallback})
                .VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r(h, b);
            Calls()
                .WithFailureLine(id, "QUOR_Rf_SetDtPathFlag_r failed")
                .QUOR_Rf_SetDtPathFlag_r(h, kEdgeTestPhoneTimeoutMs, 1);
            // The phone needs telling whether the 1900 band is meant: band 4 sends 1, the others
            // send 0.
            Calls()
                .WithFailureLine(id, "DUT Change Band: %s", kGsmNsftBandNames[band])
                .QUOR_Rf_SelectFrequencyBand1900_Ex_r(h, kEdgeTestPhoneTimeoutMs,
                                                      band == 4 ? 1 : 0);
            Calls()
                .WithFailureLine(id, "QUOR_Rf_MultiSlot_TX_Ex_r failed")
                .QUOR_Rf_MultiSlot_TX_Ex_r(h, kEdgeTestPhoneTimeoutMs, &request);
            // The instrument receives the target power along with the channel and PCL, and the
            // result comes back through measured.
            Calls({RAT_INDEX_GSM, ITEM_INDEX_PATH_TEST, kEdgeTestIterationFallback})
                .VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(h, arfcn, target,
                                                         static_cast<unsigned int>(pcl), &measured);
        } catch (...) {
            // The phone keeps the flag until told otherwise: back to the first path before
            // the failure passes on, so that no later item sends on the second one. A refusal
            // here cannot be reported over the failure that is on its way.
            AnsweredCalls().QUOR_Rf_SetDtPathFlag_r(h, kEdgeTestPhoneTimeoutMs, 0);
            throw;
        }
        Log(id, "Measured Power = %.3f", measured);
        // On the normal way out a refusal is reported, since no other failure is pending. The call
        // stands outside the try block, so its failure does not run the handler above.
        Calls()
            .WithFailureLine(id, "QUOR_Rf_SetDtPathFlag_r failed")
            .QUOR_Rf_SetDtPathFlag_r(h, kEdgeTestPhoneTimeoutMs, 0);
    }
    return measured;
}

}  // namespace QUORCalibrationLibrary
