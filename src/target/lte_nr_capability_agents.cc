/*
 * Reads the LTE and NR capability records together with the CA tables that belong to them. Each
 * agent runs its query through a lambda that fills the agent's own record and tables, then returns
 * a reference to that record. The generation word in the capability answer decides what is fetched
 * next: LTE generations 1 to 4 fill one flat byte area, while LTE generation 5 and NR generation 1
 * go through GetRfCaV7Config, which fills lists of records by a dynamic or a fixed-size command.
 * The capability must therefore be read and checked before any table. A refused table does not
 * fail the capability query.
 */
#include "target/lte_nr_capability_agents.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/common/text_format.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/mmrf_capability_agent.h"
#include "target/quor_api.h"
#include "target/reported_count.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kTimeoutMs = 3000;
constexpr QUOR_CAPABILITY_REQ_T kLteCapabilityRequest{56, 268};
constexpr QUOR_CAPABILITY_REQ_T kNrCapabilityRequest{4, 124};
constexpr uint32_t kMinimumLteGenerationWord = 12;
constexpr uint32_t kUndefinedRfChipId = 0x7FFFFFFF;

// Indexes into the items of the multi-mode RF capability; GetRfCaV7Config tests just bit 0 of
// each.
constexpr size_t kMmrfItemTstDutRouteSizeVersion = 50;
constexpr size_t kMmrfItemSupportEnDynamicQueryCfg = 52;
constexpr size_t kMmrfItemSupportGainModeExtension = 63;
constexpr size_t kMmrfItemSupportBwPartExtension = 64;

// The order is that of the capabilityItems words. Each map takes two words, the first for bits 0
// to 31 and the second for bits 32 to 63, so index 37 of a map is bit 5 of its [1] word.
const char* const kLteCapabilityItemNames[14] = {"supportBandMap[0]",
                                                 "supportBandMap[1]",
                                                 "supportMipiBandMap[0]",
                                                 "supportMipiBandMap[1]",
                                                 "supportCoexistenceBandMap[0]",
                                                 "supportCoexistenceBandMap[1]",
                                                 "supportDpdBandMap[0]",
                                                 "supportDpdBandMap[1]",
                                                 "supportCim3BandMap[0]",
                                                 "supportCim3BandMap[1]",
                                                 "supportHRMBandMap[0]",
                                                 "supportHRMBandMap[1]",
                                                 "supportNCCAOneElnaBandMap[0]",
                                                 "supportNCCAOneElnaBandMap[1]"};

// The position is the index into calibrationItems. The reserved entries at 51, 52, 56 and 57 hold
// their places so that later names stay aligned; lte_b30_rx_only_support must stay at 58, the
// value of kLteItemB30RxOnlySupport.
const char* const kLteCalibrationItemNames[67] = {"tadc_cal",
                                                  "multi_rat_tadc_bitmap",
                                                  "multi_rat_afc_bitmap",
                                                  "pd_temp_comp",
                                                  "mipi_pa_level_and_cw_num",
                                                  "temperature_info",
                                                  "et_module_support",
                                                  "thermal_sensor_type",
                                                  "tool_usage_setting_support",
                                                  "cap_id_calibration",
                                                  "enable_csr",
                                                  "gps_co_tms_support",
                                                  "lte_ca_support",
                                                  "lte_ca_ena",
                                                  "lte_dpd_support",
                                                  "lte_cim3_support",
                                                  "lte_coexistence_support",
                                                  "lte_hrm_support",
                                                  "fhc_sw_time",
                                                  "nsft_extension",
                                                  "lte_tas_support",
                                                  "fhc_swncca_bypass_check_time",
                                                  "lte_generation_version",
                                                  "lte_rftool_ui_version",
                                                  "additional_palevel_support",
                                                  "lte_elna_support",
                                                  "lte_band2bitmap",
                                                  "lte_ubin_mode_setup",
                                                  "lte_auxadc_read",
                                                  "lte_fhc_rx_measurement_info",
                                                  "lte_fhc_tx_measurement_info",
                                                  "lte_ul256qam_support",
                                                  "lte_max_ulcc_support",
                                                  "lte_force_mode_rxtx_support",
                                                  "report_rx_gain_in_mix_mode",
                                                  "lte_afc_fhc",
                                                  "lte_tx_power_modification",
                                                  "lte_mipi_pa_tuning_support",
                                                  "lte_tx_forward_test",
                                                  "lte_nsft_partial_band_info",
                                                  "lte_tx_config_updt",
                                                  "lte_pa_bias_lab_tunning_support",
                                                  "lte_hpue_route_info",
                                                  "lte_rfde_cal_version",
                                                  "lte_afc_support_v5",
                                                  "lte_rx_config_updt",
                                                  "lte_start_rssi_rx",
                                                  "lte_dpd_performance_check_support",
                                                  "lte_et_special_function_bitmap",
                                                  "lte_dpd_special_function_bitmap",
                                                  "lte_ca_config_table_extend_route",
                                                  "reserved",
                                                  "reserved",
                                                  "lte_low_high_temperature_dc2dc_support",
                                                  "lte_list_mode_cnf_dynamic_support",
                                                  "lte_list_mode_dynamic_route_switch_time_support",
                                                  "reserved",
                                                  "reserved",
                                                  "lte_b30_rx_only_support",
                                                  "lte_tx_sfft_version_info",
                                                  "lte_rx_sfft_version_info",
                                                  "lte_list_mode_default_rx_mask",
                                                  "lte_et_special_function_bitmap_v8",
                                                  "lte_dpd_special_function_bitmap_v8",
                                                  "lte_dpd_otfc_capability",
                                                  "lte_atc_support",
                                                  "lte_cmdline_list_mode_support"};

