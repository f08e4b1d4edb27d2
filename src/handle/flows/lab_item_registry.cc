#include "handle/flows/lab_item_registry.h"

#include <array>
#include <iterator>
#include <memory>
#include <type_traits>

#include "handle/library_handle.h"
#include "lab/apt_smart/mmrf_apt_smart_char_v9.h"
#include "lab/dpd_lab/lab_pa_bias_setting.h"
#include "lab/dpd_lab/mmrf_dpd_lab_tuning_pa_bias_v7.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v8.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"
#include "lab/et_lab/mmrf_et_lab_char_v9.h"
#include "lab/et_lab/mmrf_et_lab_gc_tuning_v7.h"
#include "lab/et_lab/mmrf_et_lab_pa_bias_tuning_v7.h"
#include "lab/et_lab/mmrf_et_lab_tuning_delay_v7.h"
#include "lab/et_lab/mmrf_et_lab_tuning_v7.h"
#include "lab/et_smart/mmrf_et_smart_char_v8.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "lab/func_check/mmrf_dpd_smart_char_v7.h"
#include "lab/func_check/mmrf_et_func_check_v8.h"
#include "lab/lte_lab/c2k_dpd_delay_search_v3_class.h"
#include "lab/lte_lab/lte_apt_lab_bias_tuning_v2_class.h"
#include "lab/lte_lab/lte_dpd_delay_search.h"
#include "lab/lte_lab/lte_dpd_delay_search_v1_class.h"
#include "lab/lte_lab/lte_et_bias_v5_class.h"
#include "lab/lte_lab/lte_et_delay_search_v1_class.h"
#include "lab/lte_lab/lte_et_gc_search_v5_class.h"
#include "lab/lte_lab/lte_et_lab_bias_tuning_v2_class.h"
#include "lab/lte_lab/lte_et_lab_cal_v2_class.h"
#include "lab/lte_lab/lte_et_path_delay_search_v5_class.h"
#include "lab/lte_lab/lte_et_rf_gain_index_tuning_v5_class.h"
#include "lab/lte_lab/wcdma_dpd_delay_search.h"
#include "lab/sweeps/gsm_crystal_afc_sweep_class.h"
#include "lab/sweeps/gsm_saturate_and_noise_floor_class.h"
#include "lab/sweeps/lte_crystal_afc_sweep_class.h"
#include "lab/wcdma_tput/wcdma_tput_tuning_v5_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint16_t kLte = 16;
constexpr uint16_t kNr = 32;
constexpr uint16_t kRfRatLte = 4;  // the RF RAT number of the V2 ET items
constexpr uint16_t kAptLte = 0;
constexpr uint16_t kAptNr = 1;

// Every item on the ET lab base copies the handle's lab-tuning car-kit byte and the lab
// start's power-supply type before it runs.
template <typename T>
void TakeLabRunSettings(const QUORCalibrationLibrary_HANDLE& handle, T* item) {
    if constexpr (std::is_base_of_v<CMmrfEtLabCommonV7, T>) {
        LabRunSettings settings;
        settings.carkitMode = handle.GetLabCarkitMode();
        settings.psuType = static_cast<int32_t>(
            handle.GetLabStartConfig().U32(LabStartConfigImage::kPsuTypeOffset));
        item->SetLabRunSettings(settings);
    }
}

template <typename T>
int32_t RunLabCalibrationItem(QUORCalibrationLibrary_HANDLE& handle, uint16_t ratField) {
    std::unique_ptr<T> item(new T(&handle, handle.GetHandleId(), ratField));
    TakeLabRunSettings(handle, item.get());
    return static_cast<int32_t>(item->RunCalibration(true));
}

// The ET lab PA-bias item steps through the lab PA-bias processor's code words.
int32_t RunEtLabPaBiasV7(QUORCalibrationLibrary_HANDLE& handle, uint16_t ratField) {
    auto item = std::make_unique<CMmrfEtLabTuningPaBiasV7>(&handle, handle.GetHandleId(), ratField,
                                                           &MakeEtLabPaBiasCodeWords);
    TakeLabRunSettings(handle, item.get());
    return static_cast<int32_t>(item->RunCalibration(true));
}

// The DPD delay searches and the ET V5 lab items take their RAT from their class, not from the
// row.
template <typename T>
int32_t RunLabDelaySearchItem(QUORCalibrationLibrary_HANDLE& handle, uint16_t /*ratField*/) {
    std::unique_ptr<T> item(new T(&handle, handle.GetHandleId()));
    return static_cast<int32_t>(item->RunCalibration(true));
}

// The V1 LTE lab searches are non-signalling tests: the AFC DAC, then the test driver.
template <typename T>
int32_t RunLabNsftItem(QUORCalibrationLibrary_HANDLE& handle, uint16_t /*ratField*/) {
    std::unique_ptr<T> item(new T(&handle, handle.GetHandleId()));
    return static_cast<int32_t>(item->Run());
}

