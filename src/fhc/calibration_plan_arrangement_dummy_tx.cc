// Dummy Tx triggers: a round whose Tx units do not cover its Rx frequencies gets, in front,
// a Tx arrangement unit built from a real Tx calibration unit, one PRF per frequency.

#include "fhc/calibration_plan_arrangement.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

// Compares the largest Tx and Rx frequency counts of a round and, when Tx falls short, puts a unit
// derived from a real calibration unit at the round's front. FillDummyTx decides and picks the
// source: from the round itself if it holds a Tx unit, otherwise from m_calUnits, which must be
// set by then. InsertNewDummyTxArrgmt builds the unit, gives its ownership to m_created and leaves
// a plain pointer in the round. No size or step limit is checked here, so room for the dummy has
// to be kept while the round is filled.
constexpr uint32_t kMaxDummyFrequencies = 16;

}  // namespace

void CCalibrationPlanArrangement::FillDummyTx(ArrangementRound& round,
                                              const ArrangementSettings& settings) {
    const std::string name = Qualified("FillDummyTx");
    // Refused first because an empty round has counts 0 and 0, which IsTxFreqCountEnough would
    // report as enough.
    if (round.empty()) {
        Log(m_handleId, "%s() Empty round, failed to fill dummy TX", name.c_str());
        Raise(3000, name);
    }
    const bool hasTx = IsExistTxInTheRound(round);
    uint32_t maxTx = 0;
    uint32_t maxRx = 0;
    if (IsTxFreqCountEnough(round, &maxTx, &maxRx)) {
        return;
    }
    // Tx is below Rx here, so n is maxRx and at least 1. With Tx 4 and Rx 40 the counts are 4 and
    // 16, and the dummy gets 16 frequencies.
    const uint32_t n = std::min(kMaxDummyFrequencies, std::max(maxTx, maxRx));
    CBasicCalibrationUnit* source = nullptr;
    // A plain Tx unit wins over a TAS one wherever it stands in the round; the first TAS unit is
    // the fallback. Any other Tx type leaves source null and ends in the error below.
    if (hasTx) {
        CBasicCalibrationUnit* firstTas = nullptr;
        for (const CBasicArrangementUnit* unit : round) {
            const uint32_t type = CalUnitOf(unit, "FillDummyTx").RouteKey().type;
            CBasicCalibrationUnit* cal = unit->m_pCalUnit;
            if (type == CAL_DATA_TX && source == nullptr) {
                source = cal;
            } else if (type == CAL_DATA_TAS_TX && firstTas == nullptr) {
                firstTas = cal;
            }
        }
        if (source == nullptr) {
            source = firstTas;
        }
    } else {
        const CBasicArrangementUnit* first = round.front();
        if (first == nullptr) {
            LogError(m_handleId, "%s() firstArrgmtUnit is null, failed", name.c_str());
            Raise(3000, ErrorDetailNullPointer("firstArrgmtUnit"));
        }
        if (first->m_pCalUnit == nullptr) {
            LogError(m_handleId, "%s() pFirstCalUnit is null, failed", name.c_str());
            Raise(3000, ErrorDetailNullPointer("pFirstCalUnit"));
        }
        const uint16_t firstBand = first->m_pCalUnit->RouteKey().band;
        // Walks the units in list order. A Tx unit without a carkit raises an error if the walk
        // reaches it before a break.
        for (CBasicCalibrationUnit* cal : m_calUnits) {
            if (cal == nullptr) {
                LogError(m_handleId, "%s() pCalUnit is null, failed", name.c_str());
                Raise(3000, ErrorDetailNullPointer("pCalUnit"));
            }
            const CalUnitRouteKey& key = cal->RouteKey();
            if (key.type != CAL_DATA_TX && key.type != CAL_DATA_TAS_TX) {
                continue;
            }
            if (key.carkits.empty()) {
                LogError(m_handleId,
                         "%s() TX unitIdx = %d has no assigned TX carkit, unexpected condition",
                         name.c_str(), key.unitNumber);
                Raise(3000, name);
            }
            // A configured carkit is binding: the first unit on it is taken whatever its band, the
            // bypass state is not consulted, and no match means an error rather than another
            // carkit.
            if (settings.dummyTxUseCarkit != kNoDummyTxCarkit) {
                if (key.carkits[0] == settings.dummyTxUseCarkit) {
                    source = cal;
                    break;
                }
                continue;
            }
            if (IsBypassed(key.carkits[0])) {
                continue;
            }
            // Set before the band test so that a unit of another band remains as fallback. For Rx
            // band 1 and Tx bands 3, 1, 7 the walk stops at 1; for Tx bands 3, 7 it ends with 7,
            // the last one not bypassed.
            source = cal;
            if (key.band == firstBand) {
                break;
            }
        }
    }
    if (source == nullptr) {
        LogError(m_handleId,
                 "%s() defaultDummyTxCalUnit is NULL pointer, Find default dummy TX trigger cal "
                 "unit failed !!!",
                 name.c_str());
        Raise(3000, ErrorDetailNullPointer("defaultDummyTxCalUnit"));
    }
    InsertNewDummyTxArrgmt(round, source, n);
}

