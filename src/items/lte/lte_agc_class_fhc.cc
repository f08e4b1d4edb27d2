// CLteAgcClass: the fast-hopping hooks. The item fills the Rx part of a band's plan (the
// phone's steps and the instrument's cell powers) and, after the sweep, corrects its tables by
// the phone's reported RSSI with the same formula and limits as in step mode.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/base/reading_judgement.h"
#include "items/lte/lte_agc_class.h"
#include "items/lte/lte_path_loss_tables.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// Names the plain item in the status set by FailEvaluation and in the failures of CorrectEntry.
// EvaluateBand uses it whenever the twoPort flag is off, so an item that only overrides
// EvaluationLines changes its log lines but still fails under this name.
constexpr char kEvaluate[] = "QUORCalibrationLibrary::CLteAgcClass::EvaluateCalibrationResult";

// One evaluated step of the evaluation table.
struct EvaluationRow {
    // A row starts at zero and is filled path by path, so the columns of a path that EvaluateBand
    // does not update print as 0.
    uint16_t frequency = 0;
    double powerDbm = 0.0;
    // Both RSSI values are the integer reports divided by 32; a report of -1600 shows as -50.000.
    // The diversity value already includes the cable loss when that was added.
    double mainRssiDbm = 0.0;
    double diversityRssiDbm = 0.0;
    // The stored loss is read before CorrectEntry changes it in place, and the new loss after it,
    // so a row shows both sides of one correction. Both are table entries divided by 32.
    double previousMainDb = 0.0;
    double previousDiversityDb = 0.0;
    double newMainDb = 0.0;
    double newDiversityDb = 0.0;
    uint8_t mainMode = 0;
    uint8_t diversityMode = 0;
};

// Writes the same table twice, to the log and to the owner's report section. EvaluateBand calls it
// once per band after the last step, so a band that fails part way prints no table.
void PrintEvaluation(IItemHandle& owner, uint32_t handleId, uint32_t bandNumber,
                     const char* section, const std::vector<EvaluationRow>& rows) {
    Log(handleId, " ------ Evaluate RX path loss calibration result of Band: %d Start ------ ",
        bandNumber);
    LogNoHeader(handleId, " %5s, %7s, %7s, %7s, %6s, %6s, %7s, %7s, %8s, %8s", "Freq", "DL Pwr",
                "RSSI1", "RSSI2", "INI1", "INI2", "result1", "result2", "LNA mode1", "LNA mode2");
    owner.ReportLine(section, "RX path loss calibration result of Band: %d", bandNumber);
    owner.ReportLine(
        section, "Freq, DL Pwr, RSSI1, RSSI2, INI1, INI2, result1, result2, LNA mode1, LNA mode2");
    for (const EvaluationRow& row : rows) {
        char text[256];
        // The row is formatted once, so the log and the report cannot differ. The log then takes
        // it as an argument of %s and not as a format.
        std::snprintf(text, sizeof text,
                      "%6d, %6.3lf, %6.3lf, %6.3lf, %6.3lf, %6.3lf, %7.3lf, %7.3lf, %8d, %8d",
                      row.frequency, row.powerDbm, row.mainRssiDbm, row.diversityRssiDbm,
                      row.previousMainDb, row.previousDiversityDb, row.newMainDb,
                      row.newDiversityDb, row.mainMode, row.diversityMode);
        LogNoHeader(handleId, "%s", text);
        owner.AddReportLine(section, text);
    }
    Log(handleId, " ------ Evaluate RX path loss calibration result of Band: %d End ------ ",
        bandNumber);
}

}  // namespace

// Counts the frequencies up to the first zero, which ends the list: 2100, 2150, 0, 2200 counts as
// 2. A list with no zero counts as kFrequencies. EvaluateBand uses this count to decide how many
// confirm entries it reads.
uint32_t CLteAgcClass::GetCalibrationFrequencyCount(uint8_t bandIndex) {
    uint32_t count = 0;
    while (count < kFrequencies) {
        Owner().CheckIfUserTerminate();
        if (GetDlFrequency(bandIndex, count) == 0) {
            break;
        }
        ++count;
    }
    return count;
}

