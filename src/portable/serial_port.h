#pragma once
// Serial ports: open one for reading and writing, held by this process alone; read its line
// settings; give its reads and writes a time-out; read, write and close it. Each call gives 0
// when it did what it says and -1 when it did not; an open that fails says why, naming the
// port's path (a port that does not exist, or one another holder has open).

#include <cstdint>
#include <string>

namespace QUORCalibrationLibrary {

struct SerialPort {
    int descriptor = -1;  // -1: not open
    std::string path;
    uint32_t timeoutMs = 0;  // 0: a read or write waits as long as it takes
};

struct SerialSettings {
    uint32_t baudRate = 0;
    uint8_t dataBits = 0;
    char parity = 'N';  // 'N' none, 'E' even, 'O' odd
    uint8_t stopBits = 0;
};

// The device path of port number `number` (1 for the first port): "/dev/ttyS<number - 1>";
// empty for a number below 1.
std::string SerialPortPath(int number);

// Opens the existing port of that number or path for raw bytes (no line editing, no echo);
// `reason` (may be null) says why not.
int OpenSerialPort(const int* number, SerialPort* port, std::string* reason);
int OpenSerialPortPath(const char* path, SerialPort* port, std::string* reason);

int GetSerialCommState(const SerialPort& port, SerialSettings* settings);
// How long a read waits for the first byte and a write for room, in milliseconds.
int SetSerialCommTimeouts(SerialPort* port, uint32_t timeoutMs);

// Reads up to `size` bytes; `done` (may be null) holds how many came before the time-out (0
// when none did).
int ReadSerialPort(const SerialPort& port, void* buffer, uint32_t size, uint32_t* done);
// Writes the bytes; `done` (may be null) holds how many were written before the time-out.
int WriteSerialPort(const SerialPort& port, const void* buffer, uint32_t size, uint32_t* done);

// Closes an open port and releases it for other holders.
int CloseSerialPort(SerialPort* port);

}  // namespace QUORCalibrationLibrary
