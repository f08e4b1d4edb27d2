/*
 * Runs the LTE NSFT V2 test one RF port group at a time. Parsing sorts the test cases' bands into
 * groups by Tx/Rx and diversity port; each walk then sets m_group, and the hooks called during the
 * walk read it to choose cases, ports and the path to store. Groups on the main path create the
 * result records, and diversity groups only merge their readings into those records, so the main
 * path has to be measured first. When a walk is over, the records are put back into test-case
 * order.
 */
#include "nsft/lte/lte_nsft_v2_multiport_class.h"

#include <algorithm>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_v2_list.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr char kQualified[] = "QUORCalibrationLibrary::CLteNsftV2MultiPortClass::";
constexpr int8_t kQueryCarkit = 14;
constexpr int8_t kAnyCarkit = -1;
// The highest band number the port grouping accepts; 1 to 76 pass.
constexpr uint16_t kLastBand = 76;
constexpr char kOwner[] = "CLteNsftV2MultiPortClass";

// Set for the life of a walk, cleared however it ends.
class ScopedFlag {
  public:
    // Holds a reference, so the flag must outlive this object.
    explicit ScopedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    // Clears the flag rather than restoring its earlier value, so two scopes on one flag must not
    // be nested.
    ~ScopedFlag() { m_flag = false; }
    // A copy's destructor would clear the flag while the original's walk was still running.
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

  private:
    bool& m_flag;
};

std::string Qualified(const char* method) {
    return std::string(kQualified) + method;
}

}  // namespace

// The banners are base-class members, so they can only be replaced in the body, once the base
// constructor has run.
CLteNsftV2MultiPortClass::CLteNsftV2MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                   bool twoPortNsft, bool constructVirtualBases)
    : CLteNsftV2Class(owner, handleId, twoPortNsft, constructVirtualBases) {
    m_startBanner = "-------------- LTE NSFT V2 MultiPort start --------------";
    m_endBanner = "--------------- LTE NSFT V2 MultiPort end ---------------";
}

// The base parse goes first because the port groups are built from the test cases. A
// CQuorErrorStatus passes through with its own code and detail; any other exception is reported as
// 3000.
void CLteNsftV2MultiPortClass::ParseNsftConfig() {
    Log(m_handleId, "CLteNsftV2MultiPortClass::ParseNsftConfig()");
    try {
        CLteNsftV2Class::ParseNsftConfig();
        FillBandSequenceVector();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (...) {
        LogError(m_handleId, "Parse LTE NSFT config failed, please check the config file");
        FailList(3000, Qualified("ParseNsftConfig"), "ParseNsftConfig", kOwner);
    }
}

// Builds m_portGroups from the parsed test cases. The list is cleared first, so parsing again
// rebuilds the groups instead of adding to old ones.
void CLteNsftV2MultiPortClass::FillBandSequenceVector() {
    Log(m_handleId, "CLteNsftV2MultiPortClass::FillBandSequenceVector()");
    m_portGroups.clear();
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        const uint16_t band = tc.bandNumber;
        // Refused before the subtraction below: band 0 would wrap to 65535 as a 16-bit index.
        if (band == 0 || band > kLastBand) {
            LogError(m_handleId,
                     "CLteNsftV2MultiPortClass::FillBandSequenceVector() ucBand = %d should be "
                     "less than 77",
                     band);
            FailList(3000, ErrorDetailIndexOutOfRange("ucBandNo"), "FillBandSequenceVector",
                     kOwner);
        }
        // The port handle counts bands from zero: band 1 is index 0, band 76 is index 75.
        const auto index = static_cast<uint16_t>(band - 1);
        LteNsftBandPorts ports;
        ports.bandIndex = tc.bandIndex;
        // A band has two ports here, one for Tx/Rx and one for diversity, and can therefore belong
        // to a group of each kind.
        ports.txPort = RfPortHandle().GetRfPort(m_handleId, index, RF_PORT_TYPE_TX, kAnyCarkit);
        ports.diversityPort =
            RfPortHandle().GetRfPort(m_handleId, index, RF_PORT_TYPE_RXD, kAnyCarkit);
        // Only a band new to a group is logged there.
        const LteNsftPortGroupJoin joined = LteNsftJoinPortGroups(m_portGroups, ports);
        if (joined.txRx) {
            Log(m_handleId,
                "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band %d, Port %d, TX/RX",
                band, static_cast<int>(ports.txPort));
        }
        if (joined.diversity) {
            Log(m_handleId,
                "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band %d, Port %d, RXD", band,
                static_cast<int>(ports.diversityPort));
        }
    }
}

