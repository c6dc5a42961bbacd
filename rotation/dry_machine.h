#pragma once
// The machine a dry run runs on, made from a real one: its clock gives the chosen
// day; its files are the real ones as DryFiles shows them (nothing written); its
// process services report each command line instead of starting the interpreter,
// and hand everything else (stepping aside for a command and taking over again,
// the stop request) to the real ones; its console takes the run's screen text and
// keys nowhere, so that what the dry run prints is its own report. The video is
// the real machine's, which the caller makes one with nothing behind it. The host's
// own files are the real machine's too: a run never works on them.
#include <string>
#include <vector>

#include "host/forwarding_process.h"
#include "host/machine.h"
#include "rotation/dry_files.h"
#include "rotation/run_state.h"

namespace pellix {

class DryClock final : public host::Clock {
 public:
  explicit DryClock(host::Date date) : date_(date) {}
  host::Date today() override { return date_; }

 private:
  host::Date date_;
};

// Standard output that is not the console, so the screen text would go there, and
// goes nowhere; no key is ever typed; the printer takes everything; the lines for
// standard error are kept for the dry run to word its own.
class DryConsole final : public host::Console {
 public:
  bool stdin_is_console() const override { return false; }
  bool stdout_is_console() const override { return false; }
  void direct_output(uint8_t) override {}
  bool write_stdout(const char*, size_t) override { return true; }
  void flush_stdout() override {}
  bool stderr_is_display() const override { return false; }
  void write_stderr(std::string_view) override {}
  host::Key read_key(bool) override { return host::Key::none; }
  void discard_typeahead() override {}
  bool print(uint8_t) override { return true; }
};

// A command line the run hands to the interpreter, and the schedule record it is
// a command of.
struct DryCommand {
  int record = 0;
  std::string line;
  friend bool operator==(const DryCommand&, const DryCommand&) = default;
};

class DryProcess final : public host::ForwardingProcess {
 public:
  explicit DryProcess(host::Process& process) : ForwardingProcess(process) {}

  // The run whose commands these are: it says which record a command is of.
  void watch(const RunState& state) { state_ = &state; }
  // The command is noted and counts as one that ran.
  uint16_t execute(const std::string& path, const host::LoadRequest& request) override;

  const std::vector<DryCommand>& commands() const { return commands_; }

 private:
  const RunState* state_ = nullptr;
  std::vector<DryCommand> commands_;
};

class DryMachine {
 public:
  DryMachine(host::Machine& real, host::Date date)
      : video_(real.video),
        files_(real.files),
        process_(real.process),
        clock_(date),
        host_files_(real.host_files) {}

  host::Machine machine() {
    return host::Machine{video_, console_, files_, process_, clock_, host_files_};
  }
  DryFiles& files() { return files_; }
  DryProcess& process() { return process_; }

 private:
  host::Video& video_;
  DryConsole console_;
  DryFiles files_;
  DryProcess process_;
  DryClock clock_;
  host::HostFiles& host_files_;
};

}  // namespace pellix
