// What the two halves of the ASCII writer share: the lines of the file being written, and the model
// sections of a mixture, which follow its constituents.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "base/formatter.h"
#include "base/layout.h"

namespace phasica {

/// The lines of the file, on a stream of the writer's own. After a write has failed nothing more is
/// written, and `good` tells.
class DataFileOutput {
 public:
  explicit DataFileOutput(std::FILE* stream) : stream_{stream} {}

  /// A record that the reader takes in free format: a number too wide for its field widens it, and a
  /// blank keeps it apart from what stands before it.
  void record(const Layout& layout, const Items& items) {
    lines(formatRecord(layout, items, Fit::freeFormat));
  }
  template <class... Values>
  void record(const Layout& layout, const Values&... values) {
    record(layout, Items{}.add(values...));
  }

  /// Lines as they stand, parted by line feeds.
  void lines(std::string_view text) {
    good_ = good_ && (text.empty() || std::fwrite(text.data(), text.size(), 1, stream_) == 1) &&
            std::fputc('\n', stream_) != EOF;
  }

  [[nodiscard]] bool good() const { return good_; }

 private:
  std::FILE* stream_;
  bool good_ = true;
};

namespace writing {

inline constexpr Layout integers = "(19I4)";
inline constexpr Layout shortReals = "(6(1X,G12.6))";  ///< 6 significant digits
inline constexpr Layout reals = "(5(1X,G14.8))";       ///< 8 significant digits
inline constexpr Layout texts = "(3A)";

/// The text of 25 columns in which a name stands: a blank, then the name.
inline std::string nameField(std::string_view name) {
  std::string field = " " + std::string{name};
  field.resize(25, ' ');
  return field;
}

}  // namespace writing

/// The model sections of a mixture that has them, behind its constituents.
void writeModelSections(DataFileOutput& out, int phase);

}  // namespace phasica
