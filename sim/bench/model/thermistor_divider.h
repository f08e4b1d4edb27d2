#pragma once
// The phone's thermistor divider as the bench models it: the voltage ratio its NTC thermistor
// and fixed resistor give at a temperature, from the part's datasheet table every 5 degrees
// from -40 to +85 degrees Celsius (0.5 at +25), linear between its points and the end values
// beyond. The bench keeps it apart from the library's own conversion table, so that a test
// of the library's temperature code has an oracle of its own.

namespace quorsim {

double ThermistorDividerRatio(double celsius);

}  // namespace quorsim
