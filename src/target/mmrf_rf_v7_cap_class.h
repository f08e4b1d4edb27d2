#pragma once
// CMmrfRfV7CapClass: what every multi-mode RF item asks about the phone for one RAT (0 LTE,
// 1 NR): its capability bits, the bands it supports and those the user wants calibrated, the
// compensation routes of each band, the Tx route that serves each Rx route and the downlink
// powers of the sync-free tests. The RF capability tables are copied for generation Corm; the
// newer generations describe bands through their dynamic configuration.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/ports/modem_common_capability.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {

// A band and its routes in first-seen order, without repeats.
struct MmrfCompensationRouteEntry {
    uint16_t band = 0;
    std::vector<uint16_t> routes;
};
// Entries indexed by band position; callers size it to kMmrfBandPositions.
using MmrfCompensationRouteList = std::vector<MmrfCompensationRouteEntry>;
inline constexpr size_t kMmrfBandPositions = 35;
inline constexpr uint8_t kMmrfBandAbsent = 255;

// Compensation route kinds.
enum E_MMRF_ROUTE_TYPE : uint32_t {
    MMRF_ROUTE_TYPE_TX = 0,
    MMRF_ROUTE_TYPE_RX_TYPE1 = 1,
    MMRF_ROUTE_TYPE_RX_TYPE2 = 2,
};

class CMmrfRfV7CapClass : public CMmrfBasicRfCapClass {
  public:
    CMmrfRfV7CapClass(IItemHandle* handle, uint32_t ratIndex);
    ~CMmrfRfV7CapClass() override;

    uint8_t GetWaveformVersion();
    bool IsSyncFreeTestSupported() const;
    bool IsTxSfftSupported() const;
    bool IsRxSfftSupported() const;
    bool IsSeparateRxmRxdBerSupported() const;
    bool IsRxConfigUpdateSupported() const;
    bool GetRatCapabilityFlag() const;

    // On Dorn and Elva the calibration bands first ask the phone for its band records.
    bool GetCalibrationBand();
    // Corm: from the band list (read at construction). Dorn and Elva: the band records of the
    // dynamic configuration; a phone that gives none fails with 4004.
    bool GetDutSupportedBand();
    void LoadRouteTables(const MmrfRfCapabilityTables& tables);

    // The band's position in the band list, 255 when absent.
    uint8_t IsRouteInCapability(uint32_t band) const;
    bool IsRxOnlyBand(uint16_t band) const { return m_rxOnlyBands.count(band) != 0; }
    bool IsSulBand(uint16_t band) const { return m_sulBands.count(band) != 0; }

    // The Tx route list in use: the extended one when the phone extends bandwidth parts.
    uint16_t GetTxRouteCount() const;
    // The i-th record of that list in the five-bandwidth form; zero past the end.
    MmrfTxRouteExtendedRecord GetTxRouteRecord(uint16_t i) const;

    bool GetCompensationRouteListV7(uint32_t type, MmrfCompensationRouteList* list);
    // The Rx route of the first Tx-to-Rx sync route record of the Tx route; false when none.
    bool GetTxToRxSyncRoute(uint16_t txRoute, uint16_t* rxRoute);

    bool LteGetTxRouteByRx(std::map<uint16_t, uint16_t>* rxToTx);
    bool NrGetTxRouteByRx(std::map<uint16_t, uint16_t>* rxToTx);
    bool CheckTxRouteByRxResult(const QUOR_TX_ROUTE_BY_RX_RECORD& record, QUOR_RESULT result,
                                std::map<uint16_t, uint16_t>* rxToTx);
    bool CheckTxRouteByRxResult(const QUOR_TX_ROUTE_BY_RX_EX_RECORD& record, QUOR_RESULT result,
                                std::map<uint16_t, uint16_t>* rxToTx);

    bool GetSfftTxDlSyncPowerInfoFromUeCapability(int32_t out[3]);
    bool GetSfftRxDlPowerInfoFromUeCapability(int32_t out[3]);

    const std::set<uint16_t>& CalibrationBands() const { return m_calibrationBands; }
    const std::set<uint16_t>& DutSupportedBands() const { return m_dutBands; }
    uint32_t GetRatIndex() const { return m_ratIndex; }
    E_MODEM_GEN_TYPE GetModemGeneration() const { return m_modemGeneration; }
    CQuorErrorStatus& ErrorStatus() { return m_errorStatus; }

  private:
    struct TxRouteByRxCommands;
    bool GetTxRouteByRx(const TxRouteByRxCommands& commands, std::map<uint16_t, uint16_t>* rxToTx);
    bool GetTxRouteByRxDynamic(const TxRouteByRxCommands& commands,
                               std::map<uint16_t, uint16_t>* rxToTx);
    template <typename Record>
    bool CheckTxRouteByRx(const Record& record, QUOR_RESULT result,
                          std::map<uint16_t, uint16_t>* rxToTx);
    bool IsExtendedRouteSize() const;
    uint32_t LteItem(size_t item) const;
    uint32_t NrItem(size_t item) const;
    bool ReadSfftPowers(bool tx, int32_t out[3]);

    CQuorErrorStatus m_errorStatus;
    CQuorInfoStatus m_infoStatus;
    std::unique_ptr<MmrfRfCapabilityTables> m_tables;
    IItemHandle* m_handle;
    uint32_t m_handleId;
    uint32_t m_ratIndex;
    E_MODEM_GEN_TYPE m_modemGeneration;
    std::set<uint16_t> m_calibrationBands;
    std::set<uint16_t> m_dutBands;
    std::set<uint16_t> m_rxOnlyBands;
    std::set<uint16_t> m_sulBands;
};

}  // namespace QUORCalibrationLibrary
