/*
 * Sorts the calibration bands into port groups when the configuration is read, and later sweeps
 * the plans one group at a time. ParseCalibrationConfig builds m_sBandSequenceVector and
 * ExecuteCalibrationPlan reads it, so parsing has to come first; with an empty vector nothing is
 * swept. The order of the vector is the order of the sweeps.
 */
#include "items/lte/lte_fhc_ca_multi_port_cal_class.h"

#include <algorithm>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int8_t kQueryCarkit = 14;
constexpr int8_t kAnyCarkit = -1;
constexpr uint8_t kPortTypeTx = 0;
constexpr uint8_t kPortTypeRxd = 2;
constexpr uint16_t kLastBand = 76;

bool Holds(const std::list<uint8_t>& list, uint8_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

CLteFhcCaMultiPortCalClass::CLteFhcCaMultiPortCalClass(IItemHandle* owner, uint32_t handleId,
                                                       CLteAgcCaClass* agc, CLteApcCaClass* apc)
    : CLteFhcCaClass(owner, handleId, agc, apc) {
    // The status codes and the report section are the CA driver's.
    ICommonInterface::m_startBanner = "-------------- LTE FHC CA Multi Port start --------------";
    ICommonInterface::m_endBanner = "--------------- LTE FHC CA Multi Port end ---------------";
    m_sweepFailureLine = false;
}

CLteFhcCaMultiPortCalClass::~CLteFhcCaMultiPortCalClass() = default;

void CLteFhcCaMultiPortCalClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteFhcCaMultiPortCalClass::ParseCalibrationConfig ()");
    // The qualified call goes straight to CLteFhcClass and passes over any override in
    // CLteFhcCaClass. Grouping follows it and so works on the band list as that parse leaves it.
    CLteFhcClass::ParseCalibrationConfig();
    RunLoggingFailures(
        ItemHandleId(),
        "QUORCalibrationLibrary::CLteFhcCaMultiPortCalClass::ParseCalibrationConfig", ItemStatus(),
        [&] { FillBandSequenceVector(); }, OtherFailureLine::kFailed);
}

void CLteFhcCaMultiPortCalClass::FillBandSequenceVector() {
    Log(ItemHandleId(), "CLteFhcCaMultiPortCalClass::FillBandSequenceVector()");
    m_sBandSequenceVector.clear();
    const uint32_t id = ItemHandleId();
    for (const uint8_t index : m_calibrationBandList) {
        // The whole band number is checked: 256 + k is not band k.
        const uint16_t band = GetBandNumberByIndex(index);
        if (band < 1 || band > kLastBand) {
            LogError(id,
                     "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() ucBandNo = %d should "
                     "be from 1 to %d",
                     band, kLastBand);
            ItemStatus().SetError(3000, ErrorDetailIndexOutOfRange("ucBandNo").c_str());
            throw ItemStatus();
        }
        // Ports are asked for by band number less one, band 1 as 0 and band 76 as 75; the range
        // check above keeps a band 0 from wrapping to 65535 here.
        const auto portBand = static_cast<uint16_t>(band - 1);
        const uint32_t txPort = RfPortHandle().GetRfPort(id, portBand, kPortTypeTx, kAnyCarkit);
        const uint32_t rxdPort = RfPortHandle().GetRfPort(id, portBand, kPortTypeRxd, kAnyCarkit);
        bool txMatched = false;
        bool rxdMatched = false;
        const auto add = [&](S_LteFhcBandSequence_T& entry) {
            if (!Holds(entry.bandIndexes, index)) {
                entry.bandIndexes.push_back(index);
            }
            Log(id,
                entry.isRxd != 0
                    ? "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band %d, Port %d, RXD"
                    : "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Band %d, Port %d, "
                      "TX/RX",
                index, static_cast<int>(entry.port));
        };
        // The scan has no early exit because a band can join two groups, one of each kind. isRxd
        // is compared along with the port, so Tx port 1 and RXD port 1 make separate groups.
        for (S_LteFhcBandSequence_T& entry : m_sBandSequenceVector) {
            if (entry.isRxd == 0 && entry.port == txPort) {
                add(entry);
                txMatched = true;
            } else if (entry.isRxd != 0 && entry.port == rxdPort) {
                add(entry);
                rxdMatched = true;
            }
        }
        // The Tx/Rx group is added before the RXD group, so the first band fills positions 0 and
        // 1, which the regrouping after the loop depends on.
        if (!txMatched) {
            m_sBandSequenceVector.push_back({{}, txPort, 0});
            add(m_sBandSequenceVector.back());
        }
        if (!rxdMatched) {
            m_sBandSequenceVector.push_back({{}, rxdPort, 1});
            add(m_sBandSequenceVector.back());
        }
    }
    // Two Tx ports sharing one RXD port: the second port's bands get their own RXD group after
    // their Tx/Rx group.
    if (m_sBandSequenceVector.size() == 3 && m_sBandSequenceVector[2].isRxd == 0) {
        // Example: band A on Tx port 1 and band B on Tx port 2 share RXD port 3. The loop leaves
        // [0] port 1 {A}, [1] RXD 3 {A, B}, [2] port 2 {B}; B then moves from [1] to a new [3], so
        // the RXD sweep of B comes after its Tx/Rx sweep.
        S_LteFhcBandSequence_T moved{{}, m_sBandSequenceVector[1].port, 1};
        std::list<uint8_t>& shared = m_sBandSequenceVector[1].bandIndexes;
        for (const uint8_t index : m_sBandSequenceVector[2].bandIndexes) {
            if (Holds(shared, index)) {
                shared.remove(index);
                moved.bandIndexes.push_back(index);
                Log(id,
                    "CLteFhcCaMultiPortCalClass::FillBandSequenceVector() Move Band%d from "
                    "m_sBandSequenceVector[1] to m_sBandSequenceVector[3]",
                    index);
            }
        }
        // Pushed after the loop, because growing the vector may move the elements that shared and
        // the loop refer to.
        m_sBandSequenceVector.push_back(moved);
    }
}

void CLteFhcCaMultiPortCalClass::ExecuteCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhcCaMultiPortCalClass::ExecuteCalibrationPlan()");
    for (const S_LteFhcBandSequence_T& entry : m_sBandSequenceVector) {
        const std::list<uint8_t> bands = entry.bandIndexes;
        const bool rxd = entry.isRxd != 0;
        CaTesterPreSetting();
        // Plans run in the order of m_plans, not of the group's list. The pre-setting is done once
        // per group, even when none of its bands has a plan.
        for (const auto& plan : m_plans) {
            if (Holds(bands, plan->bandIndex)) {
                SweepRecord(*plan, rxd);
            }
        }
    }
}

void CLteFhcCaMultiPortCalClass::SwitchSweepPorts(uint16_t portBand, bool diversityEntry) {
    RfPortHandle().SwitchTxPortAndConfigCableLoss(portBand, kQueryCarkit, 0, 1);
    RfPortHandle().SwitchRxPortAndConfigCableLoss(portBand, kQueryCarkit, 0, 1, diversityEntry);
}

// Looks at the first rxTail entry alone and compares by size, so a mask with only a higher bit set
// passes as well.
bool CLteFhcCaMultiPortCalClass::NccaSplitApplies(const LteFhcCaRequest& request) const {
    return m_times.nccaSeparate != 0 && request.rxTail[0].pathMask >= kLteFhcCaGroupBit;
}

}  // namespace QUORCalibrationLibrary
