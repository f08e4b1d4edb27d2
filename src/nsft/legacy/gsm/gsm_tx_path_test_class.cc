#include "nsft/legacy/gsm/gsm_tx_path_test_class.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "nsft/legacy/gsm/gsm_nsft_config.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kPhoneTimeoutMs = 5000;
constexpr int16_t kContinuousFrames = -99;
constexpr uint32_t kMeasuredBurst = 4;
constexpr int32_t kPreSettingsFallback = 5009;
constexpr int32_t kChangeCellBandFallback = 5011;
constexpr int32_t kIterationFallback = 5002;
constexpr int32_t kConfigRefused = 1002;

constexpr GsmPathTestLines kLines{
    "CGsmPathTestClass::CheckTxPath",
    "CGsmPathTestClass::CheckTxPath() m_sPCLIndex[%d] is out of range",
    "CGsmPathTestClass::CheckTxPath() [PASS] Check: %.3f Min: %.3f Max: %.3f",
    "CGsmPathTestClass::CheckTxPath() [FAIL] Check: %.3f Min: %.3f Max: %.3f",
    "CGsmPathTestClass::IsCheckBypassed(): User skip check",
    "CGsmPathTestClass::PopulateInitialValues()",
    "CGsmPathTestClass::WriteCalibrationData",
    "CGsmPathTestClass::StartCheck"};

}  // namespace

CGsmPathTestClass::CGsmPathTestClass(IItemHandle* owner, uint32_t handleId,
                                     bool constructVirtualBases)
    : CGsmFamilyPathTest(owner, handleId, constructVirtualBases, kLines, ITEM_INDEX_PATH_TEST) {}

CGsmPathTestClass::~CGsmPathTestClass() = default;

void CGsmPathTestClass::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CGsmPathTestClass::ParseCalibrationConfig()");
    CGSMApcClass::ParseCalibrationConfig();
    RunGuarded("QUORCalibrationLibrary::CGsmPathTestClass::ParseCalibrationConfig", [&] {
        ParsePathCheckConfig();
        // A check that never runs does not refuse the calibration over its settings.
        const bool checked = (DtCapabilityWord() & 0x01) != 0 && !m_skip;
        for (int band = 1; checked && band <= 4; ++band) {
            if (m_pclIndex[band] >= kGsmPathTestInvalidIndex) {
                const char* key = PclKey(band);
                m_errorStatus.SetError(
                    kConfigRefused,
                    ErrorDetailSectionKeywordValue("GSM Path Test", key, m_pcl[band]).c_str());
                throw m_errorStatus;
            }
        }
    });
    ApplyBackOff(m_wantedPower, m_upperLimit, m_lowerLimit);
}

void CGsmPathTestClass::InstrumentPreSet() {
    Log(GetHandleId(), "CGsmPathTestClass::InstrumentPreSet()");
    Calls({RAT_INDEX_GSM, ITEM_INDEX_PATH_TEST, kPreSettingsFallback})
        .VANTIX_GGE_APCDCOffset_PreSettings_r(static_cast<int>(GetHandleId()),
                                              GetTrainingSequence());
}

double CGsmPathTestClass::SampleTxPower(int band) {
    const uint32_t id = GetHandleId();
    const int h = static_cast<int>(id);
    const uint32_t b = static_cast<uint32_t>(band);
    const double target = TargetDbm(band);
    RfNbTxExReq request{};
    request.arfcn = static_cast<uint16_t>(GetC0(b));
    request.tsc = GetTrainingSequence();
    request.pcl = static_cast<int16_t>(m_pcl[band]);
    request.frames = kContinuousFrames;
    request.afcDac = static_cast<uint16_t>(GetStoredAfcDac());
    request.burst = kMeasuredBurst;
    Log(id,
        "CGsmPathTestClass::SampleTxPower() BAND: %s, ARFCN: %d, TargetPower: %.3f, PCL: %d, "
        "Frames: %d",
        kGsmNsftBandNames[band], static_cast<int16_t>(request.arfcn), target, m_pcl[band],
        kContinuousFrames);
    double measured = 0.0;
    const CQUORCalLibTargetGsmRfStopHelper stop(id);
    try {
        SwitchAndConfigTxPort(b);
        Calls({RAT_INDEX_GSM, ITEM_INDEX_PATH_TEST, kChangeCellBandFallback})
            .VANTIX_GGE_APCDCOffset_ChangeCellBand_r(h, b);
        Calls()
            .WithFailureLine(id, "QUOR_Rf_SetDtPathFlag_r failed")
            .QUOR_Rf_SetDtPathFlag_r(h, kPhoneTimeoutMs, 1);
        Calls()
            .WithFailureLine(id, "DUT Change Band: %s", kGsmNsftBandNames[band])
            .QUOR_Rf_SelectFrequencyBand1900_Ex_r(h, kPhoneTimeoutMs, band == 4 ? 1 : 0);
        Calls()
            .WithFailureLine(id, "QUOR_Rf_NB_TX_Ex_r failed")
            .QUOR_Rf_NB_TX_Ex_r(h, kPhoneTimeoutMs, &request);
        Calls({RAT_INDEX_GSM, ITEM_INDEX_PATH_TEST, kIterationFallback})
            .VANTIX_GGE_APCDCOffset_Iteration_r(h, request.arfcn, target,
                                                static_cast<unsigned int>(m_pcl[band]), &measured);
    } catch (...) {
        // The phone keeps the flag until told otherwise: back to the first path before the
        // failure passes on, so that no later item sends on the second one. A refusal here
        // cannot be reported over the failure that is on its way.
        AnsweredCalls().QUOR_Rf_SetDtPathFlag_r(h, kPhoneTimeoutMs, 0);
        throw;
    }
    Log(id, "Measured Power = %.3f", measured);
    Calls()
        .WithFailureLine(id, "QUOR_Rf_SetDtPathFlag_r failed")
        .QUOR_Rf_SetDtPathFlag_r(h, kPhoneTimeoutMs, 0);
    return measured;
}

}  // namespace QUORCalibrationLibrary
