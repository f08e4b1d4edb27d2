// The Rx type-2 unit's generation-6 anchor record: per anchor frequency, power mode, type-2
// path and antenna the calibrated SC combinations (eLNA outermost) and the calibrated GBG
// combinations as steps 0 to 11; the phone reads a step by its position, so each count must be
// the steps the attribute measures exactly.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

// Copies the unit's losses into one anchor record. For each anchor frequency it finds the position
// in the unit's own list, numbers the calibrated combinations of each power mode from 0, and
// stores gain names and loss for both type-2 paths and both antennas. The step number is the array
// index and at the same time the meaning of an entry, so it is checked before use and the total is
// checked after each mode. A failed check stops the work and leaves the record partly filled.
constexpr const char* kComposeAnchor =
    "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::ComposeAnchorCalData";
constexpr const char* kFillAnchorSc =
    "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::FillAnchorScPathLoss";
constexpr const char* kFillAnchorGbg =
    "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::FillAnchorGbgPathLoss";
constexpr uint8_t kT2Paths = 2;

}  // namespace

// CheckAnchorFrequencyCount has to come first, because k later indexes record->item without
// another bound. Items past the last anchor are not touched, so they keep what the caller put
// there.
void CRxT2CalibrationDataUnit::ComposeAnchorCalData(
    MmrfRxType2AnchorRecordV8* record, const std::vector<uint32_t>& anchorFreqs) const {
    CheckAnchorFrequencyCount(anchorFreqs.size(), kComposeAnchor);
    record->band = m_band;
    record->calIdx = m_calIdx;
    for (size_t s = 0; s < 2; ++s) {
        // Missing entries become 0: a list that holds just 7 is stored as 7 and 0.
        record->sxIdx[s] = s < m_sxIdxList.size() ? static_cast<uint16_t>(m_sxIdxList[s]) : 0;
    }
    record->frequencyCount = static_cast<uint16_t>(anchorFreqs.size());
    const bool offset = IsRxOffsetCalData();
    // A step beyond the record or beyond what the attribute measures has no place; the SC and
    // GBG steps are checked under the names of their fills.
    const auto fill = [](const char* kind) {
        // The first letter decides: "SC" gives the name of the SC fill, anything else that of the
        // GBG fill. The string is returned by value and lives until the logging call that uses its
        // c_str() has ended.
        return std::string(kind[0] == 'S' ? kFillAnchorSc : kFillAnchorGbg);
    };
    // Must run before the step is used as an index. With 12 steps in the record and 5 expected,
    // step 4 passes, step 5 fails the second test and step 12 would fail the first.
    const auto checkStep = [&](const char* kind, uint8_t mode, uint32_t step, uint32_t expected) {
        if (step >= kMmrfRxAnchorSteps) {
            FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"),
                       "%s() pwrModeIdx = %d, stepIdx = %d >= "
                       "MMTST_MAX_RX_ANCHOR_PWR_STEP_PER_MODE_ACCESS_NUM_V8 = %d, unexpected "
                       "condition",
                       fill(kind).c_str(), mode, static_cast<int>(step),
                       static_cast<int>(kMmrfRxAnchorSteps));
        }
        if (step >= expected) {
            FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"),
                       "%s() pwrModeIdx = %d, stepIdx = %d >= expectedStepCount = %d, "
                       "unexpected condition",
                       fill(kind).c_str(), mode, static_cast<int>(step),
                       static_cast<int>(expected));
        }
    };
    // Catches a shortage; a surplus was already stopped by checkStep. With 5 steps expected it
    // fails at 4, where the phone would otherwise find a step that was not filled.
    const auto checkCount = [&](const char* kind, uint8_t mode, uint32_t steps, uint32_t expected) {
        if (steps != expected) {
            FailLogged(3000, fill(kind),
                       "%s() pwrModeIdx = %d, final stepIdx = %d != expectedStepCount = %d, "
                       "unexpected condition",
                       fill(kind).c_str(), mode, static_cast<int>(steps),
                       static_cast<int>(expected));
        }
    };
    for (size_t k = 0; k < anchorFreqs.size(); ++k) {
        const uint32_t frequency = anchorFreqs[k];
        MmrfRxType2AnchorItemV8& item = record->item[k];
        item.frequencyKhz = frequency;
        // k counts the anchors in the record, position is the place of the same frequency in the
        // unit's list, and the loss tables are addressed by position. The anchor at k = 1 may
        // stand at position 30, for example.
        const uint8_t position = AnchorFrequencyPosition(frequency, kComposeAnchor);
        Log(m_logHandle, "%s() freqArrIdx = %d, freqIdx = %d, freq_khz = %u", kComposeAnchor,
            static_cast<int>(k), position, frequency);
        for (uint8_t mode = 0; mode < 2; ++mode) {
            // The expected counts differ by power mode and between base and offset data, so they
            // are asked for anew in each mode.
            const uint32_t scExpected = Sources().GetScGainStepCount(offset, mode, 0);
            const uint32_t gbgExpected = Sources().GetGbgGainStepCount(offset, mode);
            uint32_t scSteps = 0;
            for (const auto& [eLna, iLna] : ScSlotCombinations(mode, kComposeAnchor)) {
                checkStep("SC", mode, scSteps, scExpected);
                const std::pair<uint8_t, uint8_t> names =
                    Sources().GetScGainNaming(mode, eLna, iLna);
                for (uint8_t p = 0; p < kT2Paths; ++p) {
                    for (uint8_t ant = 0; ant < 2; ++ant) {
                        // The antenna number picks the loss table as well as the entry: 0 takes
                        // m_pathLoss[0], 1 takes m_pathLoss[1]. The gain names are the same in all
                        // four entries of a step.
                        MmrfRxAnchorEntryV8& entry = item.sc[mode][scSteps][p][ant];
                        entry.gainName[0] = names.first;
                        entry.gainName[1] = names.second;
                        entry.pathLoss =
                            GetScPathLoss(m_pathLoss[ant], mode, position, p, eLna, iLna);
                    }
                }
                ++scSteps;
            }
            checkCount("SC", mode, scSteps, scExpected);
            // Counts calibrated combinations and not loop passes: if the first three index triples
            // are uncalibrated, the fourth becomes step 0. The increment therefore stands behind
            // the skip, which keeps the steps free of gaps.
            uint32_t gbgSteps = 0;
            for (uint8_t eLna = 0; eLna < kMmrfRxGbgElnas; ++eLna) {
                for (uint8_t i0 = 0; i0 < kMmrfRxIlnas; ++i0) {
                    for (uint8_t i1 = 0; i1 < kMmrfRxIlnas; ++i1) {
                        if (!Sources().IsGbgGainCalibrated(offset, mode, eLna, i0, i1)) {
                            continue;
                        }
                        checkStep("GBG", mode, gbgSteps, gbgExpected);
                        const std::array<uint8_t, 3> names =
                            Sources().GetGbgGainNaming(mode, eLna, i0, i1);
                        for (uint8_t p = 0; p < kT2Paths; ++p) {
                            for (uint8_t ant = 0; ant < 2; ++ant) {
                                MmrfRxGbgAnchorEntryV8& entry = item.gbg[mode][gbgSteps][p][ant];
                                entry.gainName[0] = names[0];
                                entry.gainName[1] = names[1];
                                entry.gainName[2] = names[2];
                                entry.pathLoss = GetGbgPathLoss(m_pathLoss[ant], mode, position, p,
                                                                eLna, i0, i1);
                            }
                        }
                        ++gbgSteps;
                    }
                }
            }
            checkCount("GBG", mode, gbgSteps, gbgExpected);
        }
    }
}

}  // namespace QUORCalibrationLibrary
