/*
 * Calibrates TD-SCDMA Tx power in two passes: one at fixed VGA DACs, one in which the phone is
 * asked for a target in dBm. FirstPass stores the powers measured at the DACs, UpdateL1Runtime
 * writes them to NVRAM and restarts the RF, and SecondPass then measures at targets and derives
 * the maximum-power offset, the steps between PA modes and the sub-band compensations. Power
 * detector compensation is taken from the same transmissions when it is switched on. The Arrange
 * and Evaluate methods do the work of the second pass through a fast-hopping plan. Both routes
 * share m_records and m_pd, which hold powers in 1/32 dB.
 */
#include "items/tdscdma/tdscdma_apc_dorvan_class.h"

#include <cmath>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/reading_judgement.h"
#include "items/base/tdscdma/quor_cal_lib_target_tdscdma_rf_stop_helper.h"
#include "items/base/tdscdma/tdscdma_tpc_config_rows.h"
#include "items/tdscdma/tdscdma_agc_class.h"
#include "items/tdscdma/tdscdma_tx_units.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// Indexed by NV band, so the order must match the band index: entry 0 serves bands 33, 35, 37 and
// 39 together, entry 4 serves band 40.
constexpr const char* const kPdLids[kTdscdmaNvBandCount] = {
    "NVRAM_EF_ZEB_TL1_TXCLPC_BAND33_35_37_39_LID", "NVRAM_EF_ZEB_TL1_TXCLPC_BAND34_LID",
    "NVRAM_EF_ZEB_TL1_TXCLPC_BAND36_LID", "NVRAM_EF_ZEB_TL1_TXCLPC_BAND38_LID",
    "NVRAM_EF_ZEB_TL1_TXCLPC_BAND40_LID"};
constexpr unsigned int kClosedLoopTimeoutMs = 2000;
constexpr unsigned int kStopTimeoutMs = 3000;
// These values are both the PA mode sent to the phone and the first index of the record's power
// and sub-band tables, so they cannot be renumbered on their own.
constexpr uint32_t kHigh = 0;
constexpr uint32_t kMiddle = 1;
constexpr uint32_t kLow = 2;
constexpr uint32_t kNvBandOfHighNibble = 4;

// Drops the fraction toward zero, so 23.5 becomes 23 and -0.5 becomes 0. The result has to fit an
// int8_t, since targets are sent to the phone as whole signed dBm.
int8_t Dbm(double value) {
    return static_cast<int8_t>(std::trunc(value));
}

}  // namespace

CTdscdmaApcDorvanClass::CTdscdmaApcDorvanClass(IItemHandle* owner, uint32_t handleId,
                                               bool constructVirtualBases)
    : CTdscdmaApcClass(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- DORVAN TDSCDMA APC start --------------";
    m_endBanner = "--------------- DORVAN TDSCDMA APC end ---------------";
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        // Each NV band gets its own image of the detector record, bound to the band's LID;
        // WriteClpcBand uses it for composing and writing.
        m_pdImages[band] =
            std::make_unique<NvramRecordImage>(handleId, kPdLids[band], m_errorStatus);
    }
}

CTdscdmaApcDorvanClass::~CTdscdmaApcDorvanClass() = default;

// Bit 0 must be set and the bits from bit 2 upward must equal 1, while bit 1 is ignored: 5 and 7
// switch the detector calibration on, but 1, 4 and 13 do not.
bool CTdscdmaApcDorvanClass::IsPdCalibrationOn() const {
    const uint32_t access = TdscdmaCalibrationItem(kTdscdmaCalItemNvramVerAccessCon);
    return (access & 1u) != 0 && (access >> 2) == 1;
}

int8_t CTdscdmaApcDorvanClass::WantedPower(uint32_t band) const {
    return Dbm(24.0 + m_wantedPowerOffset[band]);
}

// FirstPass stores its measured power here in dB at point 0. The switching step that SecondPass
// adds later goes into the record alone, so this value and record.power can differ after
// calibration.
double CTdscdmaApcDorvanClass::GetMidChannelPower(uint32_t band, uint32_t paMode, uint32_t point) {
    Log(m_handleId,
        "CTdscdmaApcDorvanClass::GetMidChannelPower(): band(%d), pa_mode(%d), pa_data_index(%d)",
        band, paMode, point);
    return m_midChannelPower[band][paMode][point];
}

