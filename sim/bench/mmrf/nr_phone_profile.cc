#include "bench/mmrf/nr_phone_profile.h"

#include <cstdint>

#include "bench/file/named_profile_parts.h"
#include "bench/mmrf/dynamic_profile.h"
#include "bench/mmrf/gen7_lte_routes.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/simulated_phone.h"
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

void WireNrPorts(Bench& bench) {
    // The diversity carkit answers for both Rx port types (the driver asks it for the main type
    // too when it switches the diversity path); the Tx carkit has the main Rx port too, on which
    // the crystal step hears its tone. The main Rx carkit is the band's own, wired last.
    WireProfilePort(bench, SimRat::kNr, kNrBand, kRxdCarkit, 2, kRxdPort);
    WireProfilePort(bench, SimRat::kNr, kNrBand, kRxdCarkit, 1, kRxdPort);
    WireProfilePort(bench, SimRat::kNr, kNrBand, kTxCarkit, 0, kTxPort);
    WireProfilePort(bench, SimRat::kNr, kNrBand, kTxCarkit, 1, kRxPort);
    WireProfilePort(bench, SimRat::kNr, kNrBand, kRxCarkit, 1, kRxPort);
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

}  // namespace

bool ApplyNrPhoneProfile(Bench& bench, int handle, const std::string& name) {
    const bool badPa = name == "NrV9BadPa";
    if ((name != "NrV9" && !badPa) || bench.Phone(handle) == nullptr) {
        return false;
    }
    DescribeGen7LteRoutes(bench, handle);
    dynamic::UseElvaNrRoutes(bench, handle);
    DescribeNrTasGains(handle);
    capability::CarkitPhone carkits;
    carkits.routes[0].push_back({kLteTxVerify, 1, kTxCarkit, 0});
    carkits.routes[1].push_back({kLteRxVerify, 1, kRxCarkit, kRxdCarkit});
    carkits.routes[2].push_back({kNrTxVerify, kNrBand, kTxCarkit, 0});
    carkits.routes[3].push_back({kNrRxVerify, kNrBand, kRxCarkit, kRxdCarkit});
    capability::Describe(handle, carkits);
    WireNrPorts(bench);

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
    return true;
}

}  // namespace quorsim
