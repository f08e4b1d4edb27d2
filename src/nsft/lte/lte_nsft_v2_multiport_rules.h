#pragma once
// The rules of the multi-port LTE NSFT test as values: the port groups the test cases' bands
// form (one Tx/Rx group per Tx port, one diversity group per diversity and Tx port), the
// diversity readings merged into the record the Tx/Rx group measured, each path's BER and the
// order the checks walk the records in.

#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_base_common_config.h"
#include "nsft/lte/lte_nsft_base_test_case.h"
#include "nsft/lte/lte_nsft_v2_check.h"
#include "nsft/lte/lte_nsft_v2_results.h"

namespace QUORCalibrationLibrary {

struct LteNsftPortGroup {
    std::vector<uint8_t> bandIndexes;  // each once, in the order first seen
    uint32_t port = 0;                 // Tx/Rx group: the Tx port; diversity group: its port
    uint32_t txPort = 0;
    bool diversity = false;

    bool Holds(uint8_t bandIndex) const;
};

struct LteNsftBandPorts {
    uint8_t bandIndex = 0;
    uint32_t txPort = 0;
    uint32_t diversityPort = 0;
};

// Whether a band was added to its Tx/Rx group and to its diversity group (false: it was
// already there).
struct LteNsftPortGroupJoin {
    bool txRx = false;
    bool diversity = false;
};

// The band into its Tx/Rx group and its diversity group, each group made when there is none
// yet.
LteNsftPortGroupJoin LteNsftJoinPortGroups(std::vector<LteNsftPortGroup>& groups,
                                           const LteNsftBandPorts& band);

// The groups of the test cases' bands, in creation order.
std::vector<LteNsftPortGroup> LteNsftPortGroups(const std::vector<LteNsftBandPorts>& bands);

// The diversity path's readings of `measured` (RSRP, RSRQ, RSSI and CRC counts of each route
// and step) into `record`, whose main-path values stay as they are. False when a step counted
// no CRC at all (the diversity port heard nothing).
bool LteNsftMergeDiversity(const LteNsftTrxFrequencyBlock& measured, LteNsftRxResult& record);
// The same for step s of route block r alone; false when that step counted no CRC.
bool LteNsftMergeDiversityStep(const LteNsftTrxFrequencyBlock& measured, size_t r, size_t s,
                               LteNsftRxResult& record);

// The first record from `from` on measured for the test case at that Tx bandwidth; null when
// there is none.
LteNsftRxResult* LteNsftFindRxRecord(std::vector<LteNsftRxResult>& records, uint16_t testCaseIndex,
                                     uint8_t txBandwidth, size_t from = 0);

// A path's BER in percent: the NG share of its CRC counts; 100 when it counted nothing.
double LteNsftPathBerPercent(uint32_t crcOk, uint32_t crcNg);

// The rows of one Rx step of a multi-port record: the V2 rows, their BER row replaced by each
// path's own. "PRxBER" judges the main path's counts against the main path's limit; with the
// single diversity path enabled and the diversity check not skipped, "DRxBER" then judges the
// diversity path's counts against its limit.
std::vector<lte_nsft_v2::CheckEntry> LteNsftMultiPortRxStepChecks(
    const LteNsftBaseTestCase& testCase, const LteNsftRxStepResult& step,
    LteNsftRxResult::CrcCount diversity, const LteNsftCommonConfig& config, uint32_t stepIndex);

// Every record kept, ordered by measured bandwidth (in `bandwidths` order), then by test case
// (in `testCases` order), one record for each pair of a listed bandwidth and a listed case: a
// bandwidth measured twice, or a case listed twice, takes its records in the order they came.
// Records of no pair keep their order after the others.
template <class Record>
std::vector<Record> LteNsftOrderByBandwidthThenCase(const std::vector<Record>& records,
                                                    const std::vector<uint8_t>& bandwidths,
                                                    const std::vector<uint16_t>& testCases) {
    std::vector<Record> ordered;
    std::vector<bool> taken(records.size(), false);
    for (uint8_t b : bandwidths) {
        for (uint16_t tc : testCases) {
            for (size_t i = 0; i < records.size(); ++i) {
                if (!taken[i] && records[i].txBandwidth == b && records[i].testCaseIndex == tc) {
                    ordered.push_back(records[i]);
                    taken[i] = true;
                    break;
                }
            }
        }
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if (!taken[i]) {
            ordered.push_back(records[i]);
        }
    }
    return ordered;
}

}  // namespace QUORCalibrationLibrary