// The GSM sweeps run through the GSM entry (the GSM common configuration first).
template <typename T>
int32_t RunGsmLabItem(QUORCalibrationLibrary_HANDLE& handle, uint16_t /*ratField*/) {
    std::unique_ptr<T> item(new T(&handle, handle.GetHandleId(), true));
    return static_cast<int32_t>(item->RunCalibration());
}

// The LTE sweep runs through the LTE entry with the instrument.
template <typename T>
int32_t RunLteLabItem(QUORCalibrationLibrary_HANDLE& handle, uint16_t /*ratField*/) {
    std::unique_ptr<T> item(new T(&handle, handle.GetHandleId(), true));
    return static_cast<int32_t>(item->RunCalibration(true));
}

// The WCDMA throughput tunings run through the WCDMA entry (the AFC DAC and the WCDMA
// configuration first).
template <typename T>
int32_t RunWcdmaLabItem(QUORCalibrationLibrary_HANDLE& handle, uint16_t /*ratField*/) {
    std::unique_ptr<T> item(new T(&handle, handle.GetHandleId(), true));
    return static_cast<int32_t>(item->RunCalibration());
}

// The staged ET lab tuning takes its RAT's six stage switches and the power-supply type from the
// lab record: initial group delay, pre GC, ETM bias, PA bias, GC and final group delay search.
constexpr E_LAB_FLAG kLteEtStageSwitches[] = {LAB_FLAG_LTE_ET_INITIAL_GROUP_DELAY_SEARCH,
                                              LAB_FLAG_LTE_ET_PRE_GC_SEARCH,
                                              LAB_FLAG_LTE_ET_ETM_BIAS_SEARCH,
                                              LAB_FLAG_LTE_ET_PA_BIAS_SEARCH,
                                              LAB_FLAG_LTE_ET_TUNING_GC_SEARCH,
                                              LAB_FLAG_LTE_ET_FINAL_GROUP_DELAY_SEARCH};
constexpr E_LAB_FLAG kNrEtStageSwitches[] = {LAB_FLAG_NR_ET_INITIAL_GROUP_DELAY_SEARCH,
                                             LAB_FLAG_NR_ET_PRE_GC_SEARCH,
                                             LAB_FLAG_NR_ET_ETM_BIAS_SEARCH,
                                             LAB_FLAG_NR_ET_PA_BIAS_SEARCH,
                                             LAB_FLAG_NR_ET_TUNING_GC_SEARCH,
                                             LAB_FLAG_NR_ET_FINAL_GROUP_DELAY_SEARCH};

EtLabTuningRunSettings EtLabTuningRunSettingsOf(const LabStartConfigImage& lab) {
    EtLabTuningRunSettings settings;
    static_assert(std::size(settings.lteSwitches) == std::size(kLteEtStageSwitches) &&
                      std::size(settings.nrSwitches) == std::size(kNrEtStageSwitches),
                  "one lab flag per stage switch");
    for (size_t s = 0; s < std::size(settings.lteSwitches); ++s) {
        settings.lteSwitches[s] = lab.Byte(kLteEtStageSwitches[s]);
        settings.nrSwitches[s] = lab.Byte(kNrEtStageSwitches[s]);
    }
    settings.psuType = static_cast<int32_t>(lab.U32(LabStartConfigImage::kPsuTypeOffset));
    return settings;
}

int32_t RunEtLabTuningV7(QUORCalibrationLibrary_HANDLE& handle, uint16_t ratField) {
    std::unique_ptr<CMmrfEtLabTuningV7> item(
        new CMmrfEtLabTuningV7(&handle, handle.GetHandleId(), ratField));
    item->SetRunSettings(EtLabTuningRunSettingsOf(handle.GetLabStartConfig()));
    TakeLabRunSettings(handle, item.get());
    return static_cast<int32_t>(item->RunCalibration(true));
}

