/*
 * Turns a list of calibration units into the rounds of a plan. The units are first wrapped in
 * arrangement units, leaving out bypassed and dummy ones, then sorted by band and route kind and
 * packed into rounds within the step, command and block limits. On the plain strategy the Tx
 * rounds of a band come first, because ordinary Rx units are merged into them and get rounds of
 * their own only when they do not fit. Dummy Tx filling and a final check that each unit stands in
 * the plan once complete the work. Until then m_created owns the new units, so a failure at any
 * step can take them out of the plan again and delete them.
 */
#include "fhc/calibration_plan_arrangement.h"

#include <algorithm>
#include <set>

#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_summary_line.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kListModeCommandCountField = 18;
// Key of the single group formed when carkits are combined. The value is not matched against a
// real carkit in FindCandidateTxRoundIdxToMergeRx, since enCarkitCombine already makes that
// comparison true; just the number of entries in the key matters there.
constexpr uint8_t kCombinedCarkit = 99;

int Int(size_t value) {
    return static_cast<int>(value);
}

// Type 2 units with m_isEnRoute set are kept apart from the other Rx units: on the plain strategy
// they go straight to new rounds and are not merged into Tx rounds. A Type 2 unit that is not a
// CRxCalibrationUnit answers false and is handled as ordinary Rx.
bool IsEndcType2(const CBasicCalibrationUnit& unit) {
    const uint32_t type = unit.RouteKey().type;
    const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(&unit);
    return (type == CAL_DATA_RX_TYPE2 || type == CAL_DATA_RX_TYPE2_ANCHOR) && rx != nullptr &&
           rx->m_isEnRoute == 1;
}

}  // namespace

// The modem generation is read once here and decides later whether frequencies are selected per
// unit and which limit checks a round must pass (generation 7 differs from the rest in both).
CCalibrationPlanArrangement::CCalibrationPlanArrangement(IItemHandle& handle, uint32_t handleId,
                                                         uint32_t ratIdx)
    : m_handle(handle),
      m_handleId(handleId),
      m_ratIdx(ratIdx),
      m_generation(handle.GetModemGenerationByCapability()) {}

CCalibrationPlanArrangement::~CCalibrationPlanArrangement() = default;

// Without a delegator no carkit counts as bypassed.
bool CCalibrationPlanArrangement::IsBypassed(uint8_t carkit) const {
    return m_pDelegator != nullptr && m_pDelegator->IsBypassCarkit(carkit);
}

void CCalibrationPlanArrangement::ArrangeCalibrationPlan(CCalibrationPlan& plan,
                                                         const ArrangementSettings& settings) {
    ArrangeCalibrationPlan(plan, settings, m_calUnits);
}

// Runs Arrange as all or nothing. On success the plan takes over the created units; on failure the
// plan gets back the rounds it had before the call. A CQuorErrorStatus is passed on unchanged,
// while any other exception leaves as status 3000.
void CCalibrationPlanArrangement::ArrangeCalibrationPlan(
    CCalibrationPlan& plan, const ArrangementSettings& settings,
    const std::vector<CBasicCalibrationUnit*>& units) {
    const std::string name = Qualified("ArrangeCalibrationPlan");
    const size_t roundsBefore = plan.rounds.size();
    // Must be empty before Arrange runs, because a new unit takes the size of this list as its
    // index and the indexes are expected to start at 0.
    m_created.clear();
    try {
        Arrange(plan, settings, units);
    } catch (const CQuorErrorStatus& status) {
        LogError(m_handleId, "%s() %s", name.c_str(), status.GetStatusText());
        // Has to run before the exception leaves this method; afterwards the plan would still hold
        // pointers to units that m_created owns, and both would delete them.
        Withdraw(plan, roundsBefore);
        throw;
    } catch (...) {
        LogError(m_handleId, "%s() failed", name.c_str());
        Withdraw(plan, roundsBefore);
        Raise(3000, name);
    }
    // Every created unit now stands in the plan, which deletes them.
    for (std::unique_ptr<CBasicArrangementUnit>& unit : m_created) {
        static_cast<void>(unit.release());
    }
    m_created.clear();
}

// Undoes a failed arrangement. The pointers are taken out of the rounds first and the units
// deleted last; the other order would leave the plan with dangling pointers.
void CCalibrationPlanArrangement::Withdraw(CCalibrationPlan& plan, size_t roundsBefore) {
    std::set<const CBasicArrangementUnit*> created;
    for (const std::unique_ptr<CBasicArrangementUnit>& unit : m_created) {
        created.insert(unit.get());
    }
    // Rounds that stood in the plan before the call are searched too, since an Rx unit may have
    // been merged into one of them. Cutting off the new rounds alone would not remove it.
    for (ArrangementRound& round : plan.rounds) {
        round.erase(std::remove_if(round.begin(), round.end(),
                                   [&](const CBasicArrangementUnit* unit) {
                                       return created.count(unit) != 0;
                                   }),
                    round.end());
    }
    // Drops the rounds added by the failed run: with 2 rounds before and 5 now, the last 3 go.
    // They hold no unit of an earlier run, as new units are all that was put in them.
    if (plan.rounds.size() > roundsBefore) {
        plan.rounds.resize(roundsBefore);
    }
    m_created.clear();
}

