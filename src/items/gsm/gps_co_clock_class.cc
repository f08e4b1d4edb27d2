#include "items/gsm/gps_co_clock_class.h"

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/crystal/crystal_curve_fit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/co_tms_config_rows.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "items/base/reading_judgement.h"
#include "platform/sibling_calls.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kReportSection[] = "[GPS CO-CLOCK Calibration]";
constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kBandSelectTimeoutMs = 500;
constexpr unsigned int kStopTimeoutMs = 3000;
constexpr uint32_t kHeatingSlots = 0x0F;
constexpr uint32_t kMeasuringSlots = 0x01;
constexpr int kFirstHeatingMs = 4000;
constexpr int kHeatingMs = 1000;
// The longest wait a setting may ask for, and the most retries.
constexpr int kMaxWaitMs = 600000;
constexpr int kMaxRetries = 10;

uint64_t ProcessClockMs() {
    return QueryPerformanceCount() / 1000000u;
}

}  // namespace

CGpsCoClockClass::CGpsCoClockClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IGsmCalibrationInterface(owner, handleId, mostDerived) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_GPS_CO_CLOCK, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_GPS_CO_CLOCK, MODE_INDEX_NONE);
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2398);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2399);
    m_startBanner = "-------------- GPS CO-CLOCK start --------------";
    m_endBanner = "--------------- GPS CO-CLOCK end ---------------";
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
    m_txOnDurationMs[0] = kFirstHeatingMs;
    for (size_t i = 1; i < kMeasurementTableSize; ++i) {
        m_txOnDurationMs[i] = kHeatingMs;
    }
}

CGpsCoClockClass::~CGpsCoClockClass() = default;

void CGpsCoClockClass::PhoneCommandFailed(const char* command, QUOR_RESULT result) {
    m_errorStatus.SetError(4001, ErrorDetailCommand(command, result).c_str());
    LogError(GetHandleId(), "%s", m_errorStatus.GetStatusText());
    throw m_errorStatus;
}

void CGpsCoClockClass::Fail(uint32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    throw m_errorStatus;
}

namespace {

// The settings that drive a wait, a loop or an index, each read through its row.
constexpr ConfigRow kTxOnDurationRow{
    kGpsCoClockSection,  "TX_ON_DURATION%s(MS)", ConfigKind::kInteger, "ms", 0, kMaxWaitMs, "1000",
    "heating burst time"};
constexpr ConfigRow kFreqFetchDelayRow{kGpsCoClockSection,
                                       "FREQ_FETCH_DELAY(MS)",
                                       ConfigKind::kInteger,
                                       "ms",
                                       0,
                                       kMaxWaitMs,
                                       "0",
                                       "wait before the frequency fetch"};
constexpr ConfigRow kStepsRow{kGpsCoClockSection,
                              "GPSCOCLOCK_STEPS",
                              ConfigKind::kInteger,
                              "",
                              1,
                              kMeasurementTableSize,
                              "4",
                              "points of the measurement table"};
constexpr ConfigRow kBandRow{
    kGpsCoClockSection,       "GPSCOCLOCK_BAND", ConfigKind::kInteger, "", -1, 4, "-1",
    "-1 or a GSM band 1 to 4"};
constexpr ConfigRow kRetryRow{"ShareLibrary Settings",
                              "Calibration Retry Count",
                              ConfigKind::kInteger,
                              "",
                              0,
                              kMaxRetries,
                              "0",
                              "retries"};
// The window every measured point must lie in, any numbers. Without degrees the temperature is
// the thermistor's ADC ratio.
constexpr double kAnyLimit = 1e9;
constexpr ConfigRow kMaxFrequencyRow{kGpsCoClockSection,
                                     "MAX_FREQUENCY_LIMIT(PPM)",
                                     ConfigKind::kReal,
                                     "ppm",
                                     -kAnyLimit,
                                     kAnyLimit,
                                     "10.0",
                                     "the highest frequency error of a point"};
constexpr ConfigRow kMinFrequencyRow{kGpsCoClockSection,
                                     "MIN_FREQUENCY_LIMIT(PPM)",
                                     ConfigKind::kReal,
                                     "ppm",
                                     -kAnyLimit,
                                     kAnyLimit,
                                     "-10.0",
                                     "the lowest frequency error of a point"};
constexpr ConfigRow kMaxTemperatureRow{kGpsCoClockSection,
                                       "MAX_TEMPERATURE_LIMIT",
                                       ConfigKind::kReal,
                                       "",
                                       -kAnyLimit,
                                       kAnyLimit,
                                       "1.0",
                                       "the highest temperature of a point"};
constexpr ConfigRow kMinTemperatureRow{kGpsCoClockSection,
                                       "MIN_TEMPERATURE_LIMIT",
                                       ConfigKind::kReal,
                                       "",
                                       -kAnyLimit,
                                       kAnyLimit,
                                       "0.0",
                                       "the lowest temperature of a point"};
constexpr ConfigRow kMeasureAfterAfcRow{kGpsCoClockSection,
                                        "Measure after 2G AFC",
                                        ConfigKind::kText,
                                        "",
                                        0,
                                        0,
                                        "N",
                                        "the measurement after the GSM AFC (Y)"};
constexpr ConfigRow kChannelShiftRow{kGpsCoClockSection,
                                     "GPSCOCLOCK_CHANNEL_SHIFT",
                                     ConfigKind::kInteger,
                                     "",
                                     co_tms_rows::kMinInt,
                                     co_tms_rows::kMaxInt,
                                     "100",
                                     "ARFCN offset"};

}  // namespace

