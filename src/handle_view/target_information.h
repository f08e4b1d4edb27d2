#pragma once
// What the phone says about itself, as the handle hands it to items: the platform-support
// flags and the capability records of each RAT, and the seam through which the target layer
// answers for them.
//
// The handle owns one ITargetInformation per run. The target layer, which sits above the
// handle, registers a factory that builds it; the object creates its agents on first use,
// queries the phone once and keeps the answers. ResetTargetInfo replaces it by a fresh one, so
// the next capability question of a run asks the phone again. Without a registered factory
// every record is all zero, exactly as when the first platform-support flag is 0.
//
// Capability words: bit 0 says the item is valid, the value (a version or a RAT map) sits from
// bit 2 up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/quor_core_capability_records.h"

namespace QUORCalibrationLibrary {

class IItemHandle;
struct MmrfRfCapabilityTables;

// Three platform-support flags; flag 0 set allows the capability getters to ask the phone.
struct S_PLATFORM_SUPPORT_INFO {
    uint8_t flags[3];
};

// GSM/EDGE capability (144 bytes).
struct S_GGE_UE_CAPABILITY {
    uint32_t rfChipId;
    uint32_t capability;
    uint32_t bandSupport;
    uint8_t itemsHeader[8];
    uint16_t capabilityItems;
    uint16_t calibrationItems[57];
    uint8_t itemsTail[4];
    uint8_t ex2Queried;
    uint8_t ex3Queried;
    uint8_t reserved[2];
};

// TD-SCDMA capability (56 bytes).
struct S_TDSCDMA_UE_CAPABILITY {
    uint16_t basebandChipId;
    uint16_t rfChipId;
    uint16_t capability;
    uint16_t bandSupport;
    uint8_t rfCapabilityHeader[12];
    uint32_t calibrationItems[9];
};

// WCDMA capability (128 bytes).
struct S_WCDMA_UE_CAPABILITY {
    uint32_t rfChipId;
    uint32_t capability;
    uint32_t bandSupport;
    uint32_t rxdBandSupport;
    uint32_t paDriftBandSupport;
    uint32_t dpdBandSupport;
    uint8_t rfCapabilityHeader[8];
    uint32_t capabilityItems[2];
    uint32_t calibrationItems[22];
};

// Legacy C2K capability (24 bytes); the fifth word is the RF chip id, 0 while not queried.
struct S_C2K_UE_CAPABILITY {
    uint32_t words[6];
};

// Multi-mode C2K capability (32 bytes); the first u16 is the RF chip id, 0 while not queried.
struct S_MMC2K_UE_CAPABILITY {
    uint32_t words[8];
};

// LTE RF capability (336 bytes).
struct S_LTE_UE_CAPABILITY {
    uint32_t reserved[2];
    uint32_t bandMapFlag;  // 0: the phone sent no band maps
    uint32_t capabilityItems[14];
    uint32_t calibrationItems[67];
};

// The CA configuration area of the older LTE generations, as the phone answers it.
using LteCaArea = std::array<uint8_t, 60984>;

// A held area with the same bytes, or a new held copy of them. Every LTE item of a run reads
// the area of its phone, as do the DUTs of one phone model, and none changes it, so the
// areas alive at a time are held once each (61 KB) instead of once for every holder. An area
// that changes gets a copy of its own: a holder keeps the bytes it was given.
std::shared_ptr<const LteCaArea> ShareLteCaArea(const LteCaArea& area);
// The area of zeros, held once.
const std::shared_ptr<const LteCaArea>& ZeroLteCaArea();

// The LTE record of the LTE capability agent: the capability, the CA configuration area of
// the older generations and the RF capability tables of the V7 generation.
struct S_LTE_UE_CAPABILITY_RECORD {
    S_LTE_UE_CAPABILITY capability;
    // Never null. A query gives the record a new area and never changes one it gave, so a
    // holder of the area keeps the bytes of the query it was taken after.
    std::shared_ptr<const LteCaArea> caArea = ZeroLteCaArea();
    MmrfRfCapabilityTables* tables;
};

// NR RF capability (136 bytes).
struct S_NR_UE_CAPABILITY {
    uint32_t reserved[2];
    uint32_t rfChipId;  // 0x7FFFFFFF: undefined
    uint32_t calibrationItems[31];
};

struct S_NR_UE_CAPABILITY_RECORD {
    S_NR_UE_CAPABILITY capability;
    MmrfRfCapabilityTables* tables;
};

// Multi-mode RF capability block (520 bytes): 127 item words after three header words.
struct S_MMRF_UE_CAPABILITY {
    uint32_t header[3];
    uint32_t items[127];
};

// GSM/EDGE calibration-sequence record, as the phone answers it (four bands of 162 bytes).
struct S_GGE_CAL_SEQ_INFO {
    uint8_t bytes[648];
};

// One carkit entry of a legacy RAT: {band, Rx carkit, RxD carkit, Tx carkit}.
struct S_CARKIT_MAP_LEGACY_ENTRY {
    uint8_t band;
    uint8_t rxCarkit;
    uint8_t rxdCarkit;
    uint8_t txCarkit;
};

// One carkit entry of LTE or NR: Tx lists {route, band, Tx carkit, -}, Rx lists {route, band,
// RxM carkit, RxD carkit}.
struct S_CARKIT_MAP_ROUTE_ENTRY {
    uint16_t route;
    uint16_t band;
    uint8_t carkit1;
    uint8_t carkit2;
};

// The phone's report of which carkit serves each band and route.
struct CarkitMapRecord {
    uint8_t flag = 0;
    uint8_t block[552] = {};
    std::vector<S_CARKIT_MAP_LEGACY_ENTRY> gsm;
    std::vector<S_CARKIT_MAP_LEGACY_ENTRY> tdscdma;
    std::vector<S_CARKIT_MAP_LEGACY_ENTRY> c2k;
    std::vector<S_CARKIT_MAP_LEGACY_ENTRY> wcdma;
    std::vector<S_CARKIT_MAP_ROUTE_ENTRY> lteTx;
    std::vector<S_CARKIT_MAP_ROUTE_ENTRY> lteRx;
    std::vector<S_CARKIT_MAP_ROUTE_ENTRY> nrTx;
    std::vector<S_CARKIT_MAP_ROUTE_ENTRY> nrRx;
};

// One TAS test case the phone can verify (18 bytes). A carkit of 0xFF marks a group as absent.
#pragma pack(push, 1)
struct MMTST_TAS_VERIFY_INFO_T {
    uint16_t band;
    uint16_t txVerifyIndex;
    uint16_t rxVerifyIndex;
    uint8_t tasState[2];
    uint8_t txGroup[3];   // first byte, antenna, carkit
    uint8_t rxGroup1[3];  // first byte, antenna, carkit
    uint8_t rxGroup2[3];  // first byte, antenna, carkit
    uint8_t spare;
};
#pragma pack(pop)

// The TAS verify lists of a handle: list 5 (index 4) holds the LTE entries, list 6 the NR ones.
struct MMTST_TAS_VERIFY_LIST_T {
    uint8_t header = 0;
    uint16_t counts[6] = {};
    std::vector<MMTST_TAS_VERIFY_INFO_T> lists[6];
};

static_assert(sizeof(S_PLATFORM_SUPPORT_INFO) == 3, "platform-support record");
static_assert(sizeof(S_GGE_UE_CAPABILITY) == 144, "GSM/EDGE capability");
static_assert(offsetof(S_GGE_UE_CAPABILITY, capabilityItems) == 20, "GSM/EDGE items bitmap");
static_assert(offsetof(S_GGE_UE_CAPABILITY, calibrationItems) == 22, "GSM/EDGE items");
static_assert(offsetof(S_GGE_UE_CAPABILITY, ex2Queried) == 140, "GSM/EDGE Ex2 flag");
static_assert(offsetof(S_GGE_UE_CAPABILITY, calibrationItems) + 2 * 31 == 84,
              "GSM/EDGE world-mode item, read for the RAT map");
static_assert(sizeof(S_TDSCDMA_UE_CAPABILITY) == 56, "TD-SCDMA capability");
static_assert(offsetof(S_TDSCDMA_UE_CAPABILITY, rfChipId) == 2, "TD-SCDMA RF chip id");
static_assert(offsetof(S_TDSCDMA_UE_CAPABILITY, calibrationItems) == 20, "TD-SCDMA items");
static_assert(sizeof(S_WCDMA_UE_CAPABILITY) == 128, "WCDMA capability");
static_assert(offsetof(S_WCDMA_UE_CAPABILITY, rfCapabilityHeader) == 24, "WCDMA RF capability");
static_assert(offsetof(S_WCDMA_UE_CAPABILITY, calibrationItems) == 40, "WCDMA items");
static_assert(sizeof(S_C2K_UE_CAPABILITY) == 24, "C2K capability");
static_assert(sizeof(S_MMC2K_UE_CAPABILITY) == 32, "multi-mode C2K capability");
static_assert(sizeof(S_LTE_UE_CAPABILITY) == 336, "LTE capability");
static_assert(offsetof(S_LTE_UE_CAPABILITY, bandMapFlag) == 8, "LTE band-map flag");
static_assert(offsetof(S_LTE_UE_CAPABILITY, calibrationItems) == 68, "LTE items");
static_assert(offsetof(S_LTE_UE_CAPABILITY, calibrationItems) + 4 * 22 == 156,
              "LTE generation item");
static_assert(sizeof(S_NR_UE_CAPABILITY) == 136, "NR capability");
static_assert(offsetof(S_NR_UE_CAPABILITY, rfChipId) == 8, "NR RF chip id");
static_assert(offsetof(S_NR_UE_CAPABILITY, calibrationItems) == 12, "NR generation item");
static_assert(sizeof(S_MMRF_UE_CAPABILITY) == 520, "MMRF capability block");
static_assert(offsetof(S_MMRF_UE_CAPABILITY, items) + 4 * 8 == 44, "MMRF world-mode RAT map");
static_assert(sizeof(MMTST_TAS_VERIFY_INFO_T) == 18, "TAS verify entry");

// Item indexes the handle itself reads.
// The GSM/EDGE calibration items of S_GGE_UE_CAPABILITY::calibrationItems, by index.
inline constexpr size_t kGgeItemCapId = 0;                       // cap_id
inline constexpr size_t kGgeItemAfc = 1;                         // afc
inline constexpr size_t kGgeItemRxPathloss = 2;                  // rx_pathloss
inline constexpr size_t kGgeItemTxPcl = 3;                       // tx_pcl
inline constexpr size_t kGgeItemTxSubband = 4;                   // tx_subband
inline constexpr size_t kGgeItemTrxOffset = 5;                   // trx_offset
inline constexpr size_t kGgeItemTxIq = 6;                        // tx_iq
inline constexpr size_t kGgeItemTxFbDac = 7;                     // tx_fb_dac
inline constexpr size_t kGgeItemTxSlopeSkew = 8;                 // tx_slope_skew
inline constexpr size_t kGgeItemWCoef = 9;                       // w_coef
inline constexpr size_t kGgeItemTxpc = 10;                       // txpc
inline constexpr size_t kGgeItemTempAdc = 11;                    // temp_adc
inline constexpr size_t kGgeItemRemove32kXo = 12;                // remove_32k_xo
inline constexpr size_t kGgeItemCoCrystal = 13;                  // co_crystal
inline constexpr size_t kGgeItemHighLnaSp = 14;                  // high_lna_sp
inline constexpr size_t kGgeItemMidLnaSp = 15;                   // mid_lna_sp
inline constexpr size_t kGgeItemLowLnaSp = 16;                   // low_lna_sp
inline constexpr size_t kGgeItemBatTempComp = 17;                // bat_temp_comp
inline constexpr size_t kGgeItemDtsGainCmb = 18;                 // dts_gain_cmb
inline constexpr size_t kGgeItemUtsBandCmb = 19;                 // uts_band_cmb
inline constexpr size_t kGgeItemCoTempAdc = 20;                  // co_temp_adc
inline constexpr size_t kGgeItemAdjustableLnaModePathloss = 21;  // adjustable_lna_mode_pathloss
inline constexpr size_t kGgeItemGainRfCal = 22;                  // gain_rf_cal
inline constexpr size_t kGgeItemBypassCheckFixafc = 23;          // bypass_check_fixafc
inline constexpr size_t kGgeItemMultiRatTadcBitmap = 24;         // multi_rat_tadc_bitmap
inline constexpr size_t kGgeItemMultiRatAfcBitmap = 25;          // multi_rat_afc_bitmap
inline constexpr size_t kGgeItemReduceRxLnaCal = 26;             // reduce_rx_lna_cal
inline constexpr size_t kGgeItemTemperatureInfo = 27;            // temperature_info
inline constexpr size_t kGgeItemDtCoexistenceInfo = 28;          // dt_coexistence_info
inline constexpr size_t kGgeItemThermalSensorType = 29;          // thermal_sensor_type
inline constexpr size_t kGgeItemListModeNsft = 30;               // list_mode_nsft
inline constexpr size_t kGgeItemWorldModeIdInfo = 31;            // worldmode_id_info;
inline constexpr size_t kGgeItemCrystalOnPmicEnable = 32;        // crystal_on_pmic_enable
inline constexpr size_t kGgeItemLowPclSubbandCal = 33;           // low_pcl_subband_cal
inline constexpr size_t kGgeItemFhcDtsExtraFbEnable = 34;        // fhc_dts_extra_fb_enable
inline constexpr size_t kGgeItemSawlessLnaSp = 35;               // sawless_lna_sp
inline constexpr size_t kGgeItemNvramAccessInterface = 36;       // nvram_access_interface
inline constexpr size_t kGgeItemElnaSupportBandBitmap = 37;      // elna_support_band_bitmap
inline constexpr size_t kGgeItemElnaHighSp = 38;                 // elna_high_sp
inline constexpr size_t kGgeItemElnaMidSp = 39;                  // elna_mid_sp
inline constexpr size_t kGgeItemElnaLowSp = 40;                  // elna_low_sp
inline constexpr size_t kGgeItemElnaWCoefSp = 41;                // elna_w_coef_sp
inline constexpr size_t kGgeItemElnaMidSawlessSp = 42;           // elna_mid_sawless_sp
inline constexpr size_t kGgeItemElnaHighSensitivitySp = 43;      // elna_high_sensitivity_sp
inline constexpr size_t kGgeItemElnaBypassLowMaxpinSp = 44;      // elna_bypass_low_maxpin_sp
inline constexpr size_t kGgeItemElnaBypassGainThreshold = 45;    // elna_bypass_gain_threshold
inline constexpr size_t kGgeItemElnaBypassSupportBandBitmap =
    46;                                                          // elna_bypass_support_band_bitmap
inline constexpr size_t kGgeItemSinwaveAfcGetTempFreq = 47;      // sinwave_afc_get_temp_freq
inline constexpr size_t kGgeItemWcoefSetgetCmdSupport = 48;      // wcoef_setget_cmd_support
inline constexpr size_t kGgeItemTxSetGetCmdSupport = 49;         // tx_setget_cmd_support
inline constexpr size_t kGgeItemNsftAdjustTpoSupport = 50;       // nsft_adjust_tpo_support
inline constexpr size_t kGgeItemEnhanceRxCmdSupport = 51;        // enhance_rx_cmd_support
inline constexpr size_t kGgeItemRxdSupportBandBitmap = 52;       // rxd_support_band_bitmap
inline constexpr size_t kGgeItemMlnaTypeV7 = 53;                 // mlna_type_v7
inline constexpr size_t kGgeItemRxlevPrecisionExtend = 54;       // rxlev_precision_extend
inline constexpr size_t kGgeItemTelematicsVoltTempEnhance = 55;  // telematics_volt_temp_enhance
inline constexpr size_t kGgeItemGmskWantedTxPower = 56;          // gmsk_wanted_tx_power
inline constexpr size_t kLteItemGenerationVersion = 22;          // lte_generation_version
inline constexpr size_t kNrItemGenerationVersion = 0;            // generation_version
inline constexpr size_t kMmrfItemRatmapSupportWm = 8;            // ratmap_support_WM

// The answers of the target layer for one handle. The getters follow the handle's virtual
// getters of the same names; a failed phone query throws CQuorErrorStatus as the handle's
// getter would.
class ITargetInformation {
  public:
    virtual ~ITargetInformation() = default;

