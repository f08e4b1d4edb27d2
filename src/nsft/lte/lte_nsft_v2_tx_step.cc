// The V2 LTE NSFT test's Tx step mode: without the instrument's list mode each Tx route entry
// of a plan's frequency entries is measured step by step, the instrument set up for the step,
// the phone sending one PUSCH on the entry's route, the step's figures fetched; the blocks then
// join the Tx results as a list plan's fetch would fill them.

#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "nsft/lte/lte_nsft_base_tx.h"
#include "nsft/lte/lte_nsft_v2_class.h"
#include "nsft/lte/lte_nsft_v2_list.h"
#include "nsft/lte/lte_nsft_v2_tx_step_rules.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

// Named in the errors of several methods here, so a failure from TxStepDownlinkOf carries this
// name even when CheckTxStepDownlinks made the call.
constexpr char kTxTraditional[] = "QUORCalibrationLibrary::CLteNsftV2Class::StartTxTraditionalTest";
constexpr unsigned int kTimeoutMs = 5000;
constexpr uint8_t kCarkitNone = 255;

// Builds the section name shown in error details: number 12 gives "LTE NSFT Test Case_12".
std::string CaseSection(uint16_t number) {
    return "LTE NSFT Test Case_" + std::to_string(number);
}

}  // namespace

// Finds a planned case by its section number and returns the first match. The reference points
// into m_testCases and is valid only while that list is not changed. A number that is not found
// raises error 3000, so there is no empty result to test for.
const LteNsftBaseTestCase& CLteNsftV2Class::PlannedTestCase(uint16_t number, const char* method) {
    for (const LteNsftBaseTestCase& c : m_testCases) {
        if (c.number == number) {
            return c;
        }
    }
    FailCheck(3000, "the plan names test case " + std::to_string(number) + ", which is not read",
              method);
}

// Gives the downlink frequency the phone syncs to before it sends. When the rules find none for
// the case, it fails with 1002 and names the case's band setting.
uint16_t CLteNsftV2Class::TxStepDownlinkOf(const LteNsftBaseTestCase& c) {
    const std::optional<uint16_t> downlink = lte_nsft_v2::TxStepDownlink(c);
    if (!downlink) {
        // A sync downlink at a guessed frequency would leave the phone without a cell.
        FailCheck(1002,
                  ErrorDetailSectionKeywordValue(CaseSection(c.number).c_str(), "BAND Indicator",
                                                 static_cast<int>(c.bandNumber)),
                  kTxTraditional);
    }
    return *downlink;
}

// Looks up each downlink for its failure alone and drops the value, so a case without one is
// reported here and not midway through a measurement. Downlink-only bands are left out because
// they send nothing.
void CLteNsftV2Class::CheckTxStepDownlinks() {
    for (const LteNsftBaseTestCase& c : m_testCases) {
        if (!IsRxOnlyBand(c.bandIndex)) {
            TxStepDownlinkOf(c);
        }
    }
}

// Appends one block per Tx route entry, in the order slot, frequency entry, route.
// FillInTxTraditionalModeResults reads them back by position with the same loops and the same
// kLteNsftListRoutes bound, so a change to the order or the bounds here has to be made there as
// well.
void CLteNsftV2Class::StartTxTraditionalTest(const LteNsftV2Plan& plan) {
    Log(m_handleId, "CLteNsftV2Class::StartTxTraditionalTest()");
    const LteNsftPlanDutRequest& request = plan.Request();
    for (size_t k = 0; k < request.bandSlotCount; ++k) {
        const LteNsftTrxBandSlot& slot = request.slots[k];
        for (size_t j = 0; j < slot.frequencyCount; ++j) {
            const LteNsftTrxFrequency& entry = slot.frequencies[j];
            const LteNsftBaseTestCase& c =
                PlannedTestCase(plan.MapAt(k, j).testCase, kTxTraditional);
            Log(m_handleId, "ucBandIdx = %d, ucBandParam = %d, txRouteNum = %d",
                static_cast<int>(k), static_cast<int>(slot.band),
                static_cast<int>(entry.txRouteCount));
            Log(m_handleId,
                "CLteNsftV2Class::StartTxTraditionalTest(): Test Case[%d]: Band %d, UplinkFreq %d",
                c.number, c.bandNumber, entry.ulFrequency);
            const uint16_t downlink = TxStepDownlinkOf(c);
            for (size_t r = 0; r < entry.txRouteCount && r < kLteNsftListRoutes; ++r) {
                LteNsftTxResultBlock block{};
                // The block joins the list only after all steps of its route succeeded; an
                // exception leaves the blocks of earlier routes in place, and the next plan run
                // clears them.
                RunTxTraditionalRoute(c, entry, entry.txRoutes[r], downlink, block);
                m_txTraditionalResults.push_back(block);
            }
        }
    }
}