void CGpsCoClockClass::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "CGpsCoClockClass::ParseCalibrationConfig ()");
    TIniFile* cfg = Owner().GetCfg();
    m_coClockWord = GgeItem(kGgeItemBypassCheckFixafc);
    if ((m_coClockWord & 1u) != 0) {
        const uint32_t bypass = static_cast<uint32_t>(m_coClockWord >> 2);
        if (bypass != 1) {
            LogError(id, "GPS CO-CLOCK capability parameter check failed. Paramter(%u)", bypass);
            Fail(4004, bypass == 0   ? "bypass_check_fixafc = 0"
                       : bypass == 2 ? "bypass_check_fixafc = 2"
                                     : "bypass_check_fixafc not support or bypass_check_fixafc "
                                       "!= 0/1/2");
        }
    }
    ConfigReader reader(cfg, m_errorStatus);
    if (reader.Integer(co_tms_rows::kCrystalCheck) != 0) {
        LogError(id,
                 "CoTMS(GSM) is not support crystal check, please use CoTMS(LTE V4) or turn off "
                 "crystal check(CRYSTAL_CHECK) in cfg file");
        Fail(1002, ErrorDetailSectionKeyword(kGpsCoClockSection, co_tms_rows::kCrystalCheck.key));
    }
    m_maxFrequencyPpm = reader.Real(kMaxFrequencyRow);
    m_minFrequencyPpm = reader.Real(kMinFrequencyRow);
    m_maxTemperature = reader.Real(kMaxTemperatureRow);
    m_minTemperature = reader.Real(kMinTemperatureRow);
    // The limits of the fitted coefficients are those of the co-TMS items in the same section.
    m_maxC0 = reader.Real(co_tms_rows::kMaxC0);
    m_minC0 = reader.Real(co_tms_rows::kMinC0);
    m_maxC1 = reader.Real(co_tms_rows::kMaxC1);
    m_minC1 = reader.Real(co_tms_rows::kMinC1);
    for (size_t i = 0; i < kMeasurementTableSize; ++i) {
        m_txOnDurationMs[i] = static_cast<uint32_t>(reader.Integer(
            kTxOnDurationRow, std::to_string(i).c_str(), i == 0 ? kFirstHeatingMs : kHeatingMs));
    }
    m_freqFetchDelayMs = static_cast<uint32_t>(reader.Integer(kFreqFetchDelayRow));
    m_steps = reader.Integer(kStepsRow);
    const int32_t band = reader.Integer(kBandRow);
    m_channelShift = reader.Integer(kChannelShiftRow);
    m_measureAfterAfc = reader.Text(kMeasureAfterAfcRow) == "Y";
    if (band == -1 || band == 0) {
        m_band = 0;
        for (uint32_t n = 1; n <= 4; ++n) {
            if ((GetBankMask() >> n & 1u) != 0) {
                m_band = n;
                break;
            }
        }
        if (m_band == 0) {
            LogError(id, "BAND support (%d)!", band);
            Fail(1002, ErrorDetailSectionKeyword(kGpsCoClockSection, "GPSCOCLOCK_BAND"));
        }
    } else {
        m_band = static_cast<uint32_t>(band);
    }
    static const int32_t kArfcnDefaults[5] = {0, 128, 0, 700, 660};
    for (size_t b = 1; b <= 4; ++b) {
        m_measuringArfcn[b] = static_cast<uint32_t>(reader.Integer(
            InSection(gsm_rows::kC0Arfcn[b], kGpsCoClockSection), nullptr, kArfcnDefaults[b]));
    }
    // The heating burst's ARFCN goes out in 16 bits: a shift past them would wrap it.
    const int64_t heatingArfcn = static_cast<int64_t>(MeasuringArfcn()) + m_channelShift;
    if (heatingArfcn < 0 || heatingArfcn > 0xFFFF) {
        reader.Refuse(kChannelShiftRow, nullptr, std::to_string(m_channelShift),
                      "the heating ARFCN leaves 16 bits");
    }
    m_pointCount = m_steps;
}