// Does the arrangement proper and leaves cleanup to its caller. The plan should hold no units on
// entry, because the count check below compares the units of every round with those created here.
void CCalibrationPlanArrangement::Arrange(CCalibrationPlan& plan,
                                          const ArrangementSettings& settings,
                                          const std::vector<CBasicCalibrationUnit*>& units) {
    const std::string name = Qualified("ArrangeCalibrationPlan");
    Log(m_handleId, "%s()", name.c_str());
    m_handle.CheckIfUserTerminate();
    Log(m_handleId,
        "ArrangementSettings: instLimit.txStepLimit = %d, instLimit.rxStepLimit = %d, "
        "dummyTxUseCarkit = %d",
        settings.instLimit.txStepLimit, settings.instLimit.rxStepLimit,
        static_cast<int>(settings.dummyTxUseCarkit));
    Log(m_handleId, "[Param] enBandCombine:%d", settings.enBandCombine);
    Log(m_handleId, "[Param] enCarkitCombine:%d", settings.enCarkitCombine);
    Log(m_handleId, "[Param] enReduceDummyTx:%d", settings.enReduceDummyTx);
    Log(m_handleId, "[Param] enT1RouteShare:%d", settings.enT1RouteShare);
    Log(m_handleId, "[Param] all cal route count:%d", Int(units.size()));
    if (units.empty()) {
        LogError(m_handleId, "There is no any cal unit to arrange plan. unexpected condition.");
        Raise(3000, name);
    }
    Log(m_handleId, "----- Cal units before arrangement -----");
    LogNoHeader(m_handleId, "[FHC Calibration Units]");
    for (const CBasicCalibrationUnit* unit : units) {
        plan.PrintCalUnitInPlan(unit);
    }
    Log(m_handleId, "----- Create arrangement units -----");
    Units all;
    CreateArrangementUnits(&all, settings, units);
    LogNoHeader(m_handleId, "[FHC Arrangement Units]");
    // One mark per created unit, set to false now so that CheckFinalPlan can also find a unit that
    // reached no round.
    std::map<uint32_t, bool> arranged;
    for (const CBasicArrangementUnit* unit : all) {
        arranged[unit->arrgmtUnitIdx] = false;
        plan.PrintArrgmtUnitInfo(unit);
    }
    m_arrgmtUnitCount = static_cast<uint32_t>(all.size());
    Log(m_handleId, "[Param] all arrangement unit count:%d", Int(all.size()));
    Log(m_handleId, "----- Classify arrangement units by band -----");

    // With band combination every unit falls under key 0, so the loop below runs once over all of
    // them and 0 is passed on as the band; the band comparison of the merge is skipped in that
    // mode. Otherwise bands are handled in ascending order, with the units of a band in the order
    // they were created.
    std::map<uint16_t, Units> byBand;
    for (CBasicArrangementUnit* unit : all) {
        const uint16_t band = settings.enBandCombine != 0
                                  ? 0
                                  : CalUnitOf(unit, "ArrangeCalibrationPlan").RouteKey().band;
        byBand[band].push_back(unit);
    }
    Log(m_handleId, "arrgmtUnitGrouptByBand.size %d", Int(byBand.size()));
    // In Rx trigger mode the strategy that reduces dummy Tx is not used, and no dummy Tx is filled
    // in at the end.
    const bool rxTrigger = m_pDelegator != nullptr && m_pDelegator->IsRxTriggerMode();
    for (const auto& [band, bandUnits] : byBand) {
        Log(m_handleId, "[BAND %d]", band);
        Units tx;
        Units rx;
        Units rxEndc;
        Units multiCpl;
        for (CBasicArrangementUnit* unit : bandUnits) {
            const CBasicCalibrationUnit& cal = CalUnitOf(unit, "ArrangeCalibrationPlan");
            const uint32_t type = cal.RouteKey().type;
            // The kinds are split because they are packed differently: Tx opens rounds, Rx tries
            // to join them, ENDC Type 2 and multi-coupler units are kept out of that merge.
            if (type == CAL_DATA_TX || type == CAL_DATA_TAS_TX) {
                tx.push_back(unit);
            } else if (type == CAL_DATA_TX_MULTI_COUPLER) {
                multiCpl.push_back(unit);
            } else if (IsEndcType2(cal)) {
                rxEndc.push_back(unit);
            } else {
                rx.push_back(unit);
            }
        }
        Log(m_handleId, "[BAND %d], TX Count = %d, RX Count = %d, RX T2 ENDC Count = %d", band,
            Int(tx.size()), Int(rx.size()), Int(rxEndc.size()));
        if (!multiCpl.empty()) {
            Log(m_handleId, "[BAND %d], TX MultiCpl Count = %d", band, Int(multiCpl.size()));
        }
        if (settings.enReduceDummyTx != 0 && !rxTrigger) {
            FillPlanByBandReduceDummyTx(plan, band, settings, tx, rx, rxEndc);
        } else {
            // The order matters. Rx units look for Tx rounds already in the plan, so filling Rx
            // first would find none and give every Rx unit a round without Tx. The ENDC units
            // follow after the merge, and so do the multi-coupler units below, whose rounds are
            // therefore not yet there when the Rx units of this band look for a place.
            FillPlanByBand(plan, band, tx, settings, kRouteTx);
            FillPlanByBand(plan, band, rx, settings, kRouteRx);
            FillPlanByBand(plan, band, rxEndc, settings, kRouteRxEndc);
        }
        // The multi-coupler units get their own rounds whichever strategy filled the rest.
        FillPlanByBand(plan, band, multiCpl, settings, kRouteTx);
    }

    // Compares totals while the rounds hold nothing but the created units, so it must stay ahead
    // of FillDummyTx. It catches lost units but not one that is lost while another is placed
    // twice; CheckFinalPlan finds that case.
    size_t inPlan = 0;
    for (const ArrangementRound& round : plan.rounds) {
        inPlan += round.size();
    }
    Log(m_handleId, "Check plan: arrangedToPlanUnitCount = %d, allArrangementUnits.size() = %d",
        Int(inPlan), Int(all.size()));
    if (inPlan != all.size()) {
        LogError(m_handleId, "%s() arrangement plan failed", name.c_str());
        Raise(3000, name);
    }

    // A plan of bypassed units only has no round to trigger.
    if (!plan.rounds.empty() && !rxTrigger) {
        // The first unit of the first round decides for the whole plan: when it is a multi-coupler
        // unit, no round is given a dummy Tx. The test for an empty plan above is needed because
        // front() on an empty vector is undefined.
        const CBasicArrangementUnit* first =
            plan.rounds.front().empty() ? nullptr : plan.rounds.front().front();
        const bool multiCplPlan =
            first != nullptr &&
            CalUnitOf(first, "ArrangeCalibrationPlan").RouteKey().type == CAL_DATA_TX_MULTI_COUPLER;
        if (!multiCplPlan) {
            for (size_t r = 0; r < plan.rounds.size(); ++r) {
                Log(m_handleId, "Start to FillDummyTx in round %d", Int(r));
                FillDummyTx(plan.rounds[r], settings);
            }
        }
    }

    Log(m_handleId, "----- Check final plan -----");
    CheckFinalPlan(plan, &arranged);
    Log(m_handleId, "check plan pass");
    std::string summary;
    LogInfo(m_handleId, "%s",
            FormatSummaryLine(summary, kListModeCommandCountField,
                              std::to_string(plan.rounds.size()), 1, ": ")
                .c_str());
    LogNoHeader(m_handleId, "[FHC Plan]");
    plan.PrintAllPlan();
}

