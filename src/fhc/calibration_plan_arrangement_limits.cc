// The bounds of a round: the DUT request and confirm bytes each unit adds, the GBG block
// limit, the instrument steps of a unit and the instrument's own verdict on a round, and the
// selection helpers of the arrangement.

#include <cmath>

#include "fhc/calibration_plan_arrangement.h"
#include "fhc/step_timer.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/call_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

// Answers whether one more arrangement unit fits into a round, and supplies the selection and
// sharing tests used when units are built. The size functions turn a unit's frequency count into
// request and confirm bytes by generation and type; CheckFhcCmdSizeEnough sums them over the
// round. Step counts are computed per unit, while CheckInstrumentStepLimit composes the whole
// candidate round and asks the instrument library. A limit that is not met returns false, whereas
// null pointers, unhandled types and missing collaborators go through the Raise functions, which
// fill the shared status and throw. The collaborators must therefore be set before these checks
// run.
constexpr uint32_t kFhcCmdBufferLimit = 61440;
constexpr uint32_t kGbgBlockLimit = 4;
constexpr uint32_t kFreqPerBlock = 16;
constexpr uint32_t kTxVersionTwoTables = 104;
constexpr uint32_t kTasTxVersionTwoTables = 105;

uint32_t Blocks(size_t count) {
    return static_cast<uint32_t>(std::ceil(static_cast<double>(count) * 0.0625));
}

bool IsType2(uint32_t type) {
    return type == CAL_DATA_RX_TYPE2 || type == CAL_DATA_RX_TYPE2_ANCHOR;
}

// Decides which gain tables GetInstrumentStepCount asks for. LMHB and CB units count as anchors
// here although their type names do not say so.
bool IsAnchor(uint32_t type) {
    return type == CAL_DATA_RX_TYPE1_ANCHOR || type == CAL_DATA_RX_TYPE2_ANCHOR ||
           type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB;
}

// A unit that is no CRxArrangementUnit reports RX_T1_SC. That suits the type-1 branches, and it
// makes a type-2 calibration unit in such a wrapper fail as an unhandled path.
uint32_t PathOf(const CBasicArrangementUnit* unit) {
    const auto* rx = dynamic_cast<const CRxArrangementUnit*>(unit);
    return rx != nullptr ? rx->pathType : RX_T1_SC;
}

// The path alone is not enough: the calibration unit must be type 2 as well. A unit without a
// calibration unit counts as not GBG instead of raising an error.
bool IsGbgUnit(const CBasicArrangementUnit* unit) {
    return unit->m_pCalUnit != nullptr && IsType2(unit->m_pCalUnit->RouteKey().type) &&
           PathOf(unit) == RX_T2_GBG;
}

}  // namespace

std::string CCalibrationPlanArrangement::Qualified(const char* method) {
    return std::string("QUORCalibrationLibrary::CCalibrationPlanArrangement::") + method;
}

// Sets the status itself instead of calling Raise, because the log line prints the status text and
// must come between setting and throwing.
void CCalibrationPlanArrangement::RaiseUnexpectedGeneration() {
    Status().SetError(4005, ("Unexpected generation: " + std::to_string(m_generation)).c_str());
    LogError(m_handleId, "%s", Status().GetStatusText());
    throw CQuorErrorStatus(Status());
}

void CCalibrationPlanArrangement::RaiseUnhandledPath(const char* method, uint32_t path) {
    LogError(m_handleId, "%s() RX arrangement unit Type2 path type = %d is not handle, failed.",
             Qualified(method).c_str(), static_cast<int>(path));
    Raise(3000, "Unexpected path type");
}

void CCalibrationPlanArrangement::RaiseUnhandledType(const char* method, uint32_t type) {
    LogError(m_handleId, "%s() cal unit type = %d is not handle, failed.",
             Qualified(method).c_str(), static_cast<int>(type));
    Raise(3000, "Unexpected unit type");
}

// Falls back to the object's own status, so errors can be recorded before SetErrorStatus is called
// or after it was given null.
CQuorErrorStatus& CCalibrationPlanArrangement::Status() {
    return m_pStatus != nullptr ? *m_pStatus : m_ownStatus;
}