// Indexed like calibrationItems of the NR record; the length 31 is the bound of the logging loop
// in QueryNrCapability.
const char* const kNrCalibrationItemNames[31] = {"generation_version",
                                                 "fhc_sw_time",
                                                 "fhc_rx_measurement_info",
                                                 "fhc_tx_measurement_info",
                                                 "used_cc_num_info",
                                                 "dpd_support_info",
                                                 "et_support_info",
                                                 "dpd_performance_check_support_info",
                                                 "et_special_function_bitmap",
                                                 "sensitivity_cal_dl_power",
                                                 "nr_sync_free_nsft_info",
                                                 "dpd_special_function_bitmap",
                                                 "rx_ant_mask_updt_info",
                                                 "fr2_rf_self_cal",
                                                 "fr2_support",
                                                 "fr2_dpd_support_info",
                                                 "nr_tx_sfft_version_info",
                                                 "nr_rx_sfft_version_info",
                                                 "nr_fr2_antenna_char_support",
                                                 "nr_multi_cluster_pusch_tx",
                                                 "support_endc_rf_scan_cmd_dyn_struct",
                                                 "fr2_sfft_support",
                                                 "nr_cmdline_list_mode_support",
                                                 "et_special_function_bitmap_v8",
                                                 "dpd_special_function_bitmap_v8",
                                                 "nr_dpd_otfc_capability",
                                                 "fr2_tx_beam_index_conversion_support",
                                                 "nr_atc_support",
                                                 "nr_fr2_bw_scs_special_handle",
                                                 "nr_get_ds_endc_pd_rpt_v8",
                                                 "nr_multicarrier_cmd_support"};

std::string Bits32(uint32_t word) {
    return BitmapToString(word, 0xFFFF, 0xFFFF);
}

// One field copy of the older layout: offset in the group, offset in the area group, size.
struct FieldCopy {
    size_t from;
    size_t to;
    size_t size;
};
// A run of equal groups. Group g is read at olderStart + g * olderStride and written at areaStart
// + g * areaStride; a run of one group has strides of 0 because g stays 0.
struct GroupCopy {
    size_t olderStart, olderStride, areaStart, areaStride, groups;
    std::vector<FieldCopy> fields;
};

