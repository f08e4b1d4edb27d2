// Every call of the sibling libraries that fails leaves nothing a caller could take for an
// answer: each place it may write (every non-const pointer it is handed) is rewritten, zeroed,
// NaN or 0xFF as the control header promises, whatever the caller's buffer held before.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "quorsim/co_clock.h"
#include "quorsim/nsft.h"
#include "quorsim/wcn.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;

// Room behind every pointer, so that a call that clears a count of records before it fails
// stays inside it; only the first record is judged.
constexpr std::size_t kRoom = 1 << 16;
constexpr unsigned char kDirty = 0x5A;

// Records that carry pointers to the caller's own arrays, and the caller's own array pointers
// handed by address: handed in zeroed (their pointers null) and not judged here, as what they
// point at is the caller's.
template <typename T>
constexpr bool kCarriesCallerArrays =
    std::is_same_v<T, NVRAM_LID_READ_CNF_T> || std::is_same_v<T, ApNvramReadCnf> ||
    std::is_same_v<T, BtApNvramReadCnf> || std::is_same_v<T, QUOR_TX_ROUTE_LIST_DQ_DATA> ||
    std::is_same_v<T, PowerLimitTable> || std::is_same_v<T, FhcInstruction> ||
    std::is_same_v<T, FhcResult> || std::is_same_v<T, SfftListStepCmd> ||
    std::is_same_v<T, SfftListCmd> || std::is_same_v<T, LteSfftListResult> ||
    std::is_same_v<T, MMRfCarkitMapV7Data> || std::is_same_v<T, S_INSTRUMENT_START_RECORD> ||
    std::is_same_v<T, S_PSU_START_RECORD> || std::is_same_v<T, MmrfCaConfigV7DqData> ||
    std::is_same_v<T, NrFr2ListResults> || std::is_same_v<T, NrSfftListResult> ||
    std::is_same_v<T, MMTST_DQ_V8_DATA_T> || std::is_same_v<T, MMTST_DQ_V9_DATA_T> ||
    std::is_same_v<T, MMTST_BAND_INFO_DATA_T> || std::is_same_v<T, MMRfTestCmd_CddcInfoDataCnf> ||
    std::is_same_v<T, MMTST_TAS_VERIFY_DATA_T> || std::is_pointer_v<T>;

// Pointers that carry what the caller asks (a mode, a tone) and nothing back: the call reads
// them, its journal entry naming the value, and leaves them as they were.
struct CallerInput {
    const char* function;
    std::size_t parameter;
    const char* journalled;  // the journal field that names the value read
};
// The journalled value is the sweep's fill pattern read as the argument's type.
const CallerInput kCallerInputs[] = {
    {"QUOR_C2K_TxTone_r", 3, "tone=1515870810"},            // int
    {"QUOR_3Grf_ReplaceGainTableforCal_r", 2, "value=90"},  // unsigned char
    {"ZEB_UBIN_MODE_SETUP_r", 2, "value=23130"},            // unsigned short
    {"SP_QUOR_BT_SendHCICommand_r", 2, "opcode=0x5A5A"},    // the command record
};

const CallerInput* CallerInputOf(const char* function, std::size_t parameter) {
    for (const CallerInput& input : kCallerInputs) {
        if (std::strcmp(input.function, function) == 0 && input.parameter == parameter) {
            return &input;
        }
    }
    return nullptr;
}

struct Place {
    const unsigned char* bytes;
    std::size_t size;
};

struct Arguments {
    const char* function;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::vector<Place> outputs;
    std::vector<Place> inputs;