// Throws a copy, so a later change to the shared status does not alter an exception in flight.
// Being noreturn, it also lets callers end a branch without a return value.
void CCalibrationPlanArrangement::Raise(int32_t code, const std::string& detail) {
    Status().SetError(code, detail.c_str());
    throw CQuorErrorStatus(Status());
}

// Gate for the functions below: once it returns, both the unit and its m_pCalUnit may be
// dereferenced. The method name serves the log line only.
const CBasicCalibrationUnit& CCalibrationPlanArrangement::CalUnitOf(
    const CBasicArrangementUnit* unit, const char* method) {
    if (unit == nullptr) {
        LogError(m_handleId, "%s() pArrgmtUnit is null, failed", Qualified(method).c_str());
        Raise(3000, ErrorDetailNullPointer("pArrgmtUnit"));
    }
    if (unit->m_pCalUnit == nullptr) {
        LogError(m_handleId, "%s() pCalUnit is null, failed", Qualified(method).c_str());
        Raise(3000, ErrorDetailNullPointer("pCalUnit"));
    }
    return *unit->m_pCalUnit;
}

// Bit 0 is the flag IsV9r tests; bits 2 to 9 and 10 to 17 are step additions used by
// GetInstrumentStepCount. The word is fetched again on each call, nothing is cached.
uint32_t CCalibrationPlanArrangement::V9rWord() {
    S_MMRF_UE_CAPABILITY block;
    return m_handle.GetMmrfUeCapability(&block)->items[kMmrfItemSupportPdGearExtension];
}

bool CCalibrationPlanArrangement::IsV9r() {
    return (V9rWord() & 0x1u) != 0;
}

// Size and step formulas ask for the version only after IsV9r has said no, so the handler is not
// needed for the V9r forms.
uint32_t CCalibrationPlanArrangement::Version(uint32_t calDataType) {
    if (m_pHandler == nullptr) {
        Raise(3000, ErrorDetailNullPointer("m_pCalDataHandler"));
    }
    return m_pHandler->GetCalDataVersion(calDataType);
}

// Request bytes of one unit. Generation 6 charges per started block, generation 7 mixes a cost per
// frequency, a cost per block and a fixed part. A type accepted by one generation may be refused
// by the other: TAS units exist only in the generation 7 table, type-2 and multi-coupler units
// only in that of generation 6.
uint32_t CCalibrationPlanArrangement::GetFhcReqSize(const CBasicArrangementUnit* unit) {
    const char* method = "GetFhcReqSize";
    const uint32_t type = CalUnitOf(unit, method).RouteKey().type;
    const uint32_t count = static_cast<uint32_t>(unit->KeyList().size());
    const uint32_t blocks = Blocks(count);
    if (m_generation == 6) {
        switch (type) {
            case CAL_DATA_TX:
                // 17 frequencies start a second block and cost 2048 bytes, as much as 32 would.
                return blocks * 1024;
            case CAL_DATA_RX_TYPE1:
            case CAL_DATA_RX_TYPE1_ANCHOR:
            case CAL_DATA_RX_LMHB:
            case CAL_DATA_RX_CB:
                return blocks * 180;
            case CAL_DATA_RX_TYPE2:
            case CAL_DATA_RX_TYPE2_ANCHOR: {
                const uint32_t path = PathOf(unit);
                if (path == RX_T2_P0 || path == RX_T2_P1) {
                    return blocks * 180;
                }
                if (path == RX_T2_GBG) {
                    return blocks * 480;
                }
                // Does not return, so control cannot fall into the multi-coupler case below.
                RaiseUnhandledPath(method, path);
            }
            case CAL_DATA_TX_MULTI_COUPLER:
                return blocks * 804;
            default:
                break;
        }
    } else if (m_generation == 7) {
        switch (type) {
            case CAL_DATA_TX:
                // For 17 frequencies, thus 2 blocks, the three forms give 17 * 80 + 2 * 516 + 16 =
                // 2408, then 884 + 1064 + 68 = 2016 and 816 + 904 + 16 = 1736 bytes. IsV9r is
                // tested first and overrides the data version.
                if (IsV9r()) {
                    return count * 80 + blocks * 516 + 16;
                }
                if (Version(CAL_DATA_TX) == kTxVersionTwoTables) {
                    return count * 52 + blocks * 532 + 68;
                }
                return count * 48 + blocks * 452 + 16;
            case CAL_DATA_TAS_TX:
                if (IsV9r()) {
                    return (count + 2 * blocks) * 80 + 16;
                }
                if (Version(CAL_DATA_TAS_TX) == kTasTxVersionTwoTables) {
                    return count * 52 + blocks * 188 + 68;
                }
                return count * 48 + blocks * 128 + 16;
            case CAL_DATA_RX_TYPE1:
                // Each block adds the cost of 6 more entries of 12 bytes: 17 frequencies give (17
                // + 12) * 12 + 16 = 364. The two Rx cases below differ just in that number, 4 and
                // 2.
                return (count + 6 * blocks) * 12 + 16;
            case CAL_DATA_RX_LMHB:
            case CAL_DATA_RX_CB:
                return (count + 4 * blocks) * 12 + 16;
            case CAL_DATA_TAS_RX:
                return (count + 2 * blocks) * 12 + 16;
            default:
                break;
        }
    } else {
        RaiseUnexpectedGeneration();
    }
    RaiseUnhandledType(method, type);
}

