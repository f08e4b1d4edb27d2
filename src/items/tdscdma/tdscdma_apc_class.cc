/*
 * Calibrates the phone's Tx power: it transmits at given DACs, reads the power from the instrument
 * and corrects the DACs until the powers meet their targets. Each NV band has one record, filled
 * from the INI file, sent to the phone, changed by the measurements, then saved and checked
 * against CFG limits. Configuration and initial values have to be loaded before calibration
 * starts. The Arrange and Evaluate methods serve the fast-hopping flow on the same records: one
 * lays out the transmit steps, the other reads the results back by position, so the two must
 * agree.
 */
#include "items/tdscdma/tdscdma_apc_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/reading_judgement.h"
#include "items/base/tdscdma/quor_cal_lib_target_tdscdma_rf_stop_helper.h"
#include "items/base/tdscdma/tdscdma_tpc_config_rows.h"
#include "items/tdscdma/tdscdma_agc_class.h"
#include "items/tdscdma/tdscdma_tx_units.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {}  // namespace

// Indexed by NV band like kTxDacLids and m_records, so these lists must keep the same order. The
// same section name is used to read the initial values and to write the results.
const char* const kTdscdmaTpcSections[kTdscdmaNvBandCount] = {
    "TDSCDMA 1850-1930MHz TPC", "TDSCDMA 2010-2025MHz TPC", "TDSCDMA 1930-1990MHz TPC",
    "TDSCDMA 2570-2620MHz TPC", "TDSCDMA 2300-2400MHz TPC"};

namespace {

constexpr const char* const kTxDacLids[kTdscdmaNvBandCount] = {
    "NVRAM_EF_ZEB_TL1_TXDAC_BAND33_35_37_39_LID", "NVRAM_EF_ZEB_TL1_TXDAC_BAND34_LID",
    "NVRAM_EF_ZEB_TL1_TXDAC_BAND36_LID", "NVRAM_EF_ZEB_TL1_TXDAC_BAND38_LID",
    "NVRAM_EF_ZEB_TL1_TXDAC_BAND40_LID"};
constexpr const char* const kPaModeNames[kTdscdmaPaModes] = {"PA high mode", "PA middle mode",
                                                             "PA low mode"};
constexpr const char* const kCheckModeNames[kTdscdmaPaModes] = {" High PA mode", " Middle PA mode",
                                                                " Low PA mode"};
constexpr const char kReportSection[] = "[TDSCDMA APC Calibration]";
constexpr unsigned int kCommandTimeoutMs = 3000;
constexpr uint32_t kApcStart = 869;
constexpr uint32_t kApcDone = 874;
constexpr int kMeasureAttempts = 5;
// Counts the corrections after a first measurement, so one search takes at most 31 measurements.
constexpr int kSwitchingAdjustments = 30;
constexpr uint16_t kMaxDac = 0xFFFF;
constexpr uint32_t kHigh = 0;
constexpr uint32_t kMiddle = 1;
constexpr uint32_t kLow = 2;

// A DAC the search computed in wide arithmetic, held to the phone's 16-bit field: a saturated
// PA must not wrap the DAC around to full power.
uint16_t ClampDac(int64_t dac) {
    return static_cast<uint16_t>(std::clamp<int64_t>(dac, 0, kMaxDac));
}

// The points a mode uses: its DACs up to the first 0.
uint32_t LeadingPoints(const uint16_t (&dacs)[kTdscdmaTxPoints]) {
    // The DACs {600, 500, 0, 400} give 2: a 0 ends the list, and an entry behind it is not used.
    uint32_t points = 0;
    while (points < kTdscdmaTxPoints && dacs[points] != 0) {
        ++points;
    }
    return points;
}

// Zero counts as a bound for a second reason: LeadingPoints takes a DAC of 0 as the end of the
// list.
bool DacAtBound(uint16_t dac) {
    return dac == 0 || dac == kMaxDac;
}

int64_t DacStep(double targetDb, double powerDb) {
    return static_cast<int64_t>(std::trunc((targetDb - powerDb) * 32.0));
}

}  // namespace

CTdscdmaApcClass::CTdscdmaApcClass(IItemHandle* owner, uint32_t handleId,
                                   bool constructVirtualBases)
    : ITdscdmaApcInterface(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- TDSCDMA APC start --------------";
    m_endBanner = "--------------- TDSCDMA APC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kApcStart);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(kApcDone);
    m_displayName = kReportSection;
    m_reportManager.SetReportSection(kReportSection);
    m_errorStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    // Every NV band gets its image here, supported or not, so the write can use m_images[band]
    // without a null test. Support is asked for later, band by band.
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        m_images[band] =
            std::make_unique<NvramRecordImage>(handleId, kTxDacLids[band], m_errorStatus);
    }
}

CTdscdmaApcClass::~CTdscdmaApcClass() = default;

bool CTdscdmaApcClass::IsBandSupported(uint32_t band) const {
    return IsTDANVBandSupported(m_handleId, band, m_bandMask);
}

// The flag decides where the sub-band compensations come from: with it set they start at 0 and are
// measured, without it the INI file's values stay.
bool CTdscdmaApcClass::IsSubbandCalibrationOn() const {
    return Owner().GetStartConfig().Flag(START_FLAG_TDSCDMA_APC_OPTION);
}

// Needs m_ranges to be filled by Get_NvFreqRangeSupport. The sum is formed in a wider type than 16
// bits and cannot wrap; a range of 10050 to 10125 gives 10087, the half being dropped.
uint16_t CTdscdmaApcClass::MidUarfcn(uint32_t band) const {
    return static_cast<uint16_t>((m_ranges.low[band] + m_ranges.high[band]) / 2u);
}

// Records hold powers in 1/32 dB, so a stored 704 is 22.0 dBm. The value is the INI file's until a
// measurement of the point replaces it.
double CTdscdmaApcClass::GetMidChannelPower(uint32_t band, uint32_t paMode, uint32_t point) {
    Log(m_handleId,
        "CTdscdmaApcClass::GetMidChannelPower(): band(%d), pa_mode(%d), pa_data_index(%d)", band,
        paMode, point);
    return m_records[band].power[paMode][point] / 32.0;
}

