#pragma once
// The multi-mode RF calibration data each simulated phone stores, per RAT: a pure store of
// the unit records the multi-TRx exchange writes (what is written comes back byte for byte),
// keyed by family, record version, calibration index and, for Tx units, bandwidth index and
// carkit. The per-command V9 write and read reach the same Rx units (version 100 base
// blocks, 101 LMHB and 102 CB groups) and keep their Tx units by calibration index and
// bandwidth in kHz; the per-command V9r write and read share those Rx units and keep their
// 516-byte Tx units apart; the per-command TAS records of each form are kept apart. The phone
// applies the V9 base blocks it holds, for Tx the later written of the two forms, or the
// dynamic-VCC Tx blocks (version 104) when they were written later still
// (bench/mmrf_fhc_exchange.h).

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/quor_core_mmrf_tas_caldata_records.h"
#include "platform/quor_core_records.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_caldata.h"

namespace quorsim {

struct StoredCalUnit {
    std::uint32_t version = 0;
    std::uint16_t blockCount = 0;
    std::vector<std::uint8_t> blocks;  // blockCount blocks of the version's size
    std::uint64_t sequence = 0;        // when it was written: later writes count higher
};

struct CalDataExchange {
    std::uint16_t txUnits = 0;
    std::uint16_t rxUnits = 0;
    std::size_t bytes = 0;  // bytes of the answer (a read)
};

class MmrfCalDataStore {
  public:
    static MmrfCalDataStore& Instance();
    void Reset();

    // Stores every unit record of a write; nothing and the reason when a record does not
    // parse (an unknown version, blocks running past the buffer, a buffer over 61,440 bytes).
    std::optional<CalDataExchange> Write(
        int handle, const QUORCalibrationLibrary::MultiTrxCalDataHeader& header,
        const std::uint8_t* buffer, std::size_t size, std::string* reason);
    // Answers every unit header of a read, in request order: the header with the stored
    // block count (0 for a unit never written) and its blocks.
    std::optional<CalDataExchange> Read(int handle,
                                        const QUORCalibrationLibrary::MultiTrxCalDataHeader& header,
                                        const std::uint8_t* unitHeaders, std::size_t size,
                                        std::uint8_t* out, std::size_t outSize,
                                        std::string* reason);

    // The per-command V9 write and read; false and the reason when the request does not
    // parse (counts beyond the arrays).
    bool WriteTrxV9(int handle, const QUORCalibrationLibrary::SetTrxSettingV9Request& request,
                    std::string* reason);
    bool ReadTrxV9(int handle, const QUORCalibrationLibrary::GetTrxSettingV9Request& request,
                   QUORCalibrationLibrary::GetTrxSettingV9Confirm* confirm, std::string* reason);

    // The per-command V9r write and read: the Rx base blocks are the V9 ones, the Tx units
    // (516-byte blocks) are kept apart by calibration index and bandwidth in kHz.
    bool WriteTrxV9r(int handle, const QUORCalibrationLibrary::SetTrxSettingV9rRequest& request,
                     std::string* reason);
    bool ReadTrxV9r(int handle, const QUORCalibrationLibrary::GetTrxSettingV9rRequest& request,
                    QUORCalibrationLibrary::GetTrxSettingV9rConfirm* confirm, std::string* reason);
    std::optional<StoredCalUnit> TxV9rUnit(int handle, int rat, std::uint16_t calIndex,
                                           std::uint32_t bandwidthKhz) const;
    // Keeps V9r Tx blocks of a calibration index and bandwidth as if the library had written
    // them.
    void SetTxV9rUnit(int handle, int rat, std::uint16_t calIndex, std::uint32_t bandwidthKhz,
                      const std::vector<std::uint8_t>& blocks, std::size_t blockBytes);