    virtual void GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) = 0;
    virtual void SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO& info) = 0;
    virtual void GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) = 0;
    virtual void GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) = 0;
    virtual void GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY* capability) = 0;
    virtual void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) = 0;
    virtual void GetC2kUeCapability(S_C2K_UE_CAPABILITY* capability) = 0;
    virtual void GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY* capability) = 0;
    // Valid as long as this object lives.
    virtual const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() = 0;
    virtual void GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) = 0;
    virtual void GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) = 0;
    virtual void GetCarkitMapInfo(CarkitMapRecord* record) = 0;
    virtual MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t rat,
                                                     const std::vector<uint16_t>* bands) = 0;
    // Asks the phone on every call whether its LTE RF generation is 3 or newer; false when
    // the phone cannot tell. Never throws.
    virtual bool IsLabTuningSupported() = 0;

    // The handle's small caches. The defaults answer as a phone without these functions:
    // a zero AFC setting and DAC, no tool usage sent, no multi-coupler or shared routes.
    // The multi-mode RF AFC setting, read once (value 1 is the AFC DAC); a write goes to the
    // phone and the cache. Failed commands throw 4001.
    virtual void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3,
                                   uint32_t* value4, uint16_t* value5);
    virtual void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2,
                                   const uint32_t* value3, const uint32_t* value4,
                                   const uint16_t* value5);
    virtual int16_t GetAfcDac();
    virtual bool SetAfcDac(uint32_t dac);
    virtual bool SetMmrfToolUsage(uint32_t ratMask, int mode);
    // RAT 0 LTE, 1 NR.
    virtual bool GetMultiCplRouteInfo(uint32_t rat, std::vector<MMRfMultiCplRouteEntry>* routes);
    virtual void GetShareRouteTable(std::vector<MMRfShareRouteRow>* table, uint8_t refresh);
    // The same table, and false when the phone did not answer the query (the table is then
    // empty, which a phone without shared routes also answers).
    virtual bool QueryShareRouteTable(std::vector<MMRfShareRouteRow>* table, uint8_t refresh);
};

