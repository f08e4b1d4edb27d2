#include "bench/model/simulated_phone.h"

#include <algorithm>
#include <cstring>

#include "bench/gsm/gsm_txiq_state.h"
#include "bench/model/identity_records.h"

namespace quorsim {

using QUORCalibrationLibrary::CDDC_RAT_ARRAY_COUNT;
using QUORCalibrationLibrary::GsmAgcPathLossTable;
using QUORCalibrationLibrary::GsmLnaPathLossTable;

void SimulatedPhone::Apply(const PhoneProfile& profile) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_profile = profile;
    m_connected = profile.attached && profile.connected;
    m_records.clear();
    m_notifications = 0;
    m_rf = PhoneRfState{};
    m_select1900 = false;
    m_dtPathFlag = false;
    m_lowPowerMode = false;
    m_epskRamp = {};
    m_gmskRamp = {};
    m_epskSubbands = {};
    m_gmskSubbands = {};
    m_txAfcDacOffset = {};
    m_gmskPacked = {};
    m_gmskPcl = 0;
    m_trackedAfcDac = 4096;
    m_gmskOnAir = false;
    m_lteAfc = {};
    m_mmC2kAfc = {};
    m_rxPathLoss = {};
    m_capId.reset();
    m_iq = IqSettings{};
    m_gmskWantedPower.clear();
}

PhoneProfile SimulatedPhone::Profile() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_profile;
}

QUOR_RESULT SimulatedPhone::ReadyForCommand() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_profile.attached) {
        return kQuorTargetNotAttached;
    }
    return m_connected ? kQuorOk : kQuorTargetNotConnected;
}

bool SimulatedPhone::IsConnected() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connected;
}

QUOR_RESULT SimulatedPhone::Connect() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_profile.attached) {
        return kQuorTargetNotAttached;
    }
    m_connected = true;
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::Disconnect() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connected = false;
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::QuerySupport(const char* functionName) const {
    if (functionName == nullptr) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_profile.supportedFunctions.count(functionName) != 0 ? kQuorOk
                                                                 : kQuorFunctionNotSupported;
}

std::uint32_t SimulatedPhone::C2kCapabilityFormat() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_profile.c2kCapabilityFormat;
}

const NvramRecordDefinition* SimulatedPhone::DefinitionLocked(const std::string& lid,
                                                              std::uint16_t recordIndex) const {
    const auto found = m_profile.nvramRecords.find(lid);
    if (found == m_profile.nvramRecords.end() || recordIndex == 0 ||
        recordIndex > found->second.recordCount) {
        return nullptr;
    }
    return &found->second;
}