// Confirm bytes grow with the frequency count, not with started blocks, so either direction can be
// the one that fills a round. The accepted types per generation match those of GetFhcReqSize; a
// new type has to be added to both.
uint32_t CCalibrationPlanArrangement::GetFhcCnfSize(const CBasicArrangementUnit* unit) {
    const char* method = "GetFhcCnfSize";
    const uint32_t type = CalUnitOf(unit, method).RouteKey().type;
    const uint32_t count = static_cast<uint32_t>(unit->KeyList().size());
    if (m_generation == 6) {
        switch (type) {
            case CAL_DATA_TX:
            case CAL_DATA_RX_TYPE1:
            case CAL_DATA_RX_TYPE1_ANCHOR:
            case CAL_DATA_TX_MULTI_COUPLER:
            case CAL_DATA_RX_LMHB:
            case CAL_DATA_RX_CB:
                return count * 86;
            case CAL_DATA_RX_TYPE2:
            case CAL_DATA_RX_TYPE2_ANCHOR: {
                const uint32_t path = PathOf(unit);
                if (path == RX_T2_P0 || path == RX_T2_P1) {
                    return count * 86;
                }
                if (path == RX_T2_GBG) {
                    // Nine times the 86 bytes of the other paths, so 16 GBG frequencies already
                    // take 12384 bytes.
                    return count * 774;
                }
                RaiseUnhandledPath(method, path);
            }
            default:
                break;
        }
    } else if (m_generation == 7) {
        switch (type) {
            case CAL_DATA_TX:
            case CAL_DATA_TAS_TX: {
                if (IsV9r()) {
                    return count * 176;
                }
                const bool twoTables = type == CAL_DATA_TX
                                           ? Version(CAL_DATA_TX) == kTxVersionTwoTables
                                           : Version(CAL_DATA_TAS_TX) == kTasTxVersionTwoTables;
                // The two-table form pays for one extra entry: 16 frequencies give 17 * 104 = 1768
                // bytes, against 16 * 96 = 1536 otherwise.
                return twoTables ? (count + 1) * 104 : count * 96;
            }
            case CAL_DATA_RX_TYPE1:
                return count * 84;
            case CAL_DATA_RX_LMHB:
            case CAL_DATA_RX_CB:
                return count * 52;
            case CAL_DATA_TAS_RX:
                return count * 20;
            default:
                break;
        }
    } else {
        RaiseUnexpectedGeneration();
    }
    RaiseUnhandledType(method, type);
}

// Recomputed from the members on each call, so there is no running total to keep in step when a
// unit is inserted or removed. An empty round gives 0.
uint32_t CCalibrationPlanArrangement::GetRoundFhcReqSize(const ArrangementRound& round) {
    uint32_t sum = 0;
    for (const CBasicArrangementUnit* unit : round) {
        sum += GetFhcReqSize(unit);
    }
    return sum;
}

uint32_t CCalibrationPlanArrangement::GetRoundFhcCnfSize(const ArrangementRound& round) {
    uint32_t sum = 0;
    for (const CBasicArrangementUnit* unit : round) {
        sum += GetFhcCnfSize(unit);
    }
    return sum;
}

