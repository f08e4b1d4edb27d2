// The downlink fast-hopping item with the Rx path-loss item as its companion, on the bench:
// the rounds it runs, the offsets the companion takes from them, the synchronisation steps,
// the retry of a failed sequence, the poll limit and every command of its road failing.

#include <memory>
#include <string>

#include "gsm_agc_test_support.h"
#include "items/gsm/gge_fhc_dts_class.h"
#include "quorsim/gsm_w_coef.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

// Runs CGgeFhcDtsClass against the simulated phone and tester and judges it by its return code,
// the last status, the log and the journal of commands. Most tests go through Prepare, which sets
// configuration, stored losses and the path-loss companion, then MakeItem, then RunCalibration.
// The item works in rounds per pair of bands: it arranges a step list, hands it to the tester,
// starts phone and tester, polls the phone and stops. Journal, statuses and injected failures
// outlive a run, so loops over cases clear those their checks depend on.
constexpr char kLossIni[] =
    "[GSM850 Sub band, RX loss]\nRX loss=3,3,3,3,3,3,3,3,3,3,3,3\n"
    "[GSM900 Sub band, RX loss]\nRX loss=3,3,3,3,3,3,3,3,3,3,3,3\n"
    "[DCS1800 Sub band, RX loss]\nRX loss=3,3,3,3,3,3,3,3,3,3,3,3\n"
    "[PCS1900 Sub band, RX loss]\nRX loss=3,3,3,3,3,3,3,3,3,3,3,3\n";

