// The generation-7 phone exchange of a round on hand-made records: the packed stream's layout
// and limits, the sorting of the phone's answers into the confirm's lists, what makes a
// confirm not answer its request, and the diversity merge.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fhc/round_confirm_v9.h"
#include "foundation/ports/captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

template <typename Record>
void AppendRecord(std::vector<uint8_t>* bytes, const Record& record) {
    // Grown then copied into: GCC 12's -O3 misreads an insert into an empty vector as an
    // overflow.
    const size_t at = bytes->size();
    bytes->resize(at + sizeof record);
    std::memcpy(bytes->data() + at, &record, sizeof record);
}

// A request of one Tx base unit (one block, Tx element 0 at 1,950 MHz) and one Rx base unit
// (one block, Rx element 0 at 2,140 MHz), Tx first.
class RoundConfirmV9Test : public ::testing::Test {
  protected:
    void SetUp() override {
        request = std::make_unique<MmrfFhcV9StartRequest>();
        confirm = std::make_unique<MmrfFhcV9StartConfirm>();
        request->rat = 0;
        request->verifyCount = 2;
        request->verify[0] = {kFhcTxBase, 0, 1, 10, 1, 0, 10000};
        request->verify[1] = {kFhcRxBase, 0, 1, 20, 1, 0, 0};
        request->txBaseBlock[0].band = 1;
        request->rxBaseBlock[0].stepCount[0] = 9;
        request->txElement[0].trxType = kFhcTxBase;
        request->txElement[0].verifyIndex = 10;
        request->txElement[0].frequencyKhz = 1950000;
        request->rxElement[0].trxType = kFhcRxBase;
        request->rxElement[0].verifyIndex = 20;
        request->rxElement[0].frequencyKhz = 2140000;
        request->elementCount = 2;
        request->order[0] = {0, 0, 0, 0, 0};
        request->order[1] = {1, 0, 0, 0, 0};
    }

    // The phone's answers to both elements, in request order.
    std::vector<uint8_t> Answers() const {
        std::vector<uint8_t> data;
        MmrfFhcV9TxReport tx{};
        tx.trxType = kFhcTxBase;
        tx.verifyIndex = 10;
        tx.detector[0] = 1234;
        tx.frequencyKhz = 1950000;
        AppendRecord(&data, tx);
        MmrfFhcV9RxReport rx{};
        rx.trxType = kFhcRxBase;
        rx.verifyIndex = 20;
        rx.rssi[0][0][0] = -1000;
        rx.rssi[1][1][8] = -2000;
        rx.frequencyKhz = 2140000;
        AppendRecord(&data, rx);
        return data;
    }

    bool Save(const std::vector<uint8_t>& data, uint32_t count) {
        MmrfFhcV9ConfirmHeader header{};
        header.status = 1;
        header.elementCount = count;
        return SaveDutResult(0, header, data.data(), data.size(), *request, confirm.get(), status);
    }

    std::unique_ptr<MmrfFhcV9StartRequest> request;
    std::unique_ptr<MmrfFhcV9StartConfirm> confirm;
    CQuorErrorStatus status;
};

// The stream is the verify entries, the blocks in the phone's type order, then the elements in
// request order; the header gives both lengths.
TEST_F(RoundConfirmV9Test, TheStreamCarriesVerifyEntriesBlocksAndElementsInOrder) {
    MmrfFhcV9RequestHeader header{};
    std::vector<uint8_t> data;
    ASSERT_TRUE(GenerateDutCommand(0, *request, &header, &data));
    const size_t blocks = sizeof(MmtstTxTpcV9Block) + sizeof(MmrfFhcV9RxBaseBlock);
    EXPECT_EQ(header.verifyBytes, 32u);
    EXPECT_EQ(header.verifyAndBlockBytes, 32u + blocks);
    EXPECT_EQ(header.verifyCount, 2u);
    EXPECT_EQ(header.elementCount, 2u);
    ASSERT_EQ(data.size(), 32u + blocks + sizeof(MmrfFhcV9TxElement) + sizeof(MmrfFhcV9RxElement));
    uint16_t band = 0;
    std::memcpy(&band, data.data() + 32, sizeof band);
    EXPECT_EQ(band, 1u);  // the Tx base block leads
    uint8_t rxSteps = 0;
    std::memcpy(&rxSteps, data.data() + 32 + sizeof(MmtstTxTpcV9Block), 1);
    EXPECT_EQ(rxSteps, 9u);
    MmrfFhcV9RxElement rx{};
    std::memcpy(&rx, data.data() + data.size() - sizeof rx, sizeof rx);
    EXPECT_EQ(rx.frequencyKhz, 2140000u);
}

