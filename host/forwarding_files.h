/*
 * Each override makes the same call on the wrapped Files and gives back its answer, errors
 * included. No handle, position or error is kept here, so a handle got through the wrapper is the
 * wrapped object's own number.
 */
#pragma once
// File services that hand every call on to other file services: the base of a
// wrapper that watches, counts or changes some calls and passes the rest through.
#include "host/files.h"

namespace pellix::host {

// A derived class overrides what it changes and passes a call on by naming the base, as in
// ForwardingFiles::read(handle, buffer, count), because files_ is private.
class ForwardingFiles : public Files {
 public:
  explicit ForwardingFiles(Files& files) : files_(files) {}

  uint8_t current_drive() override { return files_.current_drive(); }
  Result<std::string> current_directory(uint8_t drive) override {
    return files_.current_directory(drive);
  }
  Result<uint16_t> open(const std::string& path, Access access) override {
    return files_.open(path, access);
  }
  Result<uint16_t> create(const std::string& path) override { return files_.create(path); }
  Outcome close(uint16_t handle) override { return files_.close(handle); }
  Result<uint16_t> read(uint16_t handle, uint8_t* buffer, uint16_t count) override {
    return files_.read(handle, buffer, count);
  }
  Result<uint16_t> write(uint16_t handle, const uint8_t* buffer, uint16_t count) override {
    return files_.write(handle, buffer, count);
  }
  Result<int64_t> seek(uint16_t handle, int64_t offset, SeekFrom from) override {
    return files_.seek(handle, offset, from);
  }
  Result<uint16_t> device_info(uint16_t handle) override { return files_.device_info(handle); }
  Outcome set_device_info(uint16_t handle, uint16_t word) override {
    return files_.set_device_info(handle, word);
  }
  Result<bool> input_ready(uint16_t handle) override { return files_.input_ready(handle); }
  uint16_t extended_error() override { return files_.extended_error(); }
  void disk_reset() override { files_.disk_reset(); }
  Result<std::string> write_refusal(const std::string& path) override {
    return files_.write_refusal(path);
  }
  std::string host_name(const std::string& path) override { return files_.host_name(path); }

 private:
  // Not owned: the object given to the constructor must outlive this one, and a reference cannot
  // be pointed at another later.
  Files& files_;
};

}  // namespace pellix::host
