// The files that are open on channels.
#include "base/channels.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

namespace phasica {
namespace {

namespace fs = std::filesystem;

/// A longer line is a read error: a device may never send the end of one.
constexpr std::size_t longestLine = std::size_t{1} << 26;

struct CloseStream {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, CloseStream>;

struct OpenFile {
  Stream stream;
  std::string path;  ///< absolute, since the host may change its directory before the first write
  FileAccess access;
  Opening opening;
  bool written = false;
};

/// Never destroyed, so that a host may still call from its own exit handlers.
std::map<int, OpenFile>* openFiles = nullptr;
std::uint64_t openingsSoFar = 0;

OpenFile* fileOn(int channel) {
  if (openFiles == nullptr) return nullptr;
  const auto found = openFiles->find(channel);
  return found == openFiles->end() ? nullptr : &found->second;
}

std::FILE* readableStream(int channel) {
  const OpenFile* file = fileOn(channel);
  return file != nullptr && !file->written ? file->stream.get() : nullptr;
}

/// The absolute form of a file's name; empty for the name of a directory.
std::string pathOf(const std::string& name) {
  try {
    return fs::is_directory(name) ? "" : fs::absolute(name).string();
  } catch (const std::system_error&) {
    return name;  // not in the encoding that paths assume; fopen may still know it
  }
}

/// Drops what has not been read of a text, and turns to writing behind the rest.
bool startWriting(OpenFile& file) {
  if (file.access != FileAccess::text && file.access != FileAccess::textOrNew) return false;
  const long alreadyRead = std::ftell(file.stream.get());
  if (alreadyRead > 0) {
    std::error_code error;
    fs::resize_file(file.path, static_cast<std::uintmax_t>(alreadyRead), error);
    if (error) return false;
  }
  Stream output{std::fopen(file.path.c_str(), alreadyRead > 0 ? "a" : "w")};
  if (!output) return false;
  file.stream = std::move(output);
  file.written = true;
  return true;
}

bool putLine(std::FILE* stream, std::string_view line) {
  return (line.empty() || std::fwrite(line.data(), line.size(), 1, stream) == 1) &&
         std::fputc('\n', stream) != EOF;
}

}  // namespace

bool openChannel(int channel, std::string_view fileName, FileAccess access) {
  std::string path = pathOf(std::string{fileName.substr(0, fileName.find('\0'))});
  Stream stream{access == FileAccess::textOrNew ? std::fopen(path.c_str(), "a+b") : nullptr};
  if (stream) {
    std::rewind(stream.get());
  } else {
    stream.reset(std::fopen(path.c_str(), "rb"));
  }
  if (!stream) return false;
  if (openFiles == nullptr) openFiles = new std::map<int, OpenFile>;
  (*openFiles)[channel] = {std::move(stream), std::move(path), access, Opening{++openingsSoFar}};
  return true;
}

bool closeChannel(int channel) {
  OpenFile* file = fileOn(channel);
  if (file == nullptr) return true;
  const bool closed = std::fclose(file->stream.release()) == 0;
  openFiles->erase(channel);
  if (openFiles->empty()) delete std::exchange(openFiles, nullptr);
  return closed;
}

bool isOpenAs(int channel, FileAccess access) {
  const OpenFile* file = fileOn(channel);
  return file != nullptr && file->access == access;
}

Opening openingOf(int channel) {
  const OpenFile* file = fileOn(channel);
  return file != nullptr ? file->opening : Opening::none;
}

bool writeLine(int channel, std::string_view line) {
  if (OpenFile* file = fileOn(channel)) {
    if (!file->written && !startWriting(*file)) return false;
    // Flushed at once: a full disk then fails the call that wrote, and the host can read the file.
    return putLine(file->stream.get(), line) && std::fflush(file->stream.get()) == 0;
  }
  if (channel != standardOutput) return false;
  channels::outputPending = true;
  return putLine(stdout, line);
}

bool readLine(int channel, std::string& line) {
  line.clear();
  std::FILE* stream = readableStream(channel);
  if (stream == nullptr) return false;
  for (int c = std::getc(stream); c != '\n'; c = std::getc(stream)) {
    if (c == EOF) {
      if (line.empty() || std::ferror(stream) != 0) return false;
      break;
    }
    if (line.size() == longestLine) return false;
    line.push_back(static_cast<char>(c));
  }
  if (line.ends_with('\r')) line.pop_back();
  return true;
}

bool readBytes(int channel, std::span<std::byte> bytes) {
  std::FILE* stream = readableStream(channel);
  return stream != nullptr && (bytes.empty() || std::fread(bytes.data(), bytes.size(), 1, stream) == 1);
}

void channels::flushPendingOutput() {
  outputPending = false;
  std::fflush(stdout);
}

}  // namespace phasica
