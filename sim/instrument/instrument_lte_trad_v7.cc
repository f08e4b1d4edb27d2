// The multi-port instrument's LTE Rx ports of the traditional V7 test (bench/nsft/
// lte_trad_v7_link.h): opened and closed by list.

#include <string>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/lte_trad_v7_link.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

int ChangePorts(const char* function, int handleId, const RfPortList& list, bool open) {
    std::string fields = quorsim::Format("count=%u ports=", list.enablePortCount);
    for (unsigned int i = 0; i < list.enablePortCount && i < kRfPortListCapacity; ++i) {
        fields += quorsim::Format(i == 0 ? "%u" : ",%u", list.rfPort[i]);
    }
    if (auto early = quorsim::BeginCheckedCall(function, handleId, fields)) {
        return *early;
    }
    if (quorsim::ChangeLteRxPorts(quorsim::Bench::Instance(), handleId, list, open) !=
        quorsim::kInstrumentOk) {
        return quorsim::RefuseInvalidArgument(
            handleId, open ? "LTE Rx port list of a port 0 or too long"
                           : "LTE Rx port list of a port 0, too long or not open");
    }
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_LTE_OpenRxPort_r(int handleId, RfPortList list) {
    return ChangePorts(__func__, handleId, list, true);
}

int VANTIX_LTE_CloseRxPort_r(int handleId, RfPortList list) {
    return ChangePorts(__func__, handleId, list, false);
}

// The end of a test case's traditional Rx part: nothing on the bench changes with it.
int VANTIX_LTE_TRAD_NSFT_StartRxTest_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
