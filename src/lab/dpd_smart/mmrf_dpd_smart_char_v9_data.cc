// CMmrfDpdSmartCharV9: the band's DPD data (the partial command blocks of every bandwidth, built
// from the calibration-data INI, and their transfer to and from the phone), the smart-
// characterisation database query and the PA-bias code words of the phone's PA blanks.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_dpd_v9_parts.h"
#include "lab/dpd_smart/dpd_vpa_result.h"
#include "lab/dpd_smart/mmrf_dpd_smart_char_v9.h"

namespace QUORCalibrationLibrary {

namespace {

using namespace dpd_smart;

constexpr unsigned int kSetTimeoutMs = 60000;
constexpr unsigned int kGetTimeoutMs = 10000;
constexpr unsigned int kDbTimeoutMs = 10000;
constexpr unsigned int kCwTimeoutMs = 10000;
// Largest number of distinct blanks one database query can carry. QuerySmartCharDb fails with 1002
// before it would add one more, and it sizes the request body to this number whatever the real
// count is.
constexpr size_t kMostBlanks = static_cast<size_t>(kSmartCharDbV9Blanks);
constexpr uint8_t kDpdSearchKind = 2;
// Marks a decision without a candidate, the same number the per-LUT optimum table starts with.
// SetDpdCwInfo drops such decisions, so it is never looked up as a candidate index.
constexpr uint32_t kNoOptimum = 65535;
constexpr size_t kCwLuts = kLuts;
constexpr const char* kDefaultDc2dc = "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V";
constexpr const char* kZeros8 = "0,0,0,0,0,0,0,0";
constexpr const char* kZeros7 = "0,0,0,0,0,0,0";
constexpr const char* kZeros12 = "0,0,0,0,0,0,0,0,0,0,0,0";
constexpr const char* kZeros31 = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
constexpr const char* kCwRow = "%3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d, %3d";

// Used for log and report lines alone. Index 0 gives 15, index 1 gives 30 and index 4 gives 240;
// from 5 on the answer is 0 rather than a shifted number with no meaning.
int ScsKhzOfIndex(uint32_t index) {
    return index < 5 ? 15 << index : 0;
}

// Looks a field up by comparing the whole pattern text, so callers pass the pattern with its "%d"
// still in it and not the formatted INI key. "DPD Norm Num%d" is found, "DPD Norm Num3" throws
// 3000.
const DpdV9Field& FieldOf(unsigned type, const char* pattern) {
    const DpdV9PartRow& row = DpdV9Part(type);
    for (size_t f = 0; f < row.fieldCount; ++f) {
        if (std::strcmp(row.fields[f].key, pattern) == 0) {
            return row.fields[f];
        }
    }
    // The layouts are one table; a pattern it lacks is this file's own mistake.
    throw CQuorErrorStatus(3000, (std::string("no DPD field ") + pattern).c_str());
}

// Width in bytes of one stored value. PutValues derives both the accepted range and the number of
// copied bytes from it, and CellAt its bounds check, so a new cell kind needs its case here and in
// CellAt.
size_t CellBytes(DpdV9Cell cell) {
    switch (cell) {
        case DpdV9Cell::kU8:
        case DpdV9Cell::kI8:
            return 1;
        case DpdV9Cell::kU16:
        case DpdV9Cell::kI16:
            return 2;
        case DpdV9Cell::kU32:
            return 4;
    }
    return 0;
}

// Copies the value in host byte order without a bounds check. The argument's type alone decides
// how many bytes are written, which is why callers cast INI integers to the exact field width
// first; memcpy is used because the offset need not be aligned for T.
template <typename T>
void Put(std::vector<uint8_t>* block, size_t at, T value) {
    std::memcpy(block->data() + at, &value, sizeof value);
}

// A field's value k (of outer index `outer`) as its cell reads; 0 past the block.
int64_t CellAt(const std::vector<uint8_t>& block, const DpdV9Field& field, size_t outer, size_t k) {
    // There is no inner index in this sum, so a field with an inner stride would be read at its
    // first inner row only. The callers use it for fields addressed by an outer index and a value
    // index.
    const size_t at = field.offset + outer * field.outerStride + k * field.valueStride;
    if (at + CellBytes(field.cell) > block.size()) {
        return 0;
    }
    const uint8_t* p = block.data() + at;
    switch (field.cell) {
        case DpdV9Cell::kU8:
            return p[0];
        case DpdV9Cell::kI8:
            // The cast brings the sign back before widening: a stored byte 0xFF is returned as -1,
            // while the unsigned case above returns 255.
            return static_cast<int8_t>(p[0]);
        case DpdV9Cell::kU16: {
            uint16_t v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case DpdV9Cell::kI16: {
            int16_t v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case DpdV9Cell::kU32: {
            uint32_t v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
    }
    return 0;
}

// The text starts with a comma so that it can follow the blank and LUT columns directly. Address
// and data alternate per pair, and the update flags come as one run after the last pair, matching
// the order of the logged header lines.
std::string Words(const PaCwSlot (&slots)[kPaCwPairs], bool withFlags) {
    std::string text;
    for (const PaCwSlot& slot : slots) {
        text += Format(", %3d, %3d", slot.address, slot.data);
    }
    for (size_t k = 0; withFlags && k < kPaCwPairs; ++k) {
        text += Format(", %3d", slots[k].update);
    }
    return text;
}

}  // namespace

// ---- INI readers of the blocks ----

void CMmrfDpdSmartCharV9::ReadListInto(const std::string& section, const std::string& key,
                                       const char* fallback, size_t limit, size_t required,
                                       std::vector<double>* values) {
    *values = ReadDataList(Context(), *Owner().GetIni(), section, key, fallback, limit, required);
}

// Writes values[first] to values[first + count - 1] into one row of a field, chosen by the outer
// and inner index. Neither the list nor the block is bounds-checked here: the list must have been
// read with enough required values, and the block must have the full size of its type.
void CMmrfDpdSmartCharV9::PutValues(unsigned type, const char* pattern, size_t outer, size_t inner,
                                    const std::vector<double>& values, size_t first, size_t count,
                                    const std::string& section, const std::string& key,
                                    std::vector<uint8_t>* block) {
    const DpdV9Field& field = FieldOf(type, pattern);
    const size_t width = CellBytes(field.cell);
    for (size_t k = 0; k < count; ++k) {
        const double value = values[first + k];
        const size_t at = field.offset + outer * field.outerStride + inner * field.innerStride +
                          k * field.valueStride;
        // A value that does not fit its field would reach the phone wrapped: refused instead.
        bool fits = true;
        // Scaled fields are written as signed numbers of one or two bytes, and an empty answer
        // from the conversion means the scaled value does not fit. The cell then gets 0, but the
        // failure below is raised before the block is handed on.
        if (field.scale != 1) {
            if (width == 1) {
                const std::optional<int8_t> q = ToI8Scaled(value, field.scale);
                fits = q.has_value();
                Put(block, at, q.value_or(0));
            } else {
                const std::optional<int16_t> q = ToI16Scaled(value, field.scale);
                fits = q.has_value();
                Put(block, at, q.value_or(0));
            }
        } else {
            // Fractions are cut towards zero, so 2.9 is stored as 2. The range follows from the
            // width and sign: one byte takes 0 to 255 unsigned or -128 to 127 signed, and four
            // unsigned bytes go up to 4294967295.
            const double whole = std::trunc(value);
            const bool isSigned = field.cell == DpdV9Cell::kI8 || field.cell == DpdV9Cell::kI16;
            const double low = isSigned ? -std::ldexp(1.0, static_cast<int>(8 * width - 1)) : 0.0;
            const double high =
                std::ldexp(1.0, static_cast<int>(8 * width - (isSigned ? 1 : 0))) - 1;
            fits = std::isfinite(whole) && whole >= low && whole <= high;
            // The conversion to an integer happens only for a value that fits, since converting
            // NaN or a huge double is undefined in C++. Going through int64_t turns -1 into
            // 0xFFFFFFFF, whose low bytes are the two's complement form; copying just `width` of
            // them relies on a little-endian host.
            const auto bits = static_cast<uint32_t>(static_cast<int64_t>(fits ? whole : 0.0));
            std::memcpy(block->data() + at, &bits, width);
        }
        // The message names the INI section and key, not the block offset, because that is where
        // the value has to be corrected. FailWith does not return, so the remaining values of the
        // list are not looked at.
        if (!fits) {
            FailWith(2002, Format("Section:[%s], Keyword:%s, value:%g", section.c_str(),
                                  key.c_str(), value));
        }
    }
}

// Converts one LUT's line of supply levels to one byte per sub-band and stores them in the LUT's
// row. The row is not checked against the block, so the block must be full size and the LUT within
// the field's outer count.
void CMmrfDpdSmartCharV9::ReadDc2dcInto(const std::string& section, const std::string& key,
                                        const char* fallback, size_t lut, unsigned type,
                                        bool logLine, std::vector<uint8_t>* block) {
    uint8_t levels[kSubBands] = {};
    ReadDataDc2dc(Context(), *Owner().GetIni(), section, key, fallback, levels);
    const DpdV9Field& field = FieldOf(type, "Pa control dc2dc level Num%d");
    for (size_t j = 0; j < kSubBands; ++j) {
        (*block)[field.offset + lut * field.outerStride + j * field.valueStride] = levels[j];
    }
    // The logged text is read from the INI again, so the log shows the line as written there, or
    // the fallback, and not the converted bytes.
    if (logLine) {
        Log(GetHandleId(), "%s = %s", key.c_str(),
            Owner().GetIni()->ReadString(section.c_str(), key.c_str(), fallback).c_str());
    }
}

// ---- partial command blocks ----

void CMmrfDpdSmartCharV9::WriteVpaLevel(size_t route, size_t bw, uint8_t lut, uint8_t subBand,
                                        uint8_t vpa, bool firstOnly) {
    // The dc2dc levels live in block type 5 for a V9r phone and in type 1 otherwise. DataVpa makes
    // the same choice, so a level written here is the one read back there.
    const unsigned type = m_isV9r ? 5 : 1;
    const DpdV9Field& field = FieldOf(type, "Pa control dc2dc level Num%d");
    // A LUT or sub-band outside the field is ignored without an error. A wrong route or bandwidth
    // position is not: at() throws std::out_of_range below.
    if (m_testBands.empty() || lut >= field.outer || subBand >= kSubBands) {
        return;
    }
    DpdTestBw& segment = m_testBands.front().routes.at(route).bws.at(bw);
    const size_t at = field.offset + lut * field.outerStride + subBand * field.valueStride;
    for (std::vector<uint8_t>& block : segment.blocks[type]) {
        if (at < block.size()) {
            block[at] = vpa;
        }
        // With firstOnly the loop ends after the first block whether or not the level fitted into
        // it. The first block is the one DataVpa and the INI write-back take the levels from.
        if (firstOnly) {
            break;
        }
    }
}

// Reads the supply level a search item currently has in the local blocks, without asking the
// phone. The answer 0 covers an index out of range as well as a segment without blocks, so it
// cannot be told apart from a stored 0.
uint8_t CMmrfDpdSmartCharV9::DataVpa(const DpdSearchItem& item) const {
    const unsigned type = m_isV9r ? 5 : 1;
    const DpdV9Field& field = FieldOf(type, "Pa control dc2dc level Num%d");
    if (m_testBands.empty() || item.lut >= field.outer || item.subBand >= kSubBands) {
        return 0;
    }
    const DpdTestBw& segment = m_testBands.front().routes.at(item.route).bws.at(item.bw);
    const size_t at =
        field.offset + item.lut * field.outerStride + item.subBand * field.valueStride;
    const std::vector<std::vector<uint8_t>>& blocks = segment.blocks[type];
    // The condition of the choice is the whole "empty or past the end" expression. The first block
    // is enough as the source, because WriteVpaLevel reaches it with and without firstOnly.
    return blocks.empty() || at >= blocks.front().size() ? 0 : blocks.front()[at];
}

void CMmrfDpdSmartCharV9::SetInitDpdTuningData(const std::string& setting) {
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::SetInitDpdTuningData() settingName: %s",
        setting.c_str());
    // The blocks must be built before the transfer: SetDpdData reads no INI value, it packs
    // whatever the segments' block lists hold at that moment.
    PopulateValues(setting);
    SetDpdData();
}

void CMmrfDpdSmartCharV9::PopulateValues(const std::string& setting) {
    for (size_t b = 0; b < m_testBands.size(); ++b) {
        for (size_t r = 0; r < m_testBands[b].routes.size(); ++r) {
            for (size_t w = 0; w < m_testBands[b].routes[r].bws.size(); ++w) {
                // A bandwidth without slots has no test step, so its blocks are not built.
                // SetDpdData, FillCandidateInfo and the INI write-back skip the same ones;
                // changing the condition in one place alone would send or read back bandwidths
                // that were never filled.
                if (!m_testBands[b].routes[r].bws[w].slots.empty()) {
                    PopulateIniByBandRouteBw(setting, b, r, w);
                }
            }
        }
    }
}

// Builds the key of one bandwidth from its band, route and segment, then fills the segment's block
// lists from the INI. The position arguments are checked by at(), so a wrong one throws instead of
// creating a section name for nothing.
void CMmrfDpdSmartCharV9::PopulateIniByBandRouteBw(const std::string& setting, size_t band,
                                                   size_t route, size_t bw) {
    const DpdTestRoute& r = m_testBands.at(band).routes.at(route);
    DpdTestBw& segment = m_testBands[band].routes[route].bws.at(bw);
    DpdBwKey key;
    key.band = m_testBands[band].band;
    key.cid = r.cid;
    key.blkNum = segment.blkNum;
    key.aggBwKhz = segment.aggBwKhz;
    key.segment = segment.segment;
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::PopulateIniByBandRouteBw() band: %d, "
        "comp_route: %d, routeIndex: %d, FE_BW: %d, blkNum: %d",
        key.band, key.cid, static_cast<int>(route), static_cast<int>(key.segment), key.blkNum);
    // The builders append to the lists. Without this clearing, the next setting would add its
    // blocks behind those of the previous one and the request would carry both.
    ClearPartialCmdBlocks(&segment.blocks);
    ConstructSetPartialCommandReq(setting, key, &segment.blocks);
}

// Empties the list of each block type but keeps the lists themselves, so they can still be indexed
// by type number afterwards.
void CMmrfDpdSmartCharV9::ClearPartialCmdBlocks(DpdPartialCmdBlocks* blocks) {
    for (auto& list : *blocks) {
        list.clear();
    }
}

// Builds the INI section name of the plain data form. The number after BW is the segment value and
// not the bandwidth in kHz: band 3, CID 1 and segment 2 give a name ending in "3 CID1 BW2 DPD".
std::string CMmrfDpdSmartCharV9::GetDPDSectionName(const DpdBwKey& key) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::GetDPDSectionName()");
    const std::string name = Format("%s %s%d CID%d BW%d DPD", m_ratName, m_bandPrefix, key.band,
                                    key.cid, static_cast<int>(key.segment));
    Log(id, "[%s]", name.c_str());
    return name;
}

// Both names are equal up to the " Tuning Data" ending. In the V9r form the values are read from
// and written to the tuning section; the first name is only built and logged here.
void CMmrfDpdSmartCharV9::GetPurifyDpdDataSectionName(const DpdBwKey& key, std::string* dpdSection,
                                                      std::string* tuningSection) {
    const uint32_t id = GetHandleId();
    *dpdSection = Format("%s %s%d CID%d BW%d DPD", m_ratName, m_bandPrefix, key.band, key.cid,
                         static_cast<int>(key.segment));
    *tuningSection = Format("%s %s%d CID%d BW%d DPD Tuning Data", m_ratName, m_bandPrefix, key.band,
                            key.cid, static_cast<int>(key.segment));
    Log(id, "CAL data section name [%s]", dpdSection->c_str());
    Log(id, "Tuning data section name  [%s]", tuningSection->c_str());
}

void CMmrfDpdSmartCharV9::ConstructSetPartialCommandReq(const std::string& setting,
                                                        const DpdBwKey& key,
                                                        DpdPartialCmdBlocks* blocks) {
    (void)setting;
    // Bit i of the bitmap asks for block type i. Type 0 is the key itself and is added once per
    // bandwidth, while the builders of the other types add one block per blkNum up to the block
    // limit.
    if ((m_scCmdInfos.set.partBitmap & 1u) != 0) {
        (*blocks)[0].push_back(key.PhoneBytes());
    }
    TIniFile& ini = *Owner().GetIni();
    // The V9r form and the purified calibration data must come together. Either one without the
    // other fails with 4004 before a section is read, because the two forms take their values from
    // different sections and build different block types.
    if (m_isV9r) {
        if (!m_isPurifyCalData) {
            FailWith(4004, "the phone's DPD data form needs the purify calibration data");
        }
        std::string dpd, tuning;
        GetPurifyDpdDataSectionName(key, &dpd, &tuning);
        // A missing section has to stop here: the integer reads further down use 0 as their
        // default and would quietly build a block of zeros from it.
        if (!ini.SectionExists(tuning.c_str())) {
            FailWith(2000, Format("DPD tuning data section: %s doesn't exist", tuning.c_str()));
        }
        InitPartialCommandV9r(dpd, tuning, key, blocks);
        return;
    }
    if (m_isPurifyCalData) {
        FailWith(4004, "the phone's purify calibration data needs its DPD data form");
    }
    const std::string section = GetDPDSectionName(key);
    if (!ini.SectionExists(section.c_str())) {
        FailWith(2000, Format("DPD section: %s doesn't exist", section.c_str()));
    }
    InitPartialCommandV9(section, key, blocks);
}

// Builds block types 1 to 4, each when its bitmap bit is set. A type is first assembled in local
// blocks and moved into the output at its end, so a value that fails leaves no half-filled block
// of that type in the list.
void CMmrfDpdSmartCharV9::InitPartialCommandV9(const std::string& s, const DpdBwKey& key,
                                               DpdPartialCmdBlocks* blocks) {
    TIniFile& ini = *Owner().GetIni();
    const uint32_t bitmap = m_scCmdInfos.set.partBitmap;
    // n is the number of blocks really built, limited to what the data form can hold. bigN keeps
    // the unlimited count, because the INI lists must hold the values of all blkNum blocks.
    const size_t n = std::min<uint16_t>(key.blkNum, kMostBlocks);
    const size_t bigN = key.blkNum;
    // The highest LUT index becomes a count, so index 6 gives 7 LUTs. Loops use the count limited
    // to the table size, while the count byte of the block gets the unlimited one.
    const size_t lutCount = static_cast<size_t>(m_maxLutIdx) + 1;
    const size_t luts = std::min(lutCount, kLuts);
    std::vector<double> values;
    if ((bitmap >> 1 & 1u) != 0) {
        // This block carries what all blocks of the bandwidth share. It is filled once, then
        // copied, and LUT rows past the used ones keep their zeros.
        std::vector<uint8_t> first(BlockBytes(1), 0);
        // The plain numbers in these lines are byte offsets in the type 1 block: version 0,
        // control 4, band 8, CID 10, calibration-done flag 12 and LUT count 13.
        // UpdateTuningDataToIni reads offsets 0 and 13 again, so both sides must change together.
        Put(&first, 0, static_cast<uint32_t>(ini.ReadInteger(s.c_str(), "Version", 0)));
        Put(&first, 4, static_cast<uint32_t>(ini.ReadInteger(s.c_str(), "Control", 0)));
        Put(&first, 8, key.band);
        Put(&first, 10, key.cid);
        first[12] = static_cast<uint8_t>(ini.ReadInteger(s.c_str(), "Cal done", 0));
        first[13] = static_cast<uint8_t>(lutCount);
        const DpdV9Field& prf = FieldOf(1, "Pa control prf");
        for (size_t l = 0; l < luts; ++l) {
            // The PRF switch points come from the item's own table and not from the section being
            // read. They are stored in steps of 1/32, so 640 stands for 20.0; the write-back later
            // puts them into the INI in that decimal form.
            Put(&first, prf.offset + l * prf.valueStride, m_paControlPrf[l]);
        }
        for (size_t l = 0; l < luts; ++l) {
            const std::string k = Format("Pa control dc2dc level Num%d", static_cast<int>(l));
            ReadDc2dcInto(s, k, kDefaultDc2dc, l, 1, true, &first);
        }
        const char* temp = "Tx compensation pa gain pa 0 temperature";
        ReadListInto(s, temp, kZeros8, 8, 8, &values);
        PutValues(1, temp, 0, 0, values, 0, 8, s, temp, &first);
        // The copies are taken only now, after the shared fields are complete. The algorithm
        // parameters that follow are the one part of this block type that differs between blocks.
        std::vector<std::vector<uint8_t>> built(n, first);
        const char* alg = "DPD Algorithm Parameter";
        // The list holds eight values per block, one block after the other: block 0 takes values 0
        // to 7 and block 1 takes 8 to 15. Two blocks therefore need 16 values.
        ReadListInto(s, alg, "", 32, 8 * bigN, &values);
        for (size_t b = 0; b < n; ++b) {
            PutValues(1, alg, 0, 0, values, 8 * b, 8, s, alg, &built[b]);
        }
        for (auto& block : built) {
            (*blocks)[1].push_back(std::move(block));
        }
    }
    if ((bitmap >> 2 & 1u) != 0) {
        std::vector<std::vector<uint8_t>> built(n, std::vector<uint8_t>(BlockBytes(2), 0));
        const char* gain = "Pa control pa gain";
        // The seven PA gains are common to the bandwidth, so the same list goes into each block.
        // The compensation gains below are split instead, sixteen per block.
        ReadListInto(s, gain, kZeros7, 7, 7, &values);
        for (auto& block : built) {
            PutValues(2, gain, 0, 0, values, 0, 7, s, gain, &block);
        }
        // One INI key per LUT holds the gains of all blocks: with two blocks the key needs 32
        // values, and block 1 takes values 16 to 31.
        for (size_t l = 0; l < luts; ++l) {
            const std::string k = Format("Tx compensation pa gain Num%d", static_cast<int>(l));
            ReadListInto(s, k, "", 64, 16 * bigN, &values);
            for (size_t b = 0; b < n; ++b) {
                PutValues(2, "Tx compensation pa gain Num%d", l, 0, values, 16 * b, 16, s, k,
                          &built[b]);
            }
        }
        for (auto& block : built) {
            (*blocks)[2].push_back(std::move(block));
        }
    }
    if ((bitmap >> 3 & 1u) != 0) {
        std::vector<std::vector<uint8_t>> built(n, std::vector<uint8_t>(BlockBytes(3), 0));
        for (size_t l = 0; l < luts; ++l) {
            const std::string k = Format("DPD Norm Num%d", static_cast<int>(l));
            ReadListInto(s, k, "", 8 * bigN, 8 * bigN, &values);
            for (size_t b = 0; b < n; ++b) {
                PutValues(3, "DPD Norm Num%d", l, 0, values, 8 * b, 8, s, k, &built[b]);
            }
        }
        // Each LUT has eight coefficient keys, and each key holds eight values per block. For LUT
        // 2, coefficient 5 and block 1, values 8 to 15 of "DPD Comp Num2 Coef5" are used.
        for (size_t l = 0; l < luts; ++l) {
            for (size_t c = 0; c < 8; ++c) {
                const std::string k =
                    Format("DPD Comp Num%d Coef%d", static_cast<int>(l), static_cast<int>(c));
                ReadListInto(s, k, "", 8 * bigN, 8 * bigN, &values);
                for (size_t b = 0; b < n; ++b) {
                    // This is the one field written with an inner index. The LUT selects the outer
                    // row and the coefficient the inner row, so swapping the two would still
                    // compile but put the values into the wrong cells.
                    PutValues(3, "DPD Comp Num%d Coef%d", l, c, values, 8 * b, 8, s, k, &built[b]);
                }
            }
        }
        for (auto& block : built) {
            (*blocks)[3].push_back(std::move(block));
        }
    }
    if ((bitmap >> 4 & 1u) != 0) {
        // One block is built and then repeated for each block of the bandwidth, since none of its
        // INI keys is split by block. Control is byte 0, the done flag byte 1 and the bandwidth
        // information the two bytes from offset 2.
        std::vector<uint8_t> cheq(BlockBytes(4), 0);
        Put(&cheq, 2, static_cast<uint16_t>(ini.ReadInteger(s.c_str(), "CHEQ Cal cbw info", 0)));
        cheq[0] = static_cast<uint8_t>(ini.ReadInteger(s.c_str(), "CHEQ Cal control", 0));
        cheq[1] = static_cast<uint8_t>(ini.ReadInteger(s.c_str(), "CHEQ Cal done", 0));
        for (size_t i = 0; i < 12; ++i) {
            const std::string k = Format("CHEQ Data0 Case%d", static_cast<int>(i));
            // These lists have a row of zeros as fallback for an INI without the key, whereas the
            // DPD norm, coefficient and compensation lists above pass an empty one.
            ReadListInto(s, k, kZeros31, 31, 31, &values);
            PutValues(4, "CHEQ Data0 Case%d", i, 0, values, 0, 31, s, k, &cheq);
        }
        for (const char* k : {"CHEQ Data1", "CHEQ Data2"}) {
            ReadListInto(s, k, kZeros12, 12, 12, &values);
            PutValues(4, k, 0, 0, values, 0, 12, s, k, &cheq);
        }
        for (size_t b = 0; b < n; ++b) {
            (*blocks)[4].push_back(cheq);
        }
    }
}

// V9r counterpart of InitPartialCommandV9: it builds types 5 and 7 and takes its values from the
// tuning-data section. Other bits of the bitmap build nothing here, apart from the key of type 0,
// which the caller has already added.
void CMmrfDpdSmartCharV9::InitPartialCommandV9r(const std::string& dpdSection, const std::string& t,
                                                const DpdBwKey& key, DpdPartialCmdBlocks* blocks) {
    (void)dpdSection;
    TIniFile& ini = *Owner().GetIni();
    const uint32_t bitmap = m_scCmdInfos.set.partBitmap;
    const size_t n = std::min<uint16_t>(key.blkNum, kMostBlocks);
    const size_t bigN = key.blkNum;
    const size_t lutCount = static_cast<size_t>(m_maxLutIdx) + 1;
    const size_t luts = std::min(lutCount, kV8Luts);
    std::vector<double> values;
    if ((bitmap >> 5 & 1u) != 0) {
        std::vector<std::vector<uint8_t>> built(n, std::vector<uint8_t>(BlockBytes(5), 0));
        // A bandwidth with a block count of 0 leaves the list empty, and there is then no first
        // block to write to. The same check guards the version and dc2dc levels further down.
        if (n > 0) {
            // Only block 0 carries the header fields, the PRF table and the dc2dc levels. Later
            // blocks keep zeros there and hold just the gains and algorithm parameters, which is
            // why the write-back treats the first returned block as the head.
            std::vector<uint8_t>& first = built[0];
            // Byte offsets of the type 5 block, different from type 1: control is at 0, band at 4,
            // CID at 6, the mode threshold at 132, the LUT count at 146 and, written further down,
            // the version at 196.
            Put(&first, 0, static_cast<uint32_t>(ini.ReadInteger(t.c_str(), "Control", 0)));
            Put(&first, 4, key.band);
            Put(&first, 6, key.cid);
            Put(&first, 132,
                static_cast<uint16_t>(ini.ReadInteger(t.c_str(), "DPD mode threshold", 0)));
            first[146] = static_cast<uint8_t>(lutCount);
            const DpdV9Field& prf = FieldOf(5, "Pa control prf");
            for (size_t l = 0; l < luts; ++l) {
                Put(&first, prf.offset + l * prf.valueStride, m_paControlPrf[l]);
            }
        }
        const char* gain = "Initial Pa control pa gain";
        {
            // This list is converted directly because it has its own rule: up to six values are
            // kept, and at least one per used LUT is required. More values than LUTs are accepted
            // and only the first ones are stored.
            const std::string text = ini.ReadString(t.c_str(), gain, "");
            values.assign(6, 0.0);
            const int kept = ini.StringToDoubleArray(text.c_str(), values.data(), 6);
            // A negative count from the conversion is taken as no values, so it ends in the length
            // error below and not in a huge resize.
            values.resize(static_cast<size_t>(std::max(kept, 0)));
            // The comparison uses the unlimited LUT count. With a highest LUT index of 6 seven
            // values are needed but no more than six can be kept, so that configuration is refused
            // here with 2002.
            if (values.size() < lutCount) {
                FailWith(2002, Format("Number of %s is less than Pa Section Num(%d) @ [%s]", gain,
                                      static_cast<int>(lutCount), t.c_str()));
            }
        }
        for (auto& block : built) {
            PutValues(5, gain, 0, 0, values, 0, luts, t, gain, &block);
        }
        for (size_t l = 0; l < luts; ++l) {
            const std::string k =
                Format("Initial Tx compensation pa gain Num%d", static_cast<int>(l));
            // Laid out as in the plain form, sixteen values per block behind each other, but read
            // from the "Initial" keys of the tuning section.
            ReadListInto(t, k, "", 64, 16 * bigN, &values);
            for (size_t b = 0; b < n; ++b) {
                PutValues(5, "Initial Tx compensation pa gain Num%d", l, 0, values, 16 * b, 16, t,
                          k, &built[b]);
            }
        }
        const char* alg = "DPD Algorithm Parameter";
        ReadListInto(t, alg, "", 8 * bigN, 8 * bigN, &values);
        for (size_t b = 0; b < n; ++b) {
            PutValues(5, alg, 0, 0, values, 8 * b, 8, t, alg, &built[b]);
        }
        if (n > 0) {
            Put(&built[0], 196, static_cast<uint32_t>(ini.ReadInteger(t.c_str(), "Version", 0)));
            for (size_t l = 0; l < luts; ++l) {
                const std::string k = Format("Pa control dc2dc level Num%d", static_cast<int>(l));
                // The fallback is empty here, while the plain form passes a list of 0.9V levels.
                // The line is not logged in this form.
                ReadDc2dcInto(t, k, "", l, 5, false, &built[0]);
            }
        }
        for (auto& block : built) {
            (*blocks)[5].push_back(std::move(block));
        }
    }
    if ((bitmap >> 7 & 1u) != 0) {
        // As with the CHEQ block of the plain form, one block is built and repeated for each block
        // of the bandwidth. This type has no data lists, just the control byte and the bandwidth
        // information.
        std::vector<uint8_t> control(BlockBytes(7), 0);
        Put(&control, 2, static_cast<uint16_t>(ini.ReadInteger(t.c_str(), "CHEQ Cal cbw info", 0)));
        control[0] = static_cast<uint8_t>(ini.ReadInteger(t.c_str(), "CHEQ Cal control", 0));
        for (size_t b = 0; b < n; ++b) {
            (*blocks)[7].push_back(control);
        }
    }
}

// ---- the set and get series ----

void CMmrfDpdSmartCharV9::SetDpdData() {
    const uint32_t id = GetHandleId();
    if (m_testBands.empty()) {
        FailWith(3000, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::SetDpdData(): no test band");
    }
    // Only the first test band is sent, although PopulateValues fills the blocks of all of them.
    const DpdTestBand& band = m_testBands.front();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::SetDpdData() band: %d", band.band);
    const uint32_t bitmap = m_scCmdInfos.set.partBitmap;
    // The request header is rebuilt for each series, so no count or last flag of an earlier one
    // remains. The form byte, RAT and bitmap stay the same for all requests of the series; the
    // count and last flag are set per request.
    m_setReq = MmrfDpdV8CmdReq{};
    m_setReq.info = static_cast<uint8_t>(m_scCmdInfos.set.info & 0xFF);
    m_setReq.rat = m_util->IsLte() ? CMmrfEtDpdCommonV8::kRatLte : CMmrfEtDpdCommonV8::kRatNr;
    m_setReq.partBitmap = bitmap;
    // The entries point to the segments' own block lists and do not copy them. The test bands must
    // therefore stay unchanged until the packing below has returned.
    std::vector<SeriesBandwidth> series;
    for (const DpdTestRoute& route : band.routes) {
        for (const DpdTestBw& bw : route.bws) {
            if (!bw.slots.empty()) {
                series.push_back({&bw.blocks, BandwidthBytes(bitmap, bw.blkNum)});
            }
        }
    }
    // The packing groups the bandwidths into requests and reports back through two functions: the
    // first notes the running count and size, the second sends one finished group. A failure
    // inside the second ends the series, because it is raised as an exception.
    PackSetSeries(
        series, bitmap,
        [&](uint32_t count, uint32_t bytes) {
            m_currPduSize = bytes;
            Log(id, "num_of_bw = %d, currPduSize = %d", count, bytes);
        },
        [&](const DpdPartialCmdBlocks& pending, uint32_t count, bool last) {
            // The group is stored in the item first, since ProcessSetPartialCommand takes both the
            // blocks and the header from members and has no arguments.
            m_pending = pending;
            m_setReq.numOfBw = count;
            m_setReq.last = last ? 1 : 0;
            ProcessSetPartialCommand();
        });
}

void CMmrfDpdSmartCharV9::ProcessSetPartialCommand() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ProcessSetPartialCommand()");
    // The payload is created at the first request and kept for later ones, so a series does not
    // allocate it again for each request.
    if (!m_setPdu) {
        m_setPdu = std::make_unique<MmrfDpdV9Payload>();
    }
    // One bandwidth always fits an empty request; the check guards a block list the INI
    // readers did not size.
    if (!LayBlocks(m_pending, m_setReq.partBitmap, m_setPdu.get())) {
        FailWith(3000, "the DPD blocks of the request exceed its data area");
    }
    MmrfDpdV8SetCnf confirm{};
    Calls().QUOR_MMRf_SetDpd_V9_r(static_cast<int>(id), kSetTimeoutMs, &m_setReq, m_setPdu.get(),
                                  &confirm);
    // The status is read up to the size of its field, so a text that fills the field without a
    // terminating zero does not run on into the next member.
    const std::string status(confirm.statusMsg,
                             strnlen(confirm.statusMsg, sizeof confirm.statusMsg));
    if (status != "OK") {
        LogError(id, "QUOR_MMRf_SetDpd_V9_r with error. status_msg: %s", status.c_str());
        Fail(4005, "");
    }
    Log(id, "QUOR_MMRf_SetDpd_V9_r is OK (1)");
}

// A get request names its bandwidths by key alone, so just the type 0 list is filled. The caller
// must raise numOfBw in the request header along with it, because the confirm is compared with
// that number.
void CMmrfDpdSmartCharV9::AddPendingBwKey(const DpdBwKey& key) {
    m_pending[0].push_back(key.PhoneBytes());
}

// Asks the phone for the pending bandwidths and sorts the answer into m_returned by block type.
// The caller prepares m_getReq and the pending keys beforehand and reads the result from m_getCnf
// and m_returned afterwards.
void CMmrfDpdSmartCharV9::ProcessGetDPDCommandV9() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::ProcessGetDPDCommandV9()");
    // Without a pending key nothing is sent, and the confirm and returned blocks of the previous
    // exchange stay as they were.
    if (m_pending[0].empty()) {
        return;
    }
    if (!m_getPdu) {
        m_getPdu = std::make_unique<MmrfDpdV9Payload>();
    }
    m_getCnf = MmrfDpdV8GetCnf{};
    // Confirm and payload are cleared before each exchange, so that parts the phone leaves out
    // read as zeros and not as data of the previous request.
    std::memset(m_getPdu.get(), 0, sizeof *m_getPdu);
    std::vector<MmrfDpdV8BwInfo> keys(m_pending[0].size());
    for (size_t k = 0; k < keys.size(); ++k) {
        // Each pending key must hold at least as many bytes as the phone's structure, since the
        // copy takes that size without looking at the list entry's length.
        std::memcpy(&keys[k], m_pending[0][k].data(), sizeof keys[k]);
    }
    MmrfDpdV8BwList list{};
    // The list only points to the local vector, which therefore has to live and keep its size
    // until the call has returned.
    list.entries = keys.data();
    list.count = static_cast<uint32_t>(keys.size());
    Calls().QUOR_MMRf_GetDpd_V9_r(static_cast<int>(id), kGetTimeoutMs, &m_getReq, &list, &m_getCnf,
                                  m_getPdu.get());
    const std::string status(m_getCnf.statusMsg,
                             strnlen(m_getCnf.statusMsg, sizeof m_getCnf.statusMsg));
    if (status != "OK") {
        LogError(id, "QUOR_MMRf_GetDpd_V9_r with error. status_msg: %s", status.c_str());
        Fail(4005, "");
    }
    Log(id, "QUOR_MMRf_GetDpd_V9_r is OK (1)");
    // The write-back pairs the answers with its own keys by position. A different count would
    // assign data to the wrong section, so it is treated as an error and not cut to the shorter of
    // the two.
    if (m_getCnf.numOfBw != m_getReq.numOfBw) {
        LogError(id,
                 "QUOR_MMRf_GetDpd_V9_r confirm of num_of_bw(%d) doesn't match request "
                 "num_of_bw(%d)",
                 m_getCnf.numOfBw, m_getReq.numOfBw);
        Fail(4005, "");
    }
    // The returned blocks are read through their offsets; a pair past the data area would
    // make the write-back read outside it.
    for (auto& list : m_returned) {
        list.clear();
    }
    if (!ReadLaidBlocks(*m_getPdu, m_getCnf.partBitmap, &m_returned)) {
        FailWith(4005, "QUOR_MMRf_GetDpd_V9_r returned blocks outside its data area");
    }
}

