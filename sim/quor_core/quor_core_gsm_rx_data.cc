// QuorCore stand-in: the path-loss part of the two-path GSM phones' Rx data and measurement.
// The phone keeps one table per path in its 16-bit form; the 8-bit form loads and reads the
// same table. A measurement reports, per path, the level at the antenna through the receive
// chain of the mode's LNA state plus the table's offset for that path, band, channel and mode.

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "bench/gsm/gsm_bands.h"
#include "bench/gsm/gsm_rx_data_state.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/report_field.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "quor_core/quor_core_gsm_rx_data.h"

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

// The phone's 16-bit table in the 8-bit form.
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

}  // namespace

void LoadRxDataBody(int handle, const std::uint8_t* body, std::size_t size, std::uint16_t mask) {
    if (size == sizeof(RfTestCmdSetRxDataReqPeerV9)) {
        auto table = std::make_unique<RfTestCmdSetRxDataReqPeerV9>();
        std::memcpy(table.get(), body, size);
        GsmRxDataState::Instance().Load(handle, *table, mask);
    } else if (size == sizeof(RfTestCmdSetRxDataReqPeerV5)) {
        auto table = std::make_unique<RfTestCmdSetRxDataReqPeerV5>();
        std::memcpy(table.get(), body, size);
        GsmRxDataState::Instance().Load(handle, Widened(*table), mask);
    }
}

void ReadRxDataBody(int handle, std::uint16_t mask, std::uint8_t* body, std::size_t size) {
    const RfTestCmdSetRxDataReqPeerV9 table = MaskedTable(handle, mask);
    if (size == sizeof(RfTestCmdSetRxDataReqPeerV9)) {
        std::memcpy(body, &table, size);
    } else if (size == sizeof(RfTestCmdSetRxDataReqPeerV5)) {
        auto narrow = std::make_unique<RfTestCmdSetRxDataReqPeerV5>();
        StoreAs(table, narrow.get());
        std::memcpy(body, narrow.get(), size);
    }
}

std::optional<bool> MeasureRxDataPaths(Bench& bench, int handleId, int band, std::uint32_t arfcn,
                                       const std::uint32_t modes[2], std::int32_t rssiOut[2]) {
    if (!quorsim::gsm_rx_data::LnaStateOfMode(static_cast<int>(modes[0])) &&
        !quorsim::gsm_rx_data::LnaStateOfMode(static_cast<int>(modes[1]))) {
        return std::nullopt;
    }
    const std::optional<double> frequency = quorsim::GsmDownlinkMHz(band, arfcn);
    if (!frequency) {
        return false;
    }
    const quorsim::PhoneTruth truth = bench.Rf().Truth(handleId);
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
            *raw + quorsim::gsm_rx_data::OffsetDb(handleId, path, band, arfcn, mode) +
                bench.Rf().Noise(handleId, quorsim::NoiseQuantity::kRxLevel));
        const std::optional<std::int32_t> eighths = quorsim::ReportField(
            std::round(reported * 8.0), std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max());
        if (!eighths) {
            heard = false;  // a level that is no number is no report
            continue;
        }
        rssiOut[path] = *eighths;
    }
    return heard;
}

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
