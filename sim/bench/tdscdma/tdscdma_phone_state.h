#pragma once
// What each simulated phone holds for TD-SCDMA: the Tx DAC record of each NV band, loaded
// when its NVRAM record ("NVRAM_EF_ZEB_TL1_TXDAC_BAND<..>_LID") is written, from which a
// closed-loop transmission finds the VGA DAC of its target power; and the Rx path-loss table
// of each NV band, written by the path-loss commands (four or eight LNA modes) or loaded from
// its NVRAM record ("NVRAM_EF_ZEB_TL1_PATHLOSS_<..>_LID", in the layout of the phone's LNA
// mode count), that its received-power reports add: the loss of the channel's sub-band and the
// temperature loss of the row the phone's temperature falls in.

#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "platform/quor_core_tdscdma_rf_records.h"
#include "platform/quor_core_tdscdma_rx_records.h"
#include "quorsim/control.h"
#include "quorsim/tdscdma_tx.h"

namespace quorsim {

using QUORCalibrationLibrary::TdscdmaPathLossWriteRequestOf;
using QUORCalibrationLibrary::TdscdmaTxDacRecord;

// The LNA modes the phone's receiver has, by its capability word: 4 with AgcExtLevel (bit 8),
// 8 with AgcExt8Level (bit 9), else 3.
int TdscdmaLnaModeCount(int handle);
// Whether it reports RSCP (PathlossRscp, bit 6): the P-CCPCH level on top of the power.
bool TdscdmaReportsRscp(int handle);

// An NV band's Rx path-loss table as the phone holds it: 1/8 dB per LNA mode and sub-band,
// and per LNA mode and temperature row. The write commands carry no temperature losses (their
// room for them is reserved): a table they write holds none.
struct TdscdmaRxPathLoss {
    std::uint16_t subbandMaxUarfcn[QUORCalibrationLibrary::kTdscdmaSubbands] = {};
    std::int16_t loss[QUORCalibrationLibrary::kTdscdmaPathLossModes8]
                     [QUORCalibrationLibrary::kTdscdmaSubbands] = {};
    std::int16_t temperatureLoss[QUORCalibrationLibrary::kTdscdmaPathLossModes8]
                                [QUORCalibrationLibrary::kTdscdmaTemperatureLosses] = {};
};

template <std::size_t Modes>
TdscdmaRxPathLoss TdscdmaRxPathLossOf(const TdscdmaPathLossWriteRequestOf<Modes>& request) {
    TdscdmaRxPathLoss table;
    for (std::size_t i = 0; i < QUORCalibrationLibrary::kTdscdmaSubbands; ++i) {
        table.subbandMaxUarfcn[i] = request.subbandMaxUarfcn[i];
        for (std::size_t m = 0; m < Modes; ++m) {
            table.loss[m][i] = request.loss[m][i];
        }
    }
    return table;
}

// The path-loss record names of NV bands 0 to 4.
const char* TdscdmaPathLossLid(int band);
void LoadTdscdmaPathLossFromRecord(int handle, const char* lid, const unsigned char* bytes,
                                   unsigned int length);
// The table a path-loss record's bytes (sizeof(TdscdmaPathLossData) of them) give the phone:
// the layout of its LNA mode count.
TdscdmaRxPathLoss TdscdmaPathLossOfRecord(int handle, const unsigned char* bytes);

// The Tx DAC record names of NV bands 0 to 4.
const char* TdscdmaTxDacLid(int band);

void LoadTdscdmaTxDacFromRecord(int handle, const char* lid, const unsigned char* bytes,
                                unsigned int length);

// The power-detector record names of NV bands 0 to 4, and the load of a written one.
const char* TdscdmaTxPdLid(int band);
void LoadTdscdmaTxPdFromRecord(int handle, const char* lid, const unsigned char* bytes,
                               unsigned int length);

// The VGA DAC the phone sends for a target power in a PA mode on a UARFCN at a temperature
// row when a calibration commands it: the target less the sub-band compensation of the
// UARFCN's sub-band and the mode's compensation of the row, on the line through the two points
// of the mode whose powers bracket it (the nearest two beyond the ends); 0 with fewer than two
// points.
int TdscdmaClosedLoopDac(const TdscdmaTxDacRecord& record, int paMode, double targetDbm,
                         std::uint32_t uarfcn, int temperatureRow);

// How the phone's power control in its test mode drives a target, over its whole range: on the
// same line, but the PA modes share one VGA, so a mode of one point runs on the line through
// it with the DAC slope of the first mode that holds two; and a target whose line falls below
// DAC 0 is sent at DAC 0 with the baseband's gain (dB, at most 0) taking the rest off by the
// line's dB per code, limited to `basebandRangeDb`. DAC 0 and no baseband without a line.
struct TdscdmaClosedLoopDrive {
    int dac = 0;
    double basebandDb = 0.0;
};
TdscdmaClosedLoopDrive TdscdmaTestModeDrive(const TdscdmaTxDacRecord& record, int paMode,
                                            double targetDbm, std::uint32_t uarfcn,
                                            int temperatureRow, double basebandRangeDb);

// The AFC DAC the crystal record the phone holds ("NVRAM_EF_ZEB_TL1_AFC_DATA_LID", u16 at 0)
// starts its radio at; nothing before that record is written.
std::optional<int> TdscdmaHeldAfcDac(int handle);

// The loss in dB a phone's path-loss table adds to a report on a UARFCN in an LNA mode at a
// temperature row: that of the first sub-band whose highest UARFCN is at or above it (none
// beyond the listed sub-bands) plus the mode's temperature loss of the row; 0 for a mode the
// table lacks.
double TdscdmaAppliedPathLossDb(const TdscdmaRxPathLoss& table, int mode, std::uint32_t uarfcn,
                                int temperatureRow);

class TdscdmaPhoneState {
  public:
    static TdscdmaPhoneState& Instance();
    void Reset();
    void SetTxDac(int handle, int band, const TdscdmaTxDacRecord& record);
    std::optional<TdscdmaTxDacRecord> TxDac(int handle, int band) const;
    void SetRxPathLoss(int handle, int band, const TdscdmaRxPathLoss& table);
    std::optional<TdscdmaRxPathLoss> RxPathLoss(int handle, int band) const;
    void SetTxPd(int handle, int band, const QUORCalibrationLibrary::TdscdmaTxPdRecord& record);
    std::optional<QUORCalibrationLibrary::TdscdmaTxPdRecord> TxPd(int handle, int band) const;
    void SetOffsets(int handle, int band, const tdscdma_tx::TxDacOffsets& offsets);
    std::optional<tdscdma_tx::TxDacOffsets> Offsets(int handle, int band) const;
    void SetPaStageWord(int handle, std::uint16_t word);
    std::uint16_t PaStageWord(int handle) const;
    void SetTxWriteResultCode(int handle, std::uint16_t code);
    std::uint16_t TxWriteResultCode(int handle) const;

  private:
    TdscdmaPhoneState() = default;
    mutable std::mutex m_mutex;
    std::array<std::map<int, TdscdmaTxDacRecord>, kHandleCount> m_records;
    std::array<std::map<int, TdscdmaRxPathLoss>, kHandleCount> m_pathLoss;
    std::array<std::map<int, QUORCalibrationLibrary::TdscdmaTxPdRecord>, kHandleCount> m_pd;
    std::array<std::map<int, tdscdma_tx::TxDacOffsets>, kHandleCount> m_offsets;
    std::array<std::optional<std::uint16_t>, kHandleCount> m_paStageWord;
    std::array<std::optional<std::uint16_t>, kHandleCount> m_txWriteResult;
};

}  // namespace quorsim