// Comes before any band is arranged, because each phone entry carries m_temperatureIndex.
// EvaluateBand corrects the sub-range of that same index, so it must not change between arranging
// a band and evaluating it.
void CLteAgcClass::PreArrangeCalibrationPlan() {
    Log(ItemHandleId(), "CLteAgcClass::PreArrangeCalibrationPlan()");
    RetrieveTempIdx();
}

void CLteAgcClass::ArrangeCalibrationPlan(LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcClass::ArrangeCalibrationPlan()");
    // The phone part comes first: the instrument part takes its entry count, frequencies and step
    // counts from the plan.rx entries filled here.
    ArrangeDutCalibrationPlan(plan);
    ArrangeInstCalibrationPlan(plan);
}

void CLteAgcClass::ArrangeDutCalibrationPlan(LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcClass::ArrangeDutCalibrationPlan()");
    const uint8_t band = plan.bandIndex;
    // The phone's band field is the index plus one, so index 2 goes out as 3. EvaluateBand expects
    // the same value back in confirmBand.
    plan.rxBand = static_cast<uint8_t>(band + 1);
    plan.rxCount = 0;
    for (uint32_t f = 0; f < kFrequencies; ++f) {
        Owner().CheckIfUserTerminate();
        const uint16_t frequency = GetDlFrequency(band, f);
        if (frequency == 0) {
            break;
        }
        // The loop stops at the first zero frequency, so entry f always belongs to table column f.
        // EvaluateBand relies on this when it matches confirm entry f with the block's frequency
        // f.
        LteFhcRxRequestEntry& entry = plan.rx[f];
        // Clears what an earlier arrangement left in the entry, since only the enabled modes'
        // steps are written below.
        entry = LteFhcRxRequestEntry{};
        entry.dlFrequency = frequency;
        entry.temperatureIndex = m_temperatureIndex;
        uint8_t steps = 0;
        for (size_t m = 0; m < kModes; ++m) {
            Owner().CheckIfUserTerminate();
            Log(ItemHandleId(),
                "CLteAgcClass::ArrangeDutCalibrationPlan() Band: %d, Freq: %d, Lna Mode: %d",
                band + 1, frequency, static_cast<int>(m));
            if (m_modeEnabled[m]) {
                // The gain goes out in 1/32 dB, truncated toward zero: 50.3 * 32 = 1609.6 becomes
                // 1609, and -50.3 becomes -1609.
                const auto gain = static_cast<int16_t>(std::trunc(m_expectedGain[m] * 32.0));
                entry.mainGain[steps] = gain;
                entry.diversityGain[steps] = gain;
                // Steps are packed: a disabled mode leaves no gap. With modes 0 and 2 enabled,
                // step 0 is mode 0 and step 1 is mode 2. The instrument powers and the evaluation
                // must walk the modes in this same order.
                ++steps;
            }
        }
        entry.stepCount = steps;
        ++plan.rxCount;
    }
    // The round's other bands may need more slots: repeat the last frequency.
    while (plan.rxCount < plan.stepCount && plan.rxCount < kLteFhcFrequencyEntries) {
        // With no frequency at all there is no last entry to repeat, and index rxCount - 1 would
        // wrap around. The band then fails with 2002, but only when the plan asks for at least one
        // step.
        if (plan.rxCount == 0) {
            LogFatal(ItemHandleId(), "%s: freq_idx-1 is out of range(u%%)",
                     "QUORCalibrationLibrary::CLteAgcClass::ArrangeDutCalibrationPlan");
            ItemStatus().SetError(2002, "freq_idx < 1");
            throw ItemStatus();
        }
        // With 3 frequencies and a stepCount of 5, entries 3 and 4 become copies of entry 2 and
        // rxCount ends at 5. The copies only fill the sweep; the evaluation stops at the band's
        // own frequency count.
        plan.rx[plan.rxCount] = plan.rx[plan.rxCount - 1];
        ++plan.rxCount;
    }
}

