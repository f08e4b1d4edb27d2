#pragma once
// What each simulated phone holds for TD-SCDMA: the Tx DAC record of each NV band, loaded
// when its NVRAM record ("NVRAM_EF_ZEB_TL1_TXDAC_BAND<..>_LID") is written, from which a
// closed-loop transmission finds the VGA DAC of its target power; and the Rx path-loss table
// of each NV band, written by the path-loss command, that its received-power reports add.

#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "platform/quor_core_tdscdma_rf_records.h"
#include "quorsim/control.h"

namespace quorsim {

using QUORCalibrationLibrary::TdscdmaPathLossWriteRequest;
using QUORCalibrationLibrary::TdscdmaTxDacRecord;

// The Tx DAC record names of NV bands 0 to 4.
const char* TdscdmaTxDacLid(int band);

void LoadTdscdmaTxDacFromRecord(int handle, const char* lid, const unsigned char* bytes,
                                unsigned int length);

// The VGA DAC the phone sends for a target power in a PA mode on a UARFCN: the target less
// the sub-band compensation of the UARFCN's sub-band, on the line through the two points of
// the mode whose powers bracket it (the nearest two beyond the ends); 0 with fewer than two
// points.
int TdscdmaClosedLoopDac(const TdscdmaTxDacRecord& record, int paMode, double targetDbm,
                         std::uint32_t uarfcn);

// The loss in dB a phone's path-loss table adds to a report on a UARFCN in an LNA mode: that
// of the first sub-band whose highest UARFCN is at or above it; 0 beyond the listed sub-bands
// or for a mode the table lacks.
double TdscdmaAppliedPathLossDb(const TdscdmaPathLossWriteRequest& table, int mode,
                                std::uint32_t uarfcn);

class TdscdmaPhoneState {
  public:
    static TdscdmaPhoneState& Instance();
    void Reset();
    void SetTxDac(int handle, int band, const TdscdmaTxDacRecord& record);
    std::optional<TdscdmaTxDacRecord> TxDac(int handle, int band) const;
    void SetRxPathLoss(int handle, int band, const TdscdmaPathLossWriteRequest& table);
    std::optional<TdscdmaPathLossWriteRequest> RxPathLoss(int handle, int band) const;

  private:
    TdscdmaPhoneState() = default;
    mutable std::mutex m_mutex;
    std::array<std::map<int, TdscdmaTxDacRecord>, kHandleCount> m_records;
    std::array<std::map<int, TdscdmaPathLossWriteRequest>, kHandleCount> m_pathLoss;
};

}  // namespace quorsim