// Two passes over the marks: the first sets the mark of each unit found in a round and fails when
// it is already set, the second fails on a mark never set. With units 0, 1 and 2, the rounds {0,
// 2} and {1} pass. The rounds {0, 2} and {2} hold the right number of units, yet fail at the
// second 2.
void CCalibrationPlanArrangement::CheckFinalPlan(const CCalibrationPlan& plan,
                                                 std::map<uint32_t, bool>* arranged) {
    const std::string name = Qualified("ArrangeCalibrationPlan");
    for (const ArrangementRound& round : plan.rounds) {
        for (const CBasicArrangementUnit* unit : round) {
            if (unit == nullptr) {
                Log(m_handleId, "%s() pArrgmtUnit is NULL, failed", name.c_str());
                Raise(3000, ErrorDetailNullPointer("pArrgmtUnit"));
            }
            // A reference into the map, so setting it below updates the caller's marks. An index
            // that was not entered beforehand is added here as false and then marked like the
            // others.
            bool& mark = (*arranged)[unit->arrgmtUnitIdx];
            if (mark) {
                LogError(m_handleId,
                         "%s() ArrgmtUnit=%d is duplicated arranged in plan, FHC plan "
                         "arrangement ERROR !!!!!",
                         name.c_str(), static_cast<int>(unit->arrgmtUnitIdx));
                Raise(3000, name);
            }
            mark = true;
        }
    }
    for (const auto& [index, mark] : *arranged) {
        if (!mark) {
            LogError(m_handleId,
                     "%s() ArrgmtUnit=%d is missing in plan, FHC plan arrangement ERROR !!!!!",
                     name.c_str(), static_cast<int>(index));
            Raise(3000, name);
        }
    }
}

