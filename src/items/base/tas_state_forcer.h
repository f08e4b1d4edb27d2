#pragma once
// TasStateForcer: forces the phone's TAS state of one RAT for a TAS test and releases it when
// the object ends, also while an exception passes. Failures are logged and answered false,
// never thrown. The LTE and NR classes give it their RAT code and log texts.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint16_t kForceTasRatLte = 0x0030;
inline constexpr uint16_t kForceTasRatNr = 0x0040;

class TasStateForcer {
  public:
    // The lines the class logs: the force (Tx and Rx state), the reset, and a refused force
    // (result and its text).
    struct Texts {
        const char* forceLine;
        const char* resetLine;
        const char* failureLine;
    };

    TasStateForcer(uint32_t handleId, uint16_t ratCode, const Texts& texts)
        : m_handleId(handleId), m_ratCode(ratCode), m_texts(texts) {}
    // Releases the state.
    virtual ~TasStateForcer();
    TasStateForcer(const TasStateForcer&) = delete;
    TasStateForcer& operator=(const TasStateForcer&) = delete;

    bool ForceTasState(const QUOR_FORCE_TAS_STATE_REQ& request, QUOR_FORCE_TAS_STATE_CNF* confirm);
    bool ForceTasSwitch(uint8_t txTasState, uint8_t rxTasState);
    bool ResetTasState();

  private:
    bool Send(uint8_t force, uint8_t txTasState, uint8_t rxTasState);

    uint32_t m_handleId;
    uint16_t m_ratCode;
    Texts m_texts;
};

}  // namespace QUORCalibrationLibrary
