#include "handle/flows/lte_nr_tas_flows.h"

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "handle/flows/flow_refusal.h"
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

// What differs between the LTE and the NR step.
struct TasFlowRow {
    const char* flowName;  // the qualified name of the traditional flow's error line
    uint32_t ratKind;
    E_RAT_INDEX_T rat;
    E_START_CONFIG_FLAG tx, rx;
    // The first modem generation the framework runs in the traditional flow; the older ones
    // run the RAT's older TAS class.
    uint8_t frameworkGeneration;
    const char* olderClass;
    const char* traditionalTag;  // the tag of the traditional framework's lines
    uint8_t listGenerations[2];  // the generations the list mode runs on
    // The capability word of the command-line list mode (LTE byte 332, NR byte 100).
    size_t listModeItem;
    const char* listText;  // the list mode's name in its refusals
    const char* listFlowLine;
    const char* listFlowName;  // the qualified name of the list mode's error line
    const char* listTag;
    const char* listGenerationLine;  // written before the generation refusal
};

constexpr size_t kLteItemCmdlineListMode = 66;
constexpr size_t kNrItemCmdlineListMode = 22;
constexpr uint32_t kListModeBits = 0x11;  // bits 0 and 4
constexpr int32_t kCapabilityNotSupported = 4004;
constexpr uint32_t kInfoStart = 1;
// The traditional framework's flow line, the same for both RATs.
constexpr const char* kTraditionalFlowLine = "QUORCalibrationLibrary_HANDLE::RunTas()";

const TasFlowRow kLteRow{
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteTasTest",
    6,
    RAT_INDEX_LTE,
    START_FLAG_LTE_TAS_TEST_TX,
    START_FLAG_LTE_TAS_TEST_RX,
    7,
    "CLteTasV7Class",
    "[LTE - TAS Traditional]",
    {6, 7},
    kLteItemCmdlineListMode,
    "LTE TAS List Mode",
    "QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest()",
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunLteListModeTasTest",
    "[LTE - TAS List Mode]",
    "[LTE - Tas Test List Mode] Fail"};
const TasFlowRow kNrRow{
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrTasTest",
    7,
    RAT_INDEX_NR,
    START_FLAG_NR_TAS_TEST_TX,
    START_FLAG_NR_TAS_TEST_RX,
    3,
    "CNrTasV7Class",
    "[NR FR1 - TAS Traditional]",
    {2, 3},
    kNrItemCmdlineListMode,
    "NR FR1 TAS List Mode",
    "QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest()",
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunNrListModeTasTest",
    "[NR FR1 - TAS List Mode]",
    "[NR FR1 - TAS List Mode] Fail"};

// The classes older than the framework, by name: the LTE ones by TAS generation, the NR one.
template <typename T>
std::unique_ptr<ITasInterface> BuildOlder(QUORCalibrationLibrary_HANDLE& handle,
                                          const TasRunFlags& flags) {
    return std::make_unique<T>(&handle, handle.GetHandleId(), flags);
}
struct OlderRow {
    const char* itemClass;
    std::unique_ptr<ITasInterface> (*make)(QUORCalibrationLibrary_HANDLE&, const TasRunFlags&);
};
const OlderRow kOlderRows[] = {
    {"CLteTasClass", &BuildOlder<CLteTasClass>},
    {"CLteTasV3Class", &BuildOlder<CLteTasV3Class>},
    {"CLteTasV5Class", &BuildOlder<CLteTasV5Class>},
    {"CLteTasV7Class", &BuildOlder<CLteTasV7Class>},
    {"CNrTasV7Class", &BuildOlder<CNrTasV7Class>},
};

const OlderRow* OlderRowOf(const char* itemClass) {
    for (const OlderRow& row : kOlderRows) {
        if (std::string(row.itemClass) == itemClass) {
            return &row;
        }
    }
    return nullptr;
}

uint32_t ListModeWord(QUORCalibrationLibrary_HANDLE& handle, const TasFlowRow& row) {
    if (row.ratKind == 6) {
        const S_LTE_UE_CAPABILITY_RECORD* lte = handle.GetLteUeCapability();
        return lte != nullptr ? lte->capability.calibrationItems[row.listModeItem] : 0;
    }
    S_NR_UE_CAPABILITY_RECORD nr{};
    handle.GetNrUeCapability(&nr);
    return nr.capability.calibrationItems[row.listModeItem];
}

