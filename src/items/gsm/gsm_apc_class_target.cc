// CGSMApcClass: how the working ramp tables reach the phone (the live table, the NVRAM ramp
// and inter-slot records, one TX data record) with their packed DC offsets, and the GMSK
// wanted powers and inter-slot profiles that travel with them.

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/base/nvram_record_access.h"
#include "items/gsm/gsm_apc_class.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kRampTableTimeoutMs = 1000;
constexpr unsigned int kNvramWriteTimeoutMs = 3000;
constexpr unsigned int kWantedPowerTimeoutMs = 30000;
constexpr unsigned int kTwoDcOffsetTimeoutMs = 10000;
constexpr uint32_t kInterSlotRampCapability = 0x2;
constexpr const char kDefaultInterSlotProfile[] = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

// The section of a band's inter-slot ramp profile, by band 0 to 4.
constexpr const char* kInterSlotSections[kGsmBandCount] = {
    "", "GSM850 inter slot ramp", "GSM900 inter slot ramp", "DCS1800 inter slot ramp",
    "PCS1900 inter slot ramp"};

std::string InterSlotSection(uint32_t band) {
    return band < kGsmBandCount ? kInterSlotSections[band] : "";
}

}  // namespace

GsmSubbandEntry* CGSMApcClass::SubbandEntryOf(GsmRampTable* table, size_t j) {
    if (j < kGsmSubbandCount) {
        return &table->subbands[j];
    }
    static_assert(sizeof table->subbandTail == sizeof(GsmSubbandEntry), "twelfth entry");
    return reinterpret_cast<GsmSubbandEntry*>(table->subbandTail);
}

uint32_t CGSMApcClass::PackLowestPowerWord(uint32_t band) const {
    RampHeaderWord word;
    word.apcDcOffset = m_apcDcOffset[band];
    if (m_twoApcDcOffset) {
        word.upper = m_lowApcDcOffset[band];
        word.lowest = static_cast<uint32_t>(m_minimumPower[band]);
    } else {
        word.lowest = IsGsmLowBand(band) ? 5u : 0u;
    }
    return word.Pack();
}

void CGSMApcClass::PrepareRampTableForTarget(uint32_t band, GsmRampTable* table) const {
    *table = m_txBlocks[band];
    if (IsGsmLowBand(band)) {
        RepeatLowestLevelInLastPlace(table->levelDac);
    }
    table->packed = PackLowestPowerWord(band);
    for (size_t j = 0; j < kGsmRampSubbandEntries; ++j) {
        GsmSubbandEntry* entry = SubbandEntryOf(table, j);
        entry->midLevel = static_cast<uint16_t>(GetGsmNominalPowerByPcl(band, entry->midLevel));
    }
}

void CGSMApcClass::REQ_RfSetRampTable2(uint32_t band) {
    Log(ICalibrationInterface::GetHandleId(), "CGSMApcClass::REQ_RfSetRampTable2");
    SendRampTable(band);
}

void CGSMApcClass::SendRampTable(uint32_t band) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    GsmRampTable table{};
    PrepareRampTableForTarget(band, &table);
    // The item's own table keeps its PCL mid levels; only the word follows the transfer.
    m_txBlocks[band].packed = table.packed;
    if (IsGsmLowBand(band)) {
        RepeatLowestLevelInLastPlace(m_txBlocks[band].levelDac);
    }
    Calls().QUOR_Rf_SetRampTable_r(static_cast<int>(id), kRampTableTimeoutMs, band, &table);
}

void CGSMApcClass::ComposeRampDataParam(GsmTxDataRecord* record) {
    Log(ICalibrationInterface::GetHandleId(), "CGSMApcClass::ComposeRampDataParam()");
    const bool twoOffsets = m_twoApcDcOffset;
    // The TX data record always carries both DC offsets.
    m_twoApcDcOffset = true;
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        if (IsGsmLowBand(band)) {
            RepeatLowestLevelInLastPlace(m_txBlocks[band].levelDac);
        }
        PrepareRampTableForTarget(band, &record->blocks[band - 1]);
        // The presence flags of the four GMSK blocks are the bytes of the first word.
        record->gmskRampPresent |= 1u << (8 * (band - 1));
    }
    m_twoApcDcOffset = twoOffsets;
}

