#pragma once
// One generation-7 (V9) fast-hopping round of an LTE phone on DUT 0's bench, arranged by hand:
// the phone's packed request and the instrument's step list composed together, played, and
// the phone's answers and the instrument's measurements read back.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/instrument_fhc_records.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "platform/quor_core_mmrf_fhc_records.h"
#include "platform/quor_core_mmrf_fhc_v9_request_records.h"
#include "platform/sibling_calls.h"
#include "sim/mmrf_bench_link.h"
#include "sim/mmrf_exchange_tables.h"

namespace quorsim_test {

using namespace QUORCalibrationLibrary;  // the exchange's records

template <typename Record>
void AppendBytes(std::vector<std::uint8_t>* bytes, const Record& record) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(&record);
    bytes->insert(bytes->end(), begin, begin + sizeof record);
}

// One round: the phone's packed request and the instrument's step list, composed together.
class V9Round {
  public:
    explicit V9Round(std::uint16_t band = kMmrfBand, std::uint32_t bandwidthKhz = 10000)
        : m_band(band), m_bandwidthKhz(bandwidthKhz) {}

    void AddTx(std::uint16_t verifyIndex, std::uint32_t frequencyKhz,
               const std::vector<PaStep>& steps) {
        AppendBytes(&m_elements,
                    TxElement<MmrfFhcV9TxElement>(kFhcTxBase, verifyIndex, frequencyKhz, steps));
    }
    // A Tx element of another form: the 80-byte PD-extension or WEXA1 one (types 6 to 8), or
    // the APT2 one (types 10 and 11) on PA table `table`.
    void AddTxOfForm(std::uint32_t type, std::uint16_t verifyIndex, std::uint32_t frequencyKhz,
                     const std::vector<PaStep>& steps, std::uint8_t table = 0) {
        if (type == kFhcTxApt2Base || type == kFhcTxApt2Tas) {
            MmrfFhcV9TxApt2Element element{};
            element.base = TxElement<MmrfFhcV9TxElement>(type, verifyIndex, frequencyKhz, steps);
            element.table = table;
            AppendBytes(&m_elements, element);
        } else {
            AppendBytes(&m_elements,
                        TxElement<MmrfFhcV9TxPdExtElement>(type, verifyIndex, frequencyKhz, steps));
        }
    }
    // The bytes an answer of the element type takes in the confirm, its type word included.
    static std::size_t AnswerBytes(std::uint32_t type) {
        switch (type) {
            case kFhcRxBase:
            case kFhcRxWexa1Base:
                return sizeof(MmrfFhcV9RxReport);
            case kFhcRxTas:
                return sizeof(RxTasAnswer);
            case kFhcTxPdExt1Base:
            case kFhcTxPdExt1Tas:
            case kFhcTxWexa1Base:
                return 4 + 172;
            case kFhcTxApt2Base:
            case kFhcTxApt2Tas:
                return 4 + 96;
            default:
                return sizeof(MmrfFhcV9TxReport);
        }
    }

  private:
    // The element of a Tx form and its steps on the instrument, behind a switch.
    template <typename Element>
    Element TxElement(std::uint32_t type, std::uint16_t verifyIndex, std::uint32_t frequencyKhz,
                      const std::vector<PaStep>& steps) {
        AddVerify(type, verifyIndex, m_bandwidthKhz, sizeof(MmtstTxTpcV9Block));
        Element element{};
        element.trxType = type;
        element.paStepCount = static_cast<std::uint8_t>(steps.size());
        element.verifyIndex = verifyIndex;
        element.frequencyKhz = frequencyKhz;
        element.bandwidthKhz = m_bandwidthKhz;
        for (std::size_t s = 0; s < steps.size(); ++s) {
            element.paLevel[s] = steps[s].entry;
            element.prf[s] = steps[s].prf;
            txSteps.push_back(m_steps.size());
            m_steps.push_back(TxStepAt(frequencyKhz, steps[s].prf / 32.0));
        }
        AddSwitch();
        return element;
    }

