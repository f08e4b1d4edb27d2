/*
 * Sorts bands into the port groups of the multi-port test, then brings together what those groups
 * measured. Each band joins or creates two groups, so the list grows in the order the bands
 * arrive. After a diversity run, the finder locates the Tx/Rx group's record and the merge copies
 * the second path's readings and CRC counts into it; the check rows then judge those counts apart
 * from the main path's. No state is kept here: the callers own the groups and records changed in
 * place.
 */
#include "nsft/lte/lte_nsft_v2_multiport_rules.h"

#include <algorithm>
#include <cstring>

namespace QUORCalibrationLibrary {

bool LteNsftPortGroup::Holds(uint8_t bandIndex) const {
    return std::find(bandIndexes.begin(), bandIndexes.end(), bandIndex) != bandIndexes.end();
}

namespace {

// False when the band was already in the group.
bool Join(LteNsftPortGroup& group, uint8_t bandIndex) {
    if (group.Holds(bandIndex)) {
        return false;
    }
    group.bandIndexes.push_back(bandIndex);
    return true;
}

}  // namespace

LteNsftPortGroupJoin LteNsftJoinPortGroups(std::vector<LteNsftPortGroup>& groups,
                                           const LteNsftBandPorts& b) {
    LteNsftPortGroupJoin joined;
    auto trx = std::find_if(groups.begin(), groups.end(), [&](const LteNsftPortGroup& g) {
        return !g.diversity && g.port == b.txPort && g.txPort == b.txPort;
    });
    if (trx != groups.end()) {
        joined.txRx = Join(*trx, b.bandIndex);
    } else {
        groups.push_back({{b.bandIndex}, b.txPort, b.txPort, false});
        joined.txRx = true;
    }
    // Both ports form the key: two bands on Tx port 1 with diversity ports 2 and 3 share one Tx/Rx
    // group but get a diversity group each, three in all. This search has to follow the push
    // above, which may move the vector's storage and leave older iterators dangling.
    auto div = std::find_if(groups.begin(), groups.end(), [&](const LteNsftPortGroup& g) {
        return g.diversity && g.port == b.diversityPort && g.txPort == b.txPort;
    });
    if (div != groups.end()) {
        joined.diversity = Join(*div, b.bandIndex);
    } else {
        groups.push_back({{b.bandIndex}, b.diversityPort, b.txPort, true});
        joined.diversity = true;
    }
    return joined;
}

std::vector<LteNsftPortGroup> LteNsftPortGroups(const std::vector<LteNsftBandPorts>& bands) {
    std::vector<LteNsftPortGroup> groups;
    for (const LteNsftBandPorts& b : bands) {
        LteNsftJoinPortGroups(groups, b);
    }
    return groups;
}

bool LteNsftMergeDiversityStep(const LteNsftTrxFrequencyBlock& measured, size_t r, size_t s,
                               LteNsftRxResult& record) {
    // The caller keeps r and s inside the arrays, as LteNsftMergeDiversity does by clamping its
    // counts.
    const LteNsftRxStepResult& from = measured.routes[r].steps[s];
    LteNsftRxStepResult& to = record.frequency.routes[r].steps[s];
    to.rssi[1] = from.rssi[1];
    to.rsrp[1] = from.rsrp[1];
    to.rsrq[1] = from.rsrq[1];
    record.diversityCrc[r][s] = {from.crcOk, from.crcNg};
    return from.crcOk + from.crcNg != 0;
}

bool LteNsftMergeDiversity(const LteNsftTrxFrequencyBlock& measured, LteNsftRxResult& record) {
    const size_t routes = std::min<size_t>(measured.rxRouteCount, kLteNsftTrxRoutes);
    bool counted = true;
    for (size_t r = 0; r < routes; ++r) {
        const size_t steps = std::min<size_t>(measured.routes[r].stepCount, kLteNsftTrxRxSteps);
        for (size_t s = 0; s < steps; ++s) {
            // The merge stands left of the && so that it still runs after a step that counted
            // nothing; swapped, one silent step would leave all later ones unmerged.
            counted = LteNsftMergeDiversityStep(measured, r, s, record) && counted;
        }
    }
    return counted;
}

LteNsftRxResult* LteNsftFindRxRecord(std::vector<LteNsftRxResult>& records, uint16_t testCaseIndex,
                                     uint8_t txBandwidth, size_t from) {
    // Starting at `from` passes by records of earlier runs, which can carry the same case and
    // bandwidth. The pointer returned lasts only until the vector reallocates.
    for (size_t i = from; i < records.size(); ++i) {
        LteNsftRxResult& r = records[i];
        if (r.testCaseIndex == testCaseIndex && r.txBandwidth == txBandwidth) {
            return &r;
        }
    }
    return nullptr;
}

double LteNsftPathBerPercent(uint32_t crcOk, uint32_t crcNg) {
    // Widened before adding, so two large 32-bit counts cannot wrap to a small or zero total. 195
    // OK and 5 NG give 5 * 100 / 200 = 2.5.
    const uint64_t total = static_cast<uint64_t>(crcOk) + crcNg;
    if (total == 0) {
        return 100.0;
    }
    return static_cast<double>(crcNg) * 100.0 / static_cast<double>(total);
}

std::vector<lte_nsft_v2::CheckEntry> LteNsftMultiPortRxStepChecks(
    const LteNsftBaseTestCase& testCase, const LteNsftRxStepResult& step,
    LteNsftRxResult::CrcCount diversity, const LteNsftCommonConfig& config, uint32_t stepIndex) {
    using Entry = lte_nsft_v2::CheckEntry;
    std::vector<Entry> rows = lte_nsft_v2::RxStepChecks(testCase, step, config, stepIndex);
    auto ber = std::find_if(rows.begin(), rows.end(), [](const Entry& e) {
        return e.kind == Entry::Kind::kRange && std::strcmp(e.item, "BER") == 0;
    });
    if (ber == rows.end()) {
        return rows;
    }
    std::vector<Entry> paths{{Entry::Kind::kRange, "PRxBER", "%",
                              LteNsftPathBerPercent(step.crcOk, step.crcNg), config.berLimit[1],
                              0.0, 0}};
    if (config.rxPaths.diversity && !config.skipRxdCheck) {
        paths.push_back({Entry::Kind::kRange, "DRxBER", "%",
                         LteNsftPathBerPercent(diversity.ok, diversity.ng), config.berLimit[2], 0.0,
                         0});
    }
    // erase returns the place the BER row held, so the path rows land there and the other rows
    // keep their order.
    ber = rows.erase(ber);
    rows.insert(ber, paths.begin(), paths.end());
    return rows;
}

}  // namespace QUORCalibrationLibrary