// ---- the tuning data back into the calibration-data INI ----

bool CMmrfDpdSmartCharV9::OutputTuningDataToIni(int stage) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::OutputTuningDataToIni()");
    // Keys of the searched bandwidths in route and segment order. The write-back relies on this
    // order, because it finds the section of the i-th answer at position first + i.
    std::vector<DpdBwKey> keys;
    if (!m_testBands.empty()) {
        for (const DpdTestRoute& route : m_testBands.front().routes) {
            for (const DpdTestBw& bw : route.bws) {
                if (!bw.slots.empty()) {
                    keys.push_back(DpdBwKey{m_testBands.front().band, route.cid, bw.blkNum,
                                            bw.aggBwKhz, bw.segment});
                }
            }
        }
    }
    m_getReq = MmrfDpdV8CmdReq{};
    // The RAT is taken from the item's own selection here, with 0 for LTE, and the part bitmap
    // chosen below decides which blocks come back and how large each bandwidth counts.
    m_getReq.rat = m_ratSel == 0 ? CMmrfEtDpdCommonV8::kRatLte : CMmrfEtDpdCommonV8::kRatNr;
    // A purified phone returns its tuning data by its get record; otherwise the parts the
    // set record sent are read back under command byte 0.
    if (m_isV9r) {
        m_getReq.info = static_cast<uint8_t>(m_scCmdInfos.get.info & 0xFF);
        m_getReq.partBitmap = m_scCmdInfos.get.partBitmap;
    } else {
        m_getReq.info = 0;
        m_getReq.partBitmap = m_scCmdInfos.set.partBitmap;
    }
    ClearPendingBlocks();
    uint32_t bytes = 0;
    // Position of the first key in the request being collected. The write-back captures it by
    // reference, so it always sees the current value.
    size_t first = 0;
    const auto writeBack = [&] {
        if (m_isV9r) {
            OverwritePurifyDataToIni(keys, first);
            UpdateDc2dcToIniV9r(stage);
        } else {
            UpdateTuningDataToIni(stage, keys, first);
        }
    };
    for (size_t k = 0; k < keys.size();) {
        const uint32_t size = GetBandwidthBytes(m_getReq.partBitmap, keys[k].blkNum);
        // When the next bandwidth would exceed the data area, the collected ones are fetched and
        // written first and the same key is tried again. If only two of three fit, keys 0 and 1 go
        // in one request, first becomes 2 and key 2 goes in the closing request.
        if (bytes + size > kMmrfDpdV8DataBytes) {
            // A bandwidth no request can carry would be asked for again and again.
            if (m_getReq.numOfBw == 0) {
                FailWith(3000, Format("QUORCalibrationLibrary::CMmrfDpdSmartCharV9::"
                                      "OutputTuningDataToIni() BW block size(%u) exceeds %u.",
                                      size, static_cast<unsigned>(kMmrfDpdV8DataBytes)));
            }
            ProcessGetDPDCommandV9();
            writeBack();
            bytes = 0;
            m_getReq.numOfBw = 0;
            ClearPendingBlocks();
            // This must follow the write-back, which still needs the old position. The continue
            // leaves k unchanged, so the key that did not fit opens the next request.
            first = k;
            continue;
        }
        AddPendingBwKey(keys[k]);
        bytes += size;
        ++m_getReq.numOfBw;
        ++k;
        Log(id, "num_of_bw = %d, currPduSize = %d", m_getReq.numOfBw, bytes);
    }
    // The closing request is the one that carries the last flag. Without any searched bandwidth
    // nothing is asked for, and the INI is still saved below.
    if (m_getReq.numOfBw != 0) {
        m_getReq.last = 1;
        ProcessGetDPDCommandV9();
        writeBack();
    }
    // All changes so far are in memory only; this writes the file. A failure is returned and not
    // raised, so the caller has to check it.
    return Owner().GetIni()->SaveFile() == E_INI_FILE_OK;
}

