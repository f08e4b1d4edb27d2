// The PUSCH, instrument and frequency commands of the DPD/APT lab PA-bias utility.

#include <cstdio>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "lab/dpd_lab/dpd_lab_pusch_rules.h"
#include "lab/dpd_lab/mmrf_dpd_apt_lab_pa_bias_util_v7.h"
#include "lab/et_lab/et_lab_tables.h"
#include "platform/checked_calls.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kLtePuschTimeoutMs = 10000;
constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr uint16_t kPuschHeader = 0x1000;
constexpr uint16_t kRatCodeLte = 16;
constexpr uint32_t kFirstTwoCarrierCase = 17;

// A failed command of the utility: each command logs its own line first, then the utility's
// status carries 4001 without a detail.
class UtilCallFailure final : public StatusBoundCallFailure {
  public:
    using StatusBoundCallFailure::StatusBoundCallFailure;
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        PhoneCommandRecorded(command, result);
        throw m_status;
    }
    void PhoneCommandRecorded(const char*, QUOR_RESULT) override { m_status.SetError(4001, ""); }
};

bool IsTwoCarrierCase(uint32_t groupDelayCase) {
    return groupDelayCase >= kFirstTwoCarrierCase;
}

}  // namespace

void CMmrfDpdAptLabPaBiasUtilV7::FailUnknown(const char* detail) const {
    CQuorErrorStatus status = m_errorStatus;
    status.SetError(3000, detail);
    throw status;
}

uint8_t CMmrfDpdAptLabPaBiasUtilV7::GetBandwidthIndex(float mhz) const {
    const std::optional<uint32_t> index = et_lab::BandwidthIndexOfMhz(mhz);
    if (!index) {
        FailUnknown("");
    }
    return static_cast<uint8_t>(*index);
}

void CMmrfDpdAptLabPaBiasUtilV7::GetRbSetting(uint8_t bwIdx, uint8_t pattern, uint16_t* rbLength,
                                              uint16_t* rbStart, uint16_t* sccRbLength,
                                              uint16_t* sccRbStart, int8_t* grpdlyIdx) const {
    const std::optional<dpd_lab::RbSetting> setting =
        IsLte() ? dpd_lab::LteRbSetting(bwIdx, pattern)
                : dpd_lab::NrRbSetting(bwIdx, pattern, m_labCommonSetting.nrPattern != 0);
    if (!setting) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "%s RB setting of bandwidth index %d, pattern %d",
                      RatName(), bwIdx, pattern);
        LogError(m_handleId, "%s", detail);
        FailUnknown(detail);
    }
    *rbLength = setting->rbLength;
    *rbStart = setting->rbStart;
    if (IsLte()) {
        *sccRbLength = setting->sccRbLength;
        *sccRbStart = setting->sccRbStart;
    }
    *grpdlyIdx = setting->grpdlyIdx;
}

int32_t CMmrfDpdAptLabPaBiasUtilV7::GetMeasurementMode(uint8_t caseKind) const {
    if (caseKind == 3) {
        return 0;
    }
    return m_labCommonSetting.determineMode >= 3 ? 3 : 0;
}

bool CMmrfDpdAptLabPaBiasUtilV7::IsNrTddBand(uint16_t band) {
    return et_lab::IsNrTddBand(band);
}

void CMmrfDpdAptLabPaBiasUtilV7::SplitCaFrequency(uint32_t freq100Khz, uint16_t groupDelayCase,
                                                  uint16_t* pcc, uint16_t* scc) {
    const std::optional<et_lab::CarrierFrequencies> carriers =
        et_lab::CaComponentFreqs(freq100Khz, groupDelayCase);
    if (carriers) {
        *pcc = carriers->pcc100Khz;
        *scc = carriers->scc100Khz;
    }
}

uint16_t CMmrfDpdAptLabPaBiasUtilV7::GetDownlinkFreq(uint16_t band, uint16_t ulFreq100Khz) {
    const std::optional<int32_t> offset = dpd_lab::LabDownlinkOffset100Khz(band);
    if (!offset) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "CMmrfDpdAptLabPaBiasUtilV7::GetDownlinkFreq, for Band%d, UL frequency to DL "
                      "frequency failed",
                      band);
        LogError(m_handleId, "%s", line);
        FailUnknown(line);
    }
    return static_cast<uint16_t>(ulFreq100Khz + *offset);
}

