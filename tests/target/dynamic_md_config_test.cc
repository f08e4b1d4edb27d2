#include <gtest/gtest.h>

#include <vector>

#include "dynamic_test_support.h"
#include "quorsim/control.h"
#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::DynamicPhoneTest;
using target_testing::LinesWith;

constexpr const char* kV9Count = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r";
constexpr const char* kV9Data = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r";
constexpr const char* kV8Count = "QUOR_MMRf_EN_Dynamic_Query_V8_DQ_cnt_r";
constexpr const char* kV8Data = "QUOR_MMRf_EN_Dynamic_Query_V8_DQ_data_r";
constexpr const char* kEtDpdCount = "QUOR_MMRf_EN_QueryEtDpd_V8_DQ_cnt_r";
constexpr const char* kEtDpdData = "QUOR_MMRf_EN_QueryEtDpd_V8_DQ_data_r";

class DynamicConfig : public DynamicPhoneTest {};

TEST_F(DynamicConfig, ElvaLoadsTheWholeSetOnceAndServesLaterIdsWithoutACommand) {
    quorsim::dynamic::UseElvaPhone(Id());
    std::vector<MMTST_TRX_BAND_INFO_T> bands;
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 0, &bands));
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[3].band, 29);
    EXPECT_EQ(bands[3].rxOnly, 1);
    std::vector<MMTST_VERIFY_IDX_INFO_V9_T> tx;
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 1, &tx));
    ASSERT_EQ(tx.size(), 4u);
    EXPECT_EQ(tx[1].cid, 101);
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 1, &tx));
    EXPECT_EQ(Sent(kV9Count), 1u);
    EXPECT_EQ(Sent(kV9Data), 1u);
    // A record type of another size than the id's rows is refused.
    std::vector<MMTST_TRX_BAND_INFO_T> wrong;
    EXPECT_FALSE(QueryLteDynamicMdConfig(Handle(), 1, &wrong));
}

TEST_F(DynamicConfig, GateAnswersFalseWithoutGenerationOrCapabilityBit) {
    struct Case {
        const char* name;
        uint32_t lteGeneration;
        bool bit;
    };
    for (const Case& c : {Case{"generation 5", 5, true}, Case{"generation 7 without bit", 7, false},
                          Case{"generation 6 without bit", 6, false}}) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        handle_->ResetTargetInfo();
        quorsim::dynamic::UseElvaPhone(Id());
        quorsim::capability::SetLteCalibrationItem(Id(), 22,
                                                   quorsim::capability::Capable(c.lteGeneration));
        if (!c.bit) {
            quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportEnDynamicQueryCfgV8, 0);
            quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportEnDynamicQueryCfgV9, 0);
        }
        std::vector<MMTST_TRX_BAND_INFO_T> bands;
        EXPECT_FALSE(QueryLteDynamicMdConfig(Handle(), 0, &bands));
        EXPECT_FALSE(QueryNrDynamicMdConfig(Handle(), 0, &bands));
        EXPECT_EQ(Handle().GetTargetHelpers().Find<CQuorGetMMRfDynamicMdConfigHelper>(
                      "dynamic-md-config-0"),
                  nullptr);
        EXPECT_EQ(Sent(kV9Count) + Sent(kV8Count), 0u);
    }
}

TEST_F(DynamicConfig, GenerationMapping) {
    struct Case {
        uint32_t rat;
        uint8_t in;
        bool ok;
        uint8_t out;
    };
    for (const Case& c : {Case{0, 6, true, 6}, Case{0, 8, true, 0}, Case{1, 2, true, 6},
                          Case{1, 3, true, 7}, Case{1, 4, true, 0}, Case{2, 3, false, 3}}) {
        uint8_t generation = c.in;
        EXPECT_EQ(MapDynamicConfigGeneration(c.rat, generation), c.ok);
        EXPECT_EQ(generation, c.out) << c.rat << "/" << int(c.in);
    }
}