// Rewrites the supply levels of those LUTs that the VPA result marked for this segment position.
// LUTs without a mark keep the text they have in the INI, including its formatting.
void CMmrfDpdSmartCharV9::WriteFlaggedLevels(const std::string& section,
                                             const std::vector<uint8_t>& block, unsigned type,
                                             size_t row) {
    const uint32_t id = GetHandleId();
    TIniFile& ini = *Owner().GetIni();
    const DpdV9Field& field = FieldOf(type, "Pa control dc2dc level Num%d");
    Log(id, "Write VPA: [%s]", section.c_str());
    for (size_t l = 0; l < field.outer && l < kLuts; ++l) {
        // A position beyond the flag table counts as not marked, so it is skipped before the table
        // is read.
        if (row >= kSegments || m_vpaResultUpdated[row][l] == 0) {
            continue;
        }
        uint8_t levels[kSubBands] = {};
        for (size_t j = 0; j < kSubBands; ++j) {
            const size_t at = field.offset + l * field.outerStride + j * field.valueStride;
            levels[j] = at < block.size() ? block[at] : 0;
        }
        const std::string key = Format("Pa control dc2dc level Num%d", static_cast<int>(l));
        // One INI key holds the levels of all sub-bands of a LUT, so the full line is written even
        // when the result changed a single sub-band.
        const std::string text = Dc2dcLevelText(levels);
        ini.WriteString(section.c_str(), key.c_str(), text.c_str());
        Log(id, "%s = %s", key.c_str(), text.c_str());
    }
}

