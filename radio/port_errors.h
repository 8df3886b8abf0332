// The ports' failures, told to the error handler: a device fault (error
// 57) is reported and the operation repeated a few times; a receive
// buffer overflow (error 69) is reported and reading goes on; a port that
// cannot be opened at start-up (error 5) is left out.
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct Kivo;
class SerialPort;

// Reports what went wrong on port since the last look: a device fault and
// a receive-buffer overflow (counted). True when the device failed, so
// the operation that asked is to be repeated.
bool CheckPortErrors(Kivo& k, SerialPort& port);

// The port operations with the handler's retry: an operation the device
// fails is reported and repeated, kRetryLimit times in all; then it is
// given up as if the input had ended (ErrorCode 62): nothing waits,
// nothing is read, the bytes are not written.
int PortWaiting(Kivo& k, SerialPort& port);
std::string PortRead(Kivo& k, SerialPort& port, int n);
// PortRead appending to out (a buffer the caller keeps).
void PortReadAppend(Kivo& k, SerialPort& port, int n, std::string& out);
void PortWrite(Kivo& k, SerialPort& port, std::string_view bytes);

// A port that could not be opened at start-up (error 5): its COM name
// and why are noted, and the program runs on without it.
void ReportPortNotOpened(Kivo& k, const std::string& comName, const std::string& why);

}  // namespace kv