std::unique_ptr<GeneralTestFramework> MakeFramework(QUORCalibrationLibrary_HANDLE& handle,
                                                    const TasFlowRow& row,
                                                    const TasRunFlags& flags) {
    return std::make_unique<LteNrFr1TasFramework>(&handle, handle.GetHandleId(), row.ratKind,
                                                  flags);
}

int32_t RunTasRow(QUORCalibrationLibrary_HANDLE& handle, const TasFlowRow& row) {
    const StartConfigImage& start = handle.GetStartConfig();
    if (!start.Flag(row.tx) && !start.Flag(row.rx)) {
        return 0;
    }
    const bool traditional = start.Flag(START_FLAG_TAS_TEST_OPTION);
    const uint8_t generation = row.ratKind == 6 ? handle.GetModemGenerationByLteCapability()
                                                : handle.GetModemGenerationByNrCapability();
    const E_MODE_INDEX_T mode = traditional ? MODE_INDEX_TRADITIONAL : MODE_INDEX_LIST;
    CQuorErrorStatus status(999, ITEM_INDEX_TAS_NSFT, mode, row.rat, nullptr);
    TasRunFlags flags;
    flags.tx = start.Flag(row.tx);
    flags.rx = start.Flag(row.rx);
    flags.traditional = traditional;
    flags.multiPort = row.ratKind == 6 ? start.Flag(START_FLAG_LTE_TWO_PORT_NSFT)
                                       : start.Flag(START_FLAG_NR_NSFT_MULTIPORT);

    // Below the framework's generation the older class runs; it reports its own failure and
    // its result is the step's.
    if (traditional && generation < row.frameworkGeneration) {
        const S_LTE_UE_CAPABILITY_RECORD* lte = handle.GetLteUeCapability();
        const char* olderName = row.olderClass;
        if (row.ratKind == 6 && lte != nullptr) {
            olderName =
                lte_tas::TasClassOfGeneration(lte_tas::TasCapabilityGeneration(lte->capability));
        }
        const OlderRow* older = OlderRowOf(olderName);
        if (older == nullptr || older->make == nullptr) {
            RefuseClassNotBuilt(handle, status, row.flowName, olderName);
        }
        return static_cast<int32_t>(older->make(handle, flags)->Run());
    }

    const uint32_t id = handle.GetHandleId();
    const char* flowName = traditional ? row.flowName : row.listFlowName;
    if (!traditional) {
        Log(id, "%s", row.listFlowLine);
    }
    CQuorInfoStatus info(kInfoStart, ITEM_INDEX_TAS_NSFT, mode, row.rat, nullptr);
    handle.ReportErrorStatus(info);
    if (!traditional) {
        char detail[151];
        const uint32_t word = ListModeWord(handle, row);
        if ((word & kListModeBits) != kListModeBits) {
            std::snprintf(detail, sizeof detail,
                          "%s, %s_cmdline_list_mode_support, is_capable: %u, parameter: %u",
                          row.listText, row.ratKind == 6 ? "lte" : "nr", word & 1u, word >> 2);
            ThrowFlowError(handle, status, flowName, kCapabilityNotSupported, detail);
        }
        if (generation != row.listGenerations[0] && generation != row.listGenerations[1]) {
            handle.WriteLogLine(row.listGenerationLine, 0, false);
            std::snprintf(detail, sizeof detail, "%s, generation_version, parameter: %u",
                          row.listText, generation);
            ThrowFlowError(handle, status, flowName, kCapabilityNotSupported, detail);
        }
    }
    return RunNsftFramework(
        handle, MakeFramework(handle, row, flags), traditional ? row.traditionalTag : row.listTag,
        traditional ? kTraditionalFlowLine : row.listFlowLine, flowName, status, info, "tas");
}

}  // namespace

int32_t RunLteTasTest(QUORCalibrationLibrary_HANDLE& handle) {
    return RunTasRow(handle, kLteRow);
}

int32_t RunNrTasTest(QUORCalibrationLibrary_HANDLE& handle) {
    return RunTasRow(handle, kNrRow);
}

}  // namespace QUORCalibrationLibrary
