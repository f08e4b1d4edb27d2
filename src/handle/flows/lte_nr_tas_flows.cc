#include "handle/flows/lte_nr_tas_flows.h"

#include <memory>
#include <new>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/flows/lte_nsft_flows.h"
#include "handle/flows/lte_nsft_flows_engine.h"
#include "handle/library_handle.h"
#include "handle_view/target_information.h"
#include "nsft/tas/lte_tas_class.h"
#include "nsft/tas/lte_tas_v3_class.h"
#include "nsft/tas/lte_tas_v5_class.h"
#include "nsft/tas/lte_tas_v7_class.h"
#include "nsft/tas/nr_tas_v7_class.h"
#include "nsft/tas/tas_framework.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kInfoStart = 1;
constexpr int32_t kCapabilityNotSupported = 4004;
constexpr uint32_t kLteRatKind = 6;
constexpr uint32_t kNrRatKind = 7;
constexpr size_t kLteItemCmdlineListMode = 66;  // byte 332
constexpr size_t kNrItemCmdlineListMode = 22;   // byte 100
constexpr uint32_t kTasListModeBit = 0x4;       // of the list-mode word's parameter

template <typename T>
std::unique_ptr<ITasInterface> Make(QUORCalibrationLibrary_HANDLE& handle,
                                    const TasRunFlags& flags) {
    return std::make_unique<T>(&handle, handle.GetHandleId(), flags);
}
using OlderMaker = std::unique_ptr<ITasInterface> (*)(QUORCalibrationLibrary_HANDLE&,
                                                      const TasRunFlags&);

// The traditional test below the framework's generation: LTE by its NSFT generation, NR one
// class; null where the framework runs.
OlderMaker LteOlderTest(QUORCalibrationLibrary_HANDLE& handle) {
    if (handle.GetModemGenerationByLteCapability() > 6) {
        return nullptr;
    }
    const S_LTE_UE_CAPABILITY_RECORD* lte = handle.GetLteUeCapability();
    switch (lte != nullptr ? GetLteNsftGeneration(lte->capability) : 0) {
        case 5:
            return &Make<CLteTasV7Class>;
        case 3:
            return &Make<CLteTasV3Class>;
        case 4:
            return &Make<CLteTasV5Class>;
        default:
            return &Make<CLteTasClass>;
    }
}
OlderMaker NrOlderTest(QUORCalibrationLibrary_HANDLE& handle) {
    return handle.GetModemGenerationByNrCapability() <= 2 ? &Make<CNrTasV7Class> : nullptr;
}

uint32_t LteListModeWord(QUORCalibrationLibrary_HANDLE& handle) {
    const S_LTE_UE_CAPABILITY_RECORD* lte = handle.GetLteUeCapability();
    return lte != nullptr ? lte->capability.calibrationItems[kLteItemCmdlineListMode] : 0;
}
uint32_t NrListModeWord(QUORCalibrationLibrary_HANDLE& handle) {
    S_NR_UE_CAPABILITY_RECORD nr{};
    handle.GetNrUeCapability(&nr);
    return nr.capability.calibrationItems[kNrItemCmdlineListMode];
}

// What differs between the LTE and the NR step.
struct TasFlowRow {
    uint32_t ratKind;
    E_RAT_INDEX_T rat;
    E_START_CONFIG_FLAG tx, rx;
    OlderMaker (*older)(QUORCalibrationLibrary_HANDLE&);
    // The traditional test on the framework: no flow line of its own.
    const char* traditionalName;  // qualified, for the error line
    FrameworkLines traditionalLines;
    // The list mode.
    const char* listFlowLine;
    const char* listName;  // qualified, for the error line
    FrameworkLines listLines;
    uint32_t (*listModeWord)(QUORCalibrationLibrary_HANDLE&);
    const char* listModeDetail;      // capable bit, parameter
    uint8_t listGenerations[2];      // the modem generations it runs on
    const char* generationFailLine;  // written before the generation's refusal
    const char* generationDetail;    // the modem generation
    uint8_t (QUORCalibrationLibrary_HANDLE::*generation)();
};

const TasFlowRow kLteRow{
    kLteRatKind,
    RAT_INDEX_LTE,
    START_FLAG_LTE_TAS_TEST_TX,
    START_FLAG_LTE_TAS_TEST_RX,
    &LteOlderTest,
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteTasTest",
    {"[LTE - TAS Traditional] Start", "[LTE - TAS Traditional] Fail", "[LTE - TAS Traditional] End",
     "QUORCalibrationLibrary_HANDLE::RunTas() Test Start",
     "QUORCalibrationLibrary_HANDLE::RunTas() Test Done, Result Fail",
     "QUORCalibrationLibrary_HANDLE::RunTas() Test Done, Result Pass"},
    "QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest()",
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest",
    {"[LTE - TAS List Mode] Start", "[LTE - TAS List Mode] Fail", "[LTE - TAS List Mode] End",
     "QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest() Test Start",
     "QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest() Test Done, Result Fail",
     "QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest() Test Done, Result Pass"},
    &LteListModeWord,
    "LTE TAS List Mode, lte_cmdline_list_mode_support, is_capable: %u, parameter: %u",
    {6, 7},
    "[LTE - Tas Test List Mode] Fail",
    "LTE TAS List Mode, generation_version, parameter: %u",
    &QUORCalibrationLibrary_HANDLE::GetModemGenerationByLteCapability};