QUOR_RESULT SimulatedPhone::RecordLength(const char* lid, std::uint32_t* length) const {
    if (lid == nullptr || length == nullptr) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const NvramRecordDefinition* definition = DefinitionLocked(lid, 1);
    if (definition == nullptr) {
        return kQuorUnknownRecord;
    }
    *length = definition->length;
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::ReadRecord(const NVRAM_LID_READ_REQ_T* request,
                                       NVRAM_LID_READ_CNF_T* confirm) const {
    if (request == nullptr || request->lid == nullptr || confirm == nullptr) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const NvramRecordDefinition* definition = DefinitionLocked(request->lid, request->recordIndex);
    if (definition == nullptr) {
        return kQuorUnknownRecord;
    }
    if (confirm->buffer == nullptr || confirm->length < definition->length) {
        return kQuorBufferTooSmall;
    }
    const auto stored = m_records.find(RecordKey(request->lid, request->recordIndex));
    if (stored != m_records.end()) {
        std::memcpy(confirm->buffer, stored->second.data(), stored->second.size());
    } else {
        std::memset(confirm->buffer, 0, definition->length);
    }
    confirm->recordIndex = request->recordIndex;
    confirm->status = kNvramStatusOk;
    confirm->length = definition->length;
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::WriteRecord(const NVRAM_LID_WRITE_REQ_T* request,
                                        NVRAM_LID_WRITE_CNF_T* confirm) {
    if (request == nullptr || request->lid == nullptr || confirm == nullptr ||
        (request->buffer == nullptr && request->length != 0)) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const NvramRecordDefinition* definition = DefinitionLocked(request->lid, request->recordIndex);
    if (definition == nullptr) {
        return kQuorUnknownRecord;
    }
    confirm->recordIndex = request->recordIndex;
    if (request->length != definition->length) {
        // The command goes through; the phone refuses the record.
        confirm->status = kNvramStatusLengthMismatch;
        return kQuorOk;
    }
    std::vector<std::uint8_t> bytes(request->buffer, request->buffer + request->length);
    ApplyRecordLocked(request->lid, bytes);
    m_records[RecordKey(request->lid, request->recordIndex)] = std::move(bytes);
    confirm->status = kNvramStatusOk;
    return kQuorOk;
}

std::optional<std::vector<std::uint8_t>> SimulatedPhone::Record(const std::string& lid,
                                                                std::uint16_t recordIndex) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const NvramRecordDefinition* definition = DefinitionLocked(lid, recordIndex);
    if (definition == nullptr) {
        return std::nullopt;
    }
    const auto stored = m_records.find(RecordKey(lid, recordIndex));
    if (stored == m_records.end()) {
        return std::vector<std::uint8_t>(definition->length, 0);
    }
    return stored->second;
}

bool SimulatedPhone::SetRecord(const std::string& lid, std::uint16_t recordIndex,
                               const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const NvramRecordDefinition* definition = DefinitionLocked(lid, recordIndex);
    if (definition == nullptr || bytes.size() != definition->length) {
        return false;
    }
    ApplyRecordLocked(lid, bytes);
    m_records[RecordKey(lid, recordIndex)] = bytes;
    return true;
}

QUOR_RESULT SimulatedPhone::CountIncompleteData(MMRfTestCmd_CddcInfoCountCnf* confirm) const {
    if (confirm == nullptr) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fill(std::begin(confirm->count), std::end(confirm->count), 0u);
    for (const CddcItem& item : m_profile.incompleteCalibrationData) {
        if (item.rat < CDDC_RAT_ARRAY_COUNT) {
            ++confirm->count[item.rat];
        }
    }
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::ListIncompleteData(const MMRfTestCmd_CddcInfoDataReq* request,
                                               MMRfTestCmd_CddcInfoDataCnf* confirm) const {
    if (request == nullptr || confirm == nullptr) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    std::uint32_t filled[CDDC_RAT_ARRAY_COUNT] = {};
    for (const CddcItem& item : m_profile.incompleteCalibrationData) {
        if (item.rat >= CDDC_RAT_ARRAY_COUNT || filled[item.rat] >= request->count[item.rat]) {
            continue;  // never beyond the room the caller named
        }
        if (confirm->entries[item.rat] == nullptr) {
            return kQuorInvalidArgument;
        }
        auto& entry = confirm->entries[item.rat][filled[item.rat]++];
        entry = {};
        entry.kind = item.kind;
    }
    return kQuorOk;
}

void SimulatedPhone::NotifyCalibrationComplete() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_notifications;
}

std::uint32_t SimulatedPhone::CalibrationCompleteNotifications() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notifications;
}

PhoneRfState SimulatedPhone::Rf() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rf;
}

void SimulatedPhone::SetRf(const PhoneRfState& state) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rf = state;
}

