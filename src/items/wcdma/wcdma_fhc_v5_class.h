#pragma once
// CWcdmaFhcV5Class: the WCDMA fast-hopping calibration of phones of the V5 test interface. It
// sweeps as the V3 item does (one band or all bands a sweep, the Rx and Tx data of all bands
// written together) with the phone's V5 side: up to eight bands, the V5 request and answer,
// and a sweep whose power steps also hold every Rx point of the band (the Tx part gets empty
// steps up to the Rx part's points). Its items are the V5 Rx path-loss and Tx power items.
// The combined sweep sends no calibration start and done flags.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "target/qualified_failures.h"

#include "items/wcdma/wcdma_agc_v5_class.h"
#include "items/wcdma/wcdma_apc_v5_class.h"
#include "items/wcdma/wcdma_fhc_v3_class.h"

namespace QUORCalibrationLibrary {

// What a fast-hopping generation's driver holds of its own: its Rx and Tx items, null when the
// run built another generation's (the items are not owned), and the one request and answer of
// all bands' entries.
template <typename Rx, typename Tx, typename Request, typename Result>
struct WcdmaFhcGenerationParts {
    WcdmaFhcGenerationParts(IWcdmaAgcInterface* rxItem, IWcdmaApcInterface* txItem)
        : rx(dynamic_cast<Rx*>(rxItem)),
          tx(dynamic_cast<Tx*>(txItem)),
          request(std::make_unique<Request>()),
          result(std::make_unique<Result>()) {}

    Rx* rx;
    Tx* tx;
    std::unique_ptr<Request> request;
    std::unique_ptr<Result> result;
};

class CWcdmaFhcV5Class : public CWcdmaFhcV3Class {
  public:
    // The items are not owned and must outlive this one; they must be the V5 items (3000
    // otherwise).
    CWcdmaFhcV5Class(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                     IWcdmaApcInterface* tx, bool mostDerived);
    ~CWcdmaFhcV5Class() override;

    const char* GetClassName() const override { return "CWcdmaFhcV5Class"; }

    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    void InitializeCalibrationPlan() override;
    // The larger of the Tx part's power steps and the band's Rx points.
    uint32_t GetPowerStepCount(const WcdmaFhcBandPlan& plan) override;
    void ExecuteDutFhcStartCmd(const WcdmaFhcBandPlan& plan) override;
    void ExecuteDutQueryFhcResult(WcdmaFhcBandPlan& plan) override;
    void CombineDutCalibrationPlan() override;
    void ExecuteCombinedDutFhcStartCmd() override;
    void ExecuteCombinedDutQueryFhcResult() override;
    void DistributeCombinedDutResult() override;
    bool CombinedSweepSetsCalFlags() const override { return false; }
    const char* ExecuteCalibrationLine() const override {
        return "CWcdmaFhcV5Class::ExecuteCalibration()";
    }
    // The band plans of the generations from V5 on: each band's Tx part with room for its Rx
    // points, its Rx part and the instrument's plan, and the combined requests.
    template <typename Rx, typename Tx>
    void ArrangeBandPlans(Rx& rx, Tx& tx) {
        InitializeCalibrationPlan();
        m_stepSlots = tx.FhcStepDuration();
        for (WcdmaFhcBandPlan& plan : m_plan) {
            const uint32_t n = GetFrequencyStepCount(plan.BandIndex());
            tx.ArrangeDutCalibrationPlan(plan, n, GetPowerStepCount(plan));
            rx.ArrangeDutCalibrationPlan(plan, n, GetPowerStepCount(plan));
            ArrangeTesterCalibrationPlan(plan);
        }
        if (m_combinedBand) {
            CombineDutCalibrationPlan();
            CombineTesterCalibrationPlan();
        }
    }
    // The lines the write of a generation logs: its start, and the end of each item's part.
    struct WriteLines {
        const char* start;
        const char* rxDone;
        const char* txDone;
    };
    // The write of the generations from V5 on: both items' data into the result file and into
    // one RxTx calibration-data request of the generation, which `send` writes.
    template <typename Buffer, typename Rx, typename Tx>
    void WriteBothItems(Rx& rx, Tx& tx, const WriteLines& lines,
                        const std::function<void(const Buffer&)>& send) {
        RunLoggingFailures(m_handleId, Qualified("WriteCalibrationData").c_str(), m_errorStatus,
                           [&] {
                               Log(m_handleId, "%s", lines.start);
                               auto buffer = std::make_unique<Buffer>();
                               std::memset(buffer.get(), 0, sizeof *buffer);
                               buffer->head.flag = 1;
                               rx.DumpCalibrationData();
                               rx.ComposeAgcNvramData(*buffer);
                               Log(m_handleId, "%s", lines.rxDone);
                               tx.DumpCalibrationData();
                               for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
                                   if (IsBandSupported(m_handleId, band, GetConfiguredBandMask())) {
                                       tx.ComposeApcNvramDataByBand(band, *buffer);
                                   }
                               }
                               Log(m_handleId, "%s", lines.txDone);
                               send(*buffer);
                           });
    }

  private:
    void WriteCalibrationDataToTarget(const WcdmaRxTxCalibrationDataV5& buffer);

    WcdmaFhcGenerationParts<CWcdmaAgcV5Class, CWcdmaApcV5Class, WcdmaFhcV5Request, WcdmaFhcV5Result>
        m_v5;
};

}  // namespace QUORCalibrationLibrary
