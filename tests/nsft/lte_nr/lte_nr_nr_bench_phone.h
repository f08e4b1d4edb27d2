#pragma once
// An NR bench phone of the V9 interface for the whole shared LTE/NR FR1 chain: bands n1 (FDD),
// n41 (TDD) and n79 (Rx only), three Tx and three Rx test paths per band with their FE and
// layout group, frequency range, sync and pseudo-Tx partners, car kits and instrument ports.
// The rows written here are the bench's truth; the tests read their expectations from them,
// never from what a stage computed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"
#include "lte_nr_bench_settings.h"
#include "nsft/framework/framework_records.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_test_unit_agent.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace lte_nr_testing {

struct NrBenchPath {
    uint16_t route, band, fe, layoutGroup;
    uint32_t startKhz, endKhz;
    uint16_t partner;          // Tx: the Rx sync path; Rx: the pseudo-Tx path that triggers it
    uint8_t carkit1, carkit2;  // Tx: the car kit; Rx: main and diversity
};

// Tx 50 and Rx 60 of n1 are the phone's own (FE 2, layout group 1); the rest are added.
// Tx 51 sits on car kit 5; Tx 52 and Rx 62 cover only the low part of n1; Rx 61's main path
// is on car kit 5. On n41, Tx 70 is FE 2 in layout group 1, Tx 71 FE 2 in group 2, Tx 72 FE 1
// in group 1. Rx 92's pseudo-Tx partner is Tx 51, on car kit 5.
inline const std::vector<NrBenchPath> kNrTxPaths = {
    {50, 1, 2, 1, 1920000, 1980000, 60, 4, 0},  {51, 1, 3, 1, 1920000, 1980000, 60, 5, 0},
    {52, 1, 2, 2, 1920000, 1940000, 60, 6, 0},  {70, 41, 2, 1, 2496000, 2690000, 80, 7, 0},
    {71, 41, 2, 2, 2496000, 2690000, 80, 8, 0}, {72, 41, 1, 1, 2496000, 2690000, 81, 9, 0},
};
inline const std::vector<NrBenchPath> kNrRxPaths = {
    {60, 1, 2, 1, 2110000, 2170000, 50, 10, 11},  {61, 1, 3, 1, 2110000, 2170000, 50, 5, 12},
    {62, 1, 1, 2, 2110000, 2130000, 50, 13, 14},  {80, 41, 2, 1, 2496000, 2690000, 71, 15, 16},
    {81, 41, 3, 2, 2496000, 2690000, 71, 17, 18}, {82, 41, 1, 1, 2496000, 2690000, 72, 19, 20},
    {90, 79, 2, 1, 4400000, 5000000, 71, 21, 22}, {91, 79, 3, 1, 4400000, 5000000, 71, 23, 24},
    {92, 79, 1, 2, 4400000, 5000000, 51, 25, 26},
};

// The identifier kind of a path (0 calibration CID, 1 RSE CID, 2 golden GID); Rx 92 names a
// kind the library does not know. Every other path has a calibration CID.
inline uint8_t NrPathIdKind(uint16_t route) {
    return route == 82 ? 1 : route == 91 ? 2 : route == 92 ? 3 : 0;
}

inline const NrBenchPath& NrPath(uint16_t route) {
    for (const auto* paths : {&kNrTxPaths, &kNrRxPaths}) {
        for (const NrBenchPath& p : *paths) {
            if (p.route == route) {
                return p;
            }
        }
    }
    ADD_FAILURE() << "the bench has no path " << route;
    return kNrTxPaths.front();
}

// The instrument port the bench wires a car kit to (Tx and Rx ports differ).
inline uint16_t NrBenchPort(uint8_t carkit, bool isTx) {
    return static_cast<uint16_t>(isTx ? 30 + carkit : 60 + carkit);
}

