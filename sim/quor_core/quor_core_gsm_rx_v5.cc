// QuorCore stand-in: the Rx data of the two-path GSM phones and their two-path measurement.
// The phone keeps one table per path in its 16-bit form; the 8-bit form loads and reads the
// same table. A measurement reports, per path, the level at the antenna through the receive
// chain of the mode's LNA state plus the table's offset for that path, band, channel and mode.

#include <cmath>
#include <cstring>

#include "bench/bench.h"
#include "bench/gsm_bands.h"
#include "bench/gsm_rx_data_state.h"
#include "bench/phone_truth.h"
#include "bench/rf_measurement.h"
#include "bench/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::GsmRxDataState;
using quorsim::PhoneNeed;
using quorsim::SimRat;

namespace {

RfTestCmdSetRxDataReqPeerV9 Widened(const RfTestCmdSetRxDataReqPeerV5& body) {
    RfTestCmdSetRxDataReqPeerV9 wide{};
    for (std::size_t p = 0; p < kGsmRxDataPaths; ++p) {
        for (std::size_t b = 0; b < kGsmRxPathLossBands; ++b) {
            for (std::size_t i = 0; i < kGsmRxPathLossEntries; ++i) {
                const GsmRxDataEntryV5& from = body.entry[p][b][i];
                wide.entry[p][b][i] = {from.maxArfcn,      from.high, from.middle,
                                       from.middleSawless, from.low,  from.utraHigh,
                                       from.bypassLow,     0};
            }
        }
    }
    return wide;
}

const RfTestCmdSetRxDataReqPeerV9& Widened(const RfTestCmdSetRxDataReqPeerV9& body) {
    return body;
}

// The phone's 16-bit table in the body's form.
void StoreAs(const RfTestCmdSetRxDataReqPeerV9& table, RfTestCmdSetRxDataReqPeerV9* body) {
    *body = table;
}

void StoreAs(const RfTestCmdSetRxDataReqPeerV9& body, RfTestCmdSetRxDataReqPeerV5* out) {
    RfTestCmdSetRxDataReqPeerV5& narrow = *out;
    narrow = RfTestCmdSetRxDataReqPeerV5{};
    for (std::size_t p = 0; p < kGsmRxDataPaths; ++p) {
        for (std::size_t b = 0; b < kGsmRxPathLossBands; ++b) {
            for (std::size_t i = 0; i < kGsmRxPathLossEntries; ++i) {
                const GsmRxDataEntryV9& from = body.entry[p][b][i];
                narrow.entry[p][b][i] = {from.maxArfcn,
                                         static_cast<std::int8_t>(from.high),
                                         static_cast<std::int8_t>(from.middle),
                                         static_cast<std::int8_t>(from.middleSawless),
                                         static_cast<std::int8_t>(from.low),
                                         static_cast<std::int8_t>(from.utraHigh),
                                         static_cast<std::int8_t>(from.bypassLow)};
            }
        }
    }
}

// The blocks of the table the mask names; the others read 0.
RfTestCmdSetRxDataReqPeerV9 MaskedTable(int handle, std::uint16_t mask) {
    const RfTestCmdSetRxDataReqPeerV9 table = GsmRxDataState::Instance().Table(handle);
    RfTestCmdSetRxDataReqPeerV9 out{};
    for (std::size_t p = 0; p < kGsmRxDataPaths; ++p) {
        for (std::size_t b = 1; b < kGsmRxPathLossBands; ++b) {
            if ((mask >> (p * 8 + b - 1) & 1u) != 0) {
                std::memcpy(out.entry[p][b], table.entry[p][b], sizeof out.entry[p][b]);
            }
        }
    }
    return out;
}

// Loads the blocks of the request's mask into the phone's table.
template <typename Request>
QUOR_RESULT SetRxData(const char* function, int handleId, unsigned timeoutMs,
                      const Request* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" flag=%u mask=0x%x wcoef=0x%x", request->applyFlag,
                                  request->pathLossMask, request->wCoefMask);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    GsmRxDataState::Instance().Load(handleId, Widened(request->body), request->pathLossMask);
    return quorsim::kQuorOk;
}

// The blocks of the request's mask, in the confirm's form.
template <typename Confirm>
QUOR_RESULT GetRxData(const char* function, int handleId, unsigned timeoutMs,
                      const RF_GET_RX_DATA_REQ* request, Confirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" mask=0x%x", request->bandMask);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    StoreAs(MaskedTable(handleId, request->bandMask), &confirm->body);
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_SetRxData_V5_r(int handleId, unsigned int timeoutMs,
                                   const RF_SET_RX_DATA_V5_REQ* request) {
    return SetRxData(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_Rf_SetRxDataV9_r(int handleId, unsigned int timeoutMs,
                                  const RF_SET_RX_DATA_V9_REQ* request) {
    return SetRxData(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_Rf_GetRxDataV5_r(int handleId, unsigned int timeoutMs,
                                  const RF_GET_RX_DATA_REQ* request,
                                  RF_GET_RX_DATA_V5_CNF* confirm) {
    return GetRxData(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_Rf_GetRxDataV9_r(int handleId, unsigned int timeoutMs,
                                  const RF_GET_RX_DATA_REQ* request,
                                  RF_GET_RX_DATA_V9_CNF* confirm) {
    return GetRxData(__func__, handleId, timeoutMs, request, confirm);
}

QUOR_RESULT QUOR_Rf_Pm_V5_r(int handleId, unsigned int timeoutMs, const RF_PM_REQ_V5* request,
                            RfPm_Cnf_V5* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));  // a failed command leaves nothing usable
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u arfcn=%u modes=%u,%u gains=%d,%d", request->band,
                                  request->arfcn, request->mainLnaMode, request->divLnaMode,
                                  request->mainGain, request->divGain);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const int band = static_cast<int>(request->band);
    const std::optional<double> frequency = quorsim::GsmDownlinkMHz(band, request->arfcn);
    if (!frequency) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::PhoneTruth truth = bench.Rf().Truth(handleId);
    const std::uint32_t modes[2] = {request->mainLnaMode, request->divLnaMode};
    std::int32_t* rssi[2] = {&confirm->mainRssi, &confirm->divRssi};
    bool heard = true;
    for (int path = 0; path < 2; ++path) {
        const int mode = static_cast<int>(modes[path]);
        const std::optional<int> state = quorsim::gsm_rx_data::LnaStateOfMode(mode);
        if (!state) {
            continue;  // the path is off in this step
        }
        const double antenna =
            quorsim::AntennaLevelDbm(bench, handleId, SimRat::kGsm, path, *frequency)
                .value_or(quorsim::kSilentDbm);
        const std::optional<double> raw =
            quorsim::RxRawLevelDbm(truth, SimRat::kGsm, band, path, *state, antenna, *frequency);
        if (!raw) {
            heard = false;
            continue;
        }
        const double reported = quorsim::QuantisedReportDbm(
            truth, SimRat::kGsm, band, path,
            *raw + quorsim::gsm_rx_data::OffsetDb(handleId, path, band, request->arfcn, mode) +
                bench.Rf().Noise(handleId, quorsim::NoiseQuantity::kRxLevel));
        *rssi[path] = static_cast<std::int32_t>(std::lround(reported * 8.0));
    }
    confirm->ok = heard ? 1 : 0;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
