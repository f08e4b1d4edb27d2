#include "items/mmrf/mmrf_nr_fr2_dpd_class.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "foundation/common/hex_text.h"
#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_dpd_pattern.h"
#include "items/mmrf/mmrf_nr_fr2_config_rows.h"
#include "target/mmrf_etdpd_capability_items.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

// Bit 17 of support_query_dpd_download_pattern_ver (the multi-mode RF item): the
// phone takes the short FR2 DPD pattern.
constexpr size_t kMmrfPatternVersionItem = kMmrfItemDpdDownloadPatternVersion;
constexpr uint32_t kShortFr2PatternBit = 1u << 17;

constexpr unsigned int kCapabilityTimeoutMs = 5000;
constexpr unsigned int kInitialValuesTimeoutMs = 30000;
constexpr unsigned int kPatternTimeoutMs = 5000;
constexpr unsigned int kReadTimeoutMs = 60000;
constexpr uint32_t kCalDataTimeoutMs = 120000;

constexpr const char kSetAll[] = "QUORCalibrationLibrary::CNrFr2DpdClass::ProcessSetAllCommand";

template <size_t Length>
std::string FieldText(const char (&field)[Length]) {
    return std::string(field, strnlen(field, Length));
}

}  // namespace

CNrFr2DpdClass::CNrFr2DpdClass(IItemHandle* owner, uint32_t handleId)
    : ICalibrationInterface(owner, handleId),
      m_buffer(std::make_unique<Fr2DpdSetBuffer>()),
      m_readRequest(std::make_unique<Fr2DpdReadReq>()),
      m_readData(std::make_unique<Fr2DpdReadBuffer>()) {
    m_startBanner = "-------------- NRFR2 DPD calibration start --------------";
    m_endBanner = "--------------- NRFR2 DPD calibration end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(7400);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(7401);
    m_displayName = "[NR FR2 DPD]";
    m_errorStatus.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_FR2_DPD, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_NR, ITEM_INDEX_FR2_DPD, MODE_INDEX_NONE);
    ZeroCommand();
}

CNrFr2DpdClass::~CNrFr2DpdClass() = default;

void CNrFr2DpdClass::Fail(int32_t code, const std::string& detail) {
    m_errorStatus.SetError(code, detail.c_str());
    throw m_errorStatus;
}

void CNrFr2DpdClass::ZeroCommand() {
    m_header = Fr2DpdSetHeader{};
    std::memset(m_buffer.get(), 0, sizeof *m_buffer);
}

std::vector<CNrFr2DpdClass::Section> CNrFr2DpdClass::SectionsOfCapability() const {
    std::vector<Section> sections;
    for (unsigned b = 0; b < m_capability.bandwidths; ++b) {
        for (unsigned h = 0; h < m_capability.heads; ++h) {
            for (unsigned a = 0; a < m_capability.antennas; ++a) {
                const bool last = b + 1u == m_capability.bandwidths &&
                                  h + 1u == m_capability.heads && a + 1u == m_capability.antennas;
                sections.push_back({static_cast<uint8_t>(b), static_cast<uint8_t>(h),
                                    static_cast<uint8_t>(a), last, Fr2DpdSectionName(b, h, a)});
            }
        }
    }
    return sections;
}

void CNrFr2DpdClass::ParseCalibrationConfig() {
    Log(m_handleId, "CNrFr2DpdClass::ParseCalibrationConfig()");
    ConfigReader cfg(Owner().GetCfg(), m_errorStatus);
    Log(m_handleId, "User configure band: %s", cfg.Raw(fr2_rows::kDpdBands, nullptr).c_str());
    m_bands.clear();
    for (int32_t band : cfg.IntegerList(fr2_rows::kDpdBands, nullptr, kFr2DpdMostBands)) {
        m_bands.push_back(static_cast<uint16_t>(band));
    }
    m_commandTimeoutMs = static_cast<uint32_t>(cfg.Integer(fr2_rows::kDpdTimeout));
    m_checkBitmap = HexStringToUInt(cfg.Text(fr2_rows::kDpdCheckBitmap).c_str());
    m_calBitmap = HexStringToUInt(cfg.Text(fr2_rows::kDpdCalBitmap).c_str());
    GetFr2DpdRfCapability();
    AllocateNativeData();
    ClearNativeData();
}

