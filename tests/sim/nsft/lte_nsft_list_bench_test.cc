// The LTE list-mode sequencer on the bench: it runs a request's sub-actions on the same phone
// model as the step-mode calls (so both give the same figures), answers each sub-action's unit
// and record, reports "not calibrated" for a band the phone holds no calibration for, and
// refuses requests over its buffer or with a record where its unit does not say.

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sim/nsft/list_lte_records.h"
#include "sim/nsft/list_request.h"
#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::SfftListHeader;
using QUORCalibrationLibrary::SfftListUnit;
using QUORCalibrationLibrary::SfftNoSyncTxParam;
using QUORCalibrationLibrary::SfftRxResultConfirm;
using QUORCalibrationLibrary::SfftRxRssiConfirm;
using QUORCalibrationLibrary::SfftRxRssiParam;
using QUORCalibrationLibrary::SfftRxSensitivityConfirm;
using QUORCalibrationLibrary::SfftRxSensitivityParam;
using QUORCalibrationLibrary::SfftRxUpdateParam;
using QUORCalibrationLibrary::SfftSyncTxParam;
using QUORCalibrationLibrary::SfftTxConfirm;
using QUORCalibrationLibrary::SfftTxFetchConfirm;
using QUORCalibrationLibrary::SfftTxUpdateParam;
namespace Q = QUORCalibrationLibrary;

class LteNsftListBenchTest : public LteNsftBenchTest {
  protected:
    int Start(const ListRequest& list, std::uint16_t opMode = 3,
              std::size_t confirmSize = Q::kSfftListBufferBytes) {
        const std::vector<std::uint8_t> request = list.Bytes();
        return Start(request, list.Count(), opMode, confirmSize);
    }
    int Start(const std::vector<std::uint8_t>& request, std::uint16_t count,
              std::uint16_t opMode = 3, std::size_t confirmSize = Q::kSfftListBufferBytes) {
        const SfftListHeader header{opMode, count};
        confirm_.assign(Q::kSfftListBufferBytes, 0xEE);
        unsigned short reserved = 7;
        return platform::QUOR_ERf_SfftListModeStart_V8_r(
            0, 30000, &header, request.data(), static_cast<unsigned>(request.size()), &reserved,
            confirm_.data(), static_cast<unsigned>(confirmSize));
    }
    SfftListUnit Unit(std::size_t i) const {
        SfftListUnit unit{};
        std::memcpy(&unit, confirm_.data() + 8 * i, sizeof unit);
        return unit;
    }
    template <typename Record>
    Record RecordOf(std::size_t i) const {
        const SfftListUnit unit = Unit(i);
        EXPECT_EQ(unit.pduOffset - unit.paramOffset, sizeof(Record)) << "unit " << i;
        Record record{};
        std::memcpy(&record, confirm_.data() + unit.paramOffset, sizeof record);
        return record;
    }

    static SfftNoSyncTxParam NoSyncTx(double powerDbm, int mcs = 0) {
        SfftNoSyncTxParam p{};
        p.ulCcNum = 1;
        p.afcDac = 4136;
        p.forceMode = 1;
        p.band = kBand;
        p.duplexMode = 1;
        p.ulFrequency = kUl;
        p.cellId = 3;
        p.ulBandwidth = 3;
        p.vrbLength = 50;
        p.mcsMode = static_cast<std::uint8_t>(mcs);
        p.txPower = static_cast<std::int16_t>(powerDbm * 256);
        p.txRoute = 9;
        return p;
    }
    static SfftSyncTxParam SyncTx(double powerDbm, int syncBand = kBand) {
        SfftSyncTxParam p{};
        p.ulCcNum = 1;
        p.forceMode = 1;
        p.band = kBand;
        p.duplexMode = 1;
        p.ulFrequency = kUl;
        p.ulBandwidth = 3;
        p.vrbLength = 50;
        p.txPower = static_cast<std::int16_t>(powerDbm * 256);
        p.txRoute = 9;
        p.syncRoute = 4;
        p.syncBand = static_cast<std::uint8_t>(syncBand);
        p.syncFrequency = kDl;
        p.syncRxMask = 3;
        return p;
    }
    static SfftRxRssiParam Rssi(int count = 10) { return LteListRssi(kDl, count); }
    static SfftRxSensitivityParam Sensitivity(double dlPowerDbm) {
        return LteListSensitivity(dlPowerDbm);
    }
    void Calibrate() {
        const LteTpcRecord record = CalibratedRecord();
        ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &record, 5000), 0);
        const LtePathLossBlock block = CalibratedPathLoss();
        ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &block, 5000), 0);
    }

    std::vector<std::uint8_t> confirm_;
};