    // The per-command V9 TAS write and read: Tx records by calibration index, bandwidth index
    // and carkit, Rx records by calibration index; a record never written answers zeros.
    bool WriteTasV9(int handle, const QUORCalibrationLibrary::SetTasSettingV9Request& request,
                    std::string* reason);
    bool ReadTasV9(int handle, const QUORCalibrationLibrary::TasSettingV9Info& request,
                   QUORCalibrationLibrary::GetTasSettingV9Confirm* confirm, std::string* reason);
    // The V9r form: its 156-byte Tx and 204-byte Rx records, kept apart from the V9 ones.
    bool WriteTasV9r(int handle, const QUORCalibrationLibrary::SetTasSettingV9rRequest& request,
                     std::string* reason);
    bool ReadTasV9r(int handle, const QUORCalibrationLibrary::TasSettingV9rInfo& request,
                    QUORCalibrationLibrary::GetTasSettingV9rConfirm* confirm, std::string* reason);
    std::optional<std::vector<std::uint8_t>> TasTxRecord(int handle, int rat,
                                                         std::uint16_t calIndex,
                                                         std::uint8_t bandwidthIndex,
                                                         std::uint8_t carkit, bool v9r) const;
    std::optional<std::vector<std::uint8_t>> TasRxRecord(int handle, int rat,
                                                         std::uint16_t calIndex, bool v9r) const;

    // The V9 Tx base unit a route runs on: of the multi-TRx unit (any carkit) of its
    // bandwidth index and the per-command unit of its bandwidth, the later written.
    std::optional<StoredCalUnit> TxBaseUnit(int handle, int rat, std::uint16_t calIndex,
                                            std::uint8_t bandwidthIndex,
                                            std::uint32_t bandwidthKhz) const;
    // The multi-TRx Tx unit of a record version, calibration index and bandwidth index (any
    // carkit), the last written; none when never written.
    std::optional<StoredCalUnit> TxUnit(int handle, int rat, std::uint32_t version,
                                        std::uint16_t calIndex, std::uint8_t bandwidthIndex) const;
    // Keeps the blocks of a multi-TRx Tx unit as if the library had written them.
    void SetTxUnit(int handle, int rat, std::uint32_t version, std::uint16_t calIndex,
                   std::uint8_t bandwidthIndex, std::uint8_t carkit,
                   const std::vector<std::uint8_t>& blocks, std::size_t blockBytes);
    // Keeps the blocks of an Rx unit as if the library had written them.
    void SetRxUnit(int handle, int rat, std::uint32_t version, std::uint16_t calIndex,
                   const std::vector<std::uint8_t>& blocks, std::size_t blockBytes);
    std::optional<StoredCalUnit> RxUnit(int handle, int rat, std::uint32_t version,
                                        std::uint16_t calIndex) const;
    // Last-calibration-data marks the phone received for a RAT.
    unsigned int LastDataMarks(int handle, int rat) const;

    // The tuning records (128 bytes) the phone keeps per RAT, direction (0 Tx, 1 Rx) and
    // calibration index; the TPWO (1/32 dB) per RAT, bandwidth and calibration index; the
    // PC-max custom setting it answers per RAT and calibration index (none: zeros).
    void SetTuning(int handle, int rat, int trxType, std::uint16_t calIndex,
                   const std::uint8_t* record);
    std::optional<std::vector<std::uint8_t>> Tuning(int handle, int rat, int trxType,
                                                    std::uint16_t calIndex) const;
    void SetTpwo(int handle, int rat, std::uint32_t bandwidthKhz, std::uint16_t calIndex,
                 std::int16_t tpwo);
    std::optional<std::int16_t> Tpwo(int handle, int rat, std::uint32_t bandwidthKhz,
                                     std::uint16_t calIndex) const;
    void SetPcMax(int handle, int rat, std::uint16_t calIndex, const PcMaxSetting& setting);
    PcMaxSetting PcMax(int handle, int rat, std::uint16_t calIndex) const;
    // A phone that answers its per-command V9 writes with status 0 (and the command's
    // result 0), as one whose L1 refused the data does.
    void SetTrxWriteStatusRefused(int handle, bool refused);
    bool TrxWriteStatusRefused(int handle) const;
    void SetTuningExtraRecords(int handle, std::uint16_t extra);
    std::uint16_t TuningExtraRecords(int handle) const;
    void SetTrxReadExtraEntries(int handle, std::uint16_t extra);
    void SetTrxReadGroupBlockCount(int handle, int count);
    // A phone whose multi-TRx read confirm claims `extra` Rx records beyond those it answered.
    void SetMultiReadExtraRecords(int handle, std::uint16_t extra);
    // The requests of each calibration-data command the phone took, byte for byte as sent,
    // the last kKeptRequests of each command (named as the library calls it).
    static constexpr std::size_t kKeptRequests = 16;
    void KeepRequest(int handle, const std::string& command, const void* request, std::size_t size);
    std::vector<std::vector<std::uint8_t>> RequestsAsSent(int handle,
                                                          const std::string& command) const;