namespace {

constexpr const char* kGsmBandNames[kGsmBandCount] = {"GSM450", "GSM850", "GSM900", "DCS1800",
                                                      "PCS1900"};
constexpr std::size_t kRampLevelOffset = 4;  // after the header word
constexpr std::size_t kEpskSubbandOffset = 548;
// The TX AFC DAC offset is the last i16 of a GMSK ramp table.
constexpr std::size_t kTxAfcDacOffsetOffset = sizeof(QUORCalibrationLibrary::GsmTxBandBlock) - 2;

constexpr RecordField kRecordFields[] = {
    {"NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", "cap_id", 0, 4},
    {"NVRAM_EF_L1_AFCDATA_LID", "dacValue", 0, 2},
    {"NVRAM_EF_L1_AFCDATA_LID", "slopeInv", 4, 4},
    {"NVRAM_EF_UL1_AFCDAC_LID", "afcDacData.initDac", 0, 2},
    // The DC-DC levels that start the WCDMA Tx DAC record of each band.
    {"NVRAM_EF_UL1_TXDAC_BAND1_LID", "txdacData.pa_dc2dc", 0, 4},
    {"NVRAM_EF_UL1_TXDAC_BAND2_LID", "txdacData.pa_dc2dc", 0, 4},
    {"NVRAM_EF_UL1_TXDAC_BAND4_LID", "txdacData.pa_dc2dc", 0, 4},
    {"NVRAM_EF_UL1_TXDAC_BAND5_LID", "txdacData.pa_dc2dc", 0, 4},
    {"NVRAM_EF_UL1_TXDAC_BAND8_LID", "txdacData.pa_dc2dc", 0, 4},
    {"NVRAM_EF_UL1_AFCDAC_LID", "afcDacData.slope", 4, 4},
    {"NVRAM_EF_UL1_AFCCAP_LID", "afcCapData.cap_id", 0, 4},
    {"NVRAM_EF_ZEB_TL1_CAP_DATA_LID", "capId", 0, 4},
    {"NVRAM_EF_L1_CLOAD_FREQ_OFFSET_LID", "cload_freq_offset", 0, 4},
    // The open-loop marks sit behind the 244-byte closed-loop tables of the TXPC records.
    {"NVRAM_EF_L1_GMSK_TXPC_LID", "is_calibrated", 244, 1},
    {"NVRAM_EF_L1_GMSK_TXPC_LID", "temperature", 246, 2},
    {"NVRAM_EF_L1_EPSK_TXPC_LID", "is_calibrated", 244, 1},
    {"NVRAM_EF_L1_EPSK_TXPC_LID", "temperature", 246, 2},
    // The GPS co-clock record and the fixed-AFC switch (quorsim/co_clock.h).
    {"NVRAM_EF_GPS_CO_CLOCK_DATA_LID", "C0", 0, 4},
    {"NVRAM_EF_GPS_CO_CLOCK_DATA_LID", "C1", 4, 4},
    {"NVRAM_EF_GPS_CO_CLOCK_DATA_LID", "initU", 8, 4},
    {"NVRAM_EF_GPS_CO_CLOCK_DATA_LID", "lastU", 12, 4},
    {"NVRAM_EF_L1_RFSPECIALCOEF_LID", "RFSpecialCoef.rx.fixafc.fixafc_en", 696, 2},
};

std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset,
                           std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size && offset + i < bytes.size(); ++i) {
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

}  // namespace

int LnaStateForGain(std::int16_t gainEighthsDb) {
    const double gainDb = gainEighthsDb / 8.0;
    if (gainDb >= 75.0) {
        return 4;
    }
    if (gainDb >= 45.0) {
        return 0;
    }
    if (gainDb >= 20.0) {
        return 1;
    }
    return gainDb >= -10.0 ? 3 : 5;
}

namespace {

// The CAP ID fields of the crystal records of GSM, WCDMA and TD-SCDMA.
constexpr std::pair<const char*, const char*> kCapIdRecords[] = {
    {"NVRAM_EF_L1_CRYSTAL_CAPDATA_LID", "cap_id"},
    {"NVRAM_EF_UL1_AFCCAP_LID", "afcCapData.cap_id"},
    {"NVRAM_EF_ZEB_TL1_CAP_DATA_LID", "capId"},
};

}  // namespace

const RecordField* FindRecordField(const char* lid, const char* field) {
    if (lid == nullptr || field == nullptr) {
        return nullptr;
    }
    for (const RecordField& row : kRecordFields) {
        if (std::strcmp(row.lid, lid) == 0 && std::strcmp(row.field, field) == 0) {
            return &row;
        }
    }
    if (const RecordField* barcode = FindBarcodeRecordField(lid, field)) {
        return barcode;
    }
    return FindTxIqRecordField(lid, field);
}