    template <typename T>
    T Make(std::size_t parameter) {
        if constexpr (std::is_pointer_v<T>) {
            using Pointee = std::remove_pointer_t<T>;
            if constexpr (std::is_function_v<Pointee>) {
                return nullptr;
            } else {
                std::size_t room = kRoom;
                if constexpr (!std::is_void_v<Pointee>) {
                    room = std::max(kRoom, 4 * sizeof(Pointee));
                }
                blocks.emplace_back(new unsigned char[room]);
                unsigned char* raw = blocks.back().get();
                constexpr bool written =
                    !std::is_const_v<Pointee> && !kCarriesCallerArrays<std::remove_cv_t<Pointee>>;
                std::memset(raw, written ? kDirty : 0, room);
                if constexpr (written && !std::is_void_v<Pointee>) {
                    const bool input = CallerInputOf(function, parameter) != nullptr;
                    (input ? inputs : outputs).push_back({raw, sizeof(Pointee)});
                }
                return reinterpret_cast<T>(raw);
            }
        } else {
            (void)parameter;
            if constexpr (std::is_unsigned_v<T>) {
                return T{1};  // a count of one, a time-out the failure never waits for
            } else {
                return T{};
            }
        }
    }
};

// Calls that answer into their own part of a record shared with another call (or with the
// caller): a failure rewrites that part and leaves the rest as it was, so only that part is
// judged here; what the rest keeps is tested with the call.
struct OwnedPart {
    const char* function;
    std::size_t begin;
    std::size_t end;
};
const OwnedPart kOwnedParts[] = {
    {"VANTIX_TDSCDMA_MeasureTPCForNSFT", 0, offsetof(TdscdmaNsftResult, phoneBerPct)},
    {"VANTIX_TDSCDMA_MeasureLBerForNSFT", offsetof(TdscdmaNsftResult, testerBerPct),
     sizeof(TdscdmaNsftResult)},
    {"VANTIX_TDSCDMA_FT_MeasureTPCForNSFT", 0, offsetof(TdscdmaNsftResult, phoneBerPct)},
    {"VANTIX_TDSCDMA_FT_MeasureLBerForNSFT", offsetof(TdscdmaNsftResult, testerBerPct),
     sizeof(TdscdmaNsftResult)},
    // The ILPC settings at the end of the area are the caller's, read by the fetch.
    {"VANTIX_WCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r", 0, kWcdmaListIlpcSettingsStart},
    // The band in the first byte is the caller's, written before the fetch.
    {"VANTIX_LTE_NSFT_2ULCCA_FetchResult_r", 1, sizeof(Lte2UlCcaInstResult)},
};

struct Outcome {
    int result = 0;
    std::size_t outputs = 0;
    std::size_t left = 0;  // outputs still holding the caller's bytes in part
    std::size_t inputs = 0;
    std::size_t inputsChanged = 0;  // caller inputs the call wrote into
};

bool HoldsOnlyTheCallersBytes(const Place& place) {
    return std::all_of(place.bytes, place.bytes + place.size,
                       [](unsigned char b) { return b == kDirty; });
}

template <typename... Params, std::size_t... Index>
Outcome CallWith(const char* function, int (*call)(Params...), std::index_sequence<Index...>) {
    std::size_t begin = 0;
    std::size_t end = SIZE_MAX;
    for (const OwnedPart& part : kOwnedParts) {
        if (std::strcmp(part.function, function) == 0) {
            begin = part.begin;
            end = part.end;
        }
    }
    Arguments arguments{function, {}, {}, {}};
    Outcome outcome;
    outcome.result = call(arguments.template Make<Params>(Index)...);
    outcome.outputs = arguments.outputs.size();
    for (const Place& place : arguments.outputs) {
        const unsigned char* first = place.bytes + std::min(begin, place.size);
        const unsigned char* last = place.bytes + std::min(end, place.size);
        if (std::find(first, last, kDirty) != last) {
            ++outcome.left;
        }
    }
    outcome.inputs = arguments.inputs.size();
    for (const Place& place : arguments.inputs) {
        outcome.inputsChanged += HoldsOnlyTheCallersBytes(place) ? 0 : 1;
    }
    return outcome;
}

template <typename... Params>
Outcome Call(const char* function, int (*call)(Params...)) {
    return CallWith(function, call, std::index_sequence_for<Params...>{});
}

// Calls that answer a text or a value carry their failure in it.
template <typename Result, typename... Params>
Outcome Call(const char*, Result (*)(Params...)) {
    return {};
}

struct Case {
    const char* function;
    Outcome (*call)();
};