void CGpsCoClockClass::PopulateInitialValues() {
    Log(GetHandleId(), "CGpsCoClockClass::PopulateInitialValues()");
    TIniFile* ini = Owner().GetIni();
    if (ini != nullptr) {
        m_c0 = static_cast<float>(
            ini->ReadFloat(kGpsCoClockCoefficientsSection, kGpsCoClockValueNames[0], 0.0));
        m_c1 = static_cast<float>(
            ini->ReadFloat(kGpsCoClockCoefficientsSection, kGpsCoClockValueNames[1], 0.0));
    }
}

uint32_t CGpsCoClockClass::MeasuringArfcn() const {
    return m_band <= 4 ? m_measuringArfcn[m_band] : 0;
}

void CGpsCoClockClass::CheckPointRoom() {
    const uint16_t start = Owner().GetCoClockPointCount();
    if (start + m_steps > kMeasurementTableSize) {
        const std::string detail = std::string(kGpsCoClockSection) +
                                   ": GPSCOCLOCK_STEPS = " + std::to_string(m_steps) + " (" +
                                   std::to_string(start) + " points measured, at most 12 in all)";
        LogError(GetHandleId(), "%s", detail.c_str());
        Fail(1002, detail);
    }
}

void CGpsCoClockClass::SelectBand1900() {
    const int select1900 = m_band == 4 ? 1 : 0;
    Calls()
        .WithFailureLine(GetHandleId(), "Select Band1900 (%d)", select1900)
        .QUOR_Rf_SelectFrequencyBand1900_Ex_r(static_cast<int>(GetHandleId()), kBandSelectTimeoutMs,
                                              select1900);
}

void CGpsCoClockClass::PresetInstrument(uint32_t band, uint32_t arfcn, uint32_t pcl) {
    S_GGE_CRYSTAL_AFC_PRESETTING setting{};
    setting.band = static_cast<int32_t>(band);
    setting.channel = static_cast<int32_t>(arfcn);
    setting.pcl = static_cast<int32_t>(pcl);
    setting.tsc = GetTrainingSequence();
    setting.measurementCount = 5;
    setting.windowHz = 5000.0;
    Calls().VANTIX_GGE_CrystalAFC_PreSettings_r(static_cast<int>(GetHandleId()), &setting);
}

void CGpsCoClockClass::TransmitOnce(uint32_t arfcn, uint32_t pcl, bool measuring, uint32_t index,
                                    float* temperature, double* hz) {
    const int id = static_cast<int>(GetHandleId());
    try {
        Burst(arfcn, pcl, measuring, index, temperature, hz);
    } catch (const CQuorErrorStatus&) {
        // The GSM test mode ends with the attempt, whatever its outcome.
        const CQUORCalLibTargetGsmRfStopHelper stop(GetHandleId());
        throw;
    }
    Calls().QUOR_Rf_Stop_Ex_r(id, kStopTimeoutMs);
}

