#pragma once
// ITdscdmaAfcInterface: the base of the TD-SCDMA crystal items, with the multi-mode RF AFC
// part; a most-derived item builds the virtual multi-mode RF calibration base. Evaluate turns
// the frequency errors measured at two AFC DACs into the initial DAC (where the error is
// zero) and the slope the phone stores.

#include <cstdint>

#include "items/base/crystal_sharing.h"
#include "items/base/mmrf_afc_interface.h"
#include "items/base/tdscdma/tdscdma_calibration_interface.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct TdscdmaAfcEvaluateInput {
    uint16_t uarfcn;
    uint16_t afc1;
    uint16_t afc2;
    double f1;  // frequency error at afc1
    double f2;  // frequency error at afc2
};
#pragma pack(pop)

// The RATs a TD-SCDMA crystal result can go to (TD-SCDMA itself never takes its own).
enum class TdscdmaCrystalPeer { kGge, kWcdma, kLte, kC2k };

// The value truncated toward zero lies in 0..65535 (and is a number).
bool FitsU16(double value);

class ITdscdmaAfcInterface : public ITdscdmaCalibrationInterface,
                             public IMmrfAfcInterface,
                             public virtual IMultiRatBasedAfcCalibrationInterface {
  public:
    ITdscdmaAfcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~ITdscdmaAfcInterface() override;
    // The item's own statuses and id, not those of the multi-mode RF part.
    using ICommonInterface::ErrorStatus;
    using ICommonInterface::GetHandleId;
    using ICommonInterface::InfoStatus;

    virtual uint16_t GetInitialAfcDac() { return m_initialAfcDac; }
    virtual uint16_t GetAfcSlope() { return m_afcSlope; }
    // False with error 3000 in the item's status (not thrown) when the two points cannot
    // give a line: equal errors, equal DACs or UARFCN 0; the stored values then stay. An
    // initial value or slope the 16-bit fields cannot hold leaves the field 0; the estimate
    // itself stays readable for the check.
    bool Evaluate(TdscdmaAfcEvaluateInput input);
    double GetInitialEstimate() const { return m_initialEstimate; }

    // Whether a crystal result goes to the RAT: with the multi-mode AFC capability valid, the
    // RAT's bit of it; otherwise multi_rat_afc_bitmap's valid bit and the RAT's bit (bit 2
    // GSM, 3 WCDMA, 5 LTE, 7 C2K), and for GSM also the CoCrystal bit of the capability word.
    bool SharesCrystalWith(TdscdmaCrystalPeer peer) const;

    // The crystal items' share rules: TD-SCDMA never takes its own result.
    uint32_t GetTargetHandle() override { return ICommonInterface::GetHandleId(); }
    bool NeedSyncToGge() override { return SharesCrystalWith(TdscdmaCrystalPeer::kGge); }
    bool NeedSyncToWcdma() override { return SharesCrystalWith(TdscdmaCrystalPeer::kWcdma); }
    bool NeedSyncToTdscdma() override { return false; }
    bool NeedSyncToLte() override { return SharesCrystalWith(TdscdmaCrystalPeer::kLte); }
    bool NeedSyncToC2k() override { return SharesCrystalWith(TdscdmaCrystalPeer::kC2k); }

  protected:
    // The TD-SCDMA crystal result's sharing, logged with `pushLines`; the WCDMA item writes outside
    // TD-SCDMA UBIN mode.
    CrystalShare TdscdmaCrystalShare(const CrystalSharePushLines* pushLines);
    // The item's own members, not those of the multi-mode RF part.
    using ICommonInterface::m_errorStatus;
    using ICommonInterface::m_handleId;
    using ICommonInterface::m_infoStatus;

  private:
    uint16_t m_initialAfcDac = 0;
    uint16_t m_afcSlope = 0;
    double m_initialEstimate = 0.0;
};

}  // namespace QUORCalibrationLibrary
