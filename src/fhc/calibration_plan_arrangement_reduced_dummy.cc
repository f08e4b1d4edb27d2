// The reduced-dummy strategy: every Rx unit goes into a round built around a real Tx unit on
// one of its two carkits, so that the Tx unit triggers it; Tx units left without Rx join
// paired rounds of their carkit where they fit, and only the rest get Tx rounds of their own.

#include "fhc/calibration_plan_arrangement.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint8_t kNoRealTxCarkit = 255;

int Int(size_t value) {
    return static_cast<int>(value);
}

}  // namespace

void CCalibrationPlanArrangement::FillPlanByBandReduceDummyTx(CCalibrationPlan& plan, uint16_t band,
                                                              const ArrangementSettings& settings,
                                                              const Units& tx, const Units& rx,
                                                              const Units& rxEndc) {
    const std::string name = Qualified("FillPlanByBandReduceDummyTx");
    Log(m_handleId, "%s()", name.c_str());
    Units remained = tx;
    RoundsByTx roundsByTx;
    if (settings.enCarkitCombine == 0) {
        // The lines of one kind of Rx group.
        struct GroupLines {
            const char* group;
            const char* start;
            const char* valid;
            const char* notArranged;
            const char* end;
        };
        static constexpr GroupLines kNonEndc{
            "%s() [RX_nonENDC] bandNo = %d, carkit = (%s), arrgmtUnits count = %d",
            "%s() [RX_nonENDC] start txUnitRemained.size=%d",
            "%s() [RX_nonENDC] validMergeTxUnit.size=%d, (invalid)txUnitRemained.size=%d",
            "%s() [RX_nonENDC] notArrangedTxUnit.size=%d",
            "%s() [RX_nonENDC] end txUnitRemained.size=%d"};
        static constexpr GroupLines kEndc{
            "%s() [RX_ENDC] bandNo = %d, carkit = (%s), arrgmtUnits count = %d",
            "%s() [RX_ENDC] start txUnitRemained.size=%d",
            "%s() [RX_ENDC] validMergeTxUnit.size=%d, (invalid)txUnitRemained.size=%d",
            "%s() [RX_ENDC] notArrangedTxUnit.size=%d",
            "%s() [RX_ENDC] end txUnitRemained.size=%d"};
        const auto pairGroups = [&](const Units& units, const GroupLines& lines) {
            for (const auto& [key, group] : GroupArrgmtUnitsByCarkit(units)) {
                Log(m_handleId, lines.group, name.c_str(), band, JoinToString(key, ", ").c_str(),
                    Int(group.size()));
                Log(m_handleId, lines.start, name.c_str(), Int(remained.size()));
                Units valid;
                ExtractValidTxUnit(&valid, &remained, key);
                Log(m_handleId, lines.valid, name.c_str(), Int(valid.size()), Int(remained.size()));
                MergeRoundsByTx(&roundsByTx, CreateRoundsByTx(settings, &valid, group));
                Log(m_handleId, lines.notArranged, name.c_str(), Int(valid.size()));
                remained.insert(remained.end(), valid.begin(), valid.end());
                Log(m_handleId, lines.end, name.c_str(), Int(remained.size()));
            }
        };
        pairGroups(rx, kNonEndc);
        pairGroups(rxEndc, kEndc);
    } else {
        Log(m_handleId, "%s() [RX_nonENDC] arrgmtUnits count = %d", name.c_str(), Int(rx.size()));
        MergeRoundsByTx(&roundsByTx, CreateRoundsByTx(settings, &remained, rx));
        Log(m_handleId, "%s() [RX_ENDC] arrgmtUnits count = %d", name.c_str(), Int(rxEndc.size()));
        MergeRoundsByTx(&roundsByTx, CreateRoundsByTx(settings, &remained, rxEndc));
    }
    Log(m_handleId, "%s() [TX] bandNo = %d, final txUnitRemained = %d", name.c_str(), band,
        Int(remained.size()));
    RearrangeTx(&roundsByTx, &remained, settings);
    FillPlanByBand(plan, band, remained, settings, kRouteTx);
    // The map orders the carkits, so the rounds without a real Tx (key 255) come last.
    for (const auto& [carkit, rounds] : roundsByTx) {
        plan.rounds.insert(plan.rounds.end(), rounds.begin(), rounds.end());
    }
}