void CGpsCoClockClass::Burst(uint32_t arfcn, uint32_t pcl, bool measuring, uint32_t index,
                             float* temperature, double* hz) {
    const int id = static_cast<int>(GetHandleId());
    RfMultiSlotTxExReq request{};
    request.arfcn = static_cast<uint16_t>(measuring ? arfcn : arfcn + m_channelShift);
    request.tsc = GetTrainingSequence();
    request.slotSelection = static_cast<uint8_t>(measuring ? kMeasuringSlots : kHeatingSlots);
    for (auto& level : request.powerLevel) {
        level = static_cast<uint16_t>(pcl);
    }
    for (auto& value : request.codingScheme) {
        value = 1;
    }
    request.frames = -99;
    request.afcDac = static_cast<uint16_t>(GetStoredAfcDac());
    if (!measuring) {
        Calls().QUOR_Rf_MultiSlot_TX_Ex1_r(id, kCommandTimeoutMs, &request);
        PauseMilliseconds(m_txOnDurationMs[index]);
        return;
    }
    PauseMilliseconds(m_freqFetchDelayMs);
    if (m_capability.degreeMode) {
        Calls().QUOR_Rf_MultiSlot_TX_Ex1_r(id, kCommandTimeoutMs, &request);
        uint8_t flag = 0;
        MMRfCoTmsDegreeCnf confirm{};
        Calls()
            .WithFailureLine(GetHandleId(), "QUOR_MMRf_QueryCoTmsDegree_r Error")
            .QUOR_MMRf_QueryCoTmsDegree_r(id, kCommandTimeoutMs, &flag, &confirm);
        *temperature = static_cast<float>(confirm.degreeX1024) * 0.0009765625f;
        Log(GetHandleId(),
            "AUXADC value = %u, equal to %f degree Celcius, degree Celcius query from L1",
            confirm.auxAdc, *temperature);
    } else {
        unsigned short auxAdc = 0;
        Calls().QUOR_Rf_MultiSlot_TX_Ex_AuxADCRead_r(id, kCommandTimeoutMs, &request, &auxAdc);
        *temperature = ConvertAuxAdcToRatio(auxAdc);
    }
    Calls().VANTIX_GGE_CrystalAFC_Iteration_r(id, hz);
    JudgeInstrumentReading(GetHandleId(), m_errorStatus, "VANTIX_GGE_CrystalAFC_Iteration_r", *hz,
                           kFrequencyErrorReadingHz);
}

void CGpsCoClockClass::TransmitAndMeasure(uint32_t arfcn, uint32_t pcl, bool measuring,
                                          uint32_t index, float* temperature, double* hz) {
    TIniFile* cfg = Owner().GetCfg();
    int retries = ConfigReader(cfg, m_errorStatus).Integer(kRetryRow);
    if (retries == 0 && cfg->ReadInteger("Instrument Address Setting", "Special Setting", 0) != 0) {
        retries = 2;
    }
    Log(GetHandleId(), "Total(CGpsCoClockClass) try count[%d]", retries + 1);
    for (int attempt = 0;; ++attempt) {
        try {
            TransmitOnce(arfcn, pcl, measuring, index, temperature, hz);
            return;
        } catch (const CQuorErrorStatus& error) {
            if (attempt >= retries) {
                throw;
            }
            LogError(GetHandleId(), "Total retry count[%d], Retry index[%d], Got error : %s",
                     retries + 1, attempt, error.GetStatusText());
        }
    }
}

void CGpsCoClockClass::Measure(uint32_t arfcn, uint32_t pcl, uint8_t index) {
    const uint32_t id = GetHandleId();
    Log(id, "CGpsCoClockClass::Measure()");
    float temperature = 0.0f;
    double hz = 0.0;
    TransmitAndMeasure(arfcn, pcl, false, index, &temperature, &hz);
    TransmitAndMeasure(arfcn, pcl, true, index, &temperature, &hz);
    double carrierMHz = 0.0;
    if (GetGsmCarrierFrequency(m_band, arfcn, false, &carrierMHz, id) != 0) {
        Fail(1002, "Failed to get GSM center freq with Band and ARFCN");
    }
    const std::optional<float> ppm = ConvertHzToPpm(hz, carrierMHz);
    if (!ppm || !std::isfinite(*ppm) || !std::isfinite(temperature)) {
        Fail(3000, "CGpsCoClockClass::Measure");
    }
    Owner().SetTemperatureValue(index, temperature);
    Owner().SetFrequencyValue(index, *ppm);
    Log(id, "CGpsCoClockClass::m_fTemperature[%d]: %f", index, Owner().GetTemperatureValue(index));
    Log(id, "CGpsCoClockClass::m_fFrequency[%d]: %f", index, Owner().GetFrequencyValue(index));
}

