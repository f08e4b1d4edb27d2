#pragma once
// CGgeFhcDtsClass: the GSM/GPRS/EDGE downlink fast-hopping item. The tester sends one
// downlink sequence of up to 100 steps while the phone measures every step; the item itself
// calibrates nothing. It writes the synchronisation steps, lets its companion items add their
// steps to the shared records, runs the sequence on the phone and the tester, and hands the
// confirm back to the companions, which own the results, their check and their files.
//
// The companions are not owned: the run flow that attaches them deletes them, and any of them
// may be absent.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "items/base/gsm/gge_fhc_interface.h"
#include "platform/gge_dts_records.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"
#include "portable/platform_time.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

class CGsmCapIdClass;
class CGsmAfcRemove32kClass;
class CGsmAfcClass;
class CGsmAgcClass;
class CGsmAgcWCoefClass;

inline constexpr uint32_t kGgeFhcPollLimit = 100;
inline constexpr uint32_t kGgeFhcPollIntervalMs = 50;

class CGgeFhcDtsClass : public IGgeFhcInterface {
  public:
    CGgeFhcDtsClass(IItemHandle* owner, uint32_t handleId, CGsmCapIdClass* capIdItem,
                    CGsmAfcRemove32kClass* remove32kItem, CGsmAfcClass* afcItem,
                    CGsmAgcClass* agcItem, CGsmAgcWCoefClass* wCoefItem, bool mostDerived);
    ~CGgeFhcDtsClass() override;

