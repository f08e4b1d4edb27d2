/*
 * Logs the instrument instructions of a fast-hopping round and adds up how long their steps take.
 * One PrintInstFhcCmd walks a flat step list next to its step map, the other walks bands,
 * frequency steps and blocks through BandFormPrinter; both gather milliseconds in an
 * FhcStepDurations, log the totals and return them. PrintListModeSummary instead works from the
 * round's units: CollectLogSummary merges their bands, carkits, frequencies and powers into Tx and
 * Rx sets, which are then logged beside the step counts. Inconsistent input is logged as an error
 * and raised through RaiseTranslatorFailure.
 */
#include "fhc/instruction_printout.h"

#include <algorithm>

#include "fhc/translator_common.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {
namespace {

// These numbers select the field of a summary line; PrintListModeSummary passes them to
// FormatSummaryLine and FormatSetSummaryLine.
constexpr uint32_t kFieldCarkit = 11;
constexpr uint32_t kFieldPower = 8;
constexpr uint32_t kFieldFrequency = 7;
constexpr uint32_t kFieldTxSteps = 12;
constexpr uint32_t kFieldRxSteps = 13;
constexpr uint32_t kFieldTxBands = 19;
constexpr uint32_t kFieldRxBands = 20;
constexpr uint32_t kFieldTxSummary = 21;
constexpr uint32_t kFieldRxSummary = 22;

// "band(cid, cid), band(cid)" in ascending order.
std::string BandCalIndexes(const std::map<uint32_t, std::set<uint32_t>>& bands) {
    // Band 1 with indexes 100 and 200 and band 3 with index 50 give "1(100, 200), 3(50)". An empty
    // map gives an empty string.
    std::string text;
    for (const auto& [band, calIndexes] : bands) {
        text += (text.empty() ? "" : ", ") + std::to_string(band) + "(" +
                JoinUniqueToString(calIndexes, 0, ", ") + ")";
    }
    return text;
}

std::string JoinDoubles(const double* values, size_t count) {
    return JoinArrayToString(values, static_cast<uint32_t>(count), ", ");
}

std::string JoinDurations(const uint8_t* values, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // std::to_string promotes the byte to an integer, so a duration of 10 is logged as "10"
        // and not as a control character.
        text += (i == 0 ? "" : ", ") + std::to_string(values[i]);
    }
    return text;
}

// The band-form printer of one instruction: its checks fail with 3000.
class BandFormPrinter {
  public:
    // The printer keeps a reference to the instruction, not a copy, so the instruction must
    // outlive it.
    BandFormPrinter(uint32_t logHandle, const FhcBandFormInstruction& instruction,
                    CQuorErrorStatus* status)
        : m_log(logHandle), m_in(instruction), m_pStatus(status) {}

    // Logs one band and adds its times to *d without resetting it, so a caller can sum several
    // bands in one record. The step counts are signed: a zero or negative count runs no loop and
    // adds nothing.
    void ByBand(uint32_t b, FhcStepDurations* d) {
        const std::string name = TranslatorMethod("PrintInstFhcCmdByBand");
        CheckBand(b, name);
        const FhcTrxBandParam& band = m_in.sTRxBandParam[b];
        LogInfo(m_log,
                "sTRxBandParam[%d].rfBand = %d, txFreqOffset = %d, rxScFreqOffset = %d, "
                "rxGbgFreqOffset = %d, iNumberOfTxFrequencySteps = %d, "
                "iNumberOfRxFrequencySteps = %d",
                static_cast<int>(b), band.rfBand, static_cast<int>(band.txFreqOffset),
                static_cast<int>(band.rxScFreqOffset), static_cast<int>(band.rxGbgFreqOffset),
                static_cast<int>(band.iNumberOfTxFrequencySteps),
                static_cast<int>(band.iNumberOfRxFrequencySteps));
        for (int32_t s = 0; s < band.iNumberOfTxFrequencySteps; ++s) {
            ByTxPart(b, static_cast<uint32_t>(s), d);
        }
        // One Rx frequency step holds both SC and GBG blocks, so the same index is printed by both
        // parts before moving to the next step.
        for (int32_t s = 0; s < band.iNumberOfRxFrequencySteps; ++s) {
            ByRxScPart(b, static_cast<uint32_t>(s), d);
            ByRxGbgPart(b, static_cast<uint32_t>(s), d);
        }
    }

