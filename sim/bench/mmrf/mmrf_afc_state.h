#pragma once
// The multi-mode RF AFC state behind quorsim/mmrf_afc.h: each DUT's NR AFC set-up and its
// initiation, the Rx AFC knobs, and the shared command rounds of the instrument.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "platform/instrument_records.h"
#include "quorsim/control.h"

namespace quorsim {

class MmrfAfcState {
  public:
    static MmrfAfcState& Instance();
    void Reset();

    std::optional<QUORCalibrationLibrary::EnAfcPreset> EnAfc(int handle) const;
    void SetEnAfc(int handle, const QUORCalibrationLibrary::EnAfcPreset& preset);
    bool EnAfcInitiated(int handle) const;
    void SetEnAfcInitiated(int handle, bool initiated);

    std::uint32_t RxAfcStatus(int handle) const;
    void SetRxAfcStatus(int handle, std::uint32_t status);
    int RxAfcSlopeStep(int handle) const;
    void SetRxAfcSlopeStep(int handle, int step);

    // The shared command frames (see quorsim/mmrf_afc.h).
    bool BeginShared(int handle, unsigned int group);
    void ReportShared(int handle, bool done);
    bool EndShared(int handle, unsigned int group);
    void SetSharedTimeoutMs(std::uint32_t milliseconds);
    unsigned int SharedPerformed(int handle, unsigned int group) const;

  private:
    MmrfAfcState() = default;
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }
    // The DUTs connected to the instrument, at least 1.
    std::size_t Participants() const;
    struct Dut {
        std::optional<QUORCalibrationLibrary::EnAfcPreset> enAfc;
        bool enAfcInitiated = false;
        std::uint32_t rxAfcStatus = 0;
        int rxAfcSlopeStep = -1;
        std::map<unsigned int, unsigned int> framesBegun;           // per group
        std::optional<std::pair<unsigned int, unsigned int>> open;  // (group, round) begun
        std::map<unsigned int, unsigned int> performed;
    };
    struct Round {
        std::set<int> arrived;
        int performer = kAnyHandle;
        std::optional<bool> done;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<Dut, kHandleCount> m_duts{};
    std::map<std::pair<unsigned int, unsigned int>, Round> m_rounds;
    std::uint32_t m_sharedTimeoutMs = 60000;
};

}  // namespace quorsim