#define QUORCORE_CALL(ret, name, params, args) {#name, [] { return Call(#name, &platform::name); }},
#define QUORAPP_CALL(ret, name, params, args) QUORCORE_CALL(ret, name, params, args)
#define INSTRUMENT_CALL(ret, name, params, args) QUORCORE_CALL(ret, name, params, args)
const Case kCases[] = {
#include "platform/sibling_calls.def"
};
#undef QUORCORE_CALL
#undef QUORAPP_CALL
#undef INSTRUMENT_CALL

// The calls not yet swept: each still leaves some of the caller's bytes when it fails. The
// list only shrinks: a call that leaves an output and is not here fails the test, and so does a
// call here that no longer does.
const std::set<std::string> kNotYetSwept = {};

// Calls that write a part of what the caller hands them: a record image of which they own
// some bytes, a table whose sub-band limits ask and whose weights answer, a result room the
// caller sizes. A failed one clears exactly its part, as far as the caller's room reaches, and
// keeps the rest; the sweep below cannot tell the parts apart and leaves these to their own cases.
constexpr std::size_t kImage = 4096;

template <typename Table, typename Result>
Result Blank(Result (*compose)(int, const Table*, unsigned char*, unsigned int),
             unsigned char* image, unsigned int length) {
    static const std::vector<unsigned char> zeros(kRoom, 0);
    return compose(0, reinterpret_cast<const Table*>(zeros.data()), image, length);
}

struct ImageCase {
    const char* function;
    std::size_t offset;  // of the bytes the call writes
    std::size_t size;
    int (*call)(unsigned char* image, unsigned int length);
};

#define FRONT_COMPOSE(name, size)                                                         \
    {                                                                                     \
#name, 0, size,                                                                   \
            [](unsigned char* b, unsigned int n) { return Blank(&platform::name, b, n); } \
    }
const ImageCase kImageCases[] = {
    FRONT_COMPOSE(QUOR_NVRAM_3G_Compose_pathlossData_r, sizeof(WcdmaRxPathLossRows)),
    FRONT_COMPOSE(QUOR_NVRAM_3G_Compose_pathlossRxdData_r, sizeof(WcdmaRxPathLossBand)),
    FRONT_COMPOSE(QUOR_NVRAM_3G_Compose_tempdacData_r, sizeof(TemperatureAdcTable)),
    FRONT_COMPOSE(QUOR_NVRAM_3G_Compose_txPaOctLevData_r, sizeof(WcdmaPaOctLevelData)),
    FRONT_COMPOSE(QUOR_NVRAM_3G_Compose_txdacData_B_r, sizeof(WcdmaTxDacRecord)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_AvgW_RFSpecialCoef_r, sizeof(RfSpecialCoefRecord)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_BBTXParameters_r, sizeof(BBTXParameters)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_ClosedLoopTXPC_r, sizeof(ClosedLoopTxpcTable)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_EPSK_interRampData_r, sizeof(EpskInterSlotRamp)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_EPSKtxPaOctLevData_r, sizeof(EpskPaOctLevelTable)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_TD_A_AFCData_r, sizeof(TdAfcData)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_TD_A_PathLossData_r, sizeof(TdscdmaPathLossData)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_TD_A_TempADC_r, sizeof(TemperatureAdcTable)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_TD_A_TxDacData_r, sizeof(TdscdmaTxDacRecord)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_TD_A_TxPdData_r, sizeof(TdscdmaTxPdRecord)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_Zarvotx_PaVbias_r, sizeof(PaVbiasTable)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_agcPathLoss_r, sizeof(GsmAgcPathLossTable)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_crystalAfcData_r,
                  sizeof(CrystalAfcTableEntry) * kCrystalAfcSteps),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_gainRf_r, sizeof(EdgeGainRfTable)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_interRampData_r, kGsmInterSlotProfileSize),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_lnaPathLoss_r, sizeof(GsmLnaPathLossTable)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_rampTable_r, sizeof(GsmTxBandBlock)),
    FRONT_COMPOSE(QUOR_NVRAM_Compose_temperatureADC_r, sizeof(TemperatureAdcTable)),
    // The PRACH table sits behind the record's four-byte header.
    {"QUOR_NVRAM_3G_Compose_PrachTxTempCompData_r", 4, sizeof(WcdmaPrachTempCompTable),
     [](unsigned char* b, unsigned int n) {
         return Blank(&platform::QUOR_NVRAM_3G_Compose_PrachTxTempCompData_r, b, n);
     }},
    // The IMEI record: eight BCD bytes and the two of the software version.
    {"QUOR_NVRAM_Compose_IMEISV_ex_r", 0, 10,
     [](unsigned char* b, unsigned int n) {
         const ImeiSvRecord record{};
         return platform::QUOR_NVRAM_Compose_IMEISV_ex_r(0, &record, b, n, 0);
     }},
    // The transmitter's trims at byte 148 of its record, by command and by compose.
    {"QUOR_Rf_AD6546_SetSpecialCoef_r", 148, sizeof(Ad6546TxCoefEncoded),
     [](unsigned char* b, unsigned int n) {
         const Ad6546TxCoefEncoded coefficients{};
         return platform::QUOR_Rf_AD6546_SetSpecialCoef_r(0, 1000, &coefficients, b, n);
     }},
    {"QUOR_NVRAM_Compose_ad6546tx_r", 148, sizeof(Ad6546TxCoefEncoded),
     [](unsigned char* b, unsigned int n) {
         return Blank(&platform::QUOR_NVRAM_Compose_ad6546tx_r, b, n);
     }},
    // A field of a record: the AFC record's inverse slope, bytes 4 to 7; the AP record's C0.
    {"QUOR_NVRAM_SetRecFieldValue_r", 4, 4,
     [](unsigned char* b, unsigned int n) {
         const std::uint32_t value = 7;
         return platform::QUOR_NVRAM_SetRecFieldValue_r(0, "NVRAM_EF_L1_AFCDATA_LID", "slopeInv", b,
                                                        n, &value, sizeof value);
     }},
    {"SP_QUOR_Wrapper_NVRAM_SetRecFieldValue", 4, 4,
     [](unsigned char* b, unsigned int n) {
         const std::uint32_t value = 7;
         return platform::SP_QUOR_Wrapper_NVRAM_SetRecFieldValue(quorsim::kGpsCoClockApLid, "C0", b,
                                                                 n, &value, sizeof value);
     }},
};
#undef FRONT_COMPOSE

