/*
 * Calibrates the crystal by measuring the frequency error at a table of DAC codes instead of two,
 * and gets the initial DAC and slope from the first pair of neighbours whose errors have opposite
 * signs. m_crystalAfcTable is the state the steps share: PopulateInitialValues loads its codes,
 * StartCalibration replaces it with trimmed and normalised results, and StartCheck and WriteNvram
 * read it. CGsmAfcClass stores and shares the DAC and slope, while this class adds the table to
 * the file and to its own phone record. The CAP ID part supplies the crystal band and channel, and
 * takes part in loading and writing only in FHC mode.
 */
#include "items/gsm/gsm_afc_kvrsoc1_class.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/common_interface.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_sine_wave_detection_helper.h"
#include "items/base/reading_judgement.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kRecordName[] = "NVRAM_EF_L1_CRYSTAL_AFCDATA_LID";
constexpr const char kTableSection[] = "Crystal AFC control";
constexpr const char kDacKeyPrefix[] = "AFC DAC ";
constexpr const char kErrorKeyPrefix[] = "Freq ERR ";
constexpr unsigned int kAfcTimeoutMs = 3000;
constexpr double kDspSetPointDbm = -35.0;
// An error must be strictly below this size to count as usable: 29999 Hz is in, 30000 Hz is out.
constexpr int32_t kUsableErrorHz = 30000;
// A DAC of -1 ends the table; the loops that measure and check stop at the first one.
constexpr int16_t kNoStep = -1;
constexpr int kLastStep = static_cast<int>(kCrystalAfcSteps) - 1;
// The slopes whose inverse, 4096 / slope truncated, is not 0.
constexpr ReadingRange kInvertibleSlope{-4096.0, 4096.0, "Hz per DAC step"};

// Builds the file key for one step: prefix "AFC DAC " and step 3 give "AFC DAC 3". The prefixes
// carry the blank.
std::string StepKey(const char* prefix, int step) {
    return prefix + std::to_string(step);
}

}  // namespace

// As the class that names the virtual bases here, it initialises them itself and passes false to
// both item bases.
CGsmAfcKvrsoc1Class::CGsmAfcKvrsoc1Class(IItemHandle* owner, uint32_t handleId,
                                         bool constructVirtualBases)
    : IMmrfCalibrationInterface(owner, 0),
      IGsmAfcInterface(owner, handleId, constructVirtualBases),
      CGsmAfcClass(owner, handleId, false),
      CGsmCapIdClass(owner, handleId, false),
      m_crystalRecord(handleId, kRecordName, ICommonInterface::m_errorStatus,
                      NvramFailureLines{"Get record (%s) length failed: %s",
                                        "Compose (%s) failed: %s", "Write (%s) failed: %s"}) {
    // The base constructors have already run, so these assignments decide the banners, status
    // codes and names, whatever the bases put there.
    m_startBanner = "-------------- GSM AFC start --------------";
    m_endBanner = "--------------- GSM AFC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1152);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1156);
    m_displayName = "[GSM AFC Calibration]";
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_AFC, MODE_INDEX_NONE);
    m_reportManager.SetReportSection(m_displayName);
}

CGsmAfcKvrsoc1Class::~CGsmAfcKvrsoc1Class() = default;

uint32_t CGsmAfcKvrsoc1Class::GetTargetHandle() {
    return CGsmAfcClass::GetTargetHandle();
}
// This and the following answers come from CGsmAfcClass, so the table method changes how the
// crystal is measured but not who shares the result.
bool CGsmAfcKvrsoc1Class::NeedSyncToGge() {
    return CGsmAfcClass::NeedSyncToGge();
}
bool CGsmAfcKvrsoc1Class::NeedSyncToWcdma() {
    return CGsmAfcClass::NeedSyncToWcdma();
}
bool CGsmAfcKvrsoc1Class::NeedSyncToTdscdma() {
    return CGsmAfcClass::NeedSyncToTdscdma();
}
bool CGsmAfcKvrsoc1Class::NeedSyncToLte() {
    return CGsmAfcClass::NeedSyncToLte();
}
bool CGsmAfcKvrsoc1Class::NeedSyncToC2k() {
    return CGsmAfcClass::NeedSyncToC2k();
}

