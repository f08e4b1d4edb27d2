// CEdgeApcClass: EPSK bursts, the PCL and channel sweeps and the sub-band lookups.

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_tables.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint8_t kSlotOne = 1;
constexpr uint32_t kEpskCodingScheme = 11;
constexpr uint32_t kBurstPattern = 4;
// Sub-band searches look at the first eleven entries; the twelfth ends every list.
constexpr int32_t kSearchedSubbands = 11;

}  // namespace

void CEdgeApcClass::SetCommandError(const char* command, int32_t result) {
    RecordPhoneCommandFailure(GetHandleId(), m_errorStatus, command, result);
}

bool CEdgeApcClass::SelectBand1900(uint32_t band) {
    const int select1900 = band == kGsmBandPcs1900 ? 1 : 0;
    return RecordingCalls()
               .WithFailureLine(GetHandleId(), "Target < select 1900 band %d", select1900)
               .QUOR_Rf_SelectFrequencyBand1900_Ex_r(static_cast<int>(GetHandleId()),
                                                     kSelectBandTimeoutMs, select1900) == 0;
}

RfMultiSlotTxExReq CEdgeApcClass::BurstRequest(uint16_t arfcn, uint16_t pcl, int32_t frames) const {
    RfMultiSlotTxExReq request{};
    request.arfcn = arfcn;
    request.tsc = GetTrainingSequence();
    request.slotSelection = kSlotOne;
    for (size_t slot = 0; slot < 4; ++slot) {
        request.powerLevel[slot] = pcl;
        request.codingScheme[slot] = kEpskCodingScheme;
    }
    request.frames = frames;
    request.afcDac = static_cast<uint16_t>(GetStoredAfcDac());
    request.pattern = kBurstPattern;
    return request;
}

bool CEdgeApcClass::DutTx(const EdgeTxRequest& r) {
    const uint32_t id = GetHandleId();
    if (!SelectBand1900(r.band)) {
        return false;
    }
    const RfMultiSlotTxExReq request = BurstRequest(r.arfcn, r.pcl, kContinuousFrames);
    if (RecordingCalls()
            .WithFailureLine(
                id, " Target< ARFCN = %d, TSC = %d, power = %d, frames = %d, dac value = %d",
                r.arfcn, r.tsc, r.pcl, r.frames, r.afcDac)
            .QUOR_Rf_MultiSlot_TX_Ex_r(static_cast<int>(id), kBurstTimeoutMs, &request) != 0) {
        return false;
    }
    Owner().CheckIfUserTerminate();
    Log(id, " Target< ARFCN = %d, TSC = %d, power = %d, frames = %d, dac value = %d", r.arfcn,
        r.tsc, r.pcl, r.frames, r.afcDac);
    return true;
}

bool CEdgeApcClass::SweepStep(const EdgeTxRequest& request, const std::function<void()>& measure) {
    CQUORCalLibTargetGsmRfStopHelper stop(GetHandleId());
    if (!DutTx(request)) {
        LogError(GetHandleId(), "DUT_TX failed");
        return false;
    }
    Owner().CheckIfUserTerminate();
    if (measure) {
        measure();
    }
    return true;
}

void CEdgeApcClass::SwitchBandTxPort(uint32_t band) {
    const uint32_t id = GetHandleId();
    const uint8_t port = GetRfPort(id, static_cast<uint8_t>(band - 1), kGsmPathTx);
    Calls().VANTIX_GGE_SwitchRfPort_r(static_cast<int>(id), 0, port);
}