// The copy plan for ConvertOlderCaLayout, built on the first call and then shared. Both layouts
// run on from block to block, which gives a check for any edit: the second block ends at 128 + 25
// * 68 = 1828 in the older layout and at 128 + 25 * 516 = 13028 in the area, where the third block
// starts. Bytes 5829 and 6181 of the older layout are not copied.
const std::vector<GroupCopy>& OlderLayoutGroups() {
    // Shared by the runs of 25 and of 5 groups. The fields fill the 14 bytes of an older group,
    // while a group of the area is 70 bytes long, so its last 56 bytes are not written.
    static const std::vector<FieldCopy> kGroupD = {{0, 0, 1}, {1, 1, 3}, {4, 4, 2}, {6, 6, 8}};
    static const std::vector<GroupCopy> kGroups = {
        {0, 0, 0, 0, 1, {{0, 0, 128}}},
        {128,
         68,
         128,
         516,
         25,
         {{0, 0, 1},
          {2, 2, 2},
          {4, 4, 4},
          {8, 36, 8},
          {16, 100, 8},
          {24, 164, 8},
          {32, 228, 32},
          {64, 484, 4}}},
        {1828,
         104,
         13028,
         804,
         25,
         {{0, 0, 1},
          {1, 1, 1},
          {2, 2, 2},
          {4, 4, 8},
          {12, 68, 8},
          {20, 132, 8},
          {28, 196, 64},
          {92, 708, 8},
          {100, 772, 4}}},
        {4428,
         56,
         33128,
         212,
         25,
         {{0, 0, 1},
          {1, 1, 2},
          {4, 10, 2},
          {6, 12, 4},
          {10, 28, 4},
          {14, 44, 2},
          {16, 52, 32},
          {48, 180, 4},
          {52, 196, 4}}},
        {5828, 0, 38428, 0, 1, {{0, 0, 1}}},
        {5830, 14, 38430, 70, 25, kGroupD},
        {6180, 0, 40180, 0, 1, {{0, 0, 1}}},
        {6182, 14, 40182, 70, 5, kGroupD},
        {6252, 0, 40532, 0, 1, {{0, 0, 7060}}},
    };
    return kGroups;
}

// Appends count records of the table's own type, copied from the phone's bytes.
template <typename Entry>
void AppendEntries(std::vector<Entry>* list, const uint8_t* bytes, size_t count) {
    // Copying raw bytes into an object is defined only for trivially copyable types.
    static_assert(std::is_trivially_copyable_v<Entry>, "records are copied as bytes");
    for (size_t i = 0; i < count; ++i) {
        Entry entry;
        // The source is a plain byte buffer, so each record is copied out instead of being read
        // through a cast pointer, which would depend on alignment. Records are taken sizeof(Entry)
        // apart, so the type must have exactly the phone's layout. With a count of 0 the pointer
        // is not read at all.
        std::memcpy(&entry, bytes + i * sizeof(Entry), sizeof(Entry));
        list->push_back(entry);
    }
}

// A count the phone reported, clamped to the room of its record.
size_t Clamped(uint32_t handleId, const char* what, size_t count, size_t room) {
    return ClampReportedCount(handleId, "GetRfCaV7Config", what, count, room);
}

// Turns four parallel arrays into one list of records: entry i takes element i of each array. The
// count is clamped before the loop because it comes from the phone and is used as the index bound
// for all four arrays.
void AppendCombos(uint32_t handleId, const char* what, size_t count, const uint16_t* first,
                  const uint16_t* second, const uint32_t* third, const uint32_t* fourth,
                  std::vector<MmrfRouteFrequencyRecord>* list) {
    count = Clamped(handleId, what, count, kMmrfCaMaxComboEntries);
    for (size_t i = 0; i < count; ++i) {
        list->push_back(MmrfRouteFrequencyRecord{first[i], second[i], third[i], fourth[i]});
    }
}

