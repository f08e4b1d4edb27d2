/*
 * Checks that the command object from QuorApi() and the plain functions in platform do the same
 * thing to a simulated phone. A table pairs the two forms of each operation; SendOn runs one form
 * on a reset bench and collects the answer and the journal entries, which the test then compares.
 * Further tests look at the phone's state instead of the journal, at an injected refusal and at
 * the placeholders. The bench and journal are shared by successive calls, so a test that counts or
 * compares commands depends on when they were last cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_tadc.h"
#include "target/quor_api.h"
#include "target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::TargetLayerTest;

// Both forms of an operation get this same value, so the timeout cannot be the cause of a
// difference between them.
constexpr unsigned int kTimeout = 4321;

// The empty parentheses in make_unique value-initialize the object, so plain structs and bare
// integers such as unsigned int start at zero. Without that, the two forms could send different
// leftover bytes and the comparison would mean nothing. Large records also stay off the stack.
template <typename Record>
std::unique_ptr<Record> Zeroed() {
    return std::make_unique<Record>();
}

// Adds nothing to the base; it gives these tests their own suite name while Id() and Sent() come
// from TargetLayerTest.
class QuorApiTest : public TargetLayerTest {};

// What one call left on the bench: its answer and the commands the phone saw.
struct Seen {
    // The raw answer, which may be a refusal. Tests compare it between the two forms and do not
    // require success here.
    QUOR_RESULT result;
    std::vector<std::string> commands;
};

// One operation of the command object, with the phone command it names and the same call made
// through the plain command, over the same zeroed records.
struct Operation {
    // The method's name on the command object, used to label a failing row.
    const char* operation;
    // The name expected in the journal. It differs from the method's name where that starts with
    // API_: API_QUOR_Rf_Stop_Ex_r is expected to send QUOR_Rf_Stop_Ex_r.
    const char* command;
    // Takes the phone id and creates its records inside the call, so nothing that one form writes
    // into a confirm record reaches the other.
    std::function<QUOR_RESULT(int)> classForm;
    std::function<QUOR_RESULT(int)> plainCall;
};

// Pastes decls and the argument list into two lambdas, one calling the command object and one the
// plain function. A comma outside parentheses starts a new macro argument, and braces do not
// prevent that, so decls has to separate its declarations with semicolons and must not contain a
// bare comma. The first comma ends decls, and what follows becomes the call's arguments, where id
// is the lambda's parameter. An operation without records leaves decls empty, which expands to a
// lone semicolon.
#define OPERATION(op, plain, decls, ...)                            \
    Operation {                                                     \
#op, #plain,                                                      \
            [](int id) {                                                  \
                decls;                                                    \
                return QuorApi().op(__VA_ARGS__);                         \
            },                                                            \
            [](int id) {                                                  \
                decls;                                                    \
                return platform::plain(__VA_ARGS__);                      \
            } \
    }

// Every operation the library calls, in the interface's order, with the phone command it does.
std::vector<Operation> Operations() {
    // Argument order is not uniform, so a new row should be copied from the operation's
    // declaration, not from its neighbour. Most rows pass id, timeout, then records, but
    // API_QUOR_ERf_AfcSingleToneTx_r and API_QUOR_ERf_SetCoTmsData_r put the request before the
    // timeout, and QUOR_ERf_TxCfgUpdate_r takes no timeout. Where a call takes a byte buffer and
    // its size, sizeof is applied to the 64-byte array itself and gives 64; on a pointer it would
    // give the pointer's size. Adding or removing a row also means changing the count in
    // EveryOperationSendsTheCommandItNames.
    return {
        OPERATION(QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r, QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r,
                  auto request = Zeroed<MMTST_DQ_V9_REQ_T>();
                  auto counts = Zeroed<MMTST_DQ_V9_COUNT_T>(), id, kTimeout, request.get(),
                  counts.get()),
            OPERATION(QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r,
                      QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r,
                      auto request = Zeroed<MMRfCarkitMapV7CountReq>();
                      auto confirm = Zeroed<MMRfCarkitMapV7CountCnf>(), id, kTimeout, request.get(),
                      confirm.get()),
            OPERATION(
                QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r, QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r,
                auto request = Zeroed<MMTST_DQ_V9_REQ_T>();
                auto data = Zeroed<MMTST_DQ_V9_DATA_T>(), id, kTimeout, request.get(), data.get()),
            OPERATION(QUOR_MMRf_QueryCarKitMappingInfoV7_r, QUOR_MMRf_QueryCarKitMappingInfoV7_r,
                      auto request = Zeroed<MMRfCarkitMapV7DataReq>();
                      auto data = Zeroed<MMRfCarkitMapV7Data>();
                      auto counts = Zeroed<MMRfCarkitMapV7CountCnf>(), id, kTimeout, request.get(),
                      data.get(), counts.get()),
            OPERATION(QUOR_QueryIfFunctionSupportedByTarget_r,
                      QUOR_QueryIfFunctionSupportedByTarget_r, , id, kTimeout,
                      "QUOR_MMRf_GetRfCapability_r"),
            OPERATION(QUOR_MMRf_GetRfCapability_r, QUOR_MMRf_GetRfCapability_r,
                      auto request = Zeroed<QUOR_CAPABILITY_REQ_T>();
                      unsigned char confirm[64] = {}, id, kTimeout, request.get(), sizeof(*request),
                      confirm, sizeof(confirm)),
            OPERATION(QUOR_NRf_GetRfCapability_r, QUOR_NRf_GetRfCapability_r,
                      auto request = Zeroed<QUOR_CAPABILITY_REQ_T>();
                      unsigned char confirm[64] = {}, id, kTimeout, request.get(), sizeof(*request),
                      confirm, sizeof(confirm)),
            OPERATION(QUOR_ERf_GetRfCapability_r, QUOR_ERf_GetRfCapability_r,
                      auto request = Zeroed<QUOR_CAPABILITY_REQ_T>();
                      unsigned char confirm[64] = {}, id, kTimeout, request.get(), sizeof(*request),
                      confirm, sizeof(confirm)),
            OPERATION(QUOR_MMRf_QueryCarKitMappingInfo_r, QUOR_MMRf_QueryCarKitMappingInfo_r,
                      auto request = Zeroed<MMRfCarkitMapReq>();
                      auto confirm = Zeroed<MMRfCarkitMapLegacyCnf>(), id, kTimeout, request.get(),
                      confirm.get()),
            OPERATION(QUOR_MMRf_AfcAacCal_r, QUOR_MMRf_AfcAacCal_r, unsigned char aac[64] = {}, id,
                      kTimeout, aac),
            OPERATION(QUOR_MMRf_RxAfcCal_r, QUOR_MMRf_RxAfcCal_r,
                      auto request = Zeroed<MmrfRxAfcCalRequest>();
                      auto confirm = Zeroed<MmrfRxAfcCalConfirm>(), id, kTimeout, request.get(),
                      confirm.get()),
            OPERATION(QUOR_ERf_FhcAfcTxCal_r, QUOR_ERf_FhcAfcTxCal_r,
                      auto request = Zeroed<ErfFhcAfcTxRequest>();
                      auto confirm = Zeroed<ErfFhcAfcTxConfirm>(), id, kTimeout, request.get(),
                      confirm.get()),
            OPERATION(API_QUOR_MMRf_AfcSingleToneTx_r, QUOR_MMRf_AfcSingleToneTx_r,
                      auto request = Zeroed<MmrfAfcSingleToneRequest>(), id, kTimeout,
                      request.get()),
            OPERATION(API_QUOR_ERf_AfcSingleToneTx_r, QUOR_ERf_AfcSingleToneTx_r,
                      auto request = Zeroed<ErfAfcSingleToneRequest>(), id, request.get(),
                      kTimeout),
            OPERATION(QUOR_MMRf_GetAfcSettingV3_r, QUOR_MMRf_GetAfcSettingV3_r,
                      auto setting = Zeroed<MMRfAfcSettingV3>(), id, kTimeout, setting.get()),
            OPERATION(QUOR_MMRf_SetAfcSettingV3_r, QUOR_MMRf_SetAfcSettingV3_r,
                      auto setting = Zeroed<MMRfAfcSettingV3>(), id, kTimeout, setting.get()),
            OPERATION(API_QUOR_NRf_TxPusch_V8, QUOR_NRf_TxPusch_V8,
                      auto request = Zeroed<NrTxPuschV8Req>();
                      auto status = Zeroed<unsigned int>(), id, kTimeout, request.get(),
                      status.get()),
            OPERATION(API_QUOR_NRf_GetPuschTxDLFreq_V7_r, QUOR_NRf_GetPuschTxDLFreq_V7_r,
                      auto request = Zeroed<NrPuschDlFrequencyRequest>();
                      auto confirm = Zeroed<NrPuschDlFrequencyConfirm>(), id, kTimeout,
                      request.get(), confirm.get()),
            OPERATION(QUOR_NRf_ResetCounter_r, QUOR_NRf_ResetCounter_r, , id, kTimeout),
            OPERATION(API_QUOR_NRf_StartSensRxEx_V7_r, QUOR_NRf_StartSensRxEx_V7_r,
                      auto request = Zeroed<NrSensRxExV7Request>();
                      auto confirm = Zeroed<NrSensRxV7Confirm>(), id, kTimeout, request.get(),
                      confirm.get()),
            OPERATION(QUOR_ERf_StopTestMode_r, QUOR_ERf_StopTestMode_r, , id, kTimeout),
            OPERATION(QUOR_NRf_TestStop_V7_r, QUOR_NRf_TestStop_V7_r, , id, kTimeout),
            OPERATION(QUOR_MMRf_QueryAdjustedTxPowerInfo_r, QUOR_MMRf_QueryAdjustedTxPowerInfo_r,
                      auto count = Zeroed<unsigned int>();
                      auto requests = Zeroed<AdjustedTxPowerRequestEntry>();
                      auto header = Zeroed<AdjustedTxPowerConfirmHeader>();
                      auto results = Zeroed<AdjustedTxPowerResultEntry>(), id, kTimeout,
                      count.get(), requests.get(), sizeof(*requests), header.get(), results.get(),
                      sizeof(*results)),
            OPERATION(API_QUOR_NRf_TxPusch_V7_r, QUOR_NRf_TxPusch_V7_r,
                      auto request = Zeroed<NrTxPuschV7Req>();
                      auto status = Zeroed<unsigned int>(), id, kTimeout, request.get(),
                      status.get()),
            OPERATION(QUOR_ERf_TxCfgUpdate_r, QUOR_ERf_TxCfgUpdate_r,
                      auto request = Zeroed<ErfTxCfgUpdateReq>(), id, request.get()),
            OPERATION(API_QUOR_ERf_GetMixRxReport_CaMode_V5_r, QUOR_ERf_GetMixRxReport_CaMode_V5_r,
                      auto report = Zeroed<LteMixRxCaV5Report>(), id, kTimeout, report.get()),
            OPERATION(QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r,
                      QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r,
                      unsigned short confirmTypes[64] = {};
                      unsigned short reserved[64] = {};
                      unsigned char confirm[64] = {}, id, kTimeout, confirmTypes, 1, reserved,
                      confirm, sizeof(confirm)),
            OPERATION(QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r,
                      QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r,
                      auto header = Zeroed<NrSfftRxTriggerHeader>();
                      unsigned char request[64] = {};
                      auto confirm = Zeroed<SfftRxTriggerStartConfirm>(), id, kTimeout,
                      header.get(), request, sizeof(request), confirm.get()),
            OPERATION(QUOR_NRf_Sfft_List_Mode_Start_V8_r, QUOR_NRf_Sfft_List_Mode_Start_V8_r,
                      auto header = Zeroed<SfftListHeader>();
                      unsigned char request[64] = {}; unsigned short reserved[64] = {};
                      unsigned char confirm[64] = {}, id, kTimeout, header.get(), request,
                      sizeof(request), reserved, confirm, sizeof(confirm)),
            OPERATION(QUOR_ERf_SfftListModeStart_V8_r, QUOR_ERf_SfftListModeStart_V8_r,
                      auto header = Zeroed<SfftListHeader>();
                      unsigned char request[64] = {}; unsigned short reserved[64] = {};
                      unsigned char confirm[64] = {}, id, kTimeout, header.get(), request,
                      sizeof(request), reserved, confirm, sizeof(confirm)),
            OPERATION(QUOR_ERf_SfftListModeReportQuery_V9_r, QUOR_ERf_SfftListModeReportQuery_V9_r,
                      unsigned short confirmTypes[64] = {};
                      unsigned short reserved[64] = {};
                      unsigned char confirm[64] = {}, id, kTimeout, confirmTypes, 1, reserved,
                      confirm, sizeof(confirm)),
            OPERATION(QUOR_ERf_RxTriggerSfftListModeStart_r, QUOR_ERf_RxTriggerSfftListModeStart_r,
                      auto header = Zeroed<SfftRxTriggerHeader>();
                      unsigned char request[64] = {};
                      auto confirm = Zeroed<SfftRxTriggerStartConfirm>(), id, kTimeout,
                      header.get(), request, sizeof(request), confirm.get()),
            OPERATION(API_QUOR_MMRf_QueryCoTmsDegree_r, QUOR_MMRf_QueryCoTmsDegree_r,
                      unsigned char flag[64] = {};
                      auto confirm = Zeroed<MMRfCoTmsDegreeCnf>(), id, kTimeout, flag,
                      confirm.get()),
            OPERATION(API_QUOR_3Grf_TestStop_r, QUOR_3Grf_TestStop_r,
                      unsigned char confirm[64] = {}, id, kTimeout, confirm, sizeof(confirm)),
            OPERATION(API_QUOR_MMRf_Query_RxCotms_FoeAndDegreeC_r,
                      QUOR_MMRf_Query_RxCotms_FoeAndDegreeC_r,
                      auto request = Zeroed<MmrfRxCoTmsReq>();
                      auto confirm = Zeroed<MmrfRxCoTmsCnf>(), id, kTimeout, request.get(),
                      confirm.get()),
            OPERATION(API_QUOR_3Grf_TxDpchV7_r, QUOR_3Grf_TxDpchV7_r,
                      auto request = Zeroed<WcdmaTxDpchRequest>();
                      auto confirm = Zeroed<WcdmaTxDpchV7Cnf>(), id, kTimeout, request.get(),
                      confirm.get()),
            OPERATION(API_QUOR_3Grf_TxDpch_r, QUOR_3Grf_TxDpch_r,
                      auto request = Zeroed<WcdmaTxDpchRequest>();
                      auto confirm = Zeroed<WcdmaTxDpchConfirm>(), id, kTimeout, request.get(),
                      confirm.get()),
            OPERATION(API_QUOR_ERf_TxPusch_V5_r, QUOR_ERf_TxPusch_V5_r,
                      auto request = Zeroed<ErfTxPuschV5Req>();
                      unsigned char status[64] = {}, id, kTimeout, request.get(), status),
            OPERATION(API_QUOR_MMRf_GetCoTmsDataV3_r, QUOR_MMRf_GetCoTmsDataV3_r,
                      auto confirm = Zeroed<MMRfCoTmsDataV3Cnf>(), id, kTimeout, confirm.get()),
            OPERATION(API_QUOR_ERf_TxPusch_V2_r, QUOR_ERf_TxPusch_V2_r,
                      auto request = Zeroed<ErfTxPuschV2Req>();
                      auto status = Zeroed<unsigned int>(), id, kTimeout, request.get(),
                      status.get()),
            OPERATION(API_QUOR_ERf_QueryTempAuxAdc_r, QUOR_ERf_QueryTempAuxAdc_r,
                      auto auxAdc = Zeroed<unsigned int>(), id, kTimeout, auxAdc.get()),
            OPERATION(QUOR_3Grf_UbinModeSetup_r, QUOR_3Grf_UbinModeSetup_r, , id, kTimeout, 1),
            OPERATION(API_QUOR_MMRf_SetCoTmsData_r, QUOR_MMRf_SetCoTmsData_r,
                      auto request = Zeroed<MMRfCoTmsDataReq>(), id, kTimeout, request.get()),
            OPERATION(API_QUOR_3Grf_SetCapId_r, QUOR_3Grf_SetCapId_r, , id, kTimeout, 90),
            OPERATION(API_QUOR_3Grf_LowPowerCalV3_r, QUOR_3Grf_LowPowerCalV3_r,
                      auto request = Zeroed<WcdmaLowPowerCalV3Request>(), id, kTimeout,
                      request.get()),
            OPERATION(API_QUOR_3Grf_TxDpchFixGain_r, QUOR_3Grf_TxDpchFixGain_r,
                      auto request = Zeroed<WcdmaTxFixGainRequest>(), id, kTimeout, request.get()),
            OPERATION(API_QUOR_ERf_SetCoTmsData_r, QUOR_ERf_SetCoTmsData_r,
                      auto request = Zeroed<ErfCoTmsDataReq>(), id, request.get(), kTimeout),
            OPERATION(API_QUOR_Rf_MultiSlot_TX_Ex1_r, QUOR_Rf_MultiSlot_TX_Ex1_r,
                      auto request = Zeroed<RfMultiSlotTxExReq>(), id, kTimeout, request.get()),
            OPERATION(API_QUOR_MMRf_HeaterControl_r, QUOR_MMRf_HeaterControl_r,
                      unsigned char level[64] = {}, id, kTimeout, level),
            OPERATION(API_QUOR_MMRf_SetCoTmsDataV3_r, QUOR_MMRf_SetCoTmsDataV3_r,
                      auto request = Zeroed<MMRfCoTmsDataV3Req>(), id, kTimeout, request.get()),
            OPERATION(API_QUOR_Rf_Stop_Ex_r, QUOR_Rf_Stop_Ex_r, , id, kTimeout),
            OPERATION(QUOR_MMRf_SetDpdPattern_V9_r, QUOR_MMRf_SetDpdPattern_V9_r,
                      auto request = Zeroed<MmrfDpdPatternV9Req>();
                      unsigned char chunk[64] = {}; auto confirm = Zeroed<MmrfDpdPatternCnf>(), id,
                                                    kTimeout, request.get(), chunk, confirm.get()),
            OPERATION(QUOR_MMRf_SetDpd_V9_r, QUOR_MMRf_SetDpd_V9_r,
                      auto request = Zeroed<MmrfDpdV8CmdReq>();
                      auto payload = Zeroed<MmrfDpdV9Payload>();
                      auto confirm = Zeroed<MmrfDpdV8SetCnf>(), id, kTimeout, request.get(),
                      payload.get(), confirm.get()),
            OPERATION(QUOR_MMRf_GetDpd_V9_r, QUOR_MMRf_GetDpd_V9_r,
                      auto request = Zeroed<MmrfDpdV8CmdReq>();
                      auto bandwidths = Zeroed<MmrfDpdV8BwList>();
                      auto confirm = Zeroed<MmrfDpdV8GetCnf>();
                      auto payload = Zeroed<MmrfDpdV9Payload>(), id, kTimeout, request.get(),
                      bandwidths.get(), confirm.get(), payload.get()),
            OPERATION(QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r, QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r,
                      auto request = Zeroed<MmrfDpdV8StartReq>();
                      auto bandwidths = Zeroed<MmrfDpdV8BwList>();
                      auto confirm = Zeroed<MmrfDpdV8StartCnf>(), id, kTimeout, request.get(),
                      bandwidths.get(), confirm.get()),
            OPERATION(QUOR_MMRf_GetRfTemp_r, QUOR_MMRf_GetRfTemp_r,
                      auto request = Zeroed<MMRfRfTempReq>();
                      auto confirm = Zeroed<MMRfRfTempCnf>(), id, kTimeout, request.get(),
                      confirm.get()),
            OPERATION(QUOR_MMRf_GetTadcSetting_r, QUOR_MMRf_GetTadcSetting_r,
                      auto setting = Zeroed<MMRfTadcSetting>(), id, kTimeout, setting.get()),
            OPERATION(QUOR_MMRf_SetTadcSetting_r, QUOR_MMRf_SetTadcSetting_r,
                      auto table = Zeroed<MMRfTadcTable>(), id, kTimeout, table.get()),
    };
}

// Runs one form by itself and returns what it left behind. The order matters: reset, clear, call,
// then read the journal.
Seen SendOn(int id, const std::function<QUOR_RESULT(int)>& call) {
    // Puts both forms on the same footing. Without it the second form would run on a phone the
    // first had already changed, for example with another CAP ID, and could get another answer.
    quorsim::ResetBench();
    // Drops earlier entries, so the count of commands belongs to this call alone.
    quorsim::journal::Clear();
    // The call runs while Seen is being initialized, so its entries are in the journal before the
    // loop below reads them.
    Seen sent{call(id), {}};
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(id)) {
        // Name and fields are joined by one space. That space lets a caller match a complete name:
        // a search for "QUOR_NRf_TxPusch_V8 " does not accept a longer name with the same start.
        sent.commands.push_back(entry.function + " " + entry.fields);
    }
    return sent;
}

// Each operation sends its own phone command once, with the arguments it was given, and
// answers what the phone answered to that command sent plainly.
TEST_F(QuorApiTest, EveryOperationSendsTheCommandItNames) {
    const std::vector<Operation> operations = Operations();
    // Guards the table itself: a row lost or added by accident would otherwise go unnoticed,
    // because the loop checks just the rows it finds.
    EXPECT_EQ(operations.size(), 58u);
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.operation);
        // The class form and the plain call each start from their own reset, so their order does
        // not affect the result.
        const Seen viaClass = SendOn(Id(), operation.classForm);
        const Seen plain = SendOn(Id(), operation.plainCall);
        // Has to be fatal, because the next check reads commands[0], which does not exist if
        // nothing was sent. It also ends the test, so later rows are not tried.
        ASSERT_EQ(viaClass.commands.size(), 1u);
        // rfind with position 0 can match just at the start, so this is a prefix test: the result
        // is 0 on a match and npos otherwise.
        EXPECT_EQ(viaClass.commands[0].rfind(std::string(operation.command) + " ", 0), 0u)
            << viaClass.commands[0];
        // Compares names together with journalled fields, so a class form that sends the right
        // command with a changed argument fails here, provided the journal records that argument.
        EXPECT_EQ(viaClass.commands, plain.commands);
        // Equality, not success: a phone may refuse a zeroed record, and the row passes as long as
        // both forms get the same refusal.
        EXPECT_EQ(viaClass.result, plain.result);
    }
}

// Compares the effect on the phone, not the journal text: after either form the transmitter must
// be off.
TEST_F(QuorApiTest, ClassFormReachesThePhoneThePlainCallReaches) {
    for (const bool classForm : {true, false}) {
        SCOPED_TRACE(classForm ? "class form" : "plain call");
        // Reads the whole RF state and changes one flag, so the other fields go back as they were.
        quorsim::PhoneRfState rf = quorsim::phone::Rf(Id());
        // Switched on again in each round; otherwise the second round would find the transmitter
        // already off and pass without its stop having done anything.
        rf.transmitting = true;
        quorsim::phone::SetRf(Id(), rf);
        const QUOR_RESULT result = classForm ? QuorApi().API_QUOR_Rf_Stop_Ex_r(Id(), 3000)
                                             : platform::QUOR_Rf_Stop_Ex_r(Id(), 3000);
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(quorsim::phone::Rf(Id()).transmitting);
    }
    // The journal is not cleared between the rounds, so two entries are expected under the one
    // command name, one from each form.
    EXPECT_EQ(Sent("QUOR_Rf_Stop_Ex_r"), 2u);
}

// The phone acts on what the class forms send and answers what it measures.
TEST_F(QuorApiTest, ClassFormsChangeAndReadThePhone) {
    CQUORApi& api = QuorApi();

    // The CAP ID reaches the crystal; one beyond the crystal's largest is refused and changes
    // nothing.
    quorsim::PhoneTruth phone = quorsim::truth::Of(Id());
    // Fixes the limit, so the checks below do not depend on the simulated crystal's default. The
    // limit is inclusive: 100 is accepted and 101 refused.
    phone.crystal.maxCapId = 100;
    quorsim::truth::Set(Id(), phone);
    EXPECT_EQ(api.API_QUOR_3Grf_SetCapId_r(Id(), 5000, 100), 0);
    EXPECT_EQ(quorsim::phone::CapId(Id()), 100);
    // Moves away from the limit before the refused call. With 90 held, a value that was clamped to
    // 100 would show up as a change, which it would not if 100 were still set.
    EXPECT_EQ(api.API_QUOR_3Grf_SetCapId_r(Id(), 5000, 90), 0);
    EXPECT_EQ(quorsim::phone::CapId(Id()), 90);
    EXPECT_NE(api.API_QUOR_3Grf_SetCapId_r(Id(), 5000, 101), 0);
    EXPECT_EQ(quorsim::phone::CapId(Id()), 90);

    // Each RF chip's temperature reading, ten times the ADC the phone holds now.
    MMRfRfTempReq request{};
    // Starts at zero, so a sample the phone did not fill stays 0 and differs from any nonzero
    // reading.
    MMRfRfTempCnf temperatures{};
    ASSERT_EQ(api.QUOR_MMRf_GetRfTemp_r(Id(), 5000, &request, &temperatures), 0);
    for (int rfic = 0; rfic < 8; ++rfic) {
        // The expected value is read from the simulator for the same chip: an ADC of 500 must be
        // answered as 5000.
        EXPECT_EQ(temperatures.sample[rfic], 10u * quorsim::mmrf_tadc::RficAdc(Id(), rfic))
            << "chip " << rfic;
    }

    // A TADC table given to the phone is the one it holds and answers back.
    MMRfTadcTable table{};
    // The entries fall by 7 from 3000 at index 0 to 2559 at index 63. No two are equal, so a
    // shifted, swapped or repeated entry is noticed, and the values stay positive and fit 16 bits.
    for (int i = 0; i < 64; ++i) {
        table.table[i] = static_cast<uint16_t>(3000 - 7 * i);
    }
    ASSERT_EQ(api.QUOR_MMRf_SetTadcSetting_r(Id(), 5000, &table), 0);
    // Looks at the simulator's own copy before the read-back, so a fault in setting can be told
    // from one in getting.
    const std::array<std::uint16_t, 64> held = quorsim::mmrf_tadc::HeldTable(Id());
    MMRfTadcSetting setting{};
    ASSERT_EQ(api.QUOR_MMRf_GetTadcSetting_r(Id(), 5000, &setting), 0);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(held[i], 3000 - 7 * i) << i;
        // The table is sent as 64 entries in a row and answered as 8 rows of 8. Index 13 is found
        // at [1][5] and must hold 3000 - 91 = 2909.
        EXPECT_EQ(setting.table[i / 8][i % 8], 3000 - 7 * i) << i;
    }
    // The reference temperatures are not taken from the table just sent; the expected values come
    // from the phone's own truth, one for each of the 8 points.
    const quorsim::mmrf_tadc::TadcTruth truth = quorsim::mmrf_tadc::Truth(Id());
    for (int point = 0; point < 8; ++point) {
        EXPECT_EQ(setting.referenceC[point], truth.referenceC[point]);
    }
}

// A refusal comes back as the phone's answer, for the caller to judge: nothing is thrown.
TEST_F(QuorApiTest, RefusalIsHandedBack) {
    quorsim::FailureSpec failure;
    // The failure is set on the phone command's name, without the API_ prefix of the method called
    // below, because the command is what reaches the phone.
    failure.function = "QUOR_3Grf_TestStop_r";
    // Ties the failure to this test's phone.
    failure.handle = Id();
    failure.result = 77;
    quorsim::failures::Inject(failure);
    unsigned char confirm[16] = {};
    // Starts at 0, the value a successful call returns, so the 77 checked below must have come
    // from the call.
    QUOR_RESULT result = 0;
    // The assignment sits inside the macro so that one call is checked both for not throwing and
    // for its answer.
    EXPECT_NO_THROW(result =
                        QuorApi().API_QUOR_3Grf_TestStop_r(Id(), 3000, confirm, sizeof confirm));
    EXPECT_EQ(result, 77);
    // A refused command is still counted as sent, and exactly one entry shows that the refusal did
    // not lead to a second attempt.
    EXPECT_EQ(Sent("QUOR_3Grf_TestStop_r"), 1u);
}

// The interface's placeholders send nothing and answer a failure, never success.
TEST_F(QuorApiTest, PlaceholdersFailWithoutSending) {
    // Empties the journal, so the final check speaks of the two placeholder calls and not of
    // anything sent during setup.
    quorsim::journal::Clear();
    CQUORApi& api = QuorApi();
    // Two placeholders, numbers 01 and 30, stand as samples. Their answer is a result code like
    // that of a real operation, so a caller that checks results treats the call as failed.
    EXPECT_EQ(api.Placeholder01(), platform::kQuorResultNotBound);
    EXPECT_EQ(api.Placeholder30(), platform::kQuorResultNotBound);
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
