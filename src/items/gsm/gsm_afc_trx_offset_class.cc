#include "items/gsm/gsm_afc_trx_offset_class.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/reading_judgement.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kCrystalAfcSection[] = "Crystal AFC Calibration";
constexpr const char kReportSection[] = "[TRx offset calibration]";
constexpr const char kAfcLid[] = "NVRAM_EF_L1_AFCDATA_LID";
constexpr const char kOffsetKey[] = "TX AFC DAC offset";
constexpr const char kAfcDacQuery[] = "QUOR_Rf_GetAfcDacValueAtRTXOffsetCal_r";
constexpr unsigned int kSupportTimeoutMs = 500;
constexpr unsigned int kAfcDacQueryTimeoutMs = 5000;
constexpr unsigned int kRegisterTimeoutMs = 3000;
constexpr unsigned int kAfcTimeoutMs = 3000;
constexpr unsigned int kBurstTimeoutMs = 3000;
constexpr unsigned int kRampTableTimeoutMs = 1000;
constexpr unsigned int kBandSelectTimeoutMs = 1000;
constexpr uint32_t kAfcDacRegister = 0x80250064u;
constexpr double kTrackingSetPoint = -35.0;
constexpr size_t kTxAfcDacOffsetPosition = sizeof(GsmTxBandBlock) - sizeof(int16_t);

// Per band 1 to 4.
constexpr const char* kBandNames[kGsmBandCount] = {"", "GSM850", "GSM900", "DCS1800", "PCS1900"};
constexpr const char* kRampSections[kGsmBandCount] = {
    "", "GSM850 level, ramp", "GSM900 level, ramp", "DCS1800 level, ramp", "PCS1900 level, ramp"};
constexpr const char* kRampLids[kGsmBandCount] = {
    "", "NVRAM_EF_L1_RAMPTABLE_GSM850_LID", "NVRAM_EF_L1_RAMPTABLE_GSM900_LID",
    "NVRAM_EF_L1_RAMPTABLE_DCS1800_LID", "NVRAM_EF_L1_RAMPTABLE_PCS1900_LID"};

// A DAC as the phone holds it: 16 bits, from a value that may lie far outside them.
uint16_t SixteenBitDac(double value) {
    const double bounded = std::fmax(-2147483648.0, std::fmin(value, 2147483647.0));
    return static_cast<uint16_t>(static_cast<int32_t>(bounded));
}

}  // namespace

int16_t GetTxAfcDacOffset(const GsmTxBandBlock& table) {
    int16_t offset = 0;
    std::memcpy(&offset, reinterpret_cast<const uint8_t*>(&table) + kTxAfcDacOffsetPosition,
                sizeof offset);
    return offset;
}

void SetTxAfcDacOffset(GsmTxBandBlock* table, int16_t offset) {
    std::memcpy(reinterpret_cast<uint8_t*>(table) + kTxAfcDacOffsetPosition, &offset,
                sizeof offset);
}

CGsmAfcTrxOffsetClass::CGsmAfcTrxOffsetClass(IItemHandle* owner, uint32_t handleId,
                                             bool mostDerived)
    : IMmrfCalibrationInterface(owner, 0), IGsmAfcInterface(owner, handleId, mostDerived) {
    Log(handleId, "CGsmAfcTrxOffsetClass::CGsmAfcTrxOffsetClass()");
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2048);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2049);
    m_startBanner = "-------------- GSM AFC Crystal TRX Offset Calibration start --------------";
    m_endBanner = "--------------- GSM AFC Crystal TRX Offset Calibration end ---------------";
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        m_rampRecords.emplace_back(handleId, kRampLids[band], m_errorStatus);
    }
}

CGsmAfcTrxOffsetClass::~CGsmAfcTrxOffsetClass() = default;

void CGsmAfcTrxOffsetClass::FailCommand(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    throw m_errorStatus;
}

bool CGsmAfcTrxOffsetClass::TakesPart(uint32_t band) const {
    return IsBandEnabledInHexMask(m_bandMaskText, band);
}