TEST_F(DynamicConfig, V9OverCountFailsWithoutAnExceptionAndIsAskedAgainLater) {
    quorsim::dynamic::UseElvaPhone(Id());
    Edit([](quorsim::dynamic::DynamicProfile& p) { p.v9OverCount[0][5] = 2; });
    std::vector<MMTST_TX_RX_VERIFY_INFO_V9_T> pairs;
    bool result = true;
    EXPECT_NO_THROW(result = QueryLteDynamicMdConfig(Handle(), 5, &pairs));
    EXPECT_FALSE(result);
    EXPECT_EQ(LinesWith("The return count for bit5(4) is larger than expexted(2)."), 1u);
    EXPECT_EQ(LinesWith("Get dynamic configuration failed."), 1u);

    // The counts stay known; the next request loads only its own id.
    Edit([](quorsim::dynamic::DynamicProfile& p) { p.v9OverCount[0].clear(); });
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 5, &pairs));
    EXPECT_EQ(pairs.size(), 2u);
    EXPECT_EQ(Sent(kV9Count), 1u);
    EXPECT_EQ(Sent(kV9Data), 2u);
}

// The calibration-data type map reads keys 0, 1 and 4; a key the phone does not list is 0,
// other keys are passed over, and a failed query answers false instead of a plain map.
TEST_F(DynamicConfig, TheCalibrationDataTypeMapReadsItsThreeKeys) {
    quorsim::dynamic::UseElvaPhone(Id());
    quorsim::dynamic::SetCalDataTypeMap(Id(), 0, {{7, 8}, {1, 9}, {4, 11}, {2, 10}});
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
    profile.v9OverCount[0][26] = 1;
    quorsim::dynamic::SetProfile(Id(), profile);
    CalDataTypeMap map;
    EXPECT_FALSE(QueryCalDataTypeMap(Handle(), 0, &map));

    profile.v9OverCount[0].clear();
    quorsim::dynamic::SetProfile(Id(), profile);
    map.txBaseType = 99;
    ASSERT_TRUE(QueryCalDataTypeMap(Handle(), 0, &map));
    EXPECT_EQ(map.txBaseType, 0u);
    EXPECT_EQ(map.rxBaseType, 9u);
    EXPECT_EQ(map.tasTxType, 11u);
}

// The phone answers counts for ids it was not asked for; only the asked id is copied.
TEST_F(DynamicConfig, V9SingleIdLoadCopiesOnlyTheAskedId) {
    quorsim::dynamic::UseElvaPhone(Id());
    quorsim::failures::Inject({kV9Data, 1, 1, Id(), 9, "data lost"});
    std::vector<MMTST_VERIFY_IDX_INFO_V9_T> rx;
    EXPECT_FALSE(QueryLteDynamicMdConfig(Handle(), 2, &rx));
    EXPECT_EQ(LinesWith("Get MMRf dynamic configuration data failed."), 1u);
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 2, &rx));
    ASSERT_EQ(rx.size(), 3u);
    EXPECT_EQ(rx[2].band, 29);
    std::vector<MMTST_TRX_BAND_INFO_T> bands;
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 0, &bands));  // loaded by itself
    EXPECT_EQ(bands.size(), 4u);
    EXPECT_EQ(Sent(kV9Count), 1u);
    EXPECT_EQ(Sent(kV9Data), 3u);
}

TEST_F(DynamicConfig, DornLoadsEtDpdIdsOnRequestOnce) {
    quorsim::dynamic::UseDornPhone(Id());
    // lte_dpd_support version 5 adds ids 19 and 20 to the first load.
    std::vector<MMTST_TRX_BAND_INFO_T> bands;
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 0, &bands));
    EXPECT_EQ(bands.size(), 2u);
    EXPECT_EQ(Sent(kV8Count), 1u);
    EXPECT_EQ(Sent(kEtDpdCount), 1u);
    struct Twelve {
        uint8_t bytes[12];
    };
    std::vector<Twelve> dpd;
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 20, &dpd));
    ASSERT_EQ(dpd.size(), 1u);
    EXPECT_EQ(dpd[0].bytes[0], 0x20);
    EXPECT_EQ(Sent(kEtDpdData), 1u);

    // Without the DPD item, id 20 comes by its own ET/DPD pair, once.
    quorsim::journal::Clear();
    handle_->ResetTargetInfo();
    quorsim::capability::SetLteCalibrationItem(Id(), 14, 0);
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 0, &bands));
    EXPECT_EQ(Sent(kEtDpdCount), 0u);
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 20, &dpd));
    ASSERT_TRUE(QueryLteDynamicMdConfig(Handle(), 20, &dpd));
    EXPECT_EQ(dpd.size(), 1u);
    EXPECT_EQ(Sent(kEtDpdCount), 1u);
    EXPECT_EQ(Sent(kEtDpdData), 1u);
    EXPECT_EQ(Sent(kV8Data), 1u);
    // An LTE-only id is not kept for NR, and an NR-only one not for LTE.
    std::vector<MMTST_GetTxVerifyInfo_Element_V8_T> nrOnly;
    EXPECT_FALSE(QueryLteDynamicMdConfig(Handle(), 17, &nrOnly));
}

