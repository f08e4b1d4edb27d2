/*
 * Turns each lab step into a walk over that step's row table: a step function decides which
 * capability records matter, FactsOf gathers them with the lab record into one LabChoiceFacts, and
 * RunRows builds and runs the items whose rows accept those facts. kLabSteps lists the step
 * functions in run order, and RunLabTuningSteps calls them until one returns non-zero. Facts are
 * gathered afresh in each step, so nothing is carried from one step to the next except through the
 * handle. A zero result means either that the chosen items passed or that no row applied.
 */
#include "handle/flows/lab_tuning_flow.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "handle/flows/flow_refusal.h"
#include "handle/flows/lab_item_registry.h"
#include "handle/library_handle.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSupportQueryTimeoutMs = 1000;
constexpr unsigned int kCapabilityTimeoutMs = 3000;
constexpr QUOR_CAPABILITY_REQ_T kLteCapabilityRequest = {56, 268};
// Compared with the support query's answer in RunEtLabTuning, where it lets the step go on with an
// empty LTE record instead of failing.
constexpr QUOR_RESULT kFunctionNotSupported = 31;

// Item indexes of the records' calibration items that the lab rows read.
constexpr size_t kLteGeneration = 22;
// Each index belongs to the record its name carries and must not be used on another: 6 selects the
// ET module word in the LTE record, the ET word in the NR record and the ET ratmap word in the
// multi-mode record.
constexpr size_t kLteEtModule = 6;
constexpr size_t kLteDpd = 14;
constexpr size_t kLtePaBiasLab = 41;
constexpr size_t kLteEtSpecial = 48;
constexpr size_t kNrDpd = 5;
constexpr size_t kNrEt = 6;
constexpr size_t kNrEtSpecial = 8;
constexpr size_t kWcdmaMdCal = 17;
constexpr size_t kWcdmaDpdGeneration = 18;
constexpr size_t kWcdmaIqDump = 19;
constexpr size_t kGgeRxPathloss = 2;
constexpr size_t kGgeEnhanceRx = 51;
constexpr size_t kMmrfRatmapEtCal = 6;
constexpr size_t kMmrfEtCalCapability = 13;
constexpr size_t kMmrfEtPaLabCapability = 18;
constexpr size_t kMmrfAptPaSetting = 21;

// Bit 0 says whether the item is capable and the bits from bit 2 upwards hold the generation. A
// word of 0x1D is capable and gives 0x1D >> 2 = 7; 0x1C has bit 0 clear and gives 0xFF, as does
// the zero word of an empty record.
uint32_t GenerationOf(const S_LTE_UE_CAPABILITY& lte) {
    const uint32_t word = lte.calibrationItems[kLteGeneration];
    return (word & 1u) != 0 ? word >> 2 : 0xFFu;
}

// Shared by FactsOf, which passes the handle's record, and RunEtLabTuning, which passes the one it
// read from the target, so both sources fill the same five facts.
void FillLte(LabChoiceFacts& facts, const S_LTE_UE_CAPABILITY& lte) {
    facts.generation = GenerationOf(lte);
    facts.etModuleWord = lte.calibrationItems[kLteEtModule];
    facts.lteDpdWord = lte.calibrationItems[kLteDpd];
    facts.ltePaBiasLabWord = lte.calibrationItems[kLtePaBiasLab];
    facts.lteEtSpecialWord = lte.calibrationItems[kLteEtSpecial];
}

// The facts of one step: the lab record and the records the step reads.
struct StepReads {
    // A record left false is not fetched and its facts keep their defaults: zero words, and 0xFF
    // for the generation. A row that tests such a fact therefore sees a target without the
    // capability, so a step must switch on each record its rows look at.
    bool lte = false;
    bool nr = false;
    bool wcdma = false;
    bool gge = false;
    bool mmrf = false;
};

