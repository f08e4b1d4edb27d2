#pragma once
// Records exchanged with the instrument library QUORInstrumentLibrary: the start record of an
// instrument connection, the power-supply start record and the library's last-error record.
// The simulated bench uses the same declarations. On a 32-bit build the layouts are the
// instrument library's own byte for byte; on 64-bit the pointers widen and the size passed
// with a record is its sizeof.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "platform/instrument_c2k_fhc_records.h"
#include "platform/instrument_c2k_list_records.h"
#include "platform/instrument_c2k_nsft_records.h"
#include "platform/instrument_dpd_kpi_records.h"
#include "platform/instrument_et_spur_records.h"
#include "platform/instrument_et_tuning_records.h"
#include "platform/instrument_lte_et_lab_v2_records.h"
#include "platform/instrument_lte_et_lab_tuning_records.h"
#include "platform/instrument_lte_et_gc_records.h"
#include "platform/instrument_fhc_records.h"
#include "platform/instrument_fhc_v7_records.h"
#include "platform/instrument_gge_ad6546_records.h"
#include "platform/instrument_gge_list_records.h"
#include "platform/instrument_gge_nsft_records.h"
#include "platform/instrument_gge_sweep_records.h"
#include "platform/instrument_lte_2ulcca_records.h"
#include "platform/instrument_lte_afc_records.h"
#include "platform/instrument_lte_agc_records.h"
#include "platform/instrument_lte_apc_records.h"
#include "platform/instrument_lte_fhc_ca_records.h"
#include "platform/instrument_lte_fhc_ca_v2_records.h"
#include "platform/instrument_lte_fhc_ca_v3_records.h"
#include "platform/instrument_lte_fhc_ca_v5_records.h"
#include "platform/instrument_lte_fhc_records.h"
#include "platform/instrument_lte_nsft_list_plan_records.h"
#include "platform/instrument_lte_nsft_plan_records.h"
#include "platform/instrument_lte_nsft_records.h"
#include "platform/instrument_lte_sfft_list_records.h"
#include "platform/instrument_nr_afc_records.h"
#include "platform/instrument_nr_fr2_list_records.h"
#include "platform/instrument_nr_fr2_records.h"
#include "platform/instrument_nr_nsft_records.h"
#include "platform/instrument_nr_sfft_list_records.h"
#include "platform/instrument_port_records.h"
#include "platform/instrument_srs_v7_records.h"
#include "platform/instrument_tdscdma_list_records.h"
#include "platform/instrument_tdscdma_nsft_records.h"
#include "platform/instrument_wcdma_fhc_records.h"
#include "platform/instrument_wcdma_list_records.h"
#include "platform/instrument_wcdma_nsft_records.h"
#include "platform/instrument_wcdma_records.h"
#include "platform/instrument_wcn_records.h"