TEST_F(LteNsftListBenchTest, StepAndListModeGiveTheSameTxFigures) {
    Calibrate();
    for (const auto& [power, mcs] :
         {std::pair{23.0, 0}, std::pair{15.0, 15}, std::pair{-5.0, 25}, std::pair{25.5, 0}}) {
        SCOPED_TRACE(power);
        const LteNsftTxFetch step = MeasureStep(power, mcs);
        ASSERT_EQ(Start(ListRequest()
                            .Add(Q::kSfftListNoSyncTx, NoSyncTx(power, mcs))
                            .Add(Q::kSfftListTxFetch, std::uint32_t{1 | 2 | 8})
                            .Add(Q::kSfftListStop)),
                  0);
        EXPECT_EQ(Unit(0).value, Q::kSfftListResultMeasured);
        EXPECT_EQ(RecordOf<SfftTxConfirm>(0).parameterResult, 1u);
        EXPECT_EQ(Unit(1).value, Q::kSfftListResultMeasured);
        EXPECT_EQ(Unit(2).value, Q::kSfftListResultControl);
        const auto bift = RecordOf<SfftTxFetchConfirm>(1);
        EXPECT_EQ(bift.validBitmap, 11u);
        // The phone's own detector of a calibrated coupler reads what the instrument does, and
        // both read the test power.
        EXPECT_NEAR(bift.txPower / 32.0, step.powerDbm, 1.0 / 32 + 1.0 / 64);
        EXPECT_NEAR(bift.txPower / 32.0, power, 1.0 / 32 + 1.0 / 64);
        EXPECT_NEAR(bift.evm / 100.0, step.modulation.evmPct, 0.005 + 1e-9);
        EXPECT_NEAR(bift.aclrLowerEutra / 32.0, step.aclr.aclrDb[0], 1.0 / 64 + 1e-9);
        EXPECT_NEAR(bift.aclrUpperEutra / 32.0, step.aclr.aclrDb[1], 1.0 / 64 + 1e-9);
    }
    // A shifted table shows in list mode as in step mode; the update changes the power on air.
    const LteTpcRecord shifted = CalibratedRecord(2.0);
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &shifted, 5000), 0);
    SfftTxUpdateParam update{};
    update.changeBitmap = 2;
    update.txRoute = 9;
    update.txPower = static_cast<std::int16_t>(5.0 * 256);
    ASSERT_EQ(Start(ListRequest()
                        .Add(Q::kSfftListNoSyncTx, NoSyncTx(15.0))
                        .Add(Q::kSfftListTxFetch, std::uint32_t{1})
                        .Add(Q::kSfftListTxUpdate, update)
                        .Add(Q::kSfftListTxFetch, std::uint32_t{1})),
              0);
    EXPECT_EQ(Unit(2).value, Q::kSfftListResultControl);
    EXPECT_NEAR(RecordOf<SfftTxFetchConfirm>(1).txPower / 32.0, 13.0, 1.0 / 32 + 1.0 / 64);
    EXPECT_NEAR(RecordOf<SfftTxFetchConfirm>(3).txPower / 32.0, 3.0, 1.0 / 32 + 1.0 / 64);
}