void SimulatedPhone::ApplyRecordLocked(const std::string& lid,
                                       const std::vector<std::uint8_t>& bytes) {
    // The path-loss records carry the library's tables at their front.
    if (lid == kAgcPathLossLid && bytes.size() >= sizeof(GsmAgcPathLossTable)) {
        GsmAgcPathLossTable table;
        std::memcpy(&table, bytes.data(), sizeof table);
        for (std::size_t band = 0; band < QUORCalibrationLibrary::kGsmRxPathLossBands; ++band) {
            for (std::size_t i = 0; i < QUORCalibrationLibrary::kGsmRxPathLossEntries; ++i) {
                m_rxPathLoss.entry[band][i].maxArfcn = table.entry[band][i].maxArfcn;
                m_rxPathLoss.entry[band][i].high = table.entry[band][i].gainOffset;
            }
        }
        return;
    }
    if (lid == kLnaPathLossLid && bytes.size() >= sizeof(GsmLnaPathLossTable)) {
        GsmLnaPathLossTable table;
        std::memcpy(&table, bytes.data(), sizeof table);
        for (std::size_t band = 0; band < QUORCalibrationLibrary::kGsmRxPathLossBands; ++band) {
            for (std::size_t i = 0; i < QUORCalibrationLibrary::kGsmRxPathLossEntries; ++i) {
                m_rxPathLoss.entry[band][i].middle = table.entry[band][i].middle;
                m_rxPathLoss.entry[band][i].low = table.entry[band][i].low;
            }
        }
        return;
    }
    for (int band = 1; band < kGsmBandCount; ++band) {
        const std::string name = kGsmBandNames[band];
        RampTable* table = nullptr;
        if (lid == "NVRAM_EF_L1_EPSK_RAMPTABLE_" + name + "_LID") {
            table = &m_epskRamp[static_cast<std::size_t>(band)];
        } else if (lid == "NVRAM_EF_L1_RAMPTABLE_" + name + "_LID") {
            table = &m_gmskRamp[static_cast<std::size_t>(band)];
        }
        if (table != nullptr) {
            for (std::size_t level = 0; level < table->size(); ++level) {
                (*table)[level] = static_cast<std::uint16_t>(
                    LittleEndian(bytes, kRampLevelOffset + 2 * level, 2));
            }
            if (table == &m_epskRamp[static_cast<std::size_t>(band)] &&
                bytes.size() >= kEpskSubbandOffset + sizeof(EpskSubbandTable)) {
                std::memcpy(m_epskSubbands[static_cast<std::size_t>(band)].data(),
                            bytes.data() + kEpskSubbandOffset, sizeof(EpskSubbandTable));
            }
            if (table == &m_gmskRamp[static_cast<std::size_t>(band)] &&
                bytes.size() >= kTxAfcDacOffsetOffset + 2) {
                SetTxAfcDacOffsetLocked(
                    band, static_cast<std::int16_t>(LittleEndian(bytes, kTxAfcDacOffsetOffset, 2)));
            }
            return;
        }
    }
    // One crystal serves every RAT: the CAP ID record of any of them puts its CAP ID in force.
    for (const auto& [capLid, capField] : kCapIdRecords) {
        const RecordField* capId = FindRecordField(capLid, capField);
        if (lid == capId->lid && bytes.size() >= capId->offset + capId->size) {
            m_capId = static_cast<int>(LittleEndian(bytes, capId->offset, capId->size));
        }
    }
}

void SimulatedPhone::SelectBand1900(bool select1900) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_select1900 = select1900;
}

bool SimulatedPhone::Select1900() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_select1900;
}

void SimulatedPhone::SetDtPathFlag(bool set) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dtPathFlag = set;
}

bool SimulatedPhone::DtPathFlag() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dtPathFlag;
}

QUOR_RESULT SimulatedPhone::SetEpskApcLevel(std::uint32_t band, std::uint32_t pcl,
                                            std::uint32_t dac) {
    const std::optional<int> level = GsmLevelIndex(static_cast<int>(band), static_cast<int>(pcl));
    if (!level || dac > 0xFFFF) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_epskRamp[band][static_cast<std::size_t>(*level)] = static_cast<std::uint16_t>(dac);
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::SetGmskApcLevel(std::uint32_t band, std::uint32_t pcl,
                                            std::uint32_t dac) {
    const std::optional<int> level = GsmLevelIndex(static_cast<int>(band), static_cast<int>(pcl));
    if (!level || dac > 0xFFFF) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gmskRamp[band][static_cast<std::size_t>(*level)] = static_cast<std::uint16_t>(dac);
    return kQuorOk;
}

void SimulatedPhone::SetGmskWantedPower(const std::vector<std::int16_t>& values) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gmskWantedPower = values;
}

std::vector<std::int16_t> SimulatedPhone::GmskWantedPower() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_gmskWantedPower;
}