bool CCalibrationPlanArrangement::CheckFhcCmdSizeEnough(const CBasicArrangementUnit* unit,
                                                        const ArrangementRound& round) {
    const uint32_t type = CalUnitOf(unit, "CheckFhcCmdSizeEnough").RouteKey().type;
    const uint32_t roundReq = GetRoundFhcReqSize(round);
    const uint32_t roundCnf = GetRoundFhcCnfSize(round);
    const uint32_t unitReq = GetFhcReqSize(unit);
    const uint32_t unitCnf = GetFhcCnfSize(unit);
    uint32_t reserveReq = 0;
    uint32_t reserveCnf = 0;
    // The reserve keeps space beyond the unit itself. On generation 6 it equals a Tx unit of 16
    // frequencies, 1024 request and 16 * 86 = 1376 confirm bytes, which is the largest dummy Tx
    // that FillDummyTx inserts. Multi-coupler units reserve nothing. Other generations need no
    // branch, as the size functions have already thrown.
    if (type != CAL_DATA_TX_MULTI_COUPLER) {
        if (m_generation == 6) {
            reserveReq = 1024;
            reserveCnf = 1376;
        } else if (m_generation == 7) {
            if (IsV9r()) {
                reserveReq = 1752;
                reserveCnf = 2816;
            } else if (Version(CAL_DATA_TX) == kTxVersionTwoTables) {
                reserveReq = 600;
                reserveCnf = 100;
            } else {
                reserveReq = 1176;
                reserveCnf = 1536;
            }
        }
    }
    // Both directions must stay strictly below the limit; a sum of exactly 61440 is refused. With
    // generation 6 Tx units of 16 frequencies the confirm decides: 42 in the round give 57792 +
    // 1376 + 1376 = 60544 and a 43rd fits, while the next try reaches 61920 and fails.
    if (roundReq + unitReq + reserveReq < kFhcCmdBufferLimit &&
        roundCnf + unitCnf + reserveCnf < kFhcCmdBufferLimit) {
        return true;
    }
    Log(m_handleId,
        "%s() Cmd buffer size will overflow, Req Size: %d + %d + %d, Cnf Size: %d + %d + %d",
        Qualified("CheckFhcCmdSizeEnough").c_str(), static_cast<int>(roundReq),
        static_cast<int>(unitReq), static_cast<int>(reserveReq), static_cast<int>(roundCnf),
        static_cast<int>(unitCnf), static_cast<int>(reserveCnf));
    return false;
}

bool CCalibrationPlanArrangement::CheckRxType2GbgBlkSizeEnough(const CBasicArrangementUnit* unit,
                                                               const ArrangementRound& round) {
    CalUnitOf(unit, "CheckRxType2GbgBlkSizeEnough");
    // Units of other types or paths pass whatever the round holds, since they add no GBG blocks.
    if (!IsGbgUnit(unit)) {
        return true;
    }
    uint32_t now = 0;
    for (const CBasicArrangementUnit* member : round) {
        if (IsGbgUnit(member)) {
            // Each unit is rounded up by itself: two units of 17 frequencies use 2 + 2 = 4 blocks
            // and fill the round, though 34 frequencies in one unit would need 3. A single unit
            // above 64 frequencies fails even in an empty round.
            now += Blocks(member->m_pCalUnit->RouteKey().frequencies.size());
        }
    }
    const uint32_t next = now + Blocks(unit->m_pCalUnit->RouteKey().frequencies.size());
    if (next <= kGbgBlockLimit) {
        return true;
    }
    Log(m_handleId, "%s() RxT2 Gbg blk size will overflow, now size %d, next size %d, limit %d",
        Qualified("CheckRxType2GbgBlkSizeEnough").c_str(), static_cast<int>(now),
        static_cast<int>(next), static_cast<int>(kGbgBlockLimit));
    return false;
}