// The reordering has to wait until the walk is finished. During the walk, diversity readings find
// their record by searching from a stored position, m_runRxStart, which a reorder would make
// meaningless.
void CLteNsftV2MultiPortClass::StartTest() {
    Log(m_handleId, "CLteNsftV2MultiPortClass::StartTest()");
    RunTrxTests();
    ModifyTrxResultSequence();
    m_owner->CheckIfUserTerminate();
}

// Measures one bandwidth for each port group in turn. The tester is preset once, ahead of the
// groups, since they share the bandwidth.
void CLteNsftV2MultiPortClass::TrxTestByBandWidth(size_t bandwidthIndex) {
    Log(m_handleId, "CLteNsftV2MultiPortClass::TrxTestByBandWidth()");
    m_owner->CheckIfUserTerminate();
    TesterPresettngSyncTest(m_common.txMeasurementBandwidths[bandwidthIndex]);
    // Marks where this bandwidth's Rx records begin. With 12 records already stored, the diversity
    // groups search from index 12 on and cannot merge into a record of an earlier run.
    m_runRxStart = m_v2RxResults.size();
    for (const LteNsftPortGroup& group : m_portGroups) {
        // Set before any case runs, because the port switching, the case filter and the result
        // fill all read m_group.
        m_group = group;
        m_currentTestCase = 0;
        // When combining, one call may cover several cases, so TrxTestByTestCase has to move
        // m_currentTestCase itself; this loop would not end otherwise. Without combining, the step
        // to the next case is made here.
        while (m_currentTestCase < m_testCases.size()) {
            TrxTestByTestCase(bandwidthIndex);
            if (!Combining()) {
                ++m_currentTestCase;
            }
        }
    }
}

// Keeps a plan within the current port group: a case whose band the group does not hold is left
// for the walk of the group that does.
bool CLteNsftV2MultiPortClass::IsTestCaseOutsideWalk(const LteNsftBaseTestCase& testCase) const {
    return !m_group.Holds(testCase.bandIndex);
}

// The first band slot stands for the whole plan, which works because the walk keeps to the bands
// of one port group. The band number is turned into a zero-based index here too, so band 3 is
// switched as 2.
void CLteNsftV2MultiPortClass::SwitchPlanPorts(LteNsftV2Plan& plan) {
    const auto band = static_cast<uint16_t>(plan.Instrument().bands[0].band - 1);
    RfPortHandle().SwitchTxPortAndConfigCableLoss(band, kQueryCarkit, 1, 1);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(band, kQueryCarkit, 1, 1, m_group.diversity);
    // The plan has to know which receive path this run measures, so the flag is the same one the
    // Rx port was switched with.
    plan.SetDiversity(m_group.diversity);
}