void CCalibrationPlanArrangement::InsertNewDummyTxArrgmt(ArrangementRound& round,
                                                         CBasicCalibrationUnit* source,
                                                         uint32_t n) {
    const std::string name = Qualified("InsertNewDummyTxArrgmt");
    try {
        if (source == nullptr) {
            LogError(m_handleId, "%s() dummyUsedCalUnit is null, failed", name.c_str());
            Raise(3000, ErrorDetailNullPointer("dummyUsedCalUnit"));
        }
        auto unit = std::make_unique<CTxArrangementUnit>();
        unit->isDummyArrgmtTx = true;
        unit->m_pCalUnit = source;
        unit->m_pStatus = &Status();
        const std::vector<uint32_t>& freqUsed = source->RouteKey().frequencies;
        const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(source);
        const std::vector<std::vector<int16_t>> prfUsed =
            tx != nullptr ? tx->m_prfByFreq : std::vector<std::vector<int16_t>>{};
        // Padding below reads back() of both lists, so neither may be empty. A source that is no
        // CTxCalibrationUnit has no PRF list and is refused here too.
        if (freqUsed.empty() || prfUsed.empty()) {
            LogError(
                m_handleId, "%s() freqUsed.size() = %d, prfUsed.size() = %d, not handled, failed.",
                name.c_str(), static_cast<int>(freqUsed.size()), static_cast<int>(prfUsed.size()));
            Raise(3000, name);
        }
        if (prfUsed[0].empty()) {
            LogError(m_handleId, "%s() prfUsed[0].size() = %d, not handled, failed.", name.c_str(),
                     static_cast<int>(prfUsed[0].size()));
            Raise(3000, name);
        }
        std::vector<uint32_t> frequencies;
        std::vector<std::vector<int16_t>> prf;
        // Past the end of a list its last entry repeats: n = 4 with frequencies {a, b} gives a, b,
        // b, b. Each frequency keeps just the first PRF of its list, or 0 if that list is empty.
        for (uint32_t i = 0; i < n; ++i) {
            frequencies.push_back(i < freqUsed.size() ? freqUsed[i] : freqUsed.back());
            if (i < prfUsed.size()) {
                prf.push_back({prfUsed[i].empty() ? int16_t{0} : prfUsed[i].front()});
            } else {
                prf.push_back({prfUsed.back().empty() ? int16_t{0} : prfUsed.back().front()});
            }
        }
        unit->SetFreqList(frequencies);
        unit->SetAssignedPrfList(prf);
        unit->instStep = n;
        unit->arrgmtUnitIdx = m_arrgmtUnitCount;
        // The raw pointer is taken before the move empties unit. Storing the unit in m_created
        // before the round refers to it means a failing insert cannot leave the round with a
        // deleted unit.
        CTxArrangementUnit* placed = unit.get();
        m_created.push_back(std::move(unit));
        round.insert(round.begin(), placed);
        ++m_arrgmtUnitCount;
    } catch (const CQuorErrorStatus& status) {
        LogError(m_handleId, "%s() %s", name.c_str(), status.GetStatusText());
        throw;
    } catch (...) {
        // Exceptions of other types, such as a failed allocation, become status 3000, so callers
        // have one exception type to handle.
        LogError(m_handleId, "%s() failed", name.c_str());
        Raise(3000, name);
    }
}

}  // namespace QUORCalibrationLibrary