// Combines two sources: the levels, PRF table and LUT count come from the item's own blocks, as
// they were sent, while the version comes from the blocks the phone has just returned.
void CMmrfDpdSmartCharV9::UpdateTuningDataToIni(int stage, const std::vector<DpdBwKey>& keys,
                                                size_t first) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::UpdateTuningDataToIni()");
    TIniFile& ini = *Owner().GetIni();
    const DpdV9Field& prf = FieldOf(1, "Pa control prf");
    // This loop does not depend on the request. When the series needs several requests, each
    // write-back repeats it for all searched segments with the same local values; only the version
    // part below is limited to the keys of the current request.
    for (const DpdTestRoute& route : m_testBands.front().routes) {
        // The row is the segment's position in the route, as the VPA result marks it, so
        // segments without slots still take theirs.
        for (size_t row = 0; row < route.bws.size(); ++row) {
            const DpdTestBw& bw = route.bws[row];
            if (bw.slots.empty() || bw.blocks[1].empty()) {
                continue;
            }
            const std::string section = GetDPDSectionName(
                DpdBwKey{m_testBands.front().band, route.cid, bw.blkNum, bw.aggBwKhz, bw.segment});
            const std::vector<uint8_t>& block = bw.blocks[1].front();
            // Supply levels are a result of the VPA stage. After the PA-bias stage they are left
            // out, so the levels in the INI stay as they are.
            if (stage == 1) {
                WriteFlaggedLevels(section, block, 1, row);
            }
            std::string text;
            // All LUT positions are written, with zeros for the unused ones, as 1/32 steps turned
            // into decimals: a stored 656 becomes 20.50000.
            for (size_t l = 0; l < kLuts; ++l) {
                uint16_t q5 = 0;
                std::memcpy(&q5, block.data() + prf.offset + l * prf.valueStride, sizeof q5);
                text += Format(l == 0 ? "%.5f" : ",%.5f", q5 / 32.0);
            }
            Log(id, "Write Pa control prf: [%s]", section.c_str());
            ini.WriteString(section.c_str(), "Pa control prf", text.c_str());
            Log(id, "%s = %s", "Pa control prf", text.c_str());
            Log(id, "Write PA section number: [%s]", section.c_str());
            // Byte 13 is the LUT count that InitPartialCommandV9 put there, so the INI gets the
            // number of sections the data was sent with.
            ini.WriteInteger(section.c_str(), "PA section number", block[13]);
            Log(id, "%s = %d", "PA section number", block[13]);
        }
    }
    // The version is in block type 1. If the phone did not return that type, the local values
    // above are the whole update.
    if ((m_getCnf.partBitmap >> 1 & 1u) == 0) {
        return;
    }
    // Index of the current bandwidth's first block in the returned list. It advances by each
    // bandwidth's block count: with counts 1, 2 and 1 the versions are read from blocks 0, 1 and
    // 3.
    size_t p = 0;
    for (uint32_t i = 0; i < m_getCnf.numOfBw && first + i < keys.size(); ++i) {
        const DpdBwKey& key = keys[first + i];
        const std::string section = GetDPDSectionName(key);
        Log(id, "Write calData: [%s]", section.c_str());
        // A confirm with fewer blocks than its keys name has no version to write.
        if (p >= m_returned[1].size() || m_returned[1][p].size() < 4) {
            FailWith(4005, "QUOR_MMRf_GetDpd_V9_r returned fewer blocks than its bandwidths");
        }
        uint32_t version = 0;
        std::memcpy(&version, m_returned[1][p].data(), sizeof version);
        // The old version is read before it is overwritten, purely so that the log can show both.
        const int32_t before = ini.ReadInteger(section.c_str(), "Version", 0);
        ini.WriteInteger(section.c_str(), "Version", static_cast<int32_t>(version));
        Log(id, "%s = %d (before value = %d)", "Version", static_cast<int>(version), before);
        p += key.blkNum;
    }
}