// Owns the path-loss companion that the items under test borrow, and adds helpers that read the
// journal after a run.
class FhcDtsTest : public AgcItemTest {
  protected:
    void SetUp() override {
        AgcItemTest::SetUp();
        UseTxPorts();
    }
    // A run with the Rx path-loss companion measuring High, Middle and Low, or High alone.
    void Prepare(const std::string& extraCfg, bool middleAndLow = true) {
        // Clearing capability bit 13 leaves the companion with High steps only, which makes a
        // single round per band pair. The refresh makes the changed capability take effect before
        // the companion is built.
        if (!middleAndLow) {
            gsm_testing::g_gge.capability &= ~(1u << 13);
            RefreshCapability();
        }
        DefineRecords();
        // The extra text is appended behind an open section, so lines without a header of their
        // own fall under the RX path loss table.
        UseCfg("[RX path loss table]\nMIDDLE_LOW_MODE_USE_HIGH_MODE_RESULT=N\n" + extraCfg);
        UseIni(kLossIni);
        UseResultFile();
        // Replaces the companion of an earlier call. An item made before that holds a dangling
        // pointer and must not be used again.
        agc_ = std::make_unique<CGsmAgcClass>(handle_, id_, true);
    }
    // Call Prepare first: until then agc_ is null and the item would run without a companion. The
    // item borrows the pointer, so agc_ has to outlive it.
    std::unique_ptr<CGgeFhcDtsClass> MakeItem() {
        return std::make_unique<CGgeFhcDtsClass>(handle_, id_, nullptr, nullptr, nullptr,
                                                 agc_.get(), nullptr, true);
    }
    // Compares the companion's results, not the item's, for all three LNA modes. The index into
    // GetPathLoss is the position in the band's default ARFCN list.
    void ExpectTrueOffsets(const std::vector<uint32_t>& bands) {
        for (uint32_t band : bands) {
            const std::vector<uint16_t> arfcns = DefaultArfcns(band);
            for (uint32_t mode : {kGsmLnaHigh, kGsmLnaMiddle, kGsmLnaLow}) {
                for (uint32_t i = 0; i < arfcns.size(); ++i) {
                    EXPECT_NEAR(agc_->GetPathLoss(band, mode, i), TrueOffset(band, arfcns[i], mode),
                                1.0)
                        << "band " << band << " mode " << mode << " ARFCN " << arfcns[i];
                }
            }
        }
    }
    // The tester's iteration was stopped after it was last started (or never started).
    bool IterationStopped() {
        // Replays the journal in call order, so only the last start or stop counts. The entries
        // tell that a command was sent, not that it succeeded.
        bool running = false;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "VANTIX_GGE_FHC_DTS_StartIteration_r") {
                running = true;
            } else if (entry.function == "VANTIX_GGE_FHC_DTS_StopIteration_r") {
                running = false;
            }
        }
        return !running;
    }
    // Tells calls of one function apart by a recorded field, such as the 1,000 ms stop between
    // attempts from the 3,000 ms stop that closes test mode. It is a substring match: timeout=100
    // would also count timeout=1000.
    size_t SentWith(const char* function, const std::string& field) {
        size_t count = 0;
        for (const std::string& fields : FieldsOf(function)) {
            count += fields.find(field) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::unique_ptr<CGsmAgcClass> agc_;
};

TEST_F(FhcDtsTest, FourBandsInTwoRoundsGiveEightTimesTheTrueLossOfEveryMode) {
    // 0x1E sets bits 1 to 4, one for each of the four bands.
    Prepare("[Frequency Bank]\nbank=0x1E\n");
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << LastStatus().item;
    ExpectTrueOffsets({kGsmBand850, kGsmBand900, kGsmBandDcs1800, kGsmBandPcs1900});
    // Two rounds of High steps, then two of Middle and Low; no AFC round without the 32k item.
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), 4u);
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_Ex_r"), 0u);
    // Every tester iteration that was set up is also stopped, one per round.
    EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_SetIteration_r"), 4u);
    EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), 4u);
    EXPECT_TRUE(LinesWith(" Empty arragements skip this run..").empty());
    // DCS1800 and PCS1900 take part in two rounds but are evaluated once, after both.
    EXPECT_EQ(LinesWith("End Evaluate DCS1800/PCS1900 band Calibration Result").size(), 1u);
    // The last round (DCS1800 and PCS1900, Middle and Low): two synchronisation steps on the
    // first path-loss carrier, then the 2 x (10 + 9) phone steps.
    const DtsEqList& list = item->StepList();
    // The count covers the 38 path-loss steps alone. The two synchronisation steps come on top at
    // list indices 0 and 1, so the first path-loss step is at index 2.
    EXPECT_EQ(item->Request().req.step_cnt, 38);
    EXPECT_EQ(list.total_steps, 38u);
    EXPECT_EQ(list.type[0], kDtsStepRoughSync);
    EXPECT_EQ(list.type[1], kDtsStepFineSync);
    EXPECT_EQ(list.type[2], kDtsStepPathLoss);
    EXPECT_EQ(list.band[1], kGsmBandDcs1800);
    EXPECT_DOUBLE_EQ(list.freq_mhz[1], list.freq_mhz[2]);
    EXPECT_EQ(item->Request().req.AfcDSS.band, kGsmBandDcs1800);
    // ARFCN 512 is the lowest DCS1800 channel, so the phone synchronises on the band's first
    // path-loss carrier.
    EXPECT_EQ(item->Request().req.AfcDSS.arfcn, 512);
}

TEST_F(FhcDtsTest, OnlyTheEnabledBandIsArrangedAndTheEmptyRoundIsSkipped) {
    // 0x04 is bit 2, GSM900 alone. Its partner GSM850 is left out of the shared round, and the
    // DCS1800/PCS1900 pair has nothing to arrange.
    Prepare("[Frequency Bank]\nbank=0x04\n");
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << LastStatus().item;
    ExpectTrueOffsets({kGsmBand900});
    // One start for the High steps and one for Middle and Low.
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), 2u);
    EXPECT_EQ(LinesWith("Arrange Band: GSM900").size(), 2u);
    EXPECT_TRUE(LinesWith("Arrange Band: GSM850").empty());
    // The empty pair is reported once, although GSM900 runs two rounds, and it is never evaluated.
    EXPECT_EQ(LinesWith(" Empty arragements skip this run..").size(), 1u);
    EXPECT_TRUE(LinesWith("Start Evaluate DCS1800/PCS1900 band Calibration Result").empty());
}

