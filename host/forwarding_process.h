#pragma once
// Process services that hand every call on to other process services: the base of
// a wrapper that changes some calls (a child program that is only reported, say)
// and passes the rest through.
#include "host/process.h"

namespace pellix::host {

class ForwardingProcess : public Process {
 public:
  explicit ForwardingProcess(Process& process) : process_(process) {}

  DosVersion version() const override { return process_.version(); }
  std::vector<std::string> environment() override { return process_.environment(); }
  uint16_t execute(const std::string& path, const LoadRequest& request) override {
    return process_.execute(path, request);
  }
  StartFailure start_failure() override { return process_.start_failure(); }
  uint8_t parse_file_name(const std::string& text, size_t& position, uint8_t control,
                          FileControlBlock& block) override {
    return process_.parse_file_name(text, position, control, block);
  }
  uint32_t memory_block_size() override { return process_.memory_block_size(); }
  MemoryOutcome resize_memory_block(uint32_t paragraphs) override {
    return process_.resize_memory_block(paragraphs);
  }
  uint16_t allocate_block(uint32_t paragraphs) override {
    return process_.allocate_block(paragraphs);
  }
  void free_block() override { process_.free_block(); }
  Vector get_vector(uint8_t number) override { return process_.get_vector(number); }
  void set_vector(uint8_t number, Vector handler) override {
    process_.set_vector(number, handler);
  }
  bool break_check() override { return process_.break_check(); }
  void set_break_check(bool on) override { process_.set_break_check(on); }
  bool stop_requested() override { return process_.stop_requested(); }
  std::string stop_cause() override { return process_.stop_cause(); }

 private:
  Process& process_;
};

}  // namespace pellix::host