  public:
    // The answer of a TAS Rx element: its two steps' RSSI per path, in one row.
#pragma pack(push, 1)
    struct RxTasAnswer {
        std::uint32_t trxType;
        std::uint8_t tasState;
        std::uint8_t block;
        std::uint16_t verifyIndex;
        std::int16_t rssi[kFhcRxPaths][1][kFhcRxTasSteps];
        std::uint32_t frequencyKhz;
    };
#pragma pack(pop)

    // A TAS Rx element whose block names its steps by their positions in the phone's TAS gain
    // list, each played at its cell power. Its block is the round's only one or follows blocks
    // of the kinds the phone reads before TAS Rx blocks.
    void AddRxTas(std::uint16_t verifyIndex, std::uint32_t frequencyKhz,
                  const std::vector<std::uint8_t>& positions, const std::vector<double>& cellDbm) {
        AddVerify(kFhcRxTas, verifyIndex, 0, sizeof(MmrfFhcV9RxTasBlock));
        MmrfFhcV9RxTasBlock block{};
        block.stepCount = static_cast<std::uint8_t>(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            block.stepIndex[i] = positions[i];
            block.dlPower[i] =
                static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32 * cellDbm[i])));
            m_steps.push_back(RxStepAt(frequencyKhz, cellDbm[i]));
        }
        std::memcpy(m_blocks.data() + m_blocks.size() - sizeof block, &block, sizeof block);
        AddSwitch();
        MmrfFhcV9RxElement element{};
        element.trxType = kFhcRxTas;
        element.verifyIndex = verifyIndex;
        element.frequencyKhz = frequencyKhz;
        AppendBytes(&m_elements, element);
    }

    void AddRx(std::uint16_t verifyIndex, std::uint32_t frequencyKhz) {
        AddVerify(kFhcRxBase, verifyIndex, 0, 72);
        MmrfFhcV9RxElement element{};
        element.trxType = kFhcRxBase;
        element.verifyIndex = verifyIndex;
        element.frequencyKhz = frequencyKhz;
        for (int mode = 0; mode < 2; ++mode) {
            for (int n = 0; n < 9; ++n) {
                m_steps.push_back(RxStepAt(frequencyKhz, CellPowerDbm(mode, n)));
            }
        }
        AddSwitch();
        AppendBytes(&m_elements, element);
    }

    std::vector<FhcInstrumentStep>& Steps() {
        return m_steps;
    }
    // Makes the element at a byte offset of the element data another kind.
    void SetElementType(std::size_t offset, std::uint32_t type) {
        std::memcpy(m_elements.data() + offset, &type, sizeof type);
    }

    // Configures the instrument, runs the phone's request and fetches the results.
    int Run(int handle) {
        FhcInstruction instruction{
            0, 1, {}, static_cast<std::int32_t>(m_steps.size()), m_steps.data()};
        configResult = platform::VANTIX_EN_FHC_Config_r(handle, &instruction);
        MmrfFhcV9RequestHeader header{};
        header.rat = 0;  // LTE
        header.verifyCount = static_cast<std::uint16_t>(m_verify.size() / 16);
        header.verifyBytes = static_cast<std::uint16_t>(m_verify.size());
        header.verifyAndBlockBytes = static_cast<std::uint16_t>(m_verify.size() + m_blocks.size());
        header.elementCount = m_elementCount;
        std::vector<std::uint8_t> data = m_verify;
        data.insert(data.end(), m_blocks.begin(), m_blocks.end());
        data.insert(data.end(), m_elements.begin(), m_elements.end());
        confirmData.assign(kMmrfPeerBufferBytes, 0);
        const int dut = platform::QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r(
            handle, 10000, &header, data.data(), static_cast<unsigned int>(data.size()), &confirm,
            confirmData.data(), static_cast<unsigned int>(confirmData.size()));
        if (dut != 0) {
            return dut;
        }
        fetchResult = FetchStepResults(handle, &instruction, &items);
        return 0;
    }

    // The answered element at a position of the confirm.
    template <typename Report>
    Report Answer(std::size_t position) const {
        std::size_t at = 0;
        for (std::size_t i = 0; i < position; ++i) {
            std::uint32_t type = 0;
            std::memcpy(&type, confirmData.data() + at, sizeof type);
            at += AnswerBytes(type);
        }
        Report report{};
        std::memcpy(&report, confirmData.data() + at, sizeof report);
        return report;
    }

    int configResult = -1;
    int fetchResult = -1;
    MmrfFhcV9ConfirmHeader confirm{};
    std::vector<std::uint8_t> confirmData;
    std::vector<FhcResultItem> items;
    std::vector<std::size_t> txSteps;  // positions of the Tx steps, in order

  private:
    void AddVerify(std::uint32_t type, std::uint16_t verifyIndex, std::uint32_t bandwidthKhz,
                   std::size_t blockBytes) {
        AppendBytes(&m_verify,
                    MmrfFhcV9VerifyEntry{type, 0, 1, verifyIndex, m_band, 0, bandwidthKhz});
        m_blocks.resize(m_blocks.size() + blockBytes, 0);
        ++m_elementCount;
    }
    void AddSwitch() {
        m_steps.push_back(SwitchStep());
    }

    std::uint16_t m_band;
    std::uint32_t m_bandwidthKhz;
    std::vector<std::uint8_t> m_verify;
    std::vector<std::uint8_t> m_blocks;
    std::vector<std::uint8_t> m_elements;
    std::vector<FhcInstrumentStep> m_steps;
    std::uint32_t m_elementCount = 0;
};

