#pragma once
// CCalBaseDataHandler: the common base of the calibration-data handlers of one LTE or NR
// fast-hopping calibration. It owns one data unit per calibration route (by calibration-data
// type), loads their initial values with the phone's PC-max offsets, drives the generation's
// write and read over all units with the per-block done flags, writes the TPWO record and
// reads the RF tuning data, and dumps the units into the calibration-data file. Every failure
// is stored in the owner's error status and thrown as a copy, except where an operation is
// said to answer false. A handler runs on its calibration's thread and takes no lock.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/calibration_delegator.h"
#include "fhc/calibration_plan.h"
#include "fhc/calibration_unit.h"
#include "fhc/rx_data_unit_sources.h"
#include "fhc/tx_data_unit_sources.h"
#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"
#include "target/mmrf_cal_data_format_agent.h"

namespace QUORCalibrationLibrary {

// The option word of the write, read and dump flows.
enum NvramWriteOption : uint32_t {
    kNvramTxBase = 0x1,
    kNvramRxBase = 0x2,
    kNvramTxTas = 0x40,
    kNvramRxTas = 0x80,
    kNvramTxTuning = 0x100,
    kNvramRxTuning = 0x200,
    kNvramTxEmiOnly = 0x1000,
    kNvramCrossRat = kDumpCrossRatShare,
};

inline constexpr uint8_t kInvalidCalDataVersion = 127;  // MMTST_INVALID_CALDATA_VERSION

class CCalBaseDataHandler {
  public:
    CCalBaseDataHandler(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex);
    virtual ~CCalBaseDataHandler();
    CCalBaseDataHandler(const CCalBaseDataHandler&) = delete;
    CCalBaseDataHandler& operator=(const CCalBaseDataHandler&) = delete;

    // The calibration's objects; not owned. The error status also goes to the format agent.
    void SetCalibrationUnit(CCalibrationUnit* unit) { m_calibrationUnit = unit; }
    void SetDelegator(CCalibrationDelegator* delegator) { m_delegator = delegator; }
    void SetErrorStatus(CQuorErrorStatus* status);
    // What the units ask of the calibration; by default the delegator's and the calibration
    // unit's own answers. Not owned.
    void SetDataUnitSources(ITxDataUnitSources* tx, IRxDataUnitSources* rx) {
        m_txSourcesInUse = tx;
        m_rxSourcesInUse = rx;
    }
    // Another item uses the handler only to push initial-file data.
    void SetPartialUpdate(bool partial) { m_partialUpdate = partial; }

    // The first unit of that type, calibration index and unit index; null when none.
    virtual CBaseCalibrationDataUnit* GetCalDataUnit(uint32_t type, uint16_t calIdx,
                                                     uint16_t unitIdx) const;
    virtual void WriteNvramCalData(uint32_t option) = 0;
    virtual bool ReadNvramTasTxCalData() { return true; }
    virtual bool ReadNvramTasRxCalData() { return true; }
    virtual bool ReadNvramTxCalData() = 0;
    // type 1, 2, 6 or 7.
    virtual bool ReadNvramRxCalData(uint32_t type) = 0;
    virtual bool EvaluateCalibrationResult(const CCalibrationPlan& plan) = 0;