// Writes what the phone returned for each bandwidth of the current request into its tuning-data
// section. The supply levels are not part of it; UpdateDc2dcToIniV9r adds them from the local
// blocks afterwards.
void CMmrfDpdSmartCharV9::OverwritePurifyDataToIni(const std::vector<DpdBwKey>& keys,
                                                   size_t first) {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::OverwritePurifyDataToIni()");
    TIniFile& ini = *Owner().GetIni();
    const size_t sections = static_cast<size_t>(m_maxLutIdx) + 1;
    const bool purified = (m_getCnf.partBitmap >> 5 & 1u) != 0;
    const bool cheq = (m_getCnf.partBitmap >> 7 & 1u) != 0;
    const auto field = [](const char* key) -> const DpdV9Field& { return FieldOf(5, key); };
    const auto q5 = [](int64_t v) { return v / 32.0; };
    size_t p = 0;
    for (uint32_t i = 0; i < m_getCnf.numOfBw && first + i < keys.size(); ++i) {
        const DpdBwKey& key = keys[first + i];
        std::string dpdSection;
        std::string section;
        GetPurifyDpdDataSectionName(key, &dpdSection, &section);
        const size_t blocks = std::min<size_t>(key.blkNum, kMostBlocks);
        // A confirm with fewer blocks than its keys name has nothing to write for them.
        if (i >= m_returned[0].size() || (purified && p + blocks > m_returned[5].size()) ||
            (cheq && p >= m_returned[7].size())) {
            FailWith(4005, "QUOR_MMRf_GetDpd_V9_r returned fewer blocks than its bandwidths");
        }
        MmrfDpdV8BwInfo returnedKey{};
        // Copies no more than the returned block holds; if that is shorter than the structure, the
        // remaining members keep their zeros.
        std::memcpy(&returnedKey, m_returned[0][i].data(),
                    std::min(sizeof returnedKey, m_returned[0][i].size()));
        // The index written is the route the phone reported in its key, not the CID the request
        // was made with.
        ini.WriteInteger(section.c_str(), "Calibration Idx", returnedKey.compRoute);
        if (purified) {
            // The single values, the PRF table and the PA gains are taken from the bandwidth's
            // first block. The algorithm parameters and compensation gains are gathered from all
            // of its blocks.
            const std::vector<uint8_t>& head = m_returned[5][p];
            ini.WriteInteger(section.c_str(), "Control",
                             static_cast<int32_t>(CellAt(head, field("Control"), 0, 0)));
            std::string text;
            const DpdV9Field& alg = field("DPD Algorithm Parameter");
            // The blocks' values are joined end to end, the same order in which
            // InitPartialCommandV9r splits them. Two blocks of eight give sixteen values, with the
            // second block's first value in ninth place.
            for (size_t b = 0; b < blocks; ++b) {
                for (size_t k = 0; k < alg.values; ++k) {
                    text += Format(text.empty() ? "%d" : ",%d",
                                   static_cast<int>(CellAt(m_returned[5][p + b], alg, 0, k)));
                }
            }
            ini.WriteString(section.c_str(), "DPD Algorithm Parameter", text.c_str());
            ini.WriteInteger(section.c_str(), "DPD mode threshold",
                             static_cast<int32_t>(CellAt(head, field("DPD mode threshold"), 0, 0)));
            ini.WriteInteger(section.c_str(), "Prf Number",
                             static_cast<int32_t>(CellAt(head, field("Prf Number"), 0, 0)));
            const DpdV9Field& prf = field("Pa control prf");
            text.clear();
            for (size_t s = 0; s < prf.values; ++s) {
                // Positions past the used LUTs are written as 0 whatever the phone returned there,
                // so the list always has the full length.
                const double value = s < sections ? q5(CellAt(head, prf, 0, s)) : 0.0;
                text += Format(s == 0 ? "%.5f" : ",%.5f", value);
            }
            ini.WriteString(section.c_str(), "Pa control prf", text.c_str());
            // The gain is signed: a negative gain read as unsigned would be written as a
            // value no later read fits back into its field.
            const DpdV9Field& gain = field("Initial Pa control pa gain");
            text.clear();
            for (size_t s = 0; s < gain.values; ++s) {
                const int64_t raw = CellAt(head, gain, 0, s);
                // A raw value of 65504 becomes -32 through the cast and is written as -1.00000;
                // without the cast it would be 2047.00000.
                text += Format(s == 0 ? "%.5f" : ",%.5f", q5(static_cast<int16_t>(raw)));
            }
            ini.WriteString(section.c_str(), "Initial Pa control pa gain", text.c_str());
            const DpdV9Field& comp = field("Initial Tx compensation pa gain Num%d");
            // Only the keys of used LUTs are rewritten. Keys of higher LUTs that exist in the
            // section keep their old text.
            for (size_t s = 0; s < sections && s < comp.outer; ++s) {
                text.clear();
                for (size_t b = 0; b < blocks; ++b) {
                    for (size_t k = 0; k < comp.values; ++k) {
                        // The compensation gains are in steps of 1/16, unlike the PRF and PA gain
                        // values with 1/32: a raw 24 is written as 1.50000.
                        text += Format(text.empty() ? "%.5f" : ",%.5f",
                                       CellAt(m_returned[5][p + b], comp, s, k) / 16.0);
                    }
                }
                const std::string name =
                    Format("Initial Tx compensation pa gain Num%d", static_cast<int>(s));
                ini.WriteString(section.c_str(), name.c_str(), text.c_str());
            }
            ini.WriteInteger(section.c_str(), "Version",
                             static_cast<int32_t>(CellAt(head, field("Version"), 0, 0)));
        }
        if (cheq) {
            // The first block stands for the bandwidth here, because InitPartialCommandV9r sends
            // the same control block for each of them.
            const std::vector<uint8_t>& control = m_returned[7][p];
            ini.WriteInteger(
                section.c_str(), "CHEQ Cal cbw info",
                static_cast<int32_t>(CellAt(control, FieldOf(7, "CHEQ Cal cbw info"), 0, 0)));
            ini.WriteInteger(
                section.c_str(), "CHEQ Cal control",
                static_cast<int32_t>(CellAt(control, FieldOf(7, "CHEQ Cal control"), 0, 0)));
        }
        // Moves on to the next bandwidth's first block. The key list uses i instead, as it has one
        // entry per bandwidth.
        p += key.blkNum;
    }
}