// Serves both fixed-size record forms; the room for routes and sync routes comes from constants of
// the Record type, so each form is clamped to its own arrays. Entries are added behind what the
// tables already hold, and nothing is cleared here.
template <typename Record>
void AppendFixedRecord(uint32_t handleId, const Record& record, MmrfRfCapabilityTables* tables) {
    AppendEntries(&tables->bands, record.bands[0],
                  Clamped(handleId, "band", record.bandCount, kMmrfCaMaxBands));
    AppendCombos(handleId, "first list", record.list1Count, record.list1First, record.list1Second,
                 record.list1Third, record.list1Fourth, &tables->txRouteFrequencies);
    AppendCombos(handleId, "second list", record.list2Count, record.list2First, record.list2Second,
                 record.list2Third, record.list2Fourth, &tables->rxRouteFrequencies);
    AppendEntries(&tables->txRoutes, record.txRoutes[0],
                  Clamped(handleId, "Tx route", record.txRouteCount, Record::kRouteRoom));
    AppendEntries(
        &tables->rxType1Routes, record.rxType1Routes[0],
        Clamped(handleId, "Rx type-1 route", record.rxType1RouteCount, Record::kRouteRoom));
    AppendEntries(
        &tables->rxType2Routes, record.rxType2Routes[0],
        Clamped(handleId, "Rx type-2 route", record.rxType2RouteCount, Record::kRouteRoom));
    // The record has no count for the blocks: both are taken every time.
    AppendEntries(&tables->blocks, record.blocks[0], 2);
    AppendEntries(&tables->txRxSyncRoutes, record.syncRoutes[0],
                  Clamped(handleId, "sync route", record.syncRouteCount, Record::kSyncRouteRoom));
}

// Works in two commands: the first reports how many entries each array has, the second fills
// buffers allocated to those counts. The tables are touched only after the second command
// succeeded, so a failure leaves them as they were.
bool LoadDynamic(uint32_t handleId, uint32_t rat, uint8_t gainModeExtension,
                 uint8_t bwPartExtension, MmrfRfCapabilityTables* tables) {
    MmrfCaConfigV7DqCounts counts{};
    uint8_t gainModeAnswer = 0;
    uint8_t bwPartAnswer = 0;
    const QUOR_RESULT countResult = ReturnedCalls().QUOR_ERf_GetRfCaConfigV7_DQ_cnt_r(
        static_cast<int>(handleId), kTimeoutMs, &rat, &counts, &gainModeAnswer, &bwPartAnswer);
    if (countResult != 0) {
        // A failed count leaves the counts zero: nothing is asked for.
        LogWarning(handleId, "QUOR_ERf_GetRfCaConfigV7_DQ_cnt_r (%d) %s", countResult,
                   TargetErrorText(countResult));
    }
    // The index k means the same array here, in counts.count, in arrays and in data.arrays, so the
    // order of these sizes must follow the order of the command's arrays.
    static constexpr size_t kEntryBytes[kMmrfCaDynamicArrays] = {
        kMmrfCaBandEntryBytes,       sizeof(MmrfCaComboEntry),  sizeof(MmrfCaComboEntry),
        kMmrfCaTxRouteBytes,         kMmrfCaRxType1RouteBytes,  kMmrfCaRxType2RouteBytes,
        kMmrfCaBlockBytes,           kMmrfCaBlockBytes,         kMmrfCaSyncRouteBytes,
        kMmrfCaExtendedTxRouteBytes, kMmrfCaExtendedBlockBytes, kMmrfCaExtendedBlockBytes};
    // These vectors own the memory that data points into, so they must stay alive and unresized
    // until the entries have been copied out below.
    std::vector<uint8_t> arrays[kMmrfCaDynamicArrays];
    MmrfCaConfigV7DqData data{};
    for (size_t k = 0; k < kMmrfCaDynamicArrays; ++k) {
        data.count[k] = counts.count[k];
        // The cast makes the product a size_t, so it is not formed in a narrower type. The buffer
        // starts as zeros, so entries the phone does not write read as zero.
        arrays[k].assign(static_cast<size_t>(counts.count[k]) * kEntryBytes[k], 0);
        // An array without entries is passed as a null pointer with a count of 0.
        data.arrays[k] = counts.count[k] != 0 ? arrays[k].data() : nullptr;
    }
    // Sent even after a failed count command, then with every count at 0; the result of this
    // command alone decides whether the load succeeded.
    const QUOR_RESULT result = ReturnedCalls().QUOR_ERf_GetRfCaConfigV7_DQ_data_r(
        static_cast<int>(handleId), kTimeoutMs, &rat, &data, gainModeExtension, bwPartExtension);
    if (result != 0) {
        LogWarning(handleId, "QUOR_ERf_GetRfCaConfigV7_DQ_data_r (%d) %s", result,
                   TargetErrorText(result));
        return false;
    }
    // The buffers were sized with kEntryBytes but are walked in steps of sizeof the record type,
    // so the two must agree for each index; a larger record type would read past the end of its
    // buffer. The index, not the order of these lines, ties an array to its list.
    AppendEntries(&tables->bands, arrays[0].data(), counts.count[0]);
    AppendEntries(&tables->txRouteFrequencies, arrays[1].data(), counts.count[1]);
    AppendEntries(&tables->rxRouteFrequencies, arrays[2].data(), counts.count[2]);
    AppendEntries(&tables->rxType1Routes, arrays[4].data(), counts.count[4]);
    AppendEntries(&tables->rxType2Routes, arrays[5].data(), counts.count[5]);
    AppendEntries(&tables->txRxSyncRoutes, arrays[8].data(), counts.count[8]);
    AppendEntries(&tables->txRoutesExtended, arrays[9].data(), counts.count[9]);
    AppendEntries(&tables->txRoutes, arrays[3].data(), counts.count[3]);
    // The extension flag chooses which pair of block arrays is kept: 10 and 11 as extended blocks,
    // or 6 and 7 as plain ones. The first array of a pair goes in first, so with counts of 2 and 2
    // the list holds it at 0 and 1 and the second array at 2 and 3.
    if (gainModeExtension != 0) {
        AppendEntries(&tables->extendedBlocks, arrays[10].data(), counts.count[10]);
        AppendEntries(&tables->extendedBlocks, arrays[11].data(), counts.count[11]);
    } else {
        AppendEntries(&tables->blocks, arrays[6].data(), counts.count[6]);
        AppendEntries(&tables->blocks, arrays[7].data(), counts.count[7]);
    }
    return true;
}