// Measures all steps of one route entry into block. Each step goes through the same sequence: the
// power is worked out, the instrument configured, the phone told to send, the figures fetched, and
// the phone stopped. Any failure leaves by exception.
void CLteNsftV2Class::RunTxTraditionalRoute(const LteNsftBaseTestCase& c,
                                            const LteNsftTrxFrequency& entry,
                                            const LteNsftTrxTxRoute& route, uint16_t downlink,
                                            LteNsftTxResultBlock& block) {
    const int id = static_cast<int>(m_handleId);
    // Stops the phone's test mode when the route ends, by an exception too.
    CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
    ErfAfcSetting afc{};
    // The AFC setting is read once per route, and its initial DAC value goes into the request of
    // each step.
    const QUOR_RESULT read = ReturnedCalls().QUOR_ERf_GetAfcSetting_r(id, kTimeoutMs, &afc);
    if (read != 0) {
        LogError(m_handleId, "QUOR_ERf_GetAfcSetting_r,QuorResult = %d", static_cast<int>(read));
        FailCheck(4001, ErrorDetailCommand("QUOR_ERf_GetAfcSetting_r", read), kTxTraditional);
    }
    // The count is held to what a result block has room for, so s can index the block's steps.
    const uint8_t steps = LteNsftV2TxStepCount(c);
    const std::string detail =
        ErrorDetailTestCase(c.number, c.bandNumber, ("Route" + std::to_string(route.route)).c_str(),
                            nullptr, kCarkitNone, kCarkitNone, kCarkitNone);
    block.stepCount = steps;
    for (uint8_t s = 0; s < steps; ++s) {
        m_owner->CheckIfUserTerminate();
        // Comes back empty when the step's power does not fit the PUSCH power field; the step is
        // then refused before the instrument or the phone is touched.
        const std::optional<lte_nsft_v2::TxStepOnAir> onAir = lte_nsft_v2::TxStepOf(entry, s);
        if (!onAir) {
            // A wrapped power would send another level than the one judged.
            FailCheck(
                3000,
                "Test case " + std::to_string(c.number) + ": a Tx power beyond the PUSCH field",
                kTxTraditional);
        }
        // The same param configures the instrument and later fetches the figures, so both calls
        // describe the same step.
        const LteNsftTxMeasureConfig param =
            lte_nsft_v2::TxStepParam(c, entry, s, *onAir, downlink, m_common.downlinkSyncPowerDbm);
        // The instrument has to be ready, with its downlink on air, before the phone is told to
        // send: the phone first syncs to that cell, and a sync failure comes back in the status of
        // the send call.
        Calls().VANTIX_LTE_NSFT_ConfigTxMeasure_r(id, &param);
        const ErfTxPuschV2Req req = lte_nsft_v2::TxPuschRequest(
            c, entry, route, *onAir, static_cast<uint16_t>(afc.initDac), downlink);
        // The last field is guarded because front() on an empty bandwidth list is undefined; 0 is
        // logged instead.
        const LogField fields[] = {
            {"req.ulCCNum = %d", req.enable},
            {"req.afcdac = %d", req.afcDac},
            {"req.puschTxParam[0].band = %d", req.band},
            {"req.puschTxParam[0].duplexMode = %d", req.duplexMode},
            {"req.puschTxParam[0].tddConfig = %d", req.tddConfig},
            {"req.puschTxParam[0].tddSfConfig = %d", req.tddSfConfig},
            {"req.puschTxParam[0].ulFrequency = %d", req.ulFrequency},
            {"req.puschTxParam[0].dlFrequency = %d", req.dlFrequency},
            {"req.puschTxParam[0].cellId = %d", req.cellId},
            {"req.puschTxParam[0].bandwidth = %d", req.bandwidth},
            {"req.puschTxParam[0].vrbStart = %d", req.vrbStart},
            {"req.puschTxParam[0].vrbLength = %d", req.resourceBlocks},
            {"req.puschTxParam[0].mcsMode = %d", req.mcsMode},
            {"req.puschTxParam[0].txPowerMode = %d", req.txPowerMode},
            {"req.puschTxParam[0].txPowerValue = %d", req.powerX256},
            {"req.puschTxParam[0].txRoute = %d", req.txRoute},
            {"req.puschTxParam[0].txPathSelBitmap = %d", req.txPathSelBitmap},
            {"m_ucTxBandwidth[0] = %d", m_common.txMeasurementBandwidths.empty()
                                            ? 0
                                            : m_common.txMeasurementBandwidths.front()},
        };
        LogFields(m_handleId, fields);
        // Starts at 0 so that a call that fails without setting a status falls into the "Status
        // Code = 0" line below.
        unsigned int status = 0;
        // Handed back: the failure's lines name the sync status beside the result.
        const QUOR_RESULT sent =
            ReturnedCalls().QUOR_ERf_TxPusch_V2_r(id, kTimeoutMs, &req, &status);
        if (sent != 0) {
            LogError(m_handleId, "QUOR_ERf_TxPusch_V2_r (%d) %s, Status Code(%d)",
                     static_cast<int>(sent), TargetErrorText(sent), static_cast<int>(status));
            Log(m_handleId,
                status != 0
                    ? "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR"
                    : "Status Code = 0, please upgrade target sw version!");
            FailCheck(4008, detail, kTxTraditional);
        }
        LteNsftTxFetch fetch{};
        Calls().VANTIX_LTE_NSFT_FetchTxResult_r(id, &param, &fetch);
        // Puts the fetched figures at position s of the block, which stays zero for steps not
        // reached.
        lte_nsft_base::StoreTraditionalStep(fetch, s, block);
        // Lives until the end of this loop pass, so the phone's test mode is stopped after the
        // call below and before the next step is configured. A failure earlier in the step is
        // covered by the route's own stop object.
        CQUORCalLibTargetLteRfStopHelper stepStop(m_handleId);
        Calls().VANTIX_LTE_NSFT_StartTxTest_r(id);
    }
}

