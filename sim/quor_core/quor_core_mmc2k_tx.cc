// QuorCore stand-in: the multi-mode C2K Tx calibration data. The phone keeps the Tx
// calibration record written for each band class and RF mode (with its write mode) and the
// PA bias record, answers them back, and transmits and reads its power detector by the
// record it holds (bench/c2k_tx_state.h); a band class it has no transmitter for or an RF
// mode beyond EVDO is refused.

#include <cstring>

#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kTxState;
using quorsim::C2kTxStore;
using quorsim::PhoneNeed;

namespace {

bool IsPlace(unsigned int bandClass, unsigned int rfMode) {
    return bandClass < static_cast<unsigned int>(quorsim::kC2kTxBandClasses) &&
           rfMode < kMmC2kRfModeCount;
}

// A Tx data command: journalled, then `change` applied to the phone's store; a change that
// answers false refuses the request. A written record takes effect at once.
template <typename Change>
QUOR_RESULT ChangeTxStore(const char* function, int handleId, std::string fields, Change change) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(function, handleId, std::move(fields), PhoneNeed::kReady)) {
        return *early;
    }
    bool accepted = false;
    C2kTxState().Update(handleId, [&](C2kTxStore& store) { accepted = change(store); });
    if (accepted) {
        quorsim::ApplyC2kRadio(bench, handleId);
    }
    return accepted ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

std::pair<int, int> Place(unsigned int bandClass, unsigned int rfMode) {
    return {static_cast<int>(bandClass), static_cast<int>(rfMode)};
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMC2K_SetTxData_r(int handleId, unsigned int timeoutMs, unsigned int writeMode,
                                   unsigned int bandClass, unsigned int rfMode,
                                   const MmC2kTxCalibrationData* record) {
    const std::string fields = quorsim::Format("timeout=%u mode=%u band=%u rfMode=%u", timeoutMs,
                                               writeMode, bandClass, rfMode);
    return ChangeTxStore(__func__, handleId, fields, [&](C2kTxStore& store) {
        if (record == nullptr || writeMode > 1 || !IsPlace(bandClass, rfMode)) {
            return false;
        }
        store.records[Place(bandClass, rfMode)] = *record;
        store.writeModes[Place(bandClass, rfMode)] = writeMode;
        return true;
    });
}

QUOR_RESULT QUOR_MMC2K_GetTxData_r(int handleId, unsigned int timeoutMs, unsigned int bandClass,
                                   unsigned int rfMode, MmC2kTxCalibrationData* record) {
    quorsim::ClearOutputs(record);
    const std::string fields =
        quorsim::Format("timeout=%u band=%u rfMode=%u", timeoutMs, bandClass, rfMode);
    return ChangeTxStore(__func__, handleId, fields, [&](C2kTxStore& store) {
        if (record == nullptr || !IsPlace(bandClass, rfMode)) {
            return false;
        }
        const auto held = store.records.find(Place(bandClass, rfMode));
        *record = held != store.records.end() ? held->second : MmC2kTxCalibrationData{};
        return true;
    });
}

QUOR_RESULT QUOR_MMC2K_SetPaBias_r(int handleId, unsigned int timeoutMs, unsigned int one,
                                   unsigned int bandClass, unsigned int rfMode,
                                   const MmC2kPaBiasData* record) {
    const std::string fields =
        quorsim::Format("timeout=%u one=%u band=%u rfMode=%u", timeoutMs, one, bandClass, rfMode);
    return ChangeTxStore(__func__, handleId, fields, [&](C2kTxStore& store) {
        if (record == nullptr || one != 1 || !IsPlace(bandClass, rfMode)) {
            return false;
        }
        store.paBias[Place(bandClass, rfMode)] = *record;
        return true;
    });
}

QUOR_RESULT QUOR_MMC2K_GetPaBias_r(int handleId, unsigned int timeoutMs, unsigned int bandClass,
                                   unsigned int rfMode, MmC2kPaBiasData* record) {
    quorsim::ClearOutputs(record);
    const std::string fields =
        quorsim::Format("timeout=%u band=%u rfMode=%u", timeoutMs, bandClass, rfMode);
    return ChangeTxStore(__func__, handleId, fields, [&](C2kTxStore& store) {
        if (record == nullptr || !IsPlace(bandClass, rfMode)) {
            return false;
        }
        const auto held = store.paBias.find(Place(bandClass, rfMode));
        *record = held != store.paBias.end() ? held->second : MmC2kPaBiasData{};
        return true;
    });
}

QUOR_RESULT QUOR_MMC2K_GetPowerDetectorResult_r(int handleId, unsigned int timeoutMs,
                                                MmC2kPowerDetectorConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->pdDbm = quorsim::C2kDetectorReadingDbm(bench, handleId);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