// A main path list appends new Rx and Tx records. A diversity list fills a temporary vector and
// merges it into the existing Rx records; its Tx results are not stored, so the Tx records come
// from the main path alone.
void CLteNsftV2MultiPortClass::FillInListModeResults(const LteNsftV2Plan& plan,
                                                     const LteNsftPlanConfirm& confirm,
                                                     const LteNsftPlanTxResults& results) {
    Log(m_handleId, "CLteNsftV2MultiPortClass::FillInRxListModeResults() RX Report Status:(%d) ",
        static_cast<int>(confirm.status));
    if (!m_group.diversity) {
        // A step of the main path that counted nothing is kept: its BER is judged as 100 %.
        const size_t from = m_v2RxResults.size();
        const auto failed = FillLteNsftV2RxResults(plan, confirm, m_v2RxResults, false);
        // Logged before the failure is raised, so the entries stored ahead of a refused one still
        // appear in the log. `from` limits the log to what this list added.
        LogRxListFill(plan, confirm, m_v2RxResults, from, ListFillLog::kMultiPortMain);
        if (failed) {
            FailList(failed->code, failed->detail, "FillInRxListModeResults", kOwner);
        }
        Log(m_handleId, "CLteNsftV2MultiPortClass::FillInTxListModeResults()");
        if (auto failedTx = FillLteNsftV2TxResults(plan, results, m_v2TxResults)) {
            FailList(failedTx->code, failedTx->detail, "FillInTxListModeResults", kOwner);
        }
        LogTxListFill(plan, "CLteNsftV2MultiPortClass");
        return;
    }
    std::vector<LteNsftRxResult> measured;
    // The zero-count check is off here because the merge makes it step by step, after logging the
    // readings.
    const auto failed = FillLteNsftV2RxResults(plan, confirm, measured, false);
    // Runs before the failure is raised, so the entries accepted ahead of the refused one are
    // still merged and logged.
    MergeDiversityList(plan, confirm, measured);
    if (failed) {
        FailList(failed->code, failed->detail, "FillInRxListModeResults", kOwner);
    }
}

// Joins the measured entries to their main path records by walking the plan in the order the fill
// used. A diversity step that counted no block fails with 3000, whereas on the main path such a
// step is kept.
void CLteNsftV2MultiPortClass::MergeDiversityList(const LteNsftV2Plan& plan,
                                                  const LteNsftPlanConfirm& confirm,
                                                  const std::vector<LteNsftRxResult>& measured) {
    const char* method = "FillInRxListModeResults";
    // Raw readings are in 1/128 steps: -8960 is logged as -70.00.
    const auto q = [](int16_t v) { return v / 128.0; };
    const LteNsftPlanDutRequest& request = plan.Request();
    // Runs on across band slots: if slot 0 has two frequencies, the first entry of slot 1 is
    // measured[2].
    size_t next = 0;
    for (size_t k = 0; k < request.bandSlotCount && k < kLteNsftTrxBandSlots; ++k) {
        for (size_t j = 0; j < request.slots[k].frequencyCount && j < kLteNsftTrxFrequencies;
             ++j, ++next) {
            // The fill stops at a refused entry: only what it stored joins.
            if (next >= measured.size()) {
                return;
            }
            const LteNsftRxResult& m = measured[next];
            // The reference stays valid through the loops below because nothing is added to
            // m_v2RxResults during the merge.
            LteNsftRxResult& record = DiversityRecordOf(m, m_v2RxResults, m_runRxStart, method);
            // The report still holds the RSSI per resource block, while `m` holds it for the whole
            // bandwidth. Both are logged, the raw one as "Original".
            const LteNsftTrxFrequencyBlock& raw = confirm.bands[k].frequencies[j];
            const size_t routes = std::min<size_t>(m.frequency.rxRouteCount, kLteNsftTrxRoutes);
            for (size_t r = 0; r < routes; ++r) {
                const LteNsftTrxRouteBlock& block = m.frequency.routes[r];
                const size_t steps = std::min<size_t>(block.stepCount, kLteNsftTrxRxSteps);
                for (size_t s = 0; s < steps; ++s) {
                    const LteNsftRxStepResult& a = raw.routes[r].steps[s];
                    const LteNsftRxStepResult& b = block.steps[s];
                    // Merges first and checks afterwards, so the two log lines below are written
                    // even for the step that then fails.
                    const bool counted = LteNsftMergeDiversityStep(m.frequency, r, s, record);
                    Log(m_handleId,
                        "Original Rxd RSRP: %3.2f,  Rxd RSRQ: %3.2f,  Rxd RSSI: %3.2f, OK "
                        "CRC(%d), NG CRC(%d)",
                        q(a.rsrp[1]), q(a.rsrq[1]), q(a.rssi[1]), a.crcOk, a.crcNg);
                    Log(m_handleId,
                        "Rxd RSRP: %3.2f,  Rxd RSRQ: %3.2f,  Rxd RSSI: %3.2f, OK CRC(%d), NG "
                        "CRC(%d)",
                        q(b.rsrp[1]), q(b.rsrq[1]), q(b.rssi[1]), b.crcOk, b.crcNg);
                    if (!counted) {
                        FailList(3000,
                                 Qualified(method) + ": total CRC count is zero. crcOK_cnt(" +
                                     std::to_string(b.crcOk) + "), crcNG_cnt(" +
                                     std::to_string(b.crcNg) + ")!",
                                 method, kOwner);
                    }
                }
            }
            Log(m_handleId, "Rxd of test case %d merged", m.testCaseIndex);
        }
    }
}