// Computes the steps from the calibration unit's own frequency list and type, with the path taken
// from the arrangement unit. Tx types read their counts from the TPC settings through the handler;
// Rx types read gain step counts from m_pCalUnit, so each side needs its own collaborator.
uint32_t CCalibrationPlanArrangement::GetInstrumentStepCount(const CBasicArrangementUnit* unit) {
    const char* method = "GetInstrumentStepCount";
    const CBasicCalibrationUnit& cal = CalUnitOf(unit, method);
    const CalUnitRouteKey& key = cal.RouteKey();
    const uint32_t n = static_cast<uint32_t>(key.frequencies.size());
    const uint32_t type = key.type;
    // A lambda, so the TPC settings are read for Tx types alone and an Rx unit does not fail for
    // lack of them.
    const auto tpc = [&] {
        TpcStepSetting setting;
        if (m_pHandler == nullptr || !m_pHandler->GetTpcSettingIniOringinalData(
                                         type, key.calIndex, key.unitNumber, &setting)) {
            LogError(m_handleId, "%s() GetTpcSettingIniOringinalData() failed.",
                     Qualified(method).c_str());
            Raise(3000, Qualified(method));
        }
        return setting;
    };
    if (type == CAL_DATA_TX || type == CAL_DATA_TAS_TX || type == CAL_DATA_TX_MULTI_COUPLER) {
        // A Tx unit without frequencies has no first step to count from: counting (n - 1)
        // further frequencies would wrap to a huge number.
        if (n == 0) {
            LogError(m_handleId, "%s() calUnit%d has no calibration frequency, failed",
                     Qualified(method).c_str(), key.unitNumber);
            Raise(3000, Qualified(method));
        }
        const TpcStepSetting s = tpc();
        // Returns before the V9r and version tests: here each frequency costs the same, with no
        // separate first step count.
        if (type == CAL_DATA_TX_MULTI_COUPLER) {
            return s.nextFreqStepCount * n;
        }
        if (IsV9r()) {
            const uint32_t w = V9rWord();
            // The first frequency and each further one get their own addition from the word. With
            // word 0xC0D both additions are 3; for first 10, next 8 and n = 4 that makes 10 + 3 +
            // (8 + 3) * 3 = 46 steps.
            return s.firstFreqStepCount + ((w >> 2) & 0xFFu) +
                   (s.nextFreqStepCount + ((w >> 10) & 0xFFu)) * (n - 1);
        }
        const bool twoTables =
            (type == CAL_DATA_TX && Version(CAL_DATA_TX) == kTxVersionTwoTables) ||
            (type == CAL_DATA_TAS_TX && Version(CAL_DATA_TAS_TX) == kTasTxVersionTwoTables);
        // The extra count is added once per unit, not per frequency. First 10, next 8, extra 5 and
        // n = 4 give 3 * 8 + 5 + 10 = 39.
        return (n - 1) * s.nextFreqStepCount + (twoTables ? s.extraStepCount : 0) +
               s.firstFreqStepCount;
    }
    if (m_pCalUnit == nullptr) {
        Raise(3000, ErrorDetailNullPointer("m_pCalibrationUnit"));
    }
    const uint32_t path = PathOf(unit);
    const bool anchor = IsAnchor(type);
    const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(&cal);
    const uint16_t attrIdx = rx != nullptr ? rx->m_rxAttrIdx : 0;
    const uint16_t hpm = 0;
    const uint16_t lpm = 1;
    switch (type) {
        case CAL_DATA_RX_TYPE1:
        case CAL_DATA_RX_TYPE1_ANCHOR:
        case CAL_DATA_RX_LMHB:
        case CAL_DATA_RX_CB:
        case CAL_DATA_TAS_RX:
            if (path != RX_T1_SC) {
                LogError(m_handleId, "%s() RX Type1 path type = %d, not handled. failed",
                         Qualified(method).c_str(), static_cast<int>(path));
                Raise(3000, Qualified(method));
            }
            if (type == CAL_DATA_TAS_RX) {
                return m_pCalUnit->GetTasRxStepCount(attrIdx) * n;
            }
            // Both modes are measured at each frequency, so their step counts add up before the
            // multiplication. The attribute index picks the unit's own table; the type-2 branches
            // below pass 0 instead.
            return (m_pCalUnit->GetScGainStepCount(anchor, hpm, attrIdx) +
                    m_pCalUnit->GetScGainStepCount(anchor, lpm, attrIdx)) *
                   n;
        case CAL_DATA_RX_TYPE2:
        case CAL_DATA_RX_TYPE2_ANCHOR:
            if (path == RX_T2_P0 || path == RX_T2_P1) {
                return (m_pCalUnit->GetScGainStepCount(anchor, hpm, 0) +
                        m_pCalUnit->GetScGainStepCount(anchor, lpm, 0)) *
                       n;
            }
            if (path == RX_T2_GBG) {
                std::vector<int16_t> powers;
                if (anchor) {
                    m_pCalUnit->GetGbgAnchorDlPowerList(&powers, hpm, 0);
                } else {
                    m_pCalUnit->GetGbgBaseDlPowerList(&powers, hpm, 0);
                }
                // Consecutive steps at one power share one instrument step.
                uint32_t runs = powers.empty() ? 0 : 1;
                // Compares neighbours only, so a power that returns later counts again: -60, -60,
                // -70, -60 makes 3 runs. With 5 lpm steps and 2 frequencies the unit needs (3 + 5)
                // * 2 = 16 steps. The lpm steps are counted without merging.
                for (size_t i = 1; i < powers.size(); ++i) {
                    runs += powers[i] != powers[i - 1] ? 1 : 0;
                }
                const uint32_t lpmSteps = anchor ? m_pCalUnit->GetGbgAnchorGainStepCount(lpm, 0)
                                                 : m_pCalUnit->GetGbgBaseGainStepCount(lpm, 0);
                return (runs + lpmSteps) * n;
            }
            LogError(m_handleId, "%s() RX Type2 path type = %d, not handled. failed",
                     Qualified(method).c_str(), static_cast<int>(path));
            Raise(3000, "Unexpected path type");
        default:
            break;
    }
    LogError(m_handleId, "%s() cal unit type = %d, not handled. failed", Qualified(method).c_str(),
             static_cast<int>(type));
    Raise(3000, "Unexpected unit type");
}