// A high-LNA set point of -8191 dBm, beyond any received level, is refused as the capability
// query's answer while the sequence is arranged: nothing is started on the phone.
TEST_F(FhcDtsTest, ASetPointNoReceiverIsSetToFailsNamingTheCapabilityQuery) {
    // The word holds a sign in bit 15, the magnitude from bit 2 up and two flag bits below. Sign,
    // 8191 and both flags add up to 0xFFFF, which reads as -8191.
    gsm_testing::g_gge.calibrationItems[kGgeItemHighLnaSp] =
        static_cast<uint16_t>(0x8000 | 8191u << 2 | 0x3);
    RefreshCapability();
    Prepare("[Frequency Bank]\nbank=0x04\n");
    auto item = MakeItem();
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
    const std::string detail = item->ErrorStatus().GetDetail();
    // Searching backwards from position 0 tests for a prefix, so text after the reading does not
    // matter.
    EXPECT_EQ(detail.rfind("Call:QUOR_Rf_QueryMSCapabilityEx3_r, Reading:-8191", 0), 0u) << detail;
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), 0u);
}

// "GGE Temperature Log" of "tweaks" at 1, and only at 1, samples the GSM temperature around the
// sequence.
TEST_F(FhcDtsTest, OnlyATemperatureLogOfOneSamplesTheTemperature) {
    struct Case {
        const char* tweak;
        bool samples;
    } const cases[] = {{"", false},
                       {"[tweaks]\nGGE Temperature Log=0\n", false},
                       {"[tweaks]\nGGE Temperature Log=1\n", true},
                       {"[tweaks]\nGGE Temperature Log=2\n", false}};
    // A phone that reads its temperature through the Tx power detector's ADC.
    gsm_testing::g_gge.capability |= kGgeCapabilityBsiTempAdc;
    RefreshCapability();
    size_t without = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tweak);
        Prepare(std::string("[Frequency Bank]\nbank=0x04\n") + c.tweak);
        // Cleared after Prepare, so the count covers this run alone.
        quorsim::journal::Clear();
        auto item = MakeItem();
        ASSERT_EQ(item->RunCalibration(), 0u) << LastStatus().item;
        const size_t sampled = Sent("QUOR_Rf_GetTXPCTemperature_r");
        // The run may read the temperature for other purposes, so the later cases are compared
        // with this count and not with zero.
        if (c.tweak[0] == '\0') {
            without = sampled;
            continue;
        }
        if (c.samples) {
            EXPECT_GT(sampled, without);
        } else {
            EXPECT_EQ(sampled, without);
        }
    }
}