void CLteAgcClass::ArrangeInstCalibrationPlan(LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcClass::ArrangeInstCalibrationPlan()");
    plan.instrumentBandIndex = plan.bandIndex;
    plan.instrumentDuplexMode = plan.duplexMode;
    plan.instrumentRxCount = plan.rxCount;
    // Covers the repeated entries too, so the instrument has one entry for each phone entry and
    // both sides step through the sweep together.
    for (uint32_t e = 0; e < plan.rxCount; ++e) {
        Owner().CheckIfUserTerminate();
        LteFhcInstrumentRxEntry& entry = plan.instrumentRx[e];
        entry = LteFhcInstrumentRxEntry{};
        entry.dlFrequency = plan.rx[e].dlFrequency;
        entry.frequencyOffset = m_frequencyOffset;
        entry.stepCount = plan.rx[e].stepCount;
        uint8_t step = 0;
        for (size_t m = 0; m < kModes; ++m) {
            if (m_modeEnabled[m]) {
                // Packed in the same mode order as the gains in ArrangeDutCalibrationPlan, so step
                // k has the cell power and the expected gain of one mode.
                entry.cellPowerDbm[step++] = m_downlinkPower[m];
            }
        }
    }
}

void CLteAgcClass::PreEvaluateCalibrationResult() {
    Log(ItemHandleId(), "CLteAgcClass::PreEvaluateCalibrationResult()");
}

// Takes a finished line, not a format: EvaluateBand has already put the numbers in. It always
// throws, with status 3000.
void CLteAgcClass::FailEvaluation(const char* line) {
    LogError(ItemHandleId(), "%s", line);
    ItemStatus().SetError(3000, kEvaluate);
    throw ItemStatus();
}

void CLteAgcClass::EvaluateCalibrationResult(const LteFhcBandPlan& plan) {
    Log(ItemHandleId(), "CLteAgcClass::EvaluateCalibrationResult()");
    // The main path is always corrected here. The diversity path is left out in a two-port run or
    // when its check is skipped; its table entries then keep their values.
    EvaluateBand(plan, {true, DiversityMeasured(), false, false});
}