// A V8 first load asks for the RAT's fixed set and adds the DPD ids 19 and 20 or the ET ids 21
// and 22 only for an item that is valid with exactly the version the RAT names (LTE 5, NR 2).
TEST_F(DynamicConfig, V8FirstLoadAddsEtDpdIdsForTheirExactVersion) {
    struct Case {
        uint32_t rat;
        uint32_t dpd;  // LTE lte_dpd_support, NR dpd_support_info
        uint32_t et;   // LTE et_module_support, NR et_support_info
        const char* bitmapLine;
    };
    for (const Case& c : {
             Case{0, 0x15, 0, "rat = 0, queryBitmap = 799ffff (hex)"},
             Case{0, 0x17, 0, "rat = 0, queryBitmap = 799ffff (hex)"},
             Case{0, 0x14, 0, "rat = 0, queryBitmap = 781ffff (hex)"},
             Case{0, 0x19, 0, "rat = 0, queryBitmap = 781ffff (hex)"},
             Case{0, 0x11, 0, "rat = 0, queryBitmap = 781ffff (hex)"},
             Case{0, 0, 0x15, "rat = 0, queryBitmap = 7e1ffff (hex)"},
             Case{0, 0x15, 0x17, "rat = 0, queryBitmap = 7f9ffff (hex)"},
             Case{1, 0, 0, "rat = 1, queryBitmap = 7863fff (hex)"},
             Case{1, 0x9, 0, "rat = 1, queryBitmap = 79e3fff (hex)"},
             Case{1, 0xB, 0xB, "rat = 1, queryBitmap = 7fe3fff (hex)"},
             Case{1, 0x8, 0x5, "rat = 1, queryBitmap = 7863fff (hex)"},
             Case{1, 0xD, 0, "rat = 1, queryBitmap = 7863fff (hex)"},
         }) {
        SCOPED_TRACE(c.bitmapLine);
        TearDown();
        SetUp();
        quorsim::dynamic::UseDornPhone(Id());
        if (c.rat == 0) {
            quorsim::capability::SetLteCalibrationItem(Id(), 14, c.dpd);
            quorsim::capability::SetLteCalibrationItem(Id(), 6, c.et);
        } else {
            // The gate reads the handle's NR generation; the first load asks the phone.
            target_testing::UseNrGeneration(Id(), 2, {{5, c.dpd}, {6, c.et}});
        }
        std::vector<MMTST_TRX_BAND_INFO_T> bands;
        if (c.rat == 0) {
            QueryLteDynamicMdConfig(Handle(), 0, &bands);
        } else {
            QueryNrDynamicMdConfig(Handle(), 0, &bands);
        }
        EXPECT_EQ(LinesWith(c.bitmapLine), 1u);
        EXPECT_EQ(LinesWith("queryBitmap = "), 1u) << "one first load";
    }
}