// The ET smart characterisation V8 takes both RATs' six stage switches (either selects a
// stage; the database flags follow both) and whether a power supply measures the current.
int32_t RunEtSmartCharV8(QUORCalibrationLibrary_HANDLE& handle, uint16_t ratField) {
    const EtLabTuningRunSettings run = EtLabTuningRunSettingsOf(handle.GetLabStartConfig());
    const bool nr = ratField != kLte;
    const uint8_t* own = nr ? run.nrSwitches : run.lteSwitches;
    const uint8_t* other = nr ? run.lteSwitches : run.nrSwitches;
    // The six switches in the lab record's order.
    static constexpr std::array<bool EtSmartTuningItems::*, 6> kOwn = {
        &EtSmartTuningItems::initialDelaySearch, &EtSmartTuningItems::preGcSearch,
        &EtSmartTuningItems::etmBiasSearch,      &EtSmartTuningItems::paBiasSearch,
        &EtSmartTuningItems::gcSearch,           &EtSmartTuningItems::finalDelaySearch};
    static constexpr std::array<bool EtSmartTuningItems::*, 6> kOther = {
        &EtSmartTuningItems::otherInitialDelaySearch, &EtSmartTuningItems::otherPreGcSearch,
        &EtSmartTuningItems::otherEtmBiasSearch,      &EtSmartTuningItems::otherPaBiasSearch,
        &EtSmartTuningItems::otherGcSearch,           &EtSmartTuningItems::otherFinalDelaySearch};
    EtSmartTuningItems items;
    for (size_t s = 0; s < kOwn.size(); ++s) {
        items.*kOwn[s] = own[s] != 0;
        items.*kOther[s] = other[s] != 0;
    }
    items.powerSupply = run.psuType != 0 && run.psuType != -1;
    std::unique_ptr<CMmrfEtSmartCharV8> item(
        new CMmrfEtSmartCharV8(&handle, handle.GetHandleId(), ratField));
    item->SetTuningItems(items);
    TakeLabRunSettings(handle, item.get());
    return static_cast<int32_t>(item->RunCalibration(true));
}

// The ET smart characterisation V9r2 of a RAT (16 LTE, 32 NR) takes its RAT's ET tuning
// switches and whether a power supply measures the current. Its stage files take the run's first
// report slot: what the run buffered so far goes into the run's CSV first, and the run's CSV is
// the first report file again afterwards (appended to).
int32_t RunEtSmartCharV9r2(QUORCalibrationLibrary_HANDLE& handle, uint16_t ratField) {
    const LabStartConfigImage& lab = handle.GetLabStartConfig();
    const bool nr = ratField != kLte;
    EtSmartV9r2Items items;
    items.initialGroupDelaySearch = lab.Flag(nr ? LAB_FLAG_NR_ET_INITIAL_GROUP_DELAY_SEARCH
                                                : LAB_FLAG_LTE_ET_INITIAL_GROUP_DELAY_SEARCH);
    items.gcSearch =
        lab.Flag(nr ? LAB_FLAG_NR_ET_TUNING_GC_SEARCH : LAB_FLAG_LTE_ET_TUNING_GC_SEARCH);
    items.finalGroupDelaySearch = lab.Flag(nr ? LAB_FLAG_NR_ET_FINAL_GROUP_DELAY_SEARCH
                                              : LAB_FLAG_LTE_ET_FINAL_GROUP_DELAY_SEARCH);
    items.vpaLutTempCompHt = lab.Flag(nr ? LAB_FLAG_NR_ET_VPA_LUT_TEMPERATURE_HT
                                         : LAB_FLAG_LTE_ET_VPA_LUT_TEMPERATURE_HT);
    items.vpaLutTempCompLt = lab.Flag(nr ? LAB_FLAG_NR_ET_VPA_LUT_TEMPERATURE_LT
                                         : LAB_FLAG_LTE_ET_VPA_LUT_TEMPERATURE_LT);
    items.factoryGcSearch =
        lab.Flag(nr ? LAB_FLAG_NR_FACTORY_GC_SEARCH : LAB_FLAG_LTE_ET_FACTORY_GC_SEARCH);
    const int32_t psuType = static_cast<int32_t>(lab.U32(LabStartConfigImage::kPsuTypeOffset));
    // Written out, not discarded: clearing them would lose the rows of the run's earlier steps.
    handle.FlushReports(false);
    int32_t result = 0;
    {
        auto item = std::make_unique<CMmrfEtSmartCharV9r2>(&handle, handle.GetHandleId(), ratField);
        item->SetTuningItems(items);
        item->SetPowerSupply(psuType != 0 && psuType != -1);
        TakeLabRunSettings(handle, item.get());
        result = static_cast<int32_t>(item->RunCalibration(true));
    }
    handle.OpenReportFiles(lab.Path(LabStartConfigImage::kCalResultPath), nullptr);
    return result;
}

// The APT smart characterisation takes its RAT selector (0 LTE, 1 NR) and its RAT's two search
// flags; the item itself sets its RAT's calibration-item switches for the band calibrations it
// runs.
int32_t RunAptSmartCharV9(QUORCalibrationLibrary_HANDLE& handle, uint16_t ratField) {
    const LabStartConfigImage& lab = handle.GetLabStartConfig();
    const bool nr = ratField != 0;
    AptSearchFlags flags;
    flags.paBiasSearch =
        lab.Flag(nr ? LAB_FLAG_NR_APT_PA_BIAS_SEARCH : LAB_FLAG_LTE_APT_PA_BIAS_SEARCH);
    flags.vpaSearch = lab.Flag(nr ? LAB_FLAG_NR_APT_VPA_SEARCH : LAB_FLAG_LTE_APT_VPA_SEARCH);
    std::unique_ptr<CMmrfAptSmartCharV9> item(new CMmrfAptSmartCharV9(
        &handle, handle.GetHandleId(), static_cast<uint8_t>(ratField), flags));
    TakeLabRunSettings(handle, item.get());
    return static_cast<int32_t>(item->RunCalibration(true));
}

