#pragma once
// What one output statement writes to: the text screen or a file open for writing
// or appending. The line writer sees only these five operations.
#include <string_view>

namespace pellix {

class OutputTarget {
 public:
  virtual ~OutputTarget() = default;
  virtual void write_text(std::string_view text) = 0;
  virtual void line_end() = 0;
  // 0 to W on the screen; a file's column, 0 to 255.
  virtual int position() const = 0;
  // W on the screen; 255, meaning no limit, for a file.
  virtual int line_width() const = 0;
  virtual void end_statement() = 0;
};

// The line width that means no limit.
inline constexpr int kNoLineLimit = 255;

}  // namespace pellix