// A V8 first load asks the phone for the RAT's capability once more, by an agent of its own;
// a failed query is the phone's error 4001 to the caller, and the load's counts stay: a later
// request loads its own id alone.
TEST_F(DynamicConfig, V8FirstLoadAsksThePhonesCapabilityAgainAndThrowsItsFailure) {
    struct Case {
        uint32_t rat;
        const char* command;
    };
    for (const Case& c : {Case{0, "QUOR_ERf_GetRfCapability_r"},
                          Case{1, "QUOR_NRf_GetRfCapability_r"}}) {
        SCOPED_TRACE(c.command);
        TearDown();
        SetUp();
        quorsim::dynamic::UseDornPhone(Id());
        if (c.rat == 1) {
            target_testing::UseNrGeneration(Id(), 2);
        }
        const auto query = [&](uint32_t id) {
            std::vector<MMTST_TRX_BAND_INFO_T> bands;
            return c.rat == 0 ? QueryLteDynamicMdConfig(Handle(), id, &bands)
                              : QueryNrDynamicMdConfig(Handle(), id, &bands);
        };
        quorsim::journal::Clear();
        quorsim::FailureSpec failure;
        failure.function = c.command;
        quorsim::failures::Inject(failure);
        try {
            query(0);
            ADD_FAILURE() << "a failed capability query must reach the caller";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
        }
        EXPECT_EQ(Sent(c.command), 1u);
        EXPECT_EQ(Sent(kV8Count) + Sent(kV8Data), 0u);
        // The next request is a single-id load: no capability query, only id 0 asked.
        quorsim::journal::Clear();
        EXPECT_TRUE(query(0));
        EXPECT_EQ(Sent(c.command), 0u);
        EXPECT_EQ(LinesWith("queryBitmap = 1 (hex)"), 1u);
        quorsim::failures::Clear();

        // A phone that answers: one capability query for the whole first load.
        TearDown();
        SetUp();
        quorsim::dynamic::UseDornPhone(Id());
        if (c.rat == 1) {
            target_testing::UseNrGeneration(Id(), 2);
        }
        quorsim::journal::Clear();
        EXPECT_TRUE(query(0));
        EXPECT_TRUE(query(0));
        EXPECT_EQ(Sent(c.command), 1u);
    }
}

// A V8 phone lists ids 14 to 16 for LTE only and 17 and 18 for NR only, and no id from 27 on;
// a V9 phone keeps only ids of the bitmap's first word. A request for an id the RAT does not
// list answers false, whether the first load or a later single-id load asks for it.
TEST_F(DynamicConfig, IdsOutsideTheRatsSetAnswerFalse) {
    struct Case {
        bool v9;
        uint32_t rat;
        uint32_t id;
        bool listed;
    };
    const std::vector<Case> cases = {
        {false, 0, 14, true},  {false, 0, 16, true},  {false, 0, 17, false}, {false, 0, 18, false},
        {false, 0, 27, false}, {false, 1, 14, false}, {false, 1, 16, false}, {false, 1, 17, true},
        {false, 1, 18, true},  {false, 1, 27, false}, {true, 0, 27, true},   {true, 0, 32, false}};
    for (const Case& c : cases) {
        for (const bool afterFirstLoad : {false, true}) {
            SCOPED_TRACE(testing::Message() << (c.v9 ? "V9" : "V8") << " rat " << c.rat << " id "
                                            << c.id << (afterFirstLoad ? " after" : " first"));
            TearDown();
            SetUp();
            if (c.v9) {
                quorsim::dynamic::UseElvaPhone(Id());
            } else {
                quorsim::dynamic::UseDornPhone(Id());
                target_testing::UseNrGeneration(Id(), 2);
            }
            std::vector<uint8_t> rows;
            uint32_t elementSize = 0;
            if (afterFirstLoad) {
                ASSERT_TRUE(QueryDynamicMdConfigRows(Handle(), c.rat, 0, &rows, &elementSize));
            }
            const bool answered =
                QueryDynamicMdConfigRows(Handle(), c.rat, c.id, &rows, &elementSize);
            EXPECT_EQ(answered, c.listed);
        }
    }
}

TEST_F(DynamicConfig, BandInfoLoadsOnceAndNeedsAVersion) {
    quorsim::dynamic::UseElvaPhone(Id());
    std::vector<MMTST_TRX_BAND_INFO_T> duplex;
    struct ScsCbw {
        uint8_t bytes[84];
    };
    std::vector<ScsCbw> scs;
    ASSERT_TRUE(QueryLteDynamicMdBandInfo(Handle(), 0, &duplex));
    ASSERT_TRUE(QueryLteDynamicMdBandInfo(Handle(), 1, &scs));
    EXPECT_EQ(duplex.size(), 1u);
    EXPECT_EQ(scs.size(), 2u);
    EXPECT_EQ(Sent("QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"), 1u);

    handle_->ResetTargetInfo();
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportExtraBandInfo, 0x1);
    EXPECT_FALSE(QueryNrDynamicMdBandInfo(Handle(), 0, &duplex));
    EXPECT_EQ(Sent("QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r"), 1u);
}

