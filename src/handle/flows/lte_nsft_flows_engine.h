#pragma once
// What the LTE and the NR test steps share: the choice of the list-mode form from the CFG, the
// two passes of multi-DUT test mode 3 (the Tx pass in BIFT, the Rx pass triggered by the
// downlink) and the one procedure of the staged-framework forms. The RATs differ in rows only.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/status/quor_status.h"
#include "handle_view/start_config.h"

namespace QUORCalibrationLibrary {

class GeneralTestFramework;
class QUORCalibrationLibrary_HANDLE;

using NsftStep = int32_t (*)(QUORCalibrationLibrary_HANDLE&);

// The keys of a RAT's common NSFT section that choose the list-mode form.
struct NsftListSettingRows {
    ConfigRow enableBift, enableSyncFree, triggerMode, biftWithInstrument;
};

// clang-format off
constexpr NsftListSettingRows ListSettingRowsOf(const char* section) {
    return {
        {section, "Enable BIFT", ConfigKind::kFlag, "", 0, 0, "0",
         "whether the Tx test runs in BIFT list mode"},
        {section, "Enable Sync Free List Mode", ConfigKind::kFlag, "", 0, 0, "0",
         "whether the list-mode test runs sync-free"},
        {section, "List Mode Trigger Mode", ConfigKind::kText, "", 0, 0, "TX",
         "RX: the Rx test is triggered by the instrument's downlink"},
        {section, "BIFT with instrument", ConfigKind::kFlag, "", 0, 0, "0",
         "whether the multi-DUT Tx pass synchronises through the instrument"}};
}
// clang-format on

// The RAT's list-mode forms and what chooses between them.
struct NsftListDispatch {
    E_START_CONFIG_FLAG tx, rx;
    NsftListSettingRows settings;
    NsftStep bift, rxTrigger, syncFree, list;
};

// A RAT's whole test step: its flags, the step-mode form, the list-mode forms and the test
// that follows them (not after the mode-3 passes).
struct NsftStepRow {
    E_START_CONFIG_FLAG traditional;
    NsftStep traditionalStep;
    NsftListDispatch list;
    NsftStep after;
};

// 0 without the Tx or Rx flag; 1 when the chosen form returned non-zero; else what the
// following test returns.
int32_t RunNsftStep(QUORCalibrationLibrary_HANDLE& handle, const NsftStepRow& row);

// Enables the multiport fast hopping, asks the multi-DUT test mode and runs the list-mode
// form it and the CFG choose; 1 when that form returned non-zero. `passesRan` tells the caller
// the mode-3 passes served the step (nothing else of the step runs after them).
int32_t RunNsftListDispatch(QUORCalibrationLibrary_HANDLE& handle, const NsftListDispatch& d,
                            bool* passesRan);

// The lines a framework run writes: the three tag lines without time stamp and the three
// logged ones. Each form names its own, as callers and stored logs compare them.
struct FrameworkLines {
    const char* start;      // "[...] Start"
    const char* fail;       // "[...] Fail"
    const char* end;        // "[...] End"
    const char* testStart;  // "...() Test Start"
    const char* failDone;   // "...() Test Done, Result Fail"
    const char* passDone;   // "...() Test Done, Result Pass"
};

// The null-pointer details of a framework not made and of one that failed without a status.
struct FrameworkNullNames {
    const char* framework;
    const char* errorStatus;
};
inline constexpr FrameworkNullNames kNsftNullNames{"nsft", "nsftErrorStatus"};
inline constexpr FrameworkNullNames kTasNullNames{"tas", "tasErrorStatus"};

// One staged-framework form of a test step.
struct NsftFrameworkVariant {
    const char* flowLine;       // "QUORCalibrationLibrary_HANDLE::Run...()"
    const char* qualifiedName;  // for the error line
    FrameworkLines lines;
    E_RAT_INDEX_T rat;
    E_ITEM_INDEX_T statusItem;
    // The generation parameter's range; the capable bit is required too.
    uint32_t generationMin, generationMax;
    const char* generationDetail;  // "%u" twice: capable bit, parameter
    // The list-mode word's parameter bit required; 0: only its capable bit, and the detail
    // prints a single 0.
    uint32_t listModeBit;
    const char* listModeDetail;
    int conflictFlag;  // an E_START_CONFIG_FLAG that must be clear, or -1
    const char* conflictDetail;
    // Null: the framework could not be made.
    std::unique_ptr<GeneralTestFramework> (*make)(QUORCalibrationLibrary_HANDLE&);
};

// Reports the Start info status, makes the checks, runs the framework with its tag lines and
// reports Success; every failure is added to the summary, logged and thrown. 0 on a pass.
int32_t RunNsftFrameworkVariant(QUORCalibrationLibrary_HANDLE& handle,
                                const NsftFrameworkVariant& v, uint32_t generationWord,
                                uint32_t listModeWord);

// Runs a made framework with its lines (Start, then End or Fail) and reports Success; a
// framework not made or a failed run copies its error into `status`, which is added to the
// summary, logged and thrown. 0 on a pass.
int32_t RunNsftFramework(QUORCalibrationLibrary_HANDLE& handle,
                         std::unique_ptr<GeneralTestFramework> framework,
                         const FrameworkLines& lines, const char* qualifiedName,
                         CQuorErrorStatus& status, CQuorInfoStatus& info,
                         const FrameworkNullNames& nullNames = kNsftNullNames);

// Adds the error to the run summary, logs "%s() %s" with the flow's qualified name and throws
// it; the start body reports what reaches it.
[[noreturn]] void ThrowFlowError(QUORCalibrationLibrary_HANDLE& handle, CQuorErrorStatus& status,
                                 const char* flowName, int32_t code, const std::string& detail);

// A switch of the common NSFT section, read as the file reads a boolean: any text is taken,
// only one whose leading number is 1 selects ("yes" is off, "1.9" on); none is refused.
bool ReadNsftSwitch(TIniFile* cfg, const ConfigRow& row);

// A capability word's capable bit and parameter.
inline uint32_t CapableBit(uint32_t word) {
    return word & 1u;
}
inline uint32_t Parameter(uint32_t word) {
    return word >> 2;
}

// "%u" details filled from a capability word, at most 150 characters (empty when the
// formatting fails).
std::string CapabilityDetail(const char* format, uint32_t capable, uint32_t parameter);

}  // namespace QUORCalibrationLibrary