// Decides whether the CAP ID part also loads its initial values and writes its data; the AFC part
// does both in either mode.
bool CGsmAfcKvrsoc1Class::IsFhcMode() const {
    return Owner().GetStartConfig().GGE_FHC() != 0;
}

// This overload only logs and adds no step to a plan.
void CGsmAfcKvrsoc1Class::ArrangeCalibrationPlan(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    Log(GetTargetHandle(), "CGsmAfcKvrsoc1Class::ArrangeCalibrationPlan()");
}

void CGsmAfcKvrsoc1Class::EvaluateCalibrationResult() {
    Log(GetTargetHandle(), "CGsmAfcKvrsoc1Class::EvaluateCalibrationResult()");
}

// CGsmAfcClass::ParseCalibrationConfig is not called from here. StartCalibration and StartCheck of
// this class use neither its DAC pair nor its limits.
void CGsmAfcKvrsoc1Class::ParseCalibrationConfig() {
    Log(GetTargetHandle(), "CGsmAfcKvrsoc1Class::ParseCalibrationConfig()");
    // The AFC part's [AFC Calibration] keys give the measurement count of every step.
    IGsmAfcInterface::ParseCalibrationConfig();
    CGsmCapIdClass::ParseCalibrationConfig();
}

void CGsmAfcKvrsoc1Class::PopulateInitialValues() {
    Log(GetTargetHandle(), "CGsmAfcKvrsoc1Class::PopulateInitialValues()");
    if (IsFhcMode()) {
        CGsmCapIdClass::PopulateInitialValues();
    }
    CGsmAfcClass::PopulateInitialValues();
    ConfigReader reader(Owner().GetIni(), m_errorStatus);
    for (int i = 0; i <= kLastStep; ++i) {
        CrystalAfcTableEntry& entry = m_crystalAfcTable[i];
        // Cleared first, so fields not read from the file do not keep values from an earlier run.
        entry = CrystalAfcTableEntry{};
        const std::string step = std::to_string(i);
        entry.min_dac =
            static_cast<int16_t>(reader.Integer(gsm_rows::kCrystalAfcStepDac, step.c_str()));
        entry.min_freq = reader.Integer(gsm_rows::kCrystalAfcStepError, step.c_str());
    }
    // Sends the starting table to the phone. The write goes through Compose_crystalAfcData, so
    // this table has to pass StartCheck as well.
    WriteNvram();
}

