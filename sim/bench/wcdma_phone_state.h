#pragma once
// What each simulated phone holds for WCDMA and applies to what it does: the Rx path-loss
// table per band and path, the LNA mode of its last measurement per path, and per band the
// PA control levels in force and the Tx calibration record last written.

#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "platform/quor_core_wcdma_rf_records.h"
#include "quorsim/control.h"

namespace quorsim {

using QUORCalibrationLibrary::WcdmaPaOctLevelData;
using QUORCalibrationLibrary::WcdmaPaOctLevelEntry;
using QUORCalibrationLibrary::WcdmaRxPathLossRequest;
using QUORCalibrationLibrary::WcdmaTxCalibrationRecord;

inline constexpr int kWcdmaLowPowerMode = 3;

class WcdmaPhoneState {
  public:
    static WcdmaPhoneState& Instance();
    void Reset();

    // path 0 main, 1 diversity.
    void SetRxPathLoss(int handle, int band, int path, const WcdmaRxPathLossRequest& table);
    std::optional<WcdmaRxPathLossRequest> RxPathLoss(int handle, int band, int path) const;
    // The offset, quarter dB, the phone adds to what it reports on (band, path, downlink
    // UARFCN) in an LNA mode: the entry of the first sub-band whose highest UARFCN is not
    // below the UARFCN; the low-power mode adds its entry to the middle mode's.
    int RxOffsetQuarterDb(int handle, int band, int path, std::uint32_t uarfcn, int mode) const;
    void SetLnaMode(int handle, int path, int mode);
    int LnaMode(int handle, int path) const;

    void SetPaLevels(int handle, int band, const WcdmaPaOctLevelData& data);
    WcdmaPaOctLevelData PaLevels(int handle, int band) const;
    // Writing the record puts its PA control levels in force too.
    void SetTxRecord(int handle, int band, const WcdmaTxCalibrationRecord& record);
    std::optional<WcdmaTxCalibrationRecord> TxRecord(int handle, int band) const;
    // The active level of a PA mode transmitted at a TPC index (24 - PRF); nothing without.
    std::optional<WcdmaPaOctLevelEntry> LevelFor(int handle, int band, int paMode,
                                                 int tpcIndex) const;
    // From the written record, 0 without: the PA sub-band compensation (1/32 dB) of a PA mode
    // on an uplink UARFCN, the coupler loss (1/8 dB) of a PA mode, the detector sub-band
    // compensation (1/32 dB).
    int PaSubbandCompensation(int handle, int band, int paMode, std::uint32_t uarfcn) const;
    int CouplerLoss(int handle, int band, int paMode) const;
    int DetectorSubbandCompensation(int handle, int band, std::uint32_t uarfcn) const;

    // The PA mode and TPC index of the transmission on air.
    void SetTransmission(int handle, int paMode, int tpcIndex);
    int TransmittedTpcIndex(int handle) const;

  private:
    WcdmaPhoneState() = default;
    struct Phone {
        std::map<std::pair<int, int>, WcdmaRxPathLossRequest> rx;
        std::array<int, 2> lnaMode{{-1, -1}};
        std::map<int, WcdmaPaOctLevelData> levels;
        std::map<int, WcdmaTxCalibrationRecord> records;
        int paMode = -1;
        int tpcIndex = -1;
    };
    const Phone* Find(int handle) const;
    Phone* Find(int handle);
    int SubbandCompensationLocked(const Phone& phone, int band, std::size_t offset,
                                  std::uint32_t uarfcn) const;

    mutable std::mutex m_mutex;
    std::array<Phone, kHandleCount> m_phones;
};

}  // namespace quorsim