    // The base lists belong to the units they came from.
    void ClearDataUnits() {
        m_units.clear();
        m_baseFrequencies.clear();
    }
    // One unit per route of a defined type; false for an empty list.
    bool InitialRouteList(const std::vector<CBasicCalibrationUnit*>& routes);
    // The bypassed carkits' flags (Tx, Rx main, Rx diversity) of the units; a TAS unit bypasses
    // only the dummy carkit, another fails 3000.
    void AssignBypassCarkit();
    void ApplyDelegatorSettings();
    const std::vector<std::unique_ptr<CBaseCalibrationDataUnit>>& Units() const { return m_units; }
    // Hands the units over to the caller (the base lists stay); the unit list is left empty.
    std::vector<std::unique_ptr<CBaseCalibrationDataUnit>> ReleaseDataUnits() {
        std::vector<std::unique_ptr<CBaseCalibrationDataUnit>> units;
        units.swap(m_units);
        return units;
    }
    // Puts `unit` at position i and hands the unit it replaces over to the caller.
    std::unique_ptr<CBaseCalibrationDataUnit> ReplaceDataUnit(
        size_t i, std::unique_ptr<CBaseCalibrationDataUnit> unit) {
        m_units.at(i).swap(unit);
        return unit;
    }
    // Clears `out`, then the found unit's frequencies; false when no unit matches.
    bool GetFrequencyList(uint32_t type, uint16_t calIdx, uint16_t unitIdx,
                          std::vector<uint32_t>* out) const;

    // The first initial record of the Tx unit (its file or read-back values); false when no
    // unit matches.
    bool GetTpcSettingIniOringinalData(uint32_t type, uint16_t calIdx, uint16_t unitIdx,
                                       TxCalTableSet* out) const;
    // The second-coupler setting of a Tx multi-coupler unit as its initial values give it, one
    // block per 16 frequencies; false when no such unit matches.
    bool GetMultiCplTpcSettingIniData(uint16_t calIdx, uint16_t unitIdx,
                                      std::vector<MmtstTxMultiCplBlock>* out) const;
    // The temperature offsets of the Rx unit; false when no unit matches.
    bool GetRxTemperatureComp(uint32_t type, uint16_t calIdx, uint16_t unitIdx,
                              std::vector<int16_t>* out) const;
    // The unit of every route, in route order; a route without its unit fails 3000.
    std::vector<CBaseCalibrationDataUnit*> GetCalDataUnitList(
        const std::vector<CBasicCalibrationUnit*>& routes) const;
    // Whether the file holds the section of a unit of the kinds the mask names.
    bool IsSectionExist(TIniFile* ini, uint32_t mask) const;
    // The TAS Rx carkits a unit holds per path, asked once.
    uint8_t GetRxTasSupportCarkitNum();

    // The phone's multi-calibration-data version of a type; 127 when it reports none.
    uint8_t GetCalDataVersion(uint32_t type);
    // The same, failing 3000 on 127.
    uint8_t CheckMultiCalDataVer(uint32_t type);

    // False with 4004 in the status when the PC-max read fails; throws otherwise.
    bool ReadInitialDataFromFile(TIniFile* ini, uint32_t option);
    bool GetPCMaxSetting();

    void ResetReadWriteNvramDoneFlag();
    // Every unit is tested (a dummy Tx unit never fails it); each incomplete one is logged.
    bool IsAllReadWriteNvramDone();
    bool WriteNvramData(uint32_t option);
    // Every step runs; the result is the AND of all.
    bool ReadNvramData(uint32_t option);
    bool DumpCalibrationData(TIniFile* ini, uint32_t option);

    // LTE/NR sharing of Rx routes, after the initial read: which RX_Type1, RX_LMHB, RX_CB and
    // TAS_RX units the other RAT's records take from this calibration (same frequencies on
    // both sides, an offset unit only with its base route), their flags and the calibration
    // unit's shared-SX maps, printed as the share list. A partial share on generation 6 fails
    // 2002. The NR calibration then drops the shared units.
    void CheckSharedState();
    // The initial-value file the share check reads the other RAT's sections from;
    // ReadInitialDataFromFile sets it to the file it reads. Not owned.
    void SetInitialDataFile(TIniFile* ini) { m_initialIni = ini; }
    void RemoveSharedUnit();
    bool HasCrossRatSharedUnit() const;

    // TPWO and RF tuning data (the phone keeps them apart from the blocks).
    void WriteNvramTPWOData();
    bool ReadTxTunningDataFromDUT();
    bool ReadRxTunningDataFromDUT();