void CNrFr2DpdClass::GetFr2DpdRfCapability() {
    Log(m_handleId, "CNrFr2DpdClass::GetFr2DpdRfCapability()");
    m_capability = Fr2DpdCapability{};
    Calls()
        .WithFailureAction([this](int32_t) {
            LogError(m_handleId, "Get FR2 DPD RF capability by GetFr2DpdRfCapability() failed.");
        })
        .QUOR_NRf_QueryFr2DpdConfig_r(static_cast<int>(m_handleId), kCapabilityTimeoutMs,
                                      &m_capability);
}

void CNrFr2DpdClass::AllocateNativeData() {
    // The family lists exist for the capability's counts (clipped to the records' room).
    ClearNativeData();
}

void CNrFr2DpdClass::ClearNativeData() {
    m_current.Clear();
}

void CNrFr2DpdClass::initNativeData() {
    if (m_nativeDataInitialised != 0) {
        return;
    }
    Log(m_handleId, "CNrFr2DpdClass::initNativeData()");
    m_commandTimeoutMs = kCalDataTimeoutMs;
    m_bands.assign(kFr2DpdMostBands, 0);
    m_checkBitmap = 0;
    m_calBitmap = 0;
    GetFr2DpdRfCapability();
    AllocateNativeData();
    ClearNativeData();
    m_nativeDataInitialised = 1;
}

size_t CNrFr2DpdClass::IniSubBandCount(const std::string& section) {
    TIniFile* ini = Owner().GetIni();
    if (ini == nullptr) {
        return 6;  // the default's six values
    }
    std::string text;
    const auto values =
        ReadFr2DpdList(*ini, section, fr2_rows::kSubBandCount, "Subband Count", &text);
    if (!values) {
        LogError(m_handleId, "Number of %s is not a list of bytes [%s]", "Subband Count",
                 section.c_str());
        Fail(2002, ErrorDetailSectionKeywordValue(section.c_str(), "Subband Count", text.c_str()));
    }
    return std::min(values->size(), kFr2DpdMostListValues);
}

void CNrFr2DpdClass::PopulateInitialValues() {
    Log(m_handleId, "CNrFr2DpdClass::PopulateInitialValues()");
    TIniFile* ini = Owner().GetIni();
    size_t room = kFr2DpdInitRecords;
    size_t used = 0;
    ZeroCommand();
    for (const Section& section : SectionsOfCapability()) {
        if (ini == nullptr || !ini->SectionExists(section.name.c_str())) {
            LogError(m_handleId, "FR2 DPD section: %s doesn't exist", section.name.c_str());
            Fail(2000, ErrorDetailSection(section.name.c_str()));
        }
        const size_t count = IniSubBandCount(section.name);
        if (count > m_capability.maxSubBands) {
            LogError(m_handleId, "INI's subband count is larger than UE capability");
            Fail(2002, ErrorDetailSectionKeywordValue(
                           section.name.c_str(), "Subband Count",
                           ini->ReadString(section.name.c_str(), "Subband Count", "").c_str()));
        }
        if (count > room) {
            ProcessSetPartialCommand();
            ZeroCommand();
            room = kFr2DpdInitRecords;
            used = 0;
        }
        Log(m_handleId, "Set FR2 DPD data, Bw=%d, Head=%d, Antenna=%d",
            static_cast<int>(section.bandwidth), static_cast<int>(section.head),
            static_cast<int>(section.antenna));
        ConstructSetPartialCommandReq(section, count, used);
        room -= count;
        used += count;
    }
    if (used != 0) {
        ProcessSetPartialCommand();
    }
    DownloadPattern();
}