// Both fixed-size commands share this function, with the record type given by the caller and the
// command passed as a function pointer. The name in command serves the warning text.
template <typename Record, typename Call>
bool LoadFixed(uint32_t handleId, uint32_t rat, Call call, const char* command,
               MmrfRfCapabilityTables* tables) {
    // The record is kept on the heap and is freed on both ways out, since the tables receive
    // copies of its entries.
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof(Record));
    const QUOR_RESULT result = call(static_cast<int>(handleId), kTimeoutMs, &rat, record.get());
    if (result != 0) {
        LogWarning(handleId, "%s (%d) %s", command, result, TargetErrorText(result));
        return false;
    }
    AppendFixedRecord(handleId, *record, tables);
    return true;
}

}  // namespace

// A usable generation word gives the generation directly. Without one, CA support alone counts as
// generation 1, and 0 means that no generation is known.
uint32_t GetLteGeneration(const S_LTE_UE_CAPABILITY& capability) {
    const uint32_t word = capability.calibrationItems[kLteItemGenerationVersion];
    if (IsCapable(word)) {
        return CapabilityValue(word);
    }
    return IsCapable(capability.calibrationItems[kLteItemCaSupport]) ? 1 : 0;
}

// Returns 0 when the generation word is not marked capable; there is no second item to fall back
// on as there is for LTE.
uint32_t GetNrGeneration(const S_NR_UE_CAPABILITY& capability) {
    const uint32_t word = capability.calibrationItems[kNrItemGenerationVersion];
    return IsCapable(word) ? CapabilityValue(word) : 0;
}

// Spreads the older, denser layout over the area by the plan above. For group 2 of the second
// block, the field {16, 100, 8} copies 8 bytes from 128 + 2 * 68 + 16 = 280 to 128 + 2 * 516 + 100
// = 1260. The last block ends at 13312 in the older layout and at 47592 in the area, so the
// buffers must be at least that long. Gaps in the area are not written, so the caller must zero it
// beforehand.
void ConvertOlderCaLayout(const uint8_t* older, uint8_t* area) {
    for (const GroupCopy& group : OlderLayoutGroups()) {
        for (size_t g = 0; g < group.groups; ++g) {
            for (const FieldCopy& field : group.fields) {
                std::memcpy(area + group.areaStart + g * group.areaStride + field.to,
                            older + group.olderStart + g * group.olderStride + field.from,
                            field.size);
            }
        }
    }
}

