#pragma once
// IWcdmaInterface: the WCDMA part of every WCDMA calibration item and test. Beside the
// capability copy it holds the bands the CFG file selects, the AFC DAC the handle keeps, and
// the carkit mapping and RF port objects that connect a band to the instrument. It also asks
// the phone for its per-band calibration information and for the Rx gain a downlink power
// selects.
//
// A band is used when the phone supports it and the CFG file selects it. The calibration
// information is asked for up to eight bands in one request (V5, V7) or in requests of up to
// five bands (V3); its functions log and answer false, the gain queries throw 4001.

#include <cstdint>
#include <memory>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "items/base/wcdma/wcdma_capability_interface.h"
#include "platform/quor_core_wcdma_records.h"
#include "target/mmrf_carkit_mapping_handle_class.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kWcdmaCommonSection[] = "WCDMA Common";

// The library's own request of the V3 band list: up to eight band numbers.
struct WcdmaCalInfoRequestV3 {
    uint16_t count;
    uint8_t band[kWcdmaCalInfoMaxBands];
};

// The V3 and V5 calibration information of the taken bands: the entries one after another
// (104 bytes each for V3, 190 for V5).
#pragma pack(push, 1)
struct WcdmaCalInfoRecord {
    uint16_t count;
    uint8_t band[kWcdmaCalInfoMaxBands];
    uint8_t entries[kWcdmaCalInfoMaxBands * kWcdmaCalInfoV5EntrySize];
};
#pragma pack(pop)
static_assert(sizeof(WcdmaCalInfoRecord) == 1530, "calibration information record");

class IWcdmaInterface : public IWcdmaCapabilityInterface {
  public:
    IWcdmaInterface(IItemHandle* owner, uint32_t handleId, CQuorErrorStatus* status,
                    bool constructVirtualBases);
    ~IWcdmaInterface() override;

    virtual int16_t GetAfcDac(uint32_t handleId);
    virtual int SetAfcDac(uint32_t handleId);
    virtual bool GetWcdmaCalInfoV3(uint32_t handleId, WcdmaCalInfoRequestV3* request);
    virtual bool GetWcdmaCalInfoV5(uint32_t handleId, WcdmaCalInfoRequest* request);
    virtual bool GetWcdmaCalInfoV7(uint32_t handleId, WcdmaCalInfoRequest* request);

    // The band bit is set in the phone's band support and in the mask.
    bool IsBandSupported(uint32_t handleId, uint32_t bandIndex, uint32_t mask) const;
    bool IsBandSupported_RxD(uint32_t handleId, uint32_t bandIndex, uint32_t mask) const;
    // The lowest supported band of the mask; 0 when there is none.
    uint32_t GetFirstSupportedBand(uint32_t handleId, uint32_t mask) const;
    // The first band in which the UARFCN is a channel and that the phone supports.
    bool GetBandByUarfcn(uint32_t handleId, uint16_t uarfcn, bool downlink,
                         uint32_t* bandIndex) const;
    static bool IsValidUarfcn(uint32_t bandIndex, const uint16_t* uarfcn) {
        return IsValidWcdmaUarfcn(bandIndex, uarfcn);
    }
    static bool IsValidDlUarfcn(uint32_t bandIndex, const uint16_t* uarfcn) {
        return IsValidWcdmaDlUarfcn(bandIndex, uarfcn);
    }

    // [WCDMA Common] "WCDMA_BAND" (hexadecimal, default "0x01") as the configured band mask.
    void ParseWcdmaCalibrationConfig(uint32_t handleId, TIniFile* cfg);
    uint32_t GetConfiguredBandMask() const { return m_bandMask; }

    // RF ports: port type 0 TX, 1 RX (main), 2 RXD (diversity). A band index of all ones
    // stands for the first supported band of the configured mask.
    static constexpr uint32_t kTxPortType = 0;
    uint8_t GetRfPort(uint32_t handleId, uint8_t bandIndex, uint32_t portType);
    int SwitchAndConfigTxPort(uint32_t bandIndex);
    int SwitchAndConfigRxPort(uint32_t path, uint32_t bandIndex);
    int SwitchAndConfigMultipleRxPort(uint32_t bandIndex);
    // The instrument switches the Rx ports in one broadcast and the CFG does not disable it
    // ([WCDMA Common] "Disable RX Port Broadcast"); false when the instrument cannot tell.
    bool IsRxPortBroadcastSupported(uint32_t handleId);
    // Band is the band number. True when the band's carkit for the port type is bypassed.
    bool IsCarkitBypassed(uint32_t band, uint32_t portType) const;
    // The carkit the mapping gives a band's port type; kLegacyCarkitNotFound when it has none.
    uint8_t GetCarkit(uint32_t bandIndex, uint32_t portType) const {
        return Carkit(bandIndex, portType);
    }
    // The object that switches this item's instrument ports and configures their losses.
    CRfPortHandleClass& RfPortHandle() { return *m_rfPort; }

    static bool QueryWcdmaCalInfoV3(uint32_t handleId, const WcdmaCalInfoQueryV3Request* request,
                                    WcdmaCalInfoConfirmV3* confirm);
    // V3 information of all taken bands, asked in groups of at most five.
    bool GroupCalInfoBands(uint32_t handleId, WcdmaCalInfoRecord* record);
    bool GetWcdmaCalInfo(uint32_t handleId, WcdmaCalInfoRecord* record);
    bool GetWcdmaCalInfo(uint32_t handleId, WcdmaCalInfoV7Record* record);

    static void QueryGainFromTarget(uint32_t handleId, WcdmaGainSelectRequest request,
                                    WcdmaGainSelectConfirm* confirm);
    static void QueryGainFromTargetV5(uint32_t handleId, WcdmaGainSelectRequest request,
                                      WcdmaGainSelectConfirm* confirm);
    static void QueryGainFromTargetV7(uint32_t handleId, WcdmaGainSelectRequestV7 request,
                                      WcdmaGainSelectConfirm* confirm);

    uint16_t GetStoredAfcDac() const { return m_afcDac; }

  protected:
    IItemHandle* WcdmaOwner() const { return m_wcdmaOwner; }
    uint32_t WcdmaHandleId() const { return m_wcdmaHandleId; }

  private:
    uint8_t Carkit(uint32_t bandIndex, uint32_t portType) const;
    uint32_t ResolveBand(uint32_t bandIndex) const;
    // Shared by the V5 and V7 band lists.
    bool CollectBands(WcdmaCalInfoRequest* request, const char* limitMessage) const;

    IItemHandle* m_wcdmaOwner;
    uint32_t m_wcdmaHandleId;
    uint32_t m_bandMask = 0;
    uint16_t m_afcDac = 0;
    std::unique_ptr<CMmrfCarkitMappingHandleClass> m_carkitMapping;
    std::unique_ptr<CRfPortHandleClass> m_rfPort;
};

}  // namespace QUORCalibrationLibrary