// Writes the marked supply levels of the V9r form, and only after the VPA stage. The row counts
// all segments of a route, including skipped ones, because the marks were set by position.
void CMmrfDpdSmartCharV9::UpdateDc2dcToIniV9r(int stage) {
    if (stage != 1) {
        return;
    }
    for (const DpdTestRoute& route : m_testBands.front().routes) {
        for (size_t row = 0; row < route.bws.size(); ++row) {
            const DpdTestBw& bw = route.bws[row];
            if (bw.slots.empty() || bw.blocks[5].empty()) {
                continue;
            }
            std::string dpdSection;
            std::string section;
            GetPurifyDpdDataSectionName(
                DpdBwKey{m_testBands.front().band, route.cid, bw.blkNum, bw.aggBwKhz, bw.segment},
                &dpdSection, &section);
            WriteFlaggedLevels(section, bw.blocks[5].front(), 5, row);
        }
    }
}

// ---- smart-characterisation database ----

template <typename Visit>
void CMmrfDpdSmartCharV9::ForEachEnabledStep(Visit&& visit) {
    // Calls the visitor for each enabled step of the first band, in the order route, bandwidth,
    // slot, step. The database query and the code word methods share this walk, and a visitor
    // cannot end it early except by an exception.
    if (m_testBands.empty()) {
        FailWith(3000, "no test band");
    }
    for (DpdTestRoute& route : m_testBands.front().routes) {
        for (DpdTestBw& bw : route.bws) {
            for (DpdTestSlot& slot : bw.slots) {
                SmartCharTestCase& t = m_testCases.at(slot.testCaseIdx);
                // The resize keeps indexes that are already there and fills new places with 0. So
                // the blank numbers stored by QuerySmartCharDb are still there when the code word
                // methods walk the steps later. A 0 at a disabled step is just the filler and must
                // not be read as blank 0.
                slot.blankIdx.resize(t.subCases.size(), 0);
                slot.paBlankIdx.resize(t.subCases.size(), 0);
                for (size_t k = 0; k < t.subCases.size(); ++k) {
                    if (t.subCases[k].enabled != 0) {
                        visit(route, bw, slot, t, k);
                    }
                }
            }
        }
    }
}