// Makes the arrangement units: one per Tx unit, and for Rx one per path to be measured, so a
// single calibration unit may give several. Bypassed and dummy units are logged and skipped. The
// pointers in `out` are borrowed; m_created keeps the ownership.
void CCalibrationPlanArrangement::CreateArrangementUnits(
    Units* out, const ArrangementSettings& settings,
    const std::vector<CBasicCalibrationUnit*>& units) {
    const std::string name = Qualified("CreateArrangementUnits");
    Log(m_handleId, "%s()", name.c_str());
    Log(m_handleId, "Total cal unit count = %d", Int(units.size()));
    if (units.empty()) {
        LogError(m_handleId, "There is no any cal unit to arrange plan. unexpected condition.");
        Raise(3000, name);
    }
    RxT1FeSxMap feSxMap;
    // The Type 1 units are collected over the whole list before any Type 2 unit is looked at, so a
    // Type 2 unit can share with a Type 1 unit that comes later in the list.
    if (settings.enT1RouteShare != 0) {
        feSxMap = CollectRxT1FeSxMap(units);
    }
    LogNoHeader(m_handleId, "[Bypass Calibration Routes]");
    Log(m_handleId, "%20s,%8s, Bypass Reason", "Type", "calUnit");
    uint32_t totalShareRouteCount = 0;
    // Links a new unit to its calibration unit and to the common status, and hands it to
    // m_created. The index is taken before the unit is added, so the first gets 0 and the numbers
    // run without gaps.
    const auto created = [&](std::unique_ptr<CBasicArrangementUnit> unit,
                             CBasicCalibrationUnit* cal) {
        unit->m_pCalUnit = cal;
        unit->m_pStatus = &Status();
        unit->arrgmtUnitIdx = static_cast<uint32_t>(m_created.size());
        m_created.push_back(std::move(unit));
        return m_created.back().get();
    };
    // Stores the step count that FillNewRound later adds up, and rejects a unit that exceeds the
    // limit by itself, since no split into rounds could make it fit. A count equal to the limit
    // passes.
    const auto stepLimitCheck = [&](CBasicArrangementUnit* unit, bool tx) {
        unit->instStep = GetInstrumentStepCount(unit);
        const uint32_t limit = tx ? settings.instLimit.txStepLimit : settings.instLimit.rxStepLimit;
        if (unit->instStep > limit) {
            LogError(m_handleId,
                     tx ? "Tx step limit is too low for single unit, instStepCount = %d < "
                          "instLimit.txStepLimit = %d"
                        : "Rx step limit is too low for single unit, instStepCount = %d < "
                          "instLimit.rxStepLimit = %d",
                     static_cast<int>(unit->instStep), static_cast<int>(limit));
            Raise(3000, name);
        }
    };
    for (CBasicCalibrationUnit* cal : units) {
        if (cal == nullptr) {
            LogError(m_handleId, "%s() pCalUnit is NULL, failed", name.c_str());
            Raise(3000, ErrorDetailNullPointer("pCalUnit"));
        }
        const CalUnitRouteKey& key = cal->RouteKey();
        const char* typeName = PlanUnitTypeName(key.type);
        // A unit without carkits is not treated as bypassed; the size test also keeps the access
        // to entry 0 valid.
        const bool firstCarkitBypassed = !key.carkits.empty() && IsBypassed(key.carkits[0]);
        if (key.type == CAL_DATA_TX || key.type == CAL_DATA_TAS_TX ||
            key.type == CAL_DATA_TX_MULTI_COUPLER) {
            // TAS Tx units are exempt from this skip and are arranged even when their first carkit
            // is bypassed.
            if (key.type != CAL_DATA_TAS_TX && firstCarkitBypassed) {
                Log(m_handleId, "%20s,%8d, Bypass TX carkit", typeName, key.unitNumber);
                continue;
            }
            const bool multiCpl = key.type == CAL_DATA_TX_MULTI_COUPLER;
            // The casts confirm the object really is of the class its type field claims.
            // SelectTxFrequencies relies on that, as it uses an unchecked static_cast.
            const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(cal);
            if (tx == nullptr ||
                (multiCpl && dynamic_cast<const CTxMultiCplCalibrationUnit*>(cal) == nullptr)) {
                LogError(m_handleId, "%s() pTxCalUnit is NULL, failed", name.c_str());
                Raise(3000, ErrorDetailNullPointer("pTxCalUnit"));
            }
            // A dummy calibration unit gets no arrangement unit here and takes no index, so it
            // plays no part in the count checks of Arrange.
            if (!multiCpl && tx->m_isDummy != 0) {
                Log(m_handleId, "%20s,%8d, Dummy TX Calibration Unit", typeName, key.unitNumber);
                continue;
            }
            auto* unit = static_cast<CTxArrangementUnit*>(
                created(std::make_unique<CTxArrangementUnit>(), cal));
            stepLimitCheck(unit, true);
            if (!multiCpl && m_generation == 7) {
                SelectTxFrequencies(unit);
            }
            out->push_back(unit);
            continue;
        }
        // An Rx unit is left out only when the carkits of both its paths are bypassed. With one of
        // the two still in use the unit is arranged as a whole.
        const bool rxmBypassed = firstCarkitBypassed;
        const bool rxdBypassed = key.carkits.size() > 1 && IsBypassed(key.carkits[1]);
        if (rxmBypassed && rxdBypassed) {
            Log(m_handleId, "%20s,%8d, Bypass both RXM, RXD carkit", typeName, key.unitNumber);
            continue;
        }
        // The paths to measure for this unit; each becomes an arrangement unit of its own. The
        // anchor form of Type 2 is always measured in full, while the plain form may leave out SC
        // paths when route sharing is on.
        std::vector<uint32_t> paths;
        switch (key.type) {
            case CAL_DATA_RX_TYPE1:
            case CAL_DATA_RX_TYPE1_ANCHOR:
            case CAL_DATA_RX_LMHB:
            case CAL_DATA_RX_CB:
            case CAL_DATA_TAS_RX:
                paths = {RX_T1_SC};
                break;
            case CAL_DATA_RX_TYPE2_ANCHOR:
                paths = {RX_T2_P0, RX_T2_P1, RX_T2_GBG};
                break;
            case CAL_DATA_RX_TYPE2: {
                if (settings.enT1RouteShare == 0) {
                    paths = {RX_T2_P0, RX_T2_P1, RX_T2_GBG};
                    break;
                }
                // Serves just to ask whether a path can be shared. It is not passed through
                // `created`, so it takes no index and is gone at the end of this case.
                CRxArrangementUnit probe;
                probe.m_pCalUnit = cal;
                probe.m_pStatus = &Status();
                // A shareable SC path is not measured; the plan's CopySharedReport later supplies
                // its report from the matching Type 1 unit. If path 0 can be shared and path 1
                // cannot, the unit is left with RX_T2_P1 and RX_T2_GBG and the counter rises by
                // one.
                if (IsT1Shareable(feSxMap, &probe, 0)) {
                    ++totalShareRouteCount;
                } else {
                    paths.push_back(RX_T2_P0);
                }
                if (IsT1Shareable(feSxMap, &probe, 1)) {
                    ++totalShareRouteCount;
                } else {
                    paths.push_back(RX_T2_P1);
                }
                // The GBG path has no share test and is measured in every case.
                paths.push_back(RX_T2_GBG);
                break;
            }
            // An unexpected type stops the arrangement, so a unit cannot drop out of the
            // calibration unnoticed.
            default:
                LogError(m_handleId,
                         "%s() cal unit type = %d, not handled. failed to create arrangement "
                         "units",
                         name.c_str(), static_cast<int>(key.type));
                Raise(3000, name);
        }
        for (const uint32_t path : paths) {
            auto* unit = static_cast<CRxArrangementUnit*>(
                created(std::make_unique<CRxArrangementUnit>(), cal));
            unit->pathType = path;
            // Frequencies are selected per unit on generation 7 for these two types alone; other
            // Rx units get no assigned list here.
            if (m_generation == 7 &&
                (key.type == CAL_DATA_RX_TYPE1 || key.type == CAL_DATA_TAS_RX)) {
                SelectRxFrequencies(unit);
            }
            stepLimitCheck(unit, false);
            out->push_back(unit);
        }
    }
    Log(m_handleId, "[Param] totalShareRouteCount: %d", static_cast<int>(totalShareRouteCount));
}