// Lets the instrument library judge the round as it would be with the unit added. Generations
// other than 6 and 7 get false without an error, even when no translator is set.
bool CCalibrationPlanArrangement::CheckInstrumentStepLimit(CBasicArrangementUnit* unit,
                                                           const ArrangementRound& round) {
    const char* method = "CheckInstrumentStepLimit";
    CalUnitOf(unit, method);
    if (m_generation != 6 && m_generation != 7) {
        return false;
    }
    if (m_pTranslator == nullptr) {
        Raise(3000, ErrorDetailNullPointer("m_pTranslator"));
    }
    try {
        // Works on a copy of the pointer list, so the caller's round is unchanged whatever the
        // verdict and the caller still has to add the unit.
        ArrangementRound candidate = round;
        candidate.push_back(unit);
        std::vector<FhcInstrumentStep> steps;
        if (m_generation == 6) {
            m_pTranslator->ComposeInstInstructionV8(candidate, &steps, true);
        } else {
            m_pTranslator->ComposeInstInstructionV9(candidate, &steps, true);
        }
        FhcInstruction instruction{};
        instruction.ratIndex = static_cast<uint8_t>(m_ratIdx);
        instruction.stepCount = static_cast<int32_t>(steps.size());
        // Points into the steps vector, which must stay alive and unchanged until the library call
        // has returned.
        instruction.steps = steps.data();
        CStepTimer timer(m_handleId);
        timer.Start("CheckStepLimitation");
        unsigned char fits = 0;
        StatusCallFailure failure(m_handleId, Status());
        CheckedCalls(failure).VANTIX_EN_FHC_GetStepLimit_r(static_cast<int>(m_handleId),
                                                           &instruction, &fits);
        timer.Stop("");
        return fits != 0;
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        Raise(3000, Qualified(method));
    }
}

uint32_t CCalibrationPlanArrangement::GetRxInstrumentStepCountInARound(
    const ArrangementRound& round) {
    uint32_t sum = 0;
    for (const CBasicArrangementUnit* unit : round) {
        const uint32_t type = CalUnitOf(unit, "GetRxInstrumentStepCountInARound").RouteKey().type;
        // Relies on the numeric order of the type values: a type above CAL_DATA_TAS_RX is left out
        // of the sum. instStep must have been filled in before, as it is read here and not
        // computed.
        if (type <= CAL_DATA_TAS_RX && !IsTxCalDataType(type)) {
            sum += unit->instStep;
        }
    }
    return sum;
}

