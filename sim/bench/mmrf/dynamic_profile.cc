#include "bench/mmrf/dynamic_profile.h"

#include <algorithm>

#include "bench/mmrf/mmrf_truth_draw.h"
#include "bench/model/bench.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"

namespace quorsim {
namespace dynamic {
namespace {

using namespace QUORCalibrationLibrary;  // the interface's row records

// MMRF and LTE capability items that announce the dynamic interfaces.
constexpr std::size_t kMmrfTasVerifyList = 43;
constexpr std::size_t kMmrfDynamicQueryV8 = 65;
constexpr std::size_t kMmrfDynamicQueryV9 = 78;
constexpr std::size_t kMmrfPdGearExtension = 85;
constexpr std::size_t kMmrfAtcV2 = 88;
constexpr std::size_t kMmrfExtraBandInfo = 109;
constexpr std::size_t kMmrfSplitBandInfo = 72;
constexpr std::uint32_t kDornRxType1SplitBands = 25;
constexpr std::size_t kLteGeneration = 22;
constexpr std::size_t kLteDpdSupport = 14;

bool ValidHandle(int handle) {
    return handle >= 0 && handle < kHandleCount;
}

MMTST_VERIFY_IDX_INFO_V9_T VerifyV9(uint16_t vi, uint16_t band, uint8_t cidKind, uint16_t cid,
                                    uint32_t start, uint32_t end) {
    MMTST_VERIFY_IDX_INFO_V9_T row{};
    row.verifyIndex = vi;
    row.band = band;
    row.fe = static_cast<uint16_t>(vi % 4);
    row.feLayoutGroup = static_cast<uint16_t>(band % 3);
    row.rfRoute = 0x100u + vi;
    row.cidKind = cidKind;
    row.cid = cid;
    row.startFrequency = start;
    row.endFrequency = end;
    row.defaultPath = 1;
    return row;
}

MMTST_TX_INFO_V9_T MaxPower(uint16_t vi, uint32_t count, uint32_t firstBandwidth) {
    MMTST_TX_INFO_V9_T row{};
    row.verifyIndex = vi;
    row.count = count;
    for (int i = 0; i < 5; ++i) {
        row.bandwidthKhz[i] = firstBandwidth * static_cast<uint32_t>(i + 1);
        row.maxPower[i] = static_cast<uint16_t>(736 - 32 * i);
    }
    return row;
}

MMTST_ATC_INFO_T Atc(uint16_t vi, uint16_t cid, uint8_t state, uint8_t carkit, uint8_t antenna) {
    MMTST_ATC_INFO_T entry{};
    entry.verifyIndex = vi;
    entry.cid = cid;
    entry.tasState[0] = state;
    entry.tasState[1] = static_cast<uint8_t>(state + 1);
    entry.carkit = carkit;
    entry.antenna = antenna;
    entry.carkit2 = static_cast<uint8_t>(carkit + 1);
    entry.antenna2 = static_cast<uint8_t>(antenna + 1);
    return entry;
}

// A V9 Rx gain-mode record with the given step and used counts.
MMTST_RX_GM_INFO_V9_T GainModeV9(uint8_t head, uint8_t used, uint16_t type1, uint16_t type2) {
    MMTST_RX_GM_INFO_V9_T record{};
    record.bytes[0] = head;
    record.bytes[1] = static_cast<uint8_t>(head + 1);
    record.bytes[2] = used;
    for (int i = 0; i < 9; ++i) {
        for (int b = 0; b < 8; ++b) {
            record.bytes[3 + 8 * i + b] = static_cast<uint8_t>(10 * i + b);
        }
    }
    std::memcpy(record.bytes + 76, &type1, 2);
    for (uint16_t i = 0; i < 9; ++i) {
        const uint16_t a = static_cast<uint16_t>(100 + i);
        std::memcpy(record.bytes + 78 + 2 * i, &a, 2);
        record.bytes[150 + 2 * i] = static_cast<uint8_t>(i);  // RXM mLNA
    }
    std::memcpy(record.bytes + 204, &type2, 2);
    for (uint16_t i = 0; i < 5; ++i) {
        const uint16_t a = static_cast<uint16_t>(200 + i);
        std::memcpy(record.bytes + 206 + 2 * i, &a, 2);
    }
    return record;
}

void SetPhoneCapability(int handle, uint32_t lteGeneration, std::size_t dynamicItem) {
    capability::CapabilityProfile profile = capability::Profile(handle);
    profile.lte[capability::kLteFirstCalibrationItem + kLteGeneration] =
        capability::Capable(lteGeneration);
    profile.mmrf[capability::kMmrfFirstItem + dynamicItem] = capability::Capable(0);
    profile.mmrf[capability::kMmrfFirstItem + kMmrfTasVerifyList] = capability::Capable(0);
    profile.mmrf[capability::kMmrfFirstItem + kMmrfExtraBandInfo] = capability::Capable(1);
    if (lteGeneration == 7) {
        profile.mmrf[capability::kMmrfFirstItem + kMmrfAtcV2] = capability::Capable(0);
        // Four first-list and two second-list PD points.
        profile.mmrf[capability::kMmrfFirstItem + kMmrfPdGearExtension] =
            1u | (4u << 2) | (2u << 10);
    } else {
        profile.lte[capability::kLteFirstCalibrationItem + kLteDpdSupport] = capability::Capable(5);
    }
    capability::SetProfile(handle, profile);
}

}  // namespace

DynamicProfile ElvaProfile() {
    DynamicProfile p;
    std::map<uint32_t, Rows>& l = p.lists[0];
    for (const MMTST_TRX_BAND_INFO_T band :
         {MMTST_TRX_BAND_INFO_T{1, 0, 0}, {3, 0, 0}, {7, 0, 0}, {29, 1, 0}}) {
        Append(&l[0], band);
    }
    Append(&l[1], VerifyV9(10, 1, 0, 100, 1920000, 1980000));
    Append(&l[1], VerifyV9(11, 3, 0, 101, 1710000, 1785000));
    Append(&l[1], VerifyV9(12, 7, 1, 102, 2500000, 2570000));  // an RSE CID: no calibration unit
    Append(&l[1], VerifyV9(13, 7, 0, 103, 2500000, 2570000));  // no Tx info row: no unit
    Append(&l[2], VerifyV9(20, 1, 0, 200, 2110000, 2170000));
    Append(&l[2], VerifyV9(21, 3, 0, 201, 1805000, 1880000));
    Append(&l[2], VerifyV9(22, 29, 2, 202, 717000, 728000));
    Append(&l[9], MaxPower(10, 2, 10000));
    Append(&l[9], MaxPower(11, 7, 5000));  // more bandwidths than the row holds
    Append(&l[9], MaxPower(12, 1, 20000));
    // The pairing rows lead with the band of the pair.
    Append(&l[5], MMTST_TX_RX_VERIFY_INFO_V9_T{1, 10, 20});
    Append(&l[5], MMTST_TX_RX_VERIFY_INFO_V9_T{3, 11, 21});
    Append(&l[6], MMTST_RX_TX_VERIFY_INFO_V9_T{1, 20, 10});
    Append(&l[6], MMTST_RX_TX_VERIFY_INFO_V9_T{3, 21, 11});
    Append(&l[8], MMTST_CID_BLK_INFO_TX_BW_V9_T{100, {}, {1, 2, 3, 4, 5}});
    Append(&l[8], MMTST_CID_BLK_INFO_TX_BW_V9_T{101, {}, {11, 12, 13, 14, 15}});
    Append(&l[7], MMTST_CID_BLK_INFO_RX_V9_T{200, 7});
    Append(&l[16], MMTST_RX_ELNA_INFO_V9_T{200, 3, 4});
    Append(&l[17], GainModeV9(1, 3, 9, 5));
    Append(&l[17], GainModeV9(2, 0, 4, 2));
    Append(&l[18], GainModeV9(3, 9, 12, 7));  // counts above the record's room
    // The TAS gain list of CID 200's eLNA pair: HPM gain steps 2, 5 and 7.
    Append(&l[24], MMTST_RX_TAS_CAL_GAIN_INFO_V9_T{{3, 4, 0}, 3, {2, 5, 7, 0}});
    MMTST_MRX_CAL_INFO_T mrx{};
    const uint8_t flags[10] = {1, 1, 3, 2, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        mrx.entries[i] = {static_cast<uint16_t>(300 + i), flags[i], 0};
    }
    Append(&l[23], mrx);
    Append(&l[25], MMTST_TRX_CALDATA_VERSION_INFO_T{1, 2, {}});
    Append(&l[25], MMTST_TRX_CALDATA_VERSION_INFO_T{4, 1, {}});
    Append(&l[25], MMTST_TRX_CALDATA_VERSION_INFO_T{1, 3, {}});  // the later record wins

    std::map<uint32_t, Rows>& n = p.lists[1];
    for (std::map<uint32_t, Rows>* lists : {&l, &n}) {
        for (const MMTST_CALDATA_TYPE_MAP_T pair :
             {MMTST_CALDATA_TYPE_MAP_T{0, 0}, {1, 2}, {4, 1}}) {
            Append(&(*lists)[26], pair);
        }
    }
    Append(&n[0], MMTST_TRX_BAND_INFO_T{78, 0, 0});
    Append(&n[0], MMTST_TRX_BAND_INFO_T{80, 0, 1});  // SUL: no Rx

    for (uint32_t rat = 0; rat < 2; ++rat) {
        MMTST_TRX_BAND_INFO_T duplex{static_cast<uint16_t>(rat == 0 ? 1 : 78), 1, 0};
        Append(&p.bandInfo[rat][0], duplex);
        p.bandInfo[rat][1] = Rows(84 * 2, static_cast<uint8_t>(rat + 1));
    }

    using Key = std::tuple<uint32_t, uint16_t, uint32_t>;
    Append(&p.atc[Key{0, 1, 0}], Atc(10, 100, 0, 2, 0));
    Append(&p.atc[Key{0, 1, 0}], Atc(14, 0, 2, 3, 1));  // CID 0
    Append(&p.atc[Key{0, 3, 0}], Atc(11, 101, 0, 2, 0));
    Append(&p.atc[Key{0, 7, 0}], Atc(13, 103, 0, 2, 0));
    Append(&p.atc[Key{0, 1, 2}], Atc(20, 200, 4, 4, 1));
    Append(&p.atc[Key{0, 3, 2}], Atc(21, 0, 4, 4, 1));  // CID 0
    Append(&p.atc[Key{0, 29, 2}], Atc(22, 202, 4, 6, 2));
    Append(&p.atc[Key{1, 78, 0}], Atc(30, 300, 0, 8, 0));
    Append(&p.atc[Key{1, 78, 2}], Atc(31, 301, 1, 9, 1));
    Append(&p.atc[Key{1, 80, 0}], Atc(32, 302, 0, 8, 0));
    return p;
}

DynamicProfile DornProfile() {
    DynamicProfile p;
    std::map<uint32_t, Rows>& l = p.lists[0];
    Append(&l[0], MMTST_TRX_BAND_INFO_T{1, 0, 0});
    Append(&l[0], MMTST_TRX_BAND_INFO_T{3, 0, 0});
    MMTST_VERIFY_IDX_SX_INFO_V8_T tx{1, 1, 2, 0, 8, 10, 1920000, 1980000, 1, 21, 22, 0, 24, 0};
    Append(&l[1], tx);
    tx.verifyIndex = 2;
    tx.band = 3;
    Append(&l[1], tx);  // no maximum-power row
    MMTST_VERIFY_IDX_SX_INFO_V8_T rx{5, 1, 3, 1, 0, 0, 2110000, 2170000, 1, 0, 0, 0, 0, 0};
    Append(&l[2], rx);
    MMTST_VERIFY_IDX_SX_PAIR_INFO_V8_T pair{};
    pair.verifyIndex = 7;
    pair.band = 1;
    pair.defaultPath = 1;
    Append(&l[3], pair);
    pair.verifyIndex = 8;  // no pairing row names it
    Append(&l[3], pair);
    Append(&l[9], MMTST_TRX_ROUTE_PARING_INFO_V8_T{0, 1, 5});
    Append(&l[9], MMTST_TRX_ROUTE_PARING_INFO_V8_T{0, 1, 7});
    Append(&l[13], MaxPower(1, 2, 10000));
    Append(&l[14], MMTST_GetTxVerifyInfo_Element_V8_T{5, 1});

    MMTST_TX_INFO_V8_T txInfo{};
    txInfo.calIndex = 30;
    txInfo.band = 1;
    txInfo.bandwidthCount = 3;
    txInfo.entryCount = 2;
    for (uint16_t i = 0; i < 5; ++i) {
        txInfo.bandwidthKhz[i] = 5000u * (i + 1u);
        txInfo.entries[i] = {i, static_cast<uint16_t>(10 + i)};
    }
    txInfo.lowerFrequency = 1920000;
    txInfo.upperFrequency = 1980000;
    Append(&l[4], txInfo);
    txInfo.calIndex = 31;
    txInfo.band = 3;
    txInfo.lowerFrequency = 1710000;
    txInfo.upperFrequency = 1785000;
    txInfo.bandwidthCount = 7;  // more than the row holds
    txInfo.entryCount = 1;
    Append(&l[4], txInfo);
    Append(&l[12], MMTST_ROUTE_BLK_INFO_TX_BW_V8_T{30, {}, {1, 2, 3, 4, 5}});

    MMTST_RX_T1_INFO_V8_T rx1{};
    rx1.calIndex = 40;
    rx1.band = 1;
    rx1.lowerFrequency = 2110000;
    rx1.upperFrequency = 2170000;
    rx1.entryCount = 2;
    rx1.furtherValue = 77;
    Append(&l[5], rx1);
    Append(&l[10], MMTST_ROUTE_BLK_INFO_T{40, 9});
    MMTST_RX_T2_INFO_V8_T rx2{};
    rx2.calIndex = 50;
    rx2.band = 1;
    rx2.entryCount = 8;  // more than the row holds
    rx2.values[0] = 62;
    rx2.values[1] = 64;
    Append(&l[6], rx2);
    Append(&l[11], MMTST_ROUTE_BLK_INFO_T{50, 6});

    MMTST_RX_GM_INFO_V8_T gm{};
    const uint16_t counts[4] = {12, 50, 0, 0};
    std::memcpy(gm.bytes + 370, counts, sizeof counts);
    Append(&l[7], gm);
    Append(&l[8], gm);
    l[20] = Rows(12, 0x20);  // one DPD calibration-data row, loaded only on request
    return p;
}

namespace {

// The phone answers the profile and its truth holds the routes the profile describes.
void UseProfilePhone(Bench& bench, int handle, int generation, const DynamicProfile& profile) {
    SetProfile(handle, profile);
    if (ValidHandle(handle)) {
        RfModel& rf = bench.Rf();
        PhoneTruth truth = rf.Truth(handle);
        DescribeMmrfRoutes(&truth, rf.PhoneSeed(handle), profile, generation);
        rf.SetTruth(handle, truth);
    }
}

}  // namespace

void UseDornPhone(int handle) {
    UseDornPhone(Bench::Instance(), handle);
}

void UseDornPhone(Bench& bench, int handle) {
    SetPhoneCapability(handle, 6, kMmrfDynamicQueryV8);
    UseProfilePhone(bench, handle, 6, DornProfile());
}

void UseElvaPhone(int handle) {
    UseElvaPhone(Bench::Instance(), handle);
}

void UseElvaPhone(Bench& bench, int handle) {
    SetPhoneCapability(handle, 7, kMmrfDynamicQueryV9);
    UseProfilePhone(bench, handle, 7, ElvaProfile());
}

void UseElvaNrRoutes(int handle) {
    UseElvaNrRoutes(Bench::Instance(), handle);
}

void UseElvaNrRoutes(Bench& bench, int handle) {
    DynamicProfile profile = Profile(handle);
    const std::map<uint32_t, Rows>& l = profile.lists[0];
    std::map<uint32_t, Rows>& n = profile.lists[1];
    Append(&n[0], MMTST_TRX_BAND_INFO_T{1, 0, 0});
    Append(&n[1], VerifyV9(50, 1, 0, 500, 1920000, 1980000));
    Append(&n[2], VerifyV9(60, 1, 0, 600, 2110000, 2170000));
    Append(&n[9], MaxPower(50, 2, 10000));
    Append(&n[5], MMTST_TX_RX_VERIFY_INFO_V9_T{1, 50, 60});
    Append(&n[6], MMTST_RX_TX_VERIFY_INFO_V9_T{1, 60, 50});
    Append(&n[8], MMTST_CID_BLK_INFO_TX_BW_V9_T{500, {}, {1, 2, 3, 4, 5}});
    Append(&n[7], MMTST_CID_BLK_INFO_RX_V9_T{600, 7});
    Append(&n[16], MMTST_RX_ELNA_INFO_V9_T{600, 3, 4});
    for (const uint32_t list : {17u, 18u, 23u}) {
        const auto lte = l.find(list);
        n[list] = lte != l.end() ? lte->second : Rows{};
    }
    Append(&profile.bandInfo[1][0], MMTST_TRX_BAND_INFO_T{1, 1, 0});
    capability::NrPhone nr;
    nr.generation = 3;
    capability::Describe(handle, nr);
    UseProfilePhone(bench, handle, 7, profile);
}

void UseDornSplitBands(int handle, const std::vector<std::pair<uint32_t, uint32_t>>& subbands) {
    MMTST_SPLIT_BAND_INFO_T row{};
    row.band = 1;
    row.calIndex = 40;
    row.subbandCount = static_cast<int16_t>(std::min<std::size_t>(subbands.size(), 10));
    for (std::size_t k = 0; k < subbands.size() && k < 10; ++k) {
        row.subbands[k][0] = subbands[k].first;
        row.subbands[k][1] = subbands[k].second;
    }
    DynamicProfile profile = Profile(handle);
    Rows& rows = profile.lists[0][kDornRxType1SplitBands];
    rows.clear();
    Append(&rows, row);
    SetProfile(handle, profile);
    capability::CapabilityProfile capability = capability::Profile(handle);
    capability.mmrf[capability::kMmrfFirstItem + kMmrfSplitBandInfo] = capability::Capable(0);
    capability::SetProfile(handle, capability);
}

void SetCalDataTypeMap(int handle, uint32_t rat,
                       const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    if (rat >= 2) {
        return;
    }
    DynamicProfile profile = Profile(handle);
    Rows& rows = profile.lists[rat][26];
    rows.clear();
    for (const auto& [key, value] : pairs) {
        Append(&rows, MMTST_CALDATA_TYPE_MAP_T{key, value});
    }
    SetProfile(handle, profile);
}

void SetProfile(int handle, const DynamicProfile& profile) {
    DynamicProfiles::Instance().Set(handle, profile);
}

DynamicProfile Profile(int handle) {
    return DynamicProfiles::Instance().Get(handle);
}

}  // namespace dynamic

DynamicProfiles& DynamicProfiles::Instance() {
    static DynamicProfiles* profiles = new DynamicProfiles;
    return *profiles;
}

void DynamicProfiles::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (dynamic::DynamicProfile& profile : m_profiles) {
        profile = dynamic::DynamicProfile{};
    }
}

dynamic::DynamicProfile DynamicProfiles::Get(int handle) const {
    if (!dynamic::ValidHandle(handle)) {
        return {};
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_profiles[handle];
}

void DynamicProfiles::Set(int handle, const dynamic::DynamicProfile& profile) {
    if (!dynamic::ValidHandle(handle)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_profiles[handle] = profile;
}

}  // namespace quorsim