  private:
    // Has to run before sTRxBandParam is indexed. The part printers repeat it because they index
    // the band themselves, one of them already in the arguments of its CheckStep call.
    void CheckBand(uint32_t b, const std::string& name) {
        if (b >= kFhcBandFormBands) {
            LogError(m_log, "%s() bandArrIdx = %d is not allowed. ", name.c_str(),
                     static_cast<int>(b));
            RaiseTranslatorFailure(m_pStatus, ErrorDetailIndexOutOfRange("bandArrIdx"));
        }
    }
    void CheckStep(uint32_t b, uint32_t s, int32_t steps, bool tx, const std::string& name) {
        // The index must fit the array and lie below the band's own step count; with 2 steps,
        // index 2 is refused even if the array has room. Testing the array limit first means the
        // cast to a signed number only sees small values, and a negative count refuses every
        // index.
        if (s >= kFhcBandFormFrequencySteps || static_cast<int32_t>(s) >= steps) {
            LogError(m_log,
                     tx ? "%s() txFreqArrIdx = %d is not allowed. "
                          "instFhcCmd.sTRxBandParam[%d].iNumberOfTxFrequencySteps = %d"
                        : "%s() rxFreqArrIdx = %d is not allowed. "
                          "instFhcCmd.sTRxBandParam[%d].iNumberOfRxFrequencySteps = %d",
                     name.c_str(), static_cast<int>(s), static_cast<int>(b),
                     static_cast<int>(steps));
            RaiseTranslatorFailure(
                m_pStatus, ErrorDetailIndexOutOfRange(tx ? "txFreqArrIdx" : "rxFreqArrIdx"));
        }
    }
    // The message must take the method name, the count and the room, in that order, as "%s", "%d"
    // and "%d". A count equal to the room passes, since the blocks are then exactly full.
    void CheckCount(uint32_t count, size_t room, const char* message, const std::string& name) {
        if (count > room) {
            LogError(m_log, message, name.c_str(), static_cast<int>(count), static_cast<int>(room));
            RaiseTranslatorFailure(m_pStatus, name);
        }
    }
    void ByTxPart(uint32_t b, uint32_t s, FhcStepDurations* d) {
        const std::string name = TranslatorMethod("PrintInstFhcCmdByTxPart");
        CheckBand(b, name);
        CheckStep(b, s, m_in.sTRxBandParam[b].iNumberOfTxFrequencySteps, true, name);
        const FhcBandTxFrequencyStep& step = m_in.sTRxBandParam[b].sTxFreqSteps[s];
        LogInfo(m_log, "sTRxBandParam[%d].sTxFreqSteps[%d].IsDummyTx = %d, totalTxBlkCount = %d",
                static_cast<int>(b), static_cast<int>(s), step.IsDummyTx, step.totalTxBlkCount);
        // This check comes before the loop because the block count is the loop's only bound on
        // txBlock.
        CheckCount(step.totalTxBlkCount, kFhcBandFormTxBlocks,
                   "%s() totalTxBlkCount = %d > %d is not allowed. ", name);
        for (uint32_t c = 0; c < step.totalTxBlkCount; ++c) {
            const FhcBandTxBlock& block = step.txBlock[c];
            LogInfo(m_log,
                    "sTRxBandParam[%d].sTxFreqSteps[%d].txBlock[%d].frequency = %d, pwrStepNum = "
                    "%d, powerSteps = %s",
                    static_cast<int>(b), static_cast<int>(s), static_cast<int>(c),
                    static_cast<int>(block.frequency), block.pwrStepNum,
                    JoinDoubles(block.powerSteps,
                                std::min<size_t>(block.pwrStepNum, kFhcBandFormTxPowers))
                        .c_str());
            // All power steps of a Tx block last the same tx_step_width, so the time is a plain
            // product; the Rx parts have a duration per step and must sum them.
            d->txMs += block.pwrStepNum * m_in.tx_step_width;
            // The last Tx block of a frequency step is followed by the change to Rx, the others by
            // an ordinary switch. Three blocks of 10 steps with a width of 2, a switch time of 1
            // and a Tx-to-Rx time of 5 add 60 ms to txMs and 1 + 1 + 5 = 7 ms to switchMs.
            d->switchMs += c + 1 == step.totalTxBlkCount ? m_in.tx_to_rx_time : m_in.switch_time;
        }
    }
    void ByRxScPart(uint32_t b, uint32_t s, FhcStepDurations* d) {
        const std::string name = TranslatorMethod("PrintInstFhcCmdByRxScPart");
        CheckBand(b, name);
        CheckStep(b, s, m_in.sTRxBandParam[b].iNumberOfRxFrequencySteps, false, name);
        const FhcBandRxFrequencyStep& step = m_in.sTRxBandParam[b].sRxFreqSteps[s];
        LogInfo(m_log, "sTRxBandParam[%d].sRxFreqSteps[%d].totalRxScBlkCount = %d",
                static_cast<int>(b), static_cast<int>(s), step.totalRxScBlkCount);
        CheckCount(step.totalRxScBlkCount, kFhcBandFormRxScBlocks,
                   "%s() totalRxScBlkCount = %d > %d is not allowed. ", name);
        for (uint32_t c = 0; c < step.totalRxScBlkCount; ++c) {
            const FhcBandRxScBlock& block = step.rxScBlk[c];
            // Caps the entries read from powerSteps and pwrStepDuration at the room of the arrays.
            // The logged pwrStepNum is the uncapped number, so it can be larger than the lists
            // printed after it.
            const size_t n = std::min<size_t>(block.pwrStepNum, kFhcBandFormRxScPowers);
            LogInfo(m_log,
                    "sTRxBandParam[%d].sRxFreqSteps[%d].rxScBlk[%d].frequency = %d, pwrStepNum = "
                    "%d, powerSteps = %s, pwrStepDuration = %s",
                    static_cast<int>(b), static_cast<int>(s), static_cast<int>(c),
                    static_cast<int>(block.frequency), block.pwrStepNum,
                    JoinDoubles(block.powerSteps, n).c_str(),
                    JoinDurations(block.pwrStepDuration, n).c_str());
            for (size_t i = 0; i < n; ++i) {
                d->rxMs += block.pwrStepDuration[i];
            }
            // Each SC block costs one switch time, the last one included; there is no special
            // final change as on the Tx side.
            d->switchMs += m_in.switch_time;
        }
    }
    void ByRxGbgPart(uint32_t b, uint32_t s, FhcStepDurations* d) {
        const std::string name = TranslatorMethod("PrintInstFhcCmdByRxGbgPart");
        CheckBand(b, name);
        // Only the array limit is tested here. The band's own Rx step count already bounds the
        // loop in ByBand, and ByRxScPart has checked the same index just before.
        if (s >= kFhcBandFormFrequencySteps) {
            LogError(m_log, "%s() rxFreqArrIdx = %d is not allowed. ", name.c_str(),
                     static_cast<int>(s));
            RaiseTranslatorFailure(m_pStatus, ErrorDetailIndexOutOfRange("rxFreqArrIdx"));
        }
        const FhcBandRxFrequencyStep& step = m_in.sTRxBandParam[b].sRxFreqSteps[s];
        LogInfo(m_log, "sTRxBandParam[%d].sRxFreqSteps[%d].totalRxGbgBlkCount = %d",
                static_cast<int>(b), static_cast<int>(s), step.totalRxGbgBlkCount);
        CheckCount(step.totalRxGbgBlkCount, kFhcBandFormRxGbgBlocks,
                   "%s() totalRxGbgBlkCount = %d > %d is not allowed.", name);
        for (uint32_t c = 0; c < step.totalRxGbgBlkCount; ++c) {
            const FhcBandRxGbgBlock& block = step.rxGbgBlk[c];
            // The high and low power mode lists have lengths of their own, so each is capped
            // separately and either may be empty.
            const size_t hpm = std::min<size_t>(block.hpmPwrStepNum, kFhcBandFormRxGbgPowers);
            const size_t lpm = std::min<size_t>(block.lpmPwrStepNum, kFhcBandFormRxGbgPowers);
            LogInfo(m_log,
                    "sTRxBandParam[%d].sRxFreqSteps[%d].rxGbgBlk[%d].frequency = %d, "
                    "hpmPwrStepNum = %d, lpmPwrStepNum = %d, hpmPowerSteps = %s, "
                    "hpmPwrStepDuration = %s, lpmPowerSteps = %s, lpmPwrStepDuration = %s",
                    static_cast<int>(b), static_cast<int>(s), static_cast<int>(c),
                    static_cast<int>(block.frequency), block.hpmPwrStepNum, block.lpmPwrStepNum,
                    JoinDoubles(block.hpmPowerSteps, hpm).c_str(),
                    JoinDurations(block.hpmPwrStepDuration, hpm).c_str(),
                    JoinDoubles(block.lpmPowerSteps, lpm).c_str(),
                    JoinDurations(block.lpmPwrStepDuration, lpm).c_str());
            for (size_t i = 0; i < hpm; ++i) {
                d->rxMs += block.hpmPwrStepDuration[i];
            }
            for (size_t i = 0; i < lpm; ++i) {
                d->rxMs += block.lpmPwrStepDuration[i];
            }
            // The switch time is added once per GBG block, not once per power mode: 4 HPM steps
            // and 2 LPM steps of 10 ms add 60 ms to rxMs but a single switch time.
            d->switchMs += m_in.switch_time;
        }
    }

