#include "nsft/legacy/gsm/edge_path_test_class.h"

#include "foundation/log/quor_log.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "nsft/legacy/gsm/edge_test_burst.h"
#include "nsft/legacy/gsm/gsm_nsft_config.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

CEdgePathTestClass::CEdgePathTestClass(IItemHandle* owner, uint32_t handleId,
                                       bool constructVirtualBases)
    : CEdgeApcClass(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- GSM Path Test start --------------";
    m_endBanner = "--------------- GSM Path Test end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2304);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2305);
    m_displayName = "[GSM Path Test]";
    m_reportManager.SetReportSection(m_displayName);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
}

CEdgePathTestClass::~CEdgePathTestClass() = default;

uint16_t CEdgePathTestClass::CapabilityWord() const {
    return GgeItem(kGgeItemDtCoexistenceInfo);
}

void CEdgePathTestClass::ParsePathCheckConfig() {
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    ParsePathTestConfig(reader);
}

void CEdgePathTestClass::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgePathTestClass::ParseCalibrationConfig()");
    CEdgeApcClass::ParseCalibrationConfig();
    ParsePathCheckConfig();
    ApplyBackOff(id, m_epskWantedPower, m_epskMaxPower, m_epskMinPower);
}

void CEdgePathTestClass::PopulateInitialValues() {
    if (!IsCheckBypassed()) {
        Log(GetHandleId(), "CEdgePathTestClass::PopulateInitialValues()");
    }
}

void CEdgePathTestClass::WriteCalibrationData() {
    if (!IsCheckBypassed()) {
        Log(GetHandleId(), "CEdgePathTestClass::WriteCalibrationData");
    }
}

void CEdgePathTestClass::StartCalibration() {
    SampleAllBands();
}

void CEdgePathTestClass::StartCheck() {
    Log(GetHandleId(), "CEdgePathTestClass::StartCheck");
    CheckAllBands(m_errorStatus);
}

bool CEdgePathTestClass::IsCheckBypassed() {
    if ((CapabilityWord() & 0x01) == 0) {
        return true;
    }
    if (m_skip) {
        LogWarning(GetHandleId(), "CEdgePathTestClass::IsCheckBypassed(): User skip check");
        return true;
    }
    return false;
}

void CEdgePathTestClass::InstrumentPreSet() {
    Log(GetHandleId(), "CEdgePathTestClass::InstrumentPreSet()");
    Calls({RAT_INDEX_GSM, ITEM_INDEX_PATH_TEST, kEdgeTestPreSettingsFallback})
        .VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(static_cast<int>(GetHandleId()),
                                                   GetTrainingSequence());
}

bool CEdgePathTestClass::IsBandSelected(int band) {
    return band >= 1 && band <= 4 && IsBandEnabled(static_cast<uint32_t>(band)) &&
           ((CapabilityWord() >> (band + 1)) & 0x01) != 0;
}

double CEdgePathTestClass::TargetDbm(int band) const {
    return TargetOf(m_epskWantedPower, band);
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
        const CQUORCalLibTargetGsmRfStopHelper stop(id);
        try {
            Calls({RAT_INDEX_GSM, ITEM_INDEX_PATH_TEST, kEdgeTestChangeCellBandFallback})
                .VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r(h, b);
            Calls()
                .WithFailureLine(id, "QUOR_Rf_SetDtPathFlag_r failed")
                .QUOR_Rf_SetDtPathFlag_r(h, kEdgeTestPhoneTimeoutMs, 1);
            Calls()
                .WithFailureLine(id, "DUT Change Band: %s", kGsmNsftBandNames[band])
                .QUOR_Rf_SelectFrequencyBand1900_Ex_r(h, kEdgeTestPhoneTimeoutMs,
                                                      band == 4 ? 1 : 0);
            Calls()
                .WithFailureLine(id, "QUOR_Rf_MultiSlot_TX_Ex_r failed")
                .QUOR_Rf_MultiSlot_TX_Ex_r(h, kEdgeTestPhoneTimeoutMs, &request);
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
        Calls()
            .WithFailureLine(id, "QUOR_Rf_SetDtPathFlag_r failed")
            .QUOR_Rf_SetDtPathFlag_r(h, kEdgeTestPhoneTimeoutMs, 0);
    }
    return measured;
}

bool CEdgePathTestClass::CheckTxPath(int band) {
    return JudgeBand(GetHandleId(), "CEdgePathTestClass", band,
                     band >= 1 && band <= 4 ? TargetDbm(band) : 0.0);
}

}  // namespace QUORCalibrationLibrary