void CGpsCoClockClass::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CGpsCoClockClass::StartCalibration ()");
    Owner().CheckIfUserTerminate();
    S_MMRF_UE_CAPABILITY mmrf{};
    m_capability = GpsCoClockCapabilityOf(*Owner().GetMmrfUeCapability(&mmrf));
    CheckPointRoom();
    SelectBand1900();
    SwitchAndConfigTxPort(m_band);
    PresetInstrument(m_band, MeasuringArfcn(), Pcl());
    const uint16_t start = Owner().GetCoClockPointCount();
    m_firstClockMs = ProcessClockMs();
    for (int i = start; i < start + m_steps; ++i) {
        Measure(MeasuringArfcn(), Pcl(), static_cast<uint8_t>(i));
    }
    m_lastClockMs = ProcessClockMs();
    m_pointCount = m_steps + start;
    if (m_capability.coTmsVersion == 3 || m_capability.coTmsVersion == 4) {
        m_t0 = m_capability.t0;
        Log(id, "[T0] = [%f]", m_t0);
    }
    if (m_capability.coTmsData) {
        MMRfCoTmsDataV3Cnf confirm{};
        Calls()
            .WithFailureLine(id, "Get Co-TMS data fail!")
            .QUOR_MMRf_GetCoTmsDataV3_r(static_cast<int>(id), kCommandTimeoutMs, &confirm);
        float coefficients[4];
        CoTmsCoefficientsOf(confirm, coefficients);
        m_c0 = coefficients[0];
        m_c1 = coefficients[1];
        m_c2 = coefficients[2];
        m_c3 = coefficients[3];
        Log(id, "[C0, C1, C2, C3, T0] = [%f, %f, %f, %f, %f]", m_c0, m_c1, m_c2, m_c3, m_t0);
    }
    float temperatures[kMeasurementTableSize];
    float frequencies[kMeasurementTableSize];
    for (uint8_t i = 0; i < kMeasurementTableSize; ++i) {
        temperatures[i] = Owner().GetTemperatureValue(i);
        frequencies[i] = Owner().GetFrequencyValue(i);
    }
    const float known[2] = {m_c2, m_c3};
    float fitted[2] = {0.0f, 0.0f};
    const bool degrees = m_capability.degreeMode;
    const bool fit = degrees ? CalcC0C1FromTemperature(m_t0, known, temperatures, frequencies,
                                                       m_pointCount, fitted)
                             : CalcC0C1FromVoltageRatio(m_t0, known, temperatures, frequencies,
                                                        m_pointCount, fitted);
    if (!fit) {
        LogError(id, degrees ? "CO_CLK_LS_TEMP return fail!" : "CO_CLK_LS return fail!");
        Fail(3000, degrees ? "CO_CLK_LS_TEMP" : "CO_CLK_LS");
    }
    for (size_t i = 0; i < kMeasurementTableSize; ++i) {
        Log(id,
            degrees ? "Temp (unit: degree Celcius): [%f], Freq_err (unit: ppm): [%f]"
                    : "Temp (unit: voltage ratio): [%f], Freq_err (unit: ppm): [%f]",
            temperatures[i], frequencies[i]);
    }
    m_c0 = fitted[0];
    m_c1 = fitted[1];
    Log(id, "C0C1: [%f, %f]", m_c0, m_c1);
}