// Works in four steps: it reduces the enabled steps to distinct blanks, gets the adjusted power of
// each, lets the phone sort the blanks into groups, and finally gives the computed powers back to
// the steps. Later methods reach a step's group through slot.blankIdx.
void CMmrfDpdSmartCharV9::QuerySmartCharDb() {
    const uint32_t id = GetHandleId();
    const uint16_t bandNumber = m_testBands.empty() ? 0 : m_testBands.front().band;
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::QuerySmartCharDb() band: %d", bandNumber);
    m_dpdScGroupInfo.clear();
    m_blankPowers.clear();
    Log(id, "blank, comp_route, BW(KHz), Freq(KHz), SCS(KHz), rb_length, Prf, MCS");
    const bool lte = m_ratSel == 0;
    // These two lists run in parallel: entry i of both describes the same blank. They are extended
    // together and must not be sorted or filtered separately.
    std::vector<SmartCharDbV9Blank> blanks;
    std::vector<AdjustedTxPowerRequest> requests;
    ForEachEnabledStep(
        [&](DpdTestRoute& route, DpdTestBw& bw, DpdTestSlot& slot, SmartCharTestCase& t, size_t k) {
            const SmartCharSubCase& sub = t.subCases[k];
            SmartCharDbV9Blank in{};
            in.isMaxPower = sub.maxPowerFlag;
            in.band = t.band;
            in.compRoute = route.cid;
            // LTE test cases hold the frequency in units of 100 kHz and NR ones in kHz. An LTE
            // value of 19500 becomes 1950000 kHz, the same unit as for NR.
            in.ulFreqKhz = lte ? t.ulFrequency[0] * 100 : t.ulFrequency[0];
            in.ulBwKhz = static_cast<uint32_t>(t.ulBandwidth[0] * 1000.0);
            m_util->GetRbAllocationType(sub.mcsMode, &in.waveform, &in.modulationOrder);
            in.scsIndex = lte ? 0 : m_util->ScsToIndex(t.ulScs);
            in.rbLength = sub.rbLength[0];
            // A maximum-power step ignores its own power and uses the bandwidth's maximum PRF,
            // which must therefore be known before the query.
            const double prf = sub.maxPowerFlag ? bw.maxPrf : sub.ulPower[0];
            // Stored in steps of 1/32, so 20.5 becomes 656, and a value that does not fit becomes
            // 0. Blanks are compared by this stored number, so two powers that land on the same
            // step share one blank.
            in.prf = ToI16Scaled(prf, 32.0).value_or(0);
            size_t index = 0;
            for (; index < blanks.size(); ++index) {
                const SmartCharDbV9Blank& b = blanks[index];
                // The maximum-power flag is part of a blank: its steps take another power formula.
                if (b.compRoute == in.compRoute && b.ulBwKhz == in.ulBwKhz &&
                    b.ulFreqKhz == in.ulFreqKhz && b.rbLength == in.rbLength && b.prf == in.prf &&
                    b.waveform == in.waveform && b.modulationOrder == in.modulationOrder &&
                    b.isMaxPower == in.isMaxPower && (lte || b.scsIndex == in.scsIndex)) {
                    break;
                }
            }
            if (index == blanks.size()) {
                // Checked before the new blank is added, as the request body and the answer are
                // sized to this limit. Steps that match an existing blank do not count against it.
                if (blanks.size() >= kMostBlanks) {
                    LogError(id, "blank_input[] exceeds max size(%d)",
                             static_cast<int>(kMostBlanks));
                    Fail(1002, "");
                }
                blanks.push_back(in);
                AdjustedTxPowerRequest request{};
                request.rat = m_ratSel;
                const auto verify = m_txCalIdxToVerifyIdxMap.find(route.cid);
                // A route missing from the index map is asked for with verify index 0 and does not
                // stop the query.
                request.verifyIndex = verify != m_txCalIdxToVerifyIdxMap.end() ? verify->second : 0;
                request.band = t.band;
                request.frequency = in.ulFreqKhz;
                // NR names the bandwidth by its RB count: the 30 kHz table for a 30 kHz step, the
                // 15 kHz table for every other.
                request.bandwidth =
                    lte ? m_util->LteBandwidthToIndex(t.ulBandwidth[0])
                        : m_util->GetNrMaxRb(t.ulScs == 30 ? 30 : 15, std::trunc(t.ulBandwidth[0]));
                request.rbStart = sub.rbOffset;
                request.rbLength = sub.rbLength[0];
                request.scs = in.scsIndex;
                request.mcs = sub.mcsMode;
                // The power agent gets the power in finer steps of 1/256: 20.5 becomes 5248 here
                // and 656 in the blank.
                request.txPower = ToI16Scaled(prf, 256.0).value_or(0);
                requests.push_back(request);
                Log(id, "%3d, %3d, %6d, %7d, %3d, %3d, %4.1f, %d", static_cast<int>(index),
                    in.compRoute, in.ulBwKhz, in.ulFreqKhz, ScsKhzOfIndex(in.scsIndex), in.rbLength,
                    in.prf / 32.0, sub.mcsMode);
            }
            // Stored for repeated steps as well as for new ones. With steps A, B, A the indexes
            // are 0, 1, 0, and the third step later receives the powers computed for the first.
            slot.blankIdx[k] = static_cast<uint16_t>(index);
        });
    m_blankPowers.assign(blanks.size(), DpdBlankPowers{});
    m_powerAgent->SetAdjustedTxPowerQueryEnable(true);
    // The agent logs its own failures.
    if (!m_powerAgent->QueryAdjustedTxPowerInfo(requests)) {
        Fail(4004, "");
    }
    for (size_t i = 0; i < blanks.size(); ++i) {
        float adjusted = 0, mpr = 0, wtpo = 0, pcmax = 0;
        if (!m_powerAgent->GetAdjustedTxPower(requests[i], &adjusted, &mpr, &wtpo, &pcmax)) {
            Fail(4004, "");
        }
        // The power reductions are filled in after the blanks have been compared and before they
        // are copied into the request body. Earlier they would not be known, later they would not
        // reach the phone.
        blanks[i].mpr = ToI16Scaled(mpr, 32.0).value_or(0);
        blanks[i].wtpo = ToI16Scaled(wtpo, 32.0).value_or(0);
        m_blankPowers[i].pcmaxOffsetDb = pcmax;
        m_blankPowers[i].adjustedTxPowerDbm = adjusted;
    }
    SmartCharDbV9Req request{};
    request.ratSel = m_ratSel;
    request.searchKind = kDpdSearchKind;
    request.blankQueryNum = static_cast<uint16_t>(blanks.size());
    // Without a PA-bias search the phone is not asked for PA-bias groups, and the PA-bias checks
    // further down are left out accordingly.
    request.paQuery = m_flags.paBiasSearch ? 1 : 0;
    request.vpaQuery = 1;
    Log(id, "==== %s%d Blank Input blank_query_num = %d ====", m_bandPrefix, bandNumber,
        static_cast<int>(blanks.size()));
    // The call gets a plain pointer, so the body has its full length and the unused tail is zero.
    // blankQueryNum tells how many entries count.
    std::vector<SmartCharDbV9Blank> body(kMostBlanks);
    std::copy(blanks.begin(), blanks.end(), body.begin());
    SmartCharDbV9Cnf confirm{};
    auto answer = std::make_unique<SmartCharDbV9Result>();
    std::memset(answer.get(), 0, sizeof *answer);
    Calls().QUOR_MMRf_EnQuerySmartCharDb_V9_r(static_cast<int>(id), kDbTimeoutMs, &request,
                                              body.data(), &confirm, answer.get());
    CheckDbErrorTexts(Context(), confirm.paErrCnt, confirm.vpaErrCnt, answer->paErrMsg,
                      answer->vpaErrMsg, kEtSmartCharErrorTexts);
    Log(id, "==== %s%d Group Information ====", m_bandPrefix, bandNumber);
    const char* header =
        "blank, comp_route, BW(KHz), Freq(KHz), SCS(KHz), rb_length, Prf, MCS, Pcmax_offset, MPR, "
        "WTPO, check_power, pa_bias_group_idx, pa_bias_sub_group_idx, pa_bias_valid, "
        "pa_bias_lut_idx, pa_bias_idx, pa_bias_bw_idx, pa_bias_subband_idx, vpa_group_idx, "
        "vpa_sub_group_idx, vpa_valid, vpa_lut_idx, vpa_subband_idx, vpa_blk_idx";
    Log(id, "%s", header);
    Owner().AddReportLine("[Group Information]", header);
    for (size_t i = 0; i < blanks.size(); ++i) {
        const SmartCharDbV9Group& g = answer->groups[i];
        const SmartCharDbV9Blank& in = blanks[i];
        const int b = static_cast<int>(i);
        // One unusable blank ends the item with 4005, as the steps behind it would have no group.
        // The APT line is an extra hint; the failure is the same with and without it.
        if ((request.paQuery != 0 && g.paBiasValid == 0) || g.vpaValid == 0) {
            LogError(id,
                     "@blank(%d) => test case is invalid reported by target, please check cfg "
                     "file",
                     b);
            if (g.etMode == 0) {
                LogError(id, "@blank(%d) => the prf(%.1f) will be in APT mode", b, in.prf / 32.0);
            }
            Fail(4005, "");
        }
        // The PA-bias indexes key the search's per-LUT tables as the VPA ones do: both are
        // checked when the stage reads them.
        const bool paOut = request.paQuery != 0 &&
                           (g.paBiasLutIdx > m_maxLutIdx || g.paBiasSubbandIdx >= kSubBands);
        // A LUT index may equal the highest one, while sub-band and block indexes must stay below
        // their limits. The values are later used as array positions. The log line shows the
        // PA-bias pair if that one is out of range, otherwise the VPA pair.
        if (g.vpaLutIdx > m_maxLutIdx || g.vpaSubbandIdx >= kSubBands ||
            g.vpaBlkIdx >= kMostBlocks || paOut) {
            LogError(id,
                     "@blank(%d) => lut_idx(%d) or vpa_subband_idx(%d) or vpa_blk_idx(%d) value "
                     "is invalid",
                     b, paOut ? g.paBiasLutIdx : g.vpaLutIdx,
                     paOut ? g.paBiasSubbandIdx : g.vpaSubbandIdx, g.vpaBlkIdx);
            Fail(4005, "");
        }
        // Added after the checks, once per blank and in the same order, so a step's blank index is
        // also the index of its group.
        m_dpdScGroupInfo.push_back(g);
        DpdBlankPowers& p = m_blankPowers[i];
        // The values are taken back from the stored 1/32 steps, so the powers below are computed
        // from exactly what the phone was sent and not from the agent's unrounded numbers.
        p.mprDb = in.mpr / 32.0;
        p.wtpoDb = in.wtpo / 32.0;
        const double prf = in.prf / 32.0;
        p.puschTxPowerDbm = m_util->GetPuschTxPower(in.isMaxPower != 0, prf, p.mprDb, p.wtpoDb,
                                                    p.pcmaxOffsetDb, g.vpaLutIdx, m_maxLutIdx);
        p.checkPowerDbm =
            m_util->GetCheckPower(in.isMaxPower != 0, prf, p.mprDb, p.wtpoDb, p.pcmaxOffsetDb,
                                  g.vpaLutIdx, m_maxLutIdx, p.adjustedTxPowerDbm);
        const std::string row = Format(
            "%3d, %3d, %6d, %7d, %3d, %3d, %4.1f, %2d, %4.1f, %3.1f, %3.1f, %4.1f, 0x%08X, "
            "0x%08X, %d, %d, %d, %d, %d, 0x%08X, 0x%08X, %d, %d, %2d, %d",
            b, in.compRoute, in.ulBwKhz, in.ulFreqKhz, ScsKhzOfIndex(in.scsIndex), in.rbLength, prf,
            m_util->GetMprClassIndex(static_cast<int32_t>(in.waveform),
                                     static_cast<int32_t>(in.modulationOrder)),
            p.pcmaxOffsetDb, p.mprDb, p.wtpoDb, p.checkPowerDbm, g.paBiasGroupIdx,
            g.paBiasSubGroupIdx, g.paBiasValid, g.paBiasLutIdx, g.paBiasIdx, g.paBiasBwIdx,
            g.paBiasSubbandIdx, g.vpaGroupIdx, g.vpaSubGroupIdx, g.vpaValid, g.vpaLutIdx,
            g.vpaSubbandIdx, g.vpaBlkIdx);
        Log(id, "%s", row.c_str());
        Owner().AddReportLine("[Group Information]", row);
    }
    // A second walk is needed because the powers depend on the LUT index the phone has just
    // returned. Steps that share a blank get the same check power and transmit power.
    ForEachEnabledStep(
        [&](DpdTestRoute&, DpdTestBw&, DpdTestSlot& slot, SmartCharTestCase& t, size_t k) {
            const DpdBlankPowers& p = m_blankPowers.at(slot.blankIdx[k]);
            t.subCases[k].checkPower = p.checkPowerDbm;
            t.subCases[k].txPower = p.puschTxPowerDbm;
        });
}

// Rebuilds the phone's list of bandwidths for the first band, one entry for each that has slots.
// The list is cleared first, so a repeated call does not double it.
void CMmrfDpdSmartCharV9::FillCandidateInfo() {
    const uint32_t id = GetHandleId();
    if (m_testBands.empty()) {
        FailWith(3000,
                 "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::FillCandidateInfo(): no test band");
    }
    const DpdTestBand& band = m_testBands.front();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::FillCandidateInfo() band: %d", band.band);
    m_bwInfoPdu.clear();
    for (const DpdTestRoute& route : band.routes) {
        for (const DpdTestBw& bw : route.bws) {
            if (!bw.slots.empty()) {
                DpdBwKey key;
                key.band = band.band;
                key.cid = route.cid;
                key.blkNum = bw.blkNum;
                key.aggBwKhz = bw.aggBwKhz;
                m_bwInfoPdu.push_back(key.PhoneForm());
            }
        }
    }
    Log(id, "bw_info_pdu_1 size: %d", static_cast<int>(m_bwInfoPdu.size()));
}

// ---- PA-bias code words ----

void CMmrfDpdSmartCharV9::GetDpdCwInfo() {
    const uint32_t id = GetHandleId();
    Log(id, "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::GetDpdCwInfo()");
    // The count stays 0 until the phone's answer has been copied at the end. If the exchange
    // fails, the table is therefore seen as empty by the methods that use it.
    m_paCwInfoNum = 0;
    if (!m_paCwInfo) {
        m_paCwInfo = std::make_unique<PaCwInfo[]>(kPaCwSetBlanks);
    }
    std::memset(m_paCwInfo.get(), 0, sizeof(PaCwInfo) * kPaCwSetBlanks);
    std::vector<PaCwBlank> request(kPaCwGetBlanks, PaCwBlank{});
    auto entries = std::make_unique<PaCwGetCnfEntry[]>(kPaCwGetBlanks);
    std::memset(entries.get(), 0, sizeof(PaCwGetCnfEntry) * kPaCwGetBlanks);
    Log(id, "paBlank, pa_bias_idx, bw_idx, sub_band_idx");
    apt_smart::PaBlankList paBlanks;
    ForEachEnabledStep([&](DpdTestRoute&, DpdTestBw&, DpdTestSlot& slot, SmartCharTestCase&,
                           size_t k) {
        // Uses the blank index and group list of QuerySmartCharDb, which must have run before with
        // the PA-bias query on. A missing group makes at() throw.
        const SmartCharDbV9Group& g = m_dpdScGroupInfo.at(slot.blankIdx[k]);
        const size_t before = paBlanks.Count();
        // The set request's table holds 182 blanks: one more could be read but never
        // written back.
        const int index = paBlanks.IndexOf(g.paBiasIdx, g.paBiasBwIdx, g.paBiasSubbandIdx);
        if (index < 0) {
            LogError(id, "paBlank[] exceeds max size(%d)", static_cast<int>(kPaCwSetBlanks));
            Fail(3000, "");
        }
        // A changed count means that the lookup has just added this blank. Only then is it entered
        // into the request and the set table, both at the same index, so the answer can be copied
        // by position.
        if (paBlanks.Count() != before) {
            PaCwBlank blank = paBlanks.At(static_cast<size_t>(index));
            blank.kind = 2;
            blank.reserved = 0;
            request[static_cast<size_t>(index)] = blank;
            m_paCwInfo[static_cast<size_t>(index)].blank = blank;
            Log(id, "%3d, %3d, %3d, %3d", index, blank.paBiasIdx, blank.bwIdx, blank.subBandIdx);
        }
        // Several steps may get the same PA blank, for example when they differ only in a property
        // that is not part of the bias, bandwidth and sub-band index.
        slot.paBlankIdx[k] = static_cast<uint16_t>(index);
    });
    PaCwGetReq header{};
    header.rat = m_ratSel;
    header.blankCount = static_cast<uint32_t>(paBlanks.Count());
    PaCwGetCnfHeader cnfHeader{};
    Calls().QUOR_MMRf_EnGetPaBiasCw_V9_r(static_cast<int>(id), kCwTimeoutMs, &header,
                                         request.data(), &cnfHeader, entries.get());
    Log(id, "==== Get PA Data Information ====");
    Log(id, "%s",
        "paBlank, lutIdx, adress0, data0, adress1, data1, adress2, data2, adress3, "
        "data3, adress4, data4");
    for (size_t i = 0; i < paBlanks.Count(); ++i) {
        for (size_t l = 0; l < kCwLuts; ++l) {
            PaCwSlot(&slots)[kPaCwPairs] = m_paCwInfo[i].slots[l];
            for (size_t p = 0; p < kPaCwPairs; ++p) {
                // The phone's current words become the starting content of the set table.
                // SetDpdCwInfo merges candidates into these slots, so it can only use addresses
                // the phone reported here.
                slots[p].address = entries[i].pairs[l][p].address;
                slots[p].data = entries[i].pairs[l][p].data;
                slots[p].update = 0;
            }
            Log(id, "%3d, %3d%s", static_cast<int>(i), static_cast<int>(l),
                Words(slots, false).c_str());
        }
    }
    m_paCwInfoNum = static_cast<uint32_t>(paBlanks.Count());
}

