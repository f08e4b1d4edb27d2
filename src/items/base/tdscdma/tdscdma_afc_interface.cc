#include "items/base/tdscdma/tdscdma_afc_interface.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr double kSlopeScale = 4096.0;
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
    m_initialAfcDac = static_cast<uint16_t>(static_cast<int32_t>(initDac));
    Log(ICommonInterface::m_handleId,
        "ITdscdmaAfcInterface::Evaluate() initDac = afc2-(afc2-afc1)/(f2-f1)*f2;");
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() initDac: %d",
        static_cast<int32_t>(initDac));
    Log(ICommonInterface::m_handleId,
        "ITdscdmaAfcInterface::Evaluate() d_slope = "
        "(f2-f1)/(1.0*(afc2-afc1))/(evaluate.uarfcn*1.0/5.0)*900.0;");
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() d_slope: %f", dSlope);
    m_afcSlope = static_cast<uint16_t>(static_cast<int32_t>(slope));
    Log(ICommonInterface::m_handleId,
        "ITdscdmaAfcInterface::Evaluate() slope = (unsigned "
        "short)(1.0*TDA_AFC_SLOPE_SCALE_4096/d_slope);");
    Log(ICommonInterface::m_handleId, "ITdscdmaAfcInterface::Evaluate() slope: %d",
        static_cast<int32_t>(slope));
    return true;
}

}  // namespace QUORCalibrationLibrary
