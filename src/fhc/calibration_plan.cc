/*
 * Holds the rounds of a calibration plan, frees their units, and answers questions about a round's
 * car kits and the cable loss on a route. The car kit queries reach each unit's route key through
 * one null-checking helper, which reports a missing pointer by exception. Errors are recorded in a
 * shared status, the caller's if one is set and the plan's own otherwise. Cable loss comes from
 * the LTE or the NR instrument call, chosen by the RAT index fixed at construction.
 */
#include "fhc/calibration_plan.h"

#include <cmath>
#include <set>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/call_failures.h"
#include "target/instrument_results.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kPlanName = "QUORCalibrationLibrary::CCalibrationPlan::";

std::string Qualified(const char* method) {
    return std::string(kPlanName) + method;
}

}  // namespace

// The type value is the index into the table, so the order of names matters and the bound must
// follow its length: 8 gives "TX_TAS", 10 gives "Unknown".
const char* PlanUnitTypeName(uint32_t calDataType) {
    static const char* const kNames[] = {
        "TX",         "RX_Type1",       "RX_Type2",     "RX_Type1_Anchor", "RX_Type2_Anchor",
        "TxMultiCpl", "RX_Sx_Off_LMHB", "RX_Sx_Off_CB", "TX_TAS",          "RX_TAS"};
    return calDataType < 10 ? kNames[calDataType] : "Unknown";
}

// The modem generation is read once, from the parameter and not the member, so it does not depend
// on the order in which members are initialised.
CCalibrationPlan::CCalibrationPlan(IItemHandle& handle, uint32_t handleId, uint32_t ratIdx)
    : m_handle(handle),
      m_handleId(handleId),
      m_ratIdx(ratIdx),
      m_generation(handle.GetModemGenerationByCapability()) {}

CCalibrationPlan::~CCalibrationPlan() {
    ClearPlan();
}

CQuorErrorStatus& CCalibrationPlan::Status() {
    return pStatus != nullptr ? *pStatus : m_ownStatus;
}

// Never returns: the error stays in the status and a copy of it is thrown. CalUnitOf relies on
// this, as it dereferences right after its checks.
void CCalibrationPlan::Raise(int32_t code, const std::string& detail) {
    Status().SetError(code, detail.c_str());
    throw CQuorErrorStatus(Status());
}

// The plan owns its units, so a unit may stand in the rounds only once or it would be deleted
// twice. Pointers taken earlier through GetRound dangle after this call.
void CCalibrationPlan::ClearPlan() {
    for (ArrangementRound& round : rounds) {
        for (CBasicArrangementUnit* unit : round) {
            delete unit;
        }
        round.clear();
    }
    rounds.clear();
    routeReports.clear();
    routeReportsV9.clear();
}

// An index past the end gives an empty round. The units in the returned round still belong to the
// plan and must not be deleted by the caller.
ArrangementRound CCalibrationPlan::GetRound(size_t index) const {
    return index < rounds.size() ? rounds[index] : ArrangementRound{};
}

// Both message texts need exactly one %s, filled with the qualified method name. The reference is
// good only as long as the unit's calibration unit lives.
const CBasicCalibrationUnit& CCalibrationPlan::CalUnitOf(const CBasicArrangementUnit* unit,
                                                         const char* method, const char* unitLine,
                                                         const char* calUnitLine) {
    if (unit == nullptr) {
        LogError(m_handleId, unitLine, Qualified(method).c_str());
        Raise(3000, ErrorDetailNullPointer("pArrgmtUnit"));
    }
    if (unit->m_pCalUnit == nullptr) {
        LogError(m_handleId, calUnitLine, Qualified(method).c_str());
        Raise(3000, ErrorDetailNullPointer("pCalUnit"));
    }
    return *unit->m_pCalUnit;
}

// Answers with the car kits of the first unit in the wanted direction, and an empty list if there
// is none. Units after the match are not looked at, so a null pointer there goes unnoticed.
std::vector<uint8_t> CCalibrationPlan::GetCarkitInARound(const ArrangementRound& round, bool isTx) {
    for (const CBasicArrangementUnit* unit : round) {
        const CalUnitRouteKey& key =
            CalUnitOf(unit, "GetCarkitInARound", "%s() pArrgmtUnit is NULL, failed",
                      "%s() pCalUnit is NULL, failed.")
                .RouteKey();
        // Without the upper bound, a type value beyond the known ones would pass for Rx.
        const bool other = key.type <= CAL_DATA_TAS_RX && !IsTxCalDataType(key.type);
        if (isTx ? IsTxCalDataType(key.type) : other) {
            return key.carkits;
        }
    }
    return {};
}

// The sets drop duplicates and sort: units with {3, 1} and {1} give 1, 3. The outputs are replaced
// only after the loop, so they keep their old content if a null unit raises.
void CCalibrationPlan::CollectAllCarkitInARound(const ArrangementRound& round,
                                                std::vector<uint8_t>* tx,
                                                std::vector<uint8_t>* rx) {
    Log(m_handleId, "%s()", Qualified("CollectAllCarkitInARound").c_str());
    std::set<uint8_t> txSet;
    std::set<uint8_t> rxSet;
    for (const CBasicArrangementUnit* unit : round) {
        const CalUnitRouteKey& key =
            CalUnitOf(unit, "CollectAllCarkitInARound", "%s() pArrgmtUnit is NULL, failed",
                      "%s() pCalUnit is NULL, failed.")
                .RouteKey();
        // A multi-coupler unit listens on its carkits rather than triggering.
        const bool trigger = key.type == CAL_DATA_TX || key.type == CAL_DATA_TAS_TX;
        (trigger ? txSet : rxSet).insert(key.carkits.begin(), key.carkits.end());
    }
    tx->assign(txSet.begin(), txSet.end());
    rx->assign(rxSet.begin(), rxSet.end());
}

double CCalibrationPlan::GetCableLoss(uint16_t band, uint32_t direction, uint8_t carkit,
                                      uint32_t frequency) {
    // A refused look-up is the instrument's failure: calibrating on with no loss (or with a
    // value that is no number) would store tables off by the whole cable.
    if (m_ratIdx == 0) {
        // Handed back: the LTE look-up answers the loss itself; a value that is no number is its
        // refusal, judged here by the instrument rule.
        const double loss = ReturnedCalls().VANTIX_LTE_GetCableLossOffsetByBand_r(
            static_cast<int>(m_handleId), band, direction, frequency, -1, carkit);
        if (!std::isfinite(loss)) {
            CheckInstrumentResultFor(m_handleId, -1, Status(),
                                     "VANTIX_LTE_GetCableLossOffsetByBand_r");
        }
        return loss;
    }
    double loss = 0.0;
    // This look-up delivers the loss through its last argument, so a refusal cannot be read from a
    // returned value; the call goes through a failure handler tied to the plan's status instead.
    StatusCallFailure failure(m_handleId, Status());
    CheckedCalls(failure).VANTIX_NR_GetCableLossOffsetByBand_r(
        static_cast<int>(m_handleId), band, direction, frequency, -1, carkit, &loss);
    return loss;
}

}  // namespace QUORCalibrationLibrary