TEST(FailedCallsTest, AFailedCallClearsItsPartOfTheCallersImageAndKeepsTheRest) {
    for (const ImageCase& c : kImageCases) {
        SCOPED_TRACE(c.function);
        // The whole record, and a room that ends inside the call's part.
        const unsigned int cut = static_cast<unsigned int>(c.offset + c.size / 2);
        for (const unsigned int length : {static_cast<unsigned int>(kImage), cut}) {
            quorsim::ResetBench();
            ASSERT_EQ(ConnectInstrument(0), 0);
            std::vector<unsigned char> image(kImage, kDirty);
            FailNextCall(c.function, 5);
            EXPECT_NE(c.call(image.data(), length), 0);
            const std::size_t end = std::min<std::size_t>(c.offset + c.size, length);
            for (std::size_t i = 0; i < kImage; ++i) {
                const bool owned = i >= c.offset && i < end;
                if (image[i] != (owned ? 0 : kDirty)) {
                    ADD_FAILURE() << "length " << length << ": byte " << i
                                  << (owned ? " of the call's part not cleared"
                                            : " of the caller's rest changed");
                    break;
                }
            }
        }
    }
    quorsim::ResetBench();
}

// The GSM and EDGE sub-band weights: the limits of each listed sub-band ask, its weight
// answers; a failed read clears the weights of the listed sub-bands and keeps the limits and
// every other byte of the caller's table.
template <typename Table, typename Entry, std::size_t N, typename Field>
void CheckSubbandWeightsCleared(const char* function,
                                int (*read)(int, unsigned int, unsigned int, Table*),
                                Entry (Table::*entries)[N], Field Entry::*weight,
                                std::int16_t unused) {
    SCOPED_TRACE(function);
    quorsim::ResetBench();
    ASSERT_EQ(ConnectInstrument(0), 0);
    Table table;
    std::memset(static_cast<void*>(&table), kDirty, sizeof table);
    constexpr std::size_t kListed = 3;
    for (std::size_t s = 0; s < N; ++s) {
        (table.*entries)[s].maxArfcn =
            s < kListed ? static_cast<std::int16_t>(60 + 30 * s) : unused;
    }
    Table expected = table;
    for (std::size_t s = 0; s < kListed; ++s) {
        (expected.*entries)[s].*weight = 0;
    }
    FailNextCall(function, 5);
    EXPECT_NE(read(0, 1000, 1, &table), 0);
    EXPECT_EQ(std::memcmp(&table, &expected, sizeof table), 0);
    quorsim::ResetBench();
}