// Reads the number of PA stages from the phone and keeps it in m_paStage. Callers use the result
// as a loop bound and array index, so a count outside 1 to 3 has to throw here before it reaches
// them.
uint8_t CTdscdmaApcDorvanClass::GetPaStage(uint32_t band) {
    uint16_t word = 0;
    Calls()
        .WithFailureLine(m_handleId, "CTdscdmaApcDorvanClass::GetPaStage() return failed")
        .ZEB_CAL_get_pastage_r(static_cast<int>(m_handleId), kClosedLoopTimeoutMs, &word);
    // One word carries two counts: band index 4 uses bits 4 to 7, the other bands share bits 0 to
    // 3. For 0x21, band 4 has two stages and the others have one.
    const uint8_t stages =
        static_cast<uint8_t>(band == kNvBandOfHighNibble ? (word >> 4) & 0x0Fu : word & 0x0Fu);
    Log(m_handleId, "CTdscdmaApcDorvanClass::GetPaStage() Band(%d): %d", band, stages);
    // A count outside 1 to 3 would calibrate nothing, or run past the three stage targets.
    if (stages < 1 || stages > kTdscdmaMaxPaStages) {
        m_errorStatus.SetError(4004, ("PA stage " + std::to_string(stages)).c_str());
        throw m_errorStatus;
    }
    m_paStage[band] = stages;
    return stages;
}

// The report is in 1/32 dB, the scale EvaluatePdCompensation expects, so 752 stands for 23.5 dB.
// It is meaningful only while the phone transmits, which is why MeasureExpectedTxPower makes the
// call.
int16_t CTdscdmaApcDorvanClass::GetPdMeasurement() {
    int16_t report = 0;
    Calls().ZEB_CAL_get_pdmeasurement_r(static_cast<int>(m_handleId), kClosedLoopTimeoutMs,
                                        &report);
    Log(m_handleId, "CTdscdmaApcDorvanClass::GetPdMeasurement() result = %d(%.5f db)", report,
        report / 32.0);
    return report;
}

// Starts a transmission at a target in dBm instead of a VGA DAC, fetches the instrument's power,
// reads the detector if pdReport is given, and stops. The returned power is in dB; a null pdReport
// skips the detector, and *pdReport is then left out of the sequence altogether.
double CTdscdmaApcDorvanClass::MeasureExpectedTxPower(uint16_t uarfcn, int8_t targetDbm,
                                                      uint32_t paMode, int16_t* pdReport) {
    const int id = static_cast<int>(m_handleId);
    Log(m_handleId,
        "CTdscdmaApcDorvanClass::MeasureExpectedTxPower(): freq(%d), Power(%d dBm), "
        "pa_mode(%d:0/H,1/M,2/L)",
        uarfcn, targetDbm, paMode);
    // Created before the transmission starts, so that the stop is covered on the way to TakeOver,
    // where the instrument call or the judgement of its reading may end the measurement early.
    CQUORCalLibTargetTdscdmaRfStopHelper stop(m_handleId);
    Calls().ZEB_CAL_apc_start_ex_r(id, kClosedLoopTimeoutMs, uarfcn, 0,
                                   static_cast<unsigned char>(paMode), 0, 2, 0, 1, targetDbm);
    const TdscdmaApcMeasurement measurement{uarfcn, targetDbm};
    double power = 0.0;
    Calls().VANTIX_TDSCDMA_APC_FetchResult_r(id, &measurement, &power);
    // The reading is judged before the detector is read, so a power outside the accepted range is
    // dealt with before it can enter a compensation.
    JudgeInstrumentReading(m_handleId, m_errorStatus, "VANTIX_TDSCDMA_APC_FetchResult_r", power,
                           kTxPowerReadingDbm);
    // The detector reads the transmission on air, so before it stops.
    if (pdReport != nullptr) {
        *pdReport = GetPdMeasurement();
    }
    // From here the explicit stop below is responsible for ending the transmission instead of the
    // helper; the order of the two lines keeps the stop from being issued twice.
    stop.TakeOver();
    Calls().ZEB_CAL_stop_r(id, kStopTimeoutMs);
    Log(m_handleId, "CTdscdmaApcDorvanClass::MeasureExpectedTxPower() %f", power);
    return power;
}