bool CEdgeApcClass::PCLSweep(bool measure, int16_t frames, uint32_t band, double* powers) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::PCLSweep");
    if (band < kGsmBand850 || band > kGsmBandPcs1900) {
        m_errorStatus.SetError(3000, "eFreqBand >= FrequencyBandCount");
        return false;
    }
    const auto arfcn = static_cast<uint16_t>(GetC0(band));
    const int32_t n = PclCount(band);
    if (measure) {
        EdgeInstrumentCalls(kChangeCellBandFallback)
            .VANTIX_GGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), band);
        if (!SelectBand1900(band)) {
            return false;
        }
    }
    Owner().CheckIfUserTerminate();
    for (int32_t k = 0; k < n; ++k) {
        const EdgeTxRequest r{band,
                              arfcn,
                              static_cast<uint16_t>(GetStoredAfcDac()),
                              GetTrainingSequence(),
                              frames,
                              static_cast<uint16_t>(GetPcl(band, static_cast<uint32_t>(k)))};
        auto read = [&] {
            double p = 0.0;
            EdgeInstrumentCalls(kIterationFallback)
                .VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(
                    static_cast<int>(id), arfcn, m_epskWantedPower[band][k],
                    static_cast<unsigned int>(m_epskPcl[band][k]), &p);
            powers[n - 1 - k] = p;
            Log(id, " read TX power (%.3lf)", p);
        };
        if (!SweepStep(r, measure ? std::function<void()>(read) : nullptr)) {
            return false;
        }
    }
    return true;
}

bool CEdgeApcClass::ChannelSweep(bool measure, int16_t frames, uint32_t band, uint32_t, int16_t pcl,
                                 double* powers) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::ChannelSweep()");
    if (band >= kGsmBandCount) {
        m_errorStatus.SetError(3000, "eFreqBand >= FrequencyBandCount");
        return false;
    }
    if (measure) {
        EdgeInstrumentCalls(kChangeCellBandFallback)
            .VANTIX_GGE_EDGE_APCDCOffset_ChangeCellBand_r(static_cast<int>(id), band);
        if (!SelectBand1900(band)) {
            return false;
        }
    }
    // Every sub-band is measured, the twelfth too: the compensation reads each one's power.
    const uint32_t count = std::min<uint32_t>(m_subbandCount[band], kEpskSubbandEntries);
    for (uint32_t k = 0; k < count; ++k) {
        uint16_t arfcn = 0;
        if (!GetSubbandCenterArfcn(band, k, &arfcn)) {
            LogError(id, "The subband configuration of the cfg setting is incorrect, please check");
            m_errorStatus.SetError(
                1002, ErrorDetailSectionKeyword(kEpskLevelRampSections[band], "Subband max arfcn")
                          .c_str());
            return false;
        }
        const EdgeTxRequest r{band,
                              arfcn,
                              static_cast<uint16_t>(GetStoredAfcDac()),
                              GetTrainingSequence(),
                              frames,
                              static_cast<uint16_t>(pcl)};
        auto read = [&] {
            const double expected = GetGsmNominalPowerByPcl(band, pcl);
            EdgeInstrumentCalls(kChangeCellBandFallback)
                .VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(static_cast<int>(id), arfcn, expected,
                                                         static_cast<unsigned int>(pcl),
                                                         &powers[k]);
            Log(id, " read TX power on ARFCN (%4d) (%.3lf)", arfcn, powers[k]);
        };
        if (!SweepStep(r, measure ? std::function<void()>(read) : nullptr)) {
            return false;
        }
    }
    return true;
}

void CEdgeApcClass::SampleTxPower(uint16_t arfcn, double targetPower, int16_t pcl, int32_t frames,
                                  double* measured) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcClass::SampleTxPower() ARFCN: %d, TargetPower: %.3f, PCL: %d, Frames: %d",
        arfcn, targetPower, pcl, frames);
    const RfMultiSlotTxExReq request = BurstRequest(arfcn, static_cast<uint16_t>(pcl), frames);
    CQUORCalLibTargetGsmRfStopHelper stop(id);
    Calls().QUOR_Rf_MultiSlot_TX_Ex_r(static_cast<int>(id), kBurstTimeoutMs, &request);
    EdgeInstrumentCalls(kIterationFallback)
        .VANTIX_GGE_EDGE_APCDCOffset_Iteration_r(static_cast<int>(id), arfcn, targetPower,
                                                 static_cast<unsigned int>(pcl), measured);
    Log(id, "Measured Power = %.3f", *measured);
}