void CNrFr2DpdClass::ConstructSetPartialCommandReq(const Section& section, size_t count,
                                                   size_t first) {
    Log(m_handleId, "CNrFr2DpdClass::ConstructSetPartialCommandReq()");
    TIniFile* ini = Owner().GetIni();
    const char* name = section.name.c_str();
    if (ini == nullptr || !ini->SectionExists(name)) {
        LogError(m_handleId, "FR2 DPD section: %s doesn't exist", name);
        Fail(2000, ErrorDetailSection(name));
    }
    m_header.type = 0;
    m_header.last = section.last ? 1 : 0;
    m_header.count = static_cast<uint16_t>(m_header.count + count);
    if (first + count > kFr2DpdInitRecords) {
        LogError(m_handleId, "Block index will exceed limit, blkIndex/limit(%d/%d)",
                 static_cast<int>(first + count), static_cast<int>(kFr2DpdInitRecords));
        Fail(3000, ErrorDetailIndexOutOfRange("blockInfo.currBlkIdx"));
    }
    const size_t most = m_capability.maxSubBands;
    // A list of the section: longer than the phone's sub-bands, or (`exact`) of another
    // number than the section's, fails; a shorter one leaves the rest 0.
    const auto list = [&](const ConfigRow& row, const std::string& key, bool exact) {
        std::string text;
        const auto values = ReadFr2DpdList(*ini, section.name, row, key, &text);
        // A value its record field cannot hold is refused, not cut.
        if (!values) {
            LogError(m_handleId, "Value of %s is not a number in range [%s]", key.c_str(), name);
            Fail(2002, ErrorDetailSectionKeywordValue(name, key.c_str(), text.c_str()));
        }
        if (values->size() > most) {
            LogError(m_handleId, "Number of %s is larger than %d [%s]", key.c_str(),
                     static_cast<int>(most), name);
            Fail(2002, ErrorDetailSectionKeywordValue(name, key.c_str(), text.c_str()));
        }
        if (exact && values->size() != count) {
            LogError(m_handleId, "Number of %s is not equal to %d [%s]", key.c_str(),
                     static_cast<int>(count), name);
            Fail(2002, ErrorDetailSectionKeywordValue(name, key.c_str(), text.c_str()));
        }
        return Fr2DpdFitted<int64_t>(*values, count);
    };
    const auto subBandValue = list(fr2_rows::kSubBandCount, "Subband Count", false);
    const auto calDone = list(fr2_rows::kCalDone, "Cal done", false);
    const auto band = list(fr2_rows::kBand, "Band", true);
    const auto verno = list(fr2_rows::kVerno, "Verno", false);
    const auto frequency = list(fr2_rows::kFrequency, "Frequency(kHz)", true);
    for (size_t i = 0; i < count; ++i) {
        Fr2DpdRecordHead& head = m_buffer->init[first + i].head;
        head.head = section.head;
        head.bandwidth = section.bandwidth;
        head.antenna = section.antenna;
        head.subBand = static_cast<uint16_t>(i);
        head.subBandCount = static_cast<uint8_t>(subBandValue[i]);
        head.calDone = static_cast<uint8_t>(calDone[i]);
        head.band = static_cast<uint16_t>(band[i]);
        head.verno = static_cast<uint32_t>(verno[i]);
        head.frequencyKhz = static_cast<uint32_t>(frequency[i]);
    }
    const Fr2DpdShape shape = Shape();
    for (unsigned p = 0; p < shape.paths; ++p) {
        for (unsigned g = 0; g < shape.gains; ++g) {
            for (unsigned r = 0; r < shape.rbs; ++r) {
                const auto param = list(fr2_rows::kRbValue, Fr2DpdRbKey("Param", p, g, r), false);
                const auto normAdj =
                    list(fr2_rows::kRbValue, Fr2DpdRbKey("Norm adj", p, g, r), false);
                for (size_t i = 0; i < count; ++i) {
                    Fr2DpdInitRecord& record = m_buffer->init[first + i];
                    record.param[p][g][r] = static_cast<int16_t>(param[i]);
                    record.normAdj[p][g][r] = static_cast<int16_t>(normAdj[i]);
                }
            }
        }
    }
}