  private:
    MmrfCalDataStore() = default;
    template <typename Request>
    bool WriteTas(int handle, const Request& request, std::uint32_t form, std::string* reason);
    template <typename Info, typename Confirm>
    bool ReadTas(int handle, const Info& request, std::uint32_t form, Confirm* confirm,
                 std::string* reason);
    // rat, version, cal index, bandwidth index, carkit
    using TxKey = std::tuple<int, std::uint32_t, std::uint16_t, std::uint8_t, std::uint8_t>;
    using RxKey = std::tuple<int, std::uint32_t, std::uint16_t>;  // rat, version, cal index
    using TxBandwidthKey = std::tuple<int, std::uint16_t, std::uint32_t>;  // rat, cal, kHz
    using TuningKey = std::tuple<int, int, std::uint16_t>;  // rat, direction, cal index
    using PcMaxKey = std::tuple<int, std::uint16_t>;        // rat, cal index
    struct PhoneStore {
        std::map<TxKey, StoredCalUnit> tx;
        std::map<TxBandwidthKey, StoredCalUnit> txByBandwidth;
        std::map<TxBandwidthKey, StoredCalUnit> txV9rByBandwidth;
        std::map<RxKey, StoredCalUnit> rx;
        std::map<TxKey, std::vector<std::uint8_t>> tasTx;  // version: the form (0 V9, 103 V9r)
        std::map<RxKey, std::vector<std::uint8_t>> tasRx;
        unsigned int marks[2] = {0, 0};
        std::map<TuningKey, std::vector<std::uint8_t>> tuning;
        std::map<TxBandwidthKey, std::int16_t> tpwo;
        std::map<PcMaxKey, PcMaxSetting> pcMax;
        bool trxWriteStatusRefused = false;
        std::uint16_t tuningExtraRecords = 0;
        int trxReadGroupBlockCount = -1;          // the block count a V9 read answers a held group
                                                  // with; -1: the one block it is
        std::uint16_t trxReadExtraEntries = 0;    // SX-offset entries a V9 read claims beyond
        std::uint16_t multiReadExtraRecords = 0;  // Rx records a multi-TRx read claims beyond
        std::map<std::string, std::vector<std::vector<std::uint8_t>>> requests;  // by command
    };
    static bool Valid(int handle) { return handle >= 0 && handle < kHandleCount; }
    // A write's units kept under the store's lock, each with the next sequence number, the Tx
    // units in `txStore`; a last-calibration-data op mode counts a marker for its RAT.
    void Keep(int handle, int rat, std::uint8_t opMode, std::map<RxKey, StoredCalUnit>* rx,
              std::map<TxBandwidthKey, StoredCalUnit>* tx,
              std::map<TxBandwidthKey, StoredCalUnit> PhoneStore::*txStore);

    mutable std::mutex m_mutex;
    PhoneStore m_phones[kHandleCount];
    std::uint64_t m_sequence = 0;
};

}  // namespace quorsim
