#include "items/gsm/edge_apc_gain_rf_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/nvram_record_access.h"
#include "items/base/reading_judgement.h"
#include "items/gsm/edge_apc_step_guard.h"
#include "items/gsm/edge_apc_tables.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kGainRfStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1515);
constexpr auto kGainRfDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1516);
constexpr unsigned int kQueryTimeoutMs = 5000;
constexpr unsigned int kNvramReadTimeoutMs = 5000;
constexpr uint32_t kEpskCodingScheme = 11;
constexpr uint32_t kBurstPattern = 4;
constexpr char kGainRfRecordId[] = "NVRAM_EF_L1_GAINRF_LID";
constexpr char kTxGainRfSection[] = "TX Gain RF";
constexpr char kZeroSteps[] =
    "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0";
constexpr char kDefaultVbias[] = "5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5";

std::string BandKey(const char* format, uint32_t band) {
    char key[96] = {};
    std::snprintf(key, sizeof key, format, kEpskBandNames[band]);
    return key;
}

}  // namespace

CEDGEApcGainRfClass::CEDGEApcGainRfClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CEdgeApcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- EDGE APC (Gain RF) start --------------";
    m_endBanner = "--------------- EDGE APC (Gain RF) end ---------------";
    m_startStatusCode = kGainRfStart;
    m_endStatusCode = kGainRfDone;
    m_displayName = "[EDGE Gain RF Calibration]";
    m_reportManager.SetReportSection(m_displayName);
}

CEDGEApcGainRfClass::~CEDGEApcGainRfClass() = default;

bool CEDGEApcGainRfClass::IsGainRfCal() {
    Log(GetHandleId(), "CEDGEApcGainRfClass::IsGainRfCal()");
    return true;
}

uint16_t CEDGEApcGainRfClass::RunPaGain() const {
    const double dB = static_cast<double>(GgeItem(kGgeItemGainRfCal) >> 2);
    return static_cast<uint16_t>(static_cast<int32_t>(std::trunc(dB * 32.0)));
}

int32_t CEDGEApcGainRfClass::ExpectedPowerDbm(uint32_t band, uint32_t index) const {
    return static_cast<int32_t>(std::trunc(RunPaGain() / 32.0 +
                                           m_gainRfTable.gainRf[band][index] / 32.0 +
                                           m_bbPowerList[index] / 256.0));
}

int16_t CEDGEApcGainRfClass::TakeMeasuredStep(uint32_t band, uint32_t index, double measuredDbm) {
    int16_t& step = m_gainRfTable.gainRf[band][index];
    step = static_cast<int16_t>(static_cast<int32_t>(
        std::trunc(32.0 * (measuredDbm - m_bbPowerList[index] / 256.0 - RunPaGain() / 32.0))));
    return step;
}

void CEDGEApcGainRfClass::ReportGainRfRow(uint32_t band, uint16_t arfcn, uint32_t index,
                                          double measuredDbm) {
    Owner().ReportLine(GetDisplayName(), "%10s, %10d, %10d, %10d, %10f, %10d, %10d",
                       kEpskBandNames[band], arfcn, index, m_gainRfTable.gainRf[band][index],
                       measuredDbm, RunPaGain(), m_bbPowerList[index]);
}

void CEDGEApcGainRfClass::ReportGainRfHeader() {
    const char* section = GetDisplayName();
    Owner().ReportLine(section, "[Gain RF Calibration]");
    Owner().ReportLine(section, "%10s, %10s, %10s, %10s, %10s, %10s, %10s", "Band", "ARFCN",
                       "GRF_IDX", "Gain RF", "TX Power", "PA GAIN", "BB POWER");
}

void CEDGEApcGainRfClass::FailIndex(const char* what) {
    const std::string text = std::string(what) + " cannot be negative";
    LogError(GetHandleId(), "%s", text.c_str());
    m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange(what).c_str());
    throw CQuorErrorStatus(m_errorStatus);
}

