// The plan's printouts: one line per calibration unit, per arrangement unit and per unit of
// the arranged plan, by unit type and generation.

#include "fhc/calibration_plan.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

// Writes the plan to the handle's log. PrintAllPlan walks the rounds and hands each arrangement
// unit to PrintArrgmtUnitInfo, while PrintCalUnitInPlan prints one calibration unit on its own.
// Both unit printers read the route key first, choose a line by unit type and m_generation, and
// use dynamic_cast for the fields that belong to a derived class. A failed cast prints a default
// in place of those fields, whereas a null unit is raised as error 3000.
constexpr const char* kBanner = "============================================================";

// The string is returned by value, so a caller keeps it in a named local or takes c_str() inside
// the log call itself; a pointer kept beyond that statement would dangle.
std::string List(const std::vector<uint8_t>& values) {
    return JoinToString(values, ", ");
}
std::string List(const std::vector<uint32_t>& values) {
    return JoinToString(values, ", ");
}
std::string List(const std::vector<int16_t>& values) {
    return JoinToString(values, ", ");
}

// The %d conversions of the log lines expect an int. A value above 2147483647 would show as
// negative.
int Int(uint32_t value) {
    return static_cast<int>(value);
}

}  // namespace

// A null entry ends the printout at that unit, so a log without the end line means the plan was
// refused midway. An empty plan prints a round count of 0 between the start and end lines.
void CCalibrationPlan::PrintAllPlan() {
    Log(m_handleId, "%s", kBanner);
    Log(m_handleId, "%s", kBanner);
    Log(m_handleId, "-------------- Calibration Plan Start ------------");
    Log(m_handleId, "[Param] round count: %d", static_cast<int>(rounds.size()));
    for (size_t r = 0; r < rounds.size(); ++r) {
        Log(m_handleId, "[ ROUND %d ]", static_cast<int>(r));
        for (const CBasicArrangementUnit* unit : rounds[r]) {
            // Checked here, before PrintArrgmtUnitInfo makes its own check, so the refusal is
            // logged under this method's name.
            if (unit == nullptr) {
                Log(m_handleId, "%s() pArrgmtUnit is NULL, failed",
                    "QUORCalibrationLibrary::CCalibrationPlan::PrintAllPlan");
                Raise(3000, ErrorDetailNullPointer("pArrgmtUnit"));
            }
            PrintArrgmtUnitInfo(unit);
        }
    }
    Log(m_handleId, "-------------- Calibration Plan End ------------");
    Log(m_handleId, "%s", kBanner);
    Log(m_handleId, "%s", kBanner);
}

