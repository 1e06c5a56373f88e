#pragma once
// What became of reading or writing a file: the value, or the reason as an error code. The codes are
// errno values, and a few of this program's own for what errno has no word for.
#include <optional>
#include <string>
#include <utility>

namespace quintava {

// A FIFO, device, socket or folder stands under a file's name: it is never opened as a file.
constexpr int kNotRegularFile = -1;
// A symbolic link of another user in a sticky world-writable folder: never followed.
constexpr int kForeignLink = -2;
// The file holds what it must not (its own words say what).
constexpr int kIncorrectContents = -3;
// A value needs more characters than its field in the file holds.
constexpr int kFieldTooWide = -4;
// A log to append to that another user owns or that another name links to: not appended to.
constexpr int kNotOwnFile = -5;
// A file whose lock another program has held past the wait for it (files/locked_append.h).
constexpr int kLockedTooLong = -6;

// The reason in words, as every front end shows it.
std::string fileErrorText(int code);

struct Done {};

template <typename T = Done>
class FileResult {
 public:
  FileResult(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  static FileResult failure(int code) { return FileResult(code, 0); }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // 0 on success.
  int error() const { return error_; }
  std::string errorText() const { return fileErrorText(error_); }

 private:
  FileResult(int code, int) : error_(code) {}
  std::optional<T> value_;
  int error_ = 0;
};

inline FileResult<> done() { return Done{}; }
template <typename T = Done>
FileResult<T> fileFailure(int code) {
  return FileResult<T>::failure(code);
}

}  // namespace quintava