    const char* RatName() const;
    uint32_t RatIndex() const { return m_ratIndex; }
    uint8_t ModemGeneration() const { return m_modemGeneration; }
    // A 32-bit item of the phone's multi-mode RF capability block.
    uint32_t CapabilityItem(size_t item);
    bool IsPdGearExtension();

  protected:
    // Logs the line as an error, stores code and detail and throws the status.
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* format, ...) const
        __attribute__((format(printf, 4, 5)));
    // Runs a unit's step: a status the unit throws becomes the handler's and passes on.
    template <typename Step>
    auto UnitStep(Step step) -> decltype(step());
    CQuorErrorStatus& Status() const { return *m_errorStatus; }
    // The name of one of the handler's own operations, under the class of its generation.
    std::string Qualified(const char* operation) const;
    // The name of an operation every generation shares, under the base class.
    static std::string BaseQualified(const char* operation);

    // The evaluation of a plan's reports of the handler's generation: each report's unit found
    // (3000 naming pBasicCalDataUnit when none) and handed to `dispatch`, which answers false
    // for a type the generation does not evaluate (3000); every failure logged and thrown
    // under `name`, the evaluating class's operation.
    template <typename Report, typename Dispatch>
    bool EvaluateRouteReports(const std::string& name, const std::vector<Report>& reports,
                              Dispatch dispatch);

    // A Tx or multi-coupler unit's power back-off, in both of its TPC records, from the first
    // route of its type, band, calibration index and bandwidth index; 3000 when none matches.
    void TakeRoutePowerBackOff(CTxCalibrationDataUnit& unit);
    // A cross-RAT write: only the shared Rx units are pending.
    void ResetReadWriteNvramDoneFlagForCrossRatShare();
    // The NR calibration index the LTE share map gives; 4005 naming the index when none.
    uint16_t CrossRatCalIdx(const std::string& method, uint16_t calIdx) const;
    // The other RAT's Rx frequency lists of the shared indexes, from its tuning records.
    std::map<uint16_t, std::vector<uint32_t>> QuerySharedTuningFrequencies(
        const std::map<uint16_t, uint16_t>& share);

    // Sends one TPWO get and stores the answers into the units of its entries.
    bool ParseGetTpwoData(MmrfTpwoRequest* request,
                          const std::map<size_t, CTxCalibrationDataUnit*>& units);
    // The tuning records of every Tx (0) or Rx (1) unit, 480 indexes a get.
    void ReadTunningData(uint8_t trxType);
    // Sends one tuning get; a refused get fails 4001 with its own line.
    void ExecuteGetTrxTuningDataCmd(const MmrfTuningGetRequest& request,
                                    MmrfTuningGetConfirm* confirm);
    // Sends one tuning get and stores the records into the units of their indexes.
    void GetTrxRfTuningData(const MmrfTuningGetRequest& request, MmrfTuningGetConfirm* confirm);

    // Blocks a read asks of a unit: the route's block count, else one per 16 frequencies.
    static uint16_t ReadBlockCount(const CBaseCalibrationDataUnit& unit);