// Narrows a Tx unit to the frequencies configured for its band, calibration index, bandwidth index
// and first carkit, together with the matching PRF lists. A selection that fails the check, or
// leaves no frequency or no PRF list, raises 3000 and so ends the arrangement.
void CCalibrationPlanArrangement::SelectTxFrequencies(CTxArrangementUnit* unit) {
    const std::string name = Qualified("CreateArrangementUnits");
    const auto& tx = static_cast<const CTxCalibrationUnit&>(*unit->m_pCalUnit);
    const CalUnitRouteKey& key = tx.RouteKey();
    const uint8_t carkit = key.carkits.empty() ? 0 : key.carkits[0];
    const std::vector<int8_t> sel =
        m_pDelegator != nullptr
            ? m_pDelegator->GetTxCalFrequencyIdx(key.band, key.calIndex, tx.m_bwIdx, carkit)
            : std::vector<int8_t>{};
    if (!CheckSelectedFreq(key.frequencies, sel)) {
        LogError(m_handleId,
                 "%s() Please check the TX_CAL_Frequency_Idx setting for rat:%s band:%d, cid:%d, "
                 "bwIdx:%d in your config file.",
                 name.c_str(), RatName(), key.band, key.calIndex, tx.m_bwIdx);
        Raise(3000, name);
    }
    const std::vector<uint32_t> kept = GetSelectedFreq(key.frequencies, sel);
    if (kept.empty()) {
        LogError(m_handleId,
                 "No selected freq for %s band:%d, cid:%d. Please check the "
                 "TX_CAL_Frequency_Idx setting in your config file.",
                 RatName(), key.band, key.calIndex);
        Raise(3000, name);
    }
    // The PRF lists are the calibration unit's own: once the frequencies are assigned the
    // unit would answer its (still empty) assigned PRF lists and refuse every selection.
    std::vector<std::vector<int16_t>> prf;
    unit->GetPrfList(&prf);
    unit->SetAssignedList(kept);
    // Uses the same selection as the frequencies above, so that the PRF lists and the frequencies
    // stay in step.
    const std::vector<std::vector<int16_t>> keptPrf = GetSelectedPrf(prf, sel);
    if (keptPrf.empty()) {
        LogError(m_handleId,
                 "No selected prf for %s band:%d, cid:%d. Please check the "
                 "TX_CAL_Frequency_Idx setting in your config file.",
                 RatName(), key.band, key.calIndex);
        Raise(3000, name);
    }
    unit->SetAssignedPrfList(keptPrf);
}

// The Rx counterpart of SelectTxFrequencies: the configuration is looked up with all carkits of
// the unit, and there are no PRF lists to narrow.
void CCalibrationPlanArrangement::SelectRxFrequencies(CRxArrangementUnit* unit) {
    const std::string name = Qualified("CreateArrangementUnits");
    const CalUnitRouteKey& key = unit->m_pCalUnit->RouteKey();
    const std::vector<int8_t> sel =
        m_pDelegator != nullptr
            ? m_pDelegator->GetRxCalFrequencyIdx(key.band, key.calIndex, key.carkits)
            : std::vector<int8_t>{};
    if (!CheckSelectedFreq(key.frequencies, sel)) {
        LogError(m_handleId,
                 "%s() Please check the RX_CAL_Frequency_Idx setting for rat:%s band:%d, cid:%d "
                 "in your config file.",
                 name.c_str(), RatName(), key.band, key.calIndex);
        Raise(3000, name);
    }
    const std::vector<uint32_t> kept = GetSelectedFreq(key.frequencies, sel);
    if (kept.empty()) {
        LogError(m_handleId,
                 "No selected freq for %s band:%d, cid:%d. Please check the "
                 "RX_CAL_Frequency_Idx setting in your config file.",
                 RatName(), key.band, key.calIndex);
        Raise(3000, name);
    }
    unit->SetAssignedList(kept);
}