// A stream that fills the phone's buffer exactly is packed; one element more is refused before
// anything is sent, and so are an element index outside its list and a block count beyond its
// type's area.
TEST_F(RoundConfirmV9Test, AStreamThatDoesNotFitOrPointsOutsideItsListsIsRefused) {
    MmrfFhcV9RequestHeader header{};
    std::vector<uint8_t> data;
    // 32 verify bytes, two Tx blocks (904), one Rx block (72), a Tx element (48) and 5,032 Rx
    // elements (60,384): 61,440 bytes.
    request->verify[0].blockCount = 2;
    for (size_t i = 2; i < 5033; ++i) {
        request->order[i] = {1, 0, 0, 0, 0};
    }
    request->elementCount = 5033;
    ASSERT_TRUE(GenerateDutCommand(0, *request, &header, &data));
    EXPECT_EQ(data.size(), kMmrfPeerBufferBytes);
    request->order[5033] = {1, 0, 0, 0, 0};
    request->elementCount = 5034;
    EXPECT_FALSE(GenerateDutCommand(0, *request, &header, &data));

    SetUp();
    request->order[1].rawIndex = static_cast<uint16_t>(kFhcV9RxElements);
    EXPECT_FALSE(GenerateDutCommand(0, *request, &header, &data));
    SetUp();
    request->verify[0].blockCount = static_cast<uint8_t>(kFhcV9TxBaseBlocks);
    request->verify[2] = {kFhcTxBase, 0, 1, 11, 1, 0, 10000};
    request->verifyCount = 3;
    EXPECT_FALSE(GenerateDutCommand(0, *request, &header, &data));
}

// The Rx-trigger stream is sized as the phone would receive it (16 bytes the entry, 12 bytes an
// Rx element): one that passes the buffer is refused naming its whole size, one below it packed.
TEST_F(RoundConfirmV9Test, AnRxTriggerStreamPastTheBufferNamesItsWholeSize) {
    const struct {
        uint32_t elements;
        bool fits;
        const char* line;
    } cases[] = {
        {5118, true, nullptr},  // 16 + 5118 x 12 = 61432
        {5200, false,
         "QUORCalibrationLibrary::CCalibrationCmdExecutor::GenerateDutCommand() failed. Data size "
         "(62416 bytes) is larger than MAX_PEER_BUF_SIZE 61440 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements);
        auto rxOnly = std::make_unique<MmrfFhcV9StartRequest>();
        rxOnly->verifyCount = 1;
        rxOnly->verify[0] = {kFhcRxBase, 0, 0, 20, 1, 0, 0};
        rxOnly->elementCount = c.elements;
        for (uint32_t k = 0; k < c.elements; ++k) {
            rxOnly->order[k] = {1, 0, 0, 0, 0};
        }
        FhcRoundContext context;
        MmrfFhcRxTriggerRequest parameter{};
        std::vector<uint8_t> data;
        CQuorErrorStatus status;
        testing_support::CapturedLog log;
        EXPECT_EQ(GenerateDutCommand(0, context, *rxOnly, &parameter, &data, status), c.fits);
        if (c.fits) {
            EXPECT_EQ(data.size(), 61432u);
        } else {
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, c.line), 1u);
        }
    }
}