// The returned facts point at the handle's lab record rather than holding a copy, so they must not
// outlive the handle.
LabChoiceFacts FactsOf(QUORCalibrationLibrary_HANDLE& handle, const StepReads& reads) {
    LabChoiceFacts facts;
    facts.lab = &handle.GetLabStartConfig();
    if (reads.lte) {
        // Without an LTE record the LTE facts stay at their defaults, the same outcome as not
        // asking for the record.
        if (const S_LTE_UE_CAPABILITY_RECORD* lte = handle.GetLteUeCapability()) {
            FillLte(facts, lte->capability);
        }
    }
    if (reads.nr) {
        // The local record is declared in the same block as the reads through c, so it is still
        // alive if the getter hands back a pointer to it.
        S_NR_UE_CAPABILITY_RECORD nr{};
        const S_NR_UE_CAPABILITY& c = handle.GetNrUeCapability(&nr)->capability;
        facts.nrDpdWord = c.calibrationItems[kNrDpd];
        facts.nrEtWord = c.calibrationItems[kNrEt];
        facts.nrEtSpecialWord = c.calibrationItems[kNrEtSpecial];
    }
    if (reads.wcdma) {
        // Zeroed before the call, so an item that the getter leaves unwritten reads as not
        // capable. The GSM and multi-mode records below follow the same pattern.
        S_WCDMA_UE_CAPABILITY wcdma{};
        handle.GetWcdmaUeCapability(&wcdma);
        facts.wcdmaMdCalWord = wcdma.calibrationItems[kWcdmaMdCal];
        facts.wcdmaDpdGenerationWord = wcdma.calibrationItems[kWcdmaDpdGeneration];
        facts.wcdmaIqDumpWord = wcdma.calibrationItems[kWcdmaIqDump];
    }
    if (reads.gge) {
        S_GGE_UE_CAPABILITY gge{};
        handle.GetGgeUeCapability(&gge);
        facts.gsmRxPathloss = gge.calibrationItems[kGgeRxPathloss];
        facts.gsmEnhanceRx = gge.calibrationItems[kGgeEnhanceRx];
    }
    if (reads.mmrf) {
        S_MMRF_UE_CAPABILITY mmrf{};
        handle.GetMmrfUeCapability(&mmrf);
        facts.mmrfRatmapEtCal = mmrf.items[kMmrfRatmapEtCal];
        facts.mmrfEtCalCapability = mmrf.items[kMmrfEtCalCapability];
        facts.mmrfEtPaLabCapability = mmrf.items[kMmrfEtPaLabCapability];
        facts.mmrfAptPaSetting = mmrf.items[kMmrfAptPaSetting];
    }
    return facts;
}

// Runs every row of the step that applies, in order; the first non-zero result ends the step.
int32_t RunRows(QUORCalibrationLibrary_HANDLE& handle, size_t step, const char* flowName,
                const LabChoiceFacts& facts) {
    // The step number counts from 0 here, while the registry's description counts from 1: ET lab
    // tuning is step 6 in this call and the seventh in that list.
    for (const LabItemRow& row : LabStepRows(step)) {
        // A row without a condition applies unconditionally.
        if (row.applies != nullptr && !row.applies(facts)) {
            continue;
        }
        // Asked after the condition, so a class that is not built matters only when its row is
        // chosen; earlier rows of the step may already have run by then. RefuseClassNotBuilt must
        // not return, because the next statement calls through row.make.
        if (row.make == nullptr) {
            CQuorErrorStatus status(kClassNotBuilt, ITEM_INDEX_TOOL_INITIAL, MODE_INDEX_NONE,
                                    RAT_INDEX_GENERAL, nullptr);
            RefuseClassNotBuilt(handle, status, flowName, row.itemClass);
        }
        if (const int32_t result = row.make(handle, row.ratField); result != 0) {
            return result;
        }
    }
    return 0;
}

// Stringises the function name and joins it to the prefix at compile time, giving a literal that
// can be stored in the static step table as well as passed to the log.
#define QUORCAL_LAB_STEP(name) "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::" #name

