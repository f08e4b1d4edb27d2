/*
 * Breaks test cases into list-mode units, each a group of routes measured together with one
 * waveform, and also derives timing and permissions from the settings. DecomposeTestCase drives
 * the work: a case's routes are filtered, grouped by car kit, cut into chunks and turned into
 * units, with Tx and Rx units merged where one link can serve both. The first route of a unit
 * carries the link, so index 0 of its route lists has a meaning throughout. Units gather in
 * m_units, while routes that list mode cannot carry go to m_tradTx and m_tradRx.
 */
#include "nsft/nr/nr_list_v7_units.h"

#include <algorithm>
#include <array>

#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kCodeToolFlow = 3000;
constexpr int32_t kCodeDutInvalidInfo = 4005;

struct TestTypeRow {
    const char* name;
    bool tx, rxm, rxd;
};
// The test type value is the index into this table, so the rows must stay in the order of the
// kNrList type constants; a moved row would change which directions a unit is taken to measure.
constexpr std::array<TestTypeRow, kNrListTestTypeCount> kTestTypes{{
    {"TEST_TYPE_TX", true, false, false},
    {"TEST_TYPE_RXM", false, true, false},
    {"TEST_TYPE_RXD", false, false, true},
    {"TEST_TYPE_TX_RXM", true, true, false},
    {"TEST_TYPE_TX_RXM_RXD", true, true, true},
    {"TEST_TYPE_RXM_RXD", false, true, true},
}};

[[noreturn]] void Throw(int32_t code, const std::string& detail) {
    throw CQuorErrorStatus(code, detail.c_str());
}

uint8_t FirstOrZero(const std::list<uint8_t>& values) {
    return values.empty() ? 0 : values.front();
}

bool Contains(const std::vector<uint8_t>& values, const std::list<uint8_t>& firstOf) {
    // A case without a bandwidth matches nothing, and later entries are ignored: a case listing 20
    // then 100 does not match settings that hold only 100.
    return !firstOf.empty() &&
           std::find(values.begin(), values.end(), firstOf.front()) != values.end();
}