// The DPD smart characterisation (both generations) takes its RAT field (16 LTE, 32 NR) and
// its RAT's two search flags.
template <typename DpdSmartChar>
int32_t RunDpdSmartChar(QUORCalibrationLibrary_HANDLE& handle, uint16_t ratField) {
    const LabStartConfigImage& lab = handle.GetLabStartConfig();
    const bool nr = ratField == kNr;
    DpdSearchFlags flags;
    flags.paBiasSearch =
        lab.Flag(nr ? LAB_FLAG_NR_DPD_PA_BIAS_SEARCH : LAB_FLAG_LTE_DPD_PA_BIAS_SEARCH);
    flags.vpaSearch = lab.Flag(nr ? LAB_FLAG_NR_DPD_VPA_SEARCH : LAB_FLAG_LTE_DPD_VPA_SEARCH);
    auto item = std::make_unique<DpdSmartChar>(&handle, handle.GetHandleId(), ratField, flags);
    TakeLabRunSettings(handle, item.get());
    return static_cast<int32_t>(item->RunCalibration(true));
}

// The ET lab characterisation V9 of a RAT (16 LTE, 32 NR) takes the run's two gain-dispersion
// flags and appends its rows to the run's gain-dispersion report, named after the
// calibration-result path without its extension; a report that cannot be opened fails 3002.
int32_t RunEtLabCharV9(QUORCalibrationLibrary_HANDLE& handle, uint16_t ratField) {
    const LabStartConfigImage& lab = handle.GetLabStartConfig();
    const wchar_t* result = lab.Path(LabStartConfigImage::kCalResultPath);
    std::wstring path = result != nullptr ? result : L"";
    const size_t dot = path.find_last_of(L'.');
    if (dot != std::wstring::npos) {
        path.erase(dot);
    }
    path += L"_gain_dispersion_calculation.csv";
    auto item = std::make_unique<CMmrfEtLabCharV9>(&handle, handle.GetHandleId(),
                                                   static_cast<uint8_t>(ratField));
    item->SetRunSettings(
        {lab.Flag(LAB_FLAG_LTE_GAIN_DISPERSION), lab.Flag(LAB_FLAG_NR_GAIN_DISPERSION)});
    constexpr size_t kMostPathChars = 260;
    if (path.size() >= kMostPathChars) {
        throw CQuorErrorStatus(3002, "the gain-dispersion report path is too long");
    }
    item->OpenGainDispersionReport(path);
    return static_cast<int32_t>(item->RunCalibration(true));
}

bool CapableWith(uint32_t word, uint32_t parameter) {
    return Capable(word) && Parameter(word) == parameter;
}
bool Bits(uint32_t word, uint32_t mask) {
    return (word & mask) == mask;
}

// The ET V2 lab calibration reads the extended ET route table when the phone's ET calibration
// capability (MMRF capability item 13) is capable with parameter 1, and measures currents only
// when the lab run configures a power supply.
constexpr size_t kMmrfEtCalCapabilityItem = 13;
int32_t RunEtLabCalV2(QUORCalibrationLibrary_HANDLE& handle, uint16_t ratField) {
    S_MMRF_UE_CAPABILITY mmrf{};
    handle.GetMmrfUeCapability(&mmrf);
    std::unique_ptr<CLteEtLabCalV2Class> item(
        new CLteEtLabCalV2Class(&handle, handle.GetHandleId(), static_cast<uint8_t>(ratField),
                                CapableWith(mmrf.items[kMmrfEtCalCapabilityItem], 1)));
    item->SetPowerSupplyType(
        static_cast<int32_t>(handle.GetLabStartConfig().U32(LabStartConfigImage::kPsuTypeOffset)));
    return static_cast<int32_t>(item->RunCalibration(true));
}

// The ET PA-bias lab tuning reads its routes as the ET V2 lab calibration does, and measures
// currents only when the lab run configures a power supply.
int32_t RunEtLabBiasTuningV2(QUORCalibrationLibrary_HANDLE& handle, uint16_t ratField) {
    S_MMRF_UE_CAPABILITY mmrf{};
    handle.GetMmrfUeCapability(&mmrf);
    std::unique_ptr<CLteEtLabBiasTuningClass> item(
        new CLteEtLabBiasTuningClass(&handle, handle.GetHandleId(), static_cast<uint8_t>(ratField),
                                     CapableWith(mmrf.items[kMmrfEtCalCapabilityItem], 1)));
    item->SetPowerSupplyType(
        static_cast<int32_t>(handle.GetLabStartConfig().U32(LabStartConfigImage::kPsuTypeOffset)));
    return static_cast<int32_t>(item->RunCalibration(true));
}