// Finds the main path record with the same test case and bandwidth, searching from index `from`.
// FailList must not return when none is found, as the pointer is dereferenced right after.
LteNsftRxResult& CLteNsftV2MultiPortClass::DiversityRecordOf(const LteNsftRxResult& measured,
                                                             std::vector<LteNsftRxResult>& records,
                                                             size_t from, const char* method) {
    LteNsftRxResult* record =
        LteNsftFindRxRecord(records, measured.testCaseIndex, measured.txBandwidth, from);
    if (record == nullptr) {
        // The Tx/Rx group measures every case of its bands first; a case without its record
        // would have its diversity readings judged nowhere.
        LogError(m_handleId, "Test case %d: no main path record for the diversity readings",
                 measured.testCaseIndex);
        FailList(3000, ErrorDetailInvalidEnum("sLteRxResult.ucTestCaseIndex"), method, kOwner);
    }
    return *record;
}

// Merges a whole frequency block at once. Unlike the list merge, it does not refuse a step without
// counted blocks.
void CLteNsftV2MultiPortClass::MergeDiversity(const LteNsftRxResult& measured,
                                              std::vector<LteNsftRxResult>& records, size_t from,
                                              const char* method) {
    LteNsftRxResult& record = DiversityRecordOf(measured, records, from, method);
    Log(m_handleId, "Rxd of test case %d merged", measured.testCaseIndex);
    // A step walk's step no check asks for is never read and joins as its zeros.
    LteNsftMergeDiversity(measured.frequency, record);
}

// For a main path group the records are simply appended. For a diversity group they are collected
// apart and merged into the records of the current bandwidth run.
void CLteNsftV2MultiPortClass::FillInRxTraditionalModeResults(const LteNsftV2Plan& plan) {
    Log(m_handleId, "CLteNsftV2MultiPortClass::FillInRxTraditionalModeResults()");
    if (!m_group.diversity) {
        FillRxTraditionalRecords(plan);
        return;
    }
    // The step road's records, named as the Tx/Rx group's were, lend only their diversity
    // readings.
    std::vector<LteNsftRxResult> measured;
    // FillRxTraditionalRecords appends to m_v2RxResults, so the stored records are moved aside
    // while it works. With 12 stored and 3 new, `measured` holds the 12 during the fill, and the
    // second swap leaves the 12 in the member and the 3 in `measured`.
    measured.swap(m_v2RxResults);
    FillRxTraditionalRecords(plan);
    measured.swap(m_v2RxResults);
    for (const LteNsftRxResult& m : measured) {
        MergeDiversity(m, m_v2RxResults, m_runRxStart, "FillInRxTraditionalModeResults");
    }
}