QUOR_RESULT SimulatedPhone::TransmitLocked(int band, std::uint32_t arfcn, const RampTable& table,
                                           const std::vector<int>& pcls, int afcDac) {
    const std::optional<double> uplink = GsmUplinkMHz(band, arfcn);
    if (!uplink || pcls.empty()) {
        return kQuorInvalidArgument;
    }
    PhoneRfState state;
    state.rat = SimRat::kGsm;
    state.band = band;
    state.channel = arfcn;
    state.frequencyMHz = *uplink;
    state.transmitting = true;
    state.afcDac = afcDac;
    state.lowPowerMode = m_lowPowerMode;
    for (int pcl : pcls) {
        const std::optional<int> level = GsmLevelIndex(band, pcl);
        if (!level) {
            return kQuorInvalidArgument;
        }
        TxCommand command;
        command.code = table[static_cast<std::size_t>(*level)];
        state.slots.push_back(command);
    }
    m_rf = state;
    return kQuorOk;
}

QUOR_RESULT SimulatedPhone::TransmitEpsk(const RfMultiSlotTxExReq& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<int> band = GsmBandOfArfcn(request.arfcn, m_select1900);
    if (!band) {
        return kQuorInvalidArgument;
    }
    std::vector<int> pcls;
    for (int slot = 0; slot < 4; ++slot) {
        if ((request.slotSelection & (1u << slot)) != 0) {
            pcls.push_back(request.powerLevel[slot]);
        }
    }
    m_gmskOnAir = false;
    const QUOR_RESULT result =
        TransmitLocked(*band, request.arfcn, m_epskRamp[static_cast<std::size_t>(*band)], pcls,
                       request.afcDac & 0x7FFF);
    if (result != kQuorOk) {
        return result;
    }
    for (std::size_t slot = 0; slot < m_rf.slots.size(); ++slot) {
        TxCommand& command = m_rf.slots[slot];
        command.epsk = true;
        command.dtPath = m_dtPathFlag;
        const double weight = EpskSubbandWeight(m_epskSubbands[static_cast<std::size_t>(*band)],
                                                *band, request.arfcn, pcls[slot]);
        command.code = static_cast<int>(command.code * weight);
    }
    return result;
}

QUOR_RESULT SimulatedPhone::TransmitGmsk(const RfNbTxExReq& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<int> band = GsmBandOfArfcn(request.arfcn, m_select1900);
    if (!band) {
        return kQuorInvalidArgument;
    }
    const std::size_t index = static_cast<std::size_t>(*band);
    m_gmskOnAir = true;
    m_gmskPcl = request.pcl;
    const QUOR_RESULT result =
        TransmitLocked(*band, request.arfcn, m_gmskRamp[index], {request.pcl},
                       (request.afcDac & 0x7FFF) + m_txAfcDacOffset[index]);
    if (result == kQuorOk) {
        // The sub-band of the channel scales the level's code, as it does for EPSK bursts.
        TxCommand& command = m_rf.slots.front();
        command.code =
            static_cast<int>(command.code * EpskSubbandWeight(m_gmskSubbands[index], *band,
                                                              request.arfcn, request.pcl));
        command.dtPath = m_dtPathFlag;
    }
    return result;
}

void SimulatedPhone::SetTrackedAfcDac(int dac) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_trackedAfcDac = dac;
}

int SimulatedPhone::TrackedAfcDac() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_trackedAfcDac;
}

QUOR_RESULT SimulatedPhone::SetGmskRampTable(int band,
                                             const QUORCalibrationLibrary::GsmTxBandBlock& table) {
    if (band < 1 || band >= kGsmBandCount) {
        return kQuorInvalidArgument;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::size_t index = static_cast<std::size_t>(band);
    std::copy(std::begin(table.levelDac), std::end(table.levelDac), m_gmskRamp[index].begin());
    static_assert(sizeof table.subbands + sizeof table.subbandTail == sizeof(EpskSubbandTable),
                  "the GMSK sub-band area has the EPSK layout");
    std::memcpy(m_gmskSubbands[index].data(), table.subbands, sizeof table.subbands);
    std::memcpy(
        reinterpret_cast<std::uint8_t*>(m_gmskSubbands[index].data()) + sizeof table.subbands,
        table.subbandTail, sizeof table.subbandTail);
    m_gmskPacked[index] = table.packed;
    std::int16_t offset = 0;
    std::memcpy(&offset, reinterpret_cast<const std::uint8_t*>(&table) + kTxAfcDacOffsetOffset,
                sizeof offset);
    SetTxAfcDacOffsetLocked(band, offset);
    return kQuorOk;
}

std::optional<int> SimulatedPhone::GmskPedestalDcOffset() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_rf.transmitting || !m_gmskOnAir || m_rf.slots.empty() || m_rf.slots[0].code != 0) {
        return std::nullopt;
    }
    const std::uint32_t word = m_gmskPacked[static_cast<std::size_t>(m_rf.band)];
    const int lowestPower = static_cast<int>(word & 0xFFu);
    const int nominal = (m_rf.band <= 2 ? 43 : 30) - 2 * m_gmskPcl;
    return static_cast<int>((nominal >= lowestPower ? word >> 8 : word >> 18) & 0x3FFu);
}