// Sets the AFC setting outputs that are not null to 0: the answer without target information.
void ClearMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                         uint16_t* value5);

// Builds the target information of one handle, seen as items see it; the handle outlives
// what it builds.
using TargetInformationFactory = std::unique_ptr<ITargetInformation> (*)(IItemHandle& handle);

// The target layer registers its factory once, when the library starts; a second
// registration is refused (false) and the first one stays.
bool RegisterTargetInformationFactory(TargetInformationFactory factory);
// The factory in force: the innermost scoped replacement, else the registered one; null when
// there is neither.
TargetInformationFactory CurrentTargetInformationFactory();

// Replaces the factory in force for as long as it lives (null: no target layer) and puts the
// one before back when it ends; replacements nest. For tests that stand in for the target
// layer.
class ScopedTargetInformationFactory {
  public:
    explicit ScopedTargetInformationFactory(TargetInformationFactory factory);
    ~ScopedTargetInformationFactory();
    ScopedTargetInformationFactory(const ScopedTargetInformationFactory&) = delete;
    ScopedTargetInformationFactory& operator=(const ScopedTargetInformationFactory&) = delete;

    // Changes this replacement's factory.
    void Use(TargetInformationFactory factory);

  private:
    bool m_previousActive;
    TargetInformationFactory m_previous;
};

// A capability word's valid bit and value.
inline bool IsCapable(uint32_t word) {
    return (word & 1u) != 0;
}
inline uint32_t CapabilityValue(uint32_t word) {
    return word >> 2;
}

}  // namespace QUORCalibrationLibrary