// The sampler is made at the first traced sample and then kept, so runs without the trace never
// create it.
void CTdscdmaApcClass::SampleTemperatureIfTraced() {
    if (!m_temperatureTrace) {
        return;
    }
    if (!m_temperature) {
        m_temperature = std::make_unique<CQUORCalLibTargetZebTempAcquireHelper>(
            m_handleId, TdscdmaCapability().capability);
    }
    try {
        m_temperature->SampleTemperature();
    } catch (const CQuorErrorStatus& failure) {
        // The sampler fails through its own status; the item's carries the cause on.
        m_errorStatus.SetError(failure.GetCode(), failure.GetDetail());
        throw m_errorStatus;
    }
}

// GetCalibrationBand comes first, before the per-band values. The limits are read for every NV
// band, supported or not. A missing list entry gives a limit of 0.0 on that side, so a band to be
// calibrated needs full lists in the CFG or its check can fail on a good reading.
void CTdscdmaApcClass::ParseCalibrationConfig() {
    namespace rows = tdscdma_rows;
    Log(m_handleId, "CTdscdmaApcClass::ParseCalibrationConfig()");
    GetCalibrationBand();
    ConfigReader reader(Owner().GetCfg(), m_errorStatus);
    m_delta = reader.Real(rows::kApcDelta);
    m_paModeNum = static_cast<uint8_t>(reader.Integer(rows::kApcModeNum));
    m_temperatureTrace = reader.Flag(rows::kTemperatureTrace);
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        const char* name = kTdscdmaSubbandNames[band];
        for (uint32_t mode = 0; mode < kTdscdmaPaModes; ++mode) {
            const std::vector<double> maximum =
                reader.RealList(rows::kMaxTxPower[mode], name, kTdscdmaTxPoints);
            const std::vector<double> minimum =
                reader.RealList(rows::kMinTxPower[mode], name, kTdscdmaTxPoints);
            // A list shorter than the points leaves the rest of the limits at 0.
            for (size_t i = 0; i < kTdscdmaTxPoints; ++i) {
                m_maxPower[band][mode][i] = i < maximum.size() ? maximum[i] : 0.0;
                m_minPower[band][mode][i] = i < minimum.size() ? minimum[i] : 0.0;
            }
        }
        const std::vector<double> maximum =
            reader.RealList(rows::kMaxFreqComp, name, kTdscdmaSubbands);
        const std::vector<double> minimum =
            reader.RealList(rows::kMinFreqComp, name, kTdscdmaSubbands);
        for (size_t s = 0; s < kTdscdmaSubbands; ++s) {
            m_maxFreqComp[band][s] = s < maximum.size() ? maximum[s] : 0.0;
            m_minFreqComp[band][s] = s < minimum.size() ? minimum[s] : 0.0;
        }
        m_wantedPowerOffset[band] = reader.Real(rows::kWantedPowerOffset, name);
    }
    // Lets MidUarfcn and SubbandMeasuringPoints work after a parse alone; StartCalibration reads
    // the ranges again before it measures.
    Get_NvFreqRangeSupport(&m_ranges);
}

// The phone is written only when the INI file was read for every supported band, so a missing
// section sends it nothing. The exception carries the status that the failing step left in
// m_errorStatus.
void CTdscdmaApcClass::PopulateInitialValues() {
    Log(m_handleId, "CTdscdmaApcClass::PopulateInitialValues()");
    if (!QUOR_TD_APC_CAL_INI_Proc(true) || !QUOR_TD_APC_CAL_NV_Write()) {
        throw m_errorStatus;
    }
}

// The result file is written first; if that fails, the phone's NVRAM is left as it was.
void CTdscdmaApcClass::WriteCalibrationData() {
    Log(m_handleId, "CTdscdmaApcClass::WriteCalibrationData()");
    if (!QUOR_TD_APC_CAL_INI_Proc(false) || !QUOR_TD_APC_CAL_NV_Write()) {
        throw m_errorStatus;
    }
}

// Stops at the first supported band that fails; the bands before it have already been read or
// written. Unsupported bands are passed over and do not count as failures.
bool CTdscdmaApcClass::QUOR_TD_APC_CAL_INI_Proc(bool read) {
    Log(m_handleId, "CTdscdmaApcClass::QUOR_TD_APC_CAL_INI_Proc()");
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (IsBandSupported(band) &&
            !QUOR_TD_APC_CAL_INI_Proc_SingleBand(band, m_records[band], read)) {
            return false;
        }
    }
    return true;
}

bool CTdscdmaApcClass::QUOR_TD_APC_CAL_NV_Write() {
    Log(m_handleId, "CTdscdmaApcClass::QUOR_TD_APC_CAL_NV_Write()");
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (IsBandSupported(band) && !QUOR_TD_APC_CAL_NV_Write_SingleBand(band, m_records[band])) {
            return false;
        }
    }
    return true;
}

