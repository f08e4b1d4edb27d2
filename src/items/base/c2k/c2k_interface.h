#pragma once
// IC2kInterface: the C2K part of every C2K calibration item and test. It asks the phone for
// its C2K capability on first use (the legacy record, or the V3 record on a phone of
// capability format 1), answers which band classes the phone and the CFG file support,
// converts and checks channels, and switches the instrument ports of a band class through its
// carkit.

#include <cstdint>
#include <memory>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/c2k/c2k_channel_tables.h"
#include "items/base/c2k/c_c2k_target_capability.h"
#include "items/base/c2k/c_c2k_target_capability_v3.h"
#include "items/base/common_interface.h"
#include "target/mmrf_carkit_mapping_handle_class.h"

namespace QUORCalibrationLibrary {

inline constexpr const char kC2kCommonSection[] = "C2K Common";

class IC2kInterface {
  public:
    IC2kInterface(IItemHandle* owner, uint32_t handleId, CQuorErrorStatus* status);
    virtual ~IC2kInterface();
    IC2kInterface(const IC2kInterface&) = delete;
    IC2kInterface& operator=(const IC2kInterface&) = delete;

    virtual void GetAfcDac();

    void GetUeCapability(uint32_t handleId);
    void GetUeCapabilityV3(uint32_t handleId);
    uint32_t GetRfId(uint32_t handleId);
    bool IsBandSupported(uint32_t handleId, uint32_t bandClass, uint32_t configMask);
    bool IsBandSupported_RxD(uint32_t handleId, uint32_t bandClass, uint32_t configMask);
    bool IsBandSupportedV3(uint32_t handleId, uint32_t bandClass, uint32_t configMask);
    bool IsBandSupportedV3_RxD(uint32_t handleId, uint32_t bandClass, uint32_t configMask);
    // Of the eighth word of the V3 record: bit 4 clear, the phone has EVDO beside 1xRTT; bit 3
    // set, it keeps PA bias data (the DC2DC levels at high and low temperature).
    bool IsV3CapabilityBit4Clear();
    bool IsV3PaBiasKept();
    // Of the V3 record: the band classes whose DPD the phone calibrates (the fifth word), and
    // bit 2 of the eighth word: the phone keeps a DPD calibration flag.
    uint32_t GetV3DpdBandWord();
    bool IsV3DpdFlagKept();
    // Of the V3 record last asked: its first 16-bit field (20 or more: the phone reports its
    // Rx LNA configuration) and its number of diversity paths (the fourth word).
    uint32_t GetV3FirstField() const { return m_v3Capability[0] & 0xFFFFu; }
    uint32_t GetV3DiversityPathCount() const { return m_v3Capability[3]; }
    // The band classes with diversity (the third word).
    uint32_t GetV3DiversityWord() const { return m_v3Capability[2]; }
    // 1 when the phone runs non-signalling list plans (the seventh word).
    uint32_t GetV3ListModeWord() const { return m_v3Capability[6]; }
    // The legacy record's diversity word (the third): 0 when the phone has no diversity.
    uint32_t GetLegacyRxdWord() const { return m_legacyCapability[2]; }
    // [C2K Common] "C2K_BAND" (hexadecimal, default "0x00").
    void ParseC2kCalibrationConfig(uint32_t handleId, TIniFile* cfg);
    // The same for an item that calibrates the selected band classes: a selection of none,
    // or text that is no hexadecimal number, is refused through `status` naming the key; a
    // selection of none the phone supports fails 4004.
    void RequireC2kBandSelection(TIniFile* cfg, CQuorErrorStatus& status);
    // A fast-hopping plan of no band class passes doing nothing: for this item and the items
    // such a plan drives, `RequireC2kBandSelection` refuses only text that is no number.
    void TakeEmptyC2kBandSelection() { m_emptySelectionPasses = true; }
    uint32_t GetConfiguredBandMask() const { return m_bandMask; }
    // The first band class the phone and the CFG file support; 16 when there is none.
    uint32_t GetFirstSupportedBand(uint32_t handleId, uint32_t unused);

    bool IsCarkitBypassed(uint32_t bandClass, uint32_t pathType) const;
    int32_t ConfigRxdInstrumentPort(uint32_t handleId, uint32_t bandClass, uint32_t pathType);
    void SwitchAndConfigTxPort(uint32_t bandClass);
    void SwitchAndConfigRxPort(uint32_t pathType, uint32_t bandClass);

    static bool IsValidChannel(uint32_t bandClass, const uint16_t* channel) {
        return IsValidC2kChannel(bandClass, channel);
    }
    static double ConvertChannelToUplinkFrequency(uint32_t bandClass, uint16_t channel) {
        return ConvertC2kChannelToUplinkFrequency(bandClass, channel);
    }

  protected:
    IItemHandle* C2kOwner() const { return m_c2kOwner; }

  private:
    uint8_t Carkit(uint32_t bandClass, uint32_t pathType) const;
    static bool BandBit(uint32_t word, uint32_t bandClass);

    CTargetAccess m_targetAccess;
    uint32_t m_rfChipId = 0;
    uint32_t m_legacyCapability[CC2kTargetCapability::kWords] = {};
    uint32_t m_v3Capability[CC2kTargetCapabilityV3::kWords] = {};
    std::unique_ptr<CC2kTargetCapability> m_legacy;
    std::unique_ptr<CC2kTargetCapabilityV3> m_v3;
    std::unique_ptr<CMmrfCarkitMappingHandleClass> m_carkitMapping;
    IItemHandle* m_c2kOwner;
    uint32_t m_c2kHandleId;
    std::unique_ptr<CRfPortHandleClass> m_rfPort;
    uint32_t m_bandMask = 0;
    bool m_emptySelectionPasses = false;
};

}  // namespace QUORCalibrationLibrary
