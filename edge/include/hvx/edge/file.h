// Files and standard handles over the Win32 file functions: buffered, checked
// output and whole-file reads. No C runtime streams: the shipped binaries
// carry none.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace hvx::edge {

// Buffered output to a handle. In text mode every "\n" goes out as CR LF,
// as in the text files of these systems. The first failure sticks: later
// writes do nothing, and Flush and Close report it (error() holds the Win32
// code).
class Writer {
public:
    enum class Mode { Text, Binary };

    Writer() = default;
    // `owned`: Close (and the destructor) close the handle.
    Writer(HANDLE handle, bool owned, Mode mode = Mode::Text) { Attach(handle, owned, mode); }
    ~Writer() { Close(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Attach(HANDLE handle, bool owned, Mode mode = Mode::Text);
    bool is_open() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    void Write(std::string_view text);
    // Writes out what the buffer holds; false when any write has failed.
    bool Flush();
    // Flush, then close the handle when owned; false when anything failed.
    // The writer is detached afterwards either way.
    bool Close();
    bool ok() const { return error_ == ERROR_SUCCESS; }
    DWORD error() const { return error_; }

private:
    void Put(const char* data, size_t n);

    HANDLE handle_ = nullptr;
    bool owned_ = false;
    Mode mode_ = Mode::Text;
    DWORD error_ = ERROR_SUCCESS;
    size_t used_ = 0;
    char buffer_[8192];
};

// Creates (or truncates) a file for writing; INVALID_HANDLE_VALUE on failure.
HANDLE CreateForWriting(const char* path);

// The bytes of a file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const char* path);

}  // namespace hvx::edge