int16_t CTdscdmaApcDorvanClass::EvaluatePdCompensation(double antennaDbm, int16_t report) {
    const int value = static_cast<int>(std::trunc(32.0 * antennaDbm)) - report;
    Log(m_handleId,
        "PD Compensation result(%d) = Anntenna Power(%.5f) * 32 - Dut detect report(%d)", value,
        antennaDbm, report);
    return static_cast<int16_t>(value);
}

void CTdscdmaApcDorvanClass::SetPdCompensationByPoint(uint32_t band, int16_t value,
                                                      uint32_t point) {
    // Changes the copy in memory only. The phone and the calibration file receive it later,
    // through WriteClpcCalibrationData.
    m_pd[band].midChannel[point] = value;
    Log(m_handleId,
        "CTdscdmaApcDorvanClass::SetPdCompensationByPoint() txpdcompData[%d].pdCompMidChannel[%d] "
        "= %d",
        band, point, value);
}

void CTdscdmaApcDorvanClass::SetPdCompensationByFrequency(uint32_t band, int16_t value,
                                                          uint32_t subband) {
    m_pd[band].byFrequency[subband] = value;
    Log(m_handleId,
        "CTdscdmaApcDorvanClass::SetPdCompensationByFrequency() txpdcompData[%d].pdCompByFreq[%d] "
        "= %d",
        band, subband, value);
}

// Has to run between the two passes: it stores the powers FirstPass put in the records and then
// initialises the RF again, before SecondPass asks the phone for powers by target.
void CTdscdmaApcDorvanClass::UpdateL1Runtime() {
    if (!QUOR_TD_APC_CAL_NV_Write()) {
        throw m_errorStatus;
    }
    InitTdscdmaRf(m_handleId);
}

// Measures the first point of each PA stage at mid-band with the DAC from the record, and replaces
// the configured power with the measured one. The stage count from GetPaStage bounds the loop and
// the labels array.
void CTdscdmaApcDorvanClass::FirstPass(uint32_t band) {
    SwitchAndConfigTxPort(band);
    const uint8_t stages = GetPaStage(band);
    Calls().VANTIX_TDSCDMA_APC_ChangeBand_r(static_cast<int>(m_handleId), band);
    TdscdmaTxDacRecord& record = m_records[band];
    const char* const labels[kTdscdmaMaxPaStages] = {"Power_H = %f", "Power_M = %f",
                                                     "Power_L = %f"};
    for (uint32_t mode = 0; mode < stages; ++mode) {
        TdscdmaTpcMeasureRequest request;
        request.uarfcn = MidUarfcn(band);
        request.apcDac = record.vgaDac[mode][0];
        request.paMode = mode;
        // The request's check flag stays 0, so the first power stands and the two 0.0 limits play
        // no part. The last argument is the power to expect, converted from the record's 1/32 dB.
        const double p = Measure(request, 0.0, 0.0, record.power[mode][0] / 32.0);
        m_midChannelPower[band][mode][0] = p;
        // Kept apart from the record because SecondPass overwrites record.power with a value
        // computed from this one; starting from the measured power avoids adding the step twice.
        m_firstPassPower[band][mode] = p;
        record.power[mode][0] = TdscdmaX32(p);
        Log(m_handleId, labels[mode], p);
    }
    Log(m_handleId, "txdacData[%d].paPower[E_TD_A_PA_MODE_H][0] = %d", band,
        record.power[kHigh][0]);
    if (stages > 1) {
        Log(m_handleId, "txdacData[%d].paPower[E_TD_A_PA_MODE_M][0] = %d", band,
            record.power[kMiddle][0]);
    }
}