void CMmrfDpdAptLabPaBiasUtilV7::LTESetupInsCmd(uint16_t band, uint16_t groupDelayCase,
                                                uint16_t pccUlFreq100Khz, double power,
                                                int32_t measureMode,
                                                S_LTE_ET_TUNING_SETUP& record) {
    Log(m_handleId, "CMmrfDpdAptLabPaBiasUtilV7::LTESetupInsCmd()");
    Log(m_handleId, "measure mode %d", static_cast<int>(measureMode));
    const bool two = IsTwoCarrierCase(groupDelayCase);
    const uint8_t bwIdx = et_lab::RbEtmOf(groupDelayCase).etmIdx;
    record.measurementFlags = m_labCommonSetting.determineMode >= 3 ? 0x0B00 : 0x0100;
    record.averageCount = m_labCommonSetting.instrumentAverage;
    record.band = band;
    record.ulFrequency100Khz[0] = pccUlFreq100Khz;
    record.expectedPower = static_cast<float>(power);
    if (two) {
        record.carriers = 2;
        record.caFlag = 1;
        record.bandwidthIndex[0] = 5;
        record.bandwidthIndex[1] = bwIdx - 4u;
        uint16_t pcc = pccUlFreq100Khz;
        SplitCaFrequency(pccUlFreq100Khz, groupDelayCase, &pcc, &record.ulFrequency100Khz[1]);
    } else {
        record.carriers = 1;
        record.noCa = 1;
        record.bandwidthIndex[0] = bwIdx;
    }
    if (et_lab::IsLteTddBand(band)) {
        record.fdd = 0;
        record.tddConfig = 3;
        record.tddSpecialSubframe = 7;
        record.dlFrequency100Khz = pccUlFreq100Khz;
    } else {
        record.fdd = 1;
        record.dlFrequency100Khz = GetDownlinkFreq(band, pccUlFreq100Khz);
    }
}

void CMmrfDpdAptLabPaBiasUtilV7::SetupPuschTxCmd(EtLabLtePuschReq& record, uint16_t band,
                                                 uint16_t route, uint16_t groupDelayCase,
                                                 uint16_t ulFreq100Khz, uint16_t pccPowerX256,
                                                 uint16_t sccPowerX256) {
    Log(m_handleId, "CMmrfDpdAptLabPaBiasUtilV7::SetupPuschTxCmd()");
    const bool two = IsTwoCarrierCase(groupDelayCase);
    const uint8_t bwIdx = et_lab::RbEtmOf(groupDelayCase).etmIdx;
    const bool tdd = et_lab::IsLteTddBand(band);
    record.carrierCount = two ? 2 : 1;
    record.header = kPuschHeader;
    record.one = 1;
    uint16_t freq[2] = {ulFreq100Khz, 0};
    if (two) {
        SplitCaFrequency(ulFreq100Khz, groupDelayCase, &freq[0], &freq[1]);
    }
    for (int k = 0; k < record.carrierCount; ++k) {
        EtLabLteCarrier& carrier = record.carriers[k];
        carrier.band = static_cast<uint8_t>(band);
        carrier.fdd = tdd ? 0 : 1;
        carrier.tddConfig = tdd ? 3 : 0;
        carrier.tddSpecialSubframe = tdd ? 7 : 0;
        carrier.ulFrequency100Khz = freq[k];
        carrier.carrierIndex = static_cast<uint16_t>(k);
        carrier.bandwidthIndex = static_cast<uint8_t>(!two ? bwIdx : (k == 0 ? 5 : bwIdx - 4));
        carrier.powerX256 = static_cast<int16_t>(k == 0 ? pccPowerX256 : sccPowerX256);
        carrier.phonePower = m_labCommonSetting.txIsManualMode == 0 ? 1 : 0;
        carrier.compRoute = route;
    }
    if (m_labCommonSetting.determineMode == 3) {
        // The PCC block's last bytes ask the phone to listen on the downlink as well.
        EtLabLteCarrier& pcc = record.carriers[0];
        const uint16_t dl = tdd ? freq[0] : GetDownlinkFreq(band, freq[0]);
        pcc.reserved3[3] = 1;
        std::memcpy(&pcc.reserved3[4], &dl, sizeof dl);
    }
}

void CMmrfDpdAptLabPaBiasUtilV7::ExecuteLTEPuschTxCmd(const EtLabLtePuschReq& record) {
    const uint32_t id = m_handleId;
    Log(id, "CMmrfDpdAptLabPaBiasUtilV7::ExecuteLTEPuschTxCmd()");
    ErfTxPuschV5Req wire;
    static_assert(sizeof wire == sizeof record, "the lab form fills the whole request");
    std::memcpy(&wire, &record, sizeof wire);
    unsigned char status = 0;
    UtilCallFailure failure(id, m_errorStatus);
    CheckedCalls(failure)
        .WithFailureAction([id, &status](int32_t answer) {
            LogError(id, "QUOR_ERf_TxPusch_V5_r (%d) %s", static_cast<int>(answer),
                     TargetErrorText(answer));
            et_lab::LogLtePuschStatus(id, status);
        })
        .QUOR_ERf_TxPusch_V5_r(static_cast<int>(id), kLtePuschTimeoutMs, &wire, &status);
}