// One method for both directions keeps the INI section and the result file in step: with read set
// it fills the record, else it writes the record out under the same section. It returns false with
// the status set: 2000 for a missing section or INI file, 3000 for a result file that is missing
// or could not be written.
bool CTdscdmaApcClass::QUOR_TD_APC_CAL_INI_Proc_SingleBand(uint32_t band,
                                                           TdscdmaTxDacRecord& record, bool read) {
    namespace rows = tdscdma_rows;
    Log(m_handleId,
        "CTdscdmaApcClass::QUOR_TD_APC_CAL_INI_Proc_SingleBand(): Band(%d), initialize (%d)", band,
        read);
    const char* section = kTdscdmaTpcSections[band];
    Log(m_handleId, "CTdscdmaApcClass::QUOR_TD_APC_CAL_INI_Proc_SingleBand(): %s", section);
    if (read) {
        TIniFile* ini = Owner().GetIni();
        if (ini == nullptr || !ini->SectionExists(section)) {
            m_errorStatus.SetError(2000, ErrorDetailSection(section).c_str());
            return false;
        }
        ConfigReader reader(ini, m_errorStatus);
        // Converts a list in dB to the record's 1/32 dB, so 22.5 becomes 720. A list shorter than
        // count leaves the rest at 0, so nothing from an earlier read stays in the record.
        auto realsX32 = [&](const ConfigRow& row, const char* mode, size_t count, int16_t* out) {
            const std::vector<double> values =
                reader.RealList(InSection(row, section), mode, count);
            for (size_t i = 0; i < count; ++i) {
                out[i] = i < values.size() ? TdscdmaX32(values[i]) : 0;
            }
        };
        const bool subbandCalibration = IsSubbandCalibrationOn();
        for (uint32_t mode = 0; mode < kTdscdmaPaModes; ++mode) {
            const char* name = kPaModeNames[mode];
            const std::vector<int32_t> dacs =
                reader.IntegerList(InSection(rows::kTxVgaDac, section), name, kTdscdmaTxPoints);
            for (size_t i = 0; i < kTdscdmaTxPoints; ++i) {
                record.vgaDac[mode][i] = static_cast<uint16_t>(i < dacs.size() ? dacs[i] : 0);
            }
            // Remembers the number of points before calibration can change the DACs; CheckBands
            // needs it to report a point whose DAC has since become 0.
            m_configuredPoints[band][mode] = LeadingPoints(record.vgaDac[mode]);
            realsX32(rows::kTxPointPower, name, kTdscdmaTxPoints, record.power[mode]);
            realsX32(rows::kTxSubbandCompensation, name, kTdscdmaSubbands,
                     record.subbandCompensation[mode]);
            // Drops the INI file's compensations when they are going to be measured. SubbandCal
            // does not write the sub-band that holds the mid channel, so that one keeps this 0, as
            // the reference the others are compared with.
            if (subbandCalibration) {
                std::fill(std::begin(record.subbandCompensation[mode]),
                          std::end(record.subbandCompensation[mode]), int16_t{0});
            }
            realsX32(rows::kTxTemperatureCompensation, name, 8,
                     record.temperatureCompensation[mode]);
        }
        // A 0 ends the sub-band list, so a short list in the INI file just means fewer sub-bands.
        const std::vector<int32_t> maxima = reader.IntegerList(
            InSection(rows::kSubbandMaxUarfcn, section), nullptr, kTdscdmaSubbands);
        for (size_t s = 0; s < kTdscdmaSubbands; ++s) {
            record.subbandMaxUarfcn[s] = static_cast<uint16_t>(s < maxima.size() ? maxima[s] : 0);
        }
        record.start1 = static_cast<uint16_t>(reader.Integer(InSection(rows::kTxStart1, section)));
        record.end1 = static_cast<uint16_t>(reader.Integer(InSection(rows::kTxEnd1, section)));
        record.start2 = static_cast<uint16_t>(reader.Integer(InSection(rows::kTxStart2, section)));
        record.end2 = static_cast<uint16_t>(reader.Integer(InSection(rows::kTxEnd2, section)));
        record.maxPower = TdscdmaX32(reader.Real(InSection(rows::kTxMaxPower, section)));
        record.maxPowerDac =
            static_cast<uint16_t>(reader.Integer(InSection(rows::kTxMaxVgaDac, section)));
        return true;
    }
    TIniFile* file = Owner().GetCalibrationResult();
    if (file == nullptr) {
        m_errorStatus.SetError(3000, "QUOR_TD_APC_CAL_INI_Proc_SingleBand");
        return false;
    }
    bool written = true;
    auto put = [&](const std::string& key, const std::string& value) {
        // The write stands before the && so that it runs even after an earlier key failed. The
        // other keys still reach the file, and a single failure keeps the result false.
        written =
            file->WriteString(section, key.c_str(), value.c_str()) == E_INI_FILE_OK && written;
    };
    for (uint32_t mode = 0; mode < kTdscdmaPaModes; ++mode) {
        const std::string name = kPaModeNames[mode];
        put("VGA DAC, " + name, JoinArrayToString(record.vgaDac[mode], kTdscdmaTxPoints, ","));
        put("Power, " + name, TdscdmaDb5List(record.power[mode], kTdscdmaTxPoints));
        put("Subband power compensation, " + name,
            TdscdmaDb5List(record.subbandCompensation[mode], kTdscdmaSubbands));
        put("Temperature compensation, " + name,
            TdscdmaDb5List(record.temperatureCompensation[mode], 8));
    }
    put("Subband Max UARFCN", JoinArrayToString(record.subbandMaxUarfcn, kTdscdmaSubbands, ","));
    put("START1", std::to_string(record.start1));
    put("END1", std::to_string(record.end1));
    put("START2", std::to_string(record.start2));
    put("END2", std::to_string(record.end2));
    put("Max Power", TdscdmaDb5(record.maxPower));
    put("Max VGA DAC", std::to_string(record.maxPowerDac));
    if (!CheckCalibrationDataWritten(m_handleId, written, section)) {
        m_errorStatus.SetError(3000, "QUOR_TD_APC_CAL_INI_Proc_SingleBand");
        return false;
    }
    return true;
}

bool CTdscdmaApcClass::QUOR_TD_APC_CAL_NV_Write_SingleBand(uint32_t band,
                                                           TdscdmaTxDacRecord& record) {
    Log(m_handleId,
        "CTdscdmaApcClass::QUOR_TD_APC_CAL_NV_Write_SingleBand(): band(%d), txdacData(%X)", band,
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(&record)));
    return WriteComposedRecord(
        *m_images[band], "QUOR_NVRAM_Compose_TD_A_TxDacData_r",
        [&](uint8_t* bytes, uint32_t length) {
            // Handed back: the record image fails the compose through the item's status.
            return ReturnedCalls().QUOR_NVRAM_Compose_TD_A_TxDacData_r(static_cast<int>(m_handleId),
                                                                       &record, bytes, length);
        },
        "QUORCalibrationLibrary::CTdscdmaApcClass::QUOR_TD_APC_CAL_NV_Write_SingleBand");
}

// Runs the three steps in their needed order: the buffer must exist before the compose command
// fills it, and only a composed record may be written. A failure in one skips those after it and
// comes back as false, with the status already reported to the handle. The compose call is passed
// in, so a record of another layout can use the same path.
bool CTdscdmaApcClass::WriteComposedRecord(
    NvramRecordImage& image, const char* composeCommand,
    const std::function<QUOR_RESULT(uint8_t*, uint32_t)>& compose, const char* qualifiedName) {
    const bool written = RunReportingToHandle([&] {
        image.Allocate();
        image.Apply(composeCommand, compose);
        image.Write();
    });
    if (!written) {
        LogError(m_handleId, "%s() %s", qualifiedName, m_errorStatus.GetStatusText());
    }
    return written;
}

