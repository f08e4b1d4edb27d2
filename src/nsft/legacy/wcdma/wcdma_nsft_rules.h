#pragma once
// The rules of the WCDMA step and HSPA tests, apart from their sequence: the TPC step code of
// an ILPC segment letter, which letters the test measures and at which positions of the result
// record, the open-loop power of the PRACH preamble, the phone's BER from its counters, the
// BER row's name, the measured powers of a segment that can be read, the text flags, and the
// gains and tester code of an HSPA sub-test.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "nsft/legacy/wcdma/wcdma_nsft_records.h"
#include "platform/quor_core_wcdma_nsft_records.h"

namespace QUORCalibrationLibrary {

// A text flag of the CFG: on when the value holds a "Y".
bool WcdmaNsftTextFlag(const std::string& value);

// A, B, C: 0; D, E, F: 1; G, H: 2; any other letter 0.
uint8_t WcdmaIlpcStepCode(char letter);
// The letters the ILPC test measures: A to H except D.
bool IsMeasuredIlpcLetter(char letter);
// The positions of a segment string the record holds results for; later letters are not
// measured (their results would lie past the record's eight segments).
size_t IlpcPositions(const std::string& segments);
// The measured powers of a segment result that lie inside it.
uint32_t IlpcReadablePowers(const WcdmaNsftIlpcSegment& segment);

// The preamble's initial power, (constant + CPICH power + interference) - (CPICH offset + cell
// power) truncated toward zero; nothing when it does not fit the request's signed byte.
std::optional<int8_t> PrachPreambleInitialDbm(const WcdmaNsftLimits& limits);

// The phone's BER (%) of a count that holds at least 10000 valid bits; nothing otherwise.
inline constexpr uint32_t kWcdmaPhoneBerMinBits = 10000;
std::optional<double> PhoneBerPct(const WcdmaNsftBerCount& count);

// "BER[" + the level in a stream's default form (six significant digits) + "]".
std::string WcdmaBerItemName(double levelDbm);

// The DPCCH/DPDCH gains and tester code of an HSPA sub-test. An HSDPA sub-test 5 is not
// allowed; a sub-test the table lacks keeps the R99 gains and no tester code.
struct HspaSubTestGains {
    bool allowed = true;
    uint8_t betaC = 8;
    uint8_t betaD = 15;
    uint32_t testerCode = 0;
};
HspaSubTestGains HspaGainsOf(bool hsupa, uint32_t subTest);

}  // namespace QUORCalibrationLibrary