// Chooses one of three commands from the item flags. The dynamic query comes first and wins
// whatever the route-size item says; otherwise that item picks the plain record when its bit 0 is
// clear and the extended one when it is set. The callers below pass rat 0 for LTE and 1 for NR and
// do not use the result.
bool GetRfCaV7Config(uint32_t handleId, const S_MMRF_UE_CAPABILITY& mmrf, uint32_t rat,
                     MmrfRfCapabilityTables* tables) {
    // Reduced to 0 or 1 from bit 0, so an item word of 6 gives 0 and one of 7 gives 1. The two
    // extension flags matter to the dynamic query alone.
    const uint8_t gainModeExtension =
        (mmrf.items[kMmrfItemSupportGainModeExtension] & 1u) != 0 ? 1 : 0;
    const uint8_t bwPartExtension = (mmrf.items[kMmrfItemSupportBwPartExtension] & 1u) != 0 ? 1 : 0;
    if ((mmrf.items[kMmrfItemSupportEnDynamicQueryCfg] & 1u) != 0) {
        return LoadDynamic(handleId, rat, gainModeExtension, bwPartExtension, tables);
    }
    // Raw (both forms): the loader takes the call itself and judges its answer.
    if ((mmrf.items[kMmrfItemTstDutRouteSizeVersion] & 1u) == 0) {
        return LoadFixed<MmrfCaConfigV7>(handleId, rat, &platform::QUOR_ERf_GetRfCaConfigV7_r,
                                         "QUOR_ERf_GetRfCaConfigV7_r", tables);
    }
    return LoadFixed<MmrfCaConfigV7Extended>(handleId, rat, &platform::QUOR_ERf_GetRfCaConfigV7Ex_r,
                                             "QUOR_ERf_GetRfCaConfigV7Ex_r", tables);
}