TEST(FailedCallsTest, AFailedSubbandReadClearsTheWeightsOfTheListedSubbandsOnly) {
    CheckSubbandWeightsCleared("QUOR_Rf_GetTXPCSubbandCompensationGMSK_r",
                               &platform::QUOR_Rf_GetTXPCSubbandCompensationGMSK_r,
                               &GsmRampTable::subbands, &GsmSubbandEntry::weightA,
                               kGsmSubbandUnused);
    CheckSubbandWeightsCleared("QUOR_Rf_GetTXPCSubbandCompensationEPSK_r",
                               &platform::QUOR_Rf_GetTXPCSubbandCompensationEPSK_r,
                               &EpskRampTable::subband, &EpskSubband::highWeight,
                               kEpskSubbandUnused);
}

// The adjusted Tx power query: the count asks, the header answers and so do as many result
// entries as the count names and the caller's room holds; a room smaller than one entry holds
// none.
TEST(FailedCallsTest, AFailedAdjustedPowerQueryClearsTheHeaderAndTheEntriesItsRoomHolds) {
    const struct {
        const char* name;
        unsigned int room;
        std::size_t cleared;
    } cases[] = {
        {"room for three, two asked", 3 * sizeof(AdjustedTxPowerResultEntry), 2},
        {"room for one", sizeof(AdjustedTxPowerResultEntry), 1},
        {"room smaller than one entry", sizeof(AdjustedTxPowerResultEntry) - 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        ASSERT_EQ(ConnectInstrument(0), 0);
        unsigned int count = 2;
        const AdjustedTxPowerRequestEntry requests[2] = {};
        AdjustedTxPowerConfirmHeader header;
        std::memset(static_cast<void*>(&header), kDirty, sizeof header);
        AdjustedTxPowerResultEntry results[3];
        std::memset(static_cast<void*>(results), kDirty, sizeof results);
        FailNextCall("QUOR_MMRf_QueryAdjustedTxPowerInfo_r", 5);
        EXPECT_NE(platform::QUOR_MMRf_QueryAdjustedTxPowerInfo_r(
                      0, 1000, &count, requests, sizeof requests, &header, results, c.room),
                  0);
        EXPECT_EQ(count, 2u) << "what the caller asked stays";
        const auto* headerBytes = reinterpret_cast<const unsigned char*>(&header);
        EXPECT_TRUE(std::all_of(headerBytes, headerBytes + sizeof header,
                                [](unsigned char b) { return b == 0; }));
        const auto* bytes = reinterpret_cast<const unsigned char*>(results);
        const std::size_t clearedBytes = c.cleared * sizeof(AdjustedTxPowerResultEntry);
        EXPECT_TRUE(
            std::all_of(bytes, bytes + clearedBytes, [](unsigned char b) { return b == 0; }));
        EXPECT_TRUE(std::all_of(bytes + clearedBytes, bytes + sizeof results,
                                [](unsigned char b) { return b == kDirty; }));
    }
    quorsim::ResetBench();
}

// The list sequencers' confirm room is the caller's size: a failed start or report query
// clears every byte of that room and its reserved word, and not a byte past the room.
TEST(FailedCallsTest, AFailedListCommandClearsTheConfirmRoomItWasGivenAndNothingPastIt) {
    using Command = int (*)(unsigned short* reserved, unsigned char* confirm, unsigned int size);
    static const unsigned char kRequest[16] = {};
    static const unsigned short kTypes[1] = {0};
    const struct {
        const char* function;
        Command call;
    } cases[] = {
        {"QUOR_ERf_SfftListModeStart_V8_r",
         [](unsigned short* reserved, unsigned char* confirm, unsigned int size) {
             const SfftListHeader h{0, 1};
             return platform::QUOR_ERf_SfftListModeStart_V8_r(
                 0, 1000, &h, kRequest, sizeof kRequest, reserved, confirm, size);
         }},
        {"QUOR_NRf_Sfft_List_Mode_Start_V8_r",
         [](unsigned short* reserved, unsigned char* confirm, unsigned int size) {
             const SfftListHeader h{0, 1};
             return platform::QUOR_NRf_Sfft_List_Mode_Start_V8_r(
                 0, 1000, &h, kRequest, sizeof kRequest, reserved, confirm, size);
         }},
        {"QUOR_ERf_SfftListModeReportQuery_V9_r",
         [](unsigned short* reserved, unsigned char* confirm, unsigned int size) {
             return platform::QUOR_ERf_SfftListModeReportQuery_V9_r(0, 1000, kTypes, 1, reserved,
                                                                    confirm, size);
         }},
        {"QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r",
         [](unsigned short* reserved, unsigned char* confirm, unsigned int size) {
             return platform::QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r(0, 1000, kTypes, 1,
                                                                        reserved, confirm, size);
         }},
    };
    constexpr unsigned int kGiven = 96;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        quorsim::ResetBench();
        ASSERT_EQ(ConnectInstrument(0), 0);
        std::vector<unsigned char> buffer(2 * kGiven, kDirty);
        unsigned short reserved = 0x5A5A;
        FailNextCall(c.function, 5);
        EXPECT_NE(c.call(&reserved, buffer.data(), kGiven), 0);
        EXPECT_EQ(reserved, 0u);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + kGiven, [](unsigned char b) {
            return b == 0;
        })) << "the room given is the answer's";
        EXPECT_TRUE(std::all_of(buffer.begin() + kGiven, buffer.end(), [](unsigned char b) {
            return b == kDirty;
        })) << "past the room is the caller's";
    }
    quorsim::ResetBench();
}