// On entry *power is the expected power, on return the last reading. With check set, a reading
// outside the limits is taken again, up to five times in all. If the fifth is still outside, the
// method returns true with that reading, since only a failed command or a rejected reading counts
// as failure; the limits are judged again in CheckBands.
bool CTdscdmaApcClass::TDA_TPC_Measure(const TdscdmaTpcMeasureRequest& request, double maximum,
                                       double minimum, double* power) {
    const bool measured = RunReportingToHandle([&] {
        const int id = static_cast<int>(m_handleId);
        Log(m_handleId,
            "CTdscdmaApcClass::TDA_TPC_Measure(): UARFCN(%d), apc_data(%d), "
            "pa_mode(%d:0/H,1/M,2/L)",
            request.uarfcn, request.apcDac, request.paMode);
        // Taken once before the loop, because *power is overwritten by the first reading. The cast
        // cuts to whole dBm, so 22.7 is passed as 22.
        const auto expected = static_cast<int32_t>(*power);
        for (int attempt = 0; attempt < kMeasureAttempts; ++attempt) {
            // Lives for one attempt and is created before the transmission starts, so it is in
            // place while the commands below can still throw.
            CQUORCalLibTargetTdscdmaRfStopHelper stop(m_handleId);
            Calls().ZEB_CAL_apc_start_r(id, kCommandTimeoutMs, request.uarfcn, 0,
                                        static_cast<unsigned char>(request.paMode), request.apcDac,
                                        2, 0);
            const TdscdmaApcMeasurement measurement{request.uarfcn, expected};
            double value = 0.0;
            Calls().VANTIX_TDSCDMA_APC_FetchResult_r(id, &measurement, &value);
            // Judged before the value is copied to *power or compared with the limits, so a
            // reading this call rejects is not used.
            JudgeInstrumentReading(m_handleId, m_errorStatus, "VANTIX_TDSCDMA_APC_FetchResult_r",
                                   value, kTxPowerReadingDbm);
            // A transmission that did not stop would run into the next attempt's set-up.
            stop.TakeOver();
            Calls().ZEB_CAL_stop_r(id, 3000);
            *power = value;
            Log(m_handleId, "TX Power = (%.5f)", value);
            // With check at 0 the first reading is taken whatever the limits are. Limits are
            // inclusive on both sides.
            if (request.check == 0 || (minimum <= value && value <= maximum)) {
                break;
            }
            LogWarning(m_handleId,
                       "Target < power = (%.5f) can not meet the goal [%.2f, %.2f], so try again.",
                       value, minimum, maximum);
        }
        // Sampled once per measurement, after the transmission has been stopped, and not once per
        // attempt.
        SampleTemperatureIfTraced();
    });
    if (!measured) {
        LogError(m_handleId, "%s() %s", "QUORCalibrationLibrary::CTdscdmaApcClass::TDA_TPC_Measure",
                 m_errorStatus.GetStatusText());
    }
    return measured;
}

// Turns the false of TDA_TPC_Measure into an exception, so the calibration steps can use the
// returned power directly.
double CTdscdmaApcClass::Measure(const TdscdmaTpcMeasureRequest& request, double maximum,
                                 double minimum, double expected) {
    double power = expected;
    if (!TDA_TPC_Measure(request, maximum, minimum, &power)) {
        throw m_errorStatus;
    }
    return power;
}

// Moves the DAC until the measured power is within m_delta of the target, correcting by the
// remaining error each time. With a target of 16.0, a reading of 15.0 at DAC 400 leads to 432.
// After the last allowed correction, the final DAC and power are stored even if the window was not
// reached.
void CTdscdmaApcClass::SearchSwitchingPoint(uint32_t band, uint32_t paMode, uint32_t point,
                                            uint16_t uarfcn, double target, int64_t startDac,
                                            const char* label, const char* resultLine) {
    TdscdmaTpcMeasureRequest request;
    request.uarfcn = uarfcn;
    request.paMode = paMode;
    request.apcDac = ClampDac(startDac);
    double power = Measure(request, target + m_delta, target - m_delta, target);
    for (int adjustment = 0; adjustment < kSwitchingAdjustments; ++adjustment) {
        if (target - m_delta <= power && power <= target + m_delta) {
            break;
        }
        // The correction starts from the clamped DAC that was really sent, not from the value
        // first computed, so errors do not pile up beyond the range.
        const uint16_t next = ClampDac(request.apcDac + DacStep(target, power));
        // Mends a search that wraps past the DAC range: held at its bound, it stops there.
        if (next == request.apcDac && DacAtBound(next)) {
            break;
        }
        request.apcDac = next;
        power = Measure(request, target + m_delta, target - m_delta, target);
    }
    // A search the DAC range ended found no DAC for its power.
    FailDacAtBound(label, request.apcDac, power, target);
    // The DAC and the power measured at it are stored together. The sub-band step, the check and
    // the fast-hopping plan read them as a pair, so changing one alone would break that.
    TdscdmaTxDacRecord& record = m_records[band];
    record.vgaDac[paMode][point] = request.apcDac;
    record.power[paMode][point] = TdscdmaX32(power);
    Log(m_handleId, resultLine, request.apcDac, power, record.power[paMode][point] / 32.0);
}

// Throws 4000 when a search ended on DAC 0 or 65535, even if the power there met its target. A DAC
// inside the range passes, whatever its power. The log line gives the power with five decimals,
// the status detail with two.
void CTdscdmaApcClass::FailDacAtBound(const char* label, uint16_t dac, double power,
                                      double target) {
    if (!DacAtBound(dac)) {
        return;
    }
    LogError(m_handleId, "%s: DAC %d at its bound, power %.5f for %.2f", label, dac, power, target);
    char detail[128];
    std::snprintf(detail, sizeof detail, "%s: DAC %d at its bound, power %.2f for %.2f", label, dac,
                  power, target);
    m_errorStatus.SetError(4000, detail);
    throw m_errorStatus;
}