// Measures the downlink-only bands group by group. A diversity group's record is taken off the
// result list again and merged, so a case ends up with one record holding both paths.
void CLteNsftV2MultiPortClass::StartRxOnlyBandTest() {
    m_owner->CheckIfUserTerminate();
    Log(m_handleId, "CLteNsftV2MultiPortClass::StartRxOnlyBandTest()");
    TesterPresettngSyncTest(m_common.rxMeasurementBandwidth);
    // While this flag is set, the step hooks further down use this class's logging, cable loss and
    // report handling instead of the base class's.
    const ScopedFlag walk(m_rxOnlyWalk);
    for (const LteNsftPortGroup& group : m_portGroups) {
        m_group = group;
        for (const LteNsftBaseTestCase& tc : m_testCases) {
            m_owner->CheckIfUserTerminate();
            if (!group.Holds(tc.bandIndex) || !IsRxOnlyBand(tc.bandIndex)) {
                continue;
            }
            // Switched for each case, since the cable loss depends on the band. It must precede
            // the measurement, because RxStepCableLoss reports zero during this walk and leaves
            // the loss to the port.
            RfPortHandle().SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(tc.bandNumber - 1),
                                                          kQueryCarkit, 1, 1, group.diversity);
            MeasureRxRoutes(tc);
            if (group.diversity) {
                // Copied before the pop, which destroys the element. It also has to leave the list
                // before the merge, or the search could find the diversity record itself.
                const LteNsftRxResult measured = m_rxTraditionalResults.back();
                m_rxTraditionalResults.pop_back();
                // Searches from 0: this list is not divided into bandwidth runs.
                MergeDiversity(measured, m_rxTraditionalResults, 0, "StartRxOnlyBandTest");
            }
        }
    }
    // The checks walk the downlink-only records in test-case order, whatever group made them.
    std::vector<uint16_t> cases;
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        cases.push_back(tc.number);
    }
    // With a single bandwidth in the list, the case order alone decides.
    m_rxTraditionalResults = LteNsftOrderByBandwidthThenCase(m_rxTraditionalResults, {0}, cases);
}

const char* CLteNsftV2MultiPortClass::TrxWalkOwner() const {
    return kOwner;
}

const char* CLteNsftV2MultiPortClass::RxStepOwner() const {
    return m_rxOnlyWalk ? kOwner : CLteNsftV2Class::RxStepOwner();
}

// Silent outside the downlink-only walk. The step is logged counting from 1, so step 0 reads
// "Step: 1".
void CLteNsftV2MultiPortClass::LogRxStepStart(const LteNsftBaseTestCase& tc, uint32_t step,
                                              bool checked) {
    if (!m_rxOnlyWalk) {
        return;
    }
    Log(m_handleId, "CLteNsftV2MultiPortClass::RunRxTest()");
    if (checked) {
        Log(m_handleId,
            "CLteNsftV2MultiPortClass::StartBerTest(TestCase : %2d, Band: %2d, Frequency: %5d, "
            "Step: %2d)",
            tc.number, tc.bandNumber, tc.downlinkFrequency, step + 1);
    }
}

// The reverse of the step-start log: during the downlink-only walk the base class's line is left
// out.
void CLteNsftV2MultiPortClass::LogRxStepIncomplete() {
    if (!m_rxOnlyWalk) {
        CLteNsftV2Class::LogRxStepIncomplete();
    }
}

// The head line is written for the main path only; a diversity group's steps are logged without
// it.
void CLteNsftV2MultiPortClass::LogRxTraditionalHead(const LteNsftRxResult& record,
                                                    const LteNsftTrxFrequency& entry) {
    if (!m_group.diversity) {
        CLteNsftV2Class::LogRxTraditionalHead(record, entry);
    }
}

// Index 1 of a reading is the diversity path and index 0 the main path; only the one the current
// group measured is logged.
void CLteNsftV2MultiPortClass::LogRxTraditionalStep(const LteNsftRxResult& record,
                                                    const LteNsftTrxFrequency& entry,
                                                    const LteNsftTrxRouteBlock& block, size_t s) {
    const LteNsftRxStepResult& v = block.steps[s];
    if (m_group.diversity) {
        Log(m_handleId,
            "Rxd RSRP: %3.2f,\tRxd RSRQ: %3.2f,  Rxd RSSI: %3.2f, OK CRC(%d), NG CRC(%d)",
            v.rsrp[1] / 128.0, v.rsrq[1] / 128.0, v.rssi[1] / 128.0, v.crcOk, v.crcNg);
        return;
    }
    Log(m_handleId,
        "Band:(%3d), Freq:(%6d), RX Route:(%3d), RX Step Index:(%d), OK CRC(%d), NG CRC(%d)",
        record.band, entry.dlFrequency, block.route, static_cast<int>(s), v.crcOk, v.crcNg);
    // The last figure is the number of blocks counted, not an error rate: 98 good and 2 bad print
    // 100.
    Log(m_handleId, "RSRP: %3.2f  RSRQ: %3.2f  RSSI: %3.2f BER receivd: %3u", v.rsrp[0] / 128.0,
        v.rsrq[0] / 128.0, v.rssi[0] / 128.0, unsigned{v.crcOk} + v.crcNg);
}