void CNrFr2DpdClass::ProcessSetPartialCommand() {
    Fr2DpdShortCnf confirm{};
    Calls().QUOR_NRf_SetFr2DpdFacCal_V8_r(static_cast<int>(m_handleId), kInitialValuesTimeoutMs,
                                          &m_header, m_buffer.get(), &confirm);
    if (confirm.status == 0) {
        LogError(m_handleId, "QUOR_NRf_SetFr2DpdFacCal_V8_r with error. set_status=%d", 0);
        Fail(4001, "QUOR_NRf_SetFr2DpdFacCal_V8_r() failed, set_status = 0");
    }
    Log(m_handleId, "QUOR_NRf_SetFr2DpdFacCal_V8_r() set_status=%d",
        static_cast<int>(confirm.status));
}

void CNrFr2DpdClass::DownloadPattern() {
    S_MMRF_UE_CAPABILITY mmrf{};
    Owner().GetMmrfUeCapability(&mmrf);
    DpdPatternId id;
    id.generation = kDpdPatternFr2Generation;
    id.version = (mmrf.items[kMmrfPatternVersionItem] & kShortFr2PatternBit) != 0
                     ? kDpdPatternFr2Short
                     : kDpdPatternFr2Full;
    id.lte = false;
    const uint32_t total = DpdPatternBytes(id);
    const std::vector<DpdPatternChunk> chunks = DpdPatternChunks(total);
    std::vector<uint8_t> buffer(kFr2DpdPatternChunkBytes);
    for (size_t index = 0; index < chunks.size(); ++index) {
        const DpdPatternChunk& chunk = chunks[index];
        std::fill(buffer.begin(), buffer.end(), uint8_t{0});
        FillDpdPattern(id, chunk.offset, chunk.bytes, buffer.data());
        const Fr2DpdPatternReq request{static_cast<uint8_t>(chunks.size()),
                                       static_cast<uint8_t>(index), 0, chunk.bytes, total};
        Fr2DpdShortCnf confirm{};
        Calls().QUOR_NRf_SetFr2DpdPattern_V8_r(static_cast<int>(m_handleId), kPatternTimeoutMs,
                                               &request, buffer.data(), &confirm);
        // A chunk the phone refused leaves it without the pattern its calibration needs.
        if (confirm.status == 0) {
            LogError(m_handleId, "QUOR_NRf_SetFr2DpdPattern_V8_r with error. status_msg: %s",
                     FieldText(confirm.message).c_str());
            Fail(4001, "QUOR_NRf_SetFr2DpdPattern_V8_r() failed, set_status = 0");
        }
    }
}

void CNrFr2DpdClass::StartCalibration() {
    Log(m_handleId, "CNrFr2DpdClass::StartCalibration()");
    Fr2DpdStartReq request{};
    request.calBitmap = m_calBitmap;
    request.checkBitmap = m_checkBitmap;
    request.bandCount = static_cast<uint16_t>(std::min(m_bands.size(), kFr2DpdMostBands));
    std::copy_n(m_bands.begin(), request.bandCount, request.bands);
    auto confirm = std::make_unique<Fr2DpdStartCnf>();
    Calls().QUOR_NRf_StartFr2DpdFacCal_V8_r(static_cast<int>(m_handleId), m_commandTimeoutMs,
                                            &request, confirm.get());
    CheckStartFr2DpdResult(*confirm);
}

void CNrFr2DpdClass::CheckStartFr2DpdResult(const Fr2DpdStartCnf& confirm) {
    if (confirm.calStatus != 0) {
        Log(m_handleId, "QUOR_NRf_StartFr2DpdFacCal_V8_r is OK (%d)",
            static_cast<int>(confirm.calStatus));
        return;
    }
    for (const Fr2DpdStepRecord& s : confirm.steps) {
        LogError(m_handleId,
                 "Start FR2 DPD with error. cal_status: %d, head_idx: %d, bank_idx:%d, path_idx: "
                 "%d, bw_idx: %d, sb_idx: %d, ant_cfg_dix: %d, rb_idx: %d, gain_idx: %d, rfc_idx: "
                 "%d, phase_idx: %d, process: %d, band: %d, freq_khz: %d",
                 static_cast<int>(confirm.calStatus), s.headIdx, s.bankIdx, s.pathIdx, s.bwIdx,
                 s.sbIdx, s.antCfgIdx, s.rbIdx, s.gainIdx, s.rfcIdx, s.phaseIdx, s.process,
                 static_cast<int>(s.band), static_cast<int>(s.frequencyKhz));
    }
    Fail(4001, "QUOR_NRf_StartFr2DpdFacCal_V8_r() failed, cal_status = 0");
}