const TasFlowRow kNrRow{
    kNrRatKind,
    RAT_INDEX_NR,
    START_FLAG_NR_TAS_TEST_TX,
    START_FLAG_NR_TAS_TEST_RX,
    &NrOlderTest,
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrTasTest",
    {"[NR FR1 - TAS Traditional] Start", "[NR FR1 - TAS Traditional] Fail",
     "[NR FR1 - TAS Traditional] End", "QUORCalibrationLibrary_HANDLE::RunTas() Test Start",
     "QUORCalibrationLibrary_HANDLE::RunTas() Test Done, Result Fail",
     "QUORCalibrationLibrary_HANDLE::RunTas() Test Done, Result Pass"},
    "QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest()",
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest",
    {"[NR FR1 - TAS List Mode] Start", "[NR FR1 - TAS List Mode] Fail",
     "[NR FR1 - TAS List Mode] End",
     "QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest() Test Start",
     "QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest() Test Done, Result Fail",
     "QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest() Test Done, Result Pass"},
    &NrListModeWord,
    "NR FR1 TAS List Mode, nr_cmdline_list_mode_support, is_capable: %u, parameter: %u",
    {2, 3},
    "[NR FR1 - TAS List Mode] Fail",
    "NR FR1 TAS List Mode, generation_version, parameter: %u",
    &QUORCalibrationLibrary_HANDLE::GetModemGenerationByNrCapability};

TasRunFlags FlagsOf(QUORCalibrationLibrary_HANDLE& handle, const TasFlowRow& row) {
    const StartConfigImage& start = handle.GetStartConfig();
    TasRunFlags flags;
    flags.tx = start.Flag(row.tx);
    flags.rx = start.Flag(row.rx);
    flags.traditional = start.Flag(START_FLAG_TAS_TEST_OPTION);
    flags.multiPort = row.ratKind == kLteRatKind ? start.Flag(START_FLAG_LTE_TWO_PORT_NSFT)
                                                 : start.Flag(START_FLAG_NR_NSFT_MULTIPORT);
    return flags;
}

std::unique_ptr<GeneralTestFramework> MakeFramework(QUORCalibrationLibrary_HANDLE& handle,
                                                    const TasFlowRow& row) {
    return std::unique_ptr<GeneralTestFramework>(new (std::nothrow) LteNrFr1TasFramework(
        &handle, handle.GetHandleId(), row.ratKind, FlagsOf(handle, row)));
}

// The list mode: the Start info status first, then the phone's list-mode capability and
// modem generation, then the framework.
int32_t RunListModeTasTest(QUORCalibrationLibrary_HANDLE& handle, const TasFlowRow& row) {
    Log(handle.GetHandleId(), "%s", row.listFlowLine);
    CQuorErrorStatus status(999, ITEM_INDEX_TAS_NSFT, MODE_INDEX_LIST, row.rat, nullptr);
    CQuorInfoStatus info(kInfoStart, ITEM_INDEX_TAS_NSFT, MODE_INDEX_LIST, row.rat, nullptr);
    handle.ReportErrorStatus(info);
    const uint32_t word = row.listModeWord(handle);
    if (CapableBit(word) == 0 || (Parameter(word) & kTasListModeBit) == 0) {
        ThrowFlowError(handle, status, row.listName, kCapabilityNotSupported,
                       CapabilityDetail(row.listModeDetail, CapableBit(word), Parameter(word)));
    }
    const uint8_t generation = (handle.*row.generation)();
    if (generation != row.listGenerations[0] && generation != row.listGenerations[1]) {
        handle.WriteLogLine(row.generationFailLine, 0, false);
        ThrowFlowError(handle, status, row.listName, kCapabilityNotSupported,
                       CapabilityDetail(row.generationDetail, generation, 0));
    }
    return RunNsftFramework(handle, MakeFramework(handle, row), row.listLines, row.listName, status,
                            info, kTasNullNames);
}

int32_t RunTasRow(QUORCalibrationLibrary_HANDLE& handle, const TasFlowRow& row) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(row.tx) && !start.Flag(row.rx)) {
        return 0;
    }
    if (!start.Flag(START_FLAG_TAS_TEST_OPTION)) {
        return RunListModeTasTest(handle, row);
    }
    // The older tests report their own failure; their result is the step's.
    if (const OlderMaker older = row.older(handle); older != nullptr) {
        return static_cast<int32_t>(older(handle, FlagsOf(handle, row))->Run());
    }
    CQuorErrorStatus status(999, ITEM_INDEX_TAS_NSFT, MODE_INDEX_TRADITIONAL, row.rat, nullptr);
    CQuorInfoStatus info(kInfoStart, ITEM_INDEX_TAS_NSFT, MODE_INDEX_TRADITIONAL, row.rat, nullptr);
    handle.ReportErrorStatus(info);
    return RunNsftFramework(handle, MakeFramework(handle, row), row.traditionalLines,
                            row.traditionalName, status, info, kTasNullNames);
}

}  // namespace

int32_t RunLteTasTest(QUORCalibrationLibrary_HANDLE& handle) {
    return RunTasRow(handle, kLteRow);
}

int32_t RunNrTasTest(QUORCalibrationLibrary_HANDLE& handle) {
    return RunTasRow(handle, kNrRow);
}

}  // namespace QUORCalibrationLibrary