CCalibrationPlanArrangement::RoundsByTx CCalibrationPlanArrangement::CreateRoundsByTx(
    const ArrangementSettings& /*settings*/, Units* tx, const Units& rx) {
    const std::string name = Qualified("CreateRoundsByTx");
    Log(m_handleId, "%s()", name.c_str());
    struct Building {
        ArrangementRound round;
        bool hasRx = false;
        bool openForT1T2 = true;
        bool openForOthers = true;
        uint8_t txCarkit = kNoRealTxCarkit;
    };
    std::vector<Building> building;
    for (CBasicArrangementUnit* unit : *tx) {
        const CalUnitRouteKey& key = CalUnitOf(unit, "CreateRoundsByTx").RouteKey();
        if (key.carkits.empty()) {
            LogError(m_handleId, "%s() tx carkit data is empty, failed", name.c_str());
            Raise(3000, name);
        }
        Building b;
        b.round.push_back(unit);
        b.txCarkit = key.carkits[0];
        building.push_back(std::move(b));
    }
    for (CBasicArrangementUnit* unit : rx) {
        const CalUnitRouteKey& key = CalUnitOf(unit, "CreateRoundsByTx").RouteKey();
        if (key.carkits.size() < 2) {
            LogError(m_handleId, "%s() rx carkit data is less than 2, failed", name.c_str());
            Raise(3000, name);
        }
        const bool t1t2 = key.type == CAL_DATA_RX_TYPE1 || key.type == CAL_DATA_RX_TYPE2;
        bool taken = false;
        for (Building& b : building) {
            if (!(t1t2 ? b.openForT1T2 : b.openForOthers)) {
                continue;
            }
            if (CheckFhcCmdSizeEnough(unit, b.round) && CheckInstrumentStepLimit(unit, b.round)) {
                b.round.push_back(unit);
                b.hasRx = true;
                taken = true;
                break;
            }
            b.openForT1T2 = false;
            if (!t1t2) {
                b.openForOthers = false;
            }
        }
        if (!taken) {
            Building b;
            b.round.push_back(unit);
            b.hasRx = true;
            building.push_back(std::move(b));
        }
    }
    RoundsByTx result;
    Units unpaired;
    for (Building& b : building) {
        if (b.hasRx) {
            result[b.txCarkit].push_back(std::move(b.round));
        } else {
            unpaired.push_back(b.round.front());
        }
    }
    Log(m_handleId, "txUnitToReArrange.size()=%d", Int(unpaired.size()));
    *tx = std::move(unpaired);
    return result;
}

void CCalibrationPlanArrangement::MergeRoundsByTx(RoundsByTx* dest, RoundsByTx source) {
    for (auto& [carkit, rounds] : source) {
        std::vector<ArrangementRound>& target = (*dest)[carkit];
        target.insert(target.end(), rounds.begin(), rounds.end());
        Log(m_handleId, "MergeRoundsByTx dest[tx_carkit=%d]: round count=%d", carkit,
            Int(target.size()));
    }
}

void CCalibrationPlanArrangement::RearrangeTx(RoundsByTx* roundsByTx, Units* tx,
                                              const ArrangementSettings& settings) {
    const std::string name = Qualified("RearrangeTx");
    Units remained;
    int merged = 0;
    for (CBasicArrangementUnit* unit : *tx) {
        const CalUnitRouteKey& key = CalUnitOf(unit, "RearrangeTx").RouteKey();
        if (key.type != CAL_DATA_TX && key.type != CAL_DATA_TAS_TX) {
            LogError(m_handleId, "%s() pCalUnit type = %d. Should be TX unit, failed", name.c_str(),
                     static_cast<int>(key.type));
            Raise(3000, name);
        }
        bool placed = false;
        for (auto& [carkit, rounds] : *roundsByTx) {
            if (carkit == kNoRealTxCarkit) {
                continue;
            }
            // The unit's carkit is asked for only when a paired round could take it.
            if (settings.enCarkitCombine == 0) {
                if (key.carkits.empty()) {
                    LogError(m_handleId,
                             "%s() calUnit%d m_carkitUsage is empty. unexpected condition",
                             name.c_str(), key.unitNumber);
                    Raise(3000, name);
                }
                if (carkit != key.carkits[0]) {
                    continue;
                }
            }
            for (ArrangementRound& round : rounds) {
                if (CheckFhcCmdSizeEnough(unit, round) && CheckInstrumentStepLimit(unit, round)) {
                    round.push_back(unit);
                    placed = true;
                    break;
                }
            }
            if (placed) {
                break;
            }
        }
        if (placed) {
            ++merged;
        } else {
            remained.push_back(unit);
        }
    }
    Log(m_handleId, "%s() mergeSuccessCount=%d, txUnitRemained=%d", name.c_str(), merged,
        Int(remained.size()));
    *tx = std::move(remained);
}

}  // namespace QUORCalibrationLibrary
