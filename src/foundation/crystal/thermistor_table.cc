/*
 * Holds the divider's ratio at each whole degree and turns a ratio back into degrees by scanning
 * for the two neighbours that enclose it and interpolating between them.
 */
#include "foundation/crystal/thermistor_table.h"

#include <limits>

namespace QUORCalibrationLibrary {

// The index is the degree plus 40, so 0.5 at +25 is entry 65. The entries must keep falling from
// first to last, or the scan below could match the wrong pair or none.
const float kThermistorRatioTable[kThermistorEntryCount] = {
    0.97776353f, 0.97615f,    0.9744358f,   0.9726159f,  0.9706851f,   // -40 to -36
    0.9686383f,  0.96646994f, 0.9641745f,   0.9617465f,  0.95918f,     // -35 to -31
    0.9564693f,  0.95360833f, 0.9505912f,   0.9474119f,  0.9440644f,   // -30 to -26
    0.9405427f,  0.9368328f,  0.9329359f,   0.92884636f, 0.92455846f,  // -25 to -21
    0.9200665f,  0.9153647f,  0.91044724f,  0.9053102f,  0.899948f,    // -20 to -16
    0.89435655f, 0.88853097f, 0.8824677f,   0.8761641f,  0.8696168f,   // -15 to -11
    0.8628239f,  0.85577065f, 0.8484688f,   0.84091634f, 0.8331136f,   // -10 to -6
    0.8250617f,  0.81677264f, 0.8082381f,   0.79945856f, 0.79043984f,  // -5 to -1
    0.7811864f,  0.7716947f,  0.7619728f,   0.7520395f,  0.7418889f,   // 0 to 4
    0.7315436f,  0.7210055f,  0.7102793f,   0.69938374f, 0.6883279f,   // 5 to 9
    0.6771173f,  0.6657754f,  0.6543022f,   0.64271677f, 0.6310372f,   // 10 to 14
    0.6192652f,  0.6074275f,  0.59551835f,  0.58357626f, 0.57160604f,  // 15 to 19
    0.5596266f,  0.54765457f, 0.5356828f,   0.5237415f,  0.51183796f,  // 20 to 24
    0.5f,        0.48822927f, 0.476522f,    0.4649259f,  0.45343244f,  // 25 to 29
    0.44202656f, 0.43078324f, 0.41965064f,  0.40863395f, 0.39780802f,  // 30 to 34
    0.38714224f, 0.37663633f, 0.36628643f,  0.35612646f, 0.34610605f,  // 35 to 39
    0.33634192f, 0.32673535f, 0.31731296f,  0.30810213f, 0.2990818f,   // 40 to 44
    0.2902768f,  0.2816608f,  0.27325583f,  0.26503015f, 0.25705793f,  // 45 to 49
    0.24919288f, 0.2416199f,  0.23418593f,  0.22702327f, 0.2199688f,   // 50 to 54
    0.21315603f, 0.20653813f, 0.20006399f,  0.19380845f, 0.1877183f,   // 55 to 59
    0.1818033f,  0.17607316f, 0.17053749f,  0.16513608f, 0.15994623f,  // 60 to 64
    0.15483434f, 0.149949f,   0.14522609f,  0.14059815f, 0.13614374f,  // 65 to 69
    0.13179371f, 0.12762803f, 0.123575814f, 0.11964081f, 0.1158267f,   // 70 to 74
    0.11221591f, 0.10865496f, 0.10522548f,  0.10185019f, 0.0986931f,   // 75 to 79
    0.09559555f, 0.09255899f, 0.08966773f,  0.08684138f, 0.08408134f,  // 80 to 84
    0.08147332f,                                                       // 85
};

float ConvertVoltageRatioToTemperature(float ratio) {
    // The scan asks for an entry strictly above the ratio, which the first entry does not have, so
    // that entry is answered here.
    if (ratio == kThermistorRatioTable[0]) {
        return static_cast<float>(kThermistorFirstDegree);
    }
    for (size_t i = 0; i + 1 < kThermistorEntryCount; ++i) {
        const float upper = kThermistorRatioTable[i];
        const float lower = kThermistorRatioTable[i + 1];
        // A ratio equal to an entry matches as the lower end of its pair: 0.5 is found at i = 64
        // and gives 24 + 1 = 25.
        if (upper > ratio && ratio >= lower) {
            // The index becomes an int before the negative first degree is added; in size_t the
            // sum would wrap for degrees below zero.
            const float degree = static_cast<float>(static_cast<int>(i) + kThermistorFirstDegree);
            // Both differences are zero or negative, so the quotient runs from 0 to 1: halfway
            // between the entries for 25 and 26 gives 25.5.
            return degree + (ratio - upper) / (lower - upper);
        }
    }
    return std::numeric_limits<float>::quiet_NaN();
}

}  // namespace QUORCalibrationLibrary
