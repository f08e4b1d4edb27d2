#include "bench/mmrf/lte_phone_profile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

#include "bench/file/named_profile_parts.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "platform/quor_core_lte_ca_v3_capability_records.h"
#include "platform/quor_core_mmrf_rx_v7_records.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "quorsim/dynamic.h"
#include "quorsim/lte_fhc_ca.h"
#include "quorsim/mmrf_routes.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {
namespace {

constexpr int kLteRat = 0;  // the multi-mode truth's RAT selector of LTE
constexpr double kBadPaSaturationDbm = 20.0;
constexpr int kCarkit = 1;
// Port types and the tester ports they are wired to: Tx, Rx main, Rx diversity.
constexpr std::pair<int, int> kPorts[] = {{0, 1}, {1, 2}, {2, 3}};

// A band of the phone: its number, its uplink and downlink ranges (kHz) and the verify indices
// of its Tx and Rx routes.
struct LteProfileBand {
    std::uint16_t band;
    std::uint32_t ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz;
    std::uint16_t txRoute, rxRoute;
};
constexpr LteProfileBand kBands[] = {
    {1, 1920000, 1980000, 2110000, 2170000, 21, 11},
    {3, 1710000, 1785000, 1805000, 1880000, 23, 13},
    {7, 2500000, 2570000, 2620000, 2690000, 27, 17},
};

// The first of the 14 capability words in the LTE record's words (after three header words).
constexpr std::size_t kLteFirstCapabilityWord = 3;
// Capability words: the LTE generation and the calibration items the traditional items ask.
constexpr std::uint32_t kGeneration = 3;
constexpr std::size_t kLteItemFrequencyBasedTpc = 3;  // pd_temp_comp: the Tx power item's TPC form
constexpr std::size_t kLteItemTemperatureInfo = 5;
constexpr std::size_t kLteItemCapIdCalibration = 9;  // the largest CAP ID from bit 2
constexpr std::size_t kLteItemDpdSupport = 14;       // the DPD command generation from bit 2
constexpr std::uint32_t kDpdGeneration = 2;          // the third DPD command set
constexpr std::size_t kLteItemEtModuleSupport = 6;   // the ET generation from bit 2
constexpr std::uint32_t kEtGeneration = 2;           // the third ET command set
constexpr std::size_t kLteDpdBandMapWord = 6;        // supportDpdBandMap[0]
// A first-CA phone's generation word names generation 3 without its capable bit: the word the
// library's capability query asks for (no phone below generation 3 is served), and a phone
// the run flows take for one without a generation.
constexpr std::size_t kLteItemGenerationVersion = 22;
constexpr std::uint32_t kFirstCaGenerationWord = kGeneration << 2;
constexpr std::size_t kMmrfItemToolUsage = 9;
constexpr std::size_t kMmrfItemRatmapDpdCal = 4;   // ratmap_support_dpd_cal
constexpr std::size_t kMmrfItemRatmapCim3Cal = 5;  // ratmap_support_cim3_cal
constexpr std::size_t kLteCim3BandMapWord = 8;     // supportCim3BandMap[0]
// The first CA generation's phone calibrates LNA modes 0 to 5 (not mode B), each gain in 0 to
// 60 dB.
constexpr std::uint8_t kCaLnaModeMask = 0x3F;
constexpr std::uint16_t kCaGainUpperDb = 60;
// The Rx routes of band 3's CA slots 1 and 2 and its NCCA slot on a first-CA phone, the
// coupling of the NCCA route's carriers (dB per LNA mode step of the other carrier), and the
// CA support item that enables them.
constexpr std::uint16_t kBand3CaRoutes[] = {33, 34, 35};
constexpr std::uint16_t kBand3NccaRoute = 35;
constexpr double kNccaCouplingDb = 0.15;
constexpr std::size_t kLteItemCaEna = 13;
// The first-CA phone's band with the HRM and filter-mode paths (lte_hrm_support and
// lte_coexistence_support, and their band maps).
constexpr std::size_t kLteItemCoexistenceSupport = 16;
constexpr std::size_t kLteItemHrmSupport = 17;
constexpr std::size_t kLteCoexistenceBandMapWord = 4;  // supportCoexistenceBandMap[0]
constexpr std::size_t kLteHrmBandMapWord = 10;         // supportHrmBandMap[0]
constexpr std::uint16_t kPathBand = 7;
constexpr std::uint32_t kLteRatMap = 0x30;
// The NR phone of the first NR generation (the V7 list-mode family) on the same bands, n1, n3
// and n7: NR's RAT selector of the truth and its RAT bits, and the multi-mode AFC items its
// crystal calibration asks for.
constexpr int kNrRat = 1;
constexpr std::uint32_t kNrV7Generation = 1;
constexpr std::uint32_t kNrRatMap = 0x40;
constexpr std::size_t kMmrfItemAfcNvram = 14;  // support_mmrf_afc_nvram, the AFC version from bit 2
constexpr std::size_t kMmrfItemMmAfc = 93;     // support_mm_afc
constexpr std::size_t kMmrfItemQueryTasVerifyList = 43;
// support_fetch_tpc_info, capable with the TPC information that carries the operating mode
// (bit 24 of the word): the LTE and NR V7 phones answer the transceiver power test.
constexpr std::size_t kMmrfItemFetchTpcInfo = 67;
constexpr std::uint32_t kTpcInfoWithOperatingMode = 1u << 22;
// The LTE word whose bit 4 says the phone has TAS; its TAS generation is then the generation
// word's (5: the V7 TAS test).
constexpr std::size_t kLteItemTasSupport = 19;
constexpr std::uint32_t kLteTasSupportBit = 0x10;
constexpr std::size_t kLteTasVerifyList = 4;  // list 5 of the V7 verify lists: LTE's
constexpr std::size_t kNrTasVerifyList = 5;   // list 6: NR's
constexpr std::uint32_t kMmAfcVersion = 2;
constexpr int kNrMaxCapId = 255;
// The NR V7 phone's SRS antennas: beside the Tx carkit, two carkits each NR Tx route sounds
// on, wired to the Tx port; each lies its own 1 to 3 dB below the Tx carkit, with a slope over
// the band (support_en_srs_tx_cal capable).
constexpr std::size_t kMmrfItemSupportEnSrsTxCal = 35;
constexpr std::uint8_t kNrSrsCarkits[] = {5, 6};
constexpr double kNrSrsOffsetDb = -2.0;
constexpr double kNrSrsOffsetSpreadDb = 1.0;
constexpr double kNrSrsSlopeSpreadDbPerMHz = 0.01;
// A phone whose last SRS antenna of n1 lies 5 dB lower still (a damaged antenna feed).
constexpr std::uint16_t kWeakSrsBand = 1;
constexpr double kWeakSrsLossDb = 5.0;

// The generation-5 phone: the V7 interface, its routes in the fixed V7 CA configuration, each
// Tx route of one 10 MHz bandwidth, every band's tester ports on carkit 0 under its band number
// (the V7 items name the ports by band number and the route's carkit).
constexpr std::uint32_t kV7Generation = 5;
constexpr std::uint32_t kV7BandwidthKhz = 10000;
constexpr int kV7Carkit = 0;
// The LTE V7 phone's diversity antenna has a car kit of its own, whose Rx port reaches the
// diversity path: the step-mode test opens each path's Rx port on that path's car kit.
constexpr int kV7DiversityCarkit = 1;
constexpr int kPortTypeRx = 1;
constexpr int kPortTypeRxDiversity = 2;
// The V7 CA arrays: bands, Tx routes, Rx type-1 routes, the HPM and LPM gain-step blocks.
constexpr std::size_t kV7Bands = 0;
constexpr std::size_t kV7TxRoutes = 3;
constexpr std::size_t kV7RxType1Routes = 4;
constexpr std::size_t kV7HpmBlock = 6;
constexpr std::size_t kV7LpmBlock = 7;
// The Tx-to-Rx sync routes {band, Tx route, Rx route}: the NR V7 phone names its band's Rx
// route for each Tx route, on which a list-mode Tx step is synchronised.
constexpr std::size_t kV7SyncRoutes = 8;
// The gain steps a V7 phone measures its routes in: HPM in gain slots 0 to 7 from -75 dBm, LPM
// in slots 2 to 6 from -60 dBm, 5 dB apart (slot n on eLNA n / 3, iLNA n % 3).
constexpr int kV7HpmSteps = 8;
constexpr int kV7LpmSteps = 5;
constexpr int kV7LpmFirstSlot = 2;
constexpr int kV7HpmFirstDbm = -75;
constexpr int kV7LpmFirstDbm = -60;
constexpr int kV7StepDb = 5;

// The production design of the routes and the share of it each phone draws its own: the
// losses from the antenna to the report of both paths and the LNA modes' gain errors, the
// PA gain of each of the eight PA control levels and the coupler of each PA mode.
constexpr double kRxLossDb[2] = {1.0, 1.4};
constexpr double kRxLossSpreadDb = 0.4;
constexpr double kRxGainErrorSpreadDb = 0.4;
constexpr double kRxSlopeSpreadDbPerMHz = 0.005;
constexpr double kRxRippleDb = 0.1;
constexpr double kTxPaGainDb[8] = {23.0, 22.5, 22.0, 19.5, 19.0, 17.5, 17.0, 16.5};
constexpr double kTxPaGainSpreadDb = 0.5;
constexpr double kTxSlopeSpreadDbPerMHz = 0.01;
constexpr double kTxRippleDb = 0.15;
constexpr double kCouplerDb[3] = {1.0, 1.5, -1.0};
constexpr double kCouplerSpreadDb = 0.5;
constexpr double kCouplerSlopeDbPerMHz = 0.005;

// Quantity numbers of the drawn spread, per route.
enum LteRouteQuantity : std::uint64_t {
    kRxLoss = 1,
    kRxSlope = 3,
    kRxGain = 10,
    kTxGain = 30,
    kTxSlope = 45,
    kTxCoupler = 50,
    kSrsOffset = 60,
    kSrsSlope = 70,
};

std::uint64_t RouteSeed(std::uint64_t seed, std::uint16_t route) {
    return SplitMix64(seed ^ (static_cast<std::uint64_t>(route) << 16) ^ 0x4C5445u);
}

MmrfRxRouteTruth DrawRx(std::uint64_t seed, const LteProfileBand& band) {
    MmrfRxRouteTruth route;
    route.band = band.band;
    route.calIndex = band.rxRoute;
    route.lowKhz = band.dlLowKhz;
    route.highKhz = band.dlHighKhz;
    for (int path = 0; path < 2; ++path) {
        route.lossDb[path] = kRxLossDb[path] + kRxLossSpreadDb * SignedUnit(seed, kRxLoss + path);
        route.lpmDeltaDb[path] = 0.0;
    }
    route.lossSlopeDbPerMHz = kRxSlopeSpreadDbPerMHz * SignedUnit(seed, kRxSlope);
    route.rippleDb = kRxRippleDb;
    for (int step = 0; step < kMmrfGainSteps; ++step) {
        route.gainStepDb[step] = kRxGainErrorSpreadDb * SignedUnit(seed, kRxGain + step);
    }
    return route;
}

MmrfTxRouteTruth DrawTx(std::uint64_t seed, const LteProfileBand& band,
                        std::optional<double> saturationDbm) {
    MmrfTxRouteTruth route;
    route.band = band.band;
    route.calIndex = band.txRoute;
    route.lowKhz = band.ulLowKhz;
    route.highKhz = band.ulHighKhz;
    for (int level = 0; level < 8; ++level) {
        route.paGainDb[level] =
            kTxPaGainDb[level] + kTxPaGainSpreadDb * SignedUnit(seed, kTxGain + level);
    }
    route.gainSlopeDbPerMHz = kTxSlopeSpreadDbPerMHz * SignedUnit(seed, kTxSlope);
    route.rippleDb = kTxRippleDb;
    route.ripplePeriodMHz = 50.0;
    if (saturationDbm) {
        route.saturationDbm = *saturationDbm;
    }
    for (int mode = 0; mode < kMmrfPaModes; ++mode) {
        route.couplerDb[mode] =
            kCouplerDb[mode] + kCouplerSpreadDb * SignedUnit(seed, kTxCoupler + mode);
    }
    route.couplerSlopeDbPerMHz = kCouplerSlopeDbPerMHz;
    return route;
}

// The cell powers (dBm) at which a generation-3 phone measures its type-1 Rx routes (eLNA types
// 0 on both paths, the only kind it has): HPM in LNA modes 0 to 5, LPM in modes 3 to 5.
constexpr int kCaV3HpmCellPowerDbm[] = {-25, -35, -40, -45, -50, -55};
constexpr int kCaV3LpmCellPowerDbm[] = {-45, -50, -55};

// The Rx step area of a generation-3 CA configuration: every route of eLNA type 0, whose step
// table is the one above.
void PutCaV3RxSteps(std::vector<std::uint8_t>& area) {
    namespace cal = QUORCalibrationLibrary;
    cal::LteCaV3RxStepArea steps{};
    cal::LteCaV3Type1StepTable& table = steps.type1[0][0];
    table.count[0] = static_cast<std::uint8_t>(std::size(kCaV3HpmCellPowerDbm));
    table.count[1] = static_cast<std::uint8_t>(std::size(kCaV3LpmCellPowerDbm));
    for (std::size_t i = 0; i < std::size(kCaV3HpmCellPowerDbm); ++i) {
        table.cellPower[0][i] = static_cast<std::int16_t>(32 * kCaV3HpmCellPowerDbm[i]);
    }
    for (std::size_t i = 0; i < std::size(kCaV3LpmCellPowerDbm); ++i) {
        table.cellPower[1][i] = static_cast<std::int16_t>(32 * kCaV3LpmCellPowerDbm[i]);
    }
    if (area.size() >= cal::kLteCaV3RxStepAreaAt + sizeof steps) {
        std::memcpy(area.data() + cal::kLteCaV3RxStepAreaAt, &steps, sizeof steps);
    }
}

// The CA configuration of the truth's LTE routes: the bands in the profile's order, each with
// the verify indices of its routes.
std::vector<capability::LteCaV3Band> CaBandsOf(const MmrfTruth& mmrf) {
    std::vector<capability::LteCaV3Band> bands;
    for (const LteProfileBand& profileBand : kBands) {
        capability::LteCaV3Band band;
        band.band = profileBand.band;
        for (const auto& [key, route] : mmrf.tx) {
            if (key.first == kLteRat && route.band == band.band) {
                band.txRoutes.push_back(key.second);
            }
        }
        for (const auto& [key, route] : mmrf.rx) {
            if (key.first == kLteRat && route.band == band.band) {
                band.rxRoutes.push_back(key.second);
            }
        }
        bands.push_back(band);
    }
    return bands;
}

// Every band of the phone's band map has the feature of a band map word (DPD, CIM3): that
// band map is the same.
void GiveEveryBand(int handle, const std::array<std::uint32_t, 2>& bandMap, std::size_t word) {
    capability::CapabilityProfile words = capability::Profile(handle);
    words.lte[kLteFirstCapabilityWord + word] = bandMap[0];
    words.lte[kLteFirstCapabilityWord + word + 1] = bandMap[1];
    capability::SetProfile(handle, words);
}

void DescribeCapability(int handle, const MmrfTruth& mmrf, int maxCapId) {
    capability::LtePhone phone;
    phone.generation = kGeneration;
    // Without the CA support word: the traditional flow would run the CA Rx gain item first.
    phone.caSupport = false;
    phone.bandMap = {0, 0};
    const std::vector<capability::LteCaV3Band> bands = CaBandsOf(mmrf);
    for (std::size_t index = 0; index < bands.size(); ++index) {
        phone.bandMap[index / 32] |= 1u << (index % 32);
    }
    phone.calibrationItems = {
        {kLteItemFrequencyBasedTpc, 1},
        {kLteItemTemperatureInfo, 1},
        {kLteItemCapIdCalibration, capability::Capable(static_cast<std::uint32_t>(maxCapId))},
        {kLteItemDpdSupport, capability::Capable(kDpdGeneration)},
        {kLteItemEtModuleSupport, capability::Capable(kEtGeneration)},
    };
    // The extended layout, which carries the Rx step area after its route rows.
    phone.extendedRouteTable = true;
    phone.caArea = capability::LteCaV3Area(bands);
    PutCaV3RxSteps(phone.caArea);
    phone.olderCaArea = capability::LteCaV3OlderArea(bands);
    capability::Describe(handle, phone);
    GiveEveryBand(handle, phone.bandMap, kLteDpdBandMapWord);
    capability::SetMmrfItem(handle, kMmrfItemToolUsage, capability::Capable(kLteRatMap));
}

// The first CA generation's phone: the CA support word without a generation; its bands
// numbered by band number - 1, each band's Rx route its single-band CA route.
void DescribeCaCapability(int handle, const MmrfTruth& mmrf, int maxCapId) {
    capability::LtePhone phone;
    phone.bandMap = {0, 0};
    const std::vector<capability::LteCaV3Band> bands = CaBandsOf(mmrf);
    for (const capability::LteCaV3Band& band : bands) {
        const unsigned index = band.band - 1u;
        phone.bandMap[index / 32] |= 1u << (index % 32);
        lte_fhc_ca::SetCaRoutes(handle, band.band,
                                std::vector<int>(band.rxRoutes.begin(), band.rxRoutes.end()));
    }
    phone.calibrationItems = {
        {kLteItemGenerationVersion, kFirstCaGenerationWord},
        {kLteItemCaEna, capability::Capable(0)},
        {kLteItemHrmSupport, capability::Capable(0)},
        {kLteItemCoexistenceSupport, capability::Capable(0)},
        {kLteItemFrequencyBasedTpc, 1},
        {kLteItemTemperatureInfo, 1},
        {kLteItemCapIdCalibration, capability::Capable(static_cast<std::uint32_t>(maxCapId))},
    };
    phone.caArea = capability::LteCaArea(bands, kCaLnaModeMask, kCaGainUpperDb);
    capability::Describe(handle, phone);
    // The first command generation's DPD: the DPD band map and the LTE bits of the multi-mode
    // RF DPD ratmap, no DPD support word; and CIM3 on every band (its band map and the LTE
    // bits of its ratmap).
    GiveEveryBand(handle, phone.bandMap, kLteDpdBandMapWord);
    GiveEveryBand(handle, phone.bandMap, kLteCim3BandMapWord);
    // Band 7 has the HRM and the filter-mode paths too.
    capability::CapabilityProfile words = capability::Profile(handle);
    const unsigned pathIndex = kPathBand - 1u;
    for (const std::size_t map : {kLteHrmBandMapWord, kLteCoexistenceBandMapWord}) {
        words.lte[kLteFirstCapabilityWord + map + pathIndex / 32] |= 1u << (pathIndex % 32);
    }
    capability::SetProfile(handle, words);
    capability::SetMmrfItem(handle, kMmrfItemToolUsage, capability::Capable(kLteRatMap));
    capability::SetMmrfItem(handle, kMmrfItemRatmapDpdCal, capability::Capable(kLteRatMap));
    capability::SetMmrfItem(handle, kMmrfItemRatmapCim3Cal, capability::Capable(kLteRatMap));
}

// The gain-step block of one power mode (0 HPM, 1 LPM) of a V7 phone.
std::vector<std::uint8_t> V7GainSteps(int powerMode) {
    QUORCalibrationLibrary::MmrfRxGainStepTable table{};
    const int steps = powerMode == 0 ? kV7HpmSteps : kV7LpmSteps;
    const int firstSlot = powerMode == 0 ? 0 : kV7LpmFirstSlot;
    const int firstDbm = powerMode == 0 ? kV7HpmFirstDbm : kV7LpmFirstDbm;
    table.scStepCount = static_cast<std::uint8_t>(steps);
    for (int k = 0; k < steps; ++k) {
        const int slot = firstSlot + k;
        table.sc[k].dlPower = static_cast<std::int16_t>(32 * (firstDbm + kV7StepDb * k));
        table.sc[k].eLna = static_cast<std::uint8_t>(slot / 3);
        table.sc[k].iLna = static_cast<std::uint8_t>(slot % 3);
        table.sc[k].slot = static_cast<std::uint8_t>(slot);
    }
    std::vector<std::uint8_t> bytes(sizeof table);
    std::memcpy(bytes.data(), &table, sizeof table);
    return bytes;
}

// The generation-5 phone: the V7 CA configuration of the truth's LTE routes (fixed record: no
// dynamic query, the plain route size), in the profile's band order.
void DescribeV7Capability(int handle, const MmrfTruth& mmrf, int maxCapId, int rat) {
    if (rat == kLteRat) {
        capability::LtePhone phone;
        phone.generation = kV7Generation;
        phone.caSupport = false;
        phone.bandMap = {0, 0};
        phone.calibrationItems = {
            {kLteItemTemperatureInfo, 1},
            {kLteItemCapIdCalibration, capability::Capable(static_cast<std::uint32_t>(maxCapId))},
            {kLteItemTasSupport, kLteTasSupportBit},
        };
        capability::Describe(handle, phone);
    } else {
        capability::NrPhone phone;
        phone.generation = kNrV7Generation;
        capability::Describe(handle, phone);
    }
    capability::CapabilityProfile words = capability::Profile(handle);
    auto& arrays = words.caV7[static_cast<std::size_t>(rat)];
    for (auto& array : arrays) {
        array.clear();
    }
    // The entries in their little-endian layouts: a band {band, Rx only, SUL}, a Tx route
    // {band, route, bandwidth count, 0, four bandwidths}, an Rx type-1 route {band, route}.
    using dynamic::Append;
    for (const LteProfileBand& band : kBands) {
        Append(&arrays[kV7Bands], band.band);
        Append(&arrays[kV7Bands], std::uint16_t{0});
        for (const auto& [key, route] : mmrf.tx) {
            if (key.first == rat && route.band == band.band) {
                Append(&arrays[kV7TxRoutes], band.band);
                Append(&arrays[kV7TxRoutes], key.second);
                Append(&arrays[kV7TxRoutes], std::uint16_t{1});
                Append(&arrays[kV7TxRoutes], std::uint16_t{0});
                Append(&arrays[kV7TxRoutes],
                       std::array<std::uint32_t, 4>{{kV7BandwidthKhz, 0, 0, 0}});
                // Each Tx route synchronises on its band's Rx route, on either RAT's phone.
                Append(&arrays[kV7SyncRoutes], band.band);
                Append(&arrays[kV7SyncRoutes], key.second);
                Append(&arrays[kV7SyncRoutes], band.rxRoute);
            }
        }
        for (const auto& [key, route] : mmrf.rx) {
            if (key.first == rat && route.band == band.band) {
                Append(&arrays[kV7RxType1Routes], band.band);
                Append(&arrays[kV7RxType1Routes], key.second);
            }
        }
    }
    arrays[kV7HpmBlock] = V7GainSteps(0);
    arrays[kV7LpmBlock] = V7GainSteps(1);
    capability::SetProfile(handle, words);
    capability::SetMmrfItem(handle, kMmrfItemToolUsage,
                            capability::Capable(rat == kLteRat ? kLteRatMap : kNrRatMap));
    // The phone's crystal is calibrated by the multi-mode AFC through the AFC setting's read
    // and write of the second AFC version, no 32 kHz-less crystal: the NR phone on the
    // multi-mode single tone, the LTE phone on the LTE one.
    capability::SetMmrfItem(handle, kMmrfItemAfcNvram, capability::Capable(kMmAfcVersion));
    if (rat != kLteRat) {
        capability::SetMmrfItem(handle, kMmrfItemMmAfc, capability::Capable(1));
    }
}

// A V7 phone's TAS verify list of one RAT: per band one entry per antenna state, each with its
// Tx car kit, Rx main on the band's car kit and the diversity path on its own, so the TAS test
// forces each state in turn and measures the band's routes through it.
struct TasVerifyState {
    std::uint8_t state;
    std::uint8_t txCarkit;
};
void DescribeV7TasVerifyList(int handle, std::size_t list,
                             std::initializer_list<TasVerifyState> states) {
    struct Entry {  // the phone's 18-byte entry
        std::uint16_t band, txRoute, rxRoute;
        std::uint8_t state[2];
        std::uint8_t tx[3], rxMain[3], rxDiversity[3];  // path logic, antenna, car kit
        std::uint8_t spare;
    };
    static_assert(sizeof(Entry) == 18, "the phone's entry size");
    dynamic::DynamicProfile profile = dynamic::Profile(handle);
    dynamic::Rows& rows = profile.tasVerifyLists[list];
    rows.clear();
    capability::SetMmrfItem(handle, kMmrfItemQueryTasVerifyList, capability::Capable(0));
    for (const LteProfileBand& band : kBands) {
        for (const TasVerifyState& s : states) {
            const auto carkit = static_cast<std::uint8_t>(kV7Carkit);
            const auto diversity = static_cast<std::uint8_t>(kV7DiversityCarkit);
            dynamic::Append(&rows, Entry{band.band,
                                         band.txRoute,
                                         band.rxRoute,
                                         {s.state, s.state},
                                         {0, 1, s.txCarkit},
                                         {0, 1, carkit},
                                         {0, 2, diversity},
                                         0});
        }
    }
    dynamic::SetProfile(handle, profile);
}

// The LTE V7 phone's list: the home state (0, 0) and the swapped state (1, 1), both sending
// on the band's car kit.
void DescribeLteV7TasVerifyList(int handle) {
    const auto carkit = static_cast<std::uint8_t>(kV7Carkit);
    DescribeV7TasVerifyList(handle, kLteTasVerifyList, {{0, carkit}, {1, carkit}});
}

// The NR V7 phone's list: the home state (0, 0) sending on the band's car kit and states
// (1, 1) and (2, 2) sending from its SRS antennas, each on the antenna's car kit, so each
// state's Tx step goes out through a port of its own.
void DescribeNrV7TasVerifyList(int handle) {
    DescribeV7TasVerifyList(
        handle, kNrTasVerifyList,
        {{0, static_cast<std::uint8_t>(kV7Carkit)}, {1, kNrSrsCarkits[0]}, {2, kNrSrsCarkits[1]}});
}

// The LTE V7 phone's ports under the two names its items give a band: the band number (the
// calibration items) and band number - 1 (the step-mode test). Tx and Rx main stay on car kit
// 0; the diversity path is on car kit 1, whose Rx and diversity port types both reach the
// diversity antenna's tester port. Returns the diversity car kit.
void WireV7DiversityCarkit(Bench& bench, SimRat rat, int name) {
    const int diversityPort = kPorts[kPortTypeRxDiversity].second;
    WireProfilePort(bench, rat, name, kV7DiversityCarkit, kPortTypeRxDiversity, diversityPort);
    bench.RfPorts().SetPort(rat, name, kV7DiversityCarkit, kPortTypeRx, diversityPort, kAnyHandle);
}

int WireLteV7DiversityCarkit(Bench& bench, const LteProfileBand& band) {
    for (const int name : {static_cast<int>(band.band), band.band - 1}) {
        if (name != band.band) {
            for (const auto& [type, port] : kPorts) {
                WireProfilePort(bench, SimRat::kLte, name, kV7Carkit, type, port);
            }
        }
        WireV7DiversityCarkit(bench, SimRat::kLte, name);
    }
    return kV7DiversityCarkit;
}

// The NR V7 phone's diversity path on a car kit of its own, under the band number its items
// name the ports by, so that a test opening each path's car kit hears both antennas. Returns
// the diversity car kit.
int WireNrV7DiversityCarkit(Bench& bench, const LteProfileBand& band) {
    WireV7DiversityCarkit(bench, SimRat::kNr, band.band);
    return kV7DiversityCarkit;
}

// The NR V7 phone's Rx-to-Tx route pairs: each band's Rx route is served by that band's one Tx
// route, so a list-mode test triggers every band's downlink from its own uplink.
void DescribeNrV7RoutePairs(int handle) {
    mmrf_routes::RouteProfile routes = mmrf_routes::Profile(handle);
    routes.txRoutesByRx.clear();
    for (const LteProfileBand& band : kBands) {
        routes.txRoutesByRx.push_back({band.rxRoute, {band.txRoute}});
    }
    mmrf_routes::SetProfile(handle, routes);
}

}  // namespace

