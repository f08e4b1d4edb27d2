#pragma once
// CMmrfCarkitMappingHandleClass: which carkit (the numbered RF connection set between phone
// and instrument) serves each band and path of one RAT, loaded once from the phone's carkit
// map, and the carkits the user wants bypassed. LTE and NR paths are keyed by a path index
// whose meaning follows the modem generation (route, front end or verify index); the legacy
// RATs are keyed by band.

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

inline constexpr uint8_t kCarkitNotFound = 255;
inline constexpr uint8_t kLegacyCarkitNotFound = 14;
inline constexpr uint8_t kCarkitSpecificRouteSingleRx = 254;

struct MmrfCarkitIndexEntry {
    uint16_t band;
    uint8_t carkit;
};
struct MmrfCarkitPath {
    uint16_t band;
    uint16_t index;
};

class CMmrfCarkitMappingHandleClass {
  public:
    CMmrfCarkitMappingHandleClass(IItemHandle* handle, uint32_t rat);
    virtual ~CMmrfCarkitMappingHandleClass();

    void LoadMapping();

    // 0 for an index the table lacks.
    uint8_t GetTxCarkitByIndex(uint16_t index) const;
    uint8_t GetRxmCarkitByIndex(uint16_t index) const;
    uint8_t GetRxdCarkitByIndex(uint16_t index) const;
    // 255 when absent.
    uint8_t GetTxCarkitByBandAndFe(uint32_t band, uint32_t index) const;
    uint8_t GetRxmCarkitByBandAndFe(uint32_t band, uint32_t index) const;
    uint8_t GetRxdCarkitByBandAndFe(uint32_t band, uint32_t index) const;
    // Path type 0 Tx, 1 Rx, 2 Rx diversity; a band the table lacks gives 14 and false.
    bool GetLegacyCarkit(uint8_t band, uint32_t pathType, uint8_t* carkit) const;

    bool IsMappingLoaded() const { return !m_bypassCarkits.empty(); }
    bool IsCarkitDefined(uint32_t carkit) const { return m_bypassCarkits.count(carkit) != 0; }
    std::set<uint16_t> GetMappingTable() const { return m_bypassCarkits; }
    std::set<uint16_t> GetBypassedRxmIndexes() const { return m_bypassedRxm; }
    std::set<uint16_t> GetBypassedRxdIndexes() const { return m_bypassedRxd; }
    std::set<uint16_t> GetBypassedTxIndexes() const { return m_bypassedTx; }

    const std::map<uint8_t, std::vector<MmrfCarkitPath>>& TxCarkitGroups() const {
        return m_txGroups;
    }
    const std::map<uint8_t, std::map<uint8_t, std::vector<MmrfCarkitPath>>>& RxCarkitGroups()
        const {
        return m_rxGroups;
    }

  private:
    // Keeps the RAT's entries by band, each logged with the RAT's line (band, Tx, Rx, Rx
    // diversity car kit).
    void LoadLegacy(const std::vector<S_CARKIT_MAP_LEGACY_ENTRY>& entries, const char* entryLine);
    void ShareWcdmaBand5();
    void LoadRoutes(const std::vector<S_CARKIT_MAP_ROUTE_ENTRY>& tx,
                    const std::vector<S_CARKIT_MAP_ROUTE_ENTRY>& rx, const char* label, bool nr);
    void BuildCarkitGroups();
    std::vector<uint16_t> ReadBypassList(const char* key) const;
    void ParseLegacyBypassSetting(const char* key);
    void ParseBypassSetting();

    IItemHandle* m_handle;
    uint32_t m_rat;
    uint32_t m_handleId;
    std::map<uint16_t, MmrfCarkitIndexEntry> m_txIndex;
    std::map<uint16_t, MmrfCarkitIndexEntry> m_rxmIndex;
    std::map<uint16_t, MmrfCarkitIndexEntry> m_rxdIndex;
    std::map<std::pair<uint16_t, uint16_t>, uint8_t> m_txBand;
    std::map<std::pair<uint16_t, uint16_t>, uint8_t> m_rxmBand;
    std::map<std::pair<uint16_t, uint16_t>, uint8_t> m_rxdBand;
    std::map<uint8_t, S_CARKIT_MAP_LEGACY_ENTRY> m_legacy;
    std::map<uint8_t, std::vector<MmrfCarkitPath>> m_txGroups;
    std::map<uint8_t, std::map<uint8_t, std::vector<MmrfCarkitPath>>> m_rxGroups;
    std::set<uint16_t> m_bypassedRxm;
    std::set<uint16_t> m_bypassedRxd;
    std::set<uint16_t> m_bypassedTx;
    std::set<uint16_t> m_bypassCarkits;
};

}  // namespace QUORCalibrationLibrary