TEST_F(LteNsftListBenchTest, StepAndListModeGiveTheSameRxFigures) {
    Calibrate();
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, -97.0);
    Downlink(-97.0);  // margin 0 on the main path: half the blocks fail
    ASSERT_EQ(StartRx(true, false), 0);
    const LteMixRxReport step = Report();
    SfftRxUpdateParam mainOnly{};
    mainOnly.changeBitmap = 1;
    mainOnly.rxPath0Enable = 1;
    mainOnly.rxRoute = 4;
    ASSERT_EQ(Start(ListRequest()
                        .Add(Q::kSfftListRxRssi, Rssi())
                        .Add(Q::kSfftListRxUpdate, mainOnly)
                        .Add(Q::kSfftListResetCounter)
                        .Add(Q::kSfftListGetRxResult)
                        .Add(Q::kSfftListStop)),
              0);
    const auto rssi = RecordOf<SfftRxRssiConfirm>(0);
    EXPECT_EQ(rssi.parameterResult, 1u);
    EXPECT_EQ(rssi.l1Status, 0);
    const auto list = RecordOf<SfftRxResultConfirm>(3);
    ASSERT_EQ(list.count, step.count);
    for (int v = 0; v < list.count; ++v) {
        EXPECT_EQ(list.rssi[0][v], step.rssi[0][v]);
        EXPECT_EQ(list.rsrp[0][v], step.rsrp[0][v]);
        EXPECT_EQ(list.rsrq[0][v], step.rsrq[0][v]);
        EXPECT_NEAR(list.rssi[0][v] / 128.0, -97.0, 1.0 / 32);
    }
    EXPECT_EQ(list.rssi[1][0], 0) << "the update left the diversity path off";
    EXPECT_EQ(list.crcOk + list.crcNg, step.goodCount + step.errorCount);
    EXPECT_EQ(list.crcNg, step.errorCount);
    EXPECT_EQ(list.crcNg, 25u);
}

TEST_F(LteNsftListBenchTest, SensitivityIsReportedAgainstTheLevelTheInstrumentSends) {
    Calibrate();
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, -97.0);
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 1, -96.0);
    Downlink(-80.0);
    ASSERT_EQ(Start(ListRequest()
                        .Add(Q::kSfftListRxRssi, Rssi())
                        .Add(Q::kSfftListRxSensitivity, Sensitivity(-80.0))),
              0);
    const auto sens = RecordOf<SfftRxSensitivityConfirm>(1);
    EXPECT_EQ(sens.status, 0);
    EXPECT_EQ(sens.antMask, 3);
    // Main: a compensated cable, so the sensitivity itself; diversity: 1.5 dB of cable above it,
    // which the library's cable-loss offset takes off again.
    EXPECT_NEAR(sens.sensitivity[0] / 32.0, -97.0, 1.0 / 32);
    EXPECT_NEAR(sens.sensitivity[1] / 32.0, -96.0 + kDiversityCableDb, 1.0 / 32);
    EXPECT_NEAR(sens.snr[0] / 32.0, -80.0 + 97.0, 1.0 / 32);
    EXPECT_NEAR(sens.snr[1] / 32.0, -80.0 - kDiversityCableDb + 96.0, 1.0 / 32);
    // Moving the truth by 3 dB moves the report by 3 dB.
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, -94.0);
    ASSERT_EQ(Start(ListRequest().Add(Q::kSfftListRxSensitivity, Sensitivity(-80.0))), 0);
    EXPECT_NEAR(RecordOf<SfftRxSensitivityConfirm>(0).sensitivity[0] / 32.0, -94.0, 1.0 / 32);
    // Nothing heard on another frequency: status 1.
    Downlink(-80.0, kBand, kDl + 50);
    ASSERT_EQ(Start(ListRequest().Add(Q::kSfftListRxSensitivity, Sensitivity(-80.0))), 0);
    EXPECT_EQ(RecordOf<SfftRxSensitivityConfirm>(0).status, 1);
}