void CGSMApcClass::FillOpenLoopTxpcTxData(GsmTxDataRecord* record) {
    record->txpcPresent = 1;
    record->txpcCalibrated = m_txpc.is_calibrated;
    record->txpcReferenceTemperature = static_cast<uint16_t>(m_txpc.referenceTemperature);
}

std::unique_ptr<uint8_t[]> CGSMApcClass::AllocRecord(const char* lid, uint32_t* length) {
    uint8_t* raw = nullptr;
    const QUOR_RESULT result =
        GetBufferForNvramOperation(ICalibrationInterface::GetHandleId(), lid, &raw, length);
    std::unique_ptr<uint8_t[]> buffer(raw);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_GetRecLen_r", result);
    }
    return buffer;
}

void CGSMApcClass::WriteNvramRecord(const char* lid, const uint8_t* buffer, uint32_t length,
                                    const char* refusedDetail) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    uint8_t status = 0;
    const QUOR_RESULT result =
        SendNvramRecordWrite(id, lid, 1, buffer, length, kNvramWriteTimeoutMs, &status);
    if (result != 0) {
        FailCommand("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", result);
    }
    if (status != 0) {
        if (refusedDetail != nullptr) {
            LogError(id, "%s", refusedDetail);
            m_errorStatus.SetError(4001, refusedDetail);
            throw m_errorStatus;
        }
        LogError(id, "QUOR_NVRAM_4Bytes_LID_Write_Ex_r(), sNVRAM_WriteCnf.status != 0");
        m_errorStatus.SetError(
            4001, ErrorDetailCommand("QUOR_NVRAM_4Bytes_LID_Write_Ex_r", status).c_str());
        throw m_errorStatus;
    }
}

void CGSMApcClass::WriteRampTablesToNvram() {
    WriteRampTableRecords();
    WriteGPRSInterSlotRampToNvram();
}

void CGSMApcClass::WriteRampTableRecords(const char* refusedDetail) {
    const int id = static_cast<int>(ICalibrationInterface::GetHandleId());
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band)) {
            continue;
        }
        const char* lid = kGsmRampTableRecord[band];
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> buffer = AllocRecord(lid, &length);
        GsmRampTable table{};
        PrepareRampTableForTarget(band, &table);
        if (IsGsmLowBand(band)) {
            RepeatLowestLevelInLastPlace(m_txBlocks[band].levelDac);
        }
        // The packed byte the compose answers is kept whether or not the compose succeeded.
        const auto keepPacked = [&] { m_txBlocks[band].packed = table.packed & 0xFFu; };
        Calls()
            .WithFailureAction([&](int32_t) { keepPacked(); })
            .QUOR_NVRAM_Compose_rampTable_r(id, &table, buffer.get(), length);
        keepPacked();
        WriteNvramRecord(lid, buffer.get(), length, refusedDetail);
    }
}

void CGSMApcClass::WriteGPRSInterSlotRampToNvram() {
    const int id = static_cast<int>(ICalibrationInterface::GetHandleId());
    Log(id, "CGSMApcClass::WriteGPRSInterSlotRampToNvram()");
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band) || !m_interSlotPresent[band]) {
            continue;
        }
        const std::string lid =
            std::string("NVRAM_EF_L1_INTERSLOT_RAMP_") + kGsmBandName[band] + "_LID";
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> buffer = AllocRecord(lid.c_str(), &length);
        Calls().QUOR_NVRAM_Compose_interRampData_r(id, m_interSlotProfile[band], buffer.get(),
                                                   length);
        WriteNvramRecord(lid.c_str(), buffer.get(), length);
    }
}

