/*
 * Judges one command's confirm in a single forward walk. CheckTasListConfirm builds a ConfirmWalk,
 * whose Run hands each sequencer step to CheckUnit until one records an error. CheckUnit reads the
 * unit's result, fetches its parameter through Param where the action has one, and compares both
 * with what that action and RAT expect. Measuring reports go on to PrintReport for the debug lines
 * and to StoreRssi for the averaged readings. Everything gathers in the shared m_check, so what
 * was collected before a failure is still returned with it.
 */
#include "nsft/tas/tas_list_confirm.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/status/error_detail.h"
#include "nsft/framework/action_vocabulary.h"
#include "nsft/tas/tas_requests.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr size_t kUnitBytes = 8;
constexpr uint32_t kConfirmFailed = 4006;
constexpr uint32_t kPlanError = 3000;
constexpr uint16_t kNrRatIndex = 64;
constexpr uint8_t kSinglePathCarkit = 254;

// Where the RSSI samples and the count lie in each RAT's report.
struct RssiReportLayout {
    size_t bytes, countOffset, rssiOffset;
};
// Both reports hold blocks of 4 paths x 10 samples x 2 bytes = 80 bytes. LTE has them at 2, 82 and
// 162, then its two CRC counters at 244 and 248, ending at 252. NR has the status first, blocks at
// 6 and 86, and the counters at 168 and 172, ending at 176. A change to one offset moves
// everything behind it.
constexpr RssiReportLayout kLteReport{252, 0, 2};
constexpr RssiReportLayout kNrReport{176, 4, 6};
constexpr size_t kReportPaths = 4;
constexpr size_t kReportSamples = 10;

