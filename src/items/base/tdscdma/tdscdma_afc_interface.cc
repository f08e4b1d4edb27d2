#include "items/base/tdscdma/tdscdma_afc_interface.h"

#include <cmath>
#include <memory>

#include "foundation/log/quor_log.h"
#include "items/base/tdscdma/quor_cal_lib_target_c_tdscdma_ubin_switch_mode_helper.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr double kSlopeScale = 4096.0;

// Bits of multi_rat_afc_bitmap (bit 0: the bitmap is valid) and of the capability word.
constexpr uint32_t kBitmapValid = 0;
constexpr uint32_t kBitmapGge = 2;
constexpr uint32_t kBitmapWcdma = 3;
constexpr uint32_t kBitmapLte = 5;
constexpr uint32_t kBitmapC2k = 7;
constexpr uint16_t kCoCrystal = 1u << 2;

bool Bit(uint32_t word, uint32_t bit) {
    return (word >> bit & 1u) != 0;
}
}  // namespace

bool FitsU16(double value) {
    return std::isfinite(value) && std::trunc(value) >= 0.0 && std::trunc(value) <= 65535.0;
}

ITdscdmaAfcInterface::ITdscdmaAfcInterface(IItemHandle* owner, uint32_t handleId,
                                           bool constructVirtualBases)
    : IMmrfCalibrationInterface(owner),
      ITdscdmaCalibrationInterface(owner, handleId, constructVirtualBases),
      IMmrfAfcInterface(owner) {
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_AFC,
                                                   MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_AFC,
                                                  MODE_INDEX_NONE);
}

ITdscdmaAfcInterface::~ITdscdmaAfcInterface() = default;

bool ITdscdmaAfcInterface::Evaluate(TdscdmaAfcEvaluateInput input) {
    const uint16_t uarfcn = input.uarfcn;
    const uint16_t afc1 = input.afc1;
    const uint16_t afc2 = input.afc2;
    const double f1 = input.f1;
    const double f2 = input.f2;
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate()");
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() afc1: %d", afc1);
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() afc2: %d", afc2);
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() f1: %f", f1);
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() f2: %f", f2);
    if (f2 - f1 == 0.0) {
        Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() divided by zero");
        ICommonInterface::m_errorStatus.SetError(3000, "f2 - f1 = 0");
        return false;
    }
    // Equal DACs or channel 0 give no slope; storing one would hand the phone a made-up value.
    if (afc2 == afc1 || uarfcn == 0) {
        Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() divided by zero");
        ICommonInterface::m_errorStatus.SetError(3000,
                                                 afc2 == afc1 ? "afc2 - afc1 = 0" : "uarfcn = 0");
        return false;
    }
    const double dacSpan = static_cast<double>(afc2) - static_cast<double>(afc1);
    const double initDac = afc2 - dacSpan / (f2 - f1) * f2;
    const double dSlope = (f2 - f1) / dacSpan / (uarfcn / 5.0) * 900.0;
    const double slope = kSlopeScale / dSlope;
    // A value the 16-bit fields cannot hold is kept whole for the caller to refuse; the field
    // then reads 0 rather than a wrapped value that could pass a check.
    m_initialEstimate = initDac;
    m_initialAfcDac = FitsU16(initDac) ? static_cast<uint16_t>(initDac) : 0;
    Log(ICommonInterface::m_handleId,
        "ITdscdmaAfcInterface::Evaluate() initDac = afc2-(afc2-afc1)/(f2-f1)*f2;");
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() initDac: %.0f",
        std::trunc(initDac));
    Log(ICommonInterface::m_handleId,
        "ITdscdmaAfcInterface::Evaluate() d_slope = "
        "(f2-f1)/(1.0*(afc2-afc1))/(evaluate.uarfcn*1.0/5.0)*900.0;");
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() d_slope: %f", dSlope);
    m_afcSlope = FitsU16(slope) ? static_cast<uint16_t>(slope) : 0;
    Log(ICommonInterface::m_handleId,
        "ITdscdmaAfcInterface::Evaluate() slope = (unsigned "
        "short)(1.0*TDA_AFC_SLOPE_SCALE_4096/d_slope);");
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() slope: %.0f",
        std::trunc(slope));
    return true;
}

bool ITdscdmaAfcInterface::SharesCrystalWith(TdscdmaCrystalPeer peer) const {
    const bool mmrf = IsAfcCapabilityValid();
    const uint32_t bitmap = TdscdmaCalibrationItem(kTdscdmaCalItemMultiRatAfcBitmap);
    const auto byBitmap = [bitmap](uint32_t bit) {
        return Bit(bitmap, kBitmapValid) && Bit(bitmap, bit);
    };
    switch (peer) {
        case TdscdmaCrystalPeer::kGge:
            return mmrf
                       ? IsGsmAfcShared()
                       : (TdscdmaCapability().capability & kCoCrystal) != 0 || byBitmap(kBitmapGge);
        case TdscdmaCrystalPeer::kWcdma:
            return mmrf ? IsWcdmaAfcShared() : byBitmap(kBitmapWcdma);
        case TdscdmaCrystalPeer::kLte:
            return mmrf ? IsLteAfcShared() : byBitmap(kBitmapLte);
        case TdscdmaCrystalPeer::kC2k:
            return mmrf ? IsC2kAfcShared() : byBitmap(kBitmapC2k);
    }
    return false;
}

CrystalShare ITdscdmaAfcInterface::TdscdmaCrystalShare(const CrystalSharePushLines* pushLines) {
    return {RAT_INDEX_TDSCDMA, pushLines, &Owner(), GetHandleId(), &m_errorStatus,
            [this](E_RAT_INDEX_T rat) -> std::shared_ptr<void> {
                if (rat != RAT_INDEX_WCDMA) {
                    return nullptr;
                }
                return std::make_shared<CQUORCalLibTargetCTdscdmaUbinSwitchModeHelper>(
                    &Owner(), GetHandleId(), true);
            }};
}

}  // namespace QUORCalibrationLibrary