void CGsmAfcTrxOffsetClass::ParseCalibrationConfig() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    RunLoggingFailures(id, "CGsmAfcTrxOffsetClass::ParseCalibrationConfig", m_errorStatus, [&] {
        Log(id, "CGsmAfcTrxOffsetClass::ParseCalibrationConfig()");
        // N_AFC, the test number of the AFC command.
        IGsmAfcInterface::ParseCalibrationConfig();
        ConfigReader reader(Owner().GetCfg(), m_errorStatus);
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            m_bandPcl[band] = reader.Integer(gsm_rows::kTrxOffsetPcl[band]);
            m_trxOffsetAlignment[band] = static_cast<int16_t>(
                reader.Integer(gsm_rows::kTrxOffsetAlignment, kBandNames[band]));
        }
        m_freqErrMeasureCount =
            static_cast<int16_t>(reader.Integer(gsm_rows::kTrxFreqErrMeasureCount));
        m_maxAfcTrackInitFreqErr = reader.Real(gsm_rows::kTrxMaxTrackInitFreqErr);
        m_sCRYSTAL_AFC_RECURSIVE_TIMES =
            static_cast<int16_t>(reader.Integer(gsm_rows::kTrxRecursiveTimes));
        // At most three hexadecimal digits; a mask that needs more enables no band.
        char text[8] = {};
        const int length = std::snprintf(text, sizeof text, "%x", GetBankMask());
        m_bandMaskText = length > 0 && length <= 3 ? text : "";
    });
}

void CGsmAfcTrxOffsetClass::PopulateInitialValues() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    RunLoggingFailures(id, "CGsmAfcTrxOffsetClass::PopulateInitialValues", m_errorStatus, [&] {
        Log(id, "CGsmAfcTrxOffsetClass::PopulateInitialValues()");
        ConfigReader reader(Owner().GetIni(), m_errorStatus);
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (!TakesPart(band)) {
                continue;
            }
            Log(id, "CGsmAfcTrxOffsetClass::ReqQuorNvramRead()");
            NvramRecordImage& record = RampRecord(band);
            record.Read();
            GsmTxBandBlock* table = &m_rampTable[band];
            record.Apply("QUOR_NVRAM_Decompose_rampTable_r", [&](uint8_t* image, uint32_t size) {
                return Calls().QUOR_NVRAM_Decompose_rampTable_r(static_cast<int>(id), table, image,
                                                                size);
            });
            const int32_t offset =
                reader.Integer(InSection(gsm_rows::kTxAfcDacOffset, kRampSections[band]));
            SetTxAfcDacOffset(table, static_cast<int16_t>(offset));
        }
        WriteNvram();
        if (IsMmrfAfcSetGetSupported(Owner())) {
            uint16_t dac = 0;
            uint32_t slopeInv = 0;
            GetTargetAfcDacAndSlope(&dac, &slopeInv);
            m_slopeInv = static_cast<int32_t>(slopeInv);
        } else {
            Log(id, "CGsmAfcTrxOffsetClass::ReqQuorNvramRead()");
            NvramRecordImage afc(id, kAfcLid, m_errorStatus);
            afc.Read();
            afc.GetField("slopeInv", &m_slopeInv, sizeof m_slopeInv);
        }
    });
}

void CGsmAfcTrxOffsetClass::StartCalibration() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcTrxOffsetClass::StartCalibration()");
    IItemHandle& owner = Owner();
    owner.ReportLine(kReportSection, "[TRx Frequency Offset Calibration]");
    owner.ReportLine(kReportSection, "Band, Min. Frequency Error, Min. TX AFC Offset");
    m_afcDacQuerySupported =
        QueryTargetSupport(id, kSupportTimeoutMs, kAfcDacQuery) == TargetSupport::kSupported;
    m_firstBand = true;
    m_trxOffsetRecord = TrxOffsetInstrumentRecord{};
    m_trxOffsetRecord.downlinkDbm = m_downlinkPower;
    m_trxOffsetRecord.tsc = m_trainingSequence;
    m_trxOffsetRecord.mode1 = 3;
    m_trxOffsetRecord.measurementCount = m_freqErrMeasureCount;
    m_trxOffsetRecord.mode2 = 3;
    Calls().VANTIX_GGE_TRXOffset_PreSettings_r(static_cast<int>(id), &m_trxOffsetRecord);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!TakesPart(band)) {
            continue;
        }
        SwitchAndConfigTxPort(band);
        const uint32_t arfcn = GetC0(band);
        const int32_t pcl = m_bandPcl[band];
        // A refused band selection only warns: the ARFCN ranges of the four bands differ but
        // for DCS and PCS, and a PCS band that stays on DCS finds no downlink and fails its AFC
        // command below.
        AnsweredCalls([id](int32_t select) {
            LogWarning(id, "QUOR_Rf_SelectFrequencyBand1900_Ex_r (%d) %s", select,
                       TargetErrorText(select));
        })
            .QUOR_Rf_SelectFrequencyBand1900_Ex_r(static_cast<int>(id), kBandSelectTimeoutMs,
                                                  band == kGsmBandPcs1900 ? 1 : 0);
        owner.CheckIfUserTerminate();
        m_trxOffsetRecord.band = static_cast<int32_t>(band);
        m_trxOffsetRecord.arfcn = static_cast<int32_t>(arfcn);
        m_trxOffsetRecord.pcl = pcl;
        Calls().VANTIX_GGE_TRXOffset_InitAFC(static_cast<int>(id), &m_trxOffsetRecord);
        Log(id, "VANTIX_GGE_TRXOffset_InitAFC Finished");
        const uint16_t dac = AFCSlopeCalibration(band, arfcn);
        AFCTxOffsetcalibration(band, arfcn, pcl, dac);
    }
}

