/*
 * Turns platform failures into error codes, for critical errors and for refused access. Both
 * functions put a sharing or lock violation first, as permission denied.
 */
#include "textio/device_failure.h"

namespace pellix {

namespace {
bool sharing_or_lock(uint16_t extended) {
  return extended == host::dos_error::sharing_violation ||
         extended == host::dos_error::lock_violation;
}
}  // namespace

ErrorCode device_failure_code(host::Files& files, const host::CriticalError& error) {
  namespace critical = host::critical;
  // This comes before the switch, so a sharing violation wins over whatever condition came with
  // it, and the disk reset is then skipped.
  if (sharing_or_lock(error.extended_error)) return code::permission_denied;
  switch (error.condition) {
    case critical::write_protected:
      files.disk_reset();
      return code::permission_denied;
    case critical::unknown_unit:
      return code::device_unavailable;
    case critical::out_of_paper:
      return code::out_of_paper;
    case critical::write_fault:
      return code::device_fault;
    case critical::not_ready:
      return error.character_device ? code::device_timeout : code::disk_not_ready;
    case critical::unknown_media:
      return error.character_device ? code::device_io_error : code::disk_media_error;
    default:
      return code::device_io_error;
  }
}

ErrorCode access_failure_code(host::Files& files, const host::Process& process) {
  // The version is tested first because DOS has the extended error call only from 3.0; older
  // versions get 75 without asking.
  if (process.version() >= host::DosVersion{3, 0} && sharing_or_lock(files.extended_error()))
    return code::permission_denied;
  return code::path_file_access_error;
}

}  // namespace pellix