void CEDGEApcGainRfClass::ParseCalibrationConfig() {
    GuardItemStep(
        *this, "QUORCalibrationLibrary::CEDGEApcGainRfClass::ParseCalibrationConfig", [this] {
            const uint32_t id = GetHandleId();
            Log(id, "CEDGEApcGainRfClass::ParseCalibrationConfig ()");
            CEdgeApcClass::ParseCalibrationConfig();
            uint8_t count = 0;
            Calls().QUOR_Rf_QueryNumOfGainRf_r(static_cast<int>(id), kQueryTimeoutMs, &count);
            Log(id, "m_ucNumOfGainRf = %d", count);
            if (count > kMaxGainRfSteps) {
                // The limit rows and the record hold no more steps.
                LogError(id, "m_ucNumOfGainRf (%d) exceeds %u", count, kMaxGainRfSteps);
                m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("m_ucNumOfGainRf").c_str());
                throw CQuorErrorStatus(m_errorStatus);
            }
            m_ucNumOfGainRf = count;
            // Sized for this count on every parse, so that a retry with more steps fits.
            m_bbPowerList.reset(new int16_t[count == 0 ? 1 : count]());
            m_gainRfTable.count = count;
            Calls().QUOR_Rf_QueryBBPowerList_r(static_cast<int>(id), kQueryTimeoutMs,
                                               m_bbPowerList.get(), count);
            ConfigReader reader(Owner().GetCfg(), m_errorStatus);
            auto limits = [this, &reader](const std::string& key, double* out) {
                const std::vector<double> values = reader.RealList(
                    gsm_rows::kGainRfLimits, key.c_str(), m_ucNumOfGainRf, kZeroSteps);
                std::fill(out, out + kMaxGainRfSteps, 0.0);
                std::copy(values.begin(), values.end(), out);
            };
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                limits(BandKey("%s_EPSK_GAIN_RF_MAX (dB)", band), m_gainRfMax[band]);
                limits(BandKey("%s_EPSK_GAIN_RF_MIN (dB)", band), m_gainRfMin[band]);
            }
        });
}

void CEDGEApcGainRfClass::PopulateInitialValues() {
    GuardItemStep(
        *this, "QUORCalibrationLibrary::CEDGEApcGainRfClass::PopulateInitialValues", [this] {
            Log(GetHandleId(), "CEDGEApcGainRfClass::PopulateInitialValues()");
            CEdgeApcClass::PopulateInitialValues();
            ConfigReader reader(Owner().GetIni(), m_errorStatus);
            for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                const std::vector<int32_t> vbias =
                    reader.IntegerList(InSection(gsm_rows::kVbias[band], kPaVbiasSection), nullptr,
                                       kEpskPaOctLevelCount, kDefaultVbias);
                for (size_t k = 0; k < vbias.size(); ++k) {
                    m_paOctLevelTable.level[band - 1][k].vbias = static_cast<uint8_t>(vbias[k]);
                }
                double gains[kMaxGainRfSteps] = {};
                const std::vector<double> gainsRead = reader.RealList(
                    gsm_rows::kGainRfGains[band], nullptr, m_ucNumOfGainRf, kZeroSteps);
                std::copy(gainsRead.begin(), gainsRead.end(), gains);
                // Steps the list does not name start from 0, never from another band's values.
                for (uint32_t i = 0; i < m_ucNumOfGainRf; ++i) {
                    m_gainRfTable.gainRf[band][i] =
                        static_cast<int16_t>(static_cast<int32_t>(std::trunc(gains[i] * 32.0)));
                }
            }
        });
}

void CEDGEApcGainRfClass::GetInitialValues(const EpskPaOctLevelTable& buffer) {
    Log(GetHandleId(), "CEDGEApc8PaClass::GetInitialValues()");
    for (size_t b = 0; b < kEpskPaOctLevelBands; ++b) {
        for (size_t k = 0; k < kEpskPaOctLevelCount; ++k) {
            m_paOctLevelTable.level[b][k].vbias = buffer.level[b][k].vbias;
        }
    }
}