    const char* GetClassName() const override { return "CGgeFhcDtsClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    virtual void TesterPreSetting();
    // The synchronisation steps at the instrument count, which they advance.
    virtual void ArrangeRoughSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount);
    virtual void ArrangeFineSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount);
    // The companions' steps of one band: the AFC steps between the rough and the fine
    // synchronisation, the Rx steps after the fine one.
    virtual void ArrangeCalibrationPlan(uint32_t band, uint32_t* eqCount, uint32_t* phoneCount);
    virtual void EvaluateCalibrationResult();
    // Runs the round's records on the tester and the phone; any failure throws 4001 (3000 for
    // a retry count below 1) and leaves neither the tester's iteration nor the phone's GSM
    // test mode running.
    virtual void ExecuteCalibrationPlan(uint32_t eqCount, int8_t phoneCount);

    const DtsEqList& StepList() const { return m_list; }
    const RF_DTS_REQ_EX& Request() const { return m_request; }
    const RF_DTS_CNF_EX& Confirm() const { return m_confirm; }
    int32_t GetRetry() const { return m_retry; }

  protected:
    uint32_t Id() const { return ICalibrationInterface::GetHandleId(); }
    // Band names of the logs, indexed by band 0 to 4.
    static const char* BandName(uint32_t band);
    bool IsBankEnabled(uint32_t band) const;
    // The first band of the bank mask; 0 when none is enabled.
    uint32_t FirstEnabledBand() const;
    void SwitchPortsForFirstBand();
    // The tester's settings record; false when the query fails (the record is zero then).
    bool ReadInstrumentSettings(S_GGE_SPECIFIC_SETTINGS* settings);
    // Writes the synchronisation steps into `list` (DtsEqList or DtsEqList512) and the request
    // header `header` (the first 100 bytes of every request generation have one layout).
    // Without `setPointGain` the header's gain field keeps what the caller left in it.
    template <typename List>
    void WriteRoughSync(List& list, DtsAfcDss& header, uint32_t band, uint32_t arfcn,
                        uint32_t* eqCount, bool setPointGain = true);
    template <typename List>
    void WriteFineSync(List& list, uint8_t& headerFrames, uint32_t* eqCount);
    // Bands per round of the tester's code: 0 one, 2 four, any other two.
    static uint32_t BandsPerRoundOfCode(int64_t code);
    // The AFC rounds with the 50-point records: from GSM850 on, `bandsPerRound` bands a round,
    // the rough synchronisation on the round's first enabled band and the AFC companions'
    // steps after it; a round with nothing but that step logs `skipText`.
    void RunAfcRounds(uint32_t bandsPerRound, const char* skipText);
    // The poll of a running sequence: a query every 50 ms, at most 100 of them, the stop
    // checked before each, until `complete` holds (a sequence that completes on the last query
    // is complete); the outcome holds the last query's answer.
    PolledCalls SequencePoll(std::function<bool()> complete) {
        return PolledCalls(
            kGgeFhcPollLimit,
            [this] {
                CheckIfUserTerminate();
                PauseMilliseconds(kGgeFhcPollIntervalMs);
            },
            std::move(complete));
    }
    void ClearRound(size_t requestBytes, size_t confirmBytes);
    void SampleTemperature();
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);
    // A checked command fails the way FailCommand does.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        FailCommand(command, result);
    }

    CGsmCapIdClass* m_capIdItem;
    CGsmAfcRemove32kClass* m_remove32kItem;
    CGsmAfcClass* m_afcItem;
    CGsmAgcClass* m_agcItem;
    CGsmAgcWCoefClass* m_wCoefItem;

    std::string m_bankMaskText;
    int32_t m_retry = 1;
    uint16_t m_dac1 = 0;
    uint16_t m_dac2 = 0;
    uint8_t m_extraFbCount = 26;
    uint16_t m_afcDacTable[kDtsAfcDacListSize] = {};
    uint8_t m_syncFlag = 0;
    DtsEqList m_list{};
    RF_DTS_REQ_EX m_request{};
    RF_DTS_CNF_EX m_confirm{};

    // The companions' operations, each called on the attached ones in the order of the
    // sequence. The AFC group is the GSM AFC, CAP ID and (in the AFC phase) 32k-removal items;
    // the Rx group the Rx path-loss and the W-coefficient items.
    void ParseCompanions();
    void PopulateCompanions();
    void WriteCompanions();
    void CheckCompanions();
    void ArrangeAfcCompanions(uint32_t band, uint32_t* eqCount, uint32_t* phoneCount,
                              bool afcPhase);
    void ArrangeRxCompanions(uint32_t band, uint32_t* eqCount, uint32_t* phoneCount);
    void ArrangeLnaCompanion(uint32_t band, uint32_t* eqCount, uint32_t* phoneCount);
    void EvaluateCompanions();
    void EvaluateLnaCompanion(const RF_DTS_REQ* request, const RF_DTS_CNF* confirm);
    // A band's own plan (Rx path-loss high steps, its LNA steps, the W steps) in the band's
    // records, and its evaluation from them.
    void ArrangeBandPlan(uint32_t band, DtsEqList* list, RF_DTS_REQ_EX* request, uint32_t* eqCount,
                         uint32_t* phoneCount);
    void EvaluateBandPlan(const RF_DTS_REQ_EX* request, const RF_DTS_CNF_EX* confirm);

    // Stops the tester's iteration when a sequence ends by an exception; the normal end stops
    // it itself and judges the result. Instruments are shared: an iteration must never
    // outlive the item's sequence.
    class IterationStopScope {
      public:
        explicit IterationStopScope(uint32_t handleId) : m_handleId(handleId) {}
        ~IterationStopScope();
        IterationStopScope(const IterationStopScope&) = delete;
        IterationStopScope& operator=(const IterationStopScope&) = delete;
        void Arm() { m_armed = true; }
        // Stops the iteration now, failing through the caller's checked calls.
        void Stop(const CheckedCalls& calls);

      private:
        uint32_t m_handleId;
        bool m_armed = false;
    };
    // Raises the run's stop request as the operator's stop.
    void CheckIfUserTerminate();
    // The phone commands with the records' trailers serve the 32k-removal item.
    bool UsesExCommands() const { return m_remove32kItem != nullptr; }

  private:
    void RunAfcPhase();
    void RunMainPhase();
    void RunLnaPhase();
    // One sequence on the phone, in the Ex form when the 32k-removal item is attached.
    struct Attempt;
    // Number 0 is the single form, which fails at once on a refused start.
    void RunAttempt(Attempt& attempt, int32_t number, IterationStopScope& iteration);
    void RunSingleAttempt();
    void RunRetriedAttempts();
    // The verdict the retrying form waits for: the AFC verdict of a round with AFC steps,
    // the path-loss verdict of any other round with path-loss steps.
    bool RoundVerdict(const RF_DTS_CNF& confirm) const;
};

}  // namespace QUORCalibrationLibrary
