#pragma once
// CCalDataInterfaceV9: the common base of the V9 and V9r handlers. On a phone that takes the
// multi-TRx calibration data it writes and reads the blocks of many units of one type in a
// few exchanges of at most 61,440 bytes (units packed in list order until the next would not
// fit, marked as they are placed), closes the RAT's data with the last-calibration-data
// marker, writes the RF tuning data, reads the TPWO record with the Tx data, and dispatches
// the plan's route reports to the units' evaluation.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "caldata/cal_base_data_handler.h"

namespace QUORCalibrationLibrary {

class CCalDataInterfaceV9 : public CCalBaseDataHandler {
  public:
    using CCalBaseDataHandler::CCalBaseDataHandler;

    void WriteNvramCalData(uint32_t option) override;
    bool ReadNvramTxCalData() override;
    // Through the multi-TRx exchange; the per-command reads are not part of this build and
    // answer false.
    bool ReadNvramTasTxCalData() override;
    bool ReadNvramTasRxCalData() override;
    bool ReadNvramRxCalData(uint32_t type) override;
    bool EvaluateCalibrationResult(const CCalibrationPlan& plan) override;
    // The write and Tx read a phone without the multi-TRx commands gets.
    virtual bool ReadNvramTxCalDataV9();
    virtual void WriteNvramDataFlowV9(uint32_t option) = 0;

    bool IsMultiTrxCalDataSupported() { return m_formatAgent->IsMultiTRxCalDataSupported(); }
    // Every pending unit of a type, exchange by exchange.
    void WriteNvramMultiCalData(uint32_t type, uint32_t option);
    bool ReadNvramMultiCalData(uint32_t type);
    void SetNvramMultiLastCalData(uint32_t option);
    void WriteNvramTuningDataV9r(uint32_t type);
    bool ReadNvramTPWOData();

  protected:
    // The name the multi-TRx exchange's operations log and fail under, whichever generation
    // runs them.
    static std::string InterfaceQualified(const char* operation) {
        return std::string("QUORCalibrationLibrary::CCalDataInterfaceV9::") + operation;
    }
    // What the next exchange of a type holds: bytes of the records and of the unit headers.
    struct BufferSize {
        size_t data = 0;
        size_t headers = 0;
        bool pending = false;  // a unit waits that did not fit
    };
    BufferSize CollectMultiCalDataBufferSize(uint32_t type, bool write, bool skipDummy);
    bool FillNvramCmdMultiCalData(uint32_t type, MultiTrxCalDataHeader* header,
                                  std::vector<uint8_t>* buffer);
    bool FillMultiReadNvramHeader(uint32_t type, MultiTrxCalDataHeader* header,
                                  std::vector<uint8_t>* headers);
    // The cross-RAT form of an exchange: NR's RAT and NR's calibration index in every Rx
    // unit record (3000 for an index the LTE share map lacks).
    void GenCrossRatNvramMultiCalData(MultiTrxCalDataHeader* header, std::vector<uint8_t>* buffer);
    void ExecuteSetMultiTrxCalDataCmd(const MultiTrxCalDataHeader& header,
                                      const std::vector<uint8_t>& buffer);
    void ExecuteGetMultiTrxCalDataCmd(const MultiTrxCalDataHeader& header,
                                      const std::vector<uint8_t>& headers,
                                      std::vector<uint8_t>* records);
    bool ParseGetMultiCalDataV9(const MultiTrxCalDataConfirm& confirm,
                                const std::vector<uint8_t>& records);
    // The line of a unit placed into an exchange.
    void LogPlacedUnit(const CBaseCalibrationDataUnit& unit, uint32_t version, size_t blocks,
                       size_t bufferSize) const;