bool CEdgeApcClass::GetSubbandCenterArfcn(uint32_t band, uint32_t s, uint16_t* arfcn) {
    if (band < kGsmBand850 || band > kGsmBandPcs1900 || s >= kEpskSubbandEntries ||
        arfcn == nullptr) {
        return false;
    }
    const EpskSubband* sub = m_epskRampTable[band].subband;
    const int32_t top = sub[s].maxArfcn;
    int32_t centre = 0;
    if (s == 0) {
        if (band == kGsmBand850) {
            centre = (top + 128) / 2;
        } else if (band == kGsmBand900) {
            if (top >= 975) {
                centre = (top + 975) / 2;
            } else if (top >= 0 && top <= 124) {
                centre = top / 2;
            } else {
                // Between the P-GSM top and the E-GSM start there is no first channel.
                return false;
            }
        } else {
            centre = (top + 512) / 2;
        }
    } else {
        const int32_t below = sub[s - 1].maxArfcn;
        centre =
            band == kGsmBand900 && top >= 975 && below < 125 ? (top + 975) / 2 : (top + below) / 2;
    }
    *arfcn = static_cast<uint16_t>(centre);
    return true;
}

bool CEdgeApcClass::IsArfcnInSubband(int32_t band, int32_t s, int16_t arfcn) {
    if (band < 0) {
        LogError(GetHandleId(), "Undefined FrequencyBand");
        m_errorStatus.SetError(3000, "Undefined FrequencyBand");
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (s < 0) {
        LogError(GetHandleId(), "index cannot be negative");
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("index").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (band >= static_cast<int32_t>(kGsmBandCount) || s >= kSearchedSubbands) {
        return false;
    }
    const EpskSubband* sub = m_epskRampTable[band].subband;
    if (sub[s].maxArfcn == kEpskSubbandUnused) {
        return false;
    }
    if (s == 0) {
        return arfcn <= sub[0].maxArfcn;
    }
    return sub[s - 1].maxArfcn < arfcn && arfcn <= sub[s].maxArfcn;
}

int32_t CEdgeApcClass::FindSubband(int32_t band, int16_t arfcn) {
    for (int32_t s = 0; s < kSearchedSubbands; ++s) {
        if (IsArfcnInSubband(band, s, arfcn)) {
            return s;
        }
    }
    return -1;
}

void CEdgeApcClass::GetSubbandCalPcls(int32_t band, uint32_t* iterations, SubbandCalPcls* pcls,
                                      int32_t s) {
    const uint32_t id = GetHandleId();
    if (band < 0 || band >= static_cast<int32_t>(kGsmBandCount)) {
        LogError(id, "Undefined FrequencyBand");
        m_errorStatus.SetError(3000, "Undefined FrequencyBand");
        throw CQuorErrorStatus(m_errorStatus);
    }
    int16_t first = static_cast<int16_t>(m_epskFlatnessCheckPcl[band]);
    if (m_epskFlatnessCheckPcl[band] == 0xFFFF) {
        first = static_cast<int16_t>(GetGsmMinPcl(static_cast<uint32_t>(band)));
    }
    if (m_subbandLowWeighting != 0) {
        if (s < 0 || s >= static_cast<int32_t>(kEpskSubbandEntries)) {
            LogError(id, "S cannot be negative");
            m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("S").c_str());
            throw CQuorErrorStatus(m_errorStatus);
        }
        *iterations = 2;
        *pcls = {first, m_epskRampTable[band].subband[s].midLevel};
    } else {
        *iterations = 1;
        *pcls = {first, first};
    }
    Log(id, "Iteration: %d; Cal PCL: %d, %d", *iterations, pcls->first, pcls->second);
}

}  // namespace QUORCalibrationLibrary
