#pragma once
// Records exchanged with the target command library QuorCore by the calls of this binding
// layer. The phone-side stand-ins of the simulated bench use the same declarations, so both
// sides agree on every field. Fields the callers do not name are reserved and sent as 0.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// Result of every QuorCore command; 0 is success.
using QUOR_RESULT = std::int32_t;

// The seven arrays of a calibration-data download answer, in the order the phone sends them.
enum E_CDDC_RAT_ARRAY : std::uint32_t {
    CDDC_RAT_GSM = 0,
    CDDC_RAT_WCDMA = 1,
    CDDC_RAT_LTE = 2,
    CDDC_RAT_MULTI_RAT = 3,
    CDDC_RAT_TDSCDMA = 4,
    CDDC_RAT_C2K = 5,
    CDDC_RAT_NR = 6,
    CDDC_RAT_ARRAY_COUNT = 7
};

// Kind of calibration data an entry reports as incomplete (low 16 bits of an entry).
enum E_CDDC_DATA_KIND : std::uint16_t {
    CDDC_KIND_TADC = 0,
    CDDC_KIND_AFC_COTMS = 1,
    CDDC_KIND_RX = 2,
    CDDC_KIND_TX = 3,
    CDDC_KIND_FR1_SELF_CAL = 4,
    CDDC_KIND_ET = 5,
    CDDC_KIND_DPD = 6,
    CDDC_KIND_FR2_SELF_CAL = 7
};

// Count query of the calibration-data download check: one request byte, 0.
struct MMRfTestCmd_CddcInfoCountReq {
    std::uint8_t reserved;
};

struct MMRfTestCmd_CddcInfoCountCnf {
    std::uint32_t count[CDDC_RAT_ARRAY_COUNT];
};

// One incomplete item: the kind in the low half, the rest reserved.
struct MMRfTestCmd_CddcInfoEntry {
    std::uint16_t kind;
    std::uint16_t reserved0;
    std::uint32_t reserved1;
};
static_assert(sizeof(MMRfTestCmd_CddcInfoEntry) == 8, "CDDC entries are 8 bytes");

// Data query: the caller names how many entries each of its arrays holds.
struct MMRfTestCmd_CddcInfoDataReq {
    std::uint8_t reserved;
    std::uint32_t count[CDDC_RAT_ARRAY_COUNT];
};

// The caller's seven arrays; the phone fills at most the requested count of each.
struct MMRfTestCmd_CddcInfoDataCnf {
    MMRfTestCmd_CddcInfoEntry* entries[CDDC_RAT_ARRAY_COUNT];
};

// Calibration-complete notification: event 1, then a reserved 0.
struct MMRfTestCmd_CalibrationCompleteReq {
    std::uint32_t event;
    std::uint32_t reserved;
};

// Request of the capability queries: the record version and the size of the answer's item
// part in bytes.
struct QUOR_CAPABILITY_REQ_T {
    std::uint32_t version;
    std::uint32_t size;
};

// Confirm of the calibration-item checksum: the two halves of the phone's checksum.
struct MMRfTestCmd_CalItemsCheckSumCnf {
    std::uint32_t lsb;
    std::uint32_t msb;
};

// NVRAM records are named by their LID text ("NVRAM_EF_..._LID") and numbered from 1.
struct NVRAM_LID_READ_REQ_T {
    const char* lid;
    std::uint16_t recordIndex;
};

// The caller places the buffer and its length; the record arrives in the buffer and the
// length becomes the record's length.
struct NVRAM_LID_READ_CNF_T {
    std::uint16_t recordIndex;
    std::uint16_t reserved0;
    std::uint16_t reserved1;
    std::uint8_t status;
    std::uint8_t reserved2;
    std::uint32_t length;
    std::uint8_t* buffer;
};

struct NVRAM_LID_WRITE_REQ_T {
    const char* lid;
    std::uint16_t recordIndex;
    std::uint32_t length;
    const std::uint8_t* buffer;
};

