#include "lab/wcdma_tput/rf_eq_generator.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "foundation/log/quor_log.h"
#include "lab/wcdma_tput/wcdma_tput_rules.h"

namespace QUORCalibrationLibrary {

const double CRFEQGEN::kToneFrequencyHz[kToneCount] = {
    -4800000.0, -4320000.0, -3840000.0, -3360000.0, -2880000.0, -2400000.0, -1920000.0,
    -1440000.0, -960000.0,  -480000.0,  480000.0,   960000.0,   1440000.0,  1920000.0,
    2400000.0,  2880000.0,  3360000.0,  3840000.0,  4320000.0,  4800000.0};
const double CRFEQGEN::kCicResponseDb[kToneCount] = {
    -3.02, -1.91, -1.12, -0.61, -0.32, -0.17, -0.09, -0.04, -0.02, -0.0,
    -0.0,  -0.02, -0.04, -0.09, -0.16, -0.31, -0.6,  -1.09, -1.87, -2.97};

CRFEQGEN::CRFEQGEN(uint32_t handleId, const platform::PlenqorModule* module)
    : m_handleId(handleId), m_module(module) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
}

CRFEQGEN::~CRFEQGEN() = default;

void CRFEQGEN::RfEqGen(const WcdmaIqDumpRecord& dump, WcdmaRfEqResultPair& pair, uint16_t top) {
    const uint32_t id = m_handleId;
    if (m_module == nullptr || !m_module->HasEntry("GenRFEQ")) {
        LogError(id, "CRFEQGEN::RfEqGen() Load RF EQ GEN function failed.");
        m_errorStatus.SetError(3000, nullptr);
        throw m_errorStatus;
    }
    // The phone's count may exceed what its capture holds: only held samples are handed on.
    const uint32_t reported = dump.confirm.sampleCount;
    const uint32_t n = std::min<uint32_t>(reported, kWcdmaIqDumpMaxSamples);
    if (n < reported) {
        LogWarning(id, "CRFEQGEN::RfEqGen() data_len:(%u) exceeds the capture, %u samples used",
                   reported, n);
    }
    m_iqReal.reset(new double[std::max<uint32_t>(n, 1)]());
    m_iqImaginary.reset(new double[std::max<uint32_t>(n, 1)]());
    for (uint32_t i = 0; i < n; ++i) {
        m_iqReal[i] = static_cast<double>(dump.confirm.samples[i].i);
        m_iqImaginary[i] = static_cast<double>(dump.confirm.samples[i].q);
    }
    m_c0Real.reset(new int16_t[kTableLength]());
    m_c0Imaginary.reset(new int16_t[kTableLength]());
    m_c1Real.reset(new int16_t[kTableLength]());
    m_c1Imaginary.reset(new int16_t[kTableLength]());

    PlenqorGenRfeqInput input{};
    input.iqReal = m_iqReal.get();
    input.iqImaginary = m_iqImaginary.get();
    input.sampleCount = n;
    input.toneFrequencyHz = kToneFrequencyHz;
    input.cicResponseDb = kCicResponseDb;
    input.toneCount = kToneCount;
    input.sampleRateHz = kSampleRateHz;
    input.tapCount = kTapCount;
    input.reserved = 0;
    PlenqorGenRfeqOutput output{};
    output.c0Real = m_c0Real.get();
    output.c0Imaginary = m_c0Imaginary.get();
    output.c1Real = m_c1Real.get();
    output.c1Imaginary = m_c1Imaginary.get();
    output.c0Length = kTableLength;
    output.c1Length = kTableLength;

    Log(id, "CRFEQGEN::RfEqGen() tap_num:(%u)", input.tapCount);
    Log(id, "CRFEQGEN::RfEqGen() tone_num:(%u)", input.toneCount);
    Log(id, "CRFEQGEN::RfEqGen() Fs:(%f)", input.sampleRateHz);
    for (uint32_t t = 0; t < kToneCount; ++t) {
        Log(id, "CRFEQGEN::RfEqGen() tone_freq:(%11.2f) abb_cic_resp:(%3.2f) ", kToneFrequencyHz[t],
            kCicResponseDb[t]);
    }
    Log(id, "CRFEQGEN::RfEqGen() data_len:(%u)", n);
    for (uint32_t i = 0; i < n; ++i) {
        Log(id, "CRFEQGEN::RfEqGen() data_re[%4u]:(%9.2f) iq_data_im[%4u]:(%9.2f)", i, m_iqReal[i],
            i, m_iqImaginary[i]);
    }
    Log(id, "CRFEQGEN::RfEqGen() coef_c0_re:(0X%" PRIXPTR ")",
        reinterpret_cast<uintptr_t>(output.c0Real));
    Log(id, "CRFEQGEN::RfEqGen() coef_c0_im:(0X%" PRIXPTR ")",
        reinterpret_cast<uintptr_t>(output.c0Imaginary));
    Log(id, "CRFEQGEN::RfEqGen() coef_c0_length:(%u)", output.c0Length);
    Log(id, "CRFEQGEN::RfEqGen() coef_c1_re:(0X%" PRIXPTR ")",
        reinterpret_cast<uintptr_t>(output.c1Real));
    Log(id, "CRFEQGEN::RfEqGen() coef_c1_im:(0X%" PRIXPTR ")",
        reinterpret_cast<uintptr_t>(output.c1Imaginary));
    Log(id, "CRFEQGEN::RfEqGen() coef_c1_length:(%u)", output.c1Length);

    const int answer = m_module->GenRFEQ(input, output);
    if (!platform::GenRFEQ_Succeeded(answer)) {
        LogError(id, "CRFEQGEN::RfEqGen() Excute Plenqor_GenRFEQ() failed. ret:(%d)", answer);
        throw -1;
    }

    const int16_t* tables[2][2] = {{m_c0Real.get(), m_c0Imaginary.get()},
                                   {m_c1Real.get(), m_c1Imaginary.get()}};
    for (int half = 0; half < 2; ++half) {
        WcdmaRfEqSubbandResult& result = pair.result[half];
        result.band = dump.band;
        result.subbandIndex = static_cast<uint16_t>(2 * dump.channelIndex + half);
        result.maxUarfcn = wcdma_tput::SubbandMaxUarfcn(dump.testUarfcn, top, half);
        result.antennaPath = dump.antennaPath;
        for (size_t r = 0; r < kWcdmaRfEqRows; ++r) {
            for (size_t j = 0; j < kWcdmaRfEqTapCount; ++j) {
                result.rows[r].real[j] = tables[half][0][kWcdmaRfEqTapCount * r + j];
                result.rows[r].imaginary[j] = tables[half][1][kWcdmaRfEqTapCount * r + j];
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