namespace QUORCalibrationLibrary {

// Both functions receive the handle pointer of the record back. The log sink takes one
// line of bus traffic as a format and its arguments and returns 0; the abort query answers 1
// when the run is to stop. The instrument library calls them on the thread that called it.
using PFN_INSTRUMENT_LOG_SINK = int (*)(void* handle, const char* format, va_list args);
using PFN_INSTRUMENT_ABORT_QUERY = int (*)(void* handle);

// Cleared before it is filled. Device types are the instrument type numbers of the caller;
// a "used" byte is 1 when this run uses the RAT on the instrument.
struct S_INSTRUMENT_START_RECORD {
    std::uint32_t dutIndex;
    const wchar_t* cfgPath;
    std::uint32_t ggeDeviceType;
    std::uint8_t ggeUsed;
    std::uint32_t wcdmaDeviceType;
    std::uint8_t wcdmaUsed;
    std::uint32_t tdscdmaDeviceType;
    std::uint8_t tdscdmaUsed;
    std::int32_t lteDeviceType;  // -1 when LTE is not used
    std::uint8_t lteUsed;
    std::uint8_t lteModemGeneration;
    std::int32_t nrDeviceType;  // -1 when NR is not used
    std::uint8_t nrUsed;
    std::uint8_t nrModemGeneration;
    std::int32_t nrFr2DeviceType;  // -1 when NR FR2 is not used
    std::uint8_t nrFr2Used;
    std::int32_t c2kDeviceType;  // -1 when C2K is not used
    std::uint8_t c2kUsed;
    std::uint8_t bluetoothUsed;
    std::uint8_t wlanUsed;
    std::uint8_t gpsUsed;
    std::uint32_t reserved0;
    std::uint32_t bluetoothDeviceType;
    std::uint32_t wlanDeviceType;
    std::uint32_t gpsDeviceType;
    std::uint32_t reserved1;
    std::uint32_t viHandle;  // the caller's instrument-bus handle, 0 when none
    void* handle;
    PFN_INSTRUMENT_LOG_SINK logSink;
    PFN_INSTRUMENT_ABORT_QUERY abortQuery;
};

// Power-supply start record of lab tuning.
struct S_PSU_START_RECORD {
    const wchar_t* cfgPath;
    std::uint32_t psuDeviceType;
    void* handle;
    PFN_INSTRUMENT_LOG_SINK logSink;
    PFN_INSTRUMENT_ABORT_QUERY abortQuery;
};

// The instrument library's last error, in the layout of the calibration library's own
// 2,700-byte error record. Its texts are not guaranteed to be zero-terminated: readers copy
// them with a bound.
struct S_INSTRUMENT_ERROR_STATUS_RECORD {
    std::uint32_t userContext;
    char itemText[128];
    std::uint32_t code;
    std::uint32_t kind;  // 1 info, 2 error
    char message[512];
    char extraMessage[2048];
};

inline constexpr std::uint32_t kInstrumentStatusKindInfo = 1;
inline constexpr std::uint32_t kInstrumentStatusKindError = 2;

static_assert(sizeof(S_INSTRUMENT_ERROR_STATUS_RECORD) == 2700, "error record is 2,700 bytes");
static_assert(offsetof(S_INSTRUMENT_ERROR_STATUS_RECORD, itemText) == 4, "item text at 4");
static_assert(offsetof(S_INSTRUMENT_ERROR_STATUS_RECORD, code) == 132, "code at 132");
static_assert(offsetof(S_INSTRUMENT_ERROR_STATUS_RECORD, kind) == 136, "kind at 136");
static_assert(offsetof(S_INSTRUMENT_ERROR_STATUS_RECORD, message) == 140, "message at 140");
static_assert(offsetof(S_INSTRUMENT_ERROR_STATUS_RECORD, extraMessage) == 652, "extra at 652");

#if UINTPTR_MAX == 0xFFFFFFFF
static_assert(sizeof(S_INSTRUMENT_START_RECORD) == 100, "start record is 100 bytes");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, cfgPath) == 4, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, ggeDeviceType) == 8, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, ggeUsed) == 12, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, wcdmaDeviceType) == 16, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, wcdmaUsed) == 20, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, tdscdmaDeviceType) == 24, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, tdscdmaUsed) == 28, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, lteDeviceType) == 32, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, lteUsed) == 36, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, lteModemGeneration) == 37, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, nrDeviceType) == 40, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, nrUsed) == 44, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, nrModemGeneration) == 45, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, nrFr2DeviceType) == 48, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, nrFr2Used) == 52, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, c2kDeviceType) == 56, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, c2kUsed) == 60, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, bluetoothUsed) == 61, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, wlanUsed) == 62, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, gpsUsed) == 63, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, reserved0) == 64, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, bluetoothDeviceType) == 68, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, wlanDeviceType) == 72, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, gpsDeviceType) == 76, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, reserved1) == 80, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, viHandle) == 84, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, handle) == 88, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, logSink) == 92, "");
static_assert(offsetof(S_INSTRUMENT_START_RECORD, abortQuery) == 96, "");
static_assert(sizeof(S_PSU_START_RECORD) == 20, "power-supply record is 20 bytes");
static_assert(offsetof(S_PSU_START_RECORD, psuDeviceType) == 4, "");
static_assert(offsetof(S_PSU_START_RECORD, handle) == 8, "");
static_assert(offsetof(S_PSU_START_RECORD, logSink) == 12, "");
static_assert(offsetof(S_PSU_START_RECORD, abortQuery) == 16, "");
#endif