// Prints at most one line for the unit. The early returns matter: each branch that has logged must
// leave, or the unit would also be printed in the Rx form at the end.
void CCalibrationPlan::PrintArrgmtUnitInfo(const CBasicArrangementUnit* unit) {
    const CBasicCalibrationUnit& cal =
        CalUnitOf(unit, "PrintArrgmtUnitInfo", "%s() pArrgmtUnit is null, failed",
                  "%s() pCalUnit is null, failed");
    const CalUnitRouteKey& k = cal.RouteKey();
    // Counts the keys of the arrangement unit, not the frequencies of its calibration unit;
    // PrintCalUnitInPlan counts the latter, so the two printouts can differ for the same unit.
    const int freqCount = static_cast<int>(unit->KeyList().size());
    const char* name = PlanUnitTypeName(k.type);
    const std::string carkits = List(k.carkits);
    const std::string routes = List(k.sxOrRfRouteList);
    // Stands before the generation check, so multi-coupler units are printed whatever the
    // generation.
    if (k.type == CAL_DATA_TX_MULTI_COUPLER) {
        const auto* mc = dynamic_cast<const CTxMultiCplCalibrationUnit*>(&cal);
        Log(m_handleId,
            "ArrgmtUnit[%3d], CalUnit:%3d, %25s, Band: %2d, CalIdx: %3d, MrxIdx: %3d, StateIdx: "
            "%3d, freqCount:%2d, txCarkit: (%s), instStep: %d",
            Int(unit->arrgmtUnitIdx), k.unitNumber, name, k.band, k.calIndex,
            mc != nullptr ? mc->m_mrxIdx : 0, mc != nullptr ? mc->m_stateIdx : 0, freqCount,
            carkits.c_str(), Int(unit->instStep));
        return;
    }
    // The line forms below exist for generations 6 and 7; in another generation the unit is passed
    // over without a message.
    if (m_generation != 6 && m_generation != 7) {
        return;
    }
    const bool gen6 = m_generation == 6;
    if (k.type == CAL_DATA_TX || k.type == CAL_DATA_TAS_TX) {
        const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(&cal);
        const auto* txArrgmt = dynamic_cast<const CTxArrangementUnit*>(unit);
        const int bwIdx = tx != nullptr ? tx->m_bwIdx : 0;
        const int bw = tx != nullptr ? Int(tx->m_bw) : 0;
        const int dummyCal = tx != nullptr ? tx->m_isDummy : 0;
        // The arrangement unit and the calibration unit carry separate dummy flags. Both are
        // printed, since one can be set without the other.
        const int dummyArrgmt = txArrgmt != nullptr && txArrgmt->isDummyArrgmtTx ? 1 : 0;
        // The same sxOrRfRouteList is printed as SxIdx in generation 6 and as RfRouteIdx
        // otherwise; the first form adds sxListIndex, the second the verify index.
        if (gen6) {
            Log(m_handleId,
                "ArrgmtUnit[%3d], CalUnit:%3d, %25s, Band: %2d, CalIdx: %3d, FeIdx: %5d, "
                "sxListIndex: %d, SxIdx: (%s), freqCount:%2d, BwIdx: %d, BwKhz:%d, txCarkit: "
                "(%s), instStep: %d, isDummyTxCalUnit: %d, isDummyArrgmtTx: %d",
                Int(unit->arrgmtUnitIdx), k.unitNumber, name, k.band, k.calIndex, k.feUnit,
                k.sxListIndex, routes.c_str(), freqCount, bwIdx, bw, carkits.c_str(),
                Int(unit->instStep), dummyCal, dummyArrgmt);
        } else {
            Log(m_handleId,
                "ArrgmtUnit[%3d], CalUnit:%3d, %25s, Band: %2d, CalIdx: %3d, FeIdx: %5d, "
                "VerifyIdx: %3d, RfRouteIdx: (%5s), freqCount:%2d, BwIdx: %d, BwKhz:%d, "
                "txCarkit: (%s), instStep: %d, isDummyTxCalUnit: %d, isDummyArrgmtTx: %d",
                Int(unit->arrgmtUnitIdx), k.unitNumber, name, k.band, k.calIndex, k.feUnit,
                k.verifyIndex, routes.c_str(), freqCount, bwIdx, bw, carkits.c_str(),
                Int(unit->instStep), dummyCal, dummyArrgmt);
        }
        return;
    }
    // Whatever is not one of the Tx types above is printed as Rx. If the arrangement cast fails,
    // the path name is that of RX_T1_SC, so this name alone does not prove that the unit holds
    // such a path.
    const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(&cal);
    const auto* rxArrgmt = dynamic_cast<const CRxArrangementUnit*>(unit);
    const char* path = RxPathTypeName(rxArrgmt != nullptr ? rxArrgmt->pathType : RX_T1_SC);
    const int enRoute = rx != nullptr ? rx->m_isEnRoute : 0;
    if (gen6) {
        Log(m_handleId,
            "ArrgmtUnit[%3d], CalUnit:%3d, %15s(%s), Band: %2d, CalIdx: %3d, FeIdx: %5d, "
            "sxListIndex: %d, SxIdx: (%s), freqCount:%2d, isEnRoute: %d, rxCarkit: (%s), "
            "instStep: %d",
            Int(unit->arrgmtUnitIdx), k.unitNumber, name, path, k.band, k.calIndex, k.feUnit,
            k.sxListIndex, routes.c_str(), freqCount, enRoute, carkits.c_str(),
            Int(unit->instStep));
    } else {
        Log(m_handleId,
            "ArrgmtUnit[%3d], CalUnit:%3d, %15s(%s), Band: %2d, CalIdx: %3d, FeIdx: %5d, "
            "VerifyIdx: %3d, RfRouteIdx: (%5s), AttrIdx: (%d), freqCount:%2d, isEnRoute: %d, "
            "rxCarkit: (%s), instStep: %d",
            Int(unit->arrgmtUnitIdx), k.unitNumber, name, path, k.band, k.calIndex, k.feUnit,
            k.verifyIndex, routes.c_str(), rx != nullptr ? rx->m_rxAttrIdx : 0, freqCount, enRoute,
            carkits.c_str(), Int(unit->instStep));
    }
}

