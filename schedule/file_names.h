#pragma once
// The files of a run, looked up in the current directory under these names.
namespace pellix {

inline constexpr const char* kSettingsFileName = "pellix.CFG";
inline constexpr const char* kScheduleFileName = "post.dat";
inline constexpr const char* kActivityLogName = "PELLIX.LOG";
inline constexpr const char* kErrorReportName = "pellix.err";

}  // namespace pellix
