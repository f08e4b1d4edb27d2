#pragma once
// What each simulated phone holds for WCDMA and applies to what it does: the Rx path-loss
// table per band and path, the LNA mode of its last measurement per path, and per band the
// PA control levels in force and the Tx calibration record last written.

#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "platform/quor_core_wcdma_rf_records.h"
#include "platform/quor_core_wcdma_rx_records.h"
#include "platform/quor_core_wcdma_tx_records.h"
#include "quorsim/control.h"
#include "quorsim/wcdma_rx.h"

namespace quorsim {

using QUORCalibrationLibrary::WcdmaPaOctLevelData;
using QUORCalibrationLibrary::WcdmaPaOctLevelEntry;
using QUORCalibrationLibrary::WcdmaRxPathLossBand;
using QUORCalibrationLibrary::WcdmaRxPathLossBandV2;
using QUORCalibrationLibrary::WcdmaRxPathLossRows;
using QUORCalibrationLibrary::WcdmaTxCalibrationRecord;
using QUORCalibrationLibrary::WcdmaTxDacRecord;

inline constexpr int kWcdmaLowPowerMode = 3;

// Writing the phone's path-loss NVRAM records ("NVRAM_EF_UL1_PATHLOSS_BAND<n>_LID", the old
// structure; "NVRAM_EF_UL1_PATHLOSS2_BAND<n>_LID", the diversity band record) loads them.
void LoadWcdmaPathLossFromRecord(int handle, const char* lid, const unsigned char* bytes,
                                 unsigned int length);
// Writing a band's PA control level record ("NVRAM_EF_UL1_TXPAOCTLEV_BAND<n>_LID") puts its
// levels in force; writing its Tx DAC record ("NVRAM_EF_UL1_TXDAC_BAND<n>_LID") its DAC data.
void LoadWcdmaTxFromRecord(int handle, const char* lid, const unsigned char* bytes,
                           unsigned int length);

class WcdmaPhoneState {
  public:
    static WcdmaPhoneState& Instance();
    void Reset();

    // The path-loss table of (band, path 0 main / 1 diversity): one band record for every
    // temperature row (by command, or the diversity NVRAM record), or a row per temperature
    // index (the main path's NVRAM record); the last one written is in force.
    void SetRxPathLoss(int handle, int band, int path, const WcdmaRxPathLossBand& record);
    void SetRxPathLossRows(int handle, int band, const WcdmaRxPathLossRows& rows);
    // The offset, quarter dB, the phone adds to what it reports on (band, path, downlink
    // UARFCN) in an LNA mode at a temperature index: the entry of the first sub-band of the
    // row whose highest UARFCN is not below the UARFCN; the low-power mode adds its entry to
    // the middle mode's.
    int RxOffsetQuarterDb(int handle, int band, int path, std::uint32_t uarfcn, int mode,
                          int temperatureIndex) const;
    // The gain-step generation's table of (band, path 1 main / 2 diversity): the loss (quarter dB)
    // the phone adds on a downlink UARFCN in a power mode (0 high, 1 low) and gain step (0 to 5),
    // the first sub-band whose highest UARFCN is not below the UARFCN, plus the band's temperature
    // offset of the temperature index; 0 without a table.
    void SetRxPathLossV2(int handle, int band, int path, const WcdmaRxPathLossBandV2& record);
    std::optional<WcdmaRxPathLossBandV2> RxPathLossV2(int handle, int band, int path) const;
    int RxOffsetV2QuarterDb(int handle, int band, int path, std::uint32_t uarfcn, int powerMode,
                            int step, int temperatureIndex) const;
    void SetLnaMode(int handle, int path, int mode);
    int LnaMode(int handle, int path) const;
    // What the phone answers when asked: the LNA mode of its last measurement on the path,
    // unless a faulty phone answers another (quorsim/wcdma_rx.h); its temperature index when
    // a test makes it report one of its own.
    void SetLnaModeAnswer(int handle, int path, int mode);
    int ReportedLnaMode(int handle, int path) const;
    void SetTemperatureIndexAnswer(int handle, std::optional<int> index);
    std::optional<int> ReportedTemperatureIndex(int handle) const;
    void SetRxAntenna(int handle, int antenna);
    int RxAntenna(int handle) const;

    void SetPaLevels(int handle, int band, const WcdmaPaOctLevelData& data);
    WcdmaPaOctLevelData PaLevels(int handle, int band) const;
    // Writing the record puts its PA control levels in force too.
    void SetTxRecord(int handle, int band, const WcdmaTxCalibrationRecord& record);
    std::optional<WcdmaTxCalibrationRecord> TxRecord(int handle, int band) const;
    // The DAC data alone (run time or NVRAM): the record's DAC part, its levels kept.
    void SetTxDacData(int handle, int band, const WcdmaTxDacRecord& data);
    // The active level of a PA mode transmitted at a TPC index (24 - PRF); nothing without.
    std::optional<WcdmaPaOctLevelEntry> LevelFor(int handle, int band, int paMode, int tpcIndex,
                                                 int* levelIndex = nullptr) const;
    // From the written record, 0 without: the PA sub-band compensation (1/32 dB) of a PA mode
    // on an uplink UARFCN, the coupler loss (1/8 dB) of a PA mode, the detector sub-band
    // compensation (1/32 dB). A compensation is what the channel lacks against the mid
    // channel: the phone lowers the gain code by it (more power) and adds it to the
    // detector's reading.
    int PaSubbandCompensation(int handle, int band, int paMode, std::uint32_t uarfcn) const;
    int CouplerLoss(int handle, int band, int paMode) const;
    // The PA gain (1/16 dB) of a PA mode in the written record, for phones with one gain per
    // PA mode instead of PA control levels; nothing without a record.
    std::optional<int> ModeGain(int handle, int band, int paMode) const;
    int DetectorSubbandCompensation(int handle, int band, std::uint32_t uarfcn) const;

    // The PGA fix-gain index the phone is in (0 and 3: none), and the PGA gain of the written
    // record for index 1 (PGA-12B) or 2 (PGA-12A), 0 without.
    void SetFixGainIndex(int handle, int index);
    int FixGainIndex(int handle) const;
    int PgaGain(int handle, int band, int index) const;

    // The PA mode and TPC index of the transmission on air.
    void SetTransmission(int handle, int paMode, int tpcIndex);
    int TransmittedTpcIndex(int handle) const;

  private:
    WcdmaPhoneState() = default;
    struct Phone {
        std::map<std::pair<int, int>, WcdmaRxPathLossRows> rx;
        std::map<std::pair<int, int>, WcdmaRxPathLossBandV2> rxV2;
        std::array<int, 2> lnaMode{{-1, -1}};
        std::array<int, 2> lnaModeAnswer{{-1, -1}};
        std::optional<int> temperatureIndexAnswer;
        int rxAntenna = 0;
        std::map<int, WcdmaPaOctLevelData> levels;
        std::map<int, WcdmaTxCalibrationRecord> records;
        int paMode = -1;
        int tpcIndex = -1;
        int fixGainIndex = 0;
    };
    const Phone* Find(int handle) const;
    Phone* Find(int handle);
    int SubbandCompensationLocked(const Phone& phone, int band, std::size_t offset,
                                  std::uint32_t uarfcn) const;

    mutable std::mutex m_mutex;
    std::array<Phone, kHandleCount> m_phones;
};

}  // namespace quorsim