int32_t CGsmAfcTrxOffsetClass::TrackFrequencyError(uint32_t arfcn, uint16_t dac) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    RfAfcExReq request{};
    request.arfcn = static_cast<uint16_t>(arfcn);
    request.afcDac = static_cast<int16_t>(dac);
    request.gain = static_cast<int16_t>((kTrackingSetPoint - m_downlinkPower) * 8.0);
    request.testNumber = m_nAfc;
    RfAfcExCnf confirm{};
    Calls()
        .WithFailureLine(id, "QUOR_Rf_AFC_Ex_r() failed: DacValue[%d], Arfcn[%d]", dac, arfcn)
        .QUOR_Rf_AFC_Ex_r(static_cast<int>(id), kAfcTimeoutMs, &request, &confirm);
    if (confirm.fcbOkNumber <= 0) {
        LogError(id, "QUOR_Rf_AFC_Ex_r() failed: DacValu[%d], Arfcn[%d]", dac, arfcn);
        m_errorStatus.SetError(4001, ("QUOR_Rf_AFC_Ex_r with error. cnf.fcb_ok_number: " +
                                      std::to_string(confirm.fcbOkNumber))
                                         .c_str());
        throw m_errorStatus;
    }
    return confirm.frequencyErrorHz;
}

uint16_t CGsmAfcTrxOffsetClass::AFCSlopeCalibration(uint32_t band, uint32_t arfcn) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcTrxOffsetClass::AFCSlopeCalibration()");
    Owner().CheckIfUserTerminate();
    uint16_t dac = 0;
    if (m_firstBand) {
        dac = static_cast<uint16_t>(GetStoredAfcDac());
        m_firstBand = false;
    } else if (m_afcDacQuerySupported) {
        Calls()
            .WithFailureLine(id, "QUOR_Rf_GetAfcDacValueAtRTXOffsetCal_r() failed")
            .QUOR_Rf_GetAfcDacValueAtRTXOffsetCal_r(static_cast<int>(id), kAfcDacQueryTimeoutMs,
                                                    &dac);
    } else {
        const BbRegReadReq request{kAfcDacRegister};
        BbRegReadCnf confirm{};
        Calls().QUOR_BB_RegRead_Ex_r(static_cast<int>(id), kRegisterTimeoutMs, &request, &confirm);
        dac = static_cast<uint16_t>(confirm.value & 0xFFFFu);
    }
    // Hz per DAC step in this band; without a slope inverse the DAC is left where it is.
    const double scale = GetGsmAfcFrequencyScale(band);
    const float step = m_slopeInv != 0 ? static_cast<float>(4096.0 / (scale * m_slopeInv)) : 0.0f;
    for (int n = 1;; ++n) {
        const int32_t error = TrackFrequencyError(arfcn, dac);
        if (step != 0.0f) {
            dac = SixteenBitDac(error / static_cast<double>(step) + dac);
        }
        Log(id, "%d: Initail Dac[%d], Frequency Offset[%d]", n, dac, error);
        if (std::abs(error) <= m_maxAfcTrackInitFreqErr || n > m_sCRYSTAL_AFC_RECURSIVE_TIMES) {
            break;
        }
    }
    return dac;
}

void CGsmAfcTrxOffsetClass::SendRampTable(uint32_t band) {
    Calls().QUOR_Rf_SetRampTable_r(static_cast<int>(ICalibrationInterface::GetHandleId()),
                                   kRampTableTimeoutMs, band, &m_rampTable[band]);
}