// Copies instead of casting the pointer, because an offset named by the phone need not be aligned
// for T. It checks no bounds, so the bytes must already be covered by Run's size check or by
// Param.
template <class T>
T Read(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::string StepDetail(const ListModeStepInfo& step, size_t index) {
    return TasListText(
        "TestCase:(%u), StepIndex:(%zu), Route:(%u), PowerStepIndex:(%u), "
        "ULFreq:(%u), DLFreq:(%d), TxCarkit:(%u), RxmCarkit:(%u), RxdCarkit:(%u)",
        unsigned{step.testCaseNo}, index, step.fr1Param.route, unsigned{step.powerStepIndex},
        step.fr1Param.ulFrequency, step.fr1Param.dlFrequency, unsigned{step.fr1Param.txCarkit},
        unsigned{step.fr1Param.rxmCarkit}, unsigned{step.fr1Param.rxdCarkit});
}

// Names just the actions whose failure line is shared by several cases of CheckUnit. The RSSI,
// report-read and TAS-switch cases spell their name in their own text, so they would come out as
// UNKNOWN here.
const char* ActionName(uint32_t action) {
    switch (action) {
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
            return "DUT_LIST_MODE_ACTION_TYPE_SYNC_TX";
        case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY:
            return "DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY";
        case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
            return "DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE";
        case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            return "DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ";
        case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
            return "DUT_LIST_MODE_ACTION_TYPE_TEST_STOP";
        case DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER:
            return "DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER";
        case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
            return "DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE";
        default:
            return "DUT_LIST_MODE_ACTION_TYPE_UNKNOWN";
    }
}

// The walk of one confirm, used once. It keeps references to the RAT row and the command's steps
// and a bare pointer to the confirm bytes, so all three must outlive it.
class ConfirmWalk {
  public:
    ConfirmWalk(const TasListRatRow& rat, const ListModeCommand& command, const uint8_t* confirm,
                size_t size)
        : m_rat(rat), m_steps(command.listModeStepInfoVec), m_confirm(confirm), m_size(size) {}

    TasListConfirmCheck Run() {
        // The unit table must fit before any unit is read: 3 steps need at least 24 bytes. A null
        // confirm fails even for an empty command, while an empty command with a confirm passes
        // with no error.
        if (m_confirm == nullptr || m_steps.size() * kUnitBytes > m_size) {
            return Fail(0, kConfirmFailed, "[SaveDutResult] Confirm holds no unit per step");
        }
        // Stops at the first failed unit, so error, failedIndex and message describe the earliest
        // failure and later units are not read.
        for (size_t i = 0; i < m_steps.size() && m_check.error == 0; ++i) {
            CheckUnit(i);
        }
        return m_check;
    }

  private:
    // Records the failure in m_check, which also ends the loop in Run. The detail is filled only
    // when the index names a real step, so a failure on an empty command leaves it empty. Callers
    // pass withDetail as false to leave the detail untouched.
    TasListConfirmCheck& Fail(size_t index, uint32_t code, std::string message,
                              bool withDetail = true) {
        m_check.error = code;
        m_check.failedIndex = static_cast<int>(index);
        m_check.message = std::move(message);
        if (withDetail && index < m_steps.size()) {
            m_check.detail = StepDetail(m_steps[index], index);
        }
        return m_check;
    }

    // The unit's parameter when `bytes` of it lie inside the confirm.
    const uint8_t* Param(size_t index, size_t bytes) {
        // Within a unit the result is the 16-bit value at byte 2 and the parameter offset the one
        // at byte 4. The offset counts from the start of the confirm, not from the unit.
        const uint16_t offset = Read<uint16_t>(m_confirm + index * kUnitBytes + 4);
        // A parameter may not overlap the unit table nor run past the end. With 3 steps and a
        // 40-byte confirm, a 16-byte parameter fits at offset 24 (24 + 16 = 40) but not at 26, and
        // offset 20 is refused because the table ends at 24.
        if (offset < m_steps.size() * kUnitBytes || size_t{offset} + bytes > m_size) {
            Fail(index, kConfirmFailed,
                 TasListText(
                     "[SaveDutResult] Confirm parameter outside the confirm -- Index:(%zu),  "
                     "ParamMemOffset:(%u),  Size:(%zu)",
                     index, unsigned{offset}, bytes));
            return nullptr;
        }
        return m_confirm + offset;
    }

    // Each case either returns with its verdict or breaks out of the switch. A break means this
    // RAT has no such action, and it ends in the plan error at the bottom, as an unknown action
    // does.
    void CheckUnit(size_t i) {
        const ListModeStepInfo& step = m_steps[i];
        const uint16_t result = Read<uint16_t>(m_confirm + i * kUnitBytes + 2);
        const uint32_t action = step.actionType;
        const bool lte = m_rat.lte;
        switch (action) {
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX:
            case DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY: {
                const uint8_t* p = Param(i, lte ? 4 : 16);
                // The whole parameter must lie inside the confirm although only its first four
                // bytes are judged. Those bytes mean opposite things per RAT: LTE reports success
                // as 1, NR gives a status where success is 0.
                if (!p)
                    return;
                if (lte && (result != 1 || Read<uint32_t>(p) != 1)) {
                    Fail(i, kConfirmFailed,
                         TasListText("[SaveDutResult] Confirm result failed -- Index:(%zu),  "
                                     "Action:(%s),  ExpectCnfResult:(1),  ExpectCnfParam:(1),  "
                                     "CnfResult:(%u),  CnfParam:(%u)",
                                     i, ActionName(action), unsigned{result}, Read<uint32_t>(p)));
                } else if (!lte && (result != 1 || Read<int32_t>(p) != 0)) {
                    Fail(i, kConfirmFailed,
                         TasListText("[SaveDutResult] Confirm result failed -- Index:(%zu),  "
                                     "Action:(%s),  ExpectCnfResult:(1),  ExpectL1Status:(0),  "
                                     "CnfResult:(%u),  L1Status:(%u)",
                                     i, ActionName(action), unsigned{result},
                                     static_cast<unsigned>(Read<int32_t>(p))));
                }
                return;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RSSI_RX: {
                // On LTE this unit only acknowledges the start of the measurement, with a 32-bit
                // result and a status byte; the samples come with the later GET_RX_RESULT unit. On
                // NR the full report is already here, so all of it must fit.
                const uint8_t* p = Param(i, lte ? 5 : kNrReport.bytes);
                if (!p)
                    return;
                const unsigned l1 = lte ? p[4] : static_cast<unsigned>(Read<int32_t>(p));
                // NR has no separate parameter result, so it is taken as 1 to let both RATs share
                // the test below.
                const unsigned paramResult = lte ? Read<uint32_t>(p) : 1;
                if (result != 1 || paramResult != 1 || l1 != 0) {
                    Fail(
                        i, kConfirmFailed,
                        TasListText("[SaveDutResult] Confirm result failed -- Index:(%zu),  "
                                    "Action:(DUT_LIST_MODE_ACTION_TYPE_RSSI_RX),  CnfResult:(%u),  "
                                    "ParamResult:(%u),  L1Status:(%u)",
                                    i, unsigned{result}, paramResult, l1));
                    return;
                }
                // The NR report belongs to the very step that carries it, so the unit index and
                // the Rx index are the same.
                if (!lte) {
                    PrintReport(p);
                    StoreRssi(i, i, p, kNrReport);
                }
                return;
            }
            case DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT: {
                if (!lte)
                    break;
                // An LTE report belongs to the measuring step two places earlier: a read at index
                // 6 stores its RSSI for step 4. At index 0 or 1 there is no such step and the
                // subtraction would wrap round, so the command itself is at fault and gets the
                // plan error.
                if (i < 2) {
                    Fail(i, kPlanError, ErrorDetailIndexOutOfRange("rxTestStepIndex"), false);
                    // This failure has no step detail, so the message doubles as the error text.
                    m_check.detail = m_check.message;
                    return;
                }
                const uint8_t* p = Param(i, kLteReport.bytes);
                if (!p)
                    return;
                if (result != 1) {
                    Fail(i, kConfirmFailed,
                         TasListText("[SaveDutResult] Confirm result failed -- Index:(%zu),  "
                                     "Action:(DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT),  "
                                     "ExpectCnfResult:(1),  CnfResult:(%u)",
                                     i, unsigned{result}));
                    return;
                }
                // Printed before the samples are stored, so the raw report is in the debug lines
                // even if StoreRssi then rejects its count.
                PrintReport(p);
                StoreRssi(i, i - 2, p, kLteReport);
                return;
            }
            case DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE:
            case DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT: {
                const uint8_t* p = Param(i, 2);
                if (!p)
                    return;
                const uint16_t ratIndex = Read<uint16_t>(p);
                // The line is added before the verdict, so the reported RAT index is also shown
                // for a switch that fails. Only NR compares the index; LTE accepts whatever value
                // comes back.
                m_check.lines.push_back(
                    TasListText("          [Switch TAS] rat_idx: %u", unsigned{ratIndex}));
                if (result != 1 || (!lte && ratIndex != kNrRatIndex)) {
                    Fail(i, kConfirmFailed,
                         TasListText("[SaveDutResult] Confirm result failed -- Index:(%zu),  "
                                     "Action:(DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE),  "
                                     "ExpectCnfResult:(1),  CnfResult:(%u),  RatIndex:(%u)",
                                     i, unsigned{result}, unsigned{ratIndex}));
                }
                return;
            }
            case DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER:
            case DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE:
                // These two are sequencer steps of LTE only. On LTE they share the check below, on
                // NR they are a plan error.
                if (!lte)
                    break;
                [[fallthrough]];
            case DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ:
            case DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE:
            case DUT_LIST_MODE_ACTION_TYPE_TEST_STOP:
                // These actions answer 0 for success, where the cases above expect 1, and their
                // parameter is not read at all.
                if (result != 0) {
                    Fail(i, kConfirmFailed,
                         TasListText("[SaveDutResult] Confirm result failed -- Index:(%zu),  "
                                     "Action:(%s),  ExpectCnfResult:(0),  CnfResult:(%u)",
                                     i, ActionName(action), unsigned{result}));
                }
                return;
            default:
                break;
        }
        Fail(i, kPlanError,
             TasListText("[SaveDutResult] Invalid action type - Index:(%zu), ActionType:(%u), "
                         "Testcase:(%u), Route:(%u), PowerStepIndex:(%u)",
                         i, unsigned{action}, unsigned{step.testCaseNo}, step.fr1Param.route,
                         unsigned{step.powerStepIndex}));
    }

    // One path's ten samples of a sample block, raw.
    static std::string Samples(const uint8_t* block, size_t path) {
        std::string text;
        for (size_t k = 0; k < kReportSamples; ++k) {
            // Samples lie path after path, two bytes each: sample 3 of path 1 is at byte 2 * (1 *
            // 10 + 3) = 26 of the block.
            const int16_t sample = Read<int16_t>(block + 2 * (path * kReportSamples + k));
            text += (k == 0 ? "" : ", ") + std::to_string(sample);
        }
        return text;
    }

    // Reads up to the last byte of the report, so the caller must have passed the RAT's full
    // report size to Param first.
    void PrintReport(const uint8_t* report) {
        const bool lte = m_rat.lte;
        if (lte) {
            m_check.lines.push_back(TasListText(
                "          [RX Rssi] MeasurementCnt: %u,  CrcOkCnt: %u,  CrcNgCnt: %u",
                unsigned{report[0]}, Read<uint32_t>(report + 244), Read<uint32_t>(report + 248)));
        } else {
            m_check.lines.push_back(TasListText(
                "          [RX Rssi] L1Status: %d,  MeasurementCnt: %u,  CrcOkCnt: %u,  "
                "CrcNgCnt: %u",
                Read<int32_t>(report), unsigned{report[4]}, Read<uint32_t>(report + 168),
                Read<uint32_t>(report + 172)));
        }
        struct Block {
            const char* name;
            size_t offset;
        };
        const Block lteBlocks[] = {{"Rssi", 2}, {"Rsrp", 82}, {"Rsrq", 162}};
        const Block nrBlocks[] = {{"Rssi", 6}, {"Rsrp", 86}};
        const Block* blocks = lte ? lteBlocks : nrBlocks;
        // The block pointer carries no length, so this count has to match the number of rows in
        // the table chosen above it.
        const size_t count = lte ? 3 : 2;
        for (size_t b = 0; b < count; ++b) {
            for (size_t path = 0; path < kReportPaths; ++path) {
                m_check.lines.push_back(
                    TasListText("          [RX Rssi] %s Path %zu: %s", blocks[b].name, path,
                                Samples(report + blocks[b].offset, path).c_str()));
            }
        }
    }

    // The unit is the step whose answer is read and is named in a failure; rxIndex is the step
    // that measured, and its antenna mask and car kits decide how the samples are read. The two
    // differ on LTE.
    void StoreRssi(size_t unit, size_t rxIndex, const uint8_t* report,
                   const RssiReportLayout& layout) {
        const ListModeStepInfo& rx = m_steps[rxIndex];
        const unsigned count = report[layout.countOffset];
        // Without a measurement there is nothing to average, so the step fails instead of storing
        // a reading of 0.
        if (count == 0) {
            Fail(unit, kConfirmFailed,
                 TasListText("[SaveDutResultRxRssi] Confirm result failed -- Index:(%zu),  "
                             "MeasureReportCount:(0)",
                             unit),
                 false);
            return;
        }
        int16_t samples[2][kTasRssiSamples];
        // Takes the first two paths of the RSSI block, path 0 as main and path 1 as diversity. The
        // second row starts at path 1 only while kTasRssiSamples equals the report's ten samples
        // per path.
        std::memcpy(samples, report + layout.rssiOffset, sizeof samples);
        const uint8_t mask = rx.fr1Param.antennaMask;
        TasListRxRssi out;
        out.entryIndex = rxIndex;
        double main = TasMeanRssi(static_cast<uint8_t>(count), samples[0]).value_or(0);
        double diversity = TasMeanRssi(static_cast<uint8_t>(count), samples[1]).value_or(0);
        // An LTE step that listens on one path reports it as path 0, whichever it is.
        const bool singlePath =
            m_rat.lte &&
            (rx.fr1Param.rxmCarkit == kSinglePathCarkit ||
             rx.fr1Param.rxdCarkit == kSinglePathCarkit ||
             (rx.actionType == DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE && mask != 3));
        // Moves the single reading to the path the mask selects. With mask 2 and a path 0 mean of
        // -70, diversity becomes -70 and main 0; with mask 1, main keeps -70 and diversity is
        // cleared.
        if (singlePath) {
            diversity = (mask & 1) ? 0 : main;
            main = (mask & 1) ? main : 0;
        }
        // The flags come from the mask alone. They tell a path that was not measured from one that
        // reads 0, so a consumer should look at them before the values.
        out.hasMain = (mask & 1) != 0;
        out.hasDiversity = (mask & 2) != 0;
        out.rxMain = out.hasMain ? main : 0;
        out.rxDiversity = out.hasDiversity ? diversity : 0;
        m_check.rx.push_back(out);
    }

    const TasListRatRow& m_rat;
    const std::vector<ListModeStepInfo>& m_steps;
    const uint8_t* m_confirm;
    size_t m_size;
    TasListConfirmCheck m_check;
};

}  // namespace

TasListConfirmCheck CheckTasListConfirm(const TasListRatRow& rat, const ListModeCommand& command,
                                        const uint8_t* confirm, size_t confirmSize) {
    return ConfirmWalk(rat, command, confirm, confirmSize).Run();
}

}  // namespace QUORCalibrationLibrary
