// QuorCore stand-in: the multi-mode C2K receiver. The receiver listens on a band class and
// channel with the paths of its mask, each path in the power and LNA mode last forced on it;
// the received-power command reports the main path and the diversity path the request names
// (bench/c2k_rx_state.h), refused when an asked path is not listening or does not hear. The
// phone keeps the Rx calibration record written for each band class and path and applies it
// to its reports; it reports the LNA configuration of the band classes asked (at most five).

#include <cstring>

#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_rx_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kReceiver;
using quorsim::C2kReceiverState;
using quorsim::PhoneNeed;

namespace {

constexpr unsigned int kAllPaths = 0x7;

bool IsBandClass(unsigned int bandClass) {
    return bandClass < static_cast<unsigned int>(quorsim::kC2kRxBandClasses);
}

// A receiver command: journalled, then `change` applied to the receiver; a change that
// answers false refuses the request.
template <typename Change>
QUOR_RESULT ChangeReceiver(const char* function, int handleId, std::string fields, Change change) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(function, handleId, std::move(fields), PhoneNeed::kReady)) {
        return *early;
    }
    bool accepted = false;
    C2kReceiverState().Update(handleId,
                              [&](C2kReceiver& receiver) { accepted = change(receiver); });
    return accepted ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMC2K_RxControl_r(int handleId, unsigned int timeoutMs,
                                   const MmC2kRxControlRequest* request) {
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : quorsim::Format("timeout=%u on=%u mask=%u band=%u channel=%u", timeoutMs, request->on,
                              request->pathMask, request->bandClass, request->channel);
    return ChangeReceiver(__func__, handleId, fields, [request](C2kReceiver& receiver) {
        if (request == nullptr || request->pathMask == 0 || (request->pathMask & ~kAllPaths) != 0) {
            return false;
        }
        if (request->on != 0 && !quorsim::C2kDownlinkMHz(request->bandClass, request->channel)) {
            return false;
        }
        receiver.on = request->on != 0;
        receiver.pathMask = request->pathMask;
        receiver.bandClass = request->bandClass;
        receiver.channel = request->channel;
        return true;
    });
}

QUOR_RESULT QUOR_MMC2K_RxAgcConfig_r(int handleId, unsigned int timeoutMs,
                                     const MmC2kRxAgcConfigRequest* request) {
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : quorsim::Format("timeout=%u mask=%u powerMode=%u lna=%u", timeoutMs,
                              request->pathMask, request->powerMode, request->lnaMode);
    return ChangeReceiver(__func__, handleId, fields, [request](C2kReceiver& receiver) {
        if (request == nullptr || request->pathMask == 0 || (request->pathMask & ~kAllPaths) != 0 ||
            request->powerMode > 1 || request->lnaMode >= kMmC2kLnaModeCount) {
            return false;
        }
        for (int path = 0; path < quorsim::kC2kRxPathCount; ++path) {
            if ((request->pathMask & (1u << path)) != 0) {
                receiver.powerMode[path] = request->powerMode;
                receiver.lnaMode[path] = request->lnaMode;
            }
        }
        return true;
    });
}

QUOR_RESULT QUOR_MMC2K_Rssi_r(int handleId, unsigned int timeoutMs, const MmC2kRssiRequest* request,
                              MmC2kRssiConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId,
                                     quorsim::Format("timeout=%u mask=%u", timeoutMs,
                                                     request != nullptr ? request->pathMask : 0u),
                                     PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->pathMask == 0 ||
        (request->pathMask & ~kAllPaths) != 0) {
        return quorsim::kQuorInvalidArgument;
    }
    if ((request->pathMask & 1u) != 0) {
        const std::optional<double> main = quorsim::C2kReportedRssiDbm(bench, handleId, 0);
        if (!main) {
            return quorsim::kQuorInvalidArgument;
        }
        confirm->mainDbm = *main;
    }
    const int diversityPath =
        (request->pathMask & 2u) != 0 ? 1 : ((request->pathMask & 4u) != 0 ? 2 : -1);
    if (diversityPath > 0) {
        const std::optional<double> diversity =
            quorsim::C2kReportedRssiDbm(bench, handleId, diversityPath);
        if (!diversity) {
            return quorsim::kQuorInvalidArgument;
        }
        confirm->diversityDbm = *diversity;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMC2K_GetRxLnaConfig_r(int handleId, unsigned int timeoutMs,
                                        const MmC2kRxLnaConfigRequest* request,
                                        MmC2kRxLnaConfigConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" count=%u", request->bandCount);
        for (unsigned int i = 0; i < request->bandCount && i < kMmC2kLnaConfigBands; ++i) {
            fields += quorsim::Format(" band=%u", request->bandClass[i]);
        }
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->bandCount == 0 ||
        request->bandCount > kMmC2kLnaConfigBands) {
        return quorsim::kQuorInvalidArgument;
    }
    const C2kReceiver receiver = C2kReceiverState().Get(handleId);
    for (unsigned int i = 0; i < request->bandCount; ++i) {
        if (!IsBandClass(request->bandClass[i])) {
            return quorsim::kQuorInvalidArgument;
        }
        confirm->band[i] = quorsim::C2kLnaConfigOf(receiver, request->bandClass[i]);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMC2K_SetRxData_r(int handleId, unsigned int timeoutMs, unsigned int one,
                                   unsigned int bandClass, unsigned int path,
                                   const MmC2kRxCalibrationData* record) {
    const std::string fields =
        quorsim::Format("timeout=%u one=%u band=%u path=%u", timeoutMs, one, bandClass, path);
    return ChangeReceiver(__func__, handleId, fields, [&](C2kReceiver& receiver) {
        if (record == nullptr || one != 1 || !IsBandClass(bandClass) || path >= kMmC2kRxPathCount) {
            return false;
        }
        receiver.records[{static_cast<int>(bandClass), static_cast<int>(path)}] = *record;
        return true;
    });
}

QUOR_RESULT QUOR_MMC2K_GetRxData_r(int handleId, unsigned int timeoutMs, unsigned int bandClass,
                                   unsigned int path, MmC2kRxCalibrationData* record) {
    quorsim::ClearOutputs(record);
    const std::string fields =
        quorsim::Format("timeout=%u band=%u path=%u", timeoutMs, bandClass, path);
    return ChangeReceiver(__func__, handleId, fields, [&](C2kReceiver& receiver) {
        if (record == nullptr || !IsBandClass(bandClass) || path >= kMmC2kRxPathCount) {
            return false;
        }
        const auto held =
            receiver.records.find({static_cast<int>(bandClass), static_cast<int>(path)});
        *record = held != receiver.records.end() ? held->second : MmC2kRxCalibrationData{};
        return true;
    });
}

QUOR_RESULT QUOR_MMC2K_InitRfDriver_r(int handleId, unsigned int timeoutMs) {
    return ChangeReceiver(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                          [](C2kReceiver& receiver) {
                              ++receiver.rfDriverInits;
                              return true;
                          });
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