// GSM crystal AFC measurement set-up: the cell band, channel and PCL the phone transmits
// with, its TSC, how many measurements to average, and the search window in Hz.
struct S_GGE_CRYSTAL_AFC_PRESETTING {
    std::int32_t band;
    std::int32_t channel;
    std::int32_t pcl;
    std::int32_t tsc;
    std::int32_t measurementCount;
    std::int32_t reserved;
    double windowHz;
};
static_assert(sizeof(S_GGE_CRYSTAL_AFC_PRESETTING) == 32, "the crystal AFC presetting is 32 bytes");

// Where the crystal AFC measurement expects the carrier: its uplink frequency shifted by the
// offset (both MHz) while enabled.
struct S_GGE_CRYSTAL_AFC_FREQ_OFFSET {
    double uplinkMHz;
    double offsetMHz;
    std::uint8_t enabled;
    std::uint8_t reserved[7];
};
static_assert(sizeof(S_GGE_CRYSTAL_AFC_FREQ_OFFSET) == 24, "the crystal AFC offset is 24 bytes");

// GSM AFC downlink cell: band, ARFCN and level; the level offset and flag stay 0.
struct S_GGE_AFC_PRESETTING {
    std::int32_t band;
    std::uint32_t arfcn;
    double downlinkDbm;
    double levelOffsetDb;
    std::uint8_t reserved[8];
    std::uint8_t flag;
    std::uint8_t reserved2[3];
    std::int32_t tsc;
};
static_assert(sizeof(S_GGE_AFC_PRESETTING) == 40 && offsetof(S_GGE_AFC_PRESETTING, tsc) == 36,
              "the AFC presetting is 40 bytes, TSC at 36");

// GSM TRx frequency offset measurement: the band, C0 channel and PCL the phone transmits
// at, the downlink level and TSC, and the measurement count between two fixed words.
struct TrxOffsetInstrumentRecord {
    std::int32_t band;
    std::int32_t arfcn;
    std::int32_t pcl;
    std::uint8_t reserved[4];
    double downlinkDbm;
    std::int32_t tsc;
    std::int32_t mode1;
    std::int32_t measurementCount;
    std::int32_t mode2;
};
static_assert(sizeof(TrxOffsetInstrumentRecord) == 40, "the TRx offset record is 40 bytes");

// The instrument's GSM/EDGE specific settings; only the Rx broadcast flag is read.
struct S_GGE_SPECIFIC_SETTINGS {
    std::uint8_t reserved[24];
    std::uint32_t fineSyncFrames;   // frames of the downlink sequence's fine synchronisation
    std::uint32_t maxDtsSteps;      // most downlink sequence steps the tester takes in one round
    std::uint32_t maxUtsSteps;      // most uplink sequence steps the tester takes in one run
    std::uint32_t bandsPerRound;    // 0: one band per round, 1: two, 2: four
    std::uint32_t utsRunGroupCode;  // bands per uplink run group: 0 one, 1 two, 2 four
    std::uint8_t reserved2[12];
    std::uint8_t rxBroadcastSupported;  // non-zero: one downlink reaches several Rx ports
    std::uint8_t reservedTail[7];
};
static_assert(sizeof(S_GGE_SPECIFIC_SETTINGS) == 64, "the GGE specific settings are 64 bytes");
static_assert(offsetof(S_GGE_SPECIFIC_SETTINGS, fineSyncFrames) == 24, "");
static_assert(offsetof(S_GGE_SPECIFIC_SETTINGS, maxDtsSteps) == 28, "");
static_assert(offsetof(S_GGE_SPECIFIC_SETTINGS, bandsPerRound) == 36, "");
static_assert(offsetof(S_GGE_SPECIFIC_SETTINGS, maxUtsSteps) == 32, "");
static_assert(offsetof(S_GGE_SPECIFIC_SETTINGS, utsRunGroupCode) == 40, "");
static_assert(offsetof(S_GGE_SPECIFIC_SETTINGS, rxBroadcastSupported) == 56, "");

}  // namespace QUORCalibrationLibrary