// The APT and DPD PA-bias lab tunings and the ET V5 GC search measure currents only when the lab
// run configures a power supply.
template <typename T>
int32_t RunAptLabBiasTuningV2(QUORCalibrationLibrary_HANDLE& handle, uint16_t /*ratField*/) {
    std::unique_ptr<T> item(new T(&handle, handle.GetHandleId()));
    item->SetPowerSupplyType(
        static_cast<int32_t>(handle.GetLabStartConfig().U32(LabStartConfigImage::kPsuTypeOffset)));
    return static_cast<int32_t>(item->RunCalibration(true));
}

// Step 1 and 2: GSM/EDGE.
bool SaturationApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_GSM_SATURATION_NOISE_FLOOR) && (f.gsmEnhanceRx & 0x1u) != 0;
}
bool GsmSweepApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_GSM_CRYSTAL_AFC_SWEEP) && Bits(f.gsmRxPathloss, 0x23u);
}
bool LteSweepApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_CRYSTAL_AFC_SWEEP);
}

// Step 4: ET PA bias.
bool EtBiasV2Applies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_ET_BIAS) && f.generation == 2 &&
           CapableWith(f.mmrfEtPaLabCapability, 1);
}
bool EtBiasV5Applies(const LabChoiceFacts& f) {
    const uint32_t w = f.ltePaBiasLabWord;
    return f.Flag(LAB_FLAG_LTE_ET_BIAS) && Capable(w) && (w & 0x10u) != 0 && (w >> 10) == 3;
}
bool EtBiasV7LteApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_ET_BIAS) && Parameter(f.etModuleWord) == 4;
}
bool EtBiasV7NrApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_NR_ET_PA_BIAS) && Parameter(f.nrEtWord) == 1;
}

// Step 5: APT bias.
bool AptBiasApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_APT_BIAS) && f.generation == 2 && Capable(f.mmrfAptPaSetting) &&
           (Parameter(f.mmrfAptPaSetting) & 0x30u) != 0;
}

// Step 6: DPD PA bias.
bool DpdBiasV2Applies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_DPD_BIAS) && f.generation == 2;
}
bool DpdBiasV7LteApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_DPD_BIAS) && Parameter(f.lteDpdWord) == 4;
}
bool DpdBiasV7NrApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_NR_DPD_PA_BIAS) && Parameter(f.nrDpdWord) == 1;
}

// Step 7: ET lab tuning.
bool EtDelayV1Applies(const LabChoiceFacts& f) {
    const bool ratmapLte = Capable(f.mmrfRatmapEtCal) && (Parameter(f.mmrfRatmapEtCal) & 0x30u);
    return f.Flag(LAB_FLAG_LTE_ET_GC_AND_DELAY_SEARCH) && Parameter(f.etModuleWord) == 0 &&
           (Capable(f.etModuleWord) || ratmapLte);
}
bool EtLabCalV2Applies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_ET_GC_AND_DELAY_SEARCH) && f.generation == 2;
}
bool RfGainIndexV5Applies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_ET_RF_GAIN_IDX) && f.generation == 4;
}
bool PathDelayV5Applies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_ET_PATH_DELAY) && f.generation == 4;
}
bool GcSearchV5Applies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_ET_GC_SEARCH) && f.generation == 4;
}
bool DelayV7LteApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_ET_PATH_DELAY) && Parameter(f.etModuleWord) == 4;
}
bool GcV7LteApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_ET_GC_SEARCH) && Parameter(f.etModuleWord) == 4;
}
bool DelayV7NrApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_NR_ET_PATH_DELAY) && Parameter(f.nrEtWord) == 1;
}
bool GcV7NrApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_NR_ET_GC_SEARCH) && Parameter(f.nrEtWord) == 1;
}

// Step 8: DPD delay search, by the LTE DPD and WCDMA DPD generations.
template <uint32_t kVersion>
bool LteDpdDelayApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_DPD_DELAY_SEARCH) && Parameter(f.lteDpdWord) == kVersion;
}
template <uint32_t kVersion>
bool WcdmaDpdDelayApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_WCDMA_DPD_DELAY_SEARCH) &&
           Parameter(f.wcdmaDpdGenerationWord) == kVersion;
}
bool WcdmaDpdDelayV2Applies(const LabChoiceFacts& f) {
    const uint32_t version = Parameter(f.wcdmaDpdGenerationWord);
    return f.Flag(LAB_FLAG_WCDMA_DPD_DELAY_SEARCH) && version != 2 && version != 3;
}
bool C2kDpdDelayApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_C2K_DPD_DELAY_SEARCH);
}

