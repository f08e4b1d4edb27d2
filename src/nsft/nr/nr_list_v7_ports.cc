/*
 * Decides how a list-mode stage's ports and losses are set up, and afterwards corrects its
 * measured powers for the cables. PlanNrListStagePorts makes no port call itself but returns the
 * actions in the order they are to be made, chosen by switching mode, band count and the first
 * step's test type. The two offset functions work on results already filled in: Tx powers change
 * in the instrument result, Rx levels in the test cases the steps point to. Both add in place, so
 * a second run over the same results would add the offsets twice.
 */
#include "nsft/nr/nr_list_v7_ports.h"

#include <cstdio>
#include <set>
#include <string>

#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

// Car kits are 0..13, so the distinct ones of a stage always fit the list.
CarkitList ToList(const std::set<int8_t>& carkits) {
    // The set has already sorted the car kits and dropped repeats: 3, 1, 3 gives a count of 2 with
    // carkit[0] = 1 and carkit[1] = 3. The capacity check keeps the write inside the array.
    CarkitList list{};
    for (const int8_t carkit : carkits) {
        if (list.enableCarkitCount < kCarkitListCapacity) {
            list.carkit[list.enableCarkitCount++] = static_cast<uint8_t>(carkit);
        }
    }
    return list;
}

// Guards the plan against an empty stage or a first step without its unit; the later steps' units
// are not looked at here.
const NrListCommandStep& First(const std::vector<NrListCommandStep>& steps) {
    if (steps.empty() || steps.front().unit == nullptr) {
        throw CQuorErrorStatus(3000, ErrorDetailNullPointer("step").c_str());
    }
    return steps.front();
}

int8_t FirstOf(const std::vector<int8_t>& carkits) {
    return carkits.empty() ? kNrListNoCarkit : carkits.front();
}

}  // namespace

CarkitList CollectNrListTxCarkits(const std::vector<NrListCommandStep>& steps) {
    std::set<int8_t> carkits;
    for (const NrListCommandStep& s : steps) {
        carkits.insert(s.detail.txCarkits.begin(), s.detail.txCarkits.end());
    }
    return ToList(carkits);
}

// Main and diversity car kits go into one set, so a car kit serving both paths is listed once.
CarkitList CollectNrListRxCarkits(const std::vector<NrListCommandStep>& steps) {
    std::set<int8_t> carkits;
    for (const NrListCommandStep& s : steps) {
        carkits.insert(s.detail.rxmCarkits.begin(), s.detail.rxmCarkits.end());
        carkits.insert(s.detail.rxdCarkits.begin(), s.detail.rxdCarkits.end());
    }
    return ToList(carkits);
}