void SimulatedPhone::SetTxAfcDacOffsetLocked(int band, std::int16_t offset) {
    std::int16_t& current = m_txAfcDacOffset[static_cast<std::size_t>(band)];
    // A GMSK burst on air moves with its band's offset at once.
    if (m_rf.transmitting && m_gmskOnAir && m_rf.band == band) {
        m_rf.afcDac += offset - current;
    }
    current = offset;
}

void SimulatedPhone::SetLteAfcSetting(const QUORCalibrationLibrary::ErfAfcSetting& setting) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lteAfc = setting;
}

QUORCalibrationLibrary::ErfAfcSetting SimulatedPhone::LteAfcSetting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lteAfc;
}

void SimulatedPhone::SetMmC2kAfcData(const QUORCalibrationLibrary::MmC2kAfcData& data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mmC2kAfc = data;
}

QUORCalibrationLibrary::MmC2kAfcData SimulatedPhone::MmC2kAfcData() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mmC2kAfc;
}

std::int16_t SimulatedPhone::TxAfcDacOffset(int band) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return band >= 0 && band < kGsmBandCount ? m_txAfcDacOffset[static_cast<std::size_t>(band)] : 0;
}

void SimulatedPhone::StopRf() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rf.transmitting = false;
    m_rf.slots.clear();
}

void SimulatedPhone::SetLowPowerMode(bool lowPower) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lowPowerMode = lowPower;
    m_rf.lowPowerMode = lowPower;
}

std::optional<int> SimulatedPhone::EpskCode(int band, int pcl) const {
    const std::optional<int> level = GsmLevelIndex(band, pcl);
    if (!level) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_epskRamp[static_cast<std::size_t>(band)][static_cast<std::size_t>(*level)];
}

void SimulatedPhone::SetRxPathLoss(const GsmRxPathLossTableEx& table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::size_t band = 0; band < QUORCalibrationLibrary::kGsmRxPathLossBands; ++band) {
        for (std::size_t i = 0; i < QUORCalibrationLibrary::kGsmRxPathLossEntries; ++i) {
            const auto& from = table.entry[band][i];
            auto& to = m_rxPathLoss.entry[band][i];
            to.maxArfcn = from.maxArfcn;
            to.high = from.high;
            to.middle = from.middle;
            to.middleSawless = from.middleSawless;
            to.low = from.low;
        }
    }
}

GsmRxPathLossTableEx SimulatedPhone::RxPathLoss() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    GsmRxPathLossTableEx table{};
    for (std::size_t band = 0; band < QUORCalibrationLibrary::kGsmRxPathLossBands; ++band) {
        for (std::size_t i = 0; i < QUORCalibrationLibrary::kGsmRxPathLossEntries; ++i) {
            const auto& from = m_rxPathLoss.entry[band][i];
            table.entry[band][i] = {from.maxArfcn, from.high, from.middle, from.middleSawless,
                                    from.low};
        }
    }
    return table;
}

void SimulatedPhone::SetRxPathLossV3(const GsmRxPathLossTableV3& table) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rxPathLoss = table;
}

GsmRxPathLossTableV3 SimulatedPhone::RxPathLossV3() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rxPathLoss;
}

double SimulatedPhone::RxOffsetDb(int band, std::uint32_t arfcn, int lnaState) const {
    if (band < 0 || band >= static_cast<int>(QUORCalibrationLibrary::kGsmRxPathLossBands)) {
        return 0.0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& entry : m_rxPathLoss.entry[band]) {
        if (arfcn <= entry.maxArfcn) {
            const std::int8_t offsets[kLnaStateCount] = {entry.high,
                                                         entry.middle,
                                                         entry.middleSawless,
                                                         entry.low,
                                                         entry.elnaHighSensitivity,
                                                         entry.elnaBypassLowMaxpin};
            return offsets[std::clamp(lnaState, 0, kLnaStateCount - 1)] / 8.0;
        }
    }
    return 0.0;
}