void CNrFr2DpdClass::WriteCalibrationData() {
    Log(m_handleId, "CNrFr2DpdClass::WriteCalibrationData()");
    GetFr2DpdData(Owner().GetCalibrationResult(), true, true, false);
}

void CNrFr2DpdClass::GetFr2DpdData(TIniFile* file, bool countFromIni, bool write, bool keep) {
    for (const Section& section : SectionsOfCapability()) {
        std::memset(m_readRequest.get(), 0, sizeof *m_readRequest);
        std::memset(m_readData.get(), 0, sizeof *m_readData);
        ClearNativeData();
        const size_t count =
            countFromIni ? IniSubBandCount(section.name) : m_capability.maxSubBands;
        size_t next = 0;
        while (next < count) {
            const size_t now = std::min(count - next, kFr2DpdReadEntries);
            Log(m_handleId, "Get FR2 DPD data, Bw=%d, Head=%d, Antenna=%d, leftSubbandCount=%d",
                static_cast<int>(section.bandwidth), static_cast<int>(section.head),
                static_cast<int>(section.antenna), static_cast<int>(count - next));
            FillGetFr2DpdRequest(section, now, next);
            ExecuteGetFr2DpdFacCalAll();
            std::memset(m_readRequest.get(), 0, sizeof *m_readRequest);
            std::memset(m_readData.get(), 0, sizeof *m_readData);
            next += now;
        }
        // A section of no sub-bands holds nothing to write.
        if (write && file != nullptr && count > 0) {
            WriteFr2DpdSection(*file, section.name, m_current, Shape(),
                               Fr2DpdKeyOrder::kCalibration);
        }
        if (keep) {
            Fr2DpdSectionData element = m_current;
            element.subBandCount = static_cast<uint16_t>(count);
            element.head = section.head;
            element.bandwidth = section.bandwidth;
            element.antenna = section.antenna;
            m_sections.push_back(std::move(element));
        }
    }
}

void CNrFr2DpdClass::FillGetFr2DpdRequest(const Section& section, size_t count, size_t first) {
    m_readRequest->count = static_cast<uint16_t>(count);
    for (size_t i = 0; i < count; ++i) {
        m_readRequest->entries[i] = {section.head, section.bandwidth, section.antenna, 0,
                                     static_cast<uint16_t>(first + i)};
    }
}

void CNrFr2DpdClass::ExecuteGetFr2DpdFacCalAll() {
    Fr2DpdShortCnf confirm{};
    Calls().QUOR_NRf_GetFr2DpdFacCalAll_V8_r(static_cast<int>(m_handleId), kReadTimeoutMs,
                                             m_readRequest.get(), &confirm, m_readData.get());
    if (confirm.status == 0) {
        LogError(m_handleId, "QUOR_NRf_GetFr2DpdFacCalAll_V8_r with error. status_msg: %s",
                 FieldText(confirm.message).c_str());
        Fail(4001, "QUOR_NRf_GetFr2DpdFacCalAll_V8_r() failed, get_status = 0");
    }
    Log(m_handleId, "QUOR_NRf_GetFr2DpdFacCalAll_V8_r is OK");
    const Fr2DpdShape shape = Shape();
    for (size_t k = 0; k < m_readRequest->count; ++k) {
        const Fr2DpdReadRecord& record = m_readData->records[k];
        m_current.calDone.push_back(record.head.calDone);
        m_current.subBandValue.push_back(record.head.subBandCount);
        m_current.band.push_back(record.head.band);
        m_current.verno.push_back(record.head.verno);
        m_current.frequencyKhz.push_back(record.head.frequencyKhz);
        for (unsigned p = 0; p < shape.paths; ++p) {
            for (unsigned g = 0; g < shape.gains; ++g) {
                const Fr2DpdReadBlock& block = record.blocks[3 * p + g];
                for (unsigned r = 0; r < shape.rbs; ++r) {
                    m_current.norm[p][g][r].push_back(block.norm[r]);
                    m_current.param[p][g][r].push_back(block.param[r]);
                    m_current.normAdj[p][g][r].push_back(0);
                }
                for (unsigned t = 0; t < shape.taps; ++t) {
                    m_current.lutP[p][g][t].push_back(block.taps[t].p);
                    m_current.lutI[p][g][t].push_back(block.taps[t].i);
                    m_current.lutQ[p][g][t].push_back(block.taps[t].q);
                }
            }
        }
    }
}