// A round with synchronisation steps and nothing else counts as empty. Both band pairs are
// skipped, and the run still passes.
TEST_F(FhcDtsTest, WithoutCompanionsEveryRoundHoldsOnlySynchronisationAndNothingIsSent) {
    UseCfg("[Frequency Bank]\nbank=0x1E\n");
    CGgeFhcDtsClass item(handle_, id_, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastStatus().item;
    EXPECT_EQ(LinesWith(" Empty arragements skip this run..").size(), 2u);
    EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_SetIteration_r"), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), 0u);
}

// One capability and configuration setting together with the synchronisation values expected from
// it.
struct SyncCase {
    const char* name;
    uint32_t capability;   // bit 6: 33-value AFC DAC list
    uint16_t extraFb;      // fhc_dts_extra_fb_enable
    uint16_t highLnaSp;    // high_lna_sp
    uint32_t roughFrames;  // expected
    int setPoint;
    uint8_t twoDacList;
};

TEST_F(FhcDtsTest, TheSynchronisationStepsFollowTheCapabilityAndTheConfiguration) {
    // The set-point word 0x8007 has both low bits set and reads as -1 dBm. Without bit 1, 0x8005
    // is ignored and the default of -35 dBm stays. The 27 frames come from FHC_DTS_EXTRA_FB and
    // apply only when the extra-frame word enables them; otherwise there are 10.
    const SyncCase cases[] = {
        {"defaults", 0, 0, 0, 10, -35, 1},
        {"extra frames", 0, 0x1, 0, 27, -35, 1},
        {"set point -1 dBm", 0, 0, 0x8000 | 1 << 2 | 0x3, 10, -1, 1},
        {"set point word without bit 1", 0, 0, 0x8000 | 1 << 2 | 0x1, 10, -35, 1},
        {"33 initial DACs", 1u << 6, 0, 0, 10, -35, 0},
    };
    // Only DACs 0, 1 and 32 are given, so the test sees the end of the list as well as a gap
    // inside it.
    UseIni("[Crystal AFC control]\nAFC DAC 0=100\nAFC DAC 1=200\nAFC DAC 32=3300\n");
    UseCfg("[AFC Calibration]\nDAC1=4100\nDAC2=5200\n[RX path loss table]\nFHC_DTS_EXTRA_FB=27\n");
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty capability, so no bit of the previous case leaks into this one.
        gsm_testing::g_gge = S_GGE_UE_CAPABILITY{};
        gsm_testing::g_gge.capability = c.capability;
        gsm_testing::g_gge.calibrationItems[34] = c.extraFb;
        gsm_testing::g_gge.calibrationItems[14] = c.highLnaSp;
        RefreshCapability();
        CGgeFhcDtsClass item(handle_, id_, nullptr, nullptr, nullptr, nullptr, nullptr, true);
        // The arrange functions are called without a run, so the configuration has to be parsed
        // and populated here first.
        item.ParseCalibrationConfig();
        item.PopulateInitialValues();
        // Both functions write at this index and advance it, which puts the rough step at 0 and
        // the fine step at 1.
        uint32_t n = 0;
        item.ArrangeRoughSync(kGsmBandDcs1800, 700, &n);
        item.ArrangeFineSync(kGsmBandDcs1800, 700, &n);
        ASSERT_EQ(n, 2u);
        const DtsEqList& list = item.StepList();
        const RF_DTS_REQ& request = item.Request().req;
        double mhz = 0.0;
        ASSERT_EQ(BenchGsmCarrierMHz(kGsmBandDcs1800, 700, true, &mhz), 0);
        EXPECT_DOUBLE_EQ(list.freq_mhz[0], mhz);
        EXPECT_DOUBLE_EQ(list.freq_mhz[1], mhz);
        EXPECT_EQ(list.frame_cnt[0], c.roughFrames);
        EXPECT_EQ(list.frame_cnt[1], 5u) << "the tester's fine-synchronisation frames";
        EXPECT_EQ(request.fine_sync_frames, 5);
        EXPECT_DOUBLE_EQ(list.power_dbm[0], -60.0);
        // The request holds power in eighths of a dB: -60 dBm times 8 is -480.
        EXPECT_EQ(request.AfcDSS.dl_power, -480);
        EXPECT_EQ(request.AfcDSS.band, kGsmBandDcs1800);
        EXPECT_EQ(request.AfcDSS.arfcn, 700);
        // The gain is the distance from the -60 dBm cell to the set point, again in eighths: 25 dB
        // gives 200 at -35 dBm, and 59 dB gives 472 at -1 dBm.
        EXPECT_EQ(request.AfcDSS.gain, (c.setPoint + 60) * 8);
        EXPECT_EQ(request.AfcDSS.afc_count, 20);
        EXPECT_EQ(request.AfcDSS.two_dac_list, c.twoDacList);
        EXPECT_EQ(request.AfcDSS.capid_max, 255);
        // With the two-value list, slots 0 and 1 come from the AFC Calibration section and the
        // other slots of the 33 are filled with 0xFFFF. The INI values are not used.
        if (c.twoDacList == 1) {
            EXPECT_EQ(request.AfcDSS.afc_dac[0], 4100);
            EXPECT_EQ(request.AfcDSS.afc_dac[1], 5200);
            EXPECT_EQ(request.AfcDSS.afc_dac[2], 0xFFFF);
            EXPECT_EQ(request.AfcDSS.afc_dac[32], 0xFFFF);
        } else {
            EXPECT_EQ(request.AfcDSS.afc_dac[1], 200);
            EXPECT_EQ(request.AfcDSS.afc_dac[2], 0xFFFF) << "an absent initial value is -1";
            EXPECT_EQ(request.AfcDSS.afc_dac[32], 3300);
        }
    }
}

