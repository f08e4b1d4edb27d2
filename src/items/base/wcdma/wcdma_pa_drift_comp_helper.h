#pragma once
// CWcdmaPaDriftCompHelper: PA drift compensation switched as asked for the helper's lifetime
// and off when it ends, on a phone with PA drift compensation; nothing on any other phone.

#include <cstdint>

#include "items/base/wcdma/wcdma_capability_summary.h"

namespace QUORCalibrationLibrary {

class CWcdmaPaDriftCompHelper {
  public:
    CWcdmaPaDriftCompHelper(uint32_t handleId, bool enable, WcdmaCapabilitySummary capability);
    ~CWcdmaPaDriftCompHelper();
    CWcdmaPaDriftCompHelper(const CWcdmaPaDriftCompHelper&) = delete;
    CWcdmaPaDriftCompHelper& operator=(const CWcdmaPaDriftCompHelper&) = delete;

  private:
    bool Supported() const;

    uint32_t m_handleId;
    WcdmaCapabilitySummary m_capability;
};

}  // namespace QUORCalibrationLibrary