// The handle's list members take a generation code in the RAT's own numbering; the first call
// of a RAT creates its query object for the code mapped to the common scale, later codes are
// not used. Only the V8 (6) and V9 (7) objects can load: any other answers false without a
// phone command.
TEST_F(DynamicConfig, TheFirstListCallOfARatFixesItsGeneration) {
    struct Case {
        const char* name;
        uint32_t rat;
        uint8_t first;
        uint8_t later;
        uint8_t common;
        bool v8Phone;  // else a V9 phone with NR routes
    };
    const Case cases[] = {
        {"NR 2, then 3", 1, 2, 3, 6, true},  {"NR 3, then 2", 1, 3, 2, 7, false},
        {"NR 4", 1, 4, 3, 0, false},         {"LTE 8", 0, 8, 7, 0, false},
        {"LTE 5", 0, 5, 7, 5, false},        {"LTE 7, then 6", 0, 7, 6, 7, false},
        {"LTE 6, then 7", 0, 6, 7, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handle_->ResetTargetInfo();
        if (c.v8Phone) {
            quorsim::dynamic::UseDornPhone(Id());
            target_testing::UseNrGeneration(Id(), 2);  // its first load asks for the NR record
        } else {
            quorsim::dynamic::UseElvaPhone(Id());
            quorsim::dynamic::UseElvaNrRoutes(Id());
        }
        quorsim::journal::Clear();
        const auto list = [&](uint8_t generation, std::vector<MMTST_TRX_BAND_INFO_T>* out) {
            return c.rat == 0 ? GetLteDynamicMdConfigList(Handle(), 0, out, generation)
                              : GetNrDynamicMdConfigList(Handle(), 0, out, generation);
        };
        std::vector<MMTST_TRX_BAND_INFO_T> bands(1, MMTST_TRX_BAND_INFO_T{99, 0, 0});
        const bool first = list(c.first, &bands);
        const std::string name = c.rat == 0 ? "dynamic-md-config-0" : "dynamic-md-config-1";
        const auto* helper =
            Handle().GetTargetHelpers().Find<CQuorGetMMRfDynamicMdConfigHelper>(name);
        ASSERT_NE(helper, nullptr);
        EXPECT_EQ(helper->Generation(), c.common);
        list(c.later, &bands);
        EXPECT_EQ(Handle().GetTargetHelpers().Find<CQuorGetMMRfDynamicMdConfigHelper>(name),
                  helper);
        EXPECT_EQ(helper->Generation(), c.common);
        const size_t v8 = Sent(kV8Count) + Sent(kV8Data);
        const size_t v9 = Sent(kV9Count) + Sent(kV9Data);
        if (c.common != 6 && c.common != 7) {
            EXPECT_FALSE(first);
            EXPECT_EQ(v8 + v9, 0u);
            ASSERT_EQ(bands.size(), 1u);  // a false answer leaves the list as it was
            EXPECT_EQ(bands[0].band, 99);
            continue;
        }
        // The object speaks its own generation's commands, for the later code too.
        EXPECT_EQ(v8 > 0, c.common == 6);
        EXPECT_EQ(v9 > 0, c.common == 7);
        ASSERT_TRUE(first);
        EXPECT_TRUE(bands.empty() || bands[0].band != 99);
    }
}

// A query id that the loaded data does not hold is thrown at the list members; the gate its
// users call answers false and leaves their list as it was.
TEST_F(DynamicConfig, AnIdTheLoadedDataLacksIsThrownByTheMembersAndFalseAtTheGate) {
    quorsim::dynamic::UseElvaPhone(Id());
    std::vector<MMTST_TRX_BAND_INFO_T> rows(2, MMTST_TRX_BAND_INFO_T{7, 0, 0});
    // Id 40 is not among the 28 of the first load, nor stored by a load of its own.
    EXPECT_THROW(GetLteDynamicMdConfigList(Handle(), 40, &rows, 7), int);
    EXPECT_EQ(Sent(kV9Data), 1u);
    try {
        GetLteDynamicMdConfigList(Handle(), 40, &rows, 7);
        ADD_FAILURE() << "id 40 answered";
    } catch (int status) {
        EXPECT_EQ(status, 1);
    }
    EXPECT_EQ(Sent(kV9Data), 2u);  // the id stays not loaded and is asked for again
    bool answered = true;
    EXPECT_NO_THROW(answered = QueryLteDynamicMdConfig(Handle(), 40, &rows));
    EXPECT_FALSE(answered);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].band, 7);
    // A loaded id is served by the member as by the gate, without a command.
    quorsim::journal::Clear();
    ASSERT_TRUE(GetLteDynamicMdConfigList(Handle(), 0, &rows, 7));
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(Sent(kV9Count) + Sent(kV9Data), 0u);
}