// One retry setting with the failure it leads to. With more than one attempt allowed, the phone is
// stopped after each failed one, the last included, so three attempts give three stops.
struct RetryCase {
    const char* name;
    const char* retry;
    int32_t code;
    const char* detail;
    size_t sequenceStops;  // the phone's RF stopped between attempts
};

// With a single attempt the item does not judge the path-loss verdict itself, and the companion
// reports it during evaluation. With more attempts the item fails first, with a detail of its own.
TEST_F(FhcDtsTest, ASequenceThePhoneCannotSynchroniseOnIsRetriedAndThenFails) {
    // The cell is too weak for the phone: every sequence ends with its path-loss verdict 0.
    const RetryCase cases[] = {
        {"one attempt leaves the verdict to the companion", "1", 4001,
         "RX Path Loss Calibration failed (PLResult.ok == false)", 0},
        {"three attempts", "3", 4001, "QUOR_Rf_GetFdtDL_r() m_target_dts_50p_cnf.PLResult.ok != 1!",
         3},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        Prepare(std::string("[Frequency Bank]\nbank=0x04\n[Downlink power]\nP_DL=-115\n") +
                "[GSM Common]\nretry=" + c.retry + "\n");
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(LastStatus().code, static_cast<uint32_t>(c.code));
        EXPECT_TRUE(Logged(c.detail));
        EXPECT_EQ(SentWith("QUOR_Rf_Stop_Ex_r", "timeout=1000"), c.sequenceStops);
        // Retries happen within one tester iteration. The single stop also shows that no Middle
        // and Low round follows the failed High round.
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), 1u)
            << "the iteration ends with the sequence";
    }
}

TEST_F(FhcDtsTest, ARetryAfterFailedQueriesTakesTheAttemptThatSucceeds) {
    Prepare("[Frequency Bank]\nbank=0x04\n[GSM Common]\nretry=3\n");
    // Two failing queries use up two of the three attempts, so the third has to carry the round.
    FailNext("QUOR_Rf_GetFdtDL_r", 2);
    auto item = MakeItem();
    ASSERT_EQ(item->RunCalibration(), 0u) << LastStatus().item;
    ExpectTrueOffsets({kGsmBand900});
    EXPECT_EQ(SentWith("QUOR_Rf_Stop_Ex_r", "timeout=1000"), 2u);
    // The log line names the attempt that passed: 3 for the High round, and 1 for the next round,
    // which starts counting afresh.
    EXPECT_EQ(LinesWith(" ****** Start END 3******").size(), 1u);
    EXPECT_EQ(LinesWith(" ****** Start END 1******").size(), 1u) << "the LNA round";
    // An attempt that passes closes the phone's test mode (its 3,000 ms stop) before the
    // tester's iteration ends.
    std::vector<std::string> order;
    // The journal keeps call order across phone and tester, which plain counts would lose.
    // Filtering on the 3,000 ms timeout leaves out the stops between attempts.
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "VANTIX_GGE_FHC_DTS_StopIteration_r" ||
            (entry.function == "QUOR_Rf_Stop_Ex_r" &&
             entry.fields.find("timeout=3000") != std::string::npos)) {
            order.push_back(entry.function);
        }
    }
    // Three closing stops match the three attempts of the first round, and they all come before
    // its one iteration stop. The second round needs one of each.
    const std::vector<std::string> expected = {
        "QUOR_Rf_Stop_Ex_r",
        "QUOR_Rf_Stop_Ex_r",
        "QUOR_Rf_Stop_Ex_r",
        "VANTIX_GGE_FHC_DTS_StopIteration_r",  // the main round's third attempt
        "QUOR_Rf_Stop_Ex_r",
        "VANTIX_GGE_FHC_DTS_StopIteration_r"};  // the LNA round
    EXPECT_EQ(order, expected);
}