// A failed list fetch, injected or refused for want of a started list, leaves each result of
// the caller's room unmeasured (NaN readings, nothing of the caller's bytes), as many as the
// instrument's list can hold Tx steps, and the count, the array and what lies past them as the
// caller handed them.
template <typename Result, typename Step>
void CheckFailedListFetchLeavesTheRoomUnmeasured(const char* function,
                                                 int (*fetch)(int, const SfftListCmd*, Result*)) {
    SCOPED_TRACE(function);
    const struct {
        const char* name;
        bool injected;
        std::uint32_t maxTxSteps;
        std::size_t unmeasured;  // of the three results the room is said to hold
    } cases[] = {
        {"injected failure", true, 100, 3},
        {"no list started", false, 100, 3},
        {"a room larger than the instrument's list", true, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        ASSERT_EQ(ConnectInstrument(0), 0);
        quorsim::NsftInstrumentLimits limits;
        limits.maxTxSteps = c.maxTxSteps;
        quorsim::nsft::SetInstrumentLimits(0, limits);
        std::vector<Step> steps(4);
        std::memset(static_cast<void*>(steps.data()), kDirty, steps.size() * sizeof(Step));
        Result result{3, steps.data()};
        SfftListCmd command;
        std::memset(static_cast<void*>(&command), 0, sizeof command);
        if (c.injected) {
            FailNextCall(function, 5);
        }
        EXPECT_NE(fetch(0, &command, &result), 0);
        EXPECT_EQ(result.stepCount, 3u);
        EXPECT_EQ(result.steps, steps.data());
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(&steps[k]);
            const bool dirty = std::any_of(bytes, bytes + sizeof(Step),
                                           [](unsigned char b) { return b == kDirty; });
            if (k < c.unmeasured) {
                EXPECT_FALSE(dirty) << "result " << k;
                EXPECT_TRUE(std::isnan(steps[k].powerDbm)) << "result " << k;
                EXPECT_TRUE(std::isnan(steps[k].obwMHz)) << "result " << k;
            } else {
                EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(Step),
                                        [](unsigned char b) { return b == kDirty; }))
                    << "result " << k << " is the caller's";
            }
        }
    }
    quorsim::ResetBench();
}