// Unlike the arrangement printout, this one lists the frequencies themselves and has no generation
// check: a generation other than 6 takes the form with VerifyIdx and RfRouteIdx.
void CCalibrationPlan::PrintCalUnitInPlan(const CBasicCalibrationUnit* unit) {
    if (unit == nullptr) {
        LogError(m_handleId, "%s() calUnit ptr is NULL.",
                 "QUORCalibrationLibrary::CCalibrationPlan::PrintCalUnitInPlan");
        Raise(3000, ErrorDetailNullPointer("calUnit"));
    }
    const CalUnitRouteKey& k = unit->RouteKey();
    const char* name = PlanUnitTypeName(k.type);
    const std::string carkits = List(k.carkits);
    const std::string routes = List(k.sxOrRfRouteList);
    const std::string freqs = List(k.frequencies);
    const int freqCount = static_cast<int>(k.frequencies.size());
    // Cast ahead of the type branches because the multi-coupler line takes its bandwidth from it
    // as well.
    const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(unit);
    if (k.type == CAL_DATA_TX_MULTI_COUPLER) {
        const auto* mc = dynamic_cast<const CTxMultiCplCalibrationUnit*>(unit);
        Log(m_handleId,
            "CalUnit[%3d] %15s, Band: %2d, CalIdx: %3d, MrxIdx: %d, StateIdx: %d, BwIdx: %d, "
            "BwKhz:%d, txCarkit: (%s), freqCount:%2d(%s)",
            k.unitNumber, name, k.band, k.calIndex, mc != nullptr ? mc->m_mrxIdx : 0,
            mc != nullptr ? mc->m_stateIdx : 0, tx != nullptr ? tx->m_bwIdx : 0,
            tx != nullptr ? Int(tx->m_bw) : 0, carkits.c_str(), freqCount, freqs.c_str());
        return;
    }
    const bool gen6 = m_generation == 6;
    if (k.type == CAL_DATA_TX || k.type == CAL_DATA_TAS_TX) {
        const int bwIdx = tx != nullptr ? tx->m_bwIdx : 0;
        const int bw = tx != nullptr ? Int(tx->m_bw) : 0;
        const int dummy = tx != nullptr ? tx->m_isDummy : 0;
        if (gen6) {
            Log(m_handleId,
                "CalUnit[%3d] %15s, Band: %2d, CalIdx: %3d, FeIdx: %5d, sxListIndex: %d, "
                "SxIdx: (%s), BwIdx: %d, BwKhz:%d, txCarkit: (%s), dummy: %d, "
                "freqCount:%2d(%s)",
                k.unitNumber, name, k.band, k.calIndex, k.feUnit, k.sxListIndex, routes.c_str(),
                bwIdx, bw, carkits.c_str(), dummy, freqCount, freqs.c_str());
            return;
        }
        // The PRF lists of the first and of the middle frequency.
        std::vector<int16_t> first;
        // Stays empty, and prints a count of 0, when the unit has no PRF lists or its middle index
        // lies past them.
        std::vector<int16_t> middle;
        if (tx != nullptr && !tx->m_prfByFreq.empty()) {
            first = tx->m_prfByFreq.front();
            // The index is compared with the size before use. With 5 lists, index 2 prints the
            // third one, while index 5 leaves the middle list empty; with one list and index 0,
            // both columns show the same values.
            if (tx->m_midChannelIdx < tx->m_prfByFreq.size()) {
                middle = tx->m_prfByFreq[tx->m_midChannelIdx];
            }
        }
        Log(m_handleId,
            "CalUnit[%3d] %15s, Band: %2d, VerifyIdx: %3d, CalIdx: %3d, FeIdx: %5d, RfRouteIdx: "
            "(%5s), BwIdx: %d, BwKhz:%d, txCarkit: (%s), dummy: %d, freqCount:%2d(%s), "
            "prf_0:%2d(%s) ,prf_mid:%2d(%s)",
            k.unitNumber, name, k.band, k.verifyIndex, k.calIndex, k.feUnit, routes.c_str(), bwIdx,
            bw, carkits.c_str(), dummy, freqCount, freqs.c_str(), static_cast<int>(first.size()),
            List(first).c_str(), static_cast<int>(middle.size()), List(middle).c_str());
        return;
    }
    // Reached by each type that the Tx branches did not return for; a unit of another class prints
    // isEnRoute as 0.
    const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(unit);
    const int enRoute = rx != nullptr ? rx->m_isEnRoute : 0;
    if (gen6) {
        Log(m_handleId,
            "CalUnit[%3d] %15s, Band: %2d, CalIdx: %3d, FeIdx: %5d, sxListIndex: %d, SxIdx: "
            "(%s), isEnRoute: %d, rxCarkit: (%s), freqCount:%2d(%s)",
            k.unitNumber, name, k.band, k.calIndex, k.feUnit, k.sxListIndex, routes.c_str(),
            enRoute, carkits.c_str(), freqCount, freqs.c_str());
    } else {
        Log(m_handleId,
            "CalUnit[%3d] %15s, Band: %2d, VerifyIdx: %3d, CalIdx: %3d, FeIdx: %5d, RfRouteIdx: "
            "(%5s), isEnRoute: %d, rxCarkit: (%s), freqCount:%2d(%s)",
            k.unitNumber, name, k.band, k.verifyIndex, k.calIndex, k.feUnit, routes.c_str(),
            enRoute, carkits.c_str(), freqCount, freqs.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