// Moves the measured blocks from their flat list to the positions a list plan's fetch would use,
// then lets the shared fill turn them into Tx results. Positions without a measured route stay
// zero, as make_unique value-initialises the structure.
void CLteNsftV2Class::FillInTxTraditionalModeResults(const LteNsftV2Plan& plan) {
    Log(m_handleId, "CLteNsftV2Class::FillInTxListModeResults()");
    const LteNsftPlanDutRequest& request = plan.Request();
    // Laid out as a list plan's fetch, so that one fill (and its count checks) serves both.
    auto results = std::make_unique<LteNsftPlanTxResults>();
    size_t next = 0;
    for (size_t k = 0; k < request.bandSlotCount; ++k) {
        const LteNsftTrxBandSlot& slot = request.slots[k];
        for (size_t j = 0; j < slot.frequencyCount; ++j) {
            const LteNsftTrxFrequency& entry = slot.frequencies[j];
            // Each step's cable loss was set on the instrument before the step.
            Log(m_handleId, "Get Band (%d), Frequency (%d) NSFT TX power cable loss offset (%f)",
                slot.band, entry.ulFrequency, 0.0);
            for (size_t r = 0; r < entry.txRouteCount && r < kLteNsftListRoutes; ++r) {
                // Too few blocks means the plan and the measurement disagree, and going on would
                // pair figures with the wrong test case. With two entries of two routes and three
                // blocks, the fourth position fails with 3000 and names the second entry's case.
                if (next >= m_txTraditionalResults.size()) {
                    FailList(3000,
                             "the Tx step results end before test case " +
                                 std::to_string(plan.MapAt(k, j).testCase),
                             "FillInTxListModeResults");
                }
                LteNsftV2TxBlock(*results, k, j, r) = m_txTraditionalResults[next++];
            }
        }
    }
    // The blocks are already copied into results, so clearing before the fill leaves nothing
    // behind even when the fill fails.
    m_txTraditionalResults.clear();
    // The fill returns a value only on failure; its code and detail are passed on unchanged.
    if (auto failed = FillLteNsftV2TxResults(plan, *results, m_v2TxResults)) {
        FailList(failed->code, failed->detail, "FillInTxListModeResults");
    }
}

}  // namespace QUORCalibrationLibrary