// ---- The calibration-data operations ----

int32_t CNrFr2DpdClass::ReadFromTarget(void*) {
    initNativeData();
    m_sections.clear();
    GetFr2DpdData(nullptr, false, false, true);
    return 0;
}

bool CNrFr2DpdClass::NormAdjFromIni(Fr2DpdSectionData& element) {
    TIniFile* ini = Owner().GetIni();
    const std::string name = Fr2DpdSectionName(element.bandwidth, element.head, element.antenna);
    if (ini == nullptr || !ini->SectionExists(name.c_str())) {
        return false;
    }
    const Fr2DpdShape shape = Shape();
    for (unsigned p = 0; p < shape.paths; ++p) {
        for (unsigned g = 0; g < shape.gains; ++g) {
            for (unsigned r = 0; r < shape.rbs; ++r) {
                const std::string key = Fr2DpdRbKey("Norm adj", p, g, r);
                const auto values = ReadFr2DpdList(*ini, name, fr2_rows::kRbValue, key);
                if (!ini->KeyExists(name.c_str(), key.c_str()) || !values) {
                    return false;
                }
                element.normAdj[p][g][r] = Fr2DpdFitted<int16_t>(*values, element.subBandCount);
            }
        }
    }
    return true;
}

int32_t CNrFr2DpdClass::WriteToTarget(void*) {
    initNativeData();
    ZeroCommand();
    struct Request {
        size_t element, first, count;
    };
    std::vector<Request> requests;
    for (size_t e = 0; e < m_sections.size(); ++e) {
        const size_t n = m_sections[e].subBandCount;
        for (size_t first = 0; first < n; first += kFr2DpdAllRecords) {
            requests.push_back({e, first, std::min(n - first, kFr2DpdAllRecords)});
        }
    }
    // What the phone gave no values for is not sent as zeros over its initial values.
    std::vector<Fr2DpdSectionData> elements = m_sections;
    for (Fr2DpdSectionData& element : elements) {
        if (!NormAdjFromIni(element)) {
            const std::string name =
                Fr2DpdSectionName(element.bandwidth, element.head, element.antenna);
            LogError(m_handleId, "FR2 DPD section: %s has no Norm adj initial values",
                     name.c_str());
            m_errorStatus.SetError(3000, ErrorDetailSection(name.c_str()).c_str());
            return 1;
        }
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        const Request& request = requests[i];
        // The final request sent carries the last mark, whichever section it belongs to.
        ConstructSetAllCommandReq(elements[request.element], request.count, request.first,
                                  i + 1 == requests.size());
        if (ProcessSetAllCommand() != 0) {
            return 1;
        }
        ZeroCommand();
    }
    return 0;
}

void CNrFr2DpdClass::ConstructSetAllCommandReq(const Fr2DpdSectionData& element, size_t count,
                                               size_t first, bool last) {
    m_header.type = 1;
    m_header.last = last ? 1 : 0;
    m_header.count = static_cast<uint16_t>(count);
    const Fr2DpdShape shape = Shape();
    const auto at = [](const auto& list, size_t i) {
        using T = typename std::decay_t<decltype(list)>::value_type;
        return i < list.size() ? list[i] : T{0};
    };
    for (size_t i = 0; i < count; ++i) {
        const size_t s = first + i;
        Fr2DpdAllDataRecord& record = m_buffer->all[i];
        Fr2DpdRecordHead& head = record.data.head;
        head.head = element.head;
        head.bandwidth = element.bandwidth;
        head.antenna = element.antenna;
        head.subBand = static_cast<uint16_t>(s);
        head.calDone = at(element.calDone, s);
        head.subBandCount = at(element.subBandValue, s);
        head.band = at(element.band, s);
        head.verno = at(element.verno, s);
        head.frequencyKhz = at(element.frequencyKhz, s);
        for (unsigned p = 0; p < shape.paths; ++p) {
            for (unsigned g = 0; g < shape.gains; ++g) {
                Fr2DpdReadBlock& block = record.data.blocks[3 * p + g];
                for (unsigned r = 0; r < shape.rbs; ++r) {
                    block.param[r] = at(element.param[p][g][r], s);
                    block.norm[r] = at(element.norm[p][g][r], s);
                    record.normAdj[p][g][r] = at(element.normAdj[p][g][r], s);
                }
                for (unsigned t = 0; t < shape.taps; ++t) {
                    block.taps[t] = {at(element.lutP[p][g][t], s), at(element.lutI[p][g][t], s),
                                     at(element.lutQ[p][g][t], s)};
                }
            }
        }
    }
}

