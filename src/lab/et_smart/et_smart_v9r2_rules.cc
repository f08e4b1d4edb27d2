#include "lab/et_smart/et_smart_v9r2_rules.h"

#include <cstring>

namespace QUORCalibrationLibrary {
namespace et_smart_v9r2 {

EtV9BwInfo AsBwInfo(const EtBwDescriptor& descriptor) {
    EtV9BwInfo info;
    info.band = descriptor.band;
    info.cid = descriptor.cid;
    info.blkNum = descriptor.blkNum;
    info.bwBoundaryKhz = descriptor.bwBoundaryKhz;
    info.bwIdxInCid = descriptor.feBw;
    return info;
}

std::vector<uint8_t> EtDataHeader(const EtBwDescriptor& descriptor) {
    return EtV9BwRecord(AsBwInfo(descriptor));
}

namespace {

struct FirstOnlyField {
    unsigned type;
    size_t offset;
    size_t bytes;
};

constexpr FirstOnlyField kFirstOnly[] = {
    {11, 160, 12}, {11, 172, 2},   {11, 174, 6}, {11, 180, 1}, {11, 1880, 4},
    {14, 160, 12}, {14, 172, 2},   {14, 174, 6}, {14, 180, 1}, {14, 1272, 4},
    {12, 0, 1},    {12, 1074, 12}, {13, 576, 2},
};

}  // namespace

void ClearFirstOnlyFields(unsigned type, std::vector<uint8_t>* record) {
    for (const FirstOnlyField& field : kFirstOnly) {
        if (field.type == type && field.offset + field.bytes <= record->size()) {
            std::memset(record->data() + field.offset, 0, field.bytes);
        }
    }
}

uint32_t GroupDelayFlag(uint32_t stage, uint8_t reductionFlag, uint8_t searchMode) {
    uint32_t word = 0;
    if (stage == 0 && searchMode <= 2) {
        static constexpr uint32_t kInitial[3] = {0x50, 0x41, 0x12};
        word = kInitial[searchMode];
    } else if (stage == 2 && searchMode <= 1) {
        word = searchMode;
    } else {
        return 0;
    }
    return reductionFlag > 0 ? word | 0x80u : word;
}

namespace {

size_t LastSeparator(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string ResultPathBase(const std::string& path) {
    const size_t name = LastSeparator(path);
    const size_t dot = path.rfind('.');
    return dot == std::string::npos || dot < name ? path : path.substr(0, dot);
}

std::string ResultFileStem(const std::string& path) {
    const std::string base = ResultPathBase(path);
    return base.substr(LastSeparator(base));
}

}  // namespace et_smart_v9r2
}  // namespace QUORCalibrationLibrary
