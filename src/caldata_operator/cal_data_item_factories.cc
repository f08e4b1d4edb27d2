#include "caldata_operator/cal_data_item_factories.h"

#include <cstring>
#include <initializer_list>

#include "caldata_operator/cal_data_fhc_object.h"
#include "caldata_operator/cal_data_item_table.h"
#include "items/c2k/c2k_meid_class.h"
#include "items/c2k/mmc2k_agc_class.h"
#include "items/c2k/mmc2k_apc_class.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/gps_co_clock_class.h"
#include "items/gsm/gsm_agc_v5_class.h"
#include "items/gsm/gsm_agc_w_coef_v5_class.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_edge_open_loop_apc_class.h"
#include "items/lte/lte_afc_class.h"
#include "items/lte/lte_mm_afc_class.h"
#include "items/mmrf/mmrf_dpd_v9_class.h"
#include "items/mmrf/mmrf_et_v9_class.h"
#include "items/mmrf/mmrf_nr_fr2_dpd_class.h"
#include "items/mmrf/mmrf_nr_fr2_self_cal_class.h"
#include "items/multirat/barcode_class.h"
#include "items/multirat/imei_class.h"
#include "items/multirat/mmrf_temperature_sensor_class.h"
#include "items/multirat/multirat_max_pa_input.h"
#include "items/multirat/rf_self_cal_class.h"
#include "items/wcdma/wcdma_agc_v7_class.h"
#include "items/wcdma/wcdma_apc_v7_class.h"
#include "items/wcdma/wcdma_prach_tx_class.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSupportQueryTimeoutMs = 3000;

// Byte offsets of the capability fields the factories read, from the start of each record.
constexpr size_t kMmrfRatmapSelfCal = 20;
constexpr size_t kMmrfRatmapSelfCalV2 = 24;
constexpr size_t kMmrfRatmapCim3 = 32;
constexpr size_t kMmrfQueryTempInfo = 52;
constexpr size_t kMmrfAfcNvram = 68;
constexpr size_t kMmrfFetchTpcInfo = 280;
constexpr size_t kMmrfMultiCpl = 308;
constexpr size_t kMmrfEnTasCalibration = 408;
constexpr size_t kMmrfPurifyRfTuningData = 420;
constexpr size_t kLteEtModuleSupport = 92;
constexpr size_t kLteDpdSupport = 124;
constexpr size_t kWcdmaDpdGeneration = 112;
constexpr size_t kGgeFeatureWord = 4;
constexpr size_t kGgeFeatureByte = 46;

bool Capable(uint32_t word) {
    return (word & 1u) != 0;
}
uint32_t Parameter(uint32_t word) {
    return word >> 2;
}

using Object = std::unique_ptr<ICalibrationInterface>;

template <typename T, typename... Args>
Object Make(const CalDataCreation& c, Args... args) {
    return std::make_unique<T>(c.Owner(), c.HandleId(), args...);
}

[[noreturn]] void NotSupportedByPhone() {
    throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(
        4004);  // DUT - Capability not supported
}

// An item whose data the phone keeps elsewhere: no object, unless the phone's capability says
// the item cannot be served at all.
template <bool (*kRefused)(const CalDataCreation&)>
Object NoObjectUnless(const CalDataCreation& c) {
    if (kRefused(c)) {
        NotSupportedByPhone();
    }
    return nullptr;
}

// The fast-hopping driver of the RAT (0 LTE, 1 NR) when `present`.
Object Fhc(const CalDataCreation& c, bool present, uint32_t rat) {
    return present ? NewFhcCalDataObject(c.Owner(), c.HandleId(), rat) : nullptr;
}

Object Barcode(const CalDataCreation& c) {
    // A phone without the barcode function has no barcode item; a query that fails says
    // nothing and fails the item's creation.
    switch (
        QueryTargetSupport(c.HandleId(), kSupportQueryTimeoutMs, "QUOR_MISC_GetBarCodeValue_r")) {
        case TargetSupport::kSupported:
            return Make<CBarcodeClass>(c);
        case TargetSupport::kNotSupported:
            return nullptr;
        case TargetSupport::kQueryFailed:
            throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4001);
    }
    return nullptr;
}

Object DcxoLowPower(const CalDataCreation& c) {
    const S_GGE_UE_CAPABILITY record = c.Gge();
    const uint8_t features = reinterpret_cast<const uint8_t*>(&record)[kGgeFeatureByte];
    if ((features & 0x2) == 0) {
        return nullptr;
    }
    if (Capable(c.afcNvram) && (Parameter(c.afcNvram) & 0xFF) > 2) {
        return nullptr;
    }
    NotSupportedByPhone();
}