TEST_F(LteNsftListBenchTest, UnitsAnswerEachSubActionAndAnUncalibratedBandSaysSo) {
    // Nothing stored yet: every measuring sub-action of the band answers "not calibrated".
    Downlink(-60.0);
    ASSERT_EQ(Start(ListRequest()
                        .Add(Q::kSfftListSyncTx, SyncTx(10.0))
                        .Add(Q::kSfftListTxFetch, std::uint32_t{1})
                        .Add(Q::kSfftListRxRssi, Rssi())
                        .Add(Q::kSfftListGetRxResult)
                        .Add(Q::kSfftListDummy, std::uint32_t{1})
                        .Add(Q::kSfftListStop)),
              0);
    const std::uint16_t expected[] = {2, 2, 2, 2, 0, 0};
    std::uint16_t offset = 6 * 8;
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const SfftListUnit unit = Unit(i);
        EXPECT_EQ(unit.type, i) << "the unit echoes its sub-action's index";
        EXPECT_EQ(unit.value, expected[i]);
        EXPECT_EQ(unit.paramOffset, offset) << "records follow the units without gaps";
        offset = unit.pduOffset;
    }
    EXPECT_EQ(offset, 6 * 8 + 4 + 20 + 8 + 252);
    EXPECT_EQ(confirm_[offset], 0) << "the rest of the confirm is cleared";

    // Calibrated, a sync on another band's downlink fails the step's parameter result.
    Calibrate();
    ASSERT_EQ(Start(ListRequest()
                        .Add(Q::kSfftListSyncTx, SyncTx(10.0, 1))
                        .Add(Q::kSfftListSyncTx, SyncTx(10.0))
                        .Add(Q::kSfftListTxFetch, std::uint32_t{1 | 2})),
              0);
    EXPECT_EQ(Unit(0).value, Q::kSfftListResultMeasured);
    EXPECT_EQ(RecordOf<SfftTxConfirm>(0).parameterResult, 0u);
    EXPECT_EQ(RecordOf<SfftTxConfirm>(1).parameterResult, 1u);
    EXPECT_EQ(RecordOf<SfftTxFetchConfirm>(2).validBitmap, 3u);
    EXPECT_NEAR(RecordOf<SfftTxFetchConfirm>(2).txPower / 32.0, 10.0, 1.0 / 32 + 1.0 / 64);
}

TEST_F(LteNsftListBenchTest, TheListSyncHearsTheCarrierOrTheInstrumentsToneAboveIt) {
    Calibrate();
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kLte, kBand, 0, -97.0);
    struct Case {
        const char* what;
        std::uint16_t dl;    // the instrument's downlink, 100 kHz
        double powerDbm;     // through the compensated main cable
        std::uint32_t sync;  // the step's parameter result
    };
    const Case cases[] = {
        {"the carrier at the channel's centre", kDl, -60.0, 1},
        {"the list's tone 600 kHz above it", kDl + 6, -60.0, 1},
        {"1.2 MHz above it", kDl + 12, -60.0, 0},
        {"the tone 4 dB below the sensitivity", kDl + 6, -101.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Downlink(c.powerDbm, kBand, c.dl);
        ASSERT_EQ(Start(ListRequest().Add(Q::kSfftListSyncTx, SyncTx(10.0)), 0), 0);
        EXPECT_EQ(RecordOf<SfftTxConfirm>(0).parameterResult, c.sync);
    }
}

TEST_F(LteNsftListBenchTest, RequestsOverTheBufferOrWithMisplacedRecordsAreRefused) {
    Calibrate();
    const ListRequest list = ListRequest()
                                 .Add(Q::kSfftListNoSyncTx, NoSyncTx(10.0))
                                 .Add(Q::kSfftListTxFetch, std::uint32_t{1});
    std::vector<std::uint8_t> request = list.Bytes();
    ASSERT_EQ(Start(request, 2), 0);

    std::vector<std::uint8_t> oversized = request;
    oversized.resize(Q::kSfftListBufferBytes + 1);
    EXPECT_NE(Start(oversized, 2), 0) << "61,441 bytes";
    std::vector<std::uint8_t> full = request;
    full.resize(Q::kSfftListBufferBytes);
    EXPECT_EQ(Start(full, 2), 0) << "61,440 bytes are allowed";

    std::vector<std::uint8_t> misplaced = request;
    misplaced[6] = static_cast<std::uint8_t>(misplaced[6] + 1);  // unit 0 ends a byte late
    EXPECT_NE(Start(misplaced, 2), 0);
    std::vector<std::uint8_t> unknown = request;
    unknown[8] = 0x55;  // unit 1 of an unknown type
    EXPECT_NE(Start(unknown, 2), 0);
    EXPECT_NE(Start(request, 3), 0) << "more units than the request holds";
    EXPECT_NE(Start(request, 0), 0);
    EXPECT_NE(Start(list, 3, 2 * 8 + 4 + 19), 0) << "a confirm a byte short";
}