// Step 9: WCDMA throughput tuning.
template <uint32_t kGeneration>
bool TputApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_WCDMA_TPUT) && (f.wcdmaIqDumpWord & 1u) != 0 &&
           CapableWith(f.wcdmaMdCalWord, kGeneration);
}

// Step 10: APT smart characterisation.
bool AptSmartLteApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_APT_PA_BIAS_SEARCH) || f.Flag(LAB_FLAG_LTE_APT_VPA_SEARCH);
}
bool AptSmartNrApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_NR_APT_PA_BIAS_SEARCH) || f.Flag(LAB_FLAG_NR_APT_VPA_SEARCH);
}

// Step 11: ET smart characterisation; the first match of a RAT wins.
bool LteEtTuningAsked(const LabChoiceFacts& f) {
    return f.lab != nullptr &&
           f.lab->AnyFlag(LAB_FLAG_LTE_ET_TUNING_FIRST, LAB_FLAG_LTE_ET_TUNING_LAST_SEARCH);
}
bool NrEtTuningAsked(const LabChoiceFacts& f) {
    return f.lab != nullptr &&
           (f.lab->AnyFlag(LAB_FLAG_NR_ET_TUNING_FIRST, LAB_FLAG_NR_ET_TUNING_LAST_BLOCK) ||
            f.Flag(LAB_FLAG_NR_FACTORY_GC_SEARCH));
}
bool EtTuningV7LteApplies(const LabChoiceFacts& f) {
    return LteEtTuningAsked(f) && Bits(f.lteEtSpecialWord, 0x21u) && Parameter(f.etModuleWord) == 4;
}
bool EtSmartV8LteApplies(const LabChoiceFacts& f) {
    return LteEtTuningAsked(f) && !EtTuningV7LteApplies(f) && CapableWith(f.etModuleWord, 5);
}
bool EtSmartV9r2LteApplies(const LabChoiceFacts& f) {
    return LteEtTuningAsked(f) && !EtTuningV7LteApplies(f) && CapableWith(f.etModuleWord, 7);
}
bool EtFuncCheckLteApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_ET_FUNC_CHECK);
}
bool EtTuningV7NrApplies(const LabChoiceFacts& f) {
    return NrEtTuningAsked(f) && Bits(f.nrEtSpecialWord, 0x21u) && Parameter(f.nrEtWord) == 1;
}
bool EtSmartV8NrApplies(const LabChoiceFacts& f) {
    return NrEtTuningAsked(f) && !EtTuningV7NrApplies(f) && CapableWith(f.nrEtWord, 2);
}
bool EtSmartV9r2NrApplies(const LabChoiceFacts& f) {
    return NrEtTuningAsked(f) && !EtTuningV7NrApplies(f) && CapableWith(f.nrEtWord, 4);
}
bool EtFuncCheckNrApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_NR_ET_FUNC_CHECK);
}

// Step 12: DPD smart characterisation.
bool LteDpdSmartAsked(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_DPD_PA_BIAS_SEARCH) || f.Flag(LAB_FLAG_LTE_DPD_VPA_SEARCH);
}
bool NrDpdSmartAsked(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_NR_DPD_PA_BIAS_SEARCH) || f.Flag(LAB_FLAG_NR_DPD_VPA_SEARCH);
}
bool DpdSmartV9LteApplies(const LabChoiceFacts& f) {
    const uint32_t v = Parameter(f.lteDpdWord);
    return LteDpdSmartAsked(f) && (v == 6 || v == 7);
}
bool DpdSmartV8LteApplies(const LabChoiceFacts& f) {
    return LteDpdSmartAsked(f) && !DpdSmartV9LteApplies(f);
}
bool DpdSmartV7LteApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_DPD_FUNC_CHECK);
}
bool DpdSmartV9NrApplies(const LabChoiceFacts& f) {
    const uint32_t v = Parameter(f.nrDpdWord);
    return NrDpdSmartAsked(f) && (v == 3 || v == 4);
}
bool DpdSmartV8NrApplies(const LabChoiceFacts& f) {
    return NrDpdSmartAsked(f) && !DpdSmartV9NrApplies(f);
}
bool DpdSmartV7NrApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_NR_DPD_FUNC_CHECK);
}

// Step 13: both gain-dispersion flags, LTE ET V9r2 and NR ET V4.
bool EtLabCharApplies(const LabChoiceFacts& f) {
    return f.Flag(LAB_FLAG_LTE_GAIN_DISPERSION) && f.Flag(LAB_FLAG_NR_GAIN_DISPERSION) &&
           CapableWith(f.etModuleWord, 7) && CapableWith(f.nrEtWord, 4);
}