// Works in four stages: measure each step, cut the table to the usable range, normalise the errors
// and move them to the front, then look for the sign change. Everything happens in a local copy,
// so an exception before the copy back leaves m_crystalAfcTable as it was.
void CGsmAfcKvrsoc1Class::StartCalibration() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmAfcKvrsoc1Class::StartCalibration()");
    const uint32_t band = ConvertGsmBandNameToEnum(GetCrystalAfcBandName().c_str());
    SwitchAndConfigTxPort(band);
    m_bandFrequencyScale = GetGsmAfcFrequencyScale(band);
    const uint16_t arfcn = static_cast<uint16_t>(GetCrystalAfcArfcn());

    S_GGE_AFC_PRESETTING setting{};
    setting.band = static_cast<int32_t>(band);
    setting.arfcn = arfcn;
    setting.downlinkDbm = GetDownlinkPower();
    setting.tsc = GetTrainingSequence();
    setting.flag = 1;
    Calls().VANTIX_GGE_AFC_PreSettings_r(static_cast<int>(id), &setting);

    // A named local lives until the method returns and so spans the measurements; a temporary
    // would be destroyed at the end of this statement.
    const CQUORCalLibTargetGsmSineWaveDetectionHelper sineWave(id);
    CrystalAfcTableEntry table[kCrystalAfcSteps];
    // Zeroed so that steps skipped by the break below have a burst count of 0 and can never be
    // usable.
    RfAfcExCnf confirms[kCrystalAfcSteps] = {};
    for (int i = 0; i <= kLastStep; ++i) {
        table[i] = m_crystalAfcTable[i];
    }
    for (int i = 0; i <= kLastStep; ++i) {
        if (table[i].min_dac == kNoStep) {
            Log(id, "step %d, min_dac = -1", i);
            break;
        }
        Log(id, "step %d, min_dac = %d", i, table[i].min_dac);
        RfAfcExReq request{};
        request.arfcn = arfcn;
        request.afcDac = table[i].min_dac;
        // In 1/8 dB: with a downlink of -60 dBm, (-35 + 60) * 8 = 200.
        request.gain = static_cast<int16_t>((kDspSetPointDbm - GetDownlinkPower()) * 8);
        request.testNumber = GetNAfc();
        Calls()
            .WithFailureLine(id, "FB Detection failed")
            .QUOR_Rf_AFC_Ex_r(static_cast<int>(id), kAfcTimeoutMs, &request, &confirms[i]);
        table[i].min_freq = confirms[i].frequencyErrorHz;
        Log(id, "step %d: freqOffset = %d, ok number = %d, status = %d", i, table[i].min_freq,
            confirms[i].fcbOkNumber, confirms[i].ok);
    }

    Log(id, "=======================[Select proper min_dac range]======================");
    // Needs both a small enough error and at least one good burst, since an error of 0 without a
    // burst is no measurement.
    auto usable = [&](int i) {
        // In 64 bits: a report at its field's lower end has no 32-bit magnitude.
        return std::abs(static_cast<int64_t>(table[i].min_freq)) < kUsableErrorHz &&
               confirms[i].fcbOkNumber > 0;
    };
    int start = 0;
    while (start <= kLastStep && !usable(start)) {
        ++start;
    }
    // Without a usable step nothing is kept: steps never measured must not pass for results.
    const bool anyUsable = start <= kLastStep;
    if (!anyUsable) {
        start = 0;
    }
    Log(id, "select start_afc_idx = %d", start);
    // Keeps one more step below the usable range if it found a burst, even though its error is too
    // large. With errors 42000, 31000, 12000, -9000 and -33000 and bursts in all of them, the
    // first usable step is 2 and the start moves to 1.
    if (start > 0 && confirms[start - 1].fcbOkNumber > 0) {
        --start;
    }
    Log(id, "re-select start_afc_idx = %d", start);
    // The same search from the top. In that example the last usable step is 3 and the end moves to
    // 4, so steps 1 to 4 are kept.
    int end = kLastStep;
    while (end >= 0 && !usable(end)) {
        --end;
    }
    // Reached only when no step is usable; it keeps the index valid for the log and the test
    // below, and the value is not used for copying.
    if (end < 0) {
        end = kLastStep;
    }
    Log(id, "select end_afc_idx = %d", end);
    if (end < kLastStep && confirms[end + 1].fcbOkNumber > 0) {
        ++end;
    }
    Log(id, "re-select end_afc_idx = %d", end);

    Log(id, "=======================[Apply min_dac and min_freq]======================");
    // Without a usable step this is -1, so the copy loop does not run, kept stays 0 and the method
    // ends in the sign-change error.
    const int last = anyUsable ? end : start - 1;
    int kept = 0;
    // A step's normalised error fills a 32-bit field of the record, and a band scale above 1
    // carries a phone's report near its field's ends past it.
    const ReadingRange normalisable{-2147483648.0 / m_bandFrequencyScale,
                                    2147483647.0 / m_bandFrequencyScale, "Hz"};
    // Moves the kept steps to the front in place. kept never passes i, so no step is overwritten
    // before it has been read.
    for (int i = start; i <= last; ++i, ++kept) {
        const auto normalised = static_cast<int32_t>(
            JudgePhoneReading(id, ICommonInterface::m_errorStatus, "QUOR_Rf_AFC_Ex_r",
                              table[i].min_freq, normalisable) *
            m_bandFrequencyScale);
        Log(id,
            "step[%2d].min_dac = %5d, min_freq (denormalized) = %-7d, min_freq (normalized) = "
            "%-7d",
            i, table[i].min_dac, table[i].min_freq, normalised);
        // Read before the entry is cleared, because kept and i are the same entry when the range
        // starts at step 0.
        const int16_t dac = table[i].min_dac;
        table[kept] = CrystalAfcTableEntry{};
        table[kept].min_freq = normalised;
        table[kept].min_dac = dac;
    }
    // Fills the rest with end marks, so codes from the configuration do not stay behind the
    // measured steps.
    for (int i = kept; i <= kLastStep; ++i) {
        table[i] = CrystalAfcTableEntry{};
        table[i].min_dac = kNoStep;
        Log(id, "step  %d, min_dac = -1, min_freq = -1", i);
    }

    Log(id, "========================[Calculate slope and default dac]=====================");
    bool signChange = false;
    // Only neighbours are compared, and the first crossing wins. With fewer than two kept steps
    // the loop does not run.
    for (int j = 0; j + 1 < kept; ++j) {
        // In 64 bits: errors beyond the usable range at the ends would overflow 32.
        const int64_t product = static_cast<int64_t>(table[j].min_freq) * table[j + 1].min_freq;
        Log(id, "step[%2d].min_freq (%7d) * step[%2d].min_freq (%7d) = %15lld", j,
            table[j].min_freq, j + 1, table[j + 1].min_freq, static_cast<long long>(product));
        if (product >= 0) {
            continue;
        }
        Log(id, "step[%2d].min_freq (%7d) * step[%2d].min_freq (%7d) = %15lld < 0", j,
            table[j].min_freq, j + 1, table[j + 1].min_freq, static_cast<long long>(product));
        const int dacStep = table[j + 1].min_dac - table[j].min_dac;
        // Two steps with the same code give no slope. Leaving the loop keeps signChange false, so
        // this ends as a failure below.
        if (dacStep == 0) {
            break;
        }
        // Errors of opposite signs: their difference can need more than 32 bits.
        const double slope = (static_cast<double>(table[j].min_freq) - table[j + 1].min_freq) /
                             static_cast<double>(dacStep);
        // The slope inverse is whole DAC steps per 4096 Hz: a crystal steeper than 4096 Hz a
        // step has none but 0, which the AFC write would turn into a slope of 4096 Hz.
        JudgePhoneReading(id, ICommonInterface::m_errorStatus, "QUOR_Rf_AFC_Ex_r", slope,
                          kInvertibleSlope);
        // Goes from the lower step to the zero crossing: 600 / 6.25 + 4096 = 4192.
        Set_InitDac(static_cast<int16_t>(table[j].min_freq / slope + table[j].min_dac));
        Set_Slope(slope);
        // CGsmAfcClass::GetSlope and the AFC record read m_slopeInv, so the new inverse has to be
        // there before the write.
        m_slopeInv = Get_SlopeInv();
        signChange = true;
        break;
    }
    // Copied back before the throw below, so the measured table can still be seen when no crossing
    // was found.
    for (int i = 0; i <= kLastStep; ++i) {
        m_crystalAfcTable[i] = table[i];
    }
    if (!signChange) {
        // Without a zero crossing the AFC values would stay the initial ones and be shared as
        // if calibrated.
        LogError(id, "No sign change of the frequency error in the crystal AFC table");
        ICommonInterface::m_errorStatus.SetError(4000, "Frequency error sign change");
        throw ICommonInterface::m_errorStatus;
    }
}