// Measures the point at its INI DAC, then moves it to the power at which the PA modes change over.
// The measured array carries readings from one mode to the next, so the modes must be run from
// high to low: the low mode's step uses the middle mode's reading at the same point.
void CTdscdmaApcClass::CalibratePoint(uint32_t band, uint32_t paMode, uint32_t point,
                                      uint16_t uarfcn,
                                      double measured[kTdscdmaPaModes][kTdscdmaTxPoints]) {
    TdscdmaTxDacRecord& record = m_records[band];
    const uint16_t dac = record.vgaDac[paMode][point];
    Log(m_handleId, " ---- %s %s (PA data %d)---- ", kTdscdmaSubbandNames[band],
        kPaModeNames[paMode], dac);
    // Has to be read before record.power is overwritten with the new reading below.
    const double expected = GetMidChannelPower(band, paMode, point);
    TdscdmaTpcMeasureRequest request;
    request.check = 1;
    request.uarfcn = uarfcn;
    request.apcDac = dac;
    request.paMode = paMode;
    const double p = Measure(request, m_maxPower[band][paMode][point],
                             m_minPower[band][paMode][point], expected);
    // Kept unrounded and apart from the record, whose power is replaced once more when the search
    // for the switching point stores its result.
    measured[paMode][point] = p;
    static constexpr const char* kMeasuredLines[kTdscdmaPaModes] = {"Power1: %lf", "Power2: %lf",
                                                                    "Power3: %lf"};
    Log(m_handleId, kMeasuredLines[paMode], p);
    record.power[paMode][point] = TdscdmaX32(p);
    Log(m_handleId, "meas pwr(%.5f --> %.5f), store %d", p, record.power[paMode][point] / 32.0,
        record.power[paMode][point]);

    // The maximum-power DAC exists once per band, so it is found only at the high mode's first
    // point. It takes two corrections: with a goal of 24.0 dBm and 23.0 measured at DAC 600, 632
    // is tried; if that gives 23.75, then 632 + 8 = 640 is stored. The power at 640 is not
    // measured again.
    if (paMode == kHigh && point == 0) {
        const double goal = record.maxPower / 32.0;
        const uint16_t first = ClampDac(int64_t{dac} + DacStep(goal, p));
        Log(m_handleId,
            "-- (max PA data %d calculated from %d, %.2f dBm for goal power:%.2f dBm) --", first,
            dac, p, goal);
        TdscdmaTpcMeasureRequest maximum = request;
        // The request was copied with check set; clearing it takes a single reading, since the
        // second correction makes up for what is still lacking.
        maximum.check = 0;
        maximum.apcDac = first;
        const double p4 =
            Measure(maximum, m_maxPower[band][kHigh][0], m_minPower[band][kHigh][0], 24.0);
        Log(m_handleId, "Power4: %lf", p4);
        record.maxPowerDac = ClampDac(int64_t{first} + DacStep(goal, p4));
        Log(m_handleId,
            " -- (adjust max PA data %d calculated from %d, %.2f dBm for goal power:%.2f dBm) --",
            record.maxPowerDac, first, p4, goal);
        FailDacAtBound("Max VGA DAC", record.maxPowerDac, p4, goal);
    }

    const double start1 = record.start1;
    const double start2 = record.start2;
    // The high mode is moved only when the middle mode has a DAC at this point to take over;
    // otherwise the point keeps its INI DAC and the power measured there. With start1 at 8 the
    // target is 16.0 dBm, so 22.0 measured at DAC 600 starts the search at 600 - 192 = 408.
    if (paMode == kHigh && record.vgaDac[kMiddle][point] != 0) {
        const double target = 24.0 - start1;
        SearchSwitchingPoint(band, kHigh, point, uarfcn, target,
                             int64_t{dac} + DacStep(target, measured[kHigh][point]), "Power5",
                             "Power5(%d): %lf (quantization)--> %lf");
    } else if (paMode == kMiddle) {
        // The middle mode aims 1 dB below the high mode's switching power. With start1 at 8 that
        // is 15.0 dBm against 16.0; the start DAC is worked out for the same 15.0.
        SearchSwitchingPoint(band, kMiddle, point, uarfcn, 23.0 - start1,
                             int64_t{dac} + DacStep(24.0 - start1 - 1.0, measured[kMiddle][point]),
                             "Power6", "Power6(%d): %lf (quantization)--> %lf");
    } else if (paMode == kLow) {
        const double t7 = 24.0 - start2;
        TdscdmaTpcMeasureRequest seventh;
        seventh.uarfcn = uarfcn;
        seventh.paMode = kLow;
        seventh.apcDac = ClampDac(int64_t{record.vgaDac[kMiddle][point]} +
                                  DacStep(t7, measured[kMiddle][point]));
        const double p7 = Measure(seventh, t7 + m_delta, t7 - m_delta, t7);
        // This reading is only logged; the low point that is stored comes from the search that
        // follows.
        Log(m_handleId, "Power7: %lf", p7);
        // The low mode's target depends on start2 instead of start1: with start2 at 18 the search
        // aims at 5.0 dBm.
        SearchSwitchingPoint(band, kLow, point, uarfcn, 23.0 - start2,
                             int64_t{dac} + DacStep(24.0 - start2 - 1.0, measured[kLow][point]),
                             "Power8", "Power8(%d): %lf");
    }
    Log(m_handleId, "Adjusted pa_data/pa_power: (%d / %d)", record.vgaDac[paMode][point],
        record.power[paMode][point]);
}

// The Tx port is switched first, as every measurement of the band goes through it. The loop runs
// the modes in the order high, middle, low that CalibratePoint relies on. A mode whose first DAC
// is 0 is not in use and is skipped, here and in the sub-band step.
void CTdscdmaApcClass::CalibrateBand(uint32_t band) {
    SwitchAndConfigTxPort(band);
    const uint16_t uarfcn = MidUarfcn(band);
    TdscdmaTxDacRecord& record = m_records[band];
    double measured[kTdscdmaPaModes][kTdscdmaTxPoints] = {};
    for (uint32_t mode = 0; mode < kTdscdmaPaModes; ++mode) {
        if (record.vgaDac[mode][0] == 0) {
            continue;
        }
        // Counted before the loop, because CalibratePoint rewrites the DACs and the loop's end
        // must not depend on them.
        const uint32_t points = LeadingPoints(record.vgaDac[mode]);
        m_configuredPoints[band][mode] = points;
        for (uint32_t point = 0; point < points; ++point) {
            CalibratePoint(band, mode, point, uarfcn, measured);
        }
    }
    // Runs after all points are done, as it compares each sub-band with the final DAC and power of
    // point 0. Measured earlier, the compensations would belong to a DAC that the search then
    // replaced.
    if (IsSubbandCalibrationOn()) {
        for (uint32_t mode = 0; mode < kTdscdmaPaModes; ++mode) {
            if (record.vgaDac[mode][0] != 0) {
                SubbandCal(band, mode, record.vgaDac[mode][0]);
            }
        }
    }
}

void CTdscdmaApcClass::StartCalibration() {
    InitTdscdmaRf(m_handleId);
    const TdscdmaApcPreSetting setting{3000.0, 10};
    Calls().VANTIX_TDSCDMA_APC_PreSetting_r(static_cast<int>(m_handleId), &setting);
    Owner().CheckIfUserTerminate();
    Get_NvFreqRangeSupport(&m_ranges);
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (IsBandSupported(band)) {
            CalibrateBand(band);
        }
    }
    InitTdscdmaRf(m_handleId);
}