// Indexes the plain Type 1 units by FE and then by SX, as the lookup table for sharing their
// results with Type 2 units. When two units have the same FE and SX, the later one in the list
// replaces the earlier.
RxT1FeSxMap CCalibrationPlanArrangement::CollectRxT1FeSxMap(
    const std::vector<CBasicCalibrationUnit*>& units) {
    const std::string name = Qualified("CollectRxT1FeSxMap");
    RxT1FeSxMap map;
    for (CBasicCalibrationUnit* cal : units) {
        if (cal == nullptr) {
            LogError(m_handleId, "%s() pCalUnit is NULL, failed", name.c_str());
            Raise(3000, ErrorDetailNullPointer("pCalUnit"));
        }
        const CalUnitRouteKey& key = cal->RouteKey();
        if (key.type != CAL_DATA_RX_TYPE1) {
            continue;
        }
        const bool rxm = !key.carkits.empty() && IsBypassed(key.carkits[0]);
        const bool rxd = key.carkits.size() > 1 && IsBypassed(key.carkits[1]);
        // Such a unit is skipped by CreateArrangementUnits as well, so it will have no result that
        // a Type 2 unit could take over.
        if (rxm && rxd) {
            continue;
        }
        if (key.sxOrRfRouteList.empty()) {
            LogError(m_handleId, "%s() RX calunit%d sxIndex is empty, failed", name.c_str(),
                     key.unitNumber);
            Raise(3000, name);
        }
        // The low 16 bits of the first list entry are the SX key; an entry of 0x00020005, for
        // example, is stored under 5. The check above guarantees that there is a first entry.
        map[key.feUnit][static_cast<uint16_t>(key.sxOrRfRouteList[0] & 0xFFFFu)] = cal;
    }
    return map;
}

// Groups units whose carkit lists are equal entry by entry, so {1, 2} and {2, 1} form two groups.
// Units keep their order within a group, and the groups come out in ascending order of their
// lists, which fixes the order in which their rounds are made.
std::map<std::vector<uint8_t>, CCalibrationPlanArrangement::Units>
CCalibrationPlanArrangement::GroupArrgmtUnitsByCarkit(const Units& units) {
    std::map<std::vector<uint8_t>, Units> groups;
    for (CBasicArrangementUnit* unit : units) {
        const CalUnitRouteKey& key = CalUnitOf(unit, "GroupArrgmtUnitsByCarkit").RouteKey();
        if (key.carkits.empty()) {
            LogError(m_handleId, "%s() calUnit%d m_carkitUsage is empty. unexpected condition",
                     Qualified("GroupArrgmtUnitsByCarkit").c_str(), key.unitNumber);
            Raise(3000, Qualified("GroupArrgmtUnitsByCarkit"));
        }
        groups[key.carkits].push_back(unit);
    }
    return groups;
}

// Splits the units of one band and route kind by carkit and places each group separately, so units
// with different carkit lists do not share a newly opened round unless carkits are combined.
void CCalibrationPlanArrangement::FillPlanByBand(CCalibrationPlan& plan, uint16_t band,
                                                 const Units& units,
                                                 const ArrangementSettings& settings,
                                                 uint32_t routeType) {
    Log(m_handleId, "%s() bandNo = %d, arrgmtUnits count = %d, arrgmtRouteType = %d",
        Qualified("FillPlanByBand").c_str(), band, Int(units.size()), static_cast<int>(routeType));
    if (units.empty()) {
        return;
    }
    std::map<std::vector<uint8_t>, Units> groups;
    if (settings.enCarkitCombine != 0) {
        // The combined key has one entry for Tx and two for Rx, like the real carkit lists,
        // because the search for merge candidates refuses an Rx key of any other length.
        groups[routeType == kRouteTx ? std::vector<uint8_t>{kCombinedCarkit}
                                     : std::vector<uint8_t>{kCombinedCarkit, kCombinedCarkit}] =
            units;
    } else {
        groups = GroupArrgmtUnitsByCarkit(units);
    }
    for (const auto& [key, group] : groups) {
        FillPlanByBandByCarkit(plan, band, key, group, settings, routeType);
    }
}