// Checks the table, not the DAC and slope limits of CGsmAfcClass. Two neighbours with the same
// error fail, because no slope can be drawn between them; equal errors further apart are not
// compared.
void CGsmAfcKvrsoc1Class::StartCheck() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmAfcKvrsoc1Class::StartCheck()");
    Owner().ReportLine("", "[33Steps AFC Calibration]");
    Owner().ReportLine("", "%10s, %10s", "Step", "Frequency");
    int i = 0;
    // Each pass looks one step ahead, so the loop stops at the last valid step without reporting
    // it. The line after the loop does that, and an empty table reports no step.
    for (; i < kLastStep && m_crystalAfcTable[i].min_dac != kNoStep &&
           m_crystalAfcTable[i + 1].min_dac != kNoStep;
         ++i) {
        const CrystalAfcTableEntry& a = m_crystalAfcTable[i];
        const CrystalAfcTableEntry& b = m_crystalAfcTable[i + 1];
        if (a.min_freq == b.min_freq) {
            LogError(id, "Duplicated frequency error (%d, %d), (%d, %d)", a.min_dac, a.min_freq,
                     b.min_dac, b.min_freq);
            Owner().ReportLine("", "%10d, %10d, FAIL (Duplicated frequency error)", i, a.min_freq);
            ICommonInterface::m_errorStatus.SetError(4000, "Duplicated frequency error");
            throw ICommonInterface::m_errorStatus;
        }
        Owner().ReportLine("", "%10d, %10d", i, a.min_freq);
    }
    if (m_crystalAfcTable[i].min_dac != kNoStep) {
        Owner().ReportLine("", "%10d, %10d", i, m_crystalAfcTable[i].min_freq);
    }
}

