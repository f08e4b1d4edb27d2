#pragma once
// One simulated phone at a handle id: its profile (what it is), its connection, its NVRAM
// records, its RF state and what it was notified of. Every operation answers a QuorCore
// result of the bench.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/gsm/epsk_subband_weights.h"
#include "bench/gsm/gsm_bands.h"
#include "bench/model/result_codes.h"
#include "platform/quor_core_crystal_records.h"
#include "platform/quor_core_gsm_records.h"
#include "platform/quor_core_gsm_rx_records.h"
#include "platform/quor_core_gsm_tx_records.h"
#include "quorsim/control.h"

namespace quorsim {

using QUORCalibrationLibrary::GsmRxPathLossTableEx;
using QUORCalibrationLibrary::GsmRxPathLossTableV3;
using QUORCalibrationLibrary::GsmTxDataRecord;
using QUORCalibrationLibrary::GsmTxDataRecordWide;
using QUORCalibrationLibrary::MMRfTestCmd_CddcInfoCountCnf;
using QUORCalibrationLibrary::MMRfTestCmd_CddcInfoDataCnf;
using QUORCalibrationLibrary::MMRfTestCmd_CddcInfoDataReq;
using QUORCalibrationLibrary::NVRAM_LID_READ_CNF_T;
using QUORCalibrationLibrary::NVRAM_LID_READ_REQ_T;
using QUORCalibrationLibrary::NVRAM_LID_WRITE_CNF_T;
using QUORCalibrationLibrary::NVRAM_LID_WRITE_REQ_T;
using QUORCalibrationLibrary::RfMultiSlotTxExReq;
using QUORCalibrationLibrary::RfNbTxExReq;

// The phone picks its LNA state from the expected gain G of a measurement request (1/8 dB):
// external-LNA high sensitivity at G >= 75 dB, high at G >= 45 dB, middle at G >= 20 dB, low
// at G >= -10 dB, external-LNA bypass below. The sawless measurement is always middle sawless.
int LnaStateForGain(std::int16_t gainEighthsDb);
inline constexpr int kLnaStateMiddleSawless = 2;

// The Rx path-loss records: the High offsets with the sub-band limits, the Middle and Low
// offsets. The command library knows both names; a phone holds those its profile defines.
inline constexpr const char kAgcPathLossLid[] = "NVRAM_EF_L1_AGCPATHLOSS_LID";
inline constexpr const char kLnaPathLossLid[] = "NVRAM_EF_L1_LNAPATHLOSS_LID";

// Where the phone keeps the fields of its crystal records: the record layouts are the
// phone's own.
struct RecordField {
    const char* lid;
    const char* field;
    std::uint32_t offset;
    std::uint32_t size;
};
const RecordField* FindRecordField(const char* lid, const char* field);

class SimulatedPhone {
  public:
    void Apply(const PhoneProfile& profile);
    PhoneProfile Profile() const;

    // Commands need a phone that is attached and connected.
    QUOR_RESULT ReadyForCommand() const;
    bool IsConnected() const;
    QUOR_RESULT Connect();
    QUOR_RESULT Disconnect();

    QUOR_RESULT QuerySupport(const char* functionName) const;
    std::uint32_t C2kCapabilityFormat() const;

    QUOR_RESULT RecordLength(const char* lid, std::uint32_t* length) const;
    QUOR_RESULT ReadRecord(const NVRAM_LID_READ_REQ_T* request,
                           NVRAM_LID_READ_CNF_T* confirm) const;
    QUOR_RESULT WriteRecord(const NVRAM_LID_WRITE_REQ_T* request, NVRAM_LID_WRITE_CNF_T* confirm);
    std::optional<std::vector<std::uint8_t>> Record(const std::string& lid,
                                                    std::uint16_t recordIndex) const;
    bool SetRecord(const std::string& lid, std::uint16_t recordIndex,
                   const std::vector<std::uint8_t>& bytes);

    QUOR_RESULT CountIncompleteData(MMRfTestCmd_CddcInfoCountCnf* confirm) const;
    QUOR_RESULT ListIncompleteData(const MMRfTestCmd_CddcInfoDataReq* request,
                                   MMRfTestCmd_CddcInfoDataCnf* confirm) const;

    void NotifyCalibrationComplete();
    std::uint32_t CalibrationCompleteNotifications() const;

    PhoneRfState Rf() const;
    void SetRf(const PhoneRfState& state);

    // GSM: the band selection, the ramp tables in memory (loaded from the ramp records when
    // they are written), bursts and the Rx path-loss table.
    void SelectBand1900(bool select1900);
    bool Select1900() const;
    // The DT path flag: while set, GSM and EDGE bursts leave on the second transmit path.
    void SetDtPathFlag(bool set);
    bool DtPathFlag() const;
    QUOR_RESULT SetEpskApcLevel(std::uint32_t band, std::uint32_t pcl, std::uint32_t dac);
    QUOR_RESULT TransmitEpsk(const RfMultiSlotTxExReq& request);
    QUOR_RESULT TransmitGmsk(const RfNbTxExReq& request);
    // The GMSK ramp table: one level's DAC, or every level from a ramp table; the wanted
    // powers the phone was last given (dBm x 32, four bands by 16 levels).
    QUOR_RESULT SetGmskApcLevel(std::uint32_t band, std::uint32_t pcl, std::uint32_t dac);
    void SetGmskWantedPower(const std::vector<std::int16_t>& values);
    std::vector<std::int16_t> GmskWantedPower() const;
    void StopRf();
    // Low-power mode runs the crystal from the low-power clock; it lasts until full power.
    void SetLowPowerMode(bool lowPower);
    // The EPSK ramp code of a PCL; nothing outside the band's PCLs.
    std::optional<int> EpskCode(int band, int pcl) const;
    // A whole EPSK ramp table into RAM: its levels and its sub-band weights, which scale the
    // codes of later EPSK bursts. Written ramp-table records and TX data load them too.
    void SetEpskRampTable(int band, const std::uint16_t (&levels)[16],
                          const EpskSubbandTable& subbands);
    EpskSubbandTable EpskSubbands(int band) const;
    // The Rx path-loss table in force, in its eight-byte form; the six-byte form leaves the
    // external-LNA offsets as they are. Writing either path-loss NVRAM record loads its
    // fields into it too.
    void SetRxPathLoss(const GsmRxPathLossTableEx& table);
    GsmRxPathLossTableEx RxPathLoss() const;
    void SetRxPathLossV3(const GsmRxPathLossTableV3& table);
    GsmRxPathLossTableV3 RxPathLossV3() const;
    // The offset the phone adds to a level it reports on (band, ARFCN) in an LNA state, dB.
    double RxOffsetDb(int band, std::uint32_t arfcn, int lnaState) const;