    uint32_t m_log;
    const FhcBandFormInstruction& m_in;
    CQuorErrorStatus* m_pStatus;
};

// The durations are held in milliseconds and logged in seconds. Dividing by 1000.0 rather than
// 1000 keeps the fraction, so 1500 ms is logged as 1.500000.
void LogTotals(uint32_t logHandle, const FhcStepDurations& durations) {
    LogInfo(logHandle, "[Param] tx step test duration sec:%f", durations.txMs / 1000.0);
    LogInfo(logHandle, "[Param] rx step test duration sec:%f", durations.rxMs / 1000.0);
    LogInfo(logHandle, "[Param] switch step test duration sec:%f", durations.switchMs / 1000.0);
    LogInfo(logHandle, "[Param] all test duration sec:%f",
            (durations.txMs + durations.rxMs + durations.switchMs) / 1000.0);
}

// Merges a unit's route into the sets. Units that share a band, carkit or frequency leave one
// entry, and a band seen for the first time gets its index set through operator[].
void AddUnit(const CBasicCalibrationUnit& unit, FhcSummarySets* sets) {
    const CalUnitRouteKey& key = unit.RouteKey();
    sets->bandCalIndexes[key.band].insert(key.calIndex);
    sets->carkits.insert(key.carkits.begin(), key.carkits.end());
    sets->frequencies.insert(key.frequencies.begin(), key.frequencies.end());
}

}  // namespace