namespace {

template <typename Command>
void LoadArea(uint32_t handleId, Command command, uint8_t* area) {
    // The command writes into a buffer of its own, so a command that fails after writing part of
    // its answer leaves the caller's area unchanged.
    auto answer = std::make_unique<LteCaConfigArea>();
    std::memset(answer.get(), 0, sizeof(LteCaConfigArea));
    // A failed CA command leaves the area as its zeroed buffer: the capability stands.
    if (command(static_cast<int>(handleId), kTimeoutMs, answer.get()) == 0) {
        std::memcpy(area, answer->bytes, sizeof answer->bytes);
    }
}

// Runs in a fixed order: clear everything, read the capability, check its generation, fill in a
// missing band map, log, then fetch the CA table that fits the generation. Each return of false
// leaves the capability zero, the area zero and the tables empty.
bool QueryLteCapability(uint32_t handleId, IItemHandle& handle, S_LTE_UE_CAPABILITY_RECORD* record,
                        MmrfRfCapabilityTables* tables) {
    // All three outputs are reset together, so a query that ends early cannot leave the data of an
    // earlier one beside a zero capability.
    record->capability = S_LTE_UE_CAPABILITY{};
    record->caArea = ZeroLteCaArea();
    tables->Clear();
    // A value means the query is already decided and is returned as it is; an empty optional lets
    // it go on.
    if (const std::optional<bool> done = CapabilityQueryEndsAtSupport(
            handleId, kTimeoutMs, "QUOR_ERf_GetRfCapability_r",
            "The interface for get LTE capability is not supported.")) {
        return *done;
    }
    S_LTE_UE_CAPABILITY& capability = record->capability;
    if (QuorApi().QUOR_ERf_GetRfCapability_r(static_cast<int>(handleId), kTimeoutMs,
                                             &kLteCapabilityRequest, sizeof kLteCapabilityRequest,
                                             &capability, sizeof capability) != 0) {
        // The failed command was given the record itself to write to, so anything it may have
        // written is cleared.
        capability = S_LTE_UE_CAPABILITY{};
        return false;
    }
    const uint32_t generationWord = capability.calibrationItems[kLteItemGenerationVersion];
    // The two lowest bits are masked off before the comparison, so they cannot lift a word over
    // the limit: 11 becomes 8 and is refused, while 12 to 15 all become 12 and pass.
    if ((generationWord & ~3u) < kMinimumLteGenerationWord) {
        // The capability can be cleared before the message is written because generationWord is a
        // copy.
        capability = S_LTE_UE_CAPABILITY{};
        LogFatal(handleId, "LTE modem generation:%d not supported!",
                 static_cast<int>(CapabilityValue(generationWord)));
        return false;
    }
    // A band map flag of 0 is answered by treating every band as supported: with both words all
    // ones, LteBandMapBit is true for each index from 0 to 63 of the support map. The flag is then
    // set to 1, so the filled map reads like a reported one. This comes before the logging, which
    // therefore shows the filled words.
    if (capability.bandMapFlag == 0) {
        LogFatal(handleId, "LTE_RF_BAND_MAP_HARD_CODED defined!");
        capability.bandMapFlag = 1;
        capability.capabilityItems[0] = 0xFFFFFFFF;
        capability.capabilityItems[1] = 0xFFFFFFFF;
    }
    for (size_t i = 0; i < 14; ++i) {
        Log(handleId, "LTE->capabilityItems[%2d] %-28s = %s ", static_cast<int>(i),
            kLteCapabilityItemNames[i], Bits32(capability.capabilityItems[i]).c_str());
    }
    for (size_t i = 0; i < 67; ++i) {
        Log(handleId, "LTE->calibrationItems[%2d] %-28s = %s ", static_cast<int>(i),
            kLteCalibrationItemNames[i], Bits32(capability.calibrationItems[i]).c_str());
    }
    // The area is filled apart and then held as the record's (shared with the other holders
    // of the same bytes): the area the record gave before is never changed.
    auto area = std::make_unique<LteCaArea>();
    // The zeros are what generations without a table command, refused commands and the gaps left
    // by ConvertOlderCaLayout end up with.
    area->fill(0);
    // Raw CA table calls, through LoadArea: a refused table is no failure of the capability
    // query, the area stays zeroed and the capability stands.
    switch (GetLteGeneration(capability)) {
        case 1:
            LoadArea(handleId, &platform::QUOR_ERf_GetCaConfigTable_r, area->data());
            break;
        case 2:
            LoadArea(handleId, &platform::QUOR_ERf_GetCaConfigTableV2_r, area->data());
            break;
        case 3:
            // Generation 3 has two layouts. A phone with the extended-route item answers in the
            // layout of the area itself; any other gives the older layout, which must be
            // converted.
            if (IsCapable(capability.calibrationItems[kLteItemCaConfigTableExtendRoute])) {
                LoadArea(handleId, &platform::QUOR_ERf_GetCaConfigTableV3Ex_r, area->data());
            } else {
                auto older = std::make_unique<LteCaConfigV3Older>();
                std::memset(older.get(), 0, sizeof(LteCaConfigV3Older));
                // The conversion runs only on an answered command; otherwise the area stays zero,
                // as it does after a failed LoadArea.
                if (AnsweredCalls().QUOR_ERf_GetCaConfigTableV3_r(static_cast<int>(handleId),
                                                                  kTimeoutMs, older.get())) {
                    ConvertOlderCaLayout(older->bytes, area->data());
                }
            }
            break;
        case 4:
            LoadArea(handleId, &platform::QUOR_ERf_GetCaConfigTableV4_r, area->data());
            break;
        // Generation 5 fills the record lists in tables and leaves the byte area zero.
        case 5: {
            S_MMRF_UE_CAPABILITY mmrf;
            // GetMmrfUeCapability is given local storage and returns a pointer, and that pointer
            // is what is read, so mmrf must stay in scope until this call is done. The result is
            // dropped on purpose of the rule above: without the tables the capability still
            // counts.
            GetRfCaV7Config(handleId, *handle.GetMmrfUeCapability(&mmrf), 0, tables);
            break;
        }
        // Generations such as 6 and 7 fetch no table here; QueryLteBandList gets their bands by a
        // dynamic query.
        default:
            break;
    }
    // Reached only on success; until then the record holds the zero area set at the start.
    record->caArea = ShareLteCaArea(*area);
    return true;
}

// Follows the LTE query in shorter form: read, check the generation, log, then fetch the tables
// for generation 1. NR has no byte area, so the lists in tables are its only CA data.
bool QueryNrCapability(uint32_t handleId, IItemHandle& handle, S_NR_UE_CAPABILITY* capability,
                       MmrfRfCapabilityTables* tables) {
    *capability = S_NR_UE_CAPABILITY{};
    if (QuorApi().QUOR_NRf_GetRfCapability_r(static_cast<int>(handleId), kTimeoutMs,
                                             &kNrCapabilityRequest, sizeof kNrCapabilityRequest,
                                             capability, sizeof *capability) != 0) {
        return false;
    }
    const uint32_t generationWord = capability->calibrationItems[kNrItemGenerationVersion];
    // The check asks just whether the word is marked capable; there is no lowest generation as for
    // LTE. The words already read stay in the record.
    if (!IsCapable(generationWord)) {
        LogFatal(handleId, "NR modem generation:%d not supported!",
                 static_cast<int>(CapabilityValue(generationWord)));
        return false;
    }
    // An undefined chip id is logged but does not end the query.
    if (capability->rfChipId == kUndefinedRfChipId) {
        LogFatal(handleId, "Undefined RF ID!");
    }
    for (size_t i = 0; i < 31; ++i) {
        Log(handleId, "NR->calibrationItems[%2d] %-28s = %s ", static_cast<int>(i),
            kNrCalibrationItemNames[i], Bits32(capability->calibrationItems[i]).c_str());
    }
    // Rat 1 asks for the NR side of the same tables that LTE generation 5 reads with rat 0. For
    // other generations nothing is fetched here.
    if (GetNrGeneration(*capability) == 1) {
        S_MMRF_UE_CAPABILITY mmrf;
        GetRfCaV7Config(handleId, *handle.GetMmrfUeCapability(&mmrf), 1, tables);
    }
    return true;
}

}  // namespace