// The instrument's side of a list: Tx step infos at the test powers, ended by a stop.
class InstrumentList {
  public:
    InstrumentList& Tx(double powerDbm, std::uint16_t widthMs = 20) {
        Q::SfftListTxStepInfo info{};
        std::fill(std::begin(info.checks), std::end(info.checks), 1);
        info.band = kBand;
        info.duplexMode = 1;
        info.ulFrequencyKhz = kUl * 100u;
        info.dlFrequencyKhz = kDl * 100u;
        info.bandwidth = 3;
        info.txPowerDbm = static_cast<float>(powerDbm);
        info.rbLength = 50;
        info.dlSyncPowerDbm = -60.0f;
        m_tx.push_back(info);
        m_steps.push_back({Q::kInstListSfftTx, widthMs, {}, nullptr});
        return *this;
    }
    InstrumentList& Rx(std::uint16_t widthMs = 20) {
        m_steps.push_back({Q::kInstListSfftRxRssi, widthMs, {}, &m_rx});
        return *this;
    }
    InstrumentList& Stop() {
        m_steps.push_back({Q::kInstListStop, 2, {}, nullptr});
        return *this;
    }
    const Q::SfftListCmd& Command() {
        std::size_t tx = 0;
        for (Q::SfftListStepCmd& step : m_steps) {
            if (step.stepType == Q::kInstListSfftTx) {
                step.stepInfo = &m_tx[tx++];
            }
        }
        m_command = Q::SfftListCmd{};
        m_command.stepCount = static_cast<std::uint32_t>(m_steps.size());
        m_command.stepCmd = m_steps.data();
        return m_command;
    }

  private:
    std::vector<Q::SfftListTxStepInfo> m_tx;
    Q::SfftListRxStepInfo m_rx{};
    std::vector<Q::SfftListStepCmd> m_steps;
    Q::SfftListCmd m_command{};
};

TEST_F(LteNsftListBenchTest, TheInstrumentsListMeasuresEachStepAsStepModeDoes) {
    Calibrate();
    const double powers[] = {23.0, 15.0, -5.0};
    std::vector<LteNsftTxFetch> stepMode;
    for (double power : powers) {
        stepMode.push_back(MeasureStep(power));
    }
    Q::LteNsftSpecificSettings settings{};
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_GET_SpecificSettings_r(0, &settings), 0);
    EXPECT_EQ(settings.maxTotalSteps, 200u);
    EXPECT_EQ(settings.maxTxSteps, 100u);
    EXPECT_EQ(settings.maxTotalTimeMs, 10000u);

    InstrumentList list;
    list.Tx(powers[0]).Tx(powers[1]).Tx(powers[2]).Stop();
    ASSERT_EQ(platform::VANTIX_LTE_SFFT_List_Config_r(0, &list.Command()), 0);
    ASSERT_EQ(platform::VANTIX_LTE_SFFT_List_Start_r(0, 0, 0), 0);
    SfftTxUpdateParam update{};
    update.changeBitmap = 2;
    update.txRoute = 9;
    update.txPower = static_cast<std::int16_t>(powers[1] * 256);
    SfftTxUpdateParam last = update;
    last.txPower = static_cast<std::int16_t>(powers[2] * 256);
    ASSERT_EQ(Start(ListRequest()
                        .Add(Q::kSfftListSyncTx, SyncTx(powers[0]))
                        .Add(Q::kSfftListTxUpdate, update)
                        .Add(Q::kSfftListTxUpdate, last)
                        .Add(Q::kSfftListStop),
                    0),
              0);
    ASSERT_EQ(RecordOf<SfftTxConfirm>(0).parameterResult, 1u) << "synced to the list's downlink";
    std::vector<Q::LteSfftListTxResult> results(3);
    Q::LteSfftListResult result{3, results.data()};
    ASSERT_EQ(platform::VANTIX_LTE_SFFT_List_FetchListMode_r(0, &list.Command(), &result), 0);
    ASSERT_EQ(result.stepCount, 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(powers[k]);
        const Q::LteSfftListTxResult& r = results[k];
        const LteNsftTxFetch& s = stepMode[k];
        EXPECT_NEAR(r.powerDbm, powers[k], 1.0 / 64 + 1e-9);
        EXPECT_DOUBLE_EQ(r.powerDbm, s.powerDbm);
        EXPECT_DOUBLE_EQ(r.evmPct, s.modulation.evmPct);
        EXPECT_DOUBLE_EQ(r.frequencyErrorPpm, s.modulation.frequencyErrorPpm);
        EXPECT_DOUBLE_EQ(r.aclrDb[0], s.aclr.aclrDb[0]);
        EXPECT_DOUBLE_EQ(r.aclrDb[5], s.aclr.aclrDb[5]);
        EXPECT_DOUBLE_EQ(r.semPeakDbm[0], s.sem.lowerPeakDbm[0]);
        EXPECT_DOUBLE_EQ(r.semDeltaDb[7], s.sem.upperDeltaDb[3]);
        EXPECT_DOUBLE_EQ(r.rippleDb[2], s.flatness.rippleDb[2]);
        EXPECT_NEAR(r.obwMHz, 9.0, 1e-9) << "0.9 of 10 MHz";
    }
    EXPECT_EQ(platform::VANTIX_LTE_NSFT_ListMode_Stop_r(0, 1), 0);
    EXPECT_NE(platform::VANTIX_LTE_SFFT_List_FetchListMode_r(0, &list.Command(), &result), 0);
}

