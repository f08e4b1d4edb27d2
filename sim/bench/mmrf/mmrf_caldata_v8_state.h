#pragma once
// The generation-6 phone's calibration-data store beside the Tx/Rx setting blocks of
// MmrfFhcV7State (which keeps the Tx blocks and the Rx rows its exchange applies): the whole
// Rx blocks of its V8 Tx/Rx setting by (RAT, Rx type, calibration index) and block index, its
// Rx anchor records, its Tx multi-coupler blocks, and the requests as it saw them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/quor_core_records.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_caldata_v8.h"

namespace quorsim {

class MmrfCalDataV8State {
  public:
    static MmrfCalDataV8State& Instance();
    void Reset();

    // The phone takes a V8 Tx/Rx setting request that its Tx/Rx store already accepted.
    void HoldTrxSetting(int handle, const QUORCalibrationLibrary::MmrfTrxSettingV8Request& request);
    // Its answer to a read-back: per entry the blocks it holds, at most what was asked.
    void AnswerTrxSetting(int handle, const QUORCalibrationLibrary::GetTrxSettingV8Request& request,
                          QUORCalibrationLibrary::GetTrxSettingV8Confirm* confirm) const;
    // Refuses (false) counts beyond the request's room.
    bool HoldAnchors(int handle,
                     const QUORCalibrationLibrary::MmrfAnchorRxSettingV8Request& request);
    bool HoldMultiCpl(int handle, const QUORCalibrationLibrary::SetMultiCplRequest& request);
    // False for counts beyond the request's room.
    bool AnswerMultiCpl(int handle, const QUORCalibrationLibrary::GetMultiCplRequest& request,
                        QUORCalibrationLibrary::GetMultiCplConfirm* confirm) const;

    // Moves one half of one pair of a held Rx row (mmrf_caldata_v8::CorruptHeldRxLoss).
    bool CorruptRxLoss(int handle, int rat, int rxType, std::uint16_t calIndex,
                       std::uint32_t frequencyKhz, int antenna, int powerMode, std::size_t pair,
                       int delta);

    std::vector<mmrf_caldata_v8::TrxSettingRequest> TrxSettingRequests(int handle) const;
    std::vector<mmrf_caldata_v8::AnchorRequest> AnchorRequests(int handle) const;
    std::vector<std::vector<std::uint8_t>> HeldAnchorRecords(int handle, int rat, int type,
                                                             std::uint16_t calIndex) const;
    std::vector<mmrf_caldata_v8::MultiCplRequest> MultiCplRequests(int handle) const;

  private:
    MmrfCalDataV8State() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }
    using RxKey = std::tuple<int, int, std::uint16_t>;  // RAT, Rx type, calibration index
    using AnchorKey = std::tuple<int, int, std::uint16_t>;
    // RAT, calibration index, bandwidth (kHz), MRX index
    using MultiCplKey = std::tuple<int, std::uint16_t, std::uint32_t, std::uint8_t>;
    struct Dut {
        std::map<RxKey, std::map<std::uint16_t, std::vector<std::uint8_t>>> rxBlocks;
        std::map<AnchorKey, std::vector<std::vector<std::uint8_t>>> anchors;
        std::map<MultiCplKey, std::vector<QUORCalibrationLibrary::MmtstTxMultiCplBlock>> multiCpl;
        std::vector<mmrf_caldata_v8::TrxSettingRequest> trxRequests;
        std::vector<mmrf_caldata_v8::AnchorRequest> anchorRequests;
        std::vector<mmrf_caldata_v8::MultiCplRequest> multiCplRequests;
    };
    mutable std::mutex m_mutex;
    std::array<Dut, kHandleCount> m_duts;
};

}  // namespace quorsim