std::vector<NrListPortAction> PlanNrListStagePorts(const std::vector<NrListCommandStep>& steps,
                                                   uint32_t bandCount, bool switchPortInSequence,
                                                   bool carkitMode) {
    const NrListCommandStep& first = First(steps);
    const uint16_t band = first.unit->bandNo;
    std::vector<NrListPortAction> actions;
    // The returned reference points into the vector and ends with the next add, which may move the
    // elements. Finish filling one action before adding another. Each action carries the first
    // step's band, even in a stage with several bands.
    const auto add = [&](NrListPortCall call) -> NrListPortAction& {
        actions.push_back({});
        actions.back().call = call;
        actions.back().band = band;
        return actions.back();
    };
    if (switchPortInSequence) {
        const CarkitList tx = CollectNrListTxCarkits(steps);
        const CarkitList rx = CollectNrListRxCarkits(steps);
        if (carkitMode) {
            return actions;  // the instrument switches and compensates per car kit
        }
        // One band can use its own loss set-up for Tx and Rx, while several bands share a single
        // averaged loss that takes both lists.
        if (bandCount > 1) {
            NrListPortAction& a = add(NrListPortCall::kMultiCarkitAvgLoss);
            a.txList = tx;
            a.rxList = rx;
            return actions;
        }
        add(NrListPortCall::kConfigMultiplePort).txList = tx;
        add(NrListPortCall::kRxBroadcastLoss).rxList = rx;
        return actions;
    }
    // Set for several band slots or for car-kit mode. It goes to the single-port Tx and Rx
    // switches below; the broadcast switch leaves its flag at 0 and is followed by a separate loss
    // action where one is needed.
    const uint8_t configFlag = bandCount >= 2 || carkitMode ? 1 : 0;
    const uint32_t type = first.unit->testType;
    const NrListStepDetail& d = first.detail;
    // The Tx switch comes first for each test type, also for one that measures Rx alone; without
    // Tx car kits it carries kNrListNoCarkit.
    NrListPortAction& tx = add(NrListPortCall::kSwitchTx);
    tx.carkit = FirstOf(d.txCarkits);
    tx.configFlag = configFlag;
    if (NrListHasRxm(type) && NrListHasRxd(type)) {
        // Held as copies, because the loss action added further down needs both values after the
        // reference to the broadcast action may have ended.
        const int8_t main = FirstOf(d.rxmCarkits);
        const int8_t diversity = FirstOf(d.rxdCarkits);
        NrListPortAction& broadcast = add(NrListPortCall::kSwitchRxBroadcast);
        broadcast.carkit = main;
        broadcast.diversityCarkit = diversity;
        if (carkitMode) {
            return actions;
        }
        if (bandCount > 1) {
            // Both paths' car kits averaged; no Tx car kit takes part.
            NrListPortAction& average = add(NrListPortCall::kMultiCarkitAvgLoss);
            average.rxList.enableCarkitCount = 2;
            average.rxList.carkit[0] = static_cast<uint8_t>(main);
            average.rxList.carkit[1] = static_cast<uint8_t>(diversity);
            return actions;
        }
        NrListPortAction& loss = add(NrListPortCall::kRxBroadcastLossForCarkits);
        loss.carkit = main;
        loss.diversityCarkit = diversity;
        return actions;
    }
    // Types with both Rx paths have returned above. A Tx test also switches the Rx port, to the
    // main car kit, so the diversity branch is reached when neither Tx nor the main path is
    // tested.
    if (NrListHasTx(type) || NrListHasRxm(type)) {
        NrListPortAction& rx = add(NrListPortCall::kSwitchRx);
        rx.carkit = FirstOf(d.rxmCarkits);
        rx.configFlag = configFlag;
    } else if (NrListHasRxd(type)) {
        // The diversity car kit is switched on the Rx port.
        NrListPortAction& rx = add(NrListPortCall::kSwitchRx);
        rx.carkit = FirstOf(d.rxdCarkits);
        rx.configFlag = configFlag;
    }
    return actions;
}

void AddNrListTxCableLossOffsets(const std::vector<NrListCommandStep>& steps,
                                 NrListModeInstResult& result, const NrListLossOffset& txOffset,
                                 NrListLogLines& lines) {
    for (const NrListCommandStep& s : steps) {
        // The check runs step by step, so when a later step throws, the earlier ones have already
        // taken their offsets and the result is partly corrected.
        if (s.step == nullptr || s.unit == nullptr || s.detail.testCase == nullptr) {
            throw CQuorErrorStatus(3000, ErrorDetailNullPointer("step").c_str());
        }
        // The position the arranger gave the step is also its index into the result, so the bounds
        // match the 8 band slots and 8 frequency slots of a stage.
        if (!NrListHasTx(s.unit->testType) || s.step->posX >= 8 || s.step->posY >= 8) {
            continue;
        }
        const uint16_t band = s.unit->bandNo;
        // Whole division turns kHz into 100 kHz units and drops the rest: 1950000 and 1950050 both
        // give 19500.
        const uint32_t f = s.detail.testCase->tx.ulFrequencyKhz / 100;
        NrListFreqResult& freq = result.slot[s.step->posX][s.step->posY];
        const size_t routes = std::min<size_t>(s.unit->txRoutes.size(), 8);
        for (size_t r = 0; r < routes; ++r) {
            // r is the place of the route in the unit's list, not the route number; car kits and
            // result routes follow the same order. A list shorter than the routes falls back to
            // car kit 0.
            const int8_t carkit = r < s.detail.txCarkits.size() ? s.detail.txCarkits[r] : 0;
            const double offset = txOffset(band, f, carkit);
            lines.push_back({false, NrListFormat("bandNo(%d) txRoutes(%d) txCarkits(%d) "
                                                 "ulFrequencyIn100KHZ(%d) cableLossOffset(%f)",
                                                 band, s.unit->txRoutes[r], carkit,
                                                 static_cast<int>(f), offset)});
            NrListTxRouteResult& route = freq.route[r];
            lines.push_back(
                {false,
                 "QUORCalibrationLibrary::CNrNsftV7ListModeClass::AddTxPowerCableLossOffset()"});
            for (size_t i = 0; i < std::min<size_t>(route.stepCount, 8); ++i) {
                double& power = route.step[i].poutPowerDbm;
                // Logged before the addition, so the line shows the raw power, the offset and
                // their sum, such as 22.500 + 0.800 = 23.300.
                lines.push_back(
                    {false,
                     NrListFormat("TxStep(%d) dPoutPower + cableLossOffset = %.3f + %.3f = %.3f ",
                                  static_cast<int>(i), power, offset, power + offset)});
                power += offset;
            }
        }
    }
}