// Corrects the record from powers measured at requested targets. It needs m_firstPassPower from
// FirstPass and the records already loaded by UpdateL1Runtime. The middle mode serves as the
// reference: its stored power stays as FirstPass left it, while the high and low modes are
// adjusted.
void CTdscdmaApcDorvanClass::SecondPass(uint32_t band) {
    Calls().VANTIX_TDSCDMA_APC_ChangeBand_r(static_cast<int>(m_handleId), band);
    const uint8_t stages = GetPaStage(band);
    TdscdmaTxDacRecord& record = m_records[band];
    const uint16_t mid = MidUarfcn(band);
    const int8_t wanted = WantedPower(band);
    const double offset = m_wantedPowerOffset[band];
    const double pH = m_firstPassPower[band][kHigh];
    const bool pd = IsPdCalibrationOn();

    int16_t report = 0;
    // The maximum is measured in the high mode for any stage count, and its detector report comes
    // from the same transmission, so the power and the report in the compensation belong together.
    const double pMax = MeasureExpectedTxPower(mid, wanted, kHigh, pd ? &report : nullptr);
    Log(m_handleId, "MaxPower = %f", pMax);
    m_stageTarget[0] = wanted;
    if (pd) {
        SetPdCompensationByPoint(band, EvaluatePdCompensation(pMax, report), 0);
    }
    if (stages == 1) {
        record.power[kHigh][0] = TdscdmaX32(pH);
        Log(m_handleId, "txdacData[%d].paPower[0][0]= %d", band, record.power[kHigh][0]);
        // With one stage there is no switching step. For a target of 24, a measured 23.5 and an
        // offset of 0, the correction is 0.5 dB, or 16 in the record.
        record.maxPower = TdscdmaX32(wanted - pMax + offset);
        Log(m_handleId, "txdacData[%d].maxPaPower = %d", band, record.maxPower);
    } else {
        Log(m_handleId,
            "CTdscdmaApcDorvanClass::TwoStagePaCalibrationByBandAfterUpdate(): [DEBUG] PaSwitch: "
            "(%d, %d)",
            record.start1, record.end1);
        // The two targets lie 1 dB apart on either side of the switching point: with start1 at 10,
        // the high mode is asked for 14 dBm and the middle mode for 13.
        const int8_t targetA = Dbm(24.0 - record.start1);
        const int8_t targetB = Dbm(23.0 - record.start1);
        const double a = MeasureExpectedTxPower(mid, targetA, kHigh);
        Log(m_handleId, "Power_A = %f", a);
        // Replaces the maximum-power target set above: with several stages, the high mode's
        // sub-bands are measured at its switching target instead.
        m_stageTarget[0] = targetA;
        const double b = MeasureExpectedTxPower(mid, targetB, kMiddle);
        Log(m_handleId, "Power_B = %f", b);
        m_stageTarget[1] = targetB;
        // The targets differ by 1 dB, so that much of a - b is intended and only the rest is an
        // error between the modes. With a at 14.25 and b at 13.0 the step is 0.25 dB.
        const double step = a - b - 1.0;
        // The same step enters maxPower and the high mode's stored power below, so the two must be
        // changed together. With target 24, pMax 23.5, step 0.25 and offset 0, the value is 0.75
        // dB, stored as 24.
        record.maxPower = TdscdmaX32(wanted - pMax + step + offset);
        Log(m_handleId, "txdacData[%d].maxPaPower = %d {%f - %f + (%f-%f-1) + %f} * %f", band,
            record.maxPower, static_cast<double>(wanted), pMax, a, b, offset, 32.0);
        record.power[kHigh][0] = TdscdmaX32(step + pH);
        Log(m_handleId, "txdacData[%d].paPower[E_TD_A_PA_MODE_H][0] = %d {%f + (%f-%f-1)} * %f",
            band, record.power[kHigh][0], pH, a, b, 32.0);
        if (stages == 3) {
            const int8_t targetC = Dbm(24.0 - record.start2);
            const int8_t targetD = Dbm(23.0 - record.start2);
            const double c = MeasureExpectedTxPower(mid, targetC, kMiddle);
            Log(m_handleId, "Power_C = %f", c);
            const double d = MeasureExpectedTxPower(mid, targetD, kLow);
            Log(m_handleId, "Power_D = %f", d);
            m_stageTarget[2] = targetD;
            record.power[kLow][0] = TdscdmaX32(c - d - 1.0 + m_firstPassPower[band][kLow]);
        }
    }
    if (IsSubbandCalibrationOn()) {
        for (uint32_t stage = 0; stage < stages; ++stage) {
            // The detector table has one value per sub-band and no stage index, so at most one
            // stage may fill it: stage 0. With three stages no sub-band is measured for the
            // detector and the table keeps its earlier values.
            const bool calibratePd = pd && (stages == 1 || (stages == 2 && stage == 0));
            SubbandCal_Ex(band, stage, m_stageTarget[stage], calibratePd);
        }
    }
}