// Tx and ENDC units always open new rounds. Ordinary Rx units are first tried in the Tx rounds
// already planned, which saves rounds, and those that fit nowhere are packed into rounds of their
// own.
void CCalibrationPlanArrangement::FillPlanByBandByCarkit(CCalibrationPlan& plan, uint16_t band,
                                                         const std::vector<uint8_t>& key,
                                                         const Units& units,
                                                         const ArrangementSettings& settings,
                                                         uint32_t routeType) {
    const std::string name = Qualified("FillPlanByBandByCarkit");
    Log(m_handleId, "%s() bandNo = %d, carkit = (%s), arrgmtUnits count = %d, arrgmtRouteType = %d",
        name.c_str(), band, JoinToString(key, ", ").c_str(), Int(units.size()),
        static_cast<int>(routeType));
    if (units.empty()) {
        return;
    }
    if (routeType == kRouteTx || routeType == kRouteRxEndc) {
        FillNewRound(plan, units, settings, routeType);
        return;
    }
    if (routeType != kRouteRx) {
        LogError(m_handleId, "%s() arrgmtRouteType = %d is not handled, arrangement plan failed",
                 name.c_str(), static_cast<int>(routeType));
        Raise(3000, name);
    }
    // Searched once for the whole group, before anything is merged. A round that has taken an Rx
    // unit is no longer all Tx, so a new search for the next unit would pass it over even if it
    // still had room. For the same reason a later carkit group cannot use a round this group has
    // merged into.
    const std::vector<size_t> candidates =
        FindCandidateTxRoundIdxToMergeRx(plan, band, key, settings);
    Units failed;
    for (CBasicArrangementUnit* unit : units) {
        if (!MergeRxUnitToTxRound(plan, unit, candidates, settings)) {
            failed.push_back(unit);
        }
    }
    Log(m_handleId, "%s() mergedfailedRxUnit.size() = %d", name.c_str(), Int(failed.size()));
    // Does nothing when every unit was merged, as an empty list adds no round.
    FillNewRound(plan, failed, settings, kRouteRx);
}

// Packs the units in the given order into new rounds and closes a round as soon as the next unit
// does not fit; closed rounds are not tried again. If only the step sum counts and the limit is
// 100, units of 60, 30 and 20 steps give the rounds {60, 30} and {20}.
void CCalibrationPlanArrangement::FillNewRound(CCalibrationPlan& plan, const Units& units,
                                               const ArrangementSettings& settings,
                                               uint32_t routeType) {
    const std::string name = Qualified("FillNewRound");
    Log(m_handleId, "%s() arrgmtUnits count = %d, arrgmtRouteType = %d", name.c_str(),
        Int(units.size()), static_cast<int>(routeType));
    const bool rx = routeType == kRouteRx || routeType == kRouteRxEndc;
    const uint32_t limit = rx ? settings.instLimit.rxStepLimit : settings.instLimit.txStepLimit;
    const char* label = rx ? "RX" : "TX";
    const bool combine = settings.enBandCombine != 0 || settings.enCarkitCombine != 0;
    ArrangementRound round;
    uint32_t sum = 0;
    // Captures `round` and `sum` by reference, so the same call tests the current round and, after
    // a reset, the empty one. On generation 7 a step sum below the limit is enough, and
    // CheckInstrumentStepLimit is asked once the sum reaches it: with 60 steps placed and a limit
    // of 100, a unit of 40 goes to that check, while the last form below accepts it on the sum.
    // That form also tests the GBG block size.
    const auto fits = [&](CBasicArrangementUnit* unit) {
        if (m_generation == 7) {
            return CheckFhcCmdSizeEnough(unit, round) &&
                   (unit->instStep + sum < limit || CheckInstrumentStepLimit(unit, round));
        }
        if (combine) {
            return CheckFhcCmdSizeEnough(unit, round) && CheckInstrumentStepLimit(unit, round);
        }
        return unit->instStep + sum <= limit && CheckFhcCmdSizeEnough(unit, round) &&
               CheckRxType2GbgBlkSizeEnough(unit, round);
    };
    for (CBasicArrangementUnit* unit : units) {
        const CalUnitRouteKey& key = CalUnitOf(unit, "FillNewRound").RouteKey();
        bool fitsRound = fits(unit);
        // A full round is stored and the unit tested again on an empty one. If the round was
        // already empty, nothing is stored, which keeps empty rounds out of the plan;
        // FindCandidateTxRoundIdxToMergeRx treats one as an error.
        if (!fitsRound && !round.empty()) {
            Log(m_handleId,
                "%s() [%s] already full, add new round[%d] to plan,  arrgmt unit count = %d",
                name.c_str(), label, Int(plan.rounds.size()), Int(round.size()));
            // Stores a copy of the list of pointers, so clearing `round` afterwards leaves the
            // stored round intact. The step sum must be reset along with it, or the new round
            // would start with the steps of the old one.
            plan.rounds.push_back(round);
            round.clear();
            sum = 0;
            fitsRound = fits(unit);
        }
        // A unit that an empty round cannot take would overflow whatever round it stood in.
        if (!fitsRound) {
            LogError(m_handleId,
                     "%s() [%s] calUnit%d (arrgmtUnitIdx = %d) does not fit an empty round, "
                     "failed",
                     name.c_str(), label, key.unitNumber, static_cast<int>(unit->arrgmtUnitIdx));
            Raise(3000, name);
        }
        round.push_back(unit);
        sum += unit->instStep;
        Log(m_handleId,
            "%s() [%s] add calUnit%d to round (current arrgmt unit count = %d), arrgmtUnitIdx = "
            "%d",
            name.c_str(), label, key.unitNumber, Int(round.size()),
            static_cast<int>(unit->arrgmtUnitIdx));
    }
    // The loop stores a round only when the next unit overflows it, so the last one is still open
    // here.
    if (!round.empty()) {
        Log(m_handleId, "%s() [%s] add new round[%d] to plan,  arrgmt unit count = %d",
            name.c_str(), label, Int(plan.rounds.size()), Int(round.size()));
        plan.rounds.push_back(round);
    }
}