void CGSMApcClass::WriteApcDataToTarget() {
    if (!IsGgeItemBitSet(kGgeItemTxSetGetCmdSupport, 0)) {
        WriteRampTablesToNvram();
        return;
    }
    if (Owner().GetStartConfig().Flag(START_FLAG_GGE_FHC)) {
        return;
    }
    auto request = std::make_unique<GsmTxDataSetRequest>();
    ComposeRampDataParam(&request->data);
    SetTxData(request.get());
}

void CGSMApcClass::WriteAllApcDataToTarget() {
    if (!IsGgeItemBitSet(kGgeItemTxSetGetCmdSupport, 0)) {
        WriteRampTablesToNvram();
        // Closed-loop phones and phones that keep an open-loop TXPC record get it with
        // the ramps.
        if (HasCapabilityBits(kGgeCapabilityGmskClosedLoop | kGgeCapabilityTxpcRecord)) {
            WriteTxpcDataByNvramInterface();
        }
    } else if (!Owner().GetStartConfig().Flag(START_FLAG_GGE_FHC)) {
        auto request = std::make_unique<GsmTxDataSetRequest>();
        ComposeRampDataParam(&request->data);
        FillOpenLoopTxpcTxData(&request->data);
        SetTxData(request.get());
    }
    if (IsGgeItemBitSet(kGgeItemGmskWantedTxPower, 0)) {
        WriteTxWantedPower();
    }
}

void CGSMApcClass::WriteTxWantedPower() {
    const int id = static_cast<int>(ICalibrationInterface::GetHandleId());
    Log(id, "CGSMApcClass::WriteTxWantedPower()");
    RfSetGmskWantedTxPowerV8Req request{};
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        for (size_t level = 0; level < kGsmLevelCount; ++level) {
            request.wantedPower[band - 1][level] =
                static_cast<int16_t>(std::trunc(m_wantedPower[band][level] * 32.0));
        }
    }
    Calls().QUOR_Rf_SetGmskWantedTxPowerV8_r(id, kWantedPowerTimeoutMs, &request);
}

bool CGSMApcClass::QueryTwoApcDcOffsetSupport() {
    const int id = static_cast<int>(ICalibrationInterface::GetHandleId());
    unsigned char supported = 0;
    const QUOR_RESULT result = RecordingCalls().QUOR_Rf_QueryIfTwoApcDCOffsetSupport_r(
        id, kTwoDcOffsetTimeoutMs, &supported);
    if (result != 0) {
        return false;
    }
    return supported != 0;
}

void CGSMApcClass::ReadInterSlotRampProfiles() {
    if (!HasCapabilityBits(kInterSlotRampCapability)) {
        return;
    }
    TIniFile* ini = Owner().GetIni();
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const std::string section = InterSlotSection(band);
        m_interSlotPresent[band] =
            ini != nullptr && ini->KeyExists(section.c_str(), "inter slot ramp profile");
        if (!m_interSlotPresent[band]) {
            continue;
        }
        const std::vector<int32_t> profile =
            ConfigReader(ini, m_errorStatus)
                .IntegerList(InSection(gsm_rows::kInterSlotRamp, section.c_str()),
                             "inter slot ramp profile", kGsmInterSlotProfileSize,
                             kDefaultInterSlotProfile);
        std::memset(m_interSlotProfile[band], 0, kGsmInterSlotProfileSize);
        std::copy(profile.begin(), profile.end(), m_interSlotProfile[band]);
    }
}

void CGSMApcClass::WriteInterSlotRampProfiles() {
    TIniFile* result = Owner().GetCalibrationResult();
    if (result == nullptr) {
        return;
    }
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        if (!IsBandEnabled(band) || !m_interSlotPresent[band]) {
            continue;
        }
        std::string text;
        for (size_t k = 0; k < kGsmInterSlotProfileSize; ++k) {
            text += (k == 0 ? "" : ",") + std::to_string(m_interSlotProfile[band][k]);
        }
        const std::string section = InterSlotSection(band);
        result->WriteString(section.c_str(), "inter slot ramp profile", text.c_str());
        OutputRfChipId(result, section.c_str());
    }
}

}  // namespace QUORCalibrationLibrary