void CTdscdmaApcDorvanClass::StartCalibration() {
    Log(m_handleId, "CTdscdmaApcDorvanClass::StartCalibration()");
    const TdscdmaApcPreSetting setting{5000.0, 1};
    Calls().VANTIX_TDSCDMA_APC_PreSetting_r(static_cast<int>(m_handleId), &setting);
    Log(m_handleId, "[DEBUG] CTdscdmaApcDorvanClass::StartCalibration() m_usTDA_COMMON_BAND(%X)",
        m_bandMask);
    Get_NvFreqRangeSupport(&m_ranges);
    // Each supported band finishes its first pass before the single NVRAM write and RF restart,
    // and the second pass begins only after that. Merging the loops would start SecondPass without
    // its band's new powers loaded.
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (IsBandSupported(band)) {
            FirstPass(band);
        }
    }
    UpdateL1Runtime();
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (IsBandSupported(band)) {
            SecondPass(band);
        }
    }
}

// Measures one PA mode at one target, first at mid-band and then at each sub-band point, and
// stores the difference. Sub-bands that SubbandMeasuringPoints leaves out keep the compensation
// already in the record.
void CTdscdmaApcDorvanClass::SubbandCal_Ex(uint32_t band, uint32_t paMode, int8_t targetDbm,
                                           bool calibratePd) {
    Log(m_handleId,
        "CTdscdmaApcDorvanClass::SubbandCal_Ex(): nv_band(%d), pa_mode(%d), dBm(%d), cal_pd(%d)",
        band, paMode, targetDbm, calibratePd);
    TdscdmaTxDacRecord& record = m_records[band];
    const std::vector<TdscdmaSubbandPoint> points = SubbandMeasuringPoints(band);
    // The reference is measured afresh at this stage's own target, because powers from other
    // targets or modes would not compare with the sub-band readings.
    const double central = MeasureExpectedTxPower(MidUarfcn(band), targetDbm, paMode);
    for (const TdscdmaSubbandPoint& point : points) {
        int16_t report = 0;
        const double p = MeasureExpectedTxPower(point.uarfcn, targetDbm, paMode,
                                                calibratePd ? &report : nullptr);
        // A positive value means the sub-band came out weaker than the middle: 14.0 at the centre
        // and 13.25 here give 0.75 dB, stored as 24.
        record.subbandCompensation[paMode][point.subband] = TdscdmaX32(central - p);
        Log(m_handleId, "Central_pwr(%.5f) - meas pwr(%.5f) = %.5f --> (%.5f, %d)", central, p,
            central - p, record.subbandCompensation[paMode][point.subband] / 32.0,
            record.subbandCompensation[paMode][point.subband]);
        if (calibratePd) {
            SetPdCompensationByFrequency(band, EvaluatePdCompensation(p, report), point.subband);
        }
    }
}

// Loads the records from the configuration, then changes the meaning of two fields for this class
// before writing them to the phone. The detector records follow only if that calibration is on.
void CTdscdmaApcDorvanClass::PopulateInitialValues() {
    Log(m_handleId, "CTdscdmaApcDorvanClass::PopulateInitialValues()");
    if (!QUOR_TD_APC_CAL_INI_Proc(true)) {
        throw m_errorStatus;
    }
    ConfigReader reader(Owner().GetIni(), m_errorStatus);
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (IsBandSupported(band)) {
            // Starting from 0 means the phone holds no earlier correction when SecondPass measures
            // the maximum, so the offset found there can replace the field instead of being added
            // to it.
            m_records[band].maxPower = 0;
            // This class keeps an offset in dB in maxPowerDac, not a DAC. A negative offset
            // survives the unsigned field by wrapping: -1.5 dB is -48, stored as 65488, and
            // WriteCalibrationData casts it back to int16_t.
            m_records[band].maxPowerDac = static_cast<uint16_t>(TdscdmaX32(reader.Real(
                InSection(tdscdma_rows::kUpaMaxPowerOffset, kTdscdmaTpcSections[band]))));
        }
    }
    if (!QUOR_TD_APC_CAL_NV_Write()) {
        throw m_errorStatus;
    }
    if (IsPdCalibrationOn()) {
        PopulateClpcInitialValues();
        if (!WriteClpcNvram()) {
            throw m_errorStatus;
        }
    }
}