// Checks a band's confirm against the plan and corrects the path-loss block in place, one entry
// per frequency, enabled mode and updated path. Each check comes before the correction it guards,
// and a mismatch throws. Entries corrected before the throw stay corrected in the block.
void CLteAgcClass::EvaluateBand(const LteFhcBandPlan& plan, const PathUpdate& paths) {
    const LteAgcEvaluationLines& lines = EvaluationLines();
    const std::string failedIn =
        paths.twoPort ? "QUORCalibrationLibrary::CLteAgc2PortCalClass::EvaluateCalibrationResult"
                      : kEvaluate;
    const uint8_t band = plan.bandIndex;
    char line[256];
    // The plain item names itself in every failure, the two-port item names the mismatch.
    const auto fail = [&](const char* mismatch) {
        if (!paths.twoPort) {
            FailEvaluation(line);
        }
        LogError(ItemHandleId(), "%s", line);
        ItemStatus().SetError(3000, mismatch);
        throw ItemStatus();
    };
    if (plan.confirmBand != band + 1) {
        std::snprintf(line, sizeof line, lines.bandMismatch, band + 1, plan.confirmBand);
        fail("Band mis-match");
    }
    LtePathLossBlock& block = m_blocks[band];
    std::vector<EvaluationRow> rows;
    const uint32_t count = GetCalibrationFrequencyCount(band);
    for (uint32_t f = 0; f < count; ++f) {
        Owner().CheckIfUserTerminate();
        const LteFhcRxConfirmEntry& confirm = plan.rxConfirm[f];
        const uint16_t frequency = block.mainFrequency[f];
        if (confirm.dlFrequency != frequency) {
            std::snprintf(line, sizeof line, lines.frequencyMismatch, frequency,
                          confirm.dlFrequency);
            fail("Frequency mis-match");
        }
        // Counts the reported steps, while m is the mode. It moves only for enabled modes: with
        // modes 0 and 2 enabled, mode 2 reads report 1 but corrects table column 2.
        uint32_t k = 0;
        for (size_t m = 0; m < kModes; ++m) {
            Owner().CheckIfUserTerminate();
            if (!m_modeEnabled[m]) {
                continue;
            }
            EvaluationRow row;
            row.frequency = frequency;
            Log(ItemHandleId(), lines.step, band + 1, frequency, static_cast<int>(m));
            // A step the phone did not report is never read.
            if (k >= confirm.stepCount || k >= kLteFhcStepsPerEntry) {
                if (paths.twoPort) {
                    // The two-port evaluation names only the phone's step count.
                    std::snprintf(line, sizeof line, lines.stepMismatch, k, confirm.stepCount);
                } else {
                    std::snprintf(line, sizeof line, lines.stepMismatch, k, confirm.stepCount,
                                  static_cast<int>(kLteFhcStepsPerEntry));
                }
                fail("RSSI step mis-match");
            }
            const int16_t mainRssi = confirm.mainRssi[k];
            // Wider than the report once the cable loss is added: an entry it does not fit
            // fails when it is corrected.
            int32_t diversityRssi = confirm.diversityRssi[k];
            // The cable loss is added for the two-port item and for a plain run with no two-port
            // item. The plain item in a two-port run skips it, since it leaves the diversity path
            // alone.
            if (paths.twoPort || !TwoPortRun()) {
                // The sweep's diversity path is not compensated by the instrument.
                double loss = 0.0;
                Calls().VANTIX_LTE_GetRxCableLoss_r(static_cast<int>(ItemHandleId()), band + 1u,
                                                    frequency, &loss);
                JudgeInstrumentReading(ItemHandleId(), ItemStatus(), "VANTIX_LTE_GetRxCableLoss_r",
                                       loss, kCableLossReadingDb);
                // The loss in dB is brought to the report's 1/32 units and truncated: 1.27 dB
                // gives 40.64, so 40, and a report of -1600 becomes -1560, which is -48.75 dBm.
                diversityRssi =
                    confirm.diversityRssi[k] + static_cast<int32_t>(std::trunc(32.0 * loss));
                if (paths.twoPort) {
                    Log(ItemHandleId(), lines.correctedRxd, diversityRssi, confirm.diversityRssi[k],
                        loss, 32.0);
                } else {
                    Log(ItemHandleId(), lines.correctedRxd, mainRssi, diversityRssi,
                        confirm.diversityRssi[k], loss, 32.0);
                }
            } else {
                Log(ItemHandleId(), lines.mainRssi, mainRssi);
            }
            const double power = m_downlinkPower[m];
            row.powerDbm = power;
            // One path's check and correction; its row fields are the path's own.
            const auto update = [&](bool diversity, int32_t rssi) {
                const uint8_t reported =
                    diversity ? confirm.diversityLnaMode[k] : confirm.mainLnaMode[k];
                (diversity ? row.diversityMode : row.mainMode) = reported;
                // The phone must report the mode the step was planned for; otherwise the reading
                // would correct another mode's entry. The configuration can switch this check off.
                if (!m_skipLnaModeCheck && reported != m) {
                    const char* mismatch = diversity ? "diveristy path LNA MODE mis-match"
                                                     : "main path LNA MODE mis-match";
                    std::snprintf(line, sizeof line,
                                  diversity ? lines.diversityLnaMismatch : lines.mainLnaMismatch,
                                  static_cast<int>(m), reported);
                    fail(mismatch);
                }
                int16_t& entry = diversity ? block.diversityLoss[m_temperatureIndex][f][m]
                                           : block.mainLoss[m_temperatureIndex][f][m];
                (diversity ? row.diversityRssiDbm : row.mainRssiDbm) = rssi / 32.0;
                (diversity ? row.previousDiversityDb : row.previousMainDb) = entry / 32.0;
                // Changes the entry through the pointer, so the previous value has to be in the
                // row before this call.
                CorrectEntry(&entry, power, rssi, failedIn,
                             diversity ? "AGC gain offset RXD" : "AGC gain offset");
                (diversity ? row.newDiversityDb : row.newMainDb) = entry / 32.0;
            };
            if (paths.main) {
                update(false, mainRssi);
            }
            if (paths.diversity) {
                update(true, diversityRssi);
            }
            rows.push_back(row);
            ++k;
        }
    }
    PrintEvaluation(Owner(), ItemHandleId(), band + 1u, m_reportHeader, rows);
}

}  // namespace QUORCalibrationLibrary