// Prints the step form. Step i of the instruction and entry i of the map describe the same step,
// which is why their sizes must agree before anything is read.
FhcStepDurations PrintInstFhcCmd(uint32_t logHandle, const FhcInstruction& instruction,
                                 const std::vector<FhcStepMapEntry>& map,
                                 CQuorErrorStatus* status) {
    const std::string name = TranslatorMethod("PrintInstFhcCmd");
    LogInfo(logHandle, "%s() S_VANTIX_EN_FHC_MEASUREMENT_PARAM_T: ", name.c_str());
    LogInfo(logHandle, "ratIdx=%d, isSwitchPortMode=%d, pwrStepCount=%d", instruction.ratIndex,
            instruction.isSwitchPortMode, static_cast<int>(instruction.stepCount));
    // The negative count is tested first because the cast to size_t would turn it into a huge
    // number. A null step pointer is accepted only when the count is 0; with an empty map that
    // logs zero totals.
    if (instruction.stepCount < 0 || map.size() != static_cast<size_t>(instruction.stepCount) ||
        (instruction.stepCount > 0 && instruction.steps == nullptr)) {
        LogError(logHandle,
                 "%s() instStepToArrgmtStepInfo.size()(%d) != instFhcCmd.pwrStepCount(%d), failed.",
                 name.c_str(), static_cast<int>(map.size()),
                 static_cast<int>(instruction.stepCount));
        RaiseTranslatorFailure(status, name);
    }
    FhcStepDurations durations;
    for (int32_t i = 0; i < instruction.stepCount; ++i) {
        const FhcInstrumentStep& step = instruction.steps[i];
        const FhcStepMapEntry& entry = map[static_cast<size_t>(i)];
        const int unit = static_cast<int>(entry.arrgmtUnitIdx);
        // The step's type tells which of tx, rx and portSwitch describes it, so only that part is
        // read. Tx lines leave the fourth map column blank, as the power mode is printed for Rx
        // steps only.
        if (step.type == kFhcStepTx) {
            LogInfo(logHandle,
                    "stepIdx(%3d)(%2d,%2d,%2d   ) [TX]freqKhz=%d,pwr=%.3f,dur=%d,port=%d",
                    static_cast<int>(i), unit, static_cast<int>(entry.freqDataIdx),
                    static_cast<int>(entry.pwrStepIdx), static_cast<int>(step.tx.frequencyKhz),
                    step.tx.powerDbm, step.tx.durationMs, step.tx.port);
            durations.txMs += step.tx.durationMs;
        } else if (step.type == kFhcStepRx) {
            // Both port entries are printed whatever portCount is, so read portCnt to know how
            // many of them count.
            LogInfo(logHandle,
                    "stepIdx(%3d)(%2d,%2d,%2d,%2d) [RX]freqKhz=%d,pwr=%.3f,dur=%d,timeOffset=%.3f,"
                    "portCnt=%d,port=(%d,%d)",
                    static_cast<int>(i), unit, static_cast<int>(entry.freqDataIdx),
                    static_cast<int>(entry.pwrStepIdx), entry.pwrMode,
                    static_cast<int>(step.rx.frequencyKhz), step.rx.powerDbm, step.rx.durationMs,
                    static_cast<double>(step.rx.timeOffset), step.rx.portCount, step.rx.port[0],
                    step.rx.port[1]);
            durations.rxMs += step.rx.durationMs;
        } else if (step.type == kFhcStepSwitch) {
            // A switch step also takes up an entry in the map, but its unit and indexes are not
            // printed.
            LogInfo(logHandle, "stepIdx(%3d) [--]dur=%d", static_cast<int>(i),
                    step.portSwitch.durationMs);
            durations.switchMs += step.portSwitch.durationMs;
        } else {
            // An unknown type has no duration to add, so it ends the print before the totals; the
            // steps ahead of it are already in the log.
            LogError(logHandle, "%s() Overall stepIdx=%d, unknown step type, failed", name.c_str(),
                     static_cast<int>(i));
            RaiseTranslatorFailure(status, name);
        }
    }
    LogTotals(logHandle, durations);
    return durations;
}