// A write may be accepted by the command (result 0) and still refused by the phone: a
// non-zero status byte says the record was not written.
struct NVRAM_LID_WRITE_CNF_T {
    std::uint16_t recordIndex;
    std::uint16_t reserved0;
    std::uint16_t reserved1;
    std::uint8_t status;
    std::uint8_t reserved2;
};
static_assert(sizeof(NVRAM_LID_WRITE_CNF_T) == 8, "the write confirm is 8 bytes");
static_assert(offsetof(NVRAM_LID_WRITE_CNF_T, status) == 6, "status byte at offset 6");

// The temperature ADC table the temperature records are composed from: the thermistor's ADC
// value at each of the eight reference temperatures, coldest first.
struct TemperatureAdcTable {
    std::uint16_t adc[8];
};
static_assert(sizeof(TemperatureAdcTable) == 16, "temperature ADC table");

#if UINTPTR_MAX == 0xFFFFFFFF
static_assert(offsetof(NVRAM_LID_READ_CNF_T, length) == 8, "read length at offset 8");
static_assert(offsetof(NVRAM_LID_READ_CNF_T, buffer) == 12, "read buffer at offset 12");
static_assert(sizeof(NVRAM_LID_WRITE_REQ_T) == 16, "write request is 16 bytes");
#endif

}  // namespace QUORCalibrationLibrary