void CGsmAfcTrxOffsetClass::AFCTxOffsetcalibration(uint32_t band, uint32_t arfcn, int32_t pcl,
                                                   uint16_t dac) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcTrxOffsetClass::AFCTxOffsetcalibration()");
    const double scale = GetGsmAfcFrequencyScale(band);
    const int16_t alignment = m_trxOffsetAlignment[band];
    GsmTxBandBlock& table = m_rampTable[band];
    int16_t best = 0;
    double fMin = 0.0;
    int16_t written = GetTxAfcDacOffset(table);
    int n = 0;
    {
        CQUORCalLibTargetGsmRfStopHelper rfStop(id);
        RfNbTxExReq burst{};
        burst.arfcn = static_cast<uint16_t>(arfcn);
        burst.tsc = m_trainingSequence;
        burst.pcl = static_cast<int16_t>(pcl);
        burst.frames = -99;
        burst.afcDac = static_cast<uint16_t>(dac | 0x8000u);
        burst.burst = 4;
        Calls().QUOR_Rf_NB_TX_Ex_r(static_cast<int>(id), kBurstTimeoutMs, &burst);
        int16_t offset = 0;
        double minAbs = 1.0e7;
        double previous = 0.0;
        double current = 0.0;
        // A sign change ends the search from the third pass on: the first two passes have no
        // earlier error to compare with.
        while (!(n >= 2 && previous * current < 0.0) && n < m_sCRYSTAL_AFC_RECURSIVE_TIMES) {
            double error = 0.0;
            Calls().VANTIX_GGE_TRXOffset_Iteration(static_cast<int>(id), &error);
            JudgeInstrumentReading(id, m_errorStatus, "VANTIX_GGE_TRXOffset_Iteration", error,
                                   kFrequencyErrorReadingHz);
            Log(id, "VANTIX_GGE_TRXOffset_Iteration finished");
            Owner().CheckIfUserTerminate();
            previous = n >= 2 ? current : 0.0;
            current = scale * error;
            int16_t candidate = offset;
            if (n == 0) {
                // The offset that cancels the error, paired with the error measured before it.
                const double hzPerStep = m_slopeInv != 0 ? 4096.0 / m_slopeInv : 0.0;
                offset = hzPerStep != 0.0 ? static_cast<int16_t>(-current / hzPerStep) : 0;
                candidate = offset;
            } else {
                offset = static_cast<int16_t>(current >= 0.0 ? offset - 1 : offset + 1);
            }
            if (std::fabs(current) < minAbs) {
                minAbs = std::fabs(current);
                fMin = error;
                best = candidate;
            }
            written = static_cast<int16_t>(offset + alignment);
            SetTxAfcDacOffset(&table, written);
            SendRampTable(band);
            Log(id, "%d: TX AFC Offset[%d], Frequency Min[%f]", n, written, fMin);
            ++n;
        }
        if (n > 0) {
            const int16_t final = static_cast<int16_t>(best + alignment);
            if (final != written) {
                SetTxAfcDacOffset(&table, final);
                SendRampTable(band);
            }
            written = final;
        }
    }
    if (m_sCRYSTAL_AFC_RECURSIVE_TIMES < 0) {
        m_errorStatus.SetError(3000, "count > m_sCRYSTAL_AFC_RECURSIVE_TIMES");
        throw m_errorStatus;
    }
    Log(id, "FrequencyBand: %s", kBandNames[band]);
    Log(id, "Min. Frequency Error: %8.3f", fMin);
    Log(id, "Min. TX AFC Offset: %8d", written);
    Owner().ReportLine(kReportSection, "%s, %8.3f, %8d", kBandNames[band], fMin, written);
}

void CGsmAfcTrxOffsetClass::StartCheck() {
    Log(ICalibrationInterface::GetHandleId(), "CGsmAfcTrxOffsetClass::StartCheck()");
}

void CGsmAfcTrxOffsetClass::WriteNvram() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    Log(id, "CGsmAfcTrxOffsetClass::WriteNvram()");
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!TakesPart(band)) {
            continue;
        }
        NvramRecordImage& record = RampRecord(band);
        const GsmTxBandBlock* table = &m_rampTable[band];
        record.Apply("QUOR_NVRAM_Compose_rampTable_r", [&](uint8_t* image, uint32_t size) {
            return Calls().QUOR_NVRAM_Compose_rampTable_r(static_cast<int>(id), table, image, size);
        });
        record.Write();
    }
}

void CGsmAfcTrxOffsetClass::WriteCalibrationData() {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    RunLoggingFailures(id, "CGsmAfcTrxOffsetClass::WriteCalibrationData", m_errorStatus, [&] {
        Log(id, "CGsmAfcTrxOffsetClass::WriteCalibrationData()");
        for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
            if (!TakesPart(band)) {
                continue;
            }
            if (TIniFile* file = Owner().GetCalibrationResult()) {
                CheckCalibrationDataWritten(
                    id,
                    file->WriteInteger(kRampSections[band], kOffsetKey,
                                       GetTxAfcDacOffset(m_rampTable[band])),
                    kRampSections[band]);
                OutputRfChipId(kRampSections[band]);
            }
        }
        WriteNvram();
    });
}

}  // namespace QUORCalibrationLibrary