int32_t RunGsmSaturateAndNoiseFloor(QUORCalibrationLibrary_HANDLE& handle) {
    StepReads reads;
    reads.gge = true;
    return RunRows(handle, 0, QUORCAL_LAB_STEP(RunGsmSaturateAndNoiseFloor),
                   FactsOf(handle, reads));
}

int32_t RunGsmCrystalAfcSweep(QUORCalibrationLibrary_HANDLE& handle) {
    StepReads reads;
    reads.gge = true;
    return RunRows(handle, 1, QUORCAL_LAB_STEP(RunGsmCrystalAfcSweep), FactsOf(handle, reads));
}

// Reads no capability record, so the rows of this step can decide on the lab flags alone; every
// capability fact has its default.
int32_t RunLteCrystalAfcSweep(QUORCalibrationLibrary_HANDLE& handle) {
    return RunRows(handle, 2, QUORCAL_LAB_STEP(RunLteCrystalAfcSweep), FactsOf(handle, {}));
}

int32_t RunEtPaBiasLabTuning(QUORCalibrationLibrary_HANDLE& handle) {
    StepReads reads;
    reads.lte = reads.nr = reads.mmrf = true;
    const LabChoiceFacts facts = FactsOf(handle, reads);
    // The facts hold a single generation, taken from the LTE record, so the LTE and the NR line
    // print the same number. It shows as 255 when the LTE generation item is not capable.
    const uint32_t id = handle.GetHandleId();
    Log(id, "LTE EnableEtPaBiasLabTuning: %d, ModemGeneration: %d",
        facts.Flag(LAB_FLAG_LTE_ET_BIAS) ? 1 : 0, static_cast<int>(facts.generation));
    Log(id, "NR EnableEtPaBiasLabTuning: %d, ModemGeneration: %d",
        facts.Flag(LAB_FLAG_NR_ET_PA_BIAS) ? 1 : 0, static_cast<int>(facts.generation));
    return RunRows(handle, 3, QUORCAL_LAB_STEP(RunEtPaBiasLabTuning), facts);
}

int32_t RunAptLabTuning(QUORCalibrationLibrary_HANDLE& handle) {
    StepReads reads;
    reads.lte = reads.mmrf = true;
    const LabChoiceFacts facts = FactsOf(handle, reads);
    Log(handle.GetHandleId(), "EnableAptLabTuning: %d, ModemGeneration: %d",
        facts.Flag(LAB_FLAG_LTE_APT_BIAS) ? 1 : 0, static_cast<int>(facts.generation));
    return RunRows(handle, 4, QUORCAL_LAB_STEP(RunAptLabTuning), facts);
}

int32_t RunDpdPaBiasLabTuning(QUORCalibrationLibrary_HANDLE& handle) {
    StepReads reads;
    reads.lte = reads.nr = true;
    const LabChoiceFacts facts = FactsOf(handle, reads);
    const uint32_t id = handle.GetHandleId();
    Log(id, "LTE EnableDpdPaBiasLabTuning: %d, ModemGeneration: %d",
        facts.Flag(LAB_FLAG_LTE_DPD_BIAS) ? 1 : 0, static_cast<int>(facts.generation));
    Log(id, "NR EnableDpdPaBiasLabTuning: %d, ModemGeneration: %d",
        facts.Flag(LAB_FLAG_NR_DPD_PA_BIAS) ? 1 : 0, static_cast<int>(facts.generation));
    return RunRows(handle, 5, QUORCAL_LAB_STEP(RunDpdPaBiasLabTuning), facts);
}

