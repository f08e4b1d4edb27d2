/*
 * Turns descriptions of phones, one struct per radio technology or feature, into the raw answers
 * the simulated phones give: support answers, records stored under command names, and words and
 * tables of the profile. A Describe call reads the handle's current profile, overwrites the parts
 * it covers and stores the result, so several descriptions add up on one handle and the later one
 * wins where they overlap. The CA area builders touch no profile: they return bytes that a caller
 * can put into an LtePhone before describing it.
 */
#include "quorsim/capability_records.h"

#include <algorithm>
#include <cstring>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace capability {
namespace {

using namespace QUORCalibrationLibrary;

// These positions count from the first item of their array, so each use adds kMmrfFirstItem or
// kLteFirstCalibrationItem. kLteFirstCapabilityItem is the exception, being an index into the LTE
// words themselves.
constexpr std::size_t kMmrfSupportMmCmrInfo = 27;
constexpr std::size_t kMmrfSupportEnDataShared = 39;
constexpr std::size_t kMmrfSupportMmrfAfcNvram = 14;
constexpr std::size_t kMmrfRatmapSupportWm = 8;
constexpr std::size_t kMmrfSupportEnMultiCplCal = 74;
constexpr std::size_t kLteCaSupport = 12;
constexpr std::size_t kLteGenerationVersion = 22;
constexpr std::size_t kLteCaConfigTableExtendRoute = 50;
constexpr std::size_t kLteFirstCapabilityItem = 3;

// Copies the object as it lies in memory, so Record has to be trivially copyable and its layout
// has to be the one the reader of the record expects.
template <typename Record>
std::vector<std::uint8_t> Bytes(const Record& record) {
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// Packs the values back to back in the byte order of the host. Word sets the width of each field:
// two 16-bit values make 4 bytes, two 32-bit values 8.
template <typename Word>
std::vector<std::uint8_t> Words(std::initializer_list<Word> words) {
    std::vector<std::uint8_t> bytes;
    for (const Word word : words) {
        const std::size_t at = bytes.size();
        bytes.resize(at + sizeof word);
        std::memcpy(bytes.data() + at, &word, sizeof word);
    }
    return bytes;
}

// Stores a no as well as a yes, so that a query finds an answer in both cases.
void Support(CapabilityProfile& profile, const char* function, bool present) {
    profile.supportAnswers[function] = present ? kSupported : kNotSupported;
}

}  // namespace

// Replaces the GSM entries and leaves those of other technologies in the profile as they were.
void Describe(int handle, const GsmPhone& phone) {
    CapabilityProfile profile = Profile(handle);
    Support(profile, "QUOR_Rf_GetRFID_r", true);
    Support(profile, "QUOR_Rf_QueryMSCapabilityEx2_r", phone.hasEx2);
    Support(profile, "QUOR_Rf_QueryMSCapabilityEx3_r", phone.hasEx3);
    profile.records["QUOR_Rf_GetRFID_r"] = Words<std::uint32_t>({phone.rfChipId});
    profile.records["QUOR_Rf_QueryMSCapabilityEx2_r"] =
        Words<std::uint32_t>({phone.capability, phone.bandSupport});
    // Zeroed first, so an item the description does not name reads as 0.
    RfMsCapabilityEx3Cnf items{};
    items.capabilityItems = phone.capabilityItems;
    for (const auto& item : phone.calibrationItems) {
        // Item numbers come from the caller. One past the end of the array is dropped without
        // notice, as in the other Describe functions that take calibrationItems.
        if (item.first < 57) {
            items.calibrationItems[item.first] = item.second;
        }
    }
    profile.records["QUOR_Rf_QueryMSCapabilityEx3_r"] = Bytes(items);
    profile.records["QUOR_Rf_GetCalInfoV5_r"] = phone.calibrationSequence;
    SetProfile(handle, profile);
}

void Describe(int handle, const TdscdmaPhone& phone) {
    CapabilityProfile profile = Profile(handle);
    // An absent phone still gets its records; just this option word changes, from 4 to 0.
    profile.records["QUOR_Util_QueryTargetOptionInfo_r"] =
        Words<std::uint32_t>({phone.present ? 0x4u : 0u});
    profile.records["ZEB_CAL_get_chipid_r"] =
        Words<std::uint16_t>({phone.basebandChipId, phone.rfChipId});
    profile.records["ZEB_CAL_get_capability_r"] =
        Words<std::uint16_t>({phone.capability, phone.bandSupport});
    ZebRfCapabilityCnf rf{};
    for (const auto& item : phone.calibrationItems) {
        if (item.first < 9) {
            rf.calibrationItems[item.first] = item.second;
        }
    }
    profile.records["ZEB_GetRfCapability_r"] = Bytes(rf);
    SetProfile(handle, profile);
}

void Describe(int handle, const WcdmaPhone& phone) {
    CapabilityProfile profile = Profile(handle);
    Support(profile, "QUOR_3Grf_GetRFID", true);
    profile.records["QUOR_3Grf_GetRFID_r"] = Words<std::uint32_t>({phone.rfChipId});
    profile.records["QUOR_3Grf_QueryUeCapability_r"] =
        Words<std::uint32_t>({phone.capability, phone.bandSupport, phone.rxdBandSupport,
                              phone.paDriftBandSupport, phone.dpdBandSupport});
    Wcdma3gRfCapabilityCnf rf{};
    for (const auto& item : phone.capabilityItems) {
        if (item.first < 2) {
            rf.capabilityItems[item.first] = item.second;
        }
    }
    for (const auto& item : phone.calibrationItems) {
        if (item.first < 22) {
            rf.calibrationItems[item.first] = item.second;
        }
    }
    profile.records["QUOR_3Grf_GetRfCapability_r"] = Bytes(rf);
    SetProfile(handle, profile);
}

void Describe(int handle, const LtePhone& phone) {
    CapabilityProfile profile = Profile(handle);
    Support(profile, "QUOR_ERf_GetRfCapability_r", true);
    // Starts from zeros, so the LTE words of DefaultProfile go as well. A phone that should keep
    // the DPD words at items 47 and 49 has to name them in calibrationItems.
    profile.lte.fill(0);
    profile.lte[2] = phone.bandMaps ? 1u : 0u;
    if (phone.bandMaps) {
        profile.lte[kLteFirstCapabilityItem] = phone.bandMap[0];
        profile.lte[kLteFirstCapabilityItem + 1] = phone.bandMap[1];
    }
    profile.lte[kLteFirstCalibrationItem + kLteGenerationVersion] = Capable(phone.generation);
    if (phone.caSupport) {
        profile.lte[kLteFirstCalibrationItem + kLteCaSupport] = Capable(0);
    }
    if (phone.extendedRouteTable) {
        profile.lte[kLteFirstCalibrationItem + kLteCaConfigTableExtendRoute] = Capable(0);
    }
    // Applied after the named fields, so an entry here wins: item 22 replaces the generation word
    // set above.
    for (const auto& item : phone.calibrationItems) {
        if (item.first < 67) {
            profile.lte[kLteFirstCalibrationItem + item.first] = item.second;
        }
    }
    // The generation picks the command that the CA area is stored under. Generations 2, 3 and 4
    // have their own; others, such as 1 or 5, use this one.
    const char* areaCommand = "QUOR_ERf_GetCaConfigTable_r";
    switch (phone.generation) {
        case 2:
            areaCommand = "QUOR_ERf_GetCaConfigTableV2_r";
            break;
        case 3:
            areaCommand = "QUOR_ERf_GetCaConfigTableV3Ex_r";
            break;
        case 4:
            areaCommand = "QUOR_ERf_GetCaConfigTableV4_r";
            break;
        default:
            break;
    }
    profile.records[areaCommand] = phone.caArea;
    // Stored whatever the generation is, and empty when the description leaves olderCaArea empty.
    profile.records["QUOR_ERf_GetCaConfigTableV3_r"] = phone.olderCaArea;
    SetProfile(handle, profile);
}

namespace {

// Where a generation-3 layout keeps its band numbers and route rows.
struct CaRowLayout {
    // Offsets in bytes: at from the start of the area to row 0, stride from row to row, bandAt and
    // routesAt from the start of a row. routeRoom counts routes of 2 bytes each.
    std::size_t at, stride, bandAt, routesAt, routeRoom;
};
constexpr std::size_t kCaV3Rows = 25;
constexpr std::size_t kCaV3HeaderBands = 64;
// The numbers fit together: the header takes 64 x 2 = 128 bytes, a Tx row 100 + 208 x 2 = 516, and
// 25 Tx rows end at 128 + 25 x 516 = 13,028, where the Rx rows begin. A change to one of them
// moves the others.
constexpr CaRowLayout kAreaTxRows{128, 516, 2, 100, 208};
constexpr CaRowLayout kAreaRxRows{13028, 804, 2, 68, 368};
// Same check for the older layout: 128 + 25 x 68 = 1,828. Its rows have room for four routes.
constexpr CaRowLayout kOlderTxRows{128, 68, 2, 16, 4};
constexpr CaRowLayout kOlderRxRows{1828, 104, 2, 12, 4};
constexpr std::size_t kCaAreaBytes = sizeof(LteCaConfigArea);
constexpr std::size_t kOlderCaAreaBytes = sizeof(LteCaConfigV3Older);

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Row 2 of the Tx area starts at 128 + 2 x 516 = 1,160, so its count is at 1,160, its band at
// 1,162 and its first route at 1,260.
void PutRow(std::vector<std::uint8_t>& bytes, const CaRowLayout& layout, std::size_t row,
            std::uint16_t band, const std::vector<std::uint16_t>& routes) {
    const std::size_t at = layout.at + row * layout.stride;
    // Routes beyond the room are left out, which keeps the writes inside the row. Six routes in an
    // older row give a count of 4 and the first four routes.
    const std::size_t count = std::min(routes.size(), layout.routeRoom);
    bytes[at] = static_cast<std::uint8_t>(count);
    PutU16(bytes, at + layout.bandAt, band);
    for (std::size_t i = 0; i < count; ++i) {
        PutU16(bytes, at + layout.routesAt + 2 * i, routes[i]);
    }
}

std::vector<std::uint8_t> CaV3Layout(const std::vector<LteCaV3Band>& bands, std::size_t size,
                                     const CaRowLayout& tx, const CaRowLayout& rx) {
    std::vector<std::uint8_t> bytes(size, 0);
    // Bands after the 25th are left out of the header and of both row tables alike.
    const std::size_t count = std::min(bands.size(), kCaV3Rows);
    static_assert(kCaV3Rows <= kCaV3HeaderBands, "every row's band is in the header");
    for (std::size_t i = 0; i < count; ++i) {
        PutU16(bytes, 2 * i, bands[i].band);
        // A band has the same index in the header, the Tx rows and the Rx rows. One without routes
        // still takes its row, with a count of 0.
        PutRow(bytes, tx, i, bands[i].band, bands[i].txRoutes);
        PutRow(bytes, rx, i, bands[i].band, bands[i].rxRoutes);
    }
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> LteCaV3Area(const std::vector<LteCaV3Band>& bands) {
    return CaV3Layout(bands, kCaAreaBytes, kAreaTxRows, kAreaRxRows);
}

std::vector<std::uint8_t> LteCaV3OlderArea(const std::vector<LteCaV3Band>& bands) {
    return CaV3Layout(bands, kOlderCaAreaBytes, kOlderTxRows, kOlderRxRows);
}

// The first CA generation's layout: 6-byte combination records from 2,746 by combination
// number ({band count, band, PCC band, PCC class, SCC band, SCC class}), 21 band entries of
// four slots {band, route, first, last combination} from 4,282, 21 support entries {band, slot
// mask, 0, 0} from 4,618, the LNA mode mask at 4,702 and the seven modes' gain ranges {upper,
// lower} in dB from 4,706.
constexpr std::size_t kCaCombinationsAt = 2746;
// The blocks lie end to end: 2,746 + 256 x 6 = 4,282, then 4,282 + 21 x 16 = 4,618, then 4,618 +
// 21 x 4 = 4,702. One more combination or band entry would run into the next block.
constexpr std::size_t kCaCombinationBytes = 6;
constexpr std::size_t kCaCombinations = 256;
constexpr std::size_t kCaBandTableAt = 4282;
constexpr std::size_t kCaBandEntryBytes = 16;
constexpr std::size_t kCaSlotBytes = 4;
constexpr std::size_t kCaType1Slots = 3;
constexpr std::size_t kCaSupportAt = 4618;
constexpr std::size_t kCaSupportBytes = 4;
constexpr std::size_t kCaLnaModeMaskAt = 4702;
constexpr std::size_t kCaGainRangesAt = 4706;
constexpr std::size_t kCaBandEntries = 21;
constexpr std::size_t kCaLnaModes = 7;

// Three bands with two Rx routes each give combinations 0 to 2 for the single bands and 3 to 5 for
// the pairs: first with second, second with third, third with first. Each band then has slots 0
// and 1 filled and a slot mask of 3.
std::vector<std::uint8_t> LteCaArea(const std::vector<LteCaV3Band>& bands, std::uint8_t lnaModeMask,
                                    std::uint16_t gainUpperDb) {
    std::vector<std::uint8_t> bytes(kCaAreaBytes, 0);
    const std::size_t count = std::min(bands.size(), kCaBandEntries);
    // Single-band combinations first, one per band, then one two-band combination per CA slot.
    std::size_t next = count;
    for (std::size_t i = 0; i < count; ++i) {
        const auto band = static_cast<std::uint8_t>(bands[i].band);
        std::uint8_t* single = bytes.data() + kCaCombinationsAt + kCaCombinationBytes * i;
        single[0] = 1;
        single[1] = band;
        std::uint8_t mask = 0;
        const std::size_t slots = std::min(bands[i].rxRoutes.size(), kCaType1Slots);
        // Slot 0 stands for the band alone and uses combination i. Each later slot takes a new
        // number from next, which starts after the single-band records and so never overwrites
        // one.
        for (std::size_t s = 0; s < slots; ++s) {
            std::size_t combination = i;
            if (s > 0) {
                // Stops when the table is full or when there is no second band to pair with. The
                // slots made so far stay, and the mask names just those.
                if (next >= kCaCombinations || count < 2) {
                    break;
                }
                combination = next++;
                std::uint8_t* pair =
                    bytes.data() + kCaCombinationsAt + kCaCombinationBytes * combination;
                pair[0] = 2;
                pair[1] = band;
                // The class bytes 3 and 5 of the record stay 0.
                pair[2] = band;
                pair[4] = static_cast<std::uint8_t>(bands[(i + s) % count].band);
            }
            std::uint8_t* slot =
                bytes.data() + kCaBandTableAt + kCaBandEntryBytes * i + kCaSlotBytes * s;
            slot[0] = band;
            slot[1] = static_cast<std::uint8_t>(bands[i].rxRoutes[s]);
            // A slot with a single combination has the same first and last number. The table ends
            // at 255, so the number fits the byte.
            slot[2] = static_cast<std::uint8_t>(combination);
            slot[3] = static_cast<std::uint8_t>(combination);
            mask = static_cast<std::uint8_t>(mask | (1u << s));
        }
        // A fourth Rx route is the band's NCCA route, on the band's CA combinations.
        if (bands[i].rxRoutes.size() > kCaType1Slots && mask > 1) {
            std::uint8_t* slot = bytes.data() + kCaBandTableAt + kCaBandEntryBytes * i +
                                 kCaSlotBytes * kCaType1Slots;
            const std::uint8_t* first =
                bytes.data() + kCaBandTableAt + kCaBandEntryBytes * i + kCaSlotBytes;
            slot[0] = band;
            slot[1] = static_cast<std::uint8_t>(bands[i].rxRoutes[kCaType1Slots]);
            // A band's pairs have consecutive numbers, so the range runs from slot 1's combination
            // to the last one handed out. With pairs 8 and 9 the slot reads 8 to 9, and the mask
            // grows from 7 to 15.
            slot[2] = first[2];
            slot[3] = static_cast<std::uint8_t>(next - 1);
            mask = static_cast<std::uint8_t>(mask | (1u << kCaType1Slots));
        }
        bytes[kCaSupportAt + kCaSupportBytes * i] = band;
        bytes[kCaSupportAt + kCaSupportBytes * i + 1] = mask;
    }
    bytes[kCaLnaModeMaskAt] = lnaModeMask;
    // All seven modes get the upper bound, whatever the mask says; the lower bound stays 0.
    for (std::size_t m = 0; m < kCaLnaModes; ++m) {
        PutU16(bytes, kCaGainRangesAt + 4 * m, gainUpperDb);
    }
    return bytes;
}

// Builds the NR record anew, so the DPD words that DefaultProfile put there are gone unless
// calibrationItems names items 7 and 11.
void Describe(int handle, const NrPhone& phone) {
    CapabilityProfile profile = Profile(handle);
    std::vector<std::uint32_t> words(34, 0);
    words[2] = phone.rfChipId;
    words[3] = Capable(phone.generation);
    for (const auto& item : phone.calibrationItems) {
        // Item 30 lands on word 33, the last of the 34. Item 0 overwrites the generation word set
        // above.
        if (item.first < 31) {
            words[3 + item.first] = item.second;
        }
    }
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    profile.records["QUOR_NRf_GetRfCapability_r"] = bytes;
    // LTE (0x30) and NR (0x40) in the world-mode RAT map, bit 8 being NR's.
    profile.mmrf[kMmrfFirstItem + kMmrfRatmapSupportWm] = Capable(0x70);
    SetProfile(handle, profile);
}

// Gives 0 for an array number past the table, so a caller that multiplies by it gets an empty
// array.
std::size_t CaV7EntryBytes(std::size_t array) {
    static constexpr std::size_t kBytes[12] = {4, 12, 12, 24, 4, 10, 610, 610, 6, 28, 1108, 1108};
    return array < 12 ? kBytes[array] : 0;
}

// A fixed pattern that a test can work out again for any position, modulo 256. Array 2, entry 3,
// byte 5 gives 62 + 21 + 5 + 1 = 89.
std::uint8_t CaV7EntryByte(std::size_t array, std::size_t entry, std::size_t byte) {
    return static_cast<std::uint8_t>(array * 31 + entry * 7 + byte + 1);
}

void Describe(int handle, int rat, const CaV7Phone& phone) {
    // The rat is used as an index below, so another value leaves the profile unchanged.
    if (rat != 0 && rat != 1) {
        return;
    }
    CapabilityProfile profile = Profile(handle);
    for (std::size_t k = 0; k < 12; ++k) {
        std::vector<std::uint8_t>& bytes = profile.caV7[rat][k];
        // Drops the former content too: a count of 0 leaves the array empty.
        bytes.assign(phone.counts[k] * CaV7EntryBytes(k), 0);
        for (std::size_t i = 0; i < phone.counts[k]; ++i) {
            for (std::size_t j = 0; j < CaV7EntryBytes(k); ++j) {
                bytes[i * CaV7EntryBytes(k) + j] = CaV7EntryByte(k, i, j);
            }
        }
    }
    profile.caV7GainModeExtension = phone.gainModeExtension;
    profile.caV7BwPartExtension = phone.bwPartExtension;
    SetProfile(handle, profile);
}

void Describe(int handle, const CarkitPhone& phone) {
    CapabilityProfile profile = Profile(handle);
    profile.mmrf[kMmrfFirstItem + kMmrfSupportMmCmrInfo] = Capable(phone.version);
    profile.carkitFlag = phone.flag;
    for (std::size_t i = 0; i < profile.carkitBlock.size(); ++i) {
        profile.carkitBlock[i] = static_cast<std::uint8_t>(i);
    }
    for (std::size_t list = 0; list < 4; ++list) {
        // Lists 0 to 3 take the legacy entries and lists 4 to 7 the route entries. Each is cleared
        // first, so describing the phone again does not append to the old rows.
        profile.carkitLists[list].clear();
        for (const CarkitLegacyEntry& entry : phone.legacy[list]) {
            profile.carkitLists[list].insert(profile.carkitLists[list].end(),
                                             {entry.band, entry.rx, entry.rxd, entry.tx});
        }
        profile.carkitLists[4 + list].clear();
        for (const CarkitRouteEntry& entry : phone.routes[list]) {
            MMRfCarkitRouteEntry raw{entry.route, entry.band, entry.carkit1, entry.carkit2};
            const std::vector<std::uint8_t> bytes = Bytes(raw);
            profile.carkitLists[4 + list].insert(profile.carkitLists[4 + list].end(), bytes.begin(),
                                                 bytes.end());
        }
    }
    SetProfile(handle, profile);
}

void DescribeMultiCplRoutes(int handle, int rat, std::size_t count) {
    if (rat != 0 && rat != 1) {
        return;
    }
    CapabilityProfile profile = Profile(handle);
    std::uint32_t& word = profile.mmrf[kMmrfFirstItem + kMmrfSupportEnMultiCplCal];
    // Or-ed in, so that describing the second rat keeps the first one's bit: rat 0 brings in 0x7,
    // and rat 1 after it makes 0xF. The bits are set even when count is 0.
    word |= 0x3u | (rat == 0 ? 0x4u : 0x8u);
    profile.multiCplRoutes[rat].clear();
    for (std::size_t i = 0; i < count; ++i) {
        // The rows follow from their index: row 45 holds 45, then 1 + 45 % 40 = 6, then the bytes
        // 45, 1 and 2.
        MMRfMultiCplRouteEntry entry{static_cast<std::uint16_t>(i),
                                     static_cast<std::uint16_t>(1 + i % 40),
                                     {static_cast<std::uint8_t>(i), 1, 2},
                                     0};
        const std::vector<std::uint8_t> bytes = Bytes(entry);
        profile.multiCplRoutes[rat].insert(profile.multiCplRoutes[rat].end(), bytes.begin(),
                                           bytes.end());
    }
    SetProfile(handle, profile);
}

void DescribeShareRoutes(int handle, const std::vector<std::array<std::uint16_t, 4>>& rows) {
    CapabilityProfile profile = Profile(handle);
    // The support word is set along with the rows, even when the list is empty.
    profile.mmrf[kMmrfFirstItem + kMmrfSupportEnDataShared] = Capable(0);
    profile.shareRoutes = rows;
    SetProfile(handle, profile);
}

void DescribeAfcSetting(int handle, std::uint32_t version,
                        const std::array<std::uint32_t, 5>& values) {
    CapabilityProfile profile = Profile(handle);
    // The version travels in the support word, while the five values are kept apart in afcSetting.
    profile.mmrf[kMmrfFirstItem + kMmrfSupportMmrfAfcNvram] = Capable(version);
    profile.afcSetting = values;
    SetProfile(handle, profile);
}

}  // namespace capability
}  // namespace quorsim