// The band information: an id past the three loaded lists is no list (false, the out list
// kept); a failed first load answers false then and later, without a second load; each RAT has
// its own lists.
TEST_F(DynamicConfig, BandInfoAnswersNoListForAnAbsentIdAndKeepsEachRatApart) {
    constexpr const char* kCount = "QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r";
    quorsim::dynamic::UseElvaPhone(Id());
    quorsim::dynamic::UseElvaNrRoutes(Id());
    std::vector<MMTST_TRX_BAND_INFO_T> duplex;
    ASSERT_TRUE(QueryLteDynamicMdBandInfo(Handle(), 0, &duplex));
    const size_t loaded = duplex.size();
    bool absent = true;
    EXPECT_NO_THROW(absent = QueryLteDynamicMdBandInfo(Handle(), 3, &duplex));
    EXPECT_FALSE(absent);
    EXPECT_EQ(duplex.size(), loaded);
    EXPECT_EQ(Sent(kCount), 1u);
    // The NR lists are the NR phone's, by a query of their own.
    std::vector<MMTST_TRX_BAND_INFO_T> nr;
    ASSERT_TRUE(QueryNrDynamicMdBandInfo(Handle(), 0, &nr));
    EXPECT_EQ(Sent(kCount), 2u);
    const quorsim::dynamic::DynamicProfile phone = quorsim::dynamic::Profile(Id());
    const auto bytes = [](const std::vector<MMTST_TRX_BAND_INFO_T>& list) {
        const auto* first = reinterpret_cast<const uint8_t*>(list.data());
        return std::vector<uint8_t>(first, first + list.size() * sizeof(MMTST_TRX_BAND_INFO_T));
    };
    ASSERT_NE(phone.bandInfo[0].at(0), phone.bandInfo[1].at(0));
    EXPECT_EQ(bytes(duplex), phone.bandInfo[0].at(0));
    EXPECT_EQ(bytes(nr), phone.bandInfo[1].at(0));

    handle_->ResetTargetInfo();
    quorsim::journal::Clear();
    quorsim::failures::Inject({kCount, 1, 1, Id(), 9, "no band info"});
    duplex.assign(1, MMTST_TRX_BAND_INFO_T{99, 0, 0});
    EXPECT_FALSE(QueryLteDynamicMdBandInfo(Handle(), 0, &duplex));
    bool answered = true;
    EXPECT_NO_THROW(answered = QueryLteDynamicMdBandInfo(Handle(), 0, &duplex));
    EXPECT_FALSE(answered);
    EXPECT_NO_THROW(answered = QueryLteDynamicMdBandInfo(Handle(), 3, &duplex));
    EXPECT_FALSE(answered);
    EXPECT_EQ(Sent(kCount), 1u);
    ASSERT_EQ(duplex.size(), 1u);
    EXPECT_EQ(duplex[0].band, 99);

    // A valid capability of version 0 creates no query object.
    handle_->ResetTargetInfo();
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportExtraBandInfo, 0x1);
    EXPECT_FALSE(QueryLteDynamicMdBandInfo(Handle(), 0, &duplex));
    EXPECT_EQ(Handle().GetTargetHelpers().Find<CQuorGetMMRfDynamicMdBandInfoHelper>(
                  "dynamic-band-info-0"),
              nullptr);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