bool NoAfcNvram(const CalDataCreation& c) {
    return !Capable(c.afcNvram);
}
bool NoTemperatureInfo(const CalDataCreation& c) {
    return !Capable(c.tempInfo);
}
bool GsmSelfCal(const CalDataCreation& c) {
    return c.SelfCalFor(0x1);
}
bool WcdmaSelfCal(const CalDataCreation& c) {
    return c.SelfCalFor(0x8);
}
bool AnySelfCal(const CalDataCreation& c) {
    return Capable(c.selfCal) || Capable(c.selfCalV2);
}
bool WcdmaDpdGeneration(const CalDataCreation& c) {
    S_WCDMA_UE_CAPABILITY record{};
    const uint32_t word =
        CapabilityWordAt(*c.Owner()->GetWcdmaUeCapability(&record), kWcdmaDpdGeneration);
    const uint32_t generation = Parameter(word);
    return (Capable(word) && generation == 1) || generation == 2 || generation == 3;
}
bool LteWithoutDpd(const CalDataCreation& c) {
    return Parameter(
               CapabilityWordAt(c.Owner()->GetLteUeCapability()->capability, kLteDpdSupport)) == 0;
}
bool Cim3(const CalDataCreation& c) {
    const uint32_t cim3 = CapabilityWordAt(c.Mmrf(), kMmrfRatmapCim3);
    return Capable(cim3) && (Parameter(cim3) & 0x30) != 0;
}
bool MultiCoupler(const CalDataCreation& c) {
    return (CapabilityWordAt(c.Mmrf(), kMmrfMultiCpl) & 0x7) == 0x7;
}

// The NR capability words: dpd_support_info, et_support_info, and those of the FR2 items,
// fr2_rf_self_cal and fr2_dpd_support_info.
constexpr size_t kNrDpdSupport = 32;
constexpr size_t kNrEtSupport = 36;
constexpr size_t kNrFr2SelfCal = 64;
constexpr size_t kNrFr2DpdSupport = 72;
uint32_t NrWordAt(const CalDataCreation& c, size_t offset) {
    S_NR_UE_CAPABILITY_RECORD record{};
    c.Owner()->GetNrUeCapability(&record);
    return CapabilityWordAt(record.capability, offset);
}
uint32_t LteWordAt(const CalDataCreation& c, size_t offset) {
    return CapabilityWordAt(c.Owner()->GetLteUeCapability()->capability, offset);
}

// The multi-mode RAT codes the V9 ET and DPD items take.
constexpr uint16_t kEtDpdLte = 0x10;
constexpr uint16_t kEtDpdNr = 0x20;

// A V9 ET or DPD item: its object when the phone's ET or DPD word is capable with one of the
// generations and the phone keeps its tuning data apart (`purified`) or not, as the item asks.
template <typename T>
Object EtDpdV9(const CalDataCreation& c, uint32_t word, std::initializer_list<uint32_t> generations,
               bool purified, uint16_t rat) {
    if (c.purified != purified || !Capable(word)) {
        return nullptr;
    }
    for (const uint32_t generation : generations) {
        if (Parameter(word) == generation) {
            return Make<T>(c, rat);
        }
    }
    return nullptr;
}
Object LteEt(const CalDataCreation& c, std::initializer_list<uint32_t> generations, bool purified) {
    return EtDpdV9<CMmrfEtCalibrationV9>(c, LteWordAt(c, kLteEtModuleSupport), generations,
                                         purified, kEtDpdLte);
}
Object LteDpd(const CalDataCreation& c, std::initializer_list<uint32_t> generations,
              bool purified) {
    return EtDpdV9<CMmrfDpdV9Class>(c, LteWordAt(c, kLteDpdSupport), generations, purified,
                                    kEtDpdLte);
}
Object NrEt(const CalDataCreation& c, std::initializer_list<uint32_t> generations, bool purified) {
    return EtDpdV9<CMmrfEtCalibrationV9>(c, NrWordAt(c, kNrEtSupport), generations, purified,
                                         kEtDpdNr);
}
Object NrDpd(const CalDataCreation& c, std::initializer_list<uint32_t> generations, bool purified) {
    return EtDpdV9<CMmrfDpdV9Class>(c, NrWordAt(c, kNrDpdSupport), generations, purified, kEtDpdNr);
}

struct FactoryRow {
    uint32_t id;
    CalDataFactory make;
};