TEST_F(LteNsftListBenchTest, AListOverTheInstrumentsLimitsIsRefused) {
    quorsim::NsftInstrumentLimits limits;
    limits.maxTotalSteps = 4;
    limits.maxTxSteps = 2;
    limits.maxRxSteps = 1;
    limits.maxTotalTimeMs = 100;
    quorsim::nsft::SetInstrumentLimits(0, limits);
    Q::LteNsftSpecificSettings settings{};
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_GET_SpecificSettings_r(0, &settings), 0);
    EXPECT_EQ(settings.maxTotalSteps, 4u);
    EXPECT_EQ(settings.maxRxSteps, 1u);
    EXPECT_EQ(settings.maxTxSteps, 2u);
    EXPECT_EQ(settings.maxTotalTimeMs, 100u);
    struct Case {
        const char* what;
        std::function<void(InstrumentList&)> build;
        bool kept;
    };
    const Case cases[] = {
        {"at every limit", [](InstrumentList& l) { l.Tx(10, 40).Tx(5, 40).Rx(18).Stop(); }, true},
        {"three Tx steps", [](InstrumentList& l) { l.Tx(10).Tx(5).Tx(0); }, false},
        {"two Rx steps", [](InstrumentList& l) { l.Rx().Rx(); }, false},
        {"five steps", [](InstrumentList& l) { l.Tx(10).Rx().Stop().Stop().Stop(); }, false},
        {"101 ms", [](InstrumentList& l) { l.Tx(10, 60).Tx(5, 39).Stop(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstrumentList list;
        c.build(list);
        const int result = platform::VANTIX_LTE_SFFT_List_Config_r(0, &list.Command());
        EXPECT_EQ(result == 0, c.kept);
        if (!c.kept) {
            S_INSTRUMENT_ERROR_STATUS_RECORD record{};
            ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &record), 0);
            EXPECT_NE(std::string(record.extraMessage).find("LTE list refused"), std::string::npos)
                << record.extraMessage;
        }
    }
    // A started list whose Tx step the phone never sent: the fetch fails and leaves no figure.
    InstrumentList list;
    list.Tx(10);
    ASSERT_EQ(platform::VANTIX_LTE_SFFT_List_Config_r(0, &list.Command()), 0);
    ASSERT_EQ(platform::VANTIX_LTE_SFFT_List_Start_r(0, 0, 0), 0);
    std::vector<Q::LteSfftListTxResult> results(1);
    Q::LteSfftListResult result{1, results.data()};
    EXPECT_NE(platform::VANTIX_LTE_SFFT_List_FetchListMode_r(0, &list.Command(), &result), 0);
    EXPECT_TRUE(std::isnan(results[0].powerDbm));
    EXPECT_TRUE(std::isnan(results[0].evmPct));
    Q::LteSfftListResult tooSmall{0, results.data()};
    EXPECT_NE(platform::VANTIX_LTE_SFFT_List_FetchListMode_r(0, &list.Command(), &tooSmall), 0);
}

}  // namespace
}  // namespace quorsim_test