// Gives the middle UARFCN of each sub-band except the one with the mid channel. For a range of
// 10050 to 10125 (mid 10087) and maxima 10070, 10090, 10125, the first is measured at 10060, the
// second is skipped and the third is measured at 10107. The maxima have to rise, since each
// sub-band begins at the maximum before it.
std::vector<TdscdmaSubbandPoint> CTdscdmaApcClass::SubbandMeasuringPoints(uint32_t band) {
    const TdscdmaTxDacRecord& record = m_records[band];
    const uint16_t mid = MidUarfcn(band);
    const uint16_t start = m_ranges.low[band];
    const uint16_t end = m_ranges.high[band];
    std::vector<TdscdmaSubbandPoint> points;
    bool midFound = false;
    for (uint32_t s = 0; s < kTdscdmaSubbands && record.subbandMaxUarfcn[s] != 0; ++s) {
        const uint16_t upperMax = record.subbandMaxUarfcn[s];
        // The first sub-band whose maximum reaches the mid channel contains it. Its power is
        // already known from the calibration of point 0, so it needs no measurement; midFound
        // keeps the later ones, whose maxima are also above mid, from being skipped.
        if (!midFound && upperMax >= mid) {
            midFound = true;
            Log(m_handleId, "mid channel(%d) is in this subband index[%d]= %d", mid, s, upperMax);
            continue;
        }
        uint32_t lower = 0;
        if (s == 0) {
            // A first sub-band that ends below the band would put its middle outside the range, so
            // the INI list is refused with 2002.
            if (upperMax < start) {
                LogError(m_handleId,
                         "the first subband %d should not be bigger than the CFG's band's min "
                         "uarfcn(%d)",
                         upperMax, start);
                m_errorStatus.SetError(2002, "Subband Max UARFCN");
                throw m_errorStatus;
            }
            lower = start;
        } else {
            lower = record.subbandMaxUarfcn[s - 1];
        }
        // The last maximum may lie beyond the band. With a maximum of 10200 and a band end of
        // 10125, the middle is formed with 10125 and stays inside the band.
        const uint32_t upper = std::min<uint32_t>(upperMax, end);
        points.push_back({s, static_cast<uint16_t>((lower + upper) / 2u)});
    }
    return points;
}

// Sends the same DAC in each sub-band and stores how far the power falls short of the mid
// channel's. With 20.0 dBm at the mid channel and 19.5 measured, the compensation is +0.5 dB,
// stored as 16; a sub-band that is too strong gets a negative one. The DAC passed in must be the
// one that belongs to the power of point 0.
void CTdscdmaApcClass::SubbandCal(uint32_t band, uint32_t paMode, uint16_t apcDac) {
    Log(m_handleId, "CTdscdmaApcClass::SubbandCal(): nv_band(%d), pa_mode(%d), apc_dac(%d)", band,
        paMode, apcDac);
    TdscdmaTxDacRecord& record = m_records[band];
    const double central = GetMidChannelPower(band, paMode, 0);
    for (const TdscdmaSubbandPoint& point : SubbandMeasuringPoints(band)) {
        const uint32_t s = point.subband;
        TdscdmaTpcMeasureRequest request;
        request.check = 1;
        request.uarfcn = point.uarfcn;
        request.apcDac = apcDac;
        request.paMode = paMode;
        const double p = Measure(request, central + m_maxFreqComp[band][s],
                                 central + m_minFreqComp[band][s], central);
        record.subbandCompensation[paMode][s] = TdscdmaX32(central - p);
        Log(m_handleId, "Central_pwr(%.5f) - meas pwr(%.5f) = %.5f --> (%.5f, %d)", central, p,
            central - p, record.subbandCompensation[paMode][s] / 32.0,
            record.subbandCompensation[paMode][s]);
    }
}

// CheckBands reports a failure by throwing; this method turns it into false with the reason left
// in m_errorStatus, which StartCheck then throws on.
bool CTdscdmaApcClass::TDA_TPC_Check() {
    Log(m_handleId, "CTdscdmaApcClass::TDA_TPC_Check()");
    return RunReportingToHandle([&] {
        try {
            CheckBands();
        } catch (const CQuorErrorStatus& failure) {
            // Logged here, before the handle hears of it: the check fails the same way for the
            // item run by itself and for the fast-hopping item that calls it.
            LogError(m_handleId, "%s() %s",
                     "QUORCalibrationLibrary::CTdscdmaApcClass::TDA_TPC_Check",
                     failure.GetStatusText());
            throw;
        }
    });
}