#include "platform/gge_dts_records.h"
#include "platform/gge_uts_records.h"
#include "platform/gsm_txiq_records.h"
#include "platform/quor_core_c2k_crystal_records.h"
#include "platform/quor_core_c2k_fhc_records.h"
#include "platform/quor_core_c2k_list_records.h"
#include "platform/quor_core_c2k_meid_records.h"
#include "platform/quor_core_c2k_nsft_records.h"
#include "platform/quor_core_c2k_nvram_records.h"
#include "platform/quor_core_c2k_rf_records.h"
#include "platform/quor_core_c2k_rx_records.h"
#include "platform/quor_core_c2k_tx_records.h"
#include "platform/quor_core_capability_records.h"
#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_crystal_records.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/quor_core_epsk_pa_records.h"
#include "platform/quor_core_epsk_records.h"
#include "platform/quor_core_erf_et_v5_pa_bias_records.h"
#include "platform/quor_core_gsm_ad6546_records.h"
#include "platform/quor_core_gsm_apc_records.h"
#include "platform/quor_core_gsm_list_records.h"
#include "platform/quor_core_gsm_nsft_records.h"
#include "platform/quor_core_gsm_records.h"
#include "platform/quor_core_gsm_rx_records.h"
#include "platform/quor_core_gsm_rx_v5_records.h"
#include "platform/quor_core_gsm_tx_records.h"
#include "platform/quor_core_gsm_w_records.h"
#include "platform/quor_core_identity_records.h"
#include "platform/quor_core_lte_cim3_records.h"
#include "platform/quor_core_lte_dpd_fac_records.h"
#include "platform/quor_core_lte_dpd_records.h"
#include "platform/quor_core_lte_et_records.h"
#include "platform/quor_core_lte_fhc_ca_records.h"
#include "platform/quor_core_lte_fhc_ca_v2_records.h"
#include "platform/quor_core_lte_fhc_ca_v3_records.h"
#include "platform/quor_core_lte_fhc_records.h"
#include "platform/quor_core_lte_mix_rx_ca_v2_records.h"
#include "platform/quor_core_lte_nr_mode_records.h"
#include "platform/quor_core_lte_nsft_arrangement_records.h"
#include "platform/quor_core_lte_nsft_records.h"
#include "platform/quor_core_lte_nsft_trx_records.h"
#include "platform/quor_core_lte_rx_ca_records.h"
#include "platform/quor_core_lte_rx_ca_v3_records.h"
#include "platform/quor_core_lte_rx_records.h"
#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_lte_tx_records.h"
#include "platform/quor_core_mmc2k_fhc_records.h"
#include "platform/quor_core_mmc2k_nsft_records.h"
#include "platform/quor_core_mmc2k_rx_records.h"
#include "platform/quor_core_mmc2k_tx_records.h"
#include "platform/quor_core_mmrf_afc_records.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "platform/quor_core_mmrf_caldata_tuning_records.h"
#include "platform/quor_core_mmrf_caldata_v8_records.h"
#include "platform/quor_core_mmrf_dpd_v3_records.h"
#include "platform/quor_core_mmrf_dpd_delay_records.h"
#include "platform/quor_core_mmrf_candidate_register_records.h"
#include "platform/quor_core_mmrf_dpd_smart_records.h"
#include "platform/quor_core_mmrf_dpd_smart_v8_records.h"
#include "platform/quor_core_mmrf_dpd_v7_records.h"
#include "platform/quor_core_mmrf_dpd_v8_records.h"
#include "platform/quor_core_mmrf_dpd_v9_records.h"
#include "platform/quor_core_mmrf_et_delay_tuning_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_mmrf_apt_lab_records.h"
#include "platform/quor_core_mmrf_et_smart_v9r2_records.h"
#include "platform/quor_core_mmrf_et_smart_v8_results_records.h"
#include "platform/quor_core_mmrf_pa_bias_tuning_records.h"
#include "platform/quor_core_mmrf_func_check_records.h"
#include "platform/quor_core_mmrf_et_v7_records.h"
#include "platform/quor_core_mmrf_et_v8_records.h"
#include "platform/quor_core_mmrf_et_v8_smart_records.h"
#include "platform/quor_core_mmrf_et_v9_records.h"
#include "platform/quor_core_mmrf_fhc_records.h"
#include "platform/quor_core_mmrf_fhc_v7_records.h"
#include "platform/quor_core_mmrf_fhc_v8_records.h"
#include "platform/quor_core_mmrf_fhc_v9_confirm_records.h"
#include "platform/quor_core_mmrf_path_delay_v1_records.h"
#include "platform/quor_core_mmrf_power_records.h"
#include "platform/quor_core_mmrf_route_records.h"
#include "platform/quor_core_mmrf_srs_v7_records.h"
#include "platform/quor_core_mmrf_tadc_records.h"
#include "platform/quor_core_mmrf_tas_caldata_records.h"
#include "platform/quor_core_mmrf_trx_setting_v7_records.h"
#include "platform/quor_core_nr_fr2_dpd_records.h"
#include "platform/quor_core_nr_fr2_list_records.h"
#include "platform/quor_core_nr_fr2_records.h"
#include "platform/quor_core_nr_fr2_self_cal_records.h"
#include "platform/quor_core_nr_nsft_records.h"
#include "platform/quor_core_nr_sfft_list_records.h"
#include "platform/quor_core_nr_srs_records.h"
#include "platform/quor_core_power_limit_records.h"
#include "platform/quor_core_self_cal_records.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"
#include "platform/quor_core_tdscdma_fhc_records.h"
#include "platform/quor_core_tdscdma_list_records.h"
#include "platform/quor_core_tdscdma_records.h"
#include "platform/quor_core_tdscdma_rf_records.h"
#include "platform/quor_core_tdscdma_rx_records.h"
#include "platform/quor_core_tdscdma_tx_records.h"
#include "platform/quor_core_version_records.h"
#include "platform/quor_core_wcdma_caldata_records.h"
#include "platform/quor_core_wcdma_dpd_records.h"
#include "platform/quor_core_wcdma_fhc_records.h"
#include "platform/quor_core_wcdma_list_records.h"
#include "platform/quor_core_wcdma_nsft_records.h"
#include "platform/quor_core_wcdma_prach_records.h"
#include "platform/quor_core_wcdma_records.h"
#include "platform/quor_core_wcdma_rf_records.h"
#include "platform/quor_core_wcdma_rx_records.h"
#include "platform/quor_core_wcdma_rfeq_records.h"
#include "platform/quor_core_wcdma_rx_v3_records.h"
#include "platform/quor_core_wcdma_temperature_records.h"
#include "platform/quor_core_wcdma_tx_records.h"
#include "platform/quor_core_wcn_records.h"