TEST_F(FhcDtsTest, ARetryCountIsRefusedOnlyWhereItsAttemptsWouldWrap) {
    // Any count is taken: the sequence that fails twice and succeeds on its third attempt ends
    // the run.
    for (const char* retry : {"100", "1000000", "2147483646"}) {
        // 2147483646 is one below the largest 32-bit int and must still be accepted. A large count
        // costs nothing, since the loop ends at the first attempt that passes.
        SCOPED_TRACE(retry);
        quorsim::journal::Clear();
        // Failures left from an earlier pass would add to the two set below and shift the attempt
        // that succeeds.
        quorsim::failures::Clear();
        Prepare(std::string("[Frequency Bank]\nbank=0x04\n[GSM Common]\nretry=") + retry + "\n");
        FailNext("QUOR_Rf_GetFdtDL_r", 2);
        ASSERT_EQ(MakeItem()->RunCalibration(), 0u) << LastStatus().item;
    }
    // A count whose attempts no longer fit an int is refused before the first attempt.
    for (const char* retry : {"2147483647", "4294967296"}) {
        // 2147483647 is the largest int, so counting one past it would overflow. 4294967296 is 2
        // to the 32nd and would wrap to 0 if cut to 32 bits.
        SCOPED_TRACE(retry);
        quorsim::journal::Clear();
        quorsim::failures::Clear();
        Prepare(std::string("[Frequency Bank]\nbank=0x04\n[GSM Common]\nretry=") + retry + "\n");
        // If such a count were accepted, the run would meet failing queries instead of passing
        // unnoticed.
        FailNext("QUOR_Rf_GetFdtDL_r", 1000);
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(LastStatus().code, 1002u);
        // The detail has to quote the value as it was written, not a wrapped number. Only the
        // prefix is compared.
        EXPECT_EQ(LastStatus().detail.rfind(
                      std::string("Section:[GSM Common], Keyword:retry, value:") + retry, 0),
                  0u)
            << LastStatus().detail;
        // The refusal comes before the tester gets its step list, earlier than for a count below
        // one.
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_SetIteration_r"), 0u);
        EXPECT_EQ(Sent("QUOR_Rf_GetFdtDL_r"), 0u);
    }
}

// The tester takes the round's step list and the count is logged; the phone gets nothing.
// A negative count is a count below one too.
TEST_F(FhcDtsTest, ARetryCountBelowOneFailsBeforeTheSequenceIsSent) {
    // Zero, a plain negative and the smallest 32-bit int, which is still read as a number and so
    // fails as too small, not as out of range.
    for (const char* retry : {"0", "-1", "-2147483648"}) {
        SCOPED_TRACE(retry);
        quorsim::journal::Clear();
        g_statuses.clear();
        // The checks below search the log, so lines from the previous count must be gone.
        driver_testing::g_lines.clear();
        Prepare(std::string("[Frequency Bank]\nbank=0x04\n[GSM Common]\nretry=") + retry + "\n");
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(), 1u);
        EXPECT_EQ(LastStatus().code, 3000u);
        EXPECT_TRUE(Logged("GSM Retry_Count for QUOR_Rf_GetFdtDL_Ex_r() <1"));
        EXPECT_TRUE(Logged(std::string("GSM Retry_Count = ") + retry));
        // The step list has reached the tester by then, but neither side is started, so there is
        // no iteration to stop.
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_SetIteration_r"), 1u);
        EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), 0u);
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StartIteration_r"), 0u);
    }
}