int CNrFr2DpdClass::ProcessSetAllCommand() {
    Fr2DpdShortCnf confirm{};
    // Handed back: the operation reports a refusal by its result.
    const QUOR_RESULT result = ReturnedCalls().QUOR_NRf_SetFr2DpdFacCal_V8_r(
        static_cast<int>(m_handleId), m_commandTimeoutMs, &m_header, m_buffer.get(), &confirm);
    if (result != 0) {
        LogError(m_handleId, "%s() failed, QUOR_RESULT = %s", kSetAll, TargetErrorText(result));
        return result;
    }
    if (confirm.status == 0) {
        LogError(m_handleId, "%s() failed with error.status_msg:%s", kSetAll,
                 FieldText(confirm.message).c_str());
        return 1;
    }
    return 0;
}

bool CNrFr2DpdClass::ParseFr2DpdSection(TIniFile& file, const std::string& section) {
    const char* name = section.c_str();
    const size_t most = m_capability.maxSubBands;
    const auto read = [&](const ConfigRow& row, const std::string& key) {
        const auto values = ReadFr2DpdList(file, section, row, key);
        if (!values) {
            LogError(m_handleId, "Value of %s is not a number in range @ [%s]", key.c_str(), name);
        }
        return values;
    };
    const auto subBands = read(fr2_rows::kSubBandCount, "Subband Count");
    if (!subBands) {
        return false;
    }
    const size_t n = std::min(subBands->size(), kFr2DpdMostListValues);
    if (n > most) {
        LogError(m_handleId, "INI's subband count is larger than UE capability");
        return false;
    }
    const auto calDone = read(fr2_rows::kCalDone, "Cal done");
    if (!calDone) {
        return false;
    }
    if (calDone->size() > most) {
        LogError(m_handleId, "Number of Cal done is larger than %d @ [%s]", static_cast<int>(most),
                 name);
        return false;
    }
    const auto band = read(fr2_rows::kBand, "Band");
    if (!band) {
        return false;
    }
    if (band->size() > most) {
        LogError(m_handleId, "Number of Band is larger than %d @ [%s]", static_cast<int>(most),
                 name);
        return false;
    }
    if (band->size() != n) {
        LogError(m_handleId, "Number of Band is not equal to %d @ [%s]", static_cast<int>(n), name);
        return false;
    }
    const auto verno = read(fr2_rows::kVerno, "Verno");
    if (!verno) {
        return false;
    }
    if (verno->size() > most) {
        LogError(m_handleId, "Number of Verno is not equal to %d @ [%s]", static_cast<int>(most),
                 name);
        return false;
    }
    const auto frequency = read(fr2_rows::kFrequency, "Frequency(kHz)");
    if (!frequency) {
        return false;
    }
    if (frequency->size() > most) {
        LogError(m_handleId, "Number of Frequency is larger than %d @ [%s]", static_cast<int>(most),
                 name);
        return false;
    }
    if (frequency->size() != n) {
        LogError(m_handleId, "Number of Frequency is not equal to %d @ [%s]", static_cast<int>(n),
                 name);
        return false;
    }
    Fr2DpdSectionData& data = m_current;
    data.subBandValue = Fr2DpdFitted<uint8_t>(*subBands, n);
    data.calDone = Fr2DpdFitted<uint8_t>(*calDone, n);
    data.band = Fr2DpdFitted<uint16_t>(*band, n);
    data.verno = Fr2DpdFitted<uint32_t>(*verno, n);
    data.frequencyKhz = Fr2DpdFitted<uint32_t>(*frequency, n);
    // A family list longer than the phone's sub-bands fails the section; a shorter one is
    // filled with 0.
    const auto family = [&](const ConfigRow& row, const std::string& key, auto* out) {
        const auto values = read(row, key);
        if (!values) {
            return false;
        }
        if (values->size() > most) {
            LogError(m_handleId, "Number of %s is larger than %d @ [%s]", key.c_str(),
                     static_cast<int>(most), name);
            return false;
        }
        using T = typename std::decay_t<decltype(*out)>::value_type;
        *out = Fr2DpdFitted<T>(*values, n);
        return true;
    };
    const Fr2DpdShape shape = Shape();
    for (unsigned p = 0; p < shape.paths; ++p) {
        for (unsigned g = 0; g < shape.gains; ++g) {
            for (unsigned r = 0; r < shape.rbs; ++r) {
                if (!family(fr2_rows::kRbValue, Fr2DpdRbKey("Norm adj", p, g, r),
                            &data.normAdj[p][g][r]) ||
                    !family(fr2_rows::kRbValue, Fr2DpdRbKey("Norm", p, g, r),
                            &data.norm[p][g][r]) ||
                    !family(fr2_rows::kRbValue, Fr2DpdRbKey("Param", p, g, r),
                            &data.param[p][g][r])) {
                    return false;
                }
            }
            for (unsigned t = 0; t < shape.taps; ++t) {
                if (!family(fr2_rows::kLutValue, Fr2DpdLutKey(p, g, t, 'p'), &data.lutP[p][g][t]) ||
                    !family(fr2_rows::kLutValue, Fr2DpdLutKey(p, g, t, 'i'), &data.lutI[p][g][t]) ||
                    !family(fr2_rows::kLutValue, Fr2DpdLutKey(p, g, t, 'q'), &data.lutQ[p][g][t])) {
                    return false;
                }
            }
        }
    }
    data.subBandCount = static_cast<uint16_t>(n);
    return true;
}