// The ET lab tuning reads the LTE record from the target itself, not the handle's copy.
int32_t RunEtLabTuning(QUORCalibrationLibrary_HANDLE& handle) {
    const int id = static_cast<int>(handle.GetHandleId());
    // Starts zeroed because it is used even when the target does not offer the function: FillLte
    // then yields generation 0xFF and zero words.
    S_LTE_UE_CAPABILITY lte{};
    // Raw, because this step judges the answer itself: "not supported" is an answer (the
    // record stays zero and the step goes on), which the checked form would log as a failed
    // call; any other non-zero result fails the step below.
    const QUOR_RESULT support = platform::QUOR_QueryIfFunctionSupportedByTarget_r(
        id, kSupportQueryTimeoutMs, "QUOR_ERf_GetRfCapability_r");
    if (support == 0) {
        // Any failure of the read becomes 1, so the call's own code is neither logged nor
        // returned.
        if (ReturnedCalls().QUOR_ERf_GetRfCapability_r(
                id, kCapabilityTimeoutMs, &kLteCapabilityRequest, sizeof kLteCapabilityRequest,
                &lte, sizeof lte) != 0) {
            LogError(handle.GetHandleId(), "%s() QUOR_ERf_GetRfCapability_r failed",
                     QUORCAL_LAB_STEP(RunEtLabTuning));
            return 1;
        }
    } else if (support != kFunctionNotSupported) {
        LogError(handle.GetHandleId(), "%s() QUOR_QueryIfFunctionSupportedByTarget_r failed: %d",
                 QUORCAL_LAB_STEP(RunEtLabTuning), static_cast<int>(support));
        return 1;
    }
    // The LTE record is left out on purpose of the gathering: FillLte below writes the LTE facts
    // from the target's answer, and has to come after FactsOf, which creates the facts.
    StepReads reads;
    reads.nr = reads.mmrf = true;
    LabChoiceFacts facts = FactsOf(handle, reads);
    FillLte(facts, lte);
    Log(handle.GetHandleId(), "EnableEtLabTuning: %d, ModemGeneration: %d",
        facts.Flag(LAB_FLAG_LTE_ET_GC_AND_DELAY_SEARCH) ? 1 : 0,
        static_cast<int>(facts.generation));
    return RunRows(handle, 6, QUORCAL_LAB_STEP(RunEtLabTuning), facts);
}

int32_t RunDpdDelaySearch(QUORCalibrationLibrary_HANDLE& handle) {
    const LabStartConfigImage& lab = handle.GetLabStartConfig();
    StepReads reads;
    // Each record is fetched only when its own search flag is set. With just the WCDMA flag on,
    // the LTE facts stay at their defaults.
    reads.lte = lab.Flag(LAB_FLAG_LTE_DPD_DELAY_SEARCH);
    reads.wcdma = lab.Flag(LAB_FLAG_WCDMA_DPD_DELAY_SEARCH);
    return RunRows(handle, 7, QUORCAL_LAB_STEP(RunDpdDelaySearch), FactsOf(handle, reads));
}

int32_t RunWcdmaTputTuning(QUORCalibrationLibrary_HANDLE& handle) {
    StepReads reads;
    reads.wcdma = true;
    return RunRows(handle, 8, QUORCAL_LAB_STEP(RunWcdmaTputTuning), FactsOf(handle, reads));
}

int32_t RunAptSmartChar(QUORCalibrationLibrary_HANDLE& handle) {
    return RunRows(handle, 9, QUORCAL_LAB_STEP(RunAptSmartChar), FactsOf(handle, {}));
}

int32_t RunEtSmartChar(QUORCalibrationLibrary_HANDLE& handle) {
    const LabStartConfigImage& lab = handle.GetLabStartConfig();
    StepReads reads;
    reads.lte = lab.AnyFlag(LAB_FLAG_LTE_ET_TUNING_FIRST, LAB_FLAG_LTE_ET_TUNING_LAST_SEARCH);
    // LAB_FLAG_NR_FACTORY_GC_SEARCH is asked separately and is enough by itself to have the NR
    // record read.
    reads.nr = lab.AnyFlag(LAB_FLAG_NR_ET_TUNING_FIRST, LAB_FLAG_NR_ET_TUNING_LAST_BLOCK) ||
               lab.Flag(LAB_FLAG_NR_FACTORY_GC_SEARCH);
    return RunRows(handle, 10, QUORCAL_LAB_STEP(RunEtSmartChar), FactsOf(handle, reads));
}