    // GSM TX data the phone keeps: the normal record and the wide extension of each band
    // block. Setting it loads the GMSK (blocks 0-3) and EPSK (4-7) ramp tables from the
    // blocks' level DACs, so later bursts transmit them.
    void SetTxData(const GsmTxDataRecord& record, const std::uint8_t (*extensions)[50]);
    GsmTxDataRecord TxData() const;
    GsmTxDataRecordWide TxDataWide() const;
    // A fast uplink sweep: each step on air in turn, the instrument's per-slot powers kept.
    void KeepSweepStep(const PhoneRfState& state);
    std::vector<PhoneRfState> SweepSteps() const;
    void ClearSweep();
    // The ramp code of a PCL in the GMSK or EPSK table; nothing outside the band's PCLs.
    std::optional<int> RampCode(int band, int pcl, bool epsk) const;

    // The CAP ID in force: the written crystal record's, else the given factory value.
    int CapId(int factoryCapId) const;
    // A CAP ID put in force another way than by the crystal record (the AFC setting).
    void SetCapId(int capId);
    // The AFC DAC of the phone's last downlink frequency measurement.
    void SetTrackedAfcDac(int dac);
    int TrackedAfcDac() const;
    // The GMSK ramp table of a band (1 to 4) loaded whole: its levels and TX AFC DAC offset.
    QUOR_RESULT SetGmskRampTable(int band, const QUORCalibrationLibrary::GsmTxBandBlock& table);
    std::int16_t TxAfcDacOffset(int band) const;
    // The APC DC offset the GMSK burst on air stands on when its APC DAC is 0 (the packed
    // word's offset for the burst level's nominal power); nothing for another burst.
    std::optional<int> GmskPedestalDcOffset() const;
    // The LTE RF's crystal setting, zero until set.
    void SetLteAfcSetting(const QUORCalibrationLibrary::ErfAfcSetting& setting);
    QUORCalibrationLibrary::ErfAfcSetting LteAfcSetting() const;
    // The multi-mode C2K AFC data, zero until set.
    void SetMmC2kAfcData(const QUORCalibrationLibrary::MmC2kAfcData& data);
    QUORCalibrationLibrary::MmC2kAfcData MmC2kAfcData() const;
    IqSettings Iq() const;
    void SetIq(const IqSettings& settings);

  private:
    using RecordKey = std::pair<std::string, std::uint16_t>;
    const NvramRecordDefinition* DefinitionLocked(const std::string& lid,
                                                  std::uint16_t recordIndex) const;

    using RampTable = std::array<std::uint16_t, 16>;
    // Picks up what a written record changes in the phone's behaviour.
    void ApplyRecordLocked(const std::string& lid, const std::vector<std::uint8_t>& bytes);
    void SetTxAfcDacOffsetLocked(int band, std::int16_t offset);
    QUOR_RESULT TransmitLocked(int band, std::uint32_t arfcn, const RampTable& table,
                               const std::vector<int>& pcls, int afcDac);

    mutable std::mutex m_mutex;
    PhoneProfile m_profile;
    bool m_connected = true;
    std::map<RecordKey, std::vector<std::uint8_t>> m_records;
    std::uint32_t m_notifications = 0;
    PhoneRfState m_rf;
    bool m_select1900 = false;
    bool m_dtPathFlag = false;
    bool m_lowPowerMode = false;
    std::array<RampTable, kGsmBandCount> m_epskRamp{};
    std::array<RampTable, kGsmBandCount> m_gmskRamp{};
    std::array<EpskSubbandTable, kGsmBandCount> m_epskSubbands{};
    // The sub-band entries of the live GMSK ramp tables (the EPSK layout). Only the live table
    // weights normal bursts: a closed-loop phone's records hold detector compensations there.
    std::array<EpskSubbandTable, kGsmBandCount> m_gmskSubbands{};
    std::array<std::int16_t, kGsmBandCount> m_txAfcDacOffset{};
    std::array<std::uint32_t, kGsmBandCount> m_gmskPacked{};
    int m_gmskPcl = 0;
    int m_trackedAfcDac = 4096;
    bool m_gmskOnAir = false;  // the burst on air is a GMSK normal burst
    QUORCalibrationLibrary::ErfAfcSetting m_lteAfc{};
    QUORCalibrationLibrary::MmC2kAfcData m_mmC2kAfc{};
    GsmRxPathLossTableV3 m_rxPathLoss{};
    GsmTxDataRecord m_txData{};
    std::uint8_t m_txDataExtensions[8][50] = {};
    std::vector<PhoneRfState> m_sweep;
    std::optional<int> m_capId;
    std::vector<std::int16_t> m_gmskWantedPower;
    IqSettings m_iq;
};

}  // namespace quorsim