// Cuts `routes` into pieces of at most `size`, in order.
std::vector<std::vector<uint16_t>> Chunks(const std::vector<uint16_t>& routes, size_t size) {
    std::vector<std::vector<uint16_t>> chunks;
    // Ten routes with size 4 give pieces of 4, 4 and 2, and no routes give no piece. The size must
    // be at least 1, or i would not advance.
    for (size_t i = 0; i < routes.size(); i += size) {
        const size_t end = std::min(routes.size(), i + size);
        chunks.emplace_back(routes.begin() + static_cast<std::ptrdiff_t>(i),
                            routes.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return chunks;
}

// A unit of the case's segment with the waveform of one direction.
NrListModeTestUnit UnitOf(const NrNsftTestCase& testCase, uint32_t type,
                          const std::list<uint8_t>& bandwidths, uint32_t scs) {
    NrListModeTestUnit unit;
    unit.testCaseIndex = testCase.testCaseNo;
    unit.testCaseSegmentIndex = testCase.testcaseSegmentIndex;
    unit.bandNo = testCase.bandNo;
    unit.testType = type;
    unit.duplexMode = testCase.duplexMode;
    unit.bandwidth = FirstOrZero(bandwidths);
    unit.scs = static_cast<uint8_t>(scs);
    return unit;
}

constexpr char kClass[] = "QUORCalibrationLibrary::CNrNsftV7ListModeClass::";

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

std::string Joined(const std::vector<uint16_t>& routes) {
    std::string text;
    for (size_t i = 0; i < routes.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(routes[i]);
    }
    return text;
}

// The band is not compared, because the units held against each other come from one test case.
bool SameWaveform(const NrListModeTestUnit& a, const NrListModeTestUnit& b) {
    return a.duplexMode == b.duplexMode && a.bandwidth == b.bandwidth && a.scs == b.scs;
}

}  // namespace

const char* NrListTestTypeName(uint32_t type) {
    // A type outside the table has an empty name, and the three queries below answer false for it.
    return type < kTestTypes.size() ? kTestTypes[type].name : "";
}
bool NrListHasTx(uint32_t type) {
    return type < kTestTypes.size() && kTestTypes[type].tx;
}
bool NrListHasRxm(uint32_t type) {
    return type < kTestTypes.size() && kTestTypes[type].rxm;
}
bool NrListHasRxd(uint32_t type) {
    return type < kTestTypes.size() && kTestTypes[type].rxd;
}

void CollectTRxRouteTestByTrad(uint16_t testCaseNo, uint16_t segmentIndex,
                               const std::vector<uint16_t>& routes, NrTradRouteSets& sets) {
    for (NrTradRouteSet& set : sets) {
        if (set.testCaseNo == testCaseNo && set.segmentIndex == segmentIndex) {
            // Later routes are merged into the set: 5, 2 followed by 2, 9 becomes 2, 5, 9. Sorting
            // comes first because std::unique drops only neighbouring duplicates.
            set.routes.insert(set.routes.end(), routes.begin(), routes.end());
            std::sort(set.routes.begin(), set.routes.end());
            set.routes.erase(std::unique(set.routes.begin(), set.routes.end()), set.routes.end());
            return;
        }
    }
    // The first routes of a segment are stored as given, neither sorted nor freed of duplicates,
    // and an empty list still makes a set.
    sets.push_back(NrTradRouteSet{testCaseNo, segmentIndex, routes});
}

NrListModeTiming MakeNrListTiming(const NrNsftCommonSettings& config,
                                  const NrNsftSpecificSettings& instrument, bool otfcCapable) {
    NrListModeTiming timing;
    timing.dlSyncTime = config.dlSyncTime;
    // The wider of the two step widths is the base and the offset goes on top: 10 and 20 with an
    // offset of 5 give 25 when otfcCapable is true, else 20.
    uint32_t txStepWidth = std::max<uint32_t>(config.txStepWidth, instrument.txStepWidthMs);
    if (otfcCapable) {
        txStepWidth += config.otfcTxStepOffset & 0xFFFFu;
    }
    // A wrapped 16-bit sum would give a step far shorter than the phone needs.
    timing.txStepWidth = static_cast<uint16_t>(std::min<uint32_t>(txStepWidth, 0xFFFFu));
    timing.rxStepWidth = config.rxStepWidth;
    timing.freqSwitchTime =
        std::max<uint16_t>(config.freqSwitchTime, instrument.frequencySwitchTimeMs);
    timing.routeSwitchTime = config.routeSwitchTime;
    return timing;
}

// Describes an instrument without limits. broadcastSupported is left at zero by the braces, so
// with these settings MakeNrListPermissions gives no Rx broadcast whatever the configuration asks.
NrNsftSpecificSettings NrListDefaultInstrumentSettings() {
    NrNsftSpecificSettings settings{};
    settings.maxTotalSteps = settings.maxRxSteps = settings.maxTxSteps = 0xFFFFFFFFu;
    settings.maxTotalTimeMs = 0xFFFFFFFFu;
    settings.switchNumStepCost = settings.switchTimeStepCost = 1;
    settings.portSwitchSupported = settings.waveformChangeSupported = 1;
    settings.frequencyChangeSupported = 1;
    return settings;
}

NrListPermissions MakeNrListPermissions(const NrNsftCommonSettings& config,
                                        const NrNsftSpecificSettings& instrument) {
    // A feature needs both the configuration's wish and the instrument's support; combining Tx and
    // Rx depends on the configuration alone.
    NrListPermissions p;
    p.testCaseCombine = config.bEnableTestCaseCombine && instrument.frequencyChangeSupported;
    p.changeWaveform =
        config.bEnableChangeWaveformInOneSequence && instrument.waveformChangeSupported;
    p.switchPort = config.bEnableSwitchPortInOneSequence && instrument.portSwitchSupported;
    p.rxBroadcast = config.bEnableRxPortBroadcast && instrument.broadcastSupported;
    p.txRxCombine = config.bEnableTxRxCombine != 0;
    return p;
}

std::string NrListPlanDescription(const NrListPermissions& p) {
    auto flag = [](bool on) { return on ? "1" : "0"; };
    return std::string("Test case combine=") + flag(p.testCaseCombine) +
           ", Change waveform in a sequence=" + flag(p.changeWaveform) +
           ", Switch port in a sequence=" + flag(p.switchPort) +
           ", RX broadcast=" + flag(p.rxBroadcast) + ", TX RX combine=" + flag(p.txRxCombine);
}

// Each call starts a new list of units and log lines. The traditional route sets are not emptied
// here, but a repeated run merges the same routes into them without doubling any.
void NrListDecomposer::DecomposeTestCase(const NrNsftTestCaseList& testCases) {
    // Units an earlier, failed try left behind would be placed and measured a second time.
    m_units.clear();
    m_lines.clear();
    const std::string method =
        std::string("QUORCalibrationLibrary::CNrNsftV7ListModeClass::DecomposeTestCase");
    Line(false, method + "()");
    for (const NrNsftTestCase& testCase : testCases) {
        const int caseNo = testCase.testCaseNo, segment = testCase.testcaseSegmentIndex,
                  band = testCase.bandNo;
        if (m_facts.IsRxOnlyBand(testCase.bandNo)) {
            // The traditional test covers bands without uplink.
            Line(false, NrListFormat("testCase(%d) segmentIndex(%d) bandNo(%d) is RX only band. "
                                     "Not supported by list mode NSFT ",
                                     caseNo, segment, band));
            continue;
        }
        if (IsTxRxCombinable(testCase)) {
            Line(false,
                 NrListFormat("%s() testCase(%d) segmentIndex(%d) bandNo(%d) combine TX RX test",
                              method.c_str(), caseNo, segment, band));
            DecomposeTestCaseTrx(testCase);
            continue;
        }
        Line(false,
             NrListFormat("%s() testCase(%d) segmentIndex(%d) bandNo(%d) separate TX RX test",
                          method.c_str(), caseNo, segment, band));
        // Each direction is tested on its own, so a case can give units for one direction only, or
        // none when neither bandwidth is selected.
        if (m_settings.txItem && Contains(m_settings.txBandwidths, testCase.tx.ulBandwidthsMhz)) {
            DecomposeTestCaseTx(testCase);
        }
        if (m_settings.rxItem && Contains(m_settings.rxBandwidths, testCase.rx.dlBandwidthsMhz)) {
            DecomposeTestCaseRx(testCase);
        }
    }
}

bool NrListDecomposer::IsTxRxCombinable(const NrNsftTestCase& testCase) const {
    // The Contains calls must stand before the front() calls: they are false for an empty list and
    // end the chain there. Equal bandwidth and scs are required because a merged unit has room for
    // one waveform.
    return m_settings.txItem && m_settings.rxItem && m_settings.permissions.txRxCombine &&
           Contains(m_settings.txBandwidths, testCase.tx.ulBandwidthsMhz) &&
           Contains(m_settings.rxBandwidths, testCase.rx.dlBandwidthsMhz) &&
           testCase.tx.ulBandwidthsMhz.front() == testCase.rx.dlBandwidthsMhz.front() &&
           testCase.tx.ulScs == testCase.rx.dlScs;
}

bool NrListDecomposer::ExistMaxTxPowerInTestCase(const NrNsftTestCase& testCase) {
    // The step count may be larger than the power list, so the smaller one bounds the loop; powers
    // beyond the step count are not looked at.
    const size_t steps = std::min<size_t>(testCase.tx.txStepCount, testCase.tx.uplinkPowers.size());
    for (size_t s = 0; s < steps; ++s) {
        if (static_cast<int32_t>(testCase.tx.uplinkPowers[s]) == 999) {
            return true;
        }
    }
    return false;
}

// Order is kept. A route dropped here is only logged and does not go to the traditional sets.
std::vector<uint16_t> NrListDecomposer::FilterOutPartialFrequencyRoute(
    uint32_t frequencyKhz, const std::vector<uint16_t>& routes, bool downlink) {
    std::vector<uint16_t> kept;
    for (uint16_t route : routes) {
        if (m_facts.SupportsFrequency(frequencyKhz, route, downlink)) {
            kept.push_back(route);
            continue;
        }
        Line(false,
             NrListFormat(
                 "[Bypass] %s() %s dose not support this %s frequency(%u) ",
                 "QUORCalibrationLibrary::CNrNsftV7ListModeClass::FilterOutPartialFrequencyRoute",
                 m_facts.PathString(route, downlink).c_str(), downlink ? "DL" : "UL",
                 static_cast<unsigned>(frequencyKhz)));
    }
    return kept;
}

std::vector<uint16_t> NrListDecomposer::ListTxRoutes(const NrNsftTestCase& testCase) {
    return FilterOutPartialFrequencyRoute(testCase.tx.ulFrequencyKhz, testCase.txRoutes, false);
}

std::vector<uint16_t> NrListDecomposer::ListRxRoutes(const NrNsftTestCase& testCase) {
    // The trigger filter runs first, so a route without a usable trigger is recorded for the
    // traditional test even when its frequency is unsupported.
    return FilterOutPartialFrequencyRoute(testCase.rx.dlFrequencyKhz,
                                          FilterOutAndCollectRxOnlyRoute(testCase), true);
}

void NrListDecomposer::LogGroups(const char* title, const NrListCarkitGroups& groups) {
    Line(false, title);
    for (const auto& [carkit, routes] : groups) {
        Line(false, NrListFormat("carkit %d : route %s", carkit, Joined(routes).c_str()));
    }
}

void NrListDecomposer::LogGroups(const char* title, const NrListCarkitPairGroups& groups) {
    Line(false, title);
    for (const auto& [carkits, routes] : groups) {
        Line(false, NrListFormat("carkit %d/%d : route %s", carkits.first, carkits.second,
                                 Joined(routes).c_str()));
    }
}

// The caller has put the carrier at index 0 already; the others follow in chunk order, so chunk 4,
// 6, 9 with carrier 6 ends as 6, 4, 9. CanCombineTxRxTestUnit relies on that first place.
void NrListDecomposer::AppendOtherRoutes(const std::vector<uint16_t>& chunk, uint16_t carrier,
                                         uint32_t frequencyKhz, bool downlink, const char* method,
                                         std::vector<uint16_t>& routes) {
    for (uint16_t route : chunk) {
        if (route == carrier) {
            continue;
        }
        if (m_facts.SupportsFrequency(frequencyKhz, route, downlink)) {
            routes.push_back(route);
        } else {
            Line(false,
                 NrListFormat("%s [Bypass] %s does not support this %s frequency",
                              Qualified(method).c_str(),
                              m_facts.PathString(route, downlink).c_str(), downlink ? "DL" : "UL"));
        }
    }
}

std::vector<uint16_t> NrListDecomposer::FilterOutAndCollectRxOnlyRoute(
    const NrNsftTestCase& testCase) {
    std::vector<uint16_t> listMode, traditional;
    for (uint16_t route : testCase.rxRoutes) {
        uint16_t trigger = 0;
        // The order matters: trigger is set only when the lookup succeeds, and otherwise the car
        // kit of route 0 would be asked for. A trigger without any car kit throws, while one on a
        // bypassed kit sends the Rx route to the traditional test.
        if (!m_facts.FindTxTriggerRoute(route, trigger) ||
            m_facts.IsCarkitBypassed(RequireCarkit(trigger, NrListPort::kTx))) {
            traditional.push_back(route);
        } else {
            listMode.push_back(route);
        }
    }
    const std::string method = std::string(
        "QUORCalibrationLibrary::CNrNsftV7ListModeClass::FilterOutAndCollectRxOnlyRoute");
    Line(false, NrListFormat("%s() RX routes tested by list mode : testCase(%d) Segment(%d) RX "
                             "routes = %s",
                             method.c_str(), testCase.testCaseNo, testCase.testcaseSegmentIndex,
                             Joined(listMode).c_str()));
    Line(false, NrListFormat("%s() RX routes tested by traditional mode : testCase(%d) Segment(%d) "
                             "RX routes = %s",
                             method.c_str(), testCase.testCaseNo, testCase.testcaseSegmentIndex,
                             Joined(traditional).c_str()));
    Line(false,
         std::string("QUORCalibrationLibrary::CNrNsftV7ListModeClass::CollectTRxRouteTestByTrad") +
             "()");
    CollectTRxRouteTestByTrad(testCase.testCaseNo, testCase.testcaseSegmentIndex, traditional,
                              m_tradRx);
    return listMode;
}

// For routes that must have a car kit: a missing one ends the decomposition with 4005. A bypassed
// kit is a different matter and is left for the caller to test.
int8_t NrListDecomposer::RequireCarkit(uint16_t route, NrListPort port) const {
    int8_t carkit = kNrListNoCarkit;
    if (!m_facts.GetCarkit(route, port, carkit)) {
        Throw(kCodeDutInvalidInfo, ErrorDetailCarkitNotFound(
                                       m_facts.PathString(route, port != NrListPort::kTx).c_str()));
    }
    return carkit;
}

// Routes 1, 2 and 3 on kits 0, 1 and 0 give group 0 with routes 1 and 3 and group 1 with route 2.
// Routes on a bypassed kit drop out without a log line.
NrListCarkitGroups NrListDecomposer::ClassifyRouteByCarkit(const std::vector<uint16_t>& routes,
                                                           NrListPort port) const {
    NrListCarkitGroups groups;
    for (uint16_t route : routes) {
        int8_t carkit = kNrListNoCarkit;
        if (!m_facts.GetCarkit(route, port, carkit)) {
            Throw(kCodeDutInvalidInfo, ErrorDetailCarkitNotFound(std::to_string(route).c_str()));
        }
        if (!m_facts.IsCarkitBypassed(carkit)) {
            groups[carkit].push_back(route);
        }
    }
    return groups;
}

NrListCarkitPairGroups NrListDecomposer::ClassifyRouteByCarkitPair(
    const std::vector<uint16_t>& routes) const {
    NrListCarkitPairGroups groups;
    for (uint16_t route : routes) {
        int8_t main = kNrListNoCarkit, diversity = kNrListNoCarkit;
        if (!m_facts.GetCarkit(route, NrListPort::kRxm, main) ||
            !m_facts.GetCarkit(route, NrListPort::kRxd, diversity)) {
            Throw(kCodeDutInvalidInfo, ErrorDetailCarkitNotFound(std::to_string(route).c_str()));
        }
        const bool mainOff = m_facts.IsCarkitBypassed(main);
        const bool diversityOff = m_facts.IsCarkitBypassed(diversity);
        if (mainOff && diversityOff) {
            continue;
        }
        // A bypassed path is replaced by kNrListNoCarkit in the key: main kit 2 with bypassed
        // diversity kit 5 gives the pair 2 and no kit, which CreateBroadcastTestUnits turns into a
        // main-only unit. The route is lost only when both paths are bypassed.
        groups[{mainOff ? kNrListNoCarkit : main, diversityOff ? kNrListNoCarkit : diversity}]
            .push_back(route);
    }
    return groups;
}

// With ports switched inside a sequence the car kit does not split a sequence.
NrListCarkitGroups NrListDecomposer::Groups(const std::vector<uint16_t>& routes,
                                            NrListPort port) const {
    if (!m_settings.permissions.switchPort) {
        return ClassifyRouteByCarkit(routes, port);
    }
    // All routes then share one group under kNrListNoCarkit and no car kit is looked up. An empty
    // route list gives no group, which keeps an empty entry out of the log.
    NrListCarkitGroups groups;
    if (!routes.empty()) {
        groups[kNrListNoCarkit] = routes;
    }
    return groups;
}

NrListCarkitPairGroups NrListDecomposer::PairGroups(const std::vector<uint16_t>& routes) const {
    if (!m_settings.permissions.switchPort) {
        return ClassifyRouteByCarkitPair(routes);
    }
    NrListCarkitPairGroups groups;
    if (!routes.empty()) {
        groups[{kNrListNoCarkit, kNrListNoCarkit}] = routes;
    }
    return groups;
}

void NrListDecomposer::DecomposeTestCaseTx(const NrNsftTestCase& testCase) {
    Line(false, NrListFormat("%s() testCase(%d) segment(%d)",
                             "QUORCalibrationLibrary::CNrNsftV7ListModeClass::DecomposeTestCaseTx",
                             testCase.testCaseNo, testCase.testcaseSegmentIndex));
    const NrListCarkitGroups groups = Groups(ListTxRoutes(testCase), NrListPort::kTx);
    LogGroups("classify TX routes by TX Carkit ", groups);
    NrListUnits units;
    CreateTestUnit(testCase, groups, kNrListTx, units);
    AppendTestUnits(std::move(units));
}

void NrListDecomposer::DecomposeTestCaseRx(const NrNsftTestCase& testCase) {
    Line(false, NrListFormat("%s() testCase(%d) segment(%d)",
                             "QUORCalibrationLibrary::CNrNsftV7ListModeClass::DecomposeTestCaseRx",
                             testCase.testCaseNo, testCase.testcaseSegmentIndex));
    const std::vector<uint16_t> routes = ListRxRoutes(testCase);
    // With broadcast one unit receives on both paths at once, so routes are grouped by the pair of
    // kits and need one pass in place of two.
    if (m_settings.permissions.rxBroadcast) {
        const NrListCarkitPairGroups groups = PairGroups(routes);
        LogGroups("classify RX routes by RXM/RXD Carkit ", groups);
        NrListUnits units;
        CreateBroadcastTestUnits(testCase, groups, units);
        AppendTestUnits(std::move(units));
        return;
    }
    // Without broadcast every route is tested once on each path.
    const NrListCarkitGroups main = Groups(routes, NrListPort::kRxm);
    const NrListCarkitGroups diversity = Groups(routes, NrListPort::kRxd);
    LogGroups("classify RX routes by RXM Carkit ", main);
    LogGroups("classify RX routes By RXD Carkit ", diversity);
    NrListUnits units;
    CreateTestUnit(testCase, main, kNrListRxm, units);
    AppendTestUnits(std::move(units));
    // A moved-from vector has an unspecified content, so it is emptied before it is used again.
    units.clear();
    CreateTestUnit(testCase, diversity, kNrListRxd, units);
    AppendTestUnits(std::move(units));
}

void NrListDecomposer::DecomposeTestCaseTrx(const NrNsftTestCase& testCase) {
    Line(false, NrListFormat("%s() testCase(%d) segment(%d)",
                             "QUORCalibrationLibrary::CNrNsftV7ListModeClass::DecomposeTestCaseTrx",
                             testCase.testCaseNo, testCase.testcaseSegmentIndex));
    const std::vector<uint16_t> txRoutes = ListTxRoutes(testCase);
    const std::vector<uint16_t> rxRoutes = ListRxRoutes(testCase);
    NrListUnits txUnits;
    // The same grouping as in the separate tests, but Tx units are then offered to the Rx units
    // for merging. Units that find no partner come back unmerged from CombineTxRxTestUnit, so no
    // route is dropped at that step.
    if (m_settings.permissions.rxBroadcast) {
        const NrListCarkitGroups txGroups = Groups(txRoutes, NrListPort::kTx);
        const NrListCarkitPairGroups rxGroups = PairGroups(rxRoutes);
        LogGroups("classify TX routes by TX Carkit ", txGroups);
        LogGroups("classify RX routes by RXM/RXD Carkit ", rxGroups);
        NrListUnits rxUnits;
        CreateTestUnit(testCase, txGroups, kNrListTx, txUnits);
        CreateBroadcastTestUnits(testCase, rxGroups, rxUnits);
        AppendTestUnits(CombineTxRxTestUnit(txUnits, rxUnits));
        return;
    }
    const NrListCarkitGroups txGroups = Groups(txRoutes, NrListPort::kTx);
    const NrListCarkitGroups mainGroups = Groups(rxRoutes, NrListPort::kRxm);
    const NrListCarkitGroups diversityGroups = Groups(rxRoutes, NrListPort::kRxd);
    LogGroups("classify TX routes by TX Carkit ", txGroups);
    LogGroups("classify RX routes by RXM Carkit ", mainGroups);
    LogGroups("classify RX routes by RXD Carkit ", diversityGroups);
    NrListUnits mainUnits, diversityUnits;
    CreateTestUnit(testCase, txGroups, kNrListTx, txUnits);
    CreateTestUnit(testCase, mainGroups, kNrListRxm, mainUnits);
    AppendTestUnits(CombineTxRxTestUnit(txUnits, mainUnits));
    CreateTestUnit(testCase, diversityGroups, kNrListRxd, diversityUnits);
    AppendTestUnits(std::move(diversityUnits));
}

void NrListDecomposer::CreateTestUnit(const NrNsftTestCase& testCase,
                                      const NrListCarkitGroups& groups, uint32_t type,
                                      NrListUnits& out) {
    // Units with both Rx paths are not made here; they need a pair of kits and come from
    // CreateBroadcastTestUnits.
    if (type != kNrListTx && type != kNrListRxm && type != kNrListRxd) {
        Throw(kCodeToolFlow, ErrorDetailInvalidEnum("E_TEST_TYPE"));
    }
    // A "max" power step is measured one route at a time.
    const bool maxPower = type == kNrListTx && ExistMaxTxPowerInTestCase(testCase);
    if (maxPower) {
        Line(false, NrListFormat(
                        "%s() testCase (%u) bandNo(n%d) has TX max power setting",
                        "QUORCalibrationLibrary::CNrNsftV7ListModeClass::ExistMaxTxPowerInTestCase",
                        static_cast<unsigned>(testCase.testCaseNo), testCase.bandNo));
    }
    // Six routes of one kit with a max power step give six chunks of one route.
    const size_t chunkSize = maxPower ? 1 : kNrListRoutesPerUnit;
    for (const auto& [carkit, routes] : groups) {
        for (const std::vector<uint16_t>& chunk : Chunks(routes, chunkSize)) {
            if (type == kNrListTx) {
                CreateTxTestUnit(testCase, carkit, chunk, out);
            } else if (type == kNrListRxm) {
                CreateRxTestUnit(testCase, type, carkit, kNrListNoCarkit, chunk, out);
            } else {
                CreateRxTestUnit(testCase, type, kNrListNoCarkit, carkit, chunk, out);
            }
        }
    }
}

void NrListDecomposer::CreateBroadcastTestUnits(const NrNsftTestCase& testCase,
                                                const NrListCarkitPairGroups& groups,
                                                NrListUnits& out) {
    for (const auto& [carkits, routes] : groups) {
        const auto [main, diversity] = carkits;
        // The type follows from which kits are present: main alone gives RXM, diversity alone RXD.
        // Both present gives RXM_RXD, and so does neither, which is the single group PairGroups
        // makes when ports may be switched.
        const uint32_t type = main != kNrListNoCarkit && diversity == kNrListNoCarkit ? kNrListRxm
                              : main == kNrListNoCarkit && diversity != kNrListNoCarkit
                                  ? kNrListRxd
                                  : kNrListRxmRxd;
        for (const std::vector<uint16_t>& chunk : Chunks(routes, kNrListRoutesPerUnit)) {
            CreateRxTestUnit(testCase, type, main, diversity, chunk, out, true);
        }
    }
}

void NrListDecomposer::CreateTxTestUnit(const NrNsftTestCase& testCase, int8_t carkit,
                                        const std::vector<uint16_t>& chunk, NrListUnits& out) {
    // Looks for the first route that can hold the link, and makes one unit for the whole chunk
    // with it. A route passed over as carrier is not lost: once another route carries,
    // AppendOtherRoutes puts it into the same unit if its frequency is supported.
    for (uint16_t carrier : chunk) {
        uint16_t sync = 0;
        if (!m_facts.GetTxToRxSyncRoute(carrier, sync)) {
            Line(true, NrListFormat("Skip %s, can not find sync Rx route.",
                                    m_facts.PathString(carrier, false).c_str()));
            continue;
        }
        const int8_t syncCarkit = RequireCarkit(sync, NrListPort::kRxm);
        if (m_facts.IsCarkitBypassed(syncCarkit)) {
            continue;
        }
        NrListModeTestUnit unit =
            UnitOf(testCase, kNrListTx, testCase.tx.ulBandwidthsMhz, testCase.tx.ulScs);
        unit.txCarkit = carkit;
        unit.rxmCarkit = syncCarkit;
        unit.txRoutes = {carrier};
        unit.rxRoutes = {sync};
        unit.txPowerStepCount = testCase.tx.txStepCount;
        unit.rxPowerStepCount = 1;  // the sync step
        AppendOtherRoutes(chunk, carrier, testCase.tx.ulFrequencyKhz, false, "CreateTxTestUnit",
                          unit.txRoutes);
        // A case without Tx steps gives no unit, and the return below still ends the search, so
        // its routes do not go to the traditional set.
        if (testCase.tx.txStepCount != 0) {
            out.push_back(std::move(unit));
        }
        return;
    }
    // Reached only when no route of the chunk could carry the link; then the whole chunk goes to
    // the traditional set instead of failing.
    Warn(NrListFormat("%s() testCase(%d) Can not find RX sync route for: %s",
                      "QUORCalibrationLibrary::CNrNsftV7ListModeClass::CreateTxTestUnit",
                      testCase.testCaseNo, Joined(chunk).c_str()));
    Warn("Will try those on traditional flow instead.");
    Line(false,
         std::string("QUORCalibrationLibrary::CNrNsftV7ListModeClass::CollectTRxRouteTestByTrad") +
             "()");
    CollectTRxRouteTestByTrad(testCase.testCaseNo, testCase.testcaseSegmentIndex, chunk, m_tradTx);
}

void NrListDecomposer::CreateRxTestUnit(const NrNsftTestCase& testCase, uint32_t type,
                                        int8_t rxmCarkit, int8_t rxdCarkit,
                                        const std::vector<uint16_t>& chunk, NrListUnits& out,
                                        bool broadcast) {
    if (type != kNrListRxm && type != kNrListRxd && type != kNrListRxmRxd) {
        Throw(kCodeToolFlow, ErrorDetailInvalidEnum("E_TEST_TYPE"));
    }
    const char* method = broadcast ? "CreateRxBroadcastTestUnit" : "CreateRxTestUnit";
    const uint32_t dl = testCase.rx.dlFrequencyKhz;
    auto carrier = chunk.end();
    uint16_t trigger = 0;
    int8_t triggerCarkit = kNrListNoCarkit;
    // Finds the first route whose Tx trigger can be used. trigger and triggerCarkit may hold
    // values of a rejected route in between, so they mean something only together with a found
    // carrier; the break keeps them matched.
    for (auto it = chunk.begin(); it != chunk.end(); ++it) {
        if (!m_facts.SupportsFrequency(dl, *it, true)) {
            Line(false,
                 NrListFormat("%s %s does not support this DL frequency, can not use to "
                              "find tx trigger",
                              Qualified(method).c_str(), m_facts.PathString(*it, true).c_str()));
            continue;
        }
        if (!m_facts.FindTxTriggerRoute(*it, trigger)) {
            continue;
        }
        triggerCarkit = RequireCarkit(trigger, NrListPort::kTx);
        if (!m_facts.IsCarkitBypassed(triggerCarkit)) {
            carrier = it;
            break;
        }
    }
    // ListRxRoutes has already removed routes without a usable trigger or frequency, so an empty
    // search here contradicts that filter and stops the decomposition, unlike a Tx chunk, which
    // falls back to the traditional set.
    if (carrier == chunk.end()) {
        Warn(NrListFormat("testCase(%u) segment(%u), Fail to test these RX testPaths = %s",
                          static_cast<unsigned>(testCase.testCaseNo),
                          static_cast<unsigned>(testCase.testcaseSegmentIndex),
                          Joined(chunk).c_str()));
        Throw(kCodeDutInvalidInfo, "Tx trigger path not found");
    }
    NrListModeTestUnit unit =
        UnitOf(testCase, type, testCase.rx.dlBandwidthsMhz, testCase.rx.dlScs);
    unit.txCarkit = triggerCarkit;
    unit.rxmCarkit = rxmCarkit;
    unit.rxdCarkit = rxdCarkit;
    unit.txRoutes = {trigger};
    unit.rxRoutes = {*carrier};
    AppendOtherRoutes(chunk, *carrier, dl, true, method, unit.rxRoutes);
    unit.txPowerStepCount = 1;  // the trigger step

    NrRxStepList steps;
    m_rxStrategy.BuildRxStepList(testCase, steps, 0);
    // Counts the steps of the whole route before they are cut, and each piece keeps this number;
    // SaveNrListDutResult sizes a new route report by it. The clamp prevents a wrap at 65536
    // steps, which would give 0.
    unit.routeStepCounts = static_cast<uint16_t>(std::min<size_t>(steps.size(), 0xFFFF));
    // The phone holds five Rx step descriptors per unit.
    const std::vector<NsftNrRxTestStepInfo> all(steps.begin(), steps.end());
    // Twelve steps become three units with 5, 5 and 2 descriptors and the same routes; a case
    // without Rx steps gives no unit.
    for (size_t i = 0; i < all.size(); i += kNrListRxStepsPerUnit) {
        NrListModeTestUnit piece = unit;
        const size_t end = std::min(all.size(), i + kNrListRxStepsPerUnit);
        piece.testInfoVec.assign(all.begin() + static_cast<std::ptrdiff_t>(i),
                                 all.begin() + static_cast<std::ptrdiff_t>(end));
        piece.rxPowerStepCount = static_cast<uint32_t>(piece.testInfoVec.size());
        out.push_back(std::move(piece));
    }
}

bool NrListDecomposer::CanCombineTxRxTestUnit(const NrListModeTestUnit& tx,
                                              const NrListModeTestUnit& rx) const {
    // Diversity-only units are refused, since a Tx unit's sync route is received on the main path.
    if (tx.testType != kNrListTx || (rx.testType != kNrListRxm && rx.testType != kNrListRxmRxd)) {
        return false;
    }
    // The kits are compared only without port switching. With it, Groups gives the Tx unit no Tx
    // kit while the Rx unit holds its trigger's real kit, so a comparison would keep apart units
    // that belong together.
    if (!m_settings.permissions.switchPort &&
        (tx.txCarkit != rx.txCarkit || tx.rxmCarkit != rx.rxmCarkit)) {
        return false;
    }
    // The emptiness tests come before the accesses at index 0. A Tx unit with carrier 10 and sync
    // route 20 fits an Rx unit with trigger 10 and carrier 20: one link then serves both, and the
    // routes behind index 0 may differ.
    return SameWaveform(tx, rx) && !tx.rxRoutes.empty() && !rx.rxRoutes.empty() &&
           !tx.txRoutes.empty() && !rx.txRoutes.empty() && tx.rxRoutes[0] == rx.rxRoutes[0] &&
           tx.txRoutes[0] == rx.txRoutes[0];
}

NrListModeTestUnit NrListDecomposer::MergeTxRxTestUnit(const NrListModeTestUnit& tx,
                                                       const NrListModeTestUnit& rx) {
    // Starts from the Tx unit, so waveform, Tx kit, Tx routes and Tx step count are the Tx side's.
    // The Rx side is replaced as a whole: the single sync step gives way to the real Rx steps, and
    // the sync route stays at index 0 of rx.rxRoutes because the two were matched on it.
    NrListModeTestUnit unit = tx;
    // Placement values are cleared because the merged unit has not been placed yet;
    // AppendTestUnits sets the unit index later.
    unit.arranged = 0;
    unit.stageIndex = unit.stepIndex = unit.testUnitIndex = 0;
    unit.testType = rx.testType == kNrListRxmRxd ? kNrListTxRxmRxd : kNrListTxRxm;
    unit.rxmCarkit = rx.rxmCarkit;
    unit.rxdCarkit = rx.rxdCarkit;
    unit.rxPowerStepCount = rx.rxPowerStepCount;
    unit.routeStepCounts = rx.routeStepCounts;
    unit.rxRoutes = rx.rxRoutes;
    unit.testInfoVec = rx.testInfoVec;
    return unit;
}

// Takes the first fitting Rx unit for each Tx unit. One Tx unit against three fitting Rx pieces
// gives three units: the merged one and the two other pieces. Leftover Tx units follow the merged
// ones and leftover Rx units come last, so each input unit is used exactly once.
NrListUnits NrListDecomposer::CombineTxRxTestUnit(const NrListUnits& txUnits,
                                                  const NrListUnits& rxUnits) const {
    std::vector<bool> txDone(txUnits.size(), false), rxDone(rxUnits.size(), false);
    NrListUnits out;
    for (size_t i = 0; i < txUnits.size(); ++i) {
        for (size_t j = 0; j < rxUnits.size(); ++j) {
            if (!rxDone[j] && CanCombineTxRxTestUnit(txUnits[i], rxUnits[j])) {
                out.push_back(MergeTxRxTestUnit(txUnits[i], rxUnits[j]));
                txDone[i] = rxDone[j] = true;
                // One Rx piece only: merged with every piece its Tx steps would run once each.
                break;
            }
        }
    }
    for (size_t i = 0; i < txUnits.size(); ++i) {
        if (!txDone[i]) {
            out.push_back(txUnits[i]);
        }
    }
    for (size_t j = 0; j < rxUnits.size(); ++j) {
        if (!rxDone[j]) {
            out.push_back(rxUnits[j]);
        }
    }
    return out;
}

void NrListDecomposer::AppendTestUnits(NrListUnits units) {
    for (NrListModeTestUnit& unit : units) {
        // Taken before the push, so the index equals the unit's place in m_units and runs on
        // across test cases.
        unit.testUnitIndex = static_cast<uint32_t>(m_units.size());
        m_units.push_back(std::move(unit));
    }
}

}  // namespace QUORCalibrationLibrary