int32_t RunDpdSmartChar(QUORCalibrationLibrary_HANDLE& handle) {
    const LabStartConfigImage& lab = handle.GetLabStartConfig();
    StepReads reads;
    reads.lte = lab.Flag(LAB_FLAG_LTE_DPD_PA_BIAS_SEARCH) || lab.Flag(LAB_FLAG_LTE_DPD_VPA_SEARCH);
    reads.nr = lab.Flag(LAB_FLAG_NR_DPD_PA_BIAS_SEARCH) || lab.Flag(LAB_FLAG_NR_DPD_VPA_SEARCH);
    return RunRows(handle, 11, QUORCAL_LAB_STEP(RunDpdSmartChar), FactsOf(handle, reads));
}

int32_t RunEtLabChar(QUORCalibrationLibrary_HANDLE& handle) {
    const LabStartConfigImage& lab = handle.GetLabStartConfig();
    StepReads reads;
    // Both flags are needed before either record is read. With one of them set, both sets of facts
    // stay at their defaults.
    reads.lte = reads.nr =
        lab.Flag(LAB_FLAG_LTE_GAIN_DISPERSION) && lab.Flag(LAB_FLAG_NR_GAIN_DISPERSION);
    return RunRows(handle, 12, QUORCAL_LAB_STEP(RunEtLabChar), FactsOf(handle, reads));
}

// The order here is the run order. Each function carries its own table number for RunRows, so
// moving an entry changes when a step runs but not which rows it walks. The array is sized by
// kLabStepCount: raising that count without adding an entry would leave a null function for
// RunLabTuningSteps to call.
const LabStep kLabSteps[kLabStepCount] = {
    {QUORCAL_LAB_STEP(RunGsmSaturateAndNoiseFloor), &RunGsmSaturateAndNoiseFloor},
    {QUORCAL_LAB_STEP(RunGsmCrystalAfcSweep), &RunGsmCrystalAfcSweep},
    {QUORCAL_LAB_STEP(RunLteCrystalAfcSweep), &RunLteCrystalAfcSweep},
    {QUORCAL_LAB_STEP(RunEtPaBiasLabTuning), &RunEtPaBiasLabTuning},
    {QUORCAL_LAB_STEP(RunAptLabTuning), &RunAptLabTuning},
    {QUORCAL_LAB_STEP(RunDpdPaBiasLabTuning), &RunDpdPaBiasLabTuning},
    {QUORCAL_LAB_STEP(RunEtLabTuning), &RunEtLabTuning},
    {QUORCAL_LAB_STEP(RunDpdDelaySearch), &RunDpdDelaySearch},
    {QUORCAL_LAB_STEP(RunWcdmaTputTuning), &RunWcdmaTputTuning},
    {QUORCAL_LAB_STEP(RunAptSmartChar), &RunAptSmartChar},
    {QUORCAL_LAB_STEP(RunEtSmartChar), &RunEtSmartChar},
    {QUORCAL_LAB_STEP(RunDpdSmartChar), &RunDpdSmartChar},
    {QUORCAL_LAB_STEP(RunEtLabChar), &RunEtLabChar},
};

#undef QUORCAL_LAB_STEP

}  // namespace

const LabStep* LabTuningSteps(size_t* count) {
    // A null count is allowed for a caller that does not need the length. The returned table is
    // static, so it stays valid and must not be freed.
    if (count != nullptr) {
        *count = kLabStepCount;
    }
    return kLabSteps;
}

int32_t RunLabTuningSteps(QUORCalibrationLibrary_HANDLE& handle) {
    for (const LabStep& step : kLabSteps) {
        // A failing step keeps the later ones from running. The value may be an item's own result
        // or the 1 with which RunEtLabTuning reports a failed target call.
        if (const int32_t result = step.run(handle); result != 0) {
            return result;
        }
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