const LabItemRow kSaturationRows[] = {
    {"CGsmSaturateAndNoiseFloorClass", 0, &SaturationApplies,
     &RunGsmLabItem<CGsmSaturateAndNoiseFloorClass>},
};
const LabItemRow kGsmSweepRows[] = {
    {"CGsmCrystalAfcSweepClass", 0, &GsmSweepApplies, &RunGsmLabItem<CGsmCrystalAfcSweepClass>},
};
const LabItemRow kLteSweepRows[] = {
    {"CLteCrystalAfcSweepClass", 0, &LteSweepApplies, &RunLteLabItem<CLteCrystalAfcSweepClass>},
};
const LabItemRow kEtPaBiasRows[] = {
    {"CLteEtLabBiasTuningClass", kRfRatLte, &EtBiasV2Applies, &RunEtLabBiasTuningV2},
    {"CLteEtBiasV5Class", 0, &EtBiasV5Applies, &RunAptLabBiasTuningV2<CLteEtBiasV5Class>},
    {"CMmrfEtLabTuningPaBiasV7", kLte, &EtBiasV7LteApplies, &RunEtLabPaBiasV7},
    {"CMmrfEtLabTuningPaBiasV7", kNr, &EtBiasV7NrApplies, &RunEtLabPaBiasV7},
};
const LabItemRow kAptBiasRows[] = {
    {"CLteAptLabBiasTuningV2Class", 0, &AptBiasApplies,
     &RunAptLabBiasTuningV2<CLteAptLabBiasTuningV2Class>},
};
const LabItemRow kDpdPaBiasRows[] = {
    {"CLteDpdLabBiasTuningV2Class", 0, &DpdBiasV2Applies,
     &RunAptLabBiasTuningV2<CLteDpdLabBiasTuningV2Class>},
    {"CMmrfDpdLabTuningPaBiasV7", kLte, &DpdBiasV7LteApplies,
     &RunLabCalibrationItem<CMmrfDpdLabTuningPaBiasV7>},
    {"CMmrfDpdLabTuningPaBiasV7", kNr, &DpdBiasV7NrApplies,
     &RunLabCalibrationItem<CMmrfDpdLabTuningPaBiasV7>},
};
const LabItemRow kEtLabTuningRows[] = {
    {"CLteEtDelaySearchV1Class", 0, &EtDelayV1Applies, &RunLabNsftItem<CLteEtDelaySearchV1Class>},
    {"CLteEtLabCalV2Class", kRfRatLte, &EtLabCalV2Applies, &RunEtLabCalV2},
    {"CLteEtRfGainIndexTuningV5Class", 0, &RfGainIndexV5Applies,
     &RunLabDelaySearchItem<CLteEtRfGainIndexTuningV5Class>},
    {"CLteEtPathDelaySearchV5Class", 0, &PathDelayV5Applies,
     &RunLabDelaySearchItem<CLteEtPathDelaySearchV5Class>},
    {"CLteEtGcSearchV5Class", 0, &GcSearchV5Applies, &RunAptLabBiasTuningV2<CLteEtGcSearchV5Class>},
    {"CMmrfEtLabTuningDelayV7", kLte, &DelayV7LteApplies,
     &RunLabCalibrationItem<CMmrfEtLabTuningDelayV7>},
    {"CMmrfEtLabTuningGCV7", kLte, &GcV7LteApplies, &RunLabCalibrationItem<CMmrfEtLabTuningGCV7>},
    {"CMmrfEtLabTuningDelayV7", kNr, &DelayV7NrApplies,
     &RunLabCalibrationItem<CMmrfEtLabTuningDelayV7>},
    {"CMmrfEtLabTuningGCV7", kNr, &GcV7NrApplies, &RunLabCalibrationItem<CMmrfEtLabTuningGCV7>},
};
const LabItemRow kDpdDelayRows[] = {
    {"CLteDpdDelaySearchV1Class", 0, &LteDpdDelayApplies<0>,
     &RunLabNsftItem<CLteDpdDelaySearchV1Class>},
    {"CLteDpdDelaySearchV2Class", 0, &LteDpdDelayApplies<1>,
     &RunLabDelaySearchItem<CLteDpdDelaySearchV2Class>},
    {"CLteDpdDelaySearchV3Class", 0, &LteDpdDelayApplies<2>,
     &RunLabDelaySearchItem<CLteDpdDelaySearchV3Class>},
    {"CLteDpdDelaySearchV5Class", 0, &LteDpdDelayApplies<3>,
     &RunLabDelaySearchItem<CLteDpdDelaySearchV5Class>},
    {"CWcdmaDpdDelaySearchV3Class", 0, &WcdmaDpdDelayApplies<2>,
     &RunLabDelaySearchItem<CWcdmaDpdDelaySearchV3Class>},
    {"CWcdmaDpdDelaySearchV5Class", 0, &WcdmaDpdDelayApplies<3>,
     &RunLabDelaySearchItem<CWcdmaDpdDelaySearchV5Class>},
    {"CWcdmaDpdDelaySearchV2Class", 0, &WcdmaDpdDelayV2Applies,
     &RunLabDelaySearchItem<CWcdmaDpdDelaySearchV2Class>},
    {"CC2kDpdDelaySearchV3Class", 0, &C2kDpdDelayApplies,
     &RunLabDelaySearchItem<CC2kDpdDelaySearchV3Class>},
};
const LabItemRow kTputRows[] = {
    {"CWcdmaTPutTuningV3Class", 0, &TputApplies<1>, &RunWcdmaLabItem<CWcdmaTPutTuningV3Class>},
    {"CWcdmaTPutTuningV5Class", 0, &TputApplies<2>, &RunWcdmaLabItem<CWcdmaTPutTuningV5Class>},
};
const LabItemRow kAptSmartRows[] = {
    {"CMmrfAptSmartCharV9", kAptLte, &AptSmartLteApplies, &RunAptSmartCharV9},
    {"CMmrfAptSmartCharV9", kAptNr, &AptSmartNrApplies, &RunAptSmartCharV9},
};
const LabItemRow kEtSmartRows[] = {
    {"CMmrfEtLabTuningV7", kLte, &EtTuningV7LteApplies, &RunEtLabTuningV7},
    {"CMmrfEtSmartCharV8", kLte, &EtSmartV8LteApplies, &RunEtSmartCharV8},
    {"CMmrfEtSmartCharV9r2", kLte, &EtSmartV9r2LteApplies, &RunEtSmartCharV9r2},
    {"CMmrfEtFuncCheckV8", kLte, &EtFuncCheckLteApplies,
     &RunLabCalibrationItem<CMmrfEtFuncCheckV8>},
    {"CMmrfEtLabTuningV7", kNr, &EtTuningV7NrApplies, &RunEtLabTuningV7},
    {"CMmrfEtSmartCharV8", kNr, &EtSmartV8NrApplies, &RunEtSmartCharV8},
    {"CMmrfEtSmartCharV9r2", kNr, &EtSmartV9r2NrApplies, &RunEtSmartCharV9r2},
    {"CMmrfEtFuncCheckV8", kNr, &EtFuncCheckNrApplies, &RunLabCalibrationItem<CMmrfEtFuncCheckV8>},
};
const LabItemRow kDpdSmartRows[] = {
    {"CMmrfDpdSmartCharV9", kLte, &DpdSmartV9LteApplies, &RunDpdSmartChar<CMmrfDpdSmartCharV9>},
    {"CMmrfDpdSmartCharV8", kLte, &DpdSmartV8LteApplies, &RunDpdSmartChar<CMmrfDpdSmartCharV8>},
    {"CMmrfDpdSmartCharV7", kLte, &DpdSmartV7LteApplies,
     &RunLabCalibrationItem<CMmrfDpdSmartCharV7>},
    {"CMmrfDpdSmartCharV9", kNr, &DpdSmartV9NrApplies, &RunDpdSmartChar<CMmrfDpdSmartCharV9>},
    {"CMmrfDpdSmartCharV8", kNr, &DpdSmartV8NrApplies, &RunDpdSmartChar<CMmrfDpdSmartCharV8>},
    {"CMmrfDpdSmartCharV7", kNr, &DpdSmartV7NrApplies, &RunLabCalibrationItem<CMmrfDpdSmartCharV7>},
};
const LabItemRow kEtLabCharRows[] = {
    {"CMmrfEtLabCharV9", kLte, &EtLabCharApplies, &RunEtLabCharV9},
    {"CMmrfEtLabCharV9", kNr, &EtLabCharApplies, &RunEtLabCharV9},
};

const ItemRows<LabItemRow> kStepRows[kLabStepCount] = {
    RowsOf(kSaturationRows),  RowsOf(kGsmSweepRows), RowsOf(kLteSweepRows),
    RowsOf(kEtPaBiasRows),    RowsOf(kAptBiasRows),  RowsOf(kDpdPaBiasRows),
    RowsOf(kEtLabTuningRows), RowsOf(kDpdDelayRows), RowsOf(kTputRows),
    RowsOf(kAptSmartRows),    RowsOf(kEtSmartRows),  RowsOf(kDpdSmartRows),
    RowsOf(kEtLabCharRows),
};

}  // namespace

ItemRows<LabItemRow> LabStepRows(size_t step) {
    return step < kLabStepCount ? kStepRows[step] : ItemRows<LabItemRow>{nullptr, 0};
}

}  // namespace QUORCalibrationLibrary