// The trigger level goes at byte 28 and the offset at byte 30 of the trigger parameter, each
// times 32 in 16 bits: -1024 dBm is the lowest level that fits (0x8000), 1023 dBm the highest,
// 2047 dB the largest offset; one step past any of them would wrap, and the stream is refused.
TEST_F(RoundConfirmV9Test, TheTriggerLevelAndOffsetGoAsThirtySecondsOrTheStreamIsRefused) {
    const struct {
        int32_t levelDbm;
        uint16_t offsetDb;
        bool fits;
        uint8_t level[2];
        uint8_t offset[2];
    } cases[] = {
        {-1024, 0, true, {0x00, 0x80}, {0x00, 0x00}},
        {-1025, 0, false, {}, {}},
        {1023, 2047, true, {0xE0, 0x7F}, {0xE0, 0xFF}},
        {1024, 0, false, {}, {}},
        {-90, 2048, false, {}, {}},
        {-90, 3, true, {0xC0, 0xF4}, {0x60, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levelDbm);
        SCOPED_TRACE(c.offsetDb);
        auto rxOnly = std::make_unique<MmrfFhcV9StartRequest>();
        rxOnly->verifyCount = 1;
        rxOnly->verify[0] = {kFhcRxBase, 0, 0, 20, 1, 0, 0};
        rxOnly->elementCount = 1;
        rxOnly->order[0] = {1, 0, 0, 0, 0};
        FhcRoundContext context;
        context.m_triggerPowerLevel = static_cast<uint32_t>(c.levelDbm);
        context.m_triggerPowerOffset = c.offsetDb;
        MmrfFhcRxTriggerRequest parameter{};
        std::vector<uint8_t> data;
        CQuorErrorStatus status;
        ASSERT_EQ(GenerateDutCommand(0, context, *rxOnly, &parameter, &data, status), c.fits);
        if (!c.fits) {
            continue;
        }
        uint8_t bytes[sizeof parameter];
        std::memcpy(bytes, &parameter, sizeof parameter);
        EXPECT_EQ(bytes[28], c.level[0]);
        EXPECT_EQ(bytes[29], c.level[1]);
        EXPECT_EQ(bytes[30], c.offset[0]);
        EXPECT_EQ(bytes[31], c.offset[1]);
    }
}

// Answers land in their type's list, in arrival order, each behind the request's index; the
// confirm then answers the request.
TEST_F(RoundConfirmV9Test, AnswersAreSortedIntoTheirListsAndAnswerTheRequest) {
    ASSERT_TRUE(Save(Answers(), 2));
    EXPECT_EQ(ConfirmCount(*confirm, kFhcTxBase), 1u);
    EXPECT_EQ(ConfirmCount(*confirm, kFhcRxBase), 1u);
    EXPECT_EQ(confirm->txBase[0].rawIndex, 0u);
    MmrfFhcV9RxReport rx{};
    std::memcpy(&rx, &confirm->rxBase[0], sizeof rx);
    EXPECT_EQ(rx.verifyIndex, 20u);
    EXPECT_EQ(rx.rssi[0][0][0], -1000);
    EXPECT_EQ(rx.rssi[1][1][8], -2000);
    EXPECT_EQ(rx.frequencyKhz, 2140000u);
    EXPECT_TRUE(CheckDutReqCnfV9(0, *request, *confirm));
}

// A TAS Rx answer goes to the eighth counter and its own list (the record's layout: counters
// from byte 136, the TAS Rx list at 3,950,720, an entry the request index, two bytes of padding
// and the 16 payload bytes).
TEST_F(RoundConfirmV9Test, ATasRxAnswerTakesItsOwnCounterAndList) {
    request->rxElement[1].trxType = kFhcRxTas;
    request->rxElement[1].verifyIndex = 30;
    request->rxElement[1].frequencyKhz = 2150000;
    request->order[2] = {1, 0, 0, 0, 1};
    request->elementCount = 3;
    std::vector<uint8_t> data = Answers();
    const uint32_t type = kFhcRxTas;
    const uint8_t* typeBytes = reinterpret_cast<const uint8_t*>(&type);
    data.insert(data.end(), typeBytes, typeBytes + 4);
    for (uint8_t b = 1; b <= 16; ++b) {
        data.push_back(b);
    }
    ASSERT_TRUE(Save(data, 3));
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(confirm.get());
    const auto u32At = [&](size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, raw + at, sizeof value);
        return value;
    };
    // tx_base, tx_tas, tx_apt2_base, tx_apt2_tas, rx_base, rx_lmhb, rx_cb, rx_tas, ...
    const uint32_t expected[12] = {1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0};
    for (size_t c = 0; c < 12; ++c) {
        EXPECT_EQ(u32At(136 + 4 * c), expected[c]) << "counter " << c;
    }
    uint16_t rawIndex = 0;
    std::memcpy(&rawIndex, raw + 3950720, sizeof rawIndex);
    EXPECT_EQ(rawIndex, 1u);
    for (size_t b = 0; b < 16; ++b) {
        EXPECT_EQ(raw[3950724 + b], b + 1) << "payload byte " << b;
    }
}

