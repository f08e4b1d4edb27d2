#include "bench/mmrf/nr_phone_profile.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/file/named_profile_parts.h"
#include "bench/mmrf/dynamic_profile.h"
#include "bench/mmrf/gen7_lte_routes.h"
#include "bench/mmrf/mmrf_truth_draw.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/simulated_phone.h"
#include "platform/quor_core_capability_records.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "quorsim/dynamic.h"

namespace quorsim {
namespace {

constexpr double kBadPaSaturationDbm = 20.0;
constexpr int kNrRat = 1;  // the multi-mode truth's RAT selector of NR
constexpr std::uint16_t kNrBand = 1;
constexpr std::uint16_t kNrTxVerify = 50;
constexpr std::uint16_t kNrRxVerify = 60;
// The LTE band 1 routes of the V9 phone and their carkits, which the map keeps beside NR's.
constexpr std::uint16_t kLteTxVerify = 10;
constexpr std::uint16_t kLteRxVerify = 20;
constexpr std::uint8_t kTxCarkit = 0;
constexpr std::uint8_t kRxCarkit = 1;
constexpr std::uint8_t kRxdCarkit = 2;
// The carkits of the phone's TAS states (states 50/51 of the Tx route, 60/61 of the Rx route):
// Tx and Rx main on carkits 10 and 11, Rx diversity on carkits 20 and 21.
constexpr std::uint8_t kTasCarkits[] = {10, 11};
constexpr std::uint8_t kTasRxdCarkits[] = {20, 21};
constexpr std::uint32_t kDynamicTasCalGainList = 24;
// Tester ports: Tx, Rx main, Rx diversity; port types 0 Tx, 1 Rx main, 2 Rx diversity.
constexpr int kTxPort = 1;
constexpr int kRxPort = 2;
constexpr int kRxdPort = 3;
// The crystal and the multi-mode AFC items the NR crystal step reads.
constexpr int kNrMaxCapId = 255;
constexpr std::size_t kMmrfItemToolUsage = 9;
constexpr std::size_t kMmrfItemAfcNvram = 14;  // support_mmrf_afc_nvram, the AFC version from bit 2
constexpr std::size_t kMmrfItemMmAfc = 93;     // support_mm_afc
constexpr std::uint32_t kNrAfcVersion = 2;
constexpr std::uint32_t kNrRatMap = 0x40;
// The production phone has no PD gear extension: its Tx tables are the plain V9 ones.
constexpr std::size_t kMmrfItemPdGearExtension = 85;
// support_en_multi_cpl_cal: capable (bit 0), calibrated (bit 1), on NR (bit 3).
constexpr std::size_t kMmrfItemMultiCpl = 74;
constexpr std::uint32_t kNrMultiCplWord = 0xB;
// The second coupler of the V8 phone's Tx route: read through the Tx carkit, in antenna
// state 2, on MRX path 1.
constexpr std::uint8_t kNrV8MultiCplState = 2;
constexpr std::uint8_t kNrV8MultiCplMrx = 1;

void WireNrPorts(Bench& bench, bool tas) {
    // The diversity carkit answers for both Rx port types (the driver asks it for the main type
    // too when it switches the diversity path); the Tx carkit has the main Rx port too, on which
    // the crystal step hears its tone. The main Rx carkit is the band's own, wired last.
    WireProfilePort(bench, SimRat::kNr, kNrBand, kRxdCarkit, 2, kRxdPort);
    WireProfilePort(bench, SimRat::kNr, kNrBand, kRxdCarkit, 1, kRxdPort);
    WireProfilePort(bench, SimRat::kNr, kNrBand, kTxCarkit, 0, kTxPort);
    WireProfilePort(bench, SimRat::kNr, kNrBand, kTxCarkit, 1, kRxPort);
    WireProfilePort(bench, SimRat::kNr, kNrBand, kRxCarkit, 1, kRxPort);
    if (!tas) {
        return;
    }
    // The TAS states switch the phone's antennas, not the tester's cables: each TAS carkit
    // reaches the port of the path it stands in for.
    for (const std::uint8_t carkit : kTasRxdCarkits) {
        WireProfilePort(bench, SimRat::kNr, kNrBand, carkit, 2, kRxdPort);
        WireProfilePort(bench, SimRat::kNr, kNrBand, carkit, 1, kRxdPort);
    }
    for (const std::uint8_t carkit : kTasCarkits) {
        WireProfilePort(bench, SimRat::kNr, kNrBand, carkit, 0, kTxPort);
        WireProfilePort(bench, SimRat::kNr, kNrBand, carkit, 1, kRxPort);
    }
}

// The TAS gain set of the n1 Rx route's eLNA pair (3, 4): the HPM gain steps its TAS states
// are calibrated on, the first two of the set the phone's LTE band 1 route uses.
void DescribeNrTasGains(int handle) {
    dynamic::DynamicProfile profile = dynamic::Profile(handle);
    dynamic::Rows& rows = profile.lists[1][kDynamicTasCalGainList];
    rows.clear();
    dynamic::Append(
        &rows, QUORCalibrationLibrary::MMTST_RX_TAS_CAL_GAIN_INFO_V9_T{{3, 4, 0}, 2, {2, 5, 0, 0}});
    dynamic::SetProfile(handle, profile);
}

// The V8-interface phone's NR lists, as its LTE band 1 rows stand (its SX, pairing and
// maximum-power rows), with the route of each direction under the NR calibration indices: one
// Tx SX entry, one Rx type-1 entry and no type-2 route.
constexpr std::uint16_t kNrV8TxCalIndex = 130;
constexpr std::uint16_t kNrV8RxCalIndex = 140;
constexpr std::uint32_t kV8TxInfo = 4;
constexpr std::uint32_t kV8RoutePairs = 9;
// The verify indices of the band's SX rows (the LTE band 1 rows it copies).
constexpr std::uint16_t kNrV8TxVerify = 1;
constexpr std::uint16_t kNrV8RxVerify = 5;
constexpr std::uint32_t kV8RxType1Info = 5;
constexpr std::uint32_t kV8RxType2Info = 6;
constexpr std::uint32_t kV8HpmGainModes = 7;
constexpr std::uint32_t kV8RxType1Blocks = 10;
constexpr std::uint32_t kV8RxType2Blocks = 11;
constexpr std::uint32_t kV8TxBlocks = 12;
constexpr std::uint8_t kV8GainSteps = 9;
// The front ends of the band's Tx and Rx SX rows: a V8 phone's carkit map is keyed by band and
// front end, and each route's one entry names its verify row's SX and front end.
constexpr std::uint16_t kNrV8TxSx = 0;
constexpr std::uint16_t kNrV8TxFrontEnd = 2;
constexpr std::uint16_t kNrV8RxSx = 1;
constexpr std::uint16_t kNrV8RxFrontEnd = 3;

// The V8 Rx gain record of a power mode: nine type-1 steps, step s on eLNA s / 3 and iLNA
// s % 3, each used as its own gain mode, at a cell power 6 dB a step above -95 dBm (3 dB
// higher in low power mode).
QUORCalibrationLibrary::MMTST_RX_GM_INFO_V8_T NrV8GainRecord(int mode) {
    QUORCalibrationLibrary::MMTST_RX_GM_INFO_V8_T gm{};
    const std::uint16_t counts[4] = {kV8GainSteps, 0, 0, 0};
    std::memcpy(gm.bytes + 370, counts, sizeof counts);
    for (std::uint8_t s = 0; s < kV8GainSteps; ++s) {
        const auto power = static_cast<std::int16_t>(32 * (-95 + 6 * s + 3 * mode));
        std::memcpy(gm.bytes + 388 + 2 * s, &power, sizeof power);
        gm.bytes[448 + 2 * s] = static_cast<std::uint8_t>(s / 3);
        gm.bytes[449 + 2 * s] = static_cast<std::uint8_t>(s % 3);
        gm.bytes[3 * s] = 1;
        gm.bytes[3 * s + 1] = static_cast<std::uint8_t>(s / 3);
        gm.bytes[3 * s + 2] = static_cast<std::uint8_t>(s % 3);
    }
    return gm;
}

void UseDornNrRoutes(Bench& bench, int handle) {
    using namespace QUORCalibrationLibrary;
    dynamic::DynamicProfile profile = dynamic::Profile(handle);
    const std::map<std::uint32_t, dynamic::Rows>& l = profile.lists[0];
    std::map<std::uint32_t, dynamic::Rows>& n = profile.lists[1];
    for (const std::uint32_t list : {1u, 2u, 3u, 13u, 14u}) {
        const auto lte = l.find(list);
        n[list] = lte != l.end() ? lte->second : dynamic::Rows{};
    }
    n[0].clear();
    dynamic::Append(&n[0], MMTST_TRX_BAND_INFO_T{kNrBand, 0, 0});
    // The band's route pair (the band leads, as the multi-mode AFC reads it).
    n[kV8RoutePairs].clear();
    dynamic::Append(&n[kV8RoutePairs],
                    MMTST_TRX_ROUTE_PARING_INFO_V8_T{kNrBand, kNrV8TxVerify, kNrV8RxVerify});
    MMTST_TX_INFO_V8_T tx{};
    std::memcpy(&tx, l.at(kV8TxInfo).data(), sizeof tx);
    tx.calIndex = kNrV8TxCalIndex;
    tx.bandwidthCount = 2;
    tx.entryCount = 1;
    tx.entries[0] = {kNrV8TxSx, kNrV8TxFrontEnd};
    n[kV8TxInfo].clear();
    dynamic::Append(&n[kV8TxInfo], tx);
    n[kV8TxBlocks].clear();
    dynamic::Append(&n[kV8TxBlocks],
                    MMTST_ROUTE_BLK_INFO_TX_BW_V8_T{kNrV8TxCalIndex, {}, {1, 2, 3, 4, 5}});
    MMTST_RX_T1_INFO_V8_T rx{};
    std::memcpy(&rx, l.at(kV8RxType1Info).data(), sizeof rx);
    rx.calIndex = kNrV8RxCalIndex;
    rx.entryCount = 1;
    rx.entries[0] = {kNrV8RxSx, kNrV8RxFrontEnd};
    n[kV8RxType1Info].clear();
    dynamic::Append(&n[kV8RxType1Info], rx);
    n[kV8RxType1Blocks].clear();
    dynamic::Append(&n[kV8RxType1Blocks], MMTST_ROUTE_BLK_INFO_T{kNrV8RxCalIndex, 9});
    n[kV8RxType2Info].clear();
    n[kV8RxType2Blocks].clear();
    for (int mode = 0; mode < 2; ++mode) {
        dynamic::Rows& rows = n[kV8HpmGainModes + static_cast<std::uint32_t>(mode)];
        rows.clear();
        dynamic::Append(&rows, NrV8GainRecord(mode));
    }
    profile.bandInfo[1][0].clear();
    dynamic::Append(&profile.bandInfo[1][0], MMTST_TRX_BAND_INFO_T{kNrBand, 0, 0});
    dynamic::SetProfile(handle, profile);
    capability::NrPhone nr;
    nr.generation = 2;
    capability::Describe(handle, nr);
    RfModel& rf = bench.Rf();
    PhoneTruth truth = rf.Truth(handle);
    DescribeMmrfRoutes(&truth, rf.PhoneSeed(handle), profile, 6);
    rf.SetTruth(handle, truth);
}

// The V8 phone flags its Tx route for the second-coupler calibration.
void FlagNrV8MultiCplRoute(int handle) {
    capability::CapabilityProfile caps = capability::Profile(handle);
    caps.mmrf[capability::kMmrfFirstItem + kMmrfItemMultiCpl] = kNrMultiCplWord;
    const QUORCalibrationLibrary::MMRfMultiCplRouteEntry route{
        kNrV8TxCalIndex, kNrBand, {kTxCarkit, kNrV8MultiCplState, kNrV8MultiCplMrx}, 0};
    std::vector<std::uint8_t>& rows = caps.multiCplRoutes[kNrRat];
    rows.resize(sizeof route);
    std::memcpy(rows.data(), &route, sizeof route);
    capability::SetProfile(handle, caps);
}

}  // namespace

bool ApplyNrPhoneProfile(Bench& bench, int handle, const std::string& name) {
    const bool v8 = name == "NrV8" || name == "NrV8BadPa";
    const bool badPa = name == "NrV9BadPa" || name == "NrV8BadPa";
    if ((!v8 && name != "NrV9" && name != "NrV9BadPa") || bench.Phone(handle) == nullptr) {
        return false;
    }
    capability::CarkitPhone carkits;
    if (v8) {
        dynamic::UseDornPhone(bench, handle);
        UseDornNrRoutes(bench, handle);
        carkits.routes[2].push_back({kNrV8TxFrontEnd, kNrBand, kTxCarkit, 0});
        carkits.routes[3].push_back({kNrV8RxFrontEnd, kNrBand, kRxCarkit, kRxdCarkit});
    } else {
        DescribeGen7LteRoutes(bench, handle);
        dynamic::UseElvaNrRoutes(bench, handle);
        DescribeNrTasGains(handle);
        carkits.routes[0].push_back({kLteTxVerify, 1, kTxCarkit, 0});
        carkits.routes[1].push_back({kLteRxVerify, 1, kRxCarkit, kRxdCarkit});
        carkits.routes[2].push_back({kNrTxVerify, kNrBand, kTxCarkit, 0});
        carkits.routes[3].push_back({kNrRxVerify, kNrBand, kRxCarkit, kRxdCarkit});
    }
    capability::Describe(handle, carkits);
    WireNrPorts(bench, !v8);

    PhoneTruth truth = bench.Rf().Truth(handle);
    // The phone's own CAP ID sweep spreads over 0 to 255: its crystal's load covers them.
    truth.crystal.maxCapId = kNrMaxCapId;
    if (badPa) {
        for (auto& [key, route] : truth.mmrf.tx) {
            if (key.first == kNrRat) {
                route.saturationDbm = kBadPaSaturationDbm;
            }
        }
    }
    bench.Rf().SetTruth(handle, truth);
    // The GSM side's crystal record, from which the handle reads the AFC DAC it starts at.
    SimulatedPhone* phone = bench.Phone(handle);
    PhoneProfile profile = phone->Profile();
    profile.nvramRecords["NVRAM_EF_L1_AFCDATA_LID"].length = 16;
    phone->Apply(profile);
    capability::SetMmrfItem(handle, kMmrfItemToolUsage, capability::Capable(kNrRatMap));
    capability::SetMmrfItem(handle, kMmrfItemAfcNvram, capability::Capable(kNrAfcVersion));
    capability::SetMmrfItem(handle, kMmrfItemMmAfc, capability::Capable(1));
    capability::SetMmrfItem(handle, kMmrfItemPdGearExtension, 0);
    if (v8) {
        FlagNrV8MultiCplRoute(handle);
    }
    return true;
}

}  // namespace quorsim
