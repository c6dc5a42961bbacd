#pragma once
// What the file layer makes of the platform's failures: the device-failures table
// for critical errors and the access-failure rule.
#include "host/files.h"
#include "host/process.h"
#include "textio/failure.h"

namespace pellix {

// The code of the first row of the device-failures table that applies. A
// write-protected disk has the platform's disk buffers reset first.
ErrorCode device_failure_code(host::Files& files, const host::CriticalError& error);

// 70 on version 3.0 or later with extended error 32 or 33, else 75.
ErrorCode access_failure_code(host::Files& files, const host::Process& process);

}  // namespace pellix