// One answer short: the totals differ. Both answers but one of another type than its request
// element: 4005. More answers claimed than asked, or answers past the data: 4005 before any
// is read.
TEST_F(RoundConfirmV9Test, AConfirmThatDoesNotAnswerTheRequestIsCaught) {
    std::vector<uint8_t> data = Answers();
    ASSERT_TRUE(Save(data, 1));
    EXPECT_FALSE(CheckDutReqCnfV9(0, *request, *confirm));

    std::vector<uint8_t> swapped(data.begin() + sizeof(MmrfFhcV9TxReport), data.end());
    swapped.insert(swapped.end(), data.begin(), data.begin() + sizeof(MmrfFhcV9TxReport));
    try {
        Save(swapped, 2);
        FAIL() << "swapped answers were taken";
    } catch (const CQuorErrorStatus& failure) {
        EXPECT_EQ(failure.GetCode(), 4005);
        EXPECT_STREQ(failure.GetDetail(), "Mismatch unit type");
    }
    // A third whole answer the request never asked for: refused though the data holds it.
    {
        std::vector<uint8_t> three = data;
        three.insert(three.end(), data.begin(), data.begin() + sizeof(MmrfFhcV9TxReport));
        try {
            Save(three, 3);
            FAIL() << "an answer past the request was taken";
        } catch (const CQuorErrorStatus& failure) {
            EXPECT_EQ(failure.GetCode(), 4005);
            EXPECT_STREQ(failure.GetDetail(), "Mismatch unit type");
        }
    }
    for (const auto& [bytes, count] :
         {std::pair<size_t, uint32_t>{data.size(), 3}, {data.size() - 1, 2}}) {
        std::vector<uint8_t> cut(data.begin(), data.begin() + static_cast<long>(bytes));
        try {
            Save(cut, count);
            FAIL() << count << " answers in " << bytes << " bytes were taken";
        } catch (const CQuorErrorStatus& failure) {
            EXPECT_EQ(failure.GetCode(), 4005);
        }
    }
}

// A list with fewer answers than the request has elements of its type is named by its own
// counter, the lists checked in the phone's stream order (the Tx base list before the Rx one).
TEST_F(RoundConfirmV9Test, AListShortOfItsElementsIsNamedByItsCounter) {
    struct Case {
        std::vector<uint32_t> emptied;  // counter slots
        std::string line;
    };
    const std::vector<Case> cases = {
        {{4}, "Missing cnf data, rx_base_elm_raw_cnt (REQ, CNF) = (1, 0)"},
        {{0}, "Missing cnf data, tx_base_elm_raw_cnt (REQ, CNF) = (1, 0)"},
        {{4, 0}, "Missing cnf data, tx_base_elm_raw_cnt (REQ, CNF) = (1, 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        confirm = std::make_unique<MmrfFhcV9StartConfirm>();
        ASSERT_TRUE(Save(Answers(), 2));
        for (const uint32_t slot : c.emptied) {
            confirm->count[slot] = 0;
        }
        testing_support::CapturedLog log;
        EXPECT_FALSE(CheckDutReqCnfV9(0, *request, *confirm));
        std::vector<std::string> errors;
        for (const auto& line : log.Lines()) {
            if (line.level == LOG_LEVEL_ERROR) {
                errors.push_back(line.text);
            }
        }
        EXPECT_EQ(errors, std::vector<std::string>{c.line});
    }
}

// The second iteration's diversity readings replace the first's; its main ones do not.
TEST_F(RoundConfirmV9Test, TheDiversityIterationMergesItsPathOnly) {
    ASSERT_TRUE(Save(Answers(), 2));
    auto second = std::make_unique<MmrfFhcV9StartConfirm>();
    std::memcpy(second.get(), confirm.get(), sizeof *second);
    MmrfFhcV9RxReport rx{};
    std::memcpy(&rx, &second->rxBase[0], sizeof rx);
    rx.rssi[0][0][0] = -1;
    rx.rssi[1][0][0] = -3000;
    rx.rssi[1][1][8] = -4000;
    std::memcpy(&second->rxBase[0], &rx, sizeof rx);
    MergeRxdResultV9(0, confirm.get(), *second);
    std::memcpy(&rx, &confirm->rxBase[0], sizeof rx);
    EXPECT_EQ(rx.rssi[0][0][0], -1000);
    EXPECT_EQ(rx.rssi[1][0][0], -3000);
    EXPECT_EQ(rx.rssi[1][1][8], -4000);
    EXPECT_EQ(rx.frequencyKhz, 2140000u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