// Prints the band form. All bands add to one duration record, so the totals cover the whole
// instruction.
FhcStepDurations PrintInstFhcCmd(uint32_t logHandle, const FhcBandFormInstruction& instruction,
                                 CQuorErrorStatus* status) {
    const std::string name = TranslatorMethod("PrintInstFhcCmd");
    LogInfo(logHandle, "%s() S_VANTIX_EN_FHC_CA_V7_MEASUREMENT_PARAM_T: ", name.c_str());
    LogInfo(logHandle,
            "ratIdx = %d, bRxOnlyBand = %d, num_of_band = %d, tx_to_rx_time = %d, switch_time = "
            "%d, tx_step_width = %d",
            instruction.ratIdx, instruction.bRxOnlyBand, instruction.num_of_band,
            instruction.tx_to_rx_time, instruction.switch_time, instruction.tx_step_width);
    FhcStepDurations durations;
    BandFormPrinter printer(logHandle, instruction, status);
    // num_of_band is not tested up front: ByBand refuses the first index beyond the band array,
    // after the bands before it have been logged.
    for (uint32_t b = 0; b < instruction.num_of_band; ++b) {
        printer.ByBand(b, &durations);
    }
    LogTotals(logHandle, durations);
    return durations;
}

// Adds the round's values to *tx and *rx without clearing them, so the caller passes empty sets to
// get one round alone. Units that are neither Tx, TAS Tx nor accepted by IsRxType1AttributeUser
// add nothing, yet they still need a calibration unit.
void CollectLogSummary(uint32_t logHandle, const ArrangementRound& round, IFhcStepSources& sources,
                       FhcSummarySets* tx, FhcSummarySets* rx, CQuorErrorStatus* status) {
    const std::string name = TranslatorMethod("CollectLogSummary");
    for (const CBasicArrangementUnit* unit : round) {
        // The reference taken below needs both pointers, so this relies on the raise not
        // returning.
        if (unit == nullptr || unit->m_pCalUnit == nullptr) {
            LogError(logHandle, "%s() CalUnit is NULL, failed.", name.c_str());
            RaiseTranslatorFailure(status, ErrorDetailNullPointer("pCalUnit"));
        }
        const CBasicCalibrationUnit& calUnit = *unit->m_pCalUnit;
        const uint32_t type = calUnit.RouteKey().type;
        if (type == CAL_DATA_TX || type == CAL_DATA_TAS_TX) {
            // The type comes from the calibration unit, not from the class of the arrangement
            // unit, so the cast can fail and its result has to be tested before GetPrfList is
            // called.
            const auto* txUnit = dynamic_cast<const CTxArrangementUnit*>(unit);
            if (txUnit == nullptr) {
                LogError(logHandle, "%s() txArrgmtUnit is NULL, failed.", name.c_str());
                RaiseTranslatorFailure(status, ErrorDetailNullPointer("pTxArrgmtUnit"));
            }
            std::vector<std::vector<int16_t>> prf;
            txUnit->GetPrfList(&prf);
            // The unit's separate PRF lists are flattened into one set: {230, 100} and {100, -50}
            // leave -50, 100 and 230.
            for (const std::vector<int16_t>& powers : prf) {
                tx->powers.insert(powers.begin(), powers.end());
            }
            AddUnit(calUnit, tx);
        } else if (IsRxType1AttributeUser(type)) {
            const bool anchor = IsAnchorCalDataType(type);
            // Powers of all Rx power modes go into the same set, so the summary does not tell
            // which mode uses a power. A mode with no powers adds nothing.
            for (uint8_t mode = 0; mode < kFhcRxPowerModes; ++mode) {
                const std::vector<int16_t> powers = sources.RxScCellPowers(calUnit, anchor, mode);
                rx->powers.insert(powers.begin(), powers.end());
            }
            AddUnit(calUnit, rx);
        }
    }
}