int32_t CNrFr2DpdClass::ImportFromFile(void* file, const char*) {
    initNativeData();
    m_sections.clear();
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    for (const Section& section : SectionsOfCapability()) {
        if (!ini->SectionExists(section.name.c_str())) {
            LogWarning(m_handleId, "FR2 DPD section: %s doesn't exist", section.name.c_str());
            continue;
        }
        ClearNativeData();
        if (ParseFr2DpdSection(*ini, section.name)) {
            Fr2DpdSectionData element = m_current;
            element.head = section.head;
            element.bandwidth = section.bandwidth;
            element.antenna = section.antenna;
            m_sections.push_back(std::move(element));
        }
    }
    return 0;
}

int32_t CNrFr2DpdClass::ExportToFile(void* file, const char*) {
    initNativeData();
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return 1;
    }
    for (const Fr2DpdSectionData& element : m_sections) {
        WriteFr2DpdSection(*ini,
                           Fr2DpdSectionName(element.bandwidth, element.head, element.antenna),
                           element, Shape(), Fr2DpdKeyOrder::kExport);
    }
    return 0;
}

bool CNrFr2DpdClass::IsSectionExist(void* file, const char*) {
    initNativeData();
    auto* ini = static_cast<TIniFile*>(file);
    if (ini == nullptr) {
        return false;
    }
    for (const Section& section : SectionsOfCapability()) {
        if (ini->SectionExists(section.name.c_str())) {
            return true;
        }
    }
    return false;
}

int32_t CNrFr2DpdClass::GetCalDataItemInfo(const char** name, const char** category,
                                           const char** description, uint32_t*) {
    static constexpr const char kName[] = "FR2 DPD";
    for (const char** out : {name, description}) {
        if (out != nullptr) {
            *out = kName;
        }
    }
    if (category != nullptr) {
        *category = "NR";
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