void CGpsCoClockClass::StartCheck() {
    const uint32_t id = GetHandleId();
    Log(id, "CGpsCoClockClass::StartCheck");
    Owner().ReportLine(kReportSection, "%s", "[GPS CO-CLOCK C0&C1 Evaluation]");
    Owner().SummaryLine("%s", "[GPS CO-CLOCK C0&C1 Evaluation]");
    bool pass = true;
    for (int i = 0; i < m_pointCount && i < kMeasurementTableSize; ++i) {
        const float temperature = Owner().GetTemperatureValue(static_cast<uint8_t>(i));
        const float frequency = Owner().GetFrequencyValue(static_cast<uint8_t>(i));
        if (!m_capability.degreeMode &&
            !(temperature >= m_minTemperature && temperature <= m_maxTemperature)) {
            LogError(id, "Step(%d): temperaure check fail, %f not in(%f, %f).", i, temperature,
                     m_minTemperature, m_maxTemperature);
            m_errorStatus.SetError(4000, "Temperaure");
            pass = false;
        }
        if (!(frequency >= m_minFrequencyPpm && frequency <= m_maxFrequencyPpm)) {
            LogError(id, "Step(%d): frequency check fail, %f not in(%f, %f).", i, frequency,
                     m_minFrequencyPpm, m_maxFrequencyPpm);
            m_errorStatus.SetError(4000, "Frequency");
            pass = false;
        }
    }
    const auto judge = [&](float value, double minimum, double maximum, const char* name) {
        const bool ok =
            value >= static_cast<float>(minimum) && value <= static_cast<float>(maximum);
        if (!ok) {
            LogError(id, "%s check fail, %f not in(%f, %f).", name, value, minimum, maximum);
            m_errorStatus.SetError(4000, name);
            pass = false;
        }
        Owner().ReportLine(kReportSection, "%s, %f, MIN, %f, MAX %f, %s", name,
                           static_cast<double>(value), minimum, maximum, ok ? "PASS" : "FAIL");
        Owner().SummaryLine("GPS_%s, %f, %f, %f", name, minimum, static_cast<double>(value),
                            maximum);
    };
    judge(m_c0, m_minC0, m_maxC0, "C0");
    judge(m_c1, m_minC1, m_maxC1, "C1");
    char sentence[1024];
    int used = std::snprintf(sentence, sizeof sentence, "$PKVRXFT, %f , %f, %.1f", m_c0, m_c1,
                             static_cast<double>(m_lastClockMs - m_firstClockMs) / 1000.0);
    for (int i = 0; i < m_pointCount && i < kMeasurementTableSize && used > 0 &&
                    static_cast<size_t>(used) < sizeof sentence;
         ++i) {
        used += std::snprintf(sentence + used, sizeof sentence - static_cast<size_t>(used),
                              ", %f, %f", Owner().GetTemperatureValue(static_cast<uint8_t>(i)),
                              Owner().GetFrequencyValue(static_cast<uint8_t>(i)));
    }
    Log(id, "%s", sentence);
    if (!pass) {
        throw m_errorStatus;
    }
}

float CGpsCoClockClass::FirstTemperature() {
    if (m_haveRecordTemperatures) {
        return m_initU;
    }
    return Owner().GetTemperatureValue(0);
}

float CGpsCoClockClass::LastTemperature() {
    if (m_haveRecordTemperatures) {
        return m_lastU;
    }
    // Without points (the cal-data use) the last point is the first.
    const int last = m_pointCount > 0 ? m_pointCount - 1 : 0;
    return Owner().GetTemperatureValue(static_cast<uint8_t>(last < 12 ? last : 11));
}

std::array<float, kGpsCoClockValueCount> CGpsCoClockClass::KeptValues() {
    return {m_c0, m_c1, FirstTemperature(), LastTemperature()};
}

void CGpsCoClockClass::WriteCalibrationData() {
    Log(GetHandleId(), "CGpsCoClockClass::WriteCalibrationData()");
    TIniFile* file = Owner().GetCalibrationResult();
    if (file != nullptr) {
        const std::array<float, kGpsCoClockValueCount> values = KeptValues();
        for (size_t i = 0; i < kGpsCoClockValueCount; ++i) {
            file->WriteFloat(kGpsCoClockCoefficientsSection, kGpsCoClockValueNames[i], values[i],
                             -1);
        }
    }
    WriteNvram();
}

}  // namespace QUORCalibrationLibrary
