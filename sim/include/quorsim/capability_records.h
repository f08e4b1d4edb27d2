#pragma once
// Record builders of the simulated phone: a test describes what a phone has (generation,
// bands, routes, carkits) in a few lines and the builder writes the records the phone then
// sends, with the support answers of their functions, into the handle's capability profile.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "quorsim/capability.h"

namespace quorsim {
namespace capability {

struct GsmPhone {
    std::uint32_t rfChipId = 0x6295;
    std::uint32_t capability = 0xFFFF;
    std::uint32_t bandSupport = 0x1E;
    bool hasEx2 = true;
    bool hasEx3 = true;
    std::uint16_t capabilityItems = 0x1FFF;
    std::map<std::size_t, std::uint16_t> calibrationItems;
    std::vector<std::uint8_t> calibrationSequence;  // up to 648 bytes
};
void Describe(int handle, const GsmPhone& phone);

struct TdscdmaPhone {
    bool present = true;  // option bit 2
    std::uint16_t basebandChipId = 1;
    std::uint16_t rfChipId = 2;
    std::uint16_t capability = 0x13;  // FHC, NSFT, QueryExApi
    std::uint16_t bandSupport = 0x21;
    std::map<std::size_t, std::uint32_t> calibrationItems;
};
void Describe(int handle, const TdscdmaPhone& phone);

struct WcdmaPhone {
    std::uint32_t rfChipId = 0x11;
    std::uint32_t capability = (1u << 17) | 1u;
    std::uint32_t bandSupport = 0x1;
    std::uint32_t rxdBandSupport = 0;
    std::uint32_t paDriftBandSupport = 0;
    std::uint32_t dpdBandSupport = 0;
    std::map<std::size_t, std::uint32_t> capabilityItems;
    std::map<std::size_t, std::uint32_t> calibrationItems;
};
void Describe(int handle, const WcdmaPhone& phone);

struct LtePhone {
    std::uint32_t generation = 5;  // lte_generation_version as Capable(generation)
    bool bandMaps = true;
    std::array<std::uint32_t, 2> bandMap{{0x1, 0}};
    std::map<std::size_t, std::uint32_t> calibrationItems;
    bool extendedRouteTable = false;  // lte_ca_config_table_extend_route
    bool caSupport = true;            // lte_ca_support
    // The CA answer of generations 1, 2, 4 and extended 3 (up to 60,984 bytes), and of
    // generation 3 in its older layout (up to 13,312 bytes).
    std::vector<std::uint8_t> caArea;
    std::vector<std::uint8_t> olderCaArea;
};
void Describe(int handle, const LtePhone& phone);

// The generation-3 CA configuration of an LTE phone: its band list (a band's index is its
// position) and per band its Tx and Rx type-1 routes. The phone answers it in both layouts
// generation 3 has: the area of the extended generation-3 query (band numbers at 0, 25 Tx rows
// of 516 bytes from 128 with the count at 0, the band at 2 and the routes at 100, 25 Rx type-1
// rows of 804 bytes from 13,028 with the routes at 68) and the older 13,312-byte layout of the
// plain query (the same header, Tx groups of 68 bytes from 128 with the routes at 16, Rx
// type-1 groups of 104 bytes from 1,828 with the routes at 12). A band past the 25 rows and
// routes past a row's room (older layout: four each) are left out.
struct LteCaV3Band {
    std::uint16_t band = 0;
    std::vector<std::uint16_t> txRoutes;
    std::vector<std::uint16_t> rxRoutes;
};
std::vector<std::uint8_t> LteCaV3Area(const std::vector<LteCaV3Band>& bands);
std::vector<std::uint8_t> LteCaV3OlderArea(const std::vector<LteCaV3Band>& bands);

// The CA configuration of the first CA generation (lte_ca_support without a generation): each
// band (at most 21) one single-band combination on its first Rx route (slot 0 of its band
// entry), and its second and third Rx routes, when it has them, in the CA slots 1 and 2, each
// with a two-band combination of its own (the band with the next and the one after next of
// the list), and a fourth Rx route in the NCCA slot over those combinations; the slots given
// supported; the LNA modes of the mask calibrated, each with the gain range 0 to gainUpperDb.
std::vector<std::uint8_t> LteCaArea(const std::vector<LteCaV3Band>& bands, std::uint8_t lnaModeMask,
                                    std::uint16_t gainUpperDb);

struct NrPhone {
    std::uint32_t generation = 1;  // generation_version as Capable(generation)
    std::uint32_t rfChipId = 0x50;
    std::map<std::size_t, std::uint32_t> calibrationItems;
};
// Also sets ratmap_support_WM to the LTE and NR RAT bits.
void Describe(int handle, const NrPhone& phone);

// The V7 CA configuration of a RAT (0 LTE, 1 NR): how many entries each of the twelve
// arrays holds; entry bytes follow CaV7EntryByte.
struct CaV7Phone {
    std::array<std::size_t, 12> counts{};
    bool gainModeExtension = false;
    bool bwPartExtension = false;
};
void Describe(int handle, int rat, const CaV7Phone& phone);
std::uint8_t CaV7EntryByte(std::size_t array, std::size_t entry, std::size_t byte);
// Entry sizes of the twelve arrays.
std::size_t CaV7EntryBytes(std::size_t array);

// The carkit report; version 2 to 4 of support_mm_cmr_info makes the phone use the V7 form.
struct CarkitLegacyEntry {
    std::uint8_t band, rx, rxd, tx;
};
struct CarkitRouteEntry {
    std::uint16_t route, band;
    std::uint8_t carkit1, carkit2;
};
struct CarkitPhone {
    std::uint32_t version = 2;
    std::uint8_t flag = 1;
    std::array<std::vector<CarkitLegacyEntry>, 4> legacy;  // GSM, TD-SCDMA, C2K, WCDMA
    std::array<std::vector<CarkitRouteEntry>, 4> routes;   // LTE Tx, LTE Rx, NR Tx, NR Rx
};
void Describe(int handle, const CarkitPhone& phone);

// `count` multi-coupler routes for a RAT (0 LTE, 1 NR): entry i has calibration index i and
// band 1 + i % 40. Sets support_en_multi_cpl_cal bits 0, 1 and the RAT's bit.
void DescribeMultiCplRoutes(int handle, int rat, std::size_t count);

// The shared routes; sets support_en_data_shared.
void DescribeShareRoutes(int handle, const std::vector<std::array<std::uint16_t, 4>>& rows);

// AFC setting version (support_mmrf_afc_nvram) and the values the phone keeps.
void DescribeAfcSetting(int handle, std::uint32_t version,
                        const std::array<std::uint32_t, 5>& values);

}  // namespace capability
}  // namespace quorsim
