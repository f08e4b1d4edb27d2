#pragma once
// CMMRfCalDataFormatAgent: which record version the phone uses per calibration-data type for
// its multi-TRx calibration-data commands (V9 interface only), asked once. A parse that
// throws is not marked done, so the next question asks again.

#include <cstdint>
#include <map>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

class CMMRfCalDataFormatAgent {
  public:
    // errorStatus: the owner's status, written on failure; not owned, may be null.
    CMMRfCalDataFormatAgent(IItemHandle& handle, uint32_t rat, uint32_t generationCode,
                            CQuorErrorStatus* errorStatus)
        : m_handleId(handle.GetHandleId()),
          m_handle(handle),
          m_rat(rat),
          m_generationCode(generationCode),
          m_errorStatus(errorStatus) {}

    void SetErrorStatus(CQuorErrorStatus* errorStatus) { m_errorStatus = errorStatus; }
    void ParseMultiTRxCalDataVer();
    bool IsMultiTRxCalDataSupported();
    void GetCalDataVersionMap(std::map<uint32_t, uint8_t>* versions);

  private:
    uint32_t m_handleId;
    IItemHandle& m_handle;
    uint32_t m_rat;
    uint32_t m_generationCode;
    CQuorErrorStatus* m_errorStatus;
    uint8_t m_parsed = 0;
    uint8_t m_supported = 0;
    std::map<uint32_t, uint8_t> m_versions;
};

}  // namespace QUORCalibrationLibrary
