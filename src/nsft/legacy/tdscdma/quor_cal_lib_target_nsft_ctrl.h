#pragma once
// CQUORCalLibTargetNSFTCtrl: the phone side of one TD-SCDMA test case. It starts the phone's
// non-signalling test mode on the case's UARFCN and stops it again when it is destroyed, reads
// the phone's capability and band support once, and samples the RF temperature when asked.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "items/base/tdscdma/quor_cal_lib_target_zeb_temp_acquire_helper.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
// The phone's test-mode start request; the command takes its fields one by one.
struct TdscdmaNsftStartRequest {
    uint16_t uarfcn;
    uint16_t field2;
    uint8_t field4;
    uint8_t reserved5[3];
    uint32_t field8;
    uint8_t field12;
    uint8_t reserved13[3];
    uint32_t field16;
    uint8_t phoneCountsBer;  // 1 when the phone, not the tester, counts the errors
    uint8_t field21;
    uint16_t field22;
    uint8_t field24;
    uint8_t loopback;
    uint8_t field26;
    uint8_t startOption;
};
#pragma pack(pop)
static_assert(sizeof(TdscdmaNsftStartRequest) == 28 &&
                  offsetof(TdscdmaNsftStartRequest, phoneCountsBer) == 20 &&
                  offsetof(TdscdmaNsftStartRequest, startOption) == 27,
              "the TD-SCDMA test-mode start request is 28 bytes");

struct TdscdmaNsftStart {
    uint32_t timeoutMs;
    TdscdmaNsftStartRequest request;
};

class CQUORCalLibTargetNSFTCtrl {
  public:
    explicit CQUORCalLibTargetNSFTCtrl(uint32_t handleId);
    ~CQUORCalLibTargetNSFTCtrl();
    CQUORCalLibTargetNSFTCtrl(const CQUORCalLibTargetNSFTCtrl&) = delete;
    CQUORCalLibTargetNSFTCtrl& operator=(const CQUORCalLibTargetNSFTCtrl&) = delete;

    // 0 when the phone's test mode started, -1 when the phone refused it.
    int StartOperation(const TdscdmaNsftStart* start);
    // 0 when the test mode is off, -2 when the phone refused to stop it.
    int StopOperation();
    void QueryCapabilityAndTemperature(bool temperatureTrace);

    bool Started() const { return m_started; }
    uint16_t Capability() const { return m_capability; }
    uint16_t BandSupport() const { return m_bandSupport; }

  private:
    uint32_t m_handleId;
    bool m_started = false;
    uint32_t m_timeoutMs = 0;
    bool m_capabilityRead = false;
    uint16_t m_capability = 0;
    uint16_t m_bandSupport = 0;
    std::unique_ptr<CQUORCalLibTargetZebTempAcquireHelper> m_temperature;
};

}  // namespace QUORCalibrationLibrary