// The AFC result is written and shared first, then the table goes to the file and to its own
// record. An exception in the AFC part leaves the table unwritten.
void CGsmAfcKvrsoc1Class::WriteCalibrationData() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmAfcKvrsoc1Class::WriteCalibrationData()");
    if (IsFhcMode()) {
        CGsmCapIdClass::WriteCalibrationData();
    }
    CGsmAfcClass::WriteCalibrationData();
    if (TIniFile* file = Owner().GetCalibrationResult()) {
        // Every step is written, the unused ones with a DAC of -1, so that entries of a longer
        // earlier table are replaced.
        for (int i = 0; i <= kLastStep; ++i) {
            CheckCalibrationDataWritten(
                id,
                file->WriteInteger(kTableSection, StepKey(kDacKeyPrefix, i).c_str(),
                                   m_crystalAfcTable[i].min_dac),
                kTableSection);
            CheckCalibrationDataWritten(
                id,
                file->WriteInteger(kTableSection, StepKey(kErrorKeyPrefix, i).c_str(),
                                   m_crystalAfcTable[i].min_freq),
                kTableSection);
        }
    }
    OutputRfChipId(kTableSection);
    WriteNvram();
}

// The record image has to be composed from the table before it is written, or the phone would get
// the image as it was before.
void CGsmAfcKvrsoc1Class::WriteNvram() {
    Log(GetTargetHandle(), "CGsmAfcKvrsoc1Class::WriteNvram()");
    Compose_crystalAfcData();
    m_crystalRecord.Write();
}

void CGsmAfcKvrsoc1Class::Compose_crystalAfcData() {
    const uint32_t id = GetTargetHandle();
    Log(id, "CGsmAfcKvrsoc1Class::Compose_crystalAfcData()");
    // Runs before the image is touched, so a table with equal neighbours throws and is not
    // written. It also repeats the report lines each time the record is composed.
    StartCheck();
    const char* const command = "QUOR_NVRAM_Compose_crystalAfcData_r";
    // The lambda fills the image that Apply passes in, from the member table, so the table must be
    // final by now.
    m_crystalRecord.Apply(command, [&](uint8_t* image, uint32_t length) {
        return m_crystalRecord.ComposeCalls(command).QUOR_NVRAM_Compose_crystalAfcData_r(
            static_cast<int>(id), m_crystalAfcTable, image, length);
    });
}

}  // namespace QUORCalibrationLibrary