// Returns the indexes, in ascending order, of the rounds an Rx group may join: those that hold
// nothing but Tx units and match in band and carkit. The rounds of the whole plan are looked at,
// not just those of the current band, and no free space is checked yet; MergeRxUnitToTxRound does
// that per unit.
std::vector<size_t> CCalibrationPlanArrangement::FindCandidateTxRoundIdxToMergeRx(
    CCalibrationPlan& plan, uint16_t band, const std::vector<uint8_t>& rxKey,
    const ArrangementSettings& settings) {
    const std::string name = Qualified("FindCandidateTxRoundIdxToMergeRx");
    std::vector<size_t> candidates;
    for (size_t r = 0; r < plan.rounds.size(); ++r) {
        const ArrangementRound& round = plan.rounds[r];
        if (round.empty()) {
            LogError(m_handleId,
                     "%s() arrgmtUnitInARound is empty, should not reach here! arrangement plan "
                     "failed",
                     name.c_str());
            Raise(3000, name);
        }
        bool allTx = true;
        uint16_t txBand = 0;
        std::vector<uint8_t> txCarkits;
        for (const CBasicArrangementUnit* unit : round) {
            const CalUnitRouteKey& key =
                CalUnitOf(unit, "FindCandidateTxRoundIdxToMergeRx").RouteKey();
            if (!IsTxCalDataType(key.type)) {
                allTx = false;
                break;
            }
            // The last unit of the round speaks for all of them. That is enough because units of
            // different bands or carkits share a Tx round only in the combine modes, where the
            // comparison below is skipped.
            txBand = key.band;
            txCarkits = key.carkits;
        }
        if (!allTx) {
            continue;
        }
        if (txBand == 0) {
            LogError(m_handleId, "%s() candidateBandNo = %d, unexpected condition", name.c_str(),
                     txBand);
            Raise(3000, name);
        }
        if (txCarkits.size() != 1) {
            LogError(m_handleId, "%s() txCarkitVec.size = %d, unexpected condition", name.c_str(),
                     Int(txCarkits.size()));
            Raise(3000, name);
        }
        // Both entries of the Rx key are read below, and one of the Tx list, so these lengths are
        // enforced first.
        if (rxKey.size() != 2) {
            LogError(m_handleId, "%s() findRxCarkit.size = %d, unexpected condition", name.c_str(),
                     Int(rxKey.size()));
            Raise(3000, name);
        }
        const bool sameBand = settings.enBandCombine != 0 || txBand == band;
        // The Tx carkit may be that of either Rx path: a Tx round on carkit 4 suits Rx keys {4, 7}
        // and {7, 4}, but not {5, 6}.
        const bool carkitMatch =
            settings.enCarkitCombine != 0 || txCarkits[0] == rxKey[0] || txCarkits[0] == rxKey[1];
        if (sameBand && carkitMatch) {
            candidates.push_back(r);
        }
    }
    std::vector<uint32_t> shown(candidates.begin(), candidates.end());
    Log(m_handleId, "%s() Find candidateRoundIdxToMergeRx = %s", name.c_str(),
        JoinToString(shown, ", ").c_str());
    return candidates;
}

// Adds the unit to the first candidate round with room for it. False means that none had room and
// the plan is unchanged; the caller then places the unit in a new round.
bool CCalibrationPlanArrangement::MergeRxUnitToTxRound(CCalibrationPlan& plan,
                                                       CBasicArrangementUnit* unit,
                                                       const std::vector<size_t>& candidates,
                                                       const ArrangementSettings& settings) {
    const std::string name = Qualified("MergeRxUnitToTxRound");
    // Chooses the step check. With combination or on generation 7, CheckInstrumentStepLimit judges
    // the round; otherwise the Rx steps are held against rxStepLimit and the GBG block size is
    // tested too.
    const bool byInstrument =
        settings.enBandCombine != 0 || settings.enCarkitCombine != 0 || m_generation == 7;
    // The indexes stay valid during the merging, since it adds units to existing rounds and
    // neither adds nor removes a round.
    for (const size_t r : candidates) {
        if (r >= plan.rounds.size()) {
            LogError(m_handleId, "%s() try to access plan roundIdx = %d >= %d, failed",
                     name.c_str(), Int(r), Int(plan.rounds.size()));
            Raise(3000, name);
        }
        ArrangementRound& round = plan.rounds[r];
        const bool fits =
            byInstrument
                ? CheckFhcCmdSizeEnough(unit, round) && CheckInstrumentStepLimit(unit, round)
                : IsRxStepCountEnough(unit, round, settings.instLimit.rxStepLimit) &&
                      CheckFhcCmdSizeEnough(unit, round) &&
                      CheckRxType2GbgBlkSizeEnough(unit, round);
        if (fits) {
            round.push_back(unit);
            Log(m_handleId, "%s() [RX] Merge RX arrgmtUnitIdx = %d unit to round %d", name.c_str(),
                static_cast<int>(unit->arrgmtUnitIdx), Int(r));
            return true;
        }
    }
    return false;
}

}  // namespace QUORCalibrationLibrary