void SimulatedPhone::SetTxData(const GsmTxDataRecord& record,
                               const std::uint8_t (*extensions)[50]) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_txData = record;
    for (std::size_t k = 0; k < 8; ++k) {
        if (extensions != nullptr) {
            std::memcpy(m_txDataExtensions[k], extensions[k], sizeof m_txDataExtensions[k]);
        }
        // A block's levels load only when the record marks it present (GMSK in word 0, EPSK in
        // word 1, one byte a band); the phone keeps the levels of the others, so that a record
        // carrying only the TXPC part leaves the ramp tables it transmits with as they were.
        const std::uint32_t presence = k < 4 ? record.gmskRampPresent : record.epskRampPresent;
        if ((presence >> (8 * (k % 4)) & 0xFFu) == 0) {
            continue;
        }
        RampTable& table = k < 4 ? m_gmskRamp[k + 1] : m_epskRamp[k - 3];
        for (std::size_t level = 0; level < table.size(); ++level) {
            table[level] = record.blocks[k].levelDac[level];
        }
        // An EPSK block the record marks present brings its weights.
        if (k >= 4) {
            std::memcpy(m_epskSubbands[k - 3].data(), record.blocks[k].subbands,
                        sizeof(EpskSubbandTable) - sizeof(record.blocks[k].subbandTail));
            std::memcpy(reinterpret_cast<std::uint8_t*>(m_epskSubbands[k - 3].data()) +
                            sizeof record.blocks[k].subbands,
                        record.blocks[k].subbandTail, sizeof record.blocks[k].subbandTail);
        }
    }
}

void SimulatedPhone::SetEpskRampTable(int band, const std::uint16_t (&levels)[16],
                                      const EpskSubbandTable& subbands) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::copy(std::begin(levels), std::end(levels),
              m_epskRamp[static_cast<std::size_t>(band)].begin());
    m_epskSubbands[static_cast<std::size_t>(band)] = subbands;
}

EpskSubbandTable SimulatedPhone::EpskSubbands(int band) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_epskSubbands[static_cast<std::size_t>(band)];
}

GsmTxDataRecord SimulatedPhone::TxData() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    GsmTxDataRecord record = m_txData;
    for (std::size_t k = 0; k < 8; ++k) {
        const RampTable& table = k < 4 ? m_gmskRamp[k + 1] : m_epskRamp[k - 3];
        for (std::size_t level = 0; level < table.size(); ++level) {
            record.blocks[k].levelDac[level] = table[level];
        }
    }
    return record;
}

GsmTxDataRecordWide SimulatedPhone::TxDataWide() const {
    const GsmTxDataRecord record = TxData();
    std::lock_guard<std::mutex> lock(m_mutex);
    GsmTxDataRecordWide wide{};
    QUORCalibrationLibrary::CopySharedTxData(record, &wide);
    for (std::size_t k = 0; k < 8; ++k) {
        std::memcpy(wide.blocks[k].extension, m_txDataExtensions[k],
                    sizeof wide.blocks[k].extension);
    }
    return wide;
}

void SimulatedPhone::KeepSweepStep(const PhoneRfState& state) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sweep.push_back(state);
}

std::vector<PhoneRfState> SimulatedPhone::SweepSteps() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sweep;
}

void SimulatedPhone::ClearSweep() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sweep.clear();
}

std::optional<int> SimulatedPhone::RampCode(int band, int pcl, bool epsk) const {
    const std::optional<int> level = GsmLevelIndex(band, pcl);
    if (!level || band <= 0 || band >= kGsmBandCount) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const RampTable& table = epsk ? m_epskRamp[static_cast<std::size_t>(band)]
                                  : m_gmskRamp[static_cast<std::size_t>(band)];
    return table[static_cast<std::size_t>(*level)];
}

int SimulatedPhone::CapId(int factoryCapId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_capId.value_or(factoryCapId);
}

void SimulatedPhone::SetCapId(int capId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_capId = capId;
}

IqSettings SimulatedPhone::Iq() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_iq;
}

void SimulatedPhone::SetIq(const IqSettings& settings) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_iq = settings;
}

}  // namespace quorsim