// Ids without a row (1, 14, 20-25, 30, 35, 38, 50, 59, 63-65, 67) have no class of their own
// here: no object.
constexpr FactoryRow kFactories[] = {
    {0, [](const CalDataCreation& c) { return Make<CImeiClass>(c); }},
    {2, Barcode},
    {3,
     [](const CalDataCreation& c) {
         return Capable(c.afcNvram) ? Make<CLteMmAfcClass>(c) : nullptr;
     }},
    {4, [](const CalDataCreation& c) { return Make<CGpsCoClockClass>(c, true); }},
    {5, [](const CalDataCreation& c) { return Make<CMmrfTemperatureSensorClass>(c); }},
    {6,
     [](const CalDataCreation& c) { return Make<CRfSelfCalClass>(c, uint32_t{6}, uint16_t{0}); }},
    {7,
     [](const CalDataCreation& c) {
         return Capable(NrWordAt(c, kNrFr2SelfCal)) ? Make<CRfFR2SelfCalClass>(c) : nullptr;
     }},
    {8, NoObjectUnless<NoAfcNvram>},
    {9, DcxoLowPower},
    {10, [](const CalDataCreation& c) { return Make<CGsmAgcV5Class>(c, true); }},
    {11, [](const CalDataCreation& c) { return Make<CGsmAgcWCoefV5Class>(c, true); }},
    {12, [](const CalDataCreation& c) { return Make<CGSMApcClass>(c, true); }},
    {13, [](const CalDataCreation& c) { return Make<CEdgeApcClass>(c, true); }},
    {15,
     [](const CalDataCreation& c) {
         return (CapabilityWordAt(c.Gge(), kGgeFeatureWord) & 0xA) == 0xA
                    ? Make<CEdgeApcClass>(c, true)
                    : nullptr;
     }},
    {16,
     [](const CalDataCreation& c) {
         return (CapabilityWordAt(c.Gge(), kGgeFeatureWord) & 0x400) != 0
                    ? Make<CGSMApcClass>(c, true)
                    : nullptr;
     }},
    {17, [](const CalDataCreation& c) { return Make<CGSMEdgeOpenLoopApcClass>(c, true); }},
    {18, NoObjectUnless<NoTemperatureInfo>},
    {19, NoObjectUnless<GsmSelfCal>},
    {26, NoObjectUnless<NoAfcNvram>},
    {27, [](const CalDataCreation& c) { return Make<CWcdmaAgcV7Class>(c, true); }},
    {28, [](const CalDataCreation& c) { return Make<CWcdmaAgcV7Class>(c, true); }},
    {29, [](const CalDataCreation& c) { return Make<CWcdmaApcV7Class>(c, true); }},
    {31, [](const CalDataCreation& c) { return Make<CWcdmaPrachTxClass>(c, true); }},
    {32, NoObjectUnless<NoTemperatureInfo>},
    {33, NoObjectUnless<WcdmaSelfCal>},
    {34, NoObjectUnless<WcdmaDpdGeneration>},
    {36,
     [](const CalDataCreation& c) {
         return Capable(c.afcNvram) ? nullptr : Make<CLteAfcClass>(c, true);
     }},
    {37, [](const CalDataCreation& c) { return Fhc(c, !c.purified, 0); }},
    {39, [](const CalDataCreation& c) { return Fhc(c, !c.purified, 0); }},
    {40,
     [](const CalDataCreation& c) {
         return LteEt(c, {6, 7}, false);
     }},
    {41, [](const CalDataCreation& c) { return LteEt(c, {7}, true); }},
    {42, [](const CalDataCreation& c) { return LteEt(c, {7}, true); }},
    {43,
     [](const CalDataCreation& c) {
         return LteDpd(c, {6, 7}, false);
     }},
    {44, [](const CalDataCreation& c) { return LteDpd(c, {7}, true); }},
    {45, [](const CalDataCreation& c) { return LteDpd(c, {7}, true); }},
    {46, NoObjectUnless<LteWithoutDpd>},
    {47, NoObjectUnless<Cim3>},
    {48, NoObjectUnless<NoTemperatureInfo>},
    {49, NoObjectUnless<AnySelfCal>},
    {51,
     [](const CalDataCreation& c) {
         return c.maxPaInput ? Make<CMultiRatMaxPaInput>(c, uint32_t{0}) : nullptr;
     }},
    {52, [](const CalDataCreation& c) { return Fhc(c, c.tasItems, 0); }},
    {53, [](const CalDataCreation& c) { return Fhc(c, c.tasItems, 0); }},
    {54, NoObjectUnless<MultiCoupler>},
    {55, [](const CalDataCreation& c) { return Fhc(c, c.purified, 0); }},
    {56, [](const CalDataCreation& c) { return Fhc(c, c.purified, 0); }},
    {57, [](const CalDataCreation& c) { return Fhc(c, c.purified, 0); }},
    {58, [](const CalDataCreation& c) { return Fhc(c, c.purified, 0); }},
    {60, [](const CalDataCreation& c) { return Make<CMMC2kAgcClass>(c); }},
    {61, [](const CalDataCreation& c) { return Make<CMMC2kAgcClass>(c); }},
    {62, [](const CalDataCreation& c) { return Make<CMMC2kApcClass>(c); }},
    {66, [](const CalDataCreation& c) { return Make<CC2kMeidClass>(c); }},
    {68, [](const CalDataCreation& c) { return Fhc(c, !c.purified, 1); }},
    {69, [](const CalDataCreation& c) { return Fhc(c, !c.purified, 1); }},
    {70,
     [](const CalDataCreation& c) {
         return NrDpd(c, {3, 4}, false);
     }},
    {71, [](const CalDataCreation& c) { return NrEt(c, {4}, true); }},
    {72, [](const CalDataCreation& c) { return NrEt(c, {4}, true); }},
    {73,
     [](const CalDataCreation& c) {
         return Capable(NrWordAt(c, kNrFr2DpdSupport)) ? Make<CNrFr2DpdClass>(c) : nullptr;
     }},
    {74,
     [](const CalDataCreation& c) {
         return NrEt(c, {3, 4}, false);
     }},
    {75, [](const CalDataCreation& c) { return NrDpd(c, {4}, true); }},
    {76, [](const CalDataCreation& c) { return NrDpd(c, {4}, true); }},
    {77, [](const CalDataCreation& c) { return Fhc(c, c.tasItems, 1); }},
    {78, [](const CalDataCreation& c) { return Fhc(c, c.tasItems, 1); }},
    {79,
     [](const CalDataCreation& c) {
         return c.maxPaInput ? Make<CMultiRatMaxPaInput>(c, uint32_t{1}) : nullptr;
     }},
    {80, [](const CalDataCreation& c) { return Fhc(c, c.purified, 1); }},
    {81, [](const CalDataCreation& c) { return Fhc(c, c.purified, 1); }},
    {82, [](const CalDataCreation& c) { return Fhc(c, c.purified, 1); }},
    {83, [](const CalDataCreation& c) { return Fhc(c, c.purified, 1); }},
};

}  // namespace