    // The per-command forms the generations share (caldata/cal_data_per_command.h).
    using EntryUnits = std::map<size_t, CBaseCalibrationDataUnit*>;
    // A unit of the fill's type that still has blocks to write; every block of a unit marked.
    static bool TakesPart(const CBaseCalibrationDataUnit& unit, uint32_t type);
    static void MarkAll(CBaseCalibrationDataUnit& unit);
    // One batch loop of a type: a fresh request per batch, sent while the fill places
    // something.
    template <typename Request, typename Fill, typename Send>
    void WritePerCommandBatches(const char* method, uint32_t type, Fill fill, Send send);
    // The Tx and Rx base fills: units in list order, each whole, up to `limit` blocks; a unit
    // larger than a whole request fails 3000.
    template <typename Request, typename Compose>
    bool FillTxBaseBlocks(Request* request, const char* method, size_t limit, Compose compose);
    template <typename Request>
    bool FillRxBaseBlocks(Request* request, const char* method, size_t limit);
    // A set confirm whose status is not 1: the command's failed line and each status text
    // with its own line (a format of one text), then 3000 naming the executor; status 1 logs
    // the command's OK line. Both lines take the status.
    void CheckSetTrxConfirm(const char* method, const char* okLine, const char* failedLine,
                            uint8_t status,
                            std::initializer_list<std::pair<const char*, const char*>> texts);
    // The reads: units gathered into batches of at most `limit` blocks and entries, the Tx
    // read with its TPWO; false (never thrown) when a batch fails.
    template <typename Request, typename Execute>
    bool ReadTxPerCommand(const char* method, size_t limit, Execute execute);
    template <typename Request, typename Region, typename Execute>
    bool ReadRxPerCommand(uint32_t type, size_t blockLimit, size_t entryLimit, Region region,
                          Execute execute);
    // One Get command: false on a refused command or status; the answer parsed against what
    // was asked, the request zeroed for the next batch.
    // The two failure lines of one Get command, each naming the command.
    struct GetTrxFailureLines {
        const char* statusFailed;  // with the status byte and the Tx status text
        const char* resultFailed;  // with the command result and its text
    };
    template <typename Request, typename Confirm, typename Call, typename Parse>
    bool GetTrxPerCommand(const GetTrxFailureLines& lines, Request* request, Call call,
                          Parse parse);
    // The answer's Tx and Rx base entries into the units, every count bounded by what was
    // asked and by the answer's block room.
    template <typename Entry, typename AskedEntry, typename Take>
    bool ParseEntries(const std::string& name, size_t count, const Entry* answered,
                      size_t askedCount, const AskedEntry* asked, const EntryUnits& units,
                      size_t blockRoom, Take take);
    template <typename Confirm, typename Request, typename Decompose>
    bool ParseTxEntries(const char* method, const Confirm& confirm, const Request& asked,
                        const EntryUnits& units, size_t blockRoom, Decompose decompose);
    template <typename Confirm, typename Request>
    bool ParseRxBaseEntries(const Confirm& confirm, const Request& asked, const EntryUnits& units,
                            size_t blockRoom);

    IItemHandle& m_handle;
    uint32_t m_handleId;
    uint32_t m_ratIndex;
    uint8_t m_modemGeneration;
    std::vector<std::unique_ptr<CBaseCalibrationDataUnit>> m_units;
    // Band -> the frequency list of its RX_Type1 base unit, filled by the Rx read-back.
    std::map<uint16_t, std::vector<uint32_t>> m_baseFrequencies;
    std::vector<CBasicCalibrationUnit*> m_routes;  // not owned
    CCalibrationDelegator* m_delegator = nullptr;
    CCalibrationUnit* m_calibrationUnit = nullptr;
    bool m_partialUpdate = false;
    TIniFile* m_initialIni = nullptr;  // the last initial-value file read; not owned
    std::unique_ptr<CMMRfCalDataFormatAgent> m_formatAgent;
    CQuorErrorStatus m_ownStatus;  // until the owner gives its own
    CQuorErrorStatus* m_errorStatus = &m_ownStatus;
    std::unique_ptr<TxDataUnitSources> m_txSources;
    std::unique_ptr<RxDataUnitSources> m_rxSources;
    ITxDataUnitSources* m_txSourcesInUse = nullptr;
    IRxDataUnitSources* m_rxSourcesInUse = nullptr;
    std::string m_className = "CCalBaseDataHandler";
    uint8_t m_tasRxCarkitCount = 0;
};

template <typename Step>
auto CCalBaseDataHandler::UnitStep(Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const CQuorErrorStatus& status) {
        *m_errorStatus = status;
        throw;
    }
}

}  // namespace QUORCalibrationLibrary