// The lambda keeps this and a reference to the handle, so the agent must stay at its address and
// the handle must live as long as queries can run.
CQuorCalLibLteCapabilityAgent::CQuorCalLibLteCapabilityAgent(uint32_t handleId, IItemHandle& handle)
    : m_record(std::make_unique<S_LTE_UE_CAPABILITY_RECORD>()),
      m_agent(handleId,
              [this, &handle](uint32_t id, bool*) {
                  // Fills the agent's own members instead of a value returned by the lambda; the
                  // bool pointer is not used.
                  return QueryLteCapability(id, handle, m_record.get(), &m_tables);
              },
              {RAT_INDEX_LTE,
               "CQuorCalLibLteCapabilityAgent::GetLteUeCapability() Get LTE UE Capability failed.",
               "CQuorCalLibLteCapabilityAgent::GetLteUeCapability() failed!"}) {
    *m_record = S_LTE_UE_CAPABILITY_RECORD{};
    // Set after the record was reset, which would have wiped it. The query assigns just the
    // capability and the area, so the pointer survives each run.
    m_record->tables = &m_tables;
}

// Get is called for its effect: it runs the query or throws, and the data is then in m_record. The
// reference is valid as long as the agent lives.
const S_LTE_UE_CAPABILITY_RECORD& CQuorCalLibLteCapabilityAgent::GetLteUeCapability() {
    m_agent.Get();
    return *m_record;
}

CQuorCalLibNrCapabilityAgent::CQuorCalLibNrCapabilityAgent(uint32_t handleId, IItemHandle& handle)
    : m_agent(handleId,
              [this, &handle](uint32_t id, bool*) {
                  // The record is a direct member here, not a heap object as in the LTE agent, so
                  // its address too depends on the agent staying in place.
                  return QueryNrCapability(id, handle, &m_record.capability, &m_tables);
              },
              {RAT_INDEX_NR,
               "CQuorCalLibNrCapabilityAgent::GetNrUeCapability() Get NR UE Capability failed.",
               "CQuorCalLibNrCapabilityAgent::GetNrUeCapability() failed!"}) {
    // Set once is enough, since the query resets the capability part and not the whole record.
    m_record.tables = &m_tables;
}

const S_NR_UE_CAPABILITY_RECORD& CQuorCalLibNrCapabilityAgent::GetNrUeCapability() {
    // As for LTE, the result of Get is not used; when it throws, no reference is handed out.
    m_agent.Get();
    return m_record;
}

}  // namespace QUORCalibrationLibrary