bool ApplyLtePhoneProfile(Bench& bench, int handle, const std::string& name) {
    const bool firstCa = name == "LteCa";
    const bool weakSrs = name == "NrV7WeakSrs";
    const bool nr = name == "NrV7" || name == "NrV7BadPa" || weakSrs;
    const bool v7 = name == "LteV7" || name == "LteV7BadPa" || nr;
    const bool badPa = name == "LteCaV3BadPa" || name == "LteV7BadPa" || name == "NrV7BadPa";
    if ((name != "LteCaV3" && !badPa && !firstCa && !v7) || bench.Phone(handle) == nullptr) {
        return false;
    }
    PhoneTruth truth = bench.Rf().Truth(handle);
    const std::uint64_t seed = bench.Rf().PhoneSeed(handle);
    const std::optional<double> saturation =
        badPa ? std::optional<double>(kBadPaSaturationDbm) : std::nullopt;
    truth.mmrf.rx.clear();
    truth.mmrf.tx.clear();
    const int rat = nr ? kNrRat : kLteRat;
    for (const LteProfileBand& band : kBands) {
        truth.mmrf.rx[{rat, band.rxRoute}] = DrawRx(RouteSeed(seed, band.rxRoute), band);
        truth.mmrf.tx[{rat, band.txRoute}] =
            DrawTx(RouteSeed(seed, band.txRoute), band, saturation);
        if (v7) {
            truth.mmrf.tx[{rat, band.txRoute}].bandwidthsKhz = {kV7BandwidthKhz};
        }
    }
    if (firstCa) {
        // Band 3's CA routes, the receive chains of its two CA combinations, and its NCCA
        // route, whose carriers couple.
        for (const std::uint16_t route : kBand3CaRoutes) {
            MmrfRxRouteTruth rx = DrawRx(RouteSeed(seed, route), kBands[1]);
            rx.calIndex = route;
            rx.nccaCouplingDb = route == kBand3NccaRoute ? kNccaCouplingDb : 0.0;
            truth.mmrf.rx[{kLteRat, route}] = rx;
        }
    }
    if (nr) {
        // The NR phone's own CAP ID sweep spreads over 0 to 255: its crystal's load covers them.
        truth.crystal.maxCapId = kNrMaxCapId;
        for (const LteProfileBand& band : kBands) {
            const std::uint64_t routeSeed = RouteSeed(seed, band.txRoute);
            MmrfTxRouteTruth& route = truth.mmrf.tx[{rat, band.txRoute}];
            route.srsCarkits = {{static_cast<std::uint8_t>(kV7Carkit), 0, 0.0, 0.0}};
            for (std::uint8_t k = 0; k < std::size(kNrSrsCarkits); ++k) {
                route.srsCarkits.push_back(
                    {kNrSrsCarkits[k], static_cast<std::uint8_t>(k + 1),
                     kNrSrsOffsetDb + kNrSrsOffsetSpreadDb * SignedUnit(routeSeed, kSrsOffset + k),
                     kNrSrsSlopeSpreadDbPerMHz * SignedUnit(routeSeed, kSrsSlope + k)});
            }
            if (weakSrs && band.band == kWeakSrsBand) {
                route.srsCarkits.back().offsetDb -= kWeakSrsLossDb;
            }
        }
    }
    bench.Rf().SetTruth(handle, truth);
    // The GSM side's crystal record, from which the handle reads the AFC DAC the LTE items
    // start at.
    SimulatedPhone* phone = bench.Phone(handle);
    PhoneProfile profile = phone->Profile();
    profile.nvramRecords["NVRAM_EF_L1_AFCDATA_LID"].length = 16;
    phone->Apply(profile);
    if (v7) {
        DescribeV7Capability(handle, truth.mmrf, truth.crystal.maxCapId, rat);
        // The carkit map the phone reports names the carkit its ports are wired on, so that a
        // multi-port run routes every band through the same cables as a single-port one (LTE's
        // Tx and Rx lists are the map's first two, NR's the next two).
        capability::CarkitPhone carkits;
        const std::size_t list = nr ? 2 : 0;
        for (const LteProfileBand& band : kBands) {
            for (const auto& [type, port] : kPorts) {
                WireProfilePort(bench, nr ? SimRat::kNr : SimRat::kLte, band.band, kV7Carkit, type,
                                port);
            }
            const auto carkit = static_cast<std::uint8_t>(kV7Carkit);
            const auto diversity = static_cast<std::uint8_t>(
                nr ? WireNrV7DiversityCarkit(bench, band) : WireLteV7DiversityCarkit(bench, band));
            carkits.routes[list].push_back({band.txRoute, band.band, carkit, 0});
            carkits.routes[list + 1].push_back({band.rxRoute, band.band, carkit, diversity});
        }
        capability::Describe(handle, carkits);
        if (nr) {
            for (const LteProfileBand& band : kBands) {
                for (const std::uint8_t carkit : kNrSrsCarkits) {
                    WireProfilePort(bench, SimRat::kNr, band.band, carkit, kPorts[0].first,
                                    kPorts[0].second);
                }
            }
            capability::SetMmrfItem(handle, kMmrfItemSupportEnSrsTxCal, capability::Capable(0));
            DescribeNrV7RoutePairs(handle);
        }
        if (nr) {
            DescribeNrV7TasVerifyList(handle);
        } else {
            DescribeLteV7TasVerifyList(handle);
        }
        capability::SetMmrfItem(handle, kMmrfItemFetchTpcInfo,
                                capability::Capable(kTpcInfoWithOperatingMode));
        return true;
    }
    if (firstCa) {
        DescribeCaCapability(handle, truth.mmrf, truth.crystal.maxCapId);
    } else {
        DescribeCapability(handle, truth.mmrf, truth.crystal.maxCapId);
    }
    // The tester's LTE ports are named by band number - 1, as the Tx power item asks for them;
    // the crystal and Rx gain items ask by the phone's band index (on a first-CA phone the
    // same name). Every band is wired alike, so both names reach the same ports.
    for (std::size_t index = 0; index < std::size(kBands); ++index) {
        for (const auto& [type, port] : kPorts) {
            WireProfilePort(bench, SimRat::kLte, static_cast<int>(index), kCarkit, type, port);
            WireProfilePort(bench, SimRat::kLte, kBands[index].band - 1, kCarkit, type, port);
        }
    }
    return true;
}

}  // namespace quorsim