void CEDGEApcGainRfClass::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApcGainRfClass::StartCalibration()");
    ReportGainRfHeader();
    EdgeInstrumentCalls(kPreSettingsFallback)
        .VANTIX_GGE_EDGE_APCDCOffset_PreSettings_r(static_cast<int>(id), GetTrainingSequence());
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        StartEdgeBand(band);
        if (!SelectBand1900(band)) {
            throw CQuorErrorStatus(m_errorStatus);
        }
        StartGainRfCalibration(band);
    }
}

void CEDGEApcGainRfClass::StartGainRfCalibration(uint32_t band) {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApcGainRfClass::StartGainRfCalibration()");
    const auto arfcn = static_cast<uint16_t>(GetC0(band));
    for (uint32_t i = 0; i < m_ucNumOfGainRf; ++i) {
        Owner().CheckIfUserTerminate();
        const double measured = SampleTxPower(band, arfcn, static_cast<int32_t>(i));
        const int16_t step = TakeMeasuredStep(band, i, measured);
        Log(id, "CEDGEApcGainRfClass::SampleTxPower() Tx Power: %f, GAIN RF : %d", measured, step);
        ReportGainRfRow(band, arfcn, i, measured);
    }
}

double CEDGEApcGainRfClass::SampleTxPower(uint32_t band, uint16_t arfcn, int32_t index) {
    const uint32_t id = GetHandleId();
    if (index < 0) {
        FailIndex("iGain_Rf_index");
    }
    if (index >= m_ucNumOfGainRf || band >= kGsmBandCount) {
        // Only the steps the phone reported have a baseband power.
        LogError(id, "iGain_Rf_index %d is beyond the %d steps", index, m_ucNumOfGainRf);
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("iGain_Rf_index").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const auto i = static_cast<uint32_t>(index);
    const uint16_t gain = RunPaGain();
    const uint8_t vbias = band >= kGsmBand850 ? m_paOctLevelTable.level[band - 1][0].vbias : 0;
    const int32_t expected = ExpectedPowerDbm(band, i);
    Log(id, "CEDGEApcGainRfClass::SampleTxPower() Band: %d, UARFCN: %d, Gain Step Index: %d", band,
        arfcn, index);
    Log(id, "CEDGEApcGainRfClass::SampleTxPower() pa_vbias: %d, pa_gain: %d", vbias, gain);
    Log(id,
        "CEDGEApcGainRfClass::SampleTxPower() targetpower: %d, BB Power: %d, Initial GAIN RF : %d",
        expected, m_bbPowerList[i], m_gainRfTable.gainRf[band][i]);
    CQUORCalLibTargetGsmRfStopHelper stop(id);
    RfEpskGainRfTxReq request{};
    request.arfcn = arfcn;
    request.tsc = GetTrainingSequence();
    request.codingScheme = kEpskCodingScheme;
    request.frames = kContinuousFrames;
    request.afcDac = static_cast<uint16_t>(GetStoredAfcDac());
    request.pattern = kBurstPattern;
    request.paGain = gain;
    request.vbias = vbias;
    request.gainRfIndex = static_cast<uint8_t>(i);
    Calls().QUOR_Rf_EPSK_GainRfTx_r(static_cast<int>(id), kBurstTimeoutMs, &request);
    double measured = 0.0;
    GuardItemStep(*this, "QUORCalibrationLibrary::CEDGEApcGainRfClass::SampleTxPower", [&] {
        EdgeInstrumentCalls(kIterationFallback)
            .VANTIX_GGE_EDGE_APC_Initiate_r(static_cast<int>(id), expected);
        EdgeInstrumentCalls(kIterationFallback)
            .VANTIX_GGE_EDGE_APC_FetchResult_r(static_cast<int>(id), arfcn, &measured);
    });
    // A power is judged before a gain-RF step is computed from it.
    return JudgeInstrumentReading(id, m_errorStatus, "VANTIX_GGE_EDGE_APC_FetchResult_r", measured,
                                  kTxPowerReadingDbm);
}

void CEDGEApcGainRfClass::StartCheck() {
    const uint32_t id = GetHandleId();
    const char* section = GetDisplayName();
    Log(id, "CEDGEApcGainRfClass::StartCheck()");
    bool pass = true;
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        Log(id, "Band: %s", kEpskBandNames[band]);
        Owner().ReportLine(section, "%10s, %10s, %10s, %10s, %10s, %12s", "Band", "PCL", "Gain RF",
                           "MIN Gain RF", "MAX Gain RF", "Check Result");
        for (uint32_t i = 0; i < m_ucNumOfGainRf; ++i) {
            const double g = m_gainRfTable.gainRf[band][i] / 32.0;
            const double minimum = m_gainRfMin[band][i];
            const double maximum = m_gainRfMax[band][i];
            const bool ok = minimum <= g && g <= maximum;
            if (ok) {
                Log(id, "PASS CHECK: Gain Index %d check %f min: %f max: %f", i, g, minimum,
                    maximum);
            } else {
                LogError(id, "FAIL CHECK: Gain Index %d check %f min: %f max: %f", i, g, minimum,
                         maximum);
            }
            Owner().ReportLine(section, "%10s, %10d, %10f, %10f, %10f, %12s", kEpskBandNames[band],
                               i, g, minimum, maximum, ok ? "PASS" : "FAIL");
            pass = pass && ok;
        }
    }
    if (!pass) {
        m_errorStatus.SetError(4000, "PA gain");
        throw CQuorErrorStatus(m_errorStatus);
    }
}