TEST(FailedCallsTest, AFailedListFetchLeavesTheCallersRoomUnmeasuredAndKeepsItsArray) {
    CheckFailedListFetchLeavesTheRoomUnmeasured<LteSfftListResult, LteSfftListTxResult>(
        "VANTIX_LTE_SFFT_List_FetchListMode_r", &platform::VANTIX_LTE_SFFT_List_FetchListMode_r);
    CheckFailedListFetchLeavesTheRoomUnmeasured<NrSfftListResult, NrSfftListTxResult>(
        "VANTIX_NRFR1_SFFT_List_FetchResult_r", &platform::VANTIX_NRFR1_SFFT_List_FetchResult_r);
}

// The calls judged by their own cases above, not by the sweep.
std::set<std::string> JudgedByTheirOwnCase() {
    std::set<std::string> names = {"QUOR_Rf_GetTXPCSubbandCompensationGMSK_r",
                                   "QUOR_Rf_GetTXPCSubbandCompensationEPSK_r",
                                   "QUOR_MMRf_QueryAdjustedTxPowerInfo_r"};
    for (const ImageCase& c : kImageCases) {
        names.insert(c.function);
    }
    return names;
}

TEST(FailedCallsTest, LeaveNoOutputWhateverTheBufferHeld) {
    std::string offenders;
    std::string mended;
    std::string inputsWritten;
    std::size_t swept = 0;
    std::size_t inputsJudged = 0;
    const std::set<std::string> ownCases = JudgedByTheirOwnCase();
    for (const Case& c : kCases) {
        quorsim::ResetBench();
        ASSERT_EQ(ConnectInstrument(0), 0);
        FailNextCall(c.function, 5);
        const Outcome outcome = c.call();
        if (ownCases.count(c.function) != 0) {
            continue;
        }
        if (outcome.result != 0 && outcome.inputs != 0) {
            ++inputsJudged;
            if (outcome.inputsChanged != 0) {
                inputsWritten += std::string(c.function) + "\n";
            }
        }
        if (outcome.outputs == 0 || outcome.result == 0) {
            continue;
        }
        ++swept;
        const bool listed = kNotYetSwept.count(c.function) != 0;
        if (outcome.left != 0 && !listed) {
            offenders += std::string(c.function) + "\n";
        } else if (outcome.left == 0 && listed) {
            mended += std::string(c.function) + "\n";
        }
    }
    quorsim::ResetBench();
    EXPECT_TRUE(offenders.empty()) << "a failed call leaves the caller's bytes:\n" << offenders;
    EXPECT_TRUE(mended.empty()) << "no longer leaves them; take it off the list:\n" << mended;
    EXPECT_TRUE(inputsWritten.empty()) << "a failed call wrote into what it was asked:\n"
                                       << inputsWritten;
    EXPECT_EQ(inputsJudged, std::size(kCallerInputs));
    // Most calls answer into a place of their own.
    EXPECT_GT(swept, 2 * kNotYetSwept.size());
}

// A call handed what it is asked by pointer reads it before it can fail: its journal entry
// names the value, whatever the failure.
TEST(FailedCallsTest, CallsHandedTheirRequestByPointerReadItBeforeFailing) {
    for (const CallerInput& input : kCallerInputs) {
        SCOPED_TRACE(input.function);
        quorsim::ResetBench();
        ASSERT_EQ(ConnectInstrument(0), 0);
        FailNextCall(input.function, 5);
        const auto found = std::find_if(std::begin(kCases), std::end(kCases), [&](const Case& c) {
            return std::strcmp(c.function, input.function) == 0;
        });
        ASSERT_NE(found, std::end(kCases));
        EXPECT_NE(found->call().result, 0);
        std::string fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::Entries()) {
            if (entry.function == input.function) {
                fields = entry.fields;
            }
        }
        EXPECT_NE(fields.find(input.journalled), std::string::npos) << fields;
    }
    quorsim::ResetBench();
}