void CMmrfDpdAptLabPaBiasUtilV7::NRSetupInsCmd(uint16_t band, uint16_t bwMhz, uint8_t wide,
                                               uint16_t rbLength, uint16_t rbStart,
                                               uint32_t ulFreqKhz, uint32_t dlFreqKhz, float power,
                                               S_NR_ET_TUNING_SETUP& record) const {
    Log(m_handleId, "CMmrfDpdAptLabPaBiasUtilV7::NRSetupInsCmd()");
    const uint8_t pattern = m_labCommonSetting.nrPattern ? 1 : 2;
    et_lab::FillNrDelaySetup({band, bwMhz, ulFreqKhz, rbLength, rbStart, wide != 0, pattern},
                             dlFreqKhz, power, &record);
}

void CMmrfDpdAptLabPaBiasUtilV7::SetupNRPuschTxCmd(uint16_t band, uint16_t bwMhz, uint16_t route,
                                                   uint8_t bwIdx, double power, uint32_t ulFreqKhz,
                                                   uint16_t rbLength, uint16_t rbStart,
                                                   EtLabNrPuschReq& record) const {
    Log(m_handleId, "CMmrfDpdAptLabPaBiasUtilV7::SetupNRPuschTxCmd()");
    const uint8_t pattern = m_labCommonSetting.nrPattern ? 1 : 2;
    et_lab::FillNrDelayPusch({band, bwMhz, ulFreqKhz, rbLength, rbStart, bwIdx > 10, pattern},
                             route, power, m_labCommonSetting.txIsManualMode != 0, &record);
}

void CMmrfDpdAptLabPaBiasUtilV7::ExecuteDutTxCmd(const EtLabNrPuschReq& record) {
    const uint32_t id = m_handleId;
    Log(id, "CMmrfDpdAptLabPaBiasUtilV7::ExecuteDutTxCmd()");
    NrTxPuschV7Req wire;
    static_assert(sizeof wire == sizeof record, "the lab form fills the whole request");
    std::memcpy(&wire, &record, sizeof wire);
    unsigned int syncStatus = 0;
    UtilCallFailure failure(id, m_errorStatus);
    CheckedCalls(failure)
        .WithFailureAction([id, &syncStatus](int32_t answer) {
            LogError(id,
                     "CMmrfDpdAptLabPaBiasUtilV7::ExecuteDutTxCmd() QUOR_NRf_TxPusch_V7_r(%d) %s "
                     "sync_status:(%u)",
                     static_cast<int>(answer), TargetErrorText(answer), syncStatus);
        })
        .QUOR_NRf_TxPusch_V7_r(static_cast<int>(id), kCommandTimeoutMs, &wire, &syncStatus);
}

uint32_t CMmrfDpdAptLabPaBiasUtilV7::QueryDownlinkFreq(const NrPuschDlFrequencyRequest& request) {
    const uint32_t id = m_handleId;
    NrPuschDlFrequencyConfirm confirm{};
    UtilCallFailure failure(id, m_errorStatus);
    CheckedCalls(failure)
        .WithFailureAction([id, &confirm](int32_t answer) {
            LogError(id,
                     "CMmrfDpdAptLabPaBiasUtilV7::QueryDownlinkFreq() "
                     "QUOR_NRf_GetPuschTxDLFreq_V7_r(%d) %s getStatus:(%u)",
                     static_cast<int>(answer), TargetErrorText(answer), confirm.status);
        })
        .QUOR_NRf_GetPuschTxDLFreq_V7_r(static_cast<int>(id), kCommandTimeoutMs, &request,
                                        &confirm);
    return confirm.dlFrequencyKhz;
}

void CMmrfDpdAptLabPaBiasUtilV7::StopTestMode() {
    const uint32_t id = m_handleId;
    Log(id, "CMmrfDpdAptLabPaBiasUtilV7::StopTestMode()");
    const bool lte = m_ratCode == kRatCodeLte;
    UtilCallFailure failure(id, m_errorStatus);
    const CheckedCalls calls = CheckedCalls(failure).WithFailureAction([id, lte](int32_t answer) {
        Log(id,
            lte ? "QUOR_ERf_StopTestMode_r,QuorResult = %d"
                : "QUOR_NRf_TestStop_V7_r,QuorResult = %d",
            static_cast<int>(answer));
    });
    if (lte) {
        calls.QUOR_ERf_StopTestMode_r(static_cast<int>(id), kCommandTimeoutMs);
    } else {
        calls.QUOR_NRf_TestStop_V7_r(static_cast<int>(id), kCommandTimeoutMs);
    }
}

}  // namespace QUORCalibrationLibrary