CalDataCreation::CalDataCreation(IItemHandle* owner, uint32_t handleId)
    : m_owner(owner), m_handleId(handleId) {
    m_owner->GetMmrfUeCapability(&m_mmrf);
    afcNvram = CapabilityWordAt(m_mmrf, kMmrfAfcNvram);
    tempInfo = CapabilityWordAt(m_mmrf, kMmrfQueryTempInfo);
    selfCal = CapabilityWordAt(m_mmrf, kMmrfRatmapSelfCal);
    selfCalV2 = CapabilityWordAt(m_mmrf, kMmrfRatmapSelfCalV2);
    const uint32_t fetchTpc = CapabilityWordAt(m_mmrf, kMmrfFetchTpcInfo);
    maxPaInput = (fetchTpc & 1u) != 0 && (fetchTpc & (1u << 24)) != 0;
    purified = Capable(CapabilityWordAt(m_mmrf, kMmrfPurifyRfTuningData));
    const uint32_t tasCalibration = CapabilityWordAt(m_mmrf, kMmrfEnTasCalibration);
    tasItems = !Capable(tasCalibration) || (tasCalibration & 0x4) == 0;
}

S_GGE_UE_CAPABILITY CalDataCreation::Gge() const {
    S_GGE_UE_CAPABILITY record{};
    m_owner->GetGgeUeCapability(&record);
    return record;
}

bool CalDataCreation::SelfCalFor(uint32_t ratBit) const {
    return (Capable(selfCal) && (Parameter(selfCal) & ratBit) != 0) ||
           (Capable(selfCalV2) && (Parameter(selfCalV2) & ratBit) != 0);
}

CalDataFactory CalDataFactoryOf(uint32_t id) {
    for (const FactoryRow& row : kFactories) {
        if (row.id == id) {
            return row.make;
        }
    }
    return nullptr;
}

}  // namespace QUORCalibrationLibrary