// Builds all lines before logging the first, so a failure while collecting the units leaves no
// partial summary in the log.
void PrintListModeSummary(uint32_t logHandle, uint32_t ratIndex, const ArrangementRound& round,
                          const FhcInstruction& instruction, uint32_t roundNumber,
                          uint32_t roundCount, IFhcStepSources& sources, CQuorErrorStatus* status) {
    FhcSummarySets tx;
    FhcSummarySets rx;
    CollectLogSummary(logHandle, round, sources, &tx, &rx, status);
    uint32_t txSteps = 0;
    uint32_t rxSteps = 0;
    // A null step pointer gives counts of 0 here instead of a failure. Switch steps are in neither
    // count, so the two need not add up to stepCount.
    for (int32_t i = 0; i < instruction.stepCount && instruction.steps != nullptr; ++i) {
        txSteps += instruction.steps[i].type == kFhcStepTx ? 1 : 0;
        rxSteps += instruction.steps[i].type == kFhcStepRx ? 1 : 0;
    }
    std::vector<std::string> lines;
    std::string line;
    // Only index 1 is named NR; every other index is named LTE. The numbers are printed as passed,
    // so round 2 of 5 ends in "(2/5)".
    lines.push_back(std::string(ratIndex == 1 ? "NR" : "LTE") + " Calibraiton List Mode " + "(" +
                    std::to_string(roundNumber) + "/" + std::to_string(roundCount) + ")");
    lines.push_back(
        FormatSummaryLine(line, kFieldTxBands, BandCalIndexes(tx.bandCalIndexes), 1, ": "));
    lines.push_back(
        FormatSummaryLine(line, kFieldRxBands, BandCalIndexes(rx.bandCalIndexes), 1, ": "));
    // The Tx and Rx halves share one layout, a title followed by the step count, carkits, powers
    // and frequencies, so a line added to the loop below appears in both. The sets are held by
    // reference and must stay alive until the loop ends.
    const struct {
        uint32_t title;
        uint32_t countField;
        uint32_t count;
        const FhcSummarySets& sets;
    } parts[] = {{kFieldTxSummary, kFieldTxSteps, txSteps, tx},
                 {kFieldRxSummary, kFieldRxSteps, rxSteps, rx}};
    for (const auto& part : parts) {
        lines.push_back(FormatSummaryLine(line, part.title, "", 1, ": "));
        lines.push_back(
            FormatSummaryLine(line, part.countField, std::to_string(part.count), 2, ": "));
        lines.push_back(FormatSetSummaryLine(line, kFieldCarkit, part.sets.carkits, 2));
        lines.push_back(FormatSetSummaryLine(line, kFieldPower, part.sets.powers, 2));
        lines.push_back(FormatSetSummaryLine(line, kFieldFrequency, part.sets.frequencies, 2));
    }
    for (const std::string& text : lines) {
        // The text goes in as an argument of "%s", so a percent sign in it is not taken as a
        // format. Each line is a log entry of its own.
        LogInfo(logHandle, "%s", text.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