void CTdscdmaApcDorvanClass::PopulateClpcInitialValues() {
    ConfigReader reader(Owner().GetIni(), m_errorStatus);
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (!IsBandSupported(band)) {
            continue;
        }
        const char* section = kTdscdmaTpcSections[band];
        for (uint32_t point = 0; point < kTdscdmaPdMidPoints; ++point) {
            m_pd[band].midChannel[point] =
                TdscdmaX32(reader.Real(InSection(tdscdma_rows::kPdMidCompensation, section),
                                       std::to_string(point).c_str()));
        }
        const std::vector<double> values = reader.RealList(
            InSection(tdscdma_rows::kPdSubbandCompensation, section), nullptr, kTdscdmaSubbands);
        for (size_t s = 0; s < kTdscdmaSubbands; ++s) {
            // A configured list shorter than the number of sub-bands is allowed; the remaining
            // entries become 0, so nothing stale is left in them.
            m_pd[band].byFrequency[s] = s < values.size() ? TdscdmaX32(values[s]) : 0;
        }
    }
}

// Writes the calibration file first and the Tx records to NVRAM last, throwing at the first part
// that fails. A file error therefore leaves the Tx records unwritten by this method.
void CTdscdmaApcDorvanClass::WriteCalibrationData() {
    Log(m_handleId, "CTdscdmaApcDorvanClass::WriteCalibrationData()");
    if (!QUOR_TD_APC_CAL_INI_Proc(false)) {
        throw m_errorStatus;
    }
    TIniFile* file = Owner().GetCalibrationResult();
    bool written = true;
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (!IsBandSupported(band)) {
            continue;
        }
        const char* section = kTdscdmaTpcSections[band];
        // The write stands before "&& written" so that it is still carried out after an earlier
        // failure; with the operands swapped, short-circuiting would skip the remaining keys.
        written =
            file->WriteString(section, "Max Power Offset (dB)",
                              TdscdmaDb5(m_records[band].maxPower).c_str()) == E_INI_FILE_OK &&
            written;
        written = file->WriteString(
                      section, "UPA Max Power Offset (dB)",
                      TdscdmaDb5(static_cast<int16_t>(m_records[band].maxPowerDac)).c_str()) ==
                      E_INI_FILE_OK &&
                  written;
        // In this class maxPower and maxPowerDac hold offsets, so keys presenting them as a power
        // and a DAC would mislead a reader of the file. The deletion has to come after
        // QUOR_TD_APC_CAL_INI_Proc(false).
        file->DeleteKey(section, "Max Power");
        file->DeleteKey(section, "Max VGA DAC");
    }
    if (!CheckCalibrationDataWritten(m_handleId, written, "TDSCDMA TPC")) {
        m_errorStatus.SetError(3000, "CTdscdmaApcDorvanClass::WriteCalibrationData");
        throw m_errorStatus;
    }
    if (IsPdCalibrationOn() && !WriteClpcCalibrationData()) {
        throw m_errorStatus;
    }
    if (!QUOR_TD_APC_CAL_NV_Write()) {
        throw m_errorStatus;
    }
    Log(m_handleId, "TDSCDMA APC is done.");
}

// Puts the detector values of the supported bands in the file and, only if that succeeded, in
// NVRAM. It returns false with m_errorStatus set, and the caller throws it.
bool CTdscdmaApcDorvanClass::WriteClpcCalibrationData() {
    Log(m_handleId, "CTdscdmaApcDorvanClass::WriteClpcCalibrationData()");
    TIniFile* file = Owner().GetCalibrationResult();
    bool written = true;
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (!IsBandSupported(band)) {
            continue;
        }
        const char* section = kTdscdmaTpcSections[band];
        for (uint32_t point = 0; point < kTdscdmaPdMidPoints; ++point) {
            const std::string key = "PD power compensation (dB), Point " + std::to_string(point);
            written = file->WriteString(section, key.c_str(),
                                        TdscdmaDb5(m_pd[band].midChannel[point]).c_str()) ==
                          E_INI_FILE_OK &&
                      written;
        }
        written =
            file->WriteString(section, "PD Subband power compensation (dB)",
                              TdscdmaDb5List(m_pd[band].byFrequency, kTdscdmaSubbands).c_str()) ==
                E_INI_FILE_OK &&
            written;
    }
    if (!CheckCalibrationDataWritten(m_handleId, written, "TDSCDMA TPC")) {
        m_errorStatus.SetError(3000, "CTdscdmaApcDorvanClass::WriteClpcCalibrationData");
        return false;
    }
    return WriteClpcNvram();
}