// Works on the records alone and measures nothing. Within a band, every row is reported before the
// status is set, so the report shows all of that band's failures; the bands after a failing one
// are not checked. The detail names the last kind that failed: "Freq Comp" hides an earlier "PA
// Power".
void CTdscdmaApcClass::CheckBands() {
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (!IsBandSupported(band)) {
            continue;
        }
        const TdscdmaTxDacRecord& record = m_records[band];
        Owner().ReportLine(GetDisplayName(), "Band: (%s)", kTdscdmaReportBandNames[band]);
        Owner().CheckIfUserTerminate();
        const char* failure = nullptr;
        for (uint32_t mode = 0; mode < kTdscdmaPaModes; ++mode) {
            if (record.vgaDac[mode][0] == 0) {
                continue;
            }
            Owner().ReportLine(GetDisplayName(),
                               "PA mode, TPC Index, PA DAC, PA Power, MAX, MIN, Check Result");
            Log(m_handleId, " ---- check: %s on %s ---- ", kTdscdmaSubbandNames[band],
                kCheckModeNames[mode]);
            // The configured points, also those whose search moved their DAC to 0.
            const uint32_t points =
                std::max(m_configuredPoints[band][mode], LeadingPoints(record.vgaDac[mode]));
            for (uint32_t i = 0; i < points; ++i) {
                const double p = record.power[mode][i] / 32.0;
                const double maximum = m_maxPower[band][mode][i];
                const double minimum = m_minPower[band][mode][i];
                // Both limits are inclusive. The power compared is the stored one, rounded to 1/32
                // dB, so a reading close to a limit can change sides by that rounding.
                const bool ok = minimum <= p && p <= maximum;
                if (ok) {
                    Log(m_handleId,
                        " Pass: TDSCDMA TPC PA Power check -- (apc_data, pa power) = (%5d, "
                        "%.5f) is within(%.2f, %.2f)",
                        record.vgaDac[mode][i], p, minimum, maximum);
                } else {
                    LogError(m_handleId,
                             "TDSCDMA TPC PA Power check -- (apc_data, pa power) = (%5d, "
                             "%.5f) is not within(%.2f, %.2f)",
                             record.vgaDac[mode][i], p, minimum, maximum);
                    failure = "PA Power";
                }
                Owner().ReportLine(GetDisplayName(), "%s, %d, %d, %.5f, %.2f, %.2f, %s",
                                   kPaModeNames[mode], i, record.vgaDac[mode][i], p, maximum,
                                   minimum, ok ? "PASS" : "FAIL");
                Owner().ReportLine(GetDisplayName(),
                                   "UARFCN, Freq Compensation, MAX, MIN, Check Result");
                // The compensations belong to the mode and not to the point, so the same rows
                // appear again under each point of a mode.
                for (uint32_t s = 0; s < kTdscdmaSubbands && record.subbandMaxUarfcn[s] != 0; ++s) {
                    const double c = record.subbandCompensation[mode][s] / 32.0;
                    const double high = m_maxFreqComp[band][s];
                    const double low = m_minFreqComp[band][s];
                    const bool inside = low <= c && c <= high;
                    if (inside) {
                        Log(m_handleId,
                            " Pass: TDSCDMA TPC Freq Comp check -- (UARFCN, freq comp) = "
                            "(%5d, %.5f) is within(%.2f, %.2f)",
                            record.subbandMaxUarfcn[s], c, low, high);
                    } else {
                        LogError(m_handleId,
                                 "TDSCDMA TPC Freq Comp check -- (UARFCN, freq comp) = (%5d, "
                                 "%.5f) is not within(%.2f, %.2f)",
                                 record.subbandMaxUarfcn[s], c, low, high);
                        failure = "Freq Comp";
                    }
                    Owner().ReportLine(GetDisplayName(),
                                       "UARFCN, Freq Compensation, MAX, MIN, Check Result");
                    Owner().ReportLine(GetDisplayName(), "%d, %.5f, %.5f, %.5f, %s",
                                       record.subbandMaxUarfcn[s], c, high, low,
                                       inside ? "PASS" : "FAIL");
                }
            }
        }
        Log(m_handleId, " ---- check: %s end ---- ", kTdscdmaSubbandNames[band]);
        if (failure != nullptr) {
            m_errorStatus.SetError(4000, failure);
            throw m_errorStatus;
        }
    }
}

void CTdscdmaApcClass::StartCheck() {
    Owner().ReportLine(GetDisplayName(), "[APC Calibration]");
    if (!TDA_TPC_Check()) {
        throw m_errorStatus;
    }
}

// The step number fixes where the result is found later: a step yields two values, so step 2 is
// read back from value index 4. Both values get the same expected power.
void CTdscdmaApcClass::SetTxStep(TdscdmaFhcBandPlan& entry, uint32_t step, uint32_t paMode,
                                 uint16_t dac, int8_t targetDbm, double expectedDbm) {
    entry.txPaMode[step] = paMode;
    entry.txApcDac[step] = dac;
    entry.txTargetDbm[step] = targetDbm;
    entry.expectedDbm[step][0] = expectedDbm;
    entry.expectedDbm[step][1] = expectedDbm;
}

// A Tx item has no LNA modes to plan, so the entry is left untouched. GetClassName makes the line
// show the derived item's name.
void CTdscdmaApcClass::ArrangeLnaModeCalibrationPlan(TdscdmaFhcBandPlan&) {
    Log(m_handleId, "%s::ArrangeLnaModeCalibrationPlan()", GetClassName());
}

void CTdscdmaApcClass::ArrangeFrequencyCalibrationPlan(TdscdmaFhcBandPlan& entry) {
    Log(m_handleId, "%s::ArrangeFrequencyCalibrationPlan()", GetClassName());
    entry.txRetuneCount = 2;
    entry.txRetuneCopy = 2;
}

// The single step sends the maximum-power DAC, and EvaluateOnePaModeCalibrationResult reads it at
// value index 0.
void CTdscdmaApcClass::ArrangeOnePaModeCalibrationPlan(TdscdmaFhcBandPlan& entry) {
    SampleTemperatureIfTraced();
    Log(m_handleId, "CTdscdmaApcClass::ArrangeOnePaModeCalibrationPlan()");
    const TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    SetTxStep(entry, 0, kHigh, record.maxPowerDac, 0, record.maxPower / 32.0);
    entry.txStepCount = 1;
    entry.txValuesPerPoint = 2;
}

// The step order is a contract with EvaluateTwoPaModeCalibrationResult: high at value index 0,
// middle at 2, maximum power at 4. The values per point have to stay twice the step count.
void CTdscdmaApcClass::ArrangeTwoPaModeCalibrationPlan(TdscdmaFhcBandPlan& entry) {
    SampleTemperatureIfTraced();
    Log(m_handleId, "CTdscdmaApcClass::ArrangeTwoPaModeCalibrationPlan()");
    const TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    SetTxStep(entry, 0, kHigh, record.vgaDac[kHigh][0], 0, record.power[kHigh][0] / 32.0);
    SetTxStep(entry, 1, kMiddle, record.vgaDac[kMiddle][0], 0, record.power[kMiddle][0] / 32.0);
    SetTxStep(entry, 2, kHigh, record.maxPowerDac, 0, record.maxPower / 32.0);
    entry.txStepCount = 3;
    entry.txValuesPerPoint = 6;
}

// Five steps with two values each, so the evaluation finds high at 0, middle at 2, low at 6 and
// maximum power at 8. Moving a step here means changing those indices as well.
void CTdscdmaApcClass::ArrangeThreePaModeCalibrationPlan(TdscdmaFhcBandPlan& entry) {
    SampleTemperatureIfTraced();
    Log(m_handleId, "CTdscdmaApcClass::ArrangeThreePaModeCalibrationPlan()");
    const TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    // The middle mode moved down by the distance between the two switching windows, where the
    // low mode takes over.
    const int64_t window =
        (int64_t{record.start2} + record.end2) / 2 - (int64_t{record.start1} + record.end1) / 2;
    // Switching windows of 6 to 8 and 16 to 18 have their middles at 7 and 17, so the middle mode
    // goes down by 10 dB, which is 320 DAC units: 600 becomes 280. The clamp holds a larger shift
    // at 0.
    const uint16_t shifted = ClampDac(int64_t{record.vgaDac[kMiddle][0]} - window * 32);
    SetTxStep(entry, 0, kHigh, record.vgaDac[kHigh][0], 0, record.power[kHigh][0] / 32.0);
    SetTxStep(entry, 1, kMiddle, record.vgaDac[kMiddle][0], 0, record.power[kMiddle][0] / 32.0);
    // Expected at the low mode's power, because the shifted middle mode is sent at the level where
    // the low mode takes over.
    SetTxStep(entry, 2, kMiddle, shifted, 0, record.power[kLow][0] / 32.0);
    SetTxStep(entry, 3, kLow, record.vgaDac[kLow][0], 0, record.power[kLow][0] / 32.0);
    SetTxStep(entry, 4, kHigh, record.maxPowerDac, 0, record.maxPower / 32.0);
    entry.txStepCount = 5;
    entry.txValuesPerPoint = 10;
}