// Clears the update flags and nothing else. Addresses and data stay, so each slot still shows the
// last word merged into it when the next candidate is prepared.
void CMmrfDpdSmartCharV9::InitialCwReqPeer() {
    Log(GetHandleId(), "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::InitialCwReqPeer()");
    for (uint32_t i = 0; i < m_paCwInfoNum && m_paCwInfo; ++i) {
        for (size_t l = 0; l < kCwLuts; ++l) {
            for (PaCwSlot& slot : m_paCwInfo[i].slots[l]) {
                slot.update = 0;
            }
        }
    }
}

// Loads code words into the phone in one of two ways: with finalFlag 0 the given candidate for all
// steps, otherwise each group's own optimum, where candidateIdx only appears in messages. False
// means that the words could not be merged and nothing was sent; other failures are raised.
bool CMmrfDpdSmartCharV9::SetDpdCwInfo(uint16_t candidateIdx, uint32_t finalFlag) {
    const uint32_t id = GetHandleId();
    Log(id,
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::SetDpdCwInfo() candidateIdx = %d, finalFlag "
        "= %d",
        candidateIdx, finalFlag);
    if (m_paCwInfoNum >= kPaCwSetBlanks || !m_paCwInfo) {
        LogError(id, "pa_bias[] exceeds max size(%d)", static_cast<int>(m_paCwInfoNum));
        Fail(3000, "");
    }
    InitialCwReqPeer();
    Log(id, "==== Set PA Data Information ====");
    Log(id,
        "paBlankIdx, lutIdx, adress0, data0, adress1, data1, adress2, data2, adress3, data3, "
        "adress4, data4");
    // The final write gives each PA blank the optimum of its own group: a LUT's optimum of
    // another group would land on blanks that never passed with it.
    std::map<uint32_t, uint32_t> optimumOfGroup;
    for (const auto& [subGroup, decisions] : m_optResultMap) {
        (void)subGroup;
        for (const dpd_smart::DpdOptResult& o : decisions) {
            if (o.candidate != kNoOptimum) {
                // The first decision found for a group is kept; emplace does not replace it if
                // another sub-group holds the same group index.
                optimumOfGroup.emplace(o.groupIdx, o.candidate);
            }
        }
    }
    // The walk cannot be stopped from inside, so this flag turns the remaining visits into no-ops
    // after the first failed merge. The errors of that one step are then the last ones logged.
    bool merged = true;
    ForEachEnabledStep([&](DpdTestRoute&, DpdTestBw&, DpdTestSlot& slot, SmartCharTestCase&,
                           size_t k) {
        if (!merged) {
            return;
        }
        const uint16_t b = slot.blankIdx[k];
        const uint16_t p = slot.paBlankIdx[k];
        const uint8_t lut = m_dpdScGroupInfo.at(b).paBiasLutIdx;
        if (lut >= kCwLuts || p >= m_paCwInfoNum) {
            FailWith(4005,
                     Format("blankIdx = %d: lut_idx(%d) or paBlankIdx(%d) is invalid", b, lut, p));
        }
        uint32_t candidate = candidateIdx;
        if (finalFlag != 0) {
            const auto optimum = optimumOfGroup.find(m_dpdScGroupInfo.at(b).paBiasGroupIdx);
            // A group without an optimum adds nothing to the final request, and its step does not
            // count as an error.
            if (optimum == optimumOfGroup.end()) {
                return;
            }
            candidate = optimum->second;
        }
        // A candidate that is not in the search map is merged with this default setting; the map
        // lookup itself reports no error.
        DpdPaBiasLutSetting setting{};
        const auto found = m_paBiasSearchMap.find(candidate);
        if (found != m_paBiasSearchMap.end()) {
            setting = found->second.luts[lut];
        }
        PaCwSlot(&slots)[kPaCwPairs] = m_paCwInfo[p].slots[lut];
        const apt_smart::CwMerge merge = apt_smart::MergeGearCodeWords(setting, slots);
        // Logging the phone's own addresses next to the missing one shows which entry of the
        // search range does not match.
        if (merge.addressMissing) {
            LogError(id,
                     "blankIdx = %d, paBlankIdx = %d: target adress[0] = %d, adress[1] = %d, "
                     "adress[2] = %d, adress[3] = %d, adress[4] = %d",
                     b, p, slots[0].address, slots[1].address, slots[2].address, slots[3].address,
                     slots[4].address);
            LogError(id,
                     "CW adress = %d invalid, please check Cfg's [PA_Bias_Search_Range_Lut%d_%d] "
                     "value and retry",
                     merge.missingAddress, lut, candidateIdx);
            merged = false;
            return;
        }
        if (!merge.ok) {
            LogError(id,
                     "CW adress invalid, please check Cfg's [PA_Bias_Search_Range_Lut%d_%d] value "
                     "and retry",
                     lut, candidateIdx);
            merged = false;
            return;
        }
        Log(id, "%3d, %3d%s", p, lut, Words(slots, false).c_str());
    });
    if (!merged) {
        return false;
    }
    Log(id, "===========================");
    PaCwSetReq header{};
    header.rat = m_ratSel;
    header.blankCount = m_paCwInfoNum;
    // Exactly 1 writes to NVRAM. Another nonzero flag would still select the groups' optima but
    // load them without storing.
    header.writeNvram = finalFlag == 1 ? 1 : 0;
    Log(id, "pa_bias_input_number: %d, is_write_nvram: %d", header.blankCount, header.writeNvram);
    PaCwSetCnf confirm{};
    Calls().QUOR_MMRf_EnSetPaBiasCw_V9_r(static_cast<int>(id), kCwTimeoutMs, &header,
                                         m_paCwInfo.get(), &confirm);
    // Both report lists are checked, since loading the words and storing them can fail separately.
    // The first entry with an error in either one fails the item with 4005.
    for (size_t i = 0; i < kPaCwErrorReports; ++i) {
        const PaCwErrorReport& set = confirm.setBias[i];
        const PaCwErrorReport& nv = confirm.updateNvram[i];
        if (set.errorType != 0 || nv.errorType != 0) {
            const int k = static_cast<int>(i);
            LogError(id,
                     "Set DPD cw with error. set_bias_error_report[%d].error_idx: %d, "
                     "set_bias_error_report[%d].error_type: %d, "
                     "update_nvram_error_report[%d].error_idx: %d, "
                     "update_nvram_error_report[%d].error_type: %d",
                     k, set.errorIdx, k, set.errorType, k, nv.errorIdx, k, nv.errorType);
            Fail(4005, "");
        }
    }
    Log(id,
        "paBlankIdx, lutIdx, adress0, data0, adress1, data1, adress2, data2, adress3, data3, "
        "adress4, data4, update0, update1, update2, update3, update4");
    for (uint32_t i = 0; i < m_paCwInfoNum; ++i) {
        for (size_t l = 0; l < kCwLuts; ++l) {
            Log(id, "%3d, %3d%s", static_cast<int>(i), static_cast<int>(l),
                Words(m_paCwInfo[i].slots[l], true).c_str());
        }
    }
    return true;
}

// Formats one candidate's words for a LUT as ten report columns: first the five addresses, then
// the five data words, with a closing comma for the next column. An unknown candidate or LUT gives
// ten NA columns, so the line keeps its width. The group index is used in the log line alone.
int CMmrfDpdSmartCharV9::GetCandidateCWString(uint32_t groupIdx, uint32_t candidateIdx,
                                              uint8_t lutIdx, char* text, uint32_t textSize) {
    // The two logged numbers are the upper bytes of the group index: 0x01020003 gives block 1 and
    // data 2.
    Log(GetHandleId(),
        "QUORCalibrationLibrary::CMmrfDpdSmartCharV9::GetCandidateCWString() candidateIdx = %d, "
        "blockIdx = %d, dataIdx = %d",
        candidateIdx, groupIdx >> 24 & 0xFF, groupIdx >> 16 & 0xFF);
    if (text == nullptr || textSize == 0) {
        return -1;
    }
    const auto found = m_paBiasSearchMap.find(candidateIdx);
    int written = 0;
    if (found == m_paBiasSearchMap.end() || lutIdx >= kLuts) {
        written = std::snprintf(text, textSize, "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,");
    } else {
        const DpdPaBiasLutSetting& s = found->second.luts[lutIdx];
        written =
            std::snprintf(text, textSize, "0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,0x%X,",
                          s.address[0], s.address[1], s.address[2], s.address[3], s.address[4],
                          s.data[0], s.data[1], s.data[2], s.data[3], s.data[4]);
    }
    // A text that does not fit is emptied, not cut, so no partial code word gets into a report.
    // The returned length is still the full one, so a caller sees the problem by comparing it with
    // textSize: the NA text has 30 characters and needs 31 bytes.
    if (written < 0 || static_cast<uint32_t>(written) >= textSize) {
        text[0] = '\0';
    }
    return written;
}

}  // namespace QUORCalibrationLibrary