bool CCalibrationPlanArrangement::IsRxStepCountEnough(const CBasicArrangementUnit* unit,
                                                      const ArrangementRound& round,
                                                      uint32_t rxStepLimit) {
    CalUnitOf(unit, "IsRxStepCountEnough");
    // The limit itself is not reachable: with 1500 steps in the round and a limit of 2000, a unit
    // of 499 passes and one of 500 does not. The type of the unit is not tested, so its steps
    // count even if it is a Tx unit.
    return GetRxInstrumentStepCountInARound(round) + unit->instStep < rxStepLimit;
}

// Stops at the first Tx unit, so null members behind it go unnoticed, while those before it raise
// an error.
bool CCalibrationPlanArrangement::IsExistTxInTheRound(const ArrangementRound& round) {
    for (const CBasicArrangementUnit* unit : round) {
        if (IsTxCalDataType(CalUnitOf(unit, "IsExistTxInTheRound").RouteKey().type)) {
            return true;
        }
    }
    return false;
}

// Compares the largest unit on each side, not the sums, with each count capped at 16. Tx 10
// against Rx 12 and 40 gives 10 and 16, so false; Tx 16 against Rx 40 gives 16 and 16, so true.
// Both outputs are written in either case, and FillDummyTx sizes the dummy from them.
bool CCalibrationPlanArrangement::IsTxFreqCountEnough(const ArrangementRound& round,
                                                      uint32_t* maxTx, uint32_t* maxRx) {
    *maxTx = 0;
    *maxRx = 0;
    for (const CBasicArrangementUnit* unit : round) {
        const uint32_t type = CalUnitOf(unit, "IsTxFreqCountEnough").RouteKey().type;
        const uint32_t c =
            std::min<uint32_t>(kFreqPerBlock, static_cast<uint32_t>(unit->KeyList().size()));
        uint32_t* side = IsTxCalDataType(type) ? maxTx : maxRx;
        *side = std::max(*side, c);
    }
    return *maxTx >= *maxRx;
}

bool CCalibrationPlanArrangement::CheckSelectedFreq(const std::vector<uint32_t>& freqList,
                                                    const std::vector<int8_t>& selection) {
    for (size_t i = 0; i < freqList.size(); ++i) {
        // Only the first and last frequency are mandatory; a 0 flag in between is accepted. A
        // frequency without a flag counts as selected, so five frequencies with flags {1, 0, 1}
        // pass, and a single frequency is both first and last.
        if (i < selection.size() && selection[i] == 0 && (i == 0 || i + 1 == freqList.size())) {
            LogError(m_handleId, "%s() Calibration cannot be bypassed for Freq%d",
                     Qualified("CheckSelectedFreq").c_str(), static_cast<int>(i));
            return false;
        }
    }
    return true;
}

// Any flag other than 0 selects its frequency: the evaluation counts the same frequencies as
// calibrated, so a flag of 2 cannot shift the reports against the table.
std::vector<uint32_t> CCalibrationPlanArrangement::GetSelectedFreq(
    const std::vector<uint32_t>& freqList, const std::vector<int8_t>& selection) {
    std::vector<uint32_t> kept;
    for (size_t i = 0; i < freqList.size(); ++i) {
        // A selection shorter than the list keeps the rest: frequencies {a, b, c, d} with flags
        // {1, 0} become a, c, d. An empty selection keeps the whole list.
        if (i >= selection.size() || selection[i] != 0) {
            kept.push_back(freqList[i]);
        }
    }
    return kept;
}

// Uses the same index rule as GetSelectedFreq; the two must change together, or the PRF lists no
// longer line up with their frequencies.
std::vector<std::vector<int16_t>> CCalibrationPlanArrangement::GetSelectedPrf(
    const std::vector<std::vector<int16_t>>& prfLists, const std::vector<int8_t>& selection) {
    std::vector<std::vector<int16_t>> kept;
    for (size_t i = 0; i < prfLists.size(); ++i) {
        if (i >= selection.size() || selection[i] != 0) {
            kept.push_back(prfLists[i]);
        }
    }
    return kept;
}

bool CCalibrationPlanArrangement::IsSameFreqList(const CBasicCalibrationUnit& a,
                                                 const CBasicCalibrationUnit& b) {
    // Order matters as well: the same frequencies in another sequence are not equal, since results
    // are matched by position.
    return a.RouteKey().frequencies == b.RouteKey().frequencies;
}