namespace {

// The maximum-power DAC moved by what the maximum-power step lacked of the maximum power.
uint16_t NewMaxPowerDac(const TdscdmaTxDacRecord& record, double measured) {
    // maxPower is in 1/32 dB, the size of one DAC unit, so the difference can be added to the DAC
    // as it is. With maxPower 768 (24.0 dBm), 23.5 dBm measured and DAC 600, the result is 768 -
    // 752 + 600 = 616.
    return ClampDac(
        static_cast<int64_t>(std::trunc(record.maxPower - measured * 32.0 + record.maxPowerDac)));
}

}  // namespace

void CTdscdmaApcClass::EvaluateOnePaModeCalibrationResult(TdscdmaFhcBandPlan& entry,
                                                          uint32_t middle) {
    Log(m_handleId, "CTdscdmaApcClass::EvaluateOnePaModeCalibrationResult()");
    EvaluateMaxPowerDac(entry, middle, 0);
}

// Takes over the first two steps, which the two-mode and three-mode plans share at value indices 0
// and 2. The DACs stay as planned; only the powers measured at them change.
void CTdscdmaApcClass::EvaluateFirstPowers(TdscdmaFhcBandPlan& entry, uint32_t middle) {
    TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    record.power[kHigh][0] = TdscdmaX32(entry.TxValue(middle, 0));
    record.power[kMiddle][0] = TdscdmaX32(entry.TxValue(middle, 2));
    Log(m_handleId, "High Mode PA Power: %.3lf dBm (NVRAM: %d)", entry.TxValue(middle, 0),
        record.power[kHigh][0]);
    Log(m_handleId, "Middle Mode PA Power: %.3lf dBm (NVRAM: %d)", entry.TxValue(middle, 2),
        record.power[kMiddle][0]);
}

// Corrects the DAC that was sent, so record.maxPowerDac must still be the planned one. It runs
// once per measurement: a second call with the same entry would add the same correction again. The
// index is the first value of the plan's maximum-power step.
void CTdscdmaApcClass::EvaluateMaxPowerDac(TdscdmaFhcBandPlan& entry, uint32_t middle,
                                           uint32_t index) {
    TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    const uint16_t dac = NewMaxPowerDac(record, entry.TxValue(middle, index));
    Log(m_handleId, "Max Power PA data: %d = %d + (%.3lf - %.3lf) *32 ", dac, record.maxPowerDac,
        record.maxPower / 32.0, entry.TxValue(0, index));
    record.maxPowerDac = dac;
}

void CTdscdmaApcClass::EvaluateTwoPaModeCalibrationResult(TdscdmaFhcBandPlan& entry,
                                                          uint32_t middle) {
    Log(m_handleId, "CTdscdmaApcClass::EvaluateTwoPaModeCalibrationResult()");
    EvaluateFirstPowers(entry, middle);
    EvaluateMaxPowerDac(entry, middle, 4);
}

// The fourth step is the low mode's own, at value index 6. The values at index 4, from the shifted
// middle step, are not used here.
void CTdscdmaApcClass::EvaluateThreePaModeCalibrationResult(TdscdmaFhcBandPlan& entry,
                                                            uint32_t middle) {
    Log(m_handleId, "CTdscdmaApcClass::EvaluateThreePaModeCalibrationResult()");
    TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    EvaluateFirstPowers(entry, middle);
    // The low mode's power is what the low step measured at the DAC the record keeps; the
    // shifted middle step is a point of the middle mode, no correction of the low one.
    record.power[kLow][0] = TdscdmaX32(entry.TxValue(middle, 6));
    Log(m_handleId, "Low Mode PA Power: %.3lf dBm (NVRAM: %d)", entry.TxValue(middle, 6),
        record.power[kLow][0]);
    EvaluateMaxPowerDac(entry, middle, 8);
}

// Compares each mode's power at every other point with its power at the middle point, so one
// hopping run replaces SubbandCal's separate measurements. Point p of the plan is stored as
// sub-band p, so the plan must list the points in sub-band order. With 20.0 dBm at the middle
// point and 20.25 at point 0, sub-band 0 gets -0.25 dB, stored as -8.
void CTdscdmaApcClass::CompensateSubbands(TdscdmaFhcBandPlan& entry, uint32_t paModes,
                                          uint32_t middle,
                                          const uint32_t offsets[kTdscdmaPaModes]) {
    Log(m_handleId, " ============ (START) Subband Compensation ============");
    TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    const uint32_t values = entry.txValuesPerPoint;
    for (uint32_t mode = 0; mode < paModes && mode < kTdscdmaPaModes; ++mode) {
        Log(m_handleId, " PA mode[%d], multipy[%d], pa offset[%d]", paModes, values, offsets[mode]);
        const double central = entry.TxValue(middle, offsets[mode]);
        for (uint32_t p = 0; p < entry.pointCount && p < kTdscdmaSubbands; ++p) {
            // The middle point is the reference; its compensation stays as the record has it.
            if (p == middle) {
                continue;
            }
            const double measured = entry.TxValue(p, offsets[mode]);
            record.subbandCompensation[mode][p] = TdscdmaX32(central - measured);
            Log(m_handleId, "Central_pwr(%.5f) - meas pwr(%.5f) = %.5f --> (%.5f, %d)", central,
                measured, central - measured, record.subbandCompensation[mode][p] / 32.0,
                record.subbandCompensation[mode][p]);
        }
    }
    Log(m_handleId, " ============= (END) Subband Compensation =============");
}

void CTdscdmaApcClass::SubbandCompensation(TdscdmaFhcBandPlan& entry, uint32_t paModes,
                                           uint32_t middle) {
    const uint32_t offsets[kTdscdmaPaModes] = {0, 2, 4};
    CompensateSubbands(entry, paModes, middle, offsets);
}

}  // namespace QUORCalibrationLibrary