bool CTdscdmaApcDorvanClass::WriteClpcBand(uint32_t band) {
    return WriteComposedRecord(
        *m_pdImages[band], "QUOR_NVRAM_Compose_TD_A_TxPdData_r",
        [&](uint8_t* bytes, uint32_t length) {
            // Handed back: the record image fails the compose through the item's status.
            return ReturnedCalls().QUOR_NVRAM_Compose_TD_A_TxPdData_r(static_cast<int>(m_handleId),
                                                                      &m_pd[band], bytes, length);
        },
        "QUORCalibrationLibrary::CTdscdmaApcDorvanClass::WriteClpcNvram");
}

bool CTdscdmaApcDorvanClass::WriteClpcNvram() {
    Log(m_handleId, "%s::WriteClpcNvram()", GetClassName());
    // Every band is tried; a record that was not written fails the write afterwards, with the
    // status of the last band that failed.
    bool all = true;
    CQuorErrorStatus failure = m_errorStatus;
    for (uint32_t band = 0; band < kTdscdmaNvBandCount; ++band) {
        if (IsBandSupported(band) && !WriteClpcBand(band)) {
            all = false;
            failure = m_errorStatus;
        }
    }
    if (!all) {
        // Restores the saved failure, because a band tried after the failing one may have changed
        // m_errorStatus.
        m_errorStatus = failure;
    }
    return all;
}

void CTdscdmaApcDorvanClass::ArrangeOnePaModeCalibrationPlan(TdscdmaFhcBandPlan& entry) {
    SampleTemperatureIfTraced();
    Log(m_handleId, "CTdscdmaApcDorvanClass::ArrangeOnePaModeCalibrationPlan()");
    const int8_t wanted = WantedPower(entry.nvBand);
    // The steps of these plans carry DAC 0 and name a target in dBm, which is also the power the
    // instrument is told to expect.
    SetTxStep(entry, 0, kHigh, 0, wanted, wanted);
    entry.txStepCount = 1;
    entry.txValuesPerPoint = 2;
}

// Plans the maximum power and the pair around the first switching point, the same three targets
// SecondPass measures one by one. The steps' order is fixed by the value indexes the evaluation
// reads.
void CTdscdmaApcDorvanClass::ArrangeTwoPaModeCalibrationPlan(TdscdmaFhcBandPlan& entry) {
    SampleTemperatureIfTraced();
    Log(m_handleId, "CTdscdmaApcDorvanClass::ArrangeTwoPaModeCalibrationPlan()");
    const TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    const int8_t wanted = WantedPower(entry.nvBand);
    const int8_t high = Dbm(24.0 - record.start1);
    const int8_t middle = Dbm(23.0 - record.start1);
    Log(m_handleId, "%.2f - START1(%d): %.2f", 24.0, record.start1, static_cast<double>(high));
    SetTxStep(entry, 0, kHigh, 0, wanted, wanted);
    SetTxStep(entry, 1, kHigh, 0, high, high);
    SetTxStep(entry, 2, kMiddle, 0, middle, middle);
    entry.txStepCount = 3;
    // Each step yields two values, so step k begins at value 2k: the maximum is at 0, the high
    // switching power at 2 and the middle one at 4.
    entry.txValuesPerPoint = 6;
}

// Extends the two-mode plan with the pair around the second switching point; with start2 at 20 the
// middle mode is asked for 4 dBm and the low mode for 3. The counts set by the two-mode plan must
// be overwritten afterwards.
void CTdscdmaApcDorvanClass::ArrangeThreePaModeCalibrationPlan(TdscdmaFhcBandPlan& entry) {
    ArrangeTwoPaModeCalibrationPlan(entry);
    Log(m_handleId, "CTdscdmaApcDorvanClass::ArrangeThreePaModeCalibrationPlan()");
    const TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    const int8_t middle = Dbm(24.0 - record.start2);
    const int8_t low = Dbm(23.0 - record.start2);
    Log(m_handleId, "%.2f - START2(%d): %.2f", 24.0, record.start2, static_cast<double>(middle));
    SetTxStep(entry, 3, kMiddle, 0, middle, middle);
    SetTxStep(entry, 4, kLow, 0, low, low);
    // All five targets go to the phone: the evaluation reads the values of steps 3 and 4.
    entry.txStepCount = 5;
    entry.txValuesPerPoint = 10;
}