TEST_F(FhcDtsTest, TheSequenceMayEndAtTheLastPollButNotAfterIt) {
    // With two attempts, each sequence running as long: the second attempt polls again.
    struct {
        // How many queries are answered with a still running sequence before one returns the
        // result.
        int runningQueries;
        const char* retry;
        uint32_t result;
        // The limit is 100 queries per attempt. After 99 running answers the 100th query brings
        // the result; after 100 the attempt times out, and a second attempt spends another 100,
        // making 200.
        size_t queries;
    } cases[] = {{99, "1", 0, 100}, {100, "1", 1, 100}, {99, "2", 0, 100}, {100, "2", 1, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.runningQueries) + " retry " + c.retry);
        quorsim::journal::Clear();
        // One round of High steps.
        Prepare(std::string("[Frequency Bank]\nbank=0x04\n[GSM Common]\nretry=") + c.retry + "\n",
                false);
        // The High-only setup keeps this to one sequence, so the query count is not doubled by a
        // second round.
        quorsim::gsm_w::SetSequenceRunningQueries(Id(), c.runningQueries);
        auto item = MakeItem();
        EXPECT_EQ(item->RunCalibration(), c.result);
        EXPECT_EQ(Sent("QUOR_Rf_GetFdtDL_r"), c.queries);
        // Timing out still ends the tester's iteration, once for all attempts together.
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), 1u);
        if (c.result != 0) {
            EXPECT_EQ(LastStatus().code, 4001u);
            EXPECT_TRUE(Logged("QUOR_Rf_GetFdtDL_r() time out!"));
            EXPECT_EQ(LastStatus().detail, "QUOR_Rf_GetFdtDL_r() time out!");
        }
    }
}

// Fails each command of the sequence in turn, with and without a second attempt, and looks at the
// result and at the state the tester is left in.
TEST_F(FhcDtsTest, EveryCommandOfTheSequenceFailingEndsTheItemWithAFailure) {
    const char* commands[] = {"VANTIX_GGE_FHC_DTS_PreSettings_r",
                              "VANTIX_GGE_FHC_DTS_SetIteration_r",
                              "QUOR_Rf_StartFdtDLNotWaitResult_r",
                              "VANTIX_GGE_FHC_DTS_StartIteration_r",
                              "QUOR_Rf_GetFdtDL_r",
                              "VANTIX_GGE_FHC_DTS_StopIteration_r"};
    for (const char* command : commands) {
        for (const char* retry : {"1", "2"}) {
            SCOPED_TRACE(std::string(command) + " retry " + retry);
            quorsim::journal::Clear();
            g_statuses.clear();
            Prepare(std::string("[Frequency Bank]\nbank=0x04\n[GSM Common]\nretry=") + retry +
                    "\n");
            // The run is expected to fail even when a second attempt is allowed, so a count of 0
            // does not mean zero failures.
            FailNext(command, 0);
            auto item = MakeItem();
            EXPECT_EQ(item->RunCalibration(), 1u);
            ASSERT_FALSE(g_statuses.empty());
            EXPECT_NE(LastStatus().code, 0u);
            // The injected failure would otherwise carry over into the next command's run.
            quorsim::failures::Clear();
            // The stop command is among those made to fail, and the check still holds for it
            // because the attempt to stop is what counts. A failed start is left out of the check.
            if (std::string(command) != "VANTIX_GGE_FHC_DTS_StartIteration_r") {
                EXPECT_TRUE(IterationStopped()) << "whatever failed, the tester stops";
            }
        }
    }
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