void CEDGEApcGainRfClass::WriteCalibrationData() {
    GuardItemStep(*this, "QUORCalibrationLibrary::CEDGEApcGainRfClass::WriteCalibrationData",
                  [this] {
                      Log(GetHandleId(), "CEDGEApcGainRfClass::WriteCalibrationData()");
                      CEdgeApcClass::WriteCalibrationData();
                      TIniFile* result = Owner().GetCalibrationResult();
                      for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
                          if (result == nullptr || !IsBandEnabled(band)) {
                              continue;
                          }
                          std::string text;
                          for (uint32_t i = 0; i < m_ucNumOfGainRf; ++i) {
                              char value[32] = {};
                              std::snprintf(value, sizeof value, "%.5lf",
                                            m_gainRfTable.gainRf[band][i] / 32.0);
                              text += (i == 0 ? "" : ",") + std::string(value);
                          }
                          result->WriteString(kTxGainRfSection, gsm_rows::kGainRfGains[band].key,
                                              text.c_str());
                      }
                      OutputRfChipId(kTxGainRfSection);
                      WriteNvram();
                  });
}

void CEDGEApcGainRfClass::WriteNvram() {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApcGainRfClass::WriteNvram()");
    EnsureRecordBuffer(kGainRfRecordId, &m_gainRfRecord);
    QUOR_RESULT result = ReadNvramRecord(id, kGainRfRecordId, 1, m_gainRfRecord.buffer.get(),
                                         m_gainRfRecord.length, kNvramReadTimeoutMs);
    if (result != 0) {
        ThrowCommandError("QUOR_NVRAM_4Bytes_LID_Read_Ex_r", result);
    }
    Calls().QUOR_NVRAM_Compose_gainRf_r(static_cast<int>(id), &m_gainRfTable,
                                        m_gainRfRecord.buffer.get(), m_gainRfRecord.length);
    WriteRecordOrThrow(kGainRfRecordId, m_gainRfRecord,
                       "QUOR_NVRAM_4Bytes_LID_Write_Ex_r(), nv_write_cnf.status != 0",
                       "QUOR_NVRAM_4Bytes_LID_Write_Ex_r(), sNVRAM_WriteCnf.status != 0");
}

}  // namespace QUORCalibrationLibrary