    // The multi-TRx read of a type, or the refusal of its per-command read.
    bool ReadMultiOrRefuse(uint32_t type, const char* operation);
    // A unit the exchange of its type leaves out.
    bool SkippedInExchange(const CBaseCalibrationDataUnit& unit, bool write, bool skipDummy) const;
    // The TAS Tx records per command, both forms. The fill places units in list order up to
    // the request's room, logging the stop line with `limitName`; a dummy route's unit is
    // never written nor read. The read gathers the units into requests of that room and
    // answers false (never thrown) on a refused command or a record that does not parse.
    // The batch loop of the TAS Tx or TAS Rx records; a unit of another type asked for fails
    // 3000.
    template <typename Request, typename Fill, typename Send>
    void WriteTasBatches(const char* method, uint32_t type, Fill fill, Send send);
    template <typename Request, typename Record, typename Compose>
    bool FillTxTasRecords(Request* request, const char* stopLine, Compose compose);
    template <typename Info, typename Execute>
    bool ReadTxTasPerCommand(Execute execute);
    // The Get TAS command of a form; null, the failure logged, when the phone refuses it.
    template <typename Confirm, typename Info, typename Call>
    std::unique_ptr<Confirm> CallGetTas(const char* failedLine, Info* request, Call call);
    template <typename Confirm, typename Record, typename Info, typename Call, typename Decompose>
    bool GetTxTasPerCommand(const char* failedLine, const char* parser, Info* request,
                            const EntryUnits& units, Call call, Decompose decompose);
    // The TAS Rx records per command: the units of one calibration index share its record
    // (band, frequencies, every carkit entry free, then each unit's carkits); a calibration
    // index past the request's room waits for the next batch. A unit of more frequencies than
    // the record holds fails 3000. The read asks every index once, batch by batch, and
    // answers false (never thrown) on a refused command or a record that does not parse; a
    // unit whose carkits the record lacks stays unloaded.
    using TasRxRecords = std::map<uint16_t, size_t>;  // calibration index to record
    template <typename Request, typename Record>
    bool FillRxTasRecords(Request* request, const char* method);
    template <typename Info, typename Execute>
    bool ReadRxTasPerCommand(Execute execute);
    template <typename Confirm, typename Record, typename Info, typename Call>
    bool GetRxTasPerCommand(const char* failedLine, const char* parser, Info* request,
                            const TasRxRecords& records, Call call);

    // The unit composes the first free slot of its calibration index's group (LMHB or CB); a
    // group without a free slot, or a unit that leaves its slot looking free, fails 3000 naming
    // `name`. The unit's blocks are marked written.
    template <typename Group>
    void ComposeIntoGroup(const std::string& name, CRxT1CalibrationDataUnit& unit, Group* group);

    // The LMHB (100-byte) or CB (172-byte) records the phone holds for calibration indexes of
    // a RAT, by index, through the multi-TRx read; false (never thrown) when a read fails.
    bool ExecuteGetRxSxOffsetCalDataCmd(uint32_t type, uint32_t ratIndex,
                                        const std::vector<uint16_t>& calIndexes,
                                        std::map<uint16_t, std::vector<uint8_t>>* records);
    // The SX-offset records of an exchange whose calibration indexes the shared-SX map of the
    // type holds, against NR's records as the phone holds them: the LTE cross-RAT write merges
    // its slots into them, the NR write keeps the slots LTE provided.
    void UpdateCrossRatNvramMultiCalData(uint32_t type, const MultiTrxCalDataHeader& header,
                                         std::vector<uint8_t>* buffer);

    // A cross-RAT request's table of Rx entries: NR's calibration index in every entry; a
    // count beyond the table fails 3000, an index the LTE share map lacks 4005.
    template <typename Entry>
    void RewriteCrossRatTable(const std::string& method, uint16_t count, size_t capacity,
                              Entry* entries);

    // The units of the last read by calibration index, with the blocks asked of each.
    std::map<uint16_t, std::vector<CBaseCalibrationDataUnit*>> m_readMap;
    std::map<const CBaseCalibrationDataUnit*, uint16_t> m_readBlocks;
    uint32_t m_writeOption = 0;
};

}  // namespace QUORCalibrationLibrary