void AddNrListRxCableLossOffsets(const std::vector<NrListCommandStep>& steps,
                                 const NrListLossOffset& rxOffset, NrListLogLines& lines) {
    for (const NrListCommandStep& s : steps) {
        if (s.step == nullptr || s.unit == nullptr || s.detail.testCase == nullptr) {
            throw CQuorErrorStatus(3000, ErrorDetailNullPointer("step").c_str());
        }
        const uint32_t type = s.unit->testType;
        if (!NrListHasRxm(type) && !NrListHasRxd(type)) {
            continue;
        }
        // The steps are const, but the test case behind the pointer is not: the corrected levels
        // are written straight into its Rx reports, which must be filled before this runs.
        NrNsftTestCase& testCase = *s.detail.testCase;
        const uint16_t band = s.unit->bandNo;
        const uint32_t f = testCase.rx.dlFrequencyKhz / 100;
        for (size_t i = 0; i < s.unit->rxRoutes.size(); ++i) {
            const uint16_t route = s.unit->rxRoutes[i];
            NrNsftRxRouteReport* report = nullptr;
            // Reports are found by route number, since their order need not be that of the unit's
            // routes. A route without a report is passed over.
            for (NrNsftRxRouteReport& r : testCase.rxReport) {
                if (r.route == route) {
                    report = &r;
                    break;
                }
            }
            if (report == nullptr) {
                continue;
            }
            // One row per Rx path, so both share the loop below: whether the type tests it, its
            // car kits, its log name and the member holding its level. The row index is the
            // antPath value in the log.
            const struct {
                bool on;
                const std::vector<int8_t>& carkits;
                const char* name;
                double NrNsftRxStepReport::*rssi;
            } paths[] = {{NrListHasRxm(type), s.detail.rxmCarkits, "rxmCarkit",
                          &NrNsftRxStepReport::rssiMain},
                         {NrListHasRxd(type), s.detail.rxdCarkits, "rxdCarkit",
                          &NrNsftRxStepReport::rssiDiv}};
            for (size_t p = 0; p < 2; ++p) {
                if (!paths[p].on) {
                    continue;
                }
                const int8_t carkit = i < paths[p].carkits.size() ? paths[p].carkits[i] : 0;
                const double offset = rxOffset(band, f, carkit);
                lines.push_back({false, NrListFormat("bandNo(%d) rxRoutes(%d) %s(%d) "
                                                     "dlFrequencyIn100KHZ(%d) cableLossOffset(%f)",
                                                     band, route, paths[p].name, carkit,
                                                     static_cast<int>(f), offset)});
                lines.push_back(
                    {false, NrListFormat("QUORCalibrationLibrary::CNrNsftV7ListModeClass::"
                                         "AddRxPowerCableLossOffset() antPath = %d "
                                         "(0:RXM, 1:RXD)",
                                         static_cast<int>(p))});
                // Walks the unit's own descriptors instead of the whole report, because other
                // units may fill other entries of the same route. With reportSeq 4 and 5, just
                // those two levels change.
                for (const NsftNrRxTestStepInfo& info : s.unit->testInfoVec) {
                    if (info.reportSeq >= report->stepReports.size()) {
                        continue;
                    }
                    // The member pointer is read from the row first and then applied to the step
                    // report, so the same line reaches rssiMain or rssiDiv.
                    double& rssi = report->stepReports[info.reportSeq].*paths[p].rssi;
                    lines.push_back(
                        {false,
                         NrListFormat("RxStep(%d) Rssi + cableLossOffset = %.3f + %.3f = %.3f ",
                                      static_cast<int>(info.reportSeq), rssi, offset,
                                      rssi + offset)});
                    rssi += offset;
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