inline void UseNrChainPhone(int id) {
    using namespace quorsim::dynamic;
    UseElvaPhone(id);
    UseElvaNrRoutes(id);
    DynamicProfile p = Profile(id);
    std::map<uint32_t, Rows>& n = p.lists[1];
    Append(&n[0], MMTST_TRX_BAND_INFO_T{41, 0, 0});
    Append(&n[0], MMTST_TRX_BAND_INFO_T{79, 1, 0});
    auto verify = [](const NrBenchPath& path) {
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        row.verifyIndex = path.route;
        row.band = path.band;
        row.fe = path.fe;
        row.feLayoutGroup = path.layoutGroup;
        row.rfRoute = 0x300u + path.route;
        row.cidKind = NrPathIdKind(path.route);
        row.cid = static_cast<uint16_t>(700 + path.route);
        row.startFrequency = path.startKhz;
        row.endFrequency = path.endKhz;
        row.defaultPath = 1;
        return row;
    };
    for (const NrBenchPath& path : kNrTxPaths) {
        if (path.route == 50) {
            continue;
        }
        Append(&n[1], verify(path));
        MMTST_TX_INFO_V9_T power{};
        power.verifyIndex = path.route;
        power.band = path.band;
        power.count = 2;
        power.bandwidthKhz[0] = 20000;
        power.bandwidthKhz[1] = 100000;
        power.maxPower[0] = power.maxPower[1] = 736;
        Append(&n[9], power);
        Append(&n[5], MMTST_TX_RX_VERIFY_INFO_V9_T{path.band, path.route, path.partner});
    }
    for (const NrBenchPath& path : kNrRxPaths) {
        if (path.route == 60) {
            continue;
        }
        Append(&n[2], verify(path));
        Append(&n[6], MMTST_RX_TX_VERIFY_INFO_V9_T{path.band, path.route, path.partner});
    }
    SetProfile(id, p);

    quorsim::capability::CarkitPhone carkits;
    for (const NrBenchPath& path : kNrTxPaths) {
        carkits.routes[2].push_back({path.route, path.band, path.carkit1, 0});
        quorsim::ports::SetPort(quorsim::SimRat::kNr, path.band, path.carkit1, 0,
                                NrBenchPort(path.carkit1, true));
    }
    for (const NrBenchPath& path : kNrRxPaths) {
        carkits.routes[3].push_back({path.route, path.band, path.carkit1, path.carkit2});
        for (const uint8_t carkit : {path.carkit1, path.carkit2}) {
            quorsim::ports::SetPort(quorsim::SimRat::kNr, path.band, carkit, 1,
                                    NrBenchPort(carkit, false));
        }
    }
    quorsim::capability::Describe(id, carkits);
    target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
}

// What the NR FR1 framework hands its stages from the phone before stage 1: the agents, the
// port handle, both route tables, the bands and the Rx-only bands, the pseudo-Tx partners and
// the layout-group bypass rule the V9 interface offers. 0, or 1 with the cause in the
// settings' status when the phone does not give its test paths.
inline uint32_t BuildNrChainSettings(IItemHandle& handle, uint32_t id, TestFrameworkLogger& logger,
                                     TestSettings& settings) {
    auto fail = [&](const char* detail) {
        settings.nsftErrorStatus->SetError(5011, detail);
        return 1u;
    };
    if (!MakeBenchAgents(handle, RAT_INDEX_NR, logger, settings)) {
        return fail("Load features failed");
    }
    settings.rfPortHandle =
        std::make_unique<CRfPortHandleClass>(id, RAT_INDEX_NR, settings.nsftErrorStatus.get());
    for (const bool isTx : {true, false}) {
        MmrfNsftRouteInfo info;
        if (!settings.routeAgent->GetNsftRouteInfo(isTx, 0, &info)) {
            return fail(isTx ? "Get Tx route info failed" : "Get Rx route info failed");
        }
        std::vector<RouteTableEntry>& table = isTx ? settings.txRouteTable : settings.rxRouteTable;
        for (const MmrfCompensationRouteEntry& entry : info) {
            table.push_back({entry.band, entry.routes});
        }
    }
    CMMRfTestUnitAgent units(handle, 1);
    const uint32_t bands = units.GetBandAttributeCount();
    for (uint32_t i = 0; i < bands; ++i) {
        const ArbitraryDataContainer* row = units.GetBandAttribute(i);
        if (row == nullptr) {
            return fail("Get band attribute failed");
        }
        const uint16_t band = row->GetValue<uint16_t>(0u);
        settings.supportedBands.push_back(band);
        if (row->GetValue<uint16_t>(1u) != 0) {
            settings.rxOnlyBands.push_back(band);
        }
    }
    if (!settings.routeAgent->GetRxToTxPseudoTRxRoute(&settings.pseudoTRxRoutes)) {
        return fail("Get pseudo Tx route failed");
    }
    settings.testPathAttributeSupport = 1u << 5;
    settings.supportPerRouteMaxPowerQuery = 1;
    return 0;
}

}  // namespace lte_nr_testing
}  // namespace QUORCalibrationLibrary