void CLteNsftV2MultiPortClass::ChangeRxStepCellPower(double powerDbm) {
    if (m_rxOnlyWalk) {
        ChangeRxStepCellPowerOr5006(powerDbm);
    } else {
        CLteNsftV2Class::ChangeRxStepCellPower(powerDbm);
    }
}

// Outside the downlink-only walk the loss is looked up by the base class for the case and route.
// Inside it, a loss returned here would come on top of the one already set with the port.
void CLteNsftV2MultiPortClass::RxStepCableLoss(const LteNsftBaseTestCase& tc, uint16_t route,
                                               double& mainDb, double& diversityDb) {
    if (m_rxOnlyWalk) {
        // Each group's port was switched with its own cable loss.
        mainDb = diversityDb = 0.0;
        return;
    }
    CLteNsftV2Class::RxStepCableLoss(tc, route, mainDb, diversityDb);
}

// In the downlink-only walk only one receive path is stored, chosen by a bit mask: 0x1 for the
// main path, 0x2 for diversity. Storing both would let the undriven path overwrite the reading
// that counts.
bool CLteNsftV2MultiPortClass::ProcessMixRxReport(const LteMixRxCaV2Report& report,
                                                  double mainOffsetDb, double diversityOffsetDb,
                                                  uint8_t bandwidth, LteNsftRxStepResult& result) {
    if (!m_rxOnlyWalk) {
        return CLteNsftV2Class::ProcessMixRxReport(report, mainOffsetDb, diversityOffsetDb,
                                                   bandwidth, result);
    }
    // The instrument drives only the group's port: the other path heard nothing of this cell.
    return StoreMixRxReport(
        report, mainOffsetDb, diversityOffsetDb, bandwidth, result, m_group.diversity ? 0x2 : 0x1,
        "RSRP: %.2f, %.2f\tRSRQ: %.2f, %.2f  RSSI: %.2f, %.2f BER receivd: %u", kOwner);
}

// The walk leaves the records in group order. If one group holds cases 1 and 3 and the next holds
// case 2, they are stored as 1, 3, 2 and come out as 1, 2, 3 within each bandwidth.
void CLteNsftV2MultiPortClass::ModifyTrxResultSequence() {
    Log(m_handleId, "CLteNsftV2MultiPortClass::ModifyTrxResultSequence()");
    std::vector<uint16_t> cases;
    for (const LteNsftBaseTestCase& tc : m_testCases) {
        cases.push_back(tc.number);
    }
    const std::vector<uint8_t>& bandwidths = m_common.txMeasurementBandwidths;
    m_v2RxResults = LteNsftOrderByBandwidthThenCase(m_v2RxResults, bandwidths, cases);
    m_v2TxResults = LteNsftOrderByBandwidthThenCase(m_v2TxResults, bandwidths, cases);
}

// The two paths are measured in separate runs, so their block counts differ: the main path's are
// in the step itself, the diversity path's in diversityCrc under the same route and step. Neither
// index is checked here, so both must lie within the record's arrays.
std::vector<lte_nsft_v2::CheckEntry> CLteNsftV2MultiPortClass::RxStepCheckRows(
    const LteNsftBaseTestCase& testCase, const LteNsftRxResult& result, size_t route,
    uint32_t step) const {
    return LteNsftMultiPortRxStepChecks(testCase, result.frequency.routes[route].steps[step],
                                        result.diversityCrc[route][step], m_common, step);
}

}  // namespace QUORCalibrationLibrary