// Writes one LTE calibration-data unit (its multi-TRx unit header, then its blocks) to DUT 0's
// store; the write's answer.
template <typename UnitHeader, typename Block>
int StoreUnit(const UnitHeader& unit, const std::vector<Block>& blocks) {
    constexpr bool tx = std::is_same<UnitHeader, MultiTrxTxUnitHeader>::value;
    std::vector<std::uint8_t> buffer;
    AppendBytes(&buffer, unit);
    for (const Block& block : blocks) {
        AppendBytes(&buffer, block);
    }
    const MultiTrxCalDataHeader header{0,
                                       tx ? std::uint16_t{1} : std::uint16_t{0},
                                       tx ? std::uint16_t{0} : std::uint16_t{1},
                                       0,
                                       {}};
    MultiTrxCalDataConfirm confirm{};
    return platform::QUOR_MMRf_EN_SetMultiTRxCalData_r(
        0, 60000, &header, buffer.data(), static_cast<unsigned int>(buffer.size()), &confirm);
}

// The blocks DUT 0's store holds for one LTE unit (none when it holds nothing).
template <typename Block, typename UnitHeader>
std::vector<Block> ReadUnit(const UnitHeader& unit) {
    constexpr bool tx = std::is_same<UnitHeader, MultiTrxTxUnitHeader>::value;
    std::vector<std::uint8_t> records(kMmrfPeerBufferBytes, 0);
    const MultiTrxCalDataHeader header{0,
                                       tx ? std::uint16_t{1} : std::uint16_t{0},
                                       tx ? std::uint16_t{0} : std::uint16_t{1},
                                       0,
                                       {}};
    MultiTrxCalDataConfirm confirm{};
    if (platform::QUOR_MMRf_EN_GetMultiTRxCalData_r(
            0, 60000, &header, &unit, sizeof unit, &confirm, records.data(),
            static_cast<unsigned int>(records.size())) != 0) {
        return {};
    }
    UnitHeader answered{};
    std::memcpy(&answered, records.data(), sizeof answered);
    std::vector<Block> blocks(answered.blockCount);
    std::memcpy(blocks.data(), records.data() + sizeof answered, blocks.size() * sizeof(Block));
    return blocks;
}

}  // namespace quorsim_test
