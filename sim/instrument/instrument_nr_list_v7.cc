// Instrument library stand-in: the NR list mode's sequence record, its fetch and the Tx ports
// it switches per step. The bench's instrument does not run this sequence yet: each call
// answers "unknown resource" with the reason in the last-error record (the fetch after a
// cleared result), so a test that reaches it fails instead of reading unmeasured figures.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {

constexpr char kNotOnBench[] = "the NR list-mode sequence is not on the bench";

int NotOnBench(int handleId) {
    return quorsim::Bench::Instance().Instrument().Fail(
        handleId, quorsim::kInstrumentUnknownResource, kNotOnBench);
}

}  // namespace

extern "C" {

int VANTIX_NR_NSFT_ListMode_Initiate_r(int handleId, const NrNsftTrxConfig* command) {
    std::string fields;
    if (command != nullptr) {
        fields = quorsim::Format("bands=%u", command->bandNum);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    return NotOnBench(handleId);
}

int VANTIX_NR_NSFT_ListMode_FetchResult_r(int handleId, const NrNsftTrxConfig* command,
                                          NrListModeInstResult* result) {
    (void)command;
    if (result != nullptr) {
        *result = NrListModeInstResult{};
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    return NotOnBench(handleId);
}

int VANTIX_NR_NSFT_ConfigMultiplePort_r(int handleId, unsigned short band, CarkitList txCarkits) {
    const std::string fields =
        quorsim::Format("band=%u carkits=%u", band, txCarkits.enableCarkitCount);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    return NotOnBench(handleId);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