// True when a type-1 unit on the same FE and SX covers this path of a type-2 unit with the same
// band and frequency list. A missing FE or SX entry is a normal false; a route list too short for
// pathIdx or a null map entry raises an error.
bool CCalibrationPlanArrangement::IsT1Shareable(const RxT1FeSxMap& feSxMap,
                                                const CBasicArrangementUnit* unit,
                                                uint32_t pathIdx) {
    const char* method = "IsT1Shareable";
    const CBasicCalibrationUnit& t2 = CalUnitOf(unit, method);
    const CalUnitRouteKey& key = t2.RouteKey();
    if (key.sxOrRfRouteList.size() <= pathIdx) {
        LogError(m_handleId, "%s() RX T2 calunit%d sxIndex size <= %d, failed",
                 Qualified(method).c_str(), key.unitNumber, static_cast<int>(pathIdx));
        Raise(3000, Qualified(method));
    }
    const auto fe = feSxMap.find(key.feUnit);
    if (fe == feSxMap.end()) {
        return false;
    }
    // Only the low 16 bits of the route entry are the SX index, so 0x00020005 looks up 5. Without
    // the mask the upper bits would not be excluded explicitly.
    const auto sx = fe->second.find(static_cast<uint16_t>(key.sxOrRfRouteList[pathIdx] & 0xFFFFu));
    if (sx == fe->second.end()) {
        return false;
    }
    const CBasicCalibrationUnit* t1 = sx->second;
    if (t1 == nullptr) {
        LogError(m_handleId, "%s() t1CalUnit is NULL, failed", Qualified(method).c_str());
        Raise(3000, ErrorDetailNullPointer("t1CalUnit"));
    }
    if (t1->RouteKey().band != key.band || !IsSameFreqList(*t1, t2)) {
        return false;
    }
    Log(m_handleId, "%20s,%8d, Path%d reuse cal data of T1 Calunit:%3d", PlanUnitTypeName(key.type),
        key.unitNumber, static_cast<int>(pathIdx), t1->RouteKey().unitNumber);
    return true;
}

// Splits txUnits by carkit: matches are appended to valid, which is not cleared first, and the
// others stay in txUnits. Both keep their relative order. If a unit is refused midway, txUnits is
// still complete but valid may already hold some of its units.
void CCalibrationPlanArrangement::ExtractValidTxUnit(std::vector<CBasicArrangementUnit*>* valid,
                                                     std::vector<CBasicArrangementUnit*>* txUnits,
                                                     const std::vector<uint8_t>& rxCarkits) {
    const std::string name = Qualified("ExtractValidTxUnit");
    Log(m_handleId, "%s()", name.c_str());
    if (rxCarkits.size() != 2) {
        LogError(m_handleId, "%s() rxCarkitVec.size() = %d. Should be 2, failed", name.c_str(),
                 static_cast<int>(rxCarkits.size()));
        Raise(3000, name);
    }
    std::vector<CBasicArrangementUnit*> invalid;
    for (CBasicArrangementUnit* unit : *txUnits) {
        const CalUnitRouteKey& key = CalUnitOf(unit, "ExtractValidTxUnit").RouteKey();
        if (key.type != CAL_DATA_TX && key.type != CAL_DATA_TAS_TX) {
            LogError(m_handleId, "%s() pCalUnit type = %d. Should be TX unit, failed", name.c_str(),
                     static_cast<int>(key.type));
            Raise(3000, name);
        }
        if (key.carkits.empty()) {
            LogError(m_handleId, "%s() calUnit%d m_carkitUsage is empty. unexpected condition",
                     name.c_str(), key.unitNumber);
            Raise(3000, name);
        }
        // Only the unit's first carkit counts. With Rx carkits {1, 2}, Tx units on 1, 3 and 2
        // leave the unit on 3 in txUnits and move the other two to valid.
        const bool matches = key.carkits[0] == rxCarkits[0] || key.carkits[0] == rxCarkits[1];
        (matches ? *valid : invalid).push_back(unit);
    }
    Log(m_handleId, "%s() validTxUnit.size()=%d, inValidTxUnit.size()=%d", name.c_str(),
        static_cast<int>(valid->size()), static_cast<int>(invalid.size()));
    *txUnits = std::move(invalid);
}

}  // namespace QUORCalibrationLibrary