void CTdscdmaApcDorvanClass::EvaluateMaximumPower(TdscdmaFhcBandPlan& entry, uint32_t middle,
                                                  uint32_t paModes, double step, bool calibratePd) {
    const uint32_t band = entry.nvBand;
    TdscdmaTxDacRecord& record = m_records[band];
    const double wanted = WantedPower(band);
    const double maximum = entry.TxValue(middle, 0);
    Log(m_handleId, "Power, PA high mode = %f", maximum);
    if (paModes > 1) {
        Log(m_handleId, "Power, PA mid mode = %f", entry.TxValue(middle, 4));
    }
    // The same formula as in SecondPass, with `step` supplied by the caller: 0 for one PA mode,
    // otherwise the result of EvaluateHighSwitching.
    record.maxPower = TdscdmaX32(step + (wanted - maximum) + m_wantedPowerOffset[band]);
    if (paModes == 2) {
        // The line shows the switching step's two powers it is made of.
        Log(m_handleId, "Max Power Offest: %f = %f - %f + (%f - %f - 1.0) + %f",
            record.maxPower / 32.0, wanted, maximum, entry.TxValue(middle, 2),
            entry.TxValue(middle, 4), m_wantedPowerOffset[band]);
    } else {
        Log(m_handleId, "Max Power Offest: %f = %f - %f + %f", record.maxPower / 32.0, wanted,
            maximum, m_wantedPowerOffset[band]);
    }
    if (calibratePd && IsPdCalibrationOn()) {
        // Detector value 0 belongs to step 0, the transmission whose power is `maximum`.
        SetPdCompensationByPoint(band, EvaluatePdCompensation(maximum, entry.PdValue(middle, 0)),
                                 0);
    }
}

// Returns the switching error in dB and also adds it to the stored high-mode power, so it may run
// only once per measured sequence. A step of 0.25 dB turns a stored 640 into 648.
double CTdscdmaApcDorvanClass::EvaluateHighSwitching(TdscdmaFhcBandPlan& entry, uint32_t middle) {
    TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    const double step = entry.TxValue(middle, 2) - entry.TxValue(middle, 4) - 1.0;
    record.power[kHigh][0] = static_cast<int16_t>(std::trunc(step * 32.0 + record.power[kHigh][0]));
    return step;
}

void CTdscdmaApcDorvanClass::EvaluateOnePaModeCalibrationResult(TdscdmaFhcBandPlan& entry,
                                                                uint32_t middle) {
    Log(m_handleId, "CTdscdmaApcDorvanClass::EvaluateOnePaModeCalibrationResult()");
    EvaluateMaximumPower(entry, middle, 1, 0.0, true);
}

void CTdscdmaApcDorvanClass::EvaluateTwoPaModeCalibrationResult(TdscdmaFhcBandPlan& entry,
                                                                uint32_t middle) {
    Log(m_handleId, "CTdscdmaApcDorvanClass::EvaluateTwoPaModeCalibrationResult()");
    EvaluateMaximumPower(entry, middle, 2, EvaluateHighSwitching(entry, middle), true);
}

void CTdscdmaApcDorvanClass::EvaluateThreePaModeCalibrationResult(TdscdmaFhcBandPlan& entry,
                                                                  uint32_t middle) {
    Log(m_handleId, "CTdscdmaApcDorvanClass::EvaluateThreePaModeCalibrationResult()");
    TdscdmaTxDacRecord& record = m_records[entry.nvBand];
    const double step = EvaluateHighSwitching(entry, middle);
    const double lowStep = entry.TxValue(middle, 6) - entry.TxValue(middle, 8) - 1.0;
    record.power[kLow][0] =
        static_cast<int16_t>(std::trunc(record.power[kLow][0] - lowStep * 32.0));
    // Passing false leaves the mid-channel detector value as it was when three modes are
    // calibrated.
    EvaluateMaximumPower(entry, middle, 3, step, false);
}

void CTdscdmaApcDorvanClass::SubbandCompensation(TdscdmaFhcBandPlan& entry, uint32_t paModes,
                                                 uint32_t middle) {
    // Each mode's switching step: the high mode's at 24 - START1 (its only step with one mode).
    const uint32_t offsets[kTdscdmaPaModes] = {paModes > 1 ? 2u : 1u, 4u, 8u};
    // Offsets 2, 4 and 8 are the first values of steps 1, 2 and 4, one for each mode. Reordering
    // the steps in the Arrange methods means changing these as well.
    CompensateSubbands(entry, paModes, middle, offsets);
}

}  // namespace QUORCalibrationLibrary