// A failed V9 dynamic query leaves no counts, and the caller's array pointers as they were:
// they are the caller's, not the answer.
TEST(FailedCallsTest, AFailedDynamicQueryClearsItsCountsButKeepsTheCallersArrays) {
    quorsim::ResetBench();
    ASSERT_EQ(ConnectInstrument(0), 0);
    MMTST_DQ_V9_REQ_T request{};
    request.queryBitmap[0] = 0xFFFFFFFFu;
    std::vector<std::uint8_t> room(4096, kDirty);
    MMTST_DQ_V9_DATA_T data{};
    std::memset(data.counts, kDirty, sizeof data.counts);
    for (void*& array : data.arrays) {
        array = room.data();
    }
    FailNextCall("QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r", 5);
    EXPECT_NE(platform::QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r(0, 1000, &request, &data), 0);
    for (const std::uint32_t count : data.counts) {
        EXPECT_EQ(count, 0u);
    }
    for (void* array : data.arrays) {
        EXPECT_EQ(array, room.data());
    }
    EXPECT_TRUE(std::all_of(room.begin(), room.end(), [](std::uint8_t b) { return b == kDirty; }))
        << "the caller's arrays hold what they held";
    quorsim::ResetBench();
}

// So does a failed TAS verify-list query: its header cleared, the lists the caller's.
TEST(FailedCallsTest, AFailedTasVerifyQueryClearsItsHeaderButKeepsTheCallersLists) {
    quorsim::ResetBench();
    ASSERT_EQ(ConnectInstrument(0), 0);
    std::vector<std::uint8_t> room(4096, kDirty);
    MMTST_TAS_VERIFY_DATA_T data{};
    data.header = kDirty;
    for (std::uint8_t*& list : data.lists) {
        list = room.data();
    }
    FailNextCall("QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_data_r", 5);
    EXPECT_NE(platform::QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_data_r(0, 1000, 0, &data), 0);
    EXPECT_EQ(data.header, 0u);
    for (const std::uint8_t* list : data.lists) {
        EXPECT_EQ(list, room.data());
    }
    EXPECT_TRUE(std::all_of(room.begin(), room.end(), [](std::uint8_t b) { return b == kDirty; }));
    quorsim::ResetBench();
}

// A GPS command that fails leaves its confirm blank and is never answered: even a receiver
// that hands every reply still due over when the GPS closes calls the client back for none.
std::atomic<int> g_gpsReplies{0};
void CountGpsReply(const S_GPS_CMD_T*, unsigned int, void*) {
    ++g_gpsReplies;
}

TEST(FailedCallsTest, AFailedGpsCommandLeavesNoConfirmAndNoReply) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        quorsim::ResetBench();
        ASSERT_EQ(ConnectInstrument(0), 0);
        quorsim::wcn::Knobs knobs;
        knobs.gpsReplyDelayMs = 60000;
        knobs.gpsLateDelivery = 1;
        quorsim::wcn::SetKnobs(0, knobs);
        ASSERT_EQ(platform::SP_QUOR_GPS_Open_r(0, 12000), 0);
        const std::string body = "PKVR817,1";
        const std::string text = "$" + body + "*" + quorsim::wcn::NmeaChecksum(body) + "\r\n";
        S_GPS_CMD_T request{};
        std::memcpy(request.text, text.data(), text.size());
        request.length = static_cast<std::uint32_t>(text.size());
        S_GPS_CMD_T confirm;
        std::memset(&confirm, kDirty, sizeof confirm);
        g_gpsReplies = 0;
        if (fails) {
            FailNextCall("SP_QUOR_GPS_SendCommand_r", 5);
        }
        EXPECT_EQ(platform::SP_QUOR_GPS_SendCommand_r(0, 5000, &request, &confirm, &CountGpsReply,
                                                      nullptr),
                  fails ? 5 : 0);
        ASSERT_EQ(platform::SP_QUOR_GPS_Close_r(0, 12000), 0);
        EXPECT_EQ(g_gpsReplies.load(), fails ? 0 : 1);
        if (fails) {
            const S_GPS_CMD_T blank{};
            EXPECT_EQ(std::memcmp(&confirm, &blank, sizeof confirm), 0);
        }
    }
    quorsim::ResetBench();
}

}  // namespace
}  // namespace quorsim_test
