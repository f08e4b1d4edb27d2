#pragma once
// CGpsTestClass: the production test of the phone's GPS receiver. For each configured case the
// instrument radiates the case's signal, the item opens the phone's GPS, sends it one command
// sentence and takes the wanted satellite's CNR (and, where configured, the receiver's clock
// drift) from the reply sentences. A case is attempted until it passes or its attempts are
// used up; afterwards every case's last result is checked, reported under "[GPS TEST]", and a
// single failure fails the item with 4000 once all cases are reported.
//
// Each attempt opens and closes the GPS once, starts the signal before the GPS is opened and
// stops it after the reply wait; a failure on the way closes the GPS and stops the signal
// (best effort, the failure kept). In multi-DUT mode 2 the shared instrument is locked around
// the port and cable-loss set-up only, and released on every way out of it.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/wcn_interface.h"
#include "platform/instrument_wcn_records.h"
#include "wcn/gps_reply_exchange.h"
#include "wcn/gps_test_config.h"

namespace QUORCalibrationLibrary {

class CGpsTestClass : public IWcnInterface {
  public:
    // How long an attempt waits for the phone's reply.
    static constexpr uint32_t kReplyWaitMs = 30000;

    CGpsTestClass(IItemHandle* owner, uint32_t handleId);
    ~CGpsTestClass() override;

    const char* GetClassName() const override { return "CGpsTestClass"; }
    void StartCheck() override;
    void StartTest() override;
    void ParseTestConfig() override;

    // The reply wait (tests shorten it; a phone answers well within the default).
    void SetReplyWaitMs(uint32_t waitMs) { m_replyWaitMs = waitMs; }

    // Opens the phone's GPS (up to three tries, 4001 when none succeeds) and closes it when
    // it ends (up to three rounds of cancel and close; nothing is reported).
    class CQUORCalLibTargetGpsHelper {
      public:
        CQUORCalLibTargetGpsHelper(uint32_t handleId, CQuorErrorStatus& status);
        ~CQUORCalLibTargetGpsHelper();
        CQUORCalLibTargetGpsHelper(const CQUORCalLibTargetGpsHelper&) = delete;
        CQUORCalLibTargetGpsHelper& operator=(const CQUORCalLibTargetGpsHelper&) = delete;

      private:
        uint32_t m_handleId;
    };

  protected:
    void ParseCommonConfig();
    void ParseTestCaseConfig();
    // Fails with 1002, the detail of the section and the line, logged under the method.
    [[noreturn]] void RefuseConfig(const char* section, const char* line, const char* method);
    // One attempt of the current case, judged; its result record.
    gps::GpsTestResult RunAttempt(bool lockPortSetUp, int32_t attempt, bool* passed);
    // Sends the command and waits for the reply into the exchange's record.
    void GpsTestStart(gps::GpsTestResult& result, gps::GpsReplyExchange& exchange);
    void FillGpsSignalConfig(S_GPS_SIGNAL_CONFIG_T& config) const;
    S_GPS_CMD_T Compose_GPS_Command() const;
    bool JudgeAttempt(const gps::GpsTestResult& result, int32_t attempt) const;
    gps::GpsTestResult InitialResult() const;

    gps::GpsCommonSettings m_settings;
    std::vector<gps::GpsTestCase> m_cases;
    std::vector<gps::GpsTestCase>::const_iterator m_current;
    std::map<int32_t, gps::GpsTestResult> m_results;
    std::unique_ptr<CRfPortHandleClass> m_rfPort;
    uint32_t m_replyWaitMs = kReplyWaitMs;
};

}  // namespace QUORCalibrationLibrary
