#include "hvx/edge/file.h"

#include <cstring>

#include "hvx/edge/era.h"
#include "hvx/edge/handles.h"

namespace hvx::edge {

void Writer::Attach(HANDLE handle, bool owned, Mode mode) {
    Close();
    handle_ = handle;
    owned_ = owned;
    mode_ = mode;
    error_ = ERROR_SUCCESS;
    used_ = 0;
}

void Writer::Put(const char* data, size_t n) {
    while (n > 0) {
        if (used_ == sizeof buffer_ && !Flush()) return;
        const size_t room = sizeof buffer_ - used_;
        const size_t take = n < room ? n : room;
        std::memcpy(buffer_ + used_, data, take);
        used_ += take;
        data += take;
        n -= take;
    }
}

void Writer::Write(std::string_view text) {
    if (!is_open() || !ok()) return;
    if (mode_ == Mode::Binary) {
        Put(text.data(), text.size());
        return;
    }
    while (!text.empty() && ok()) {
        const size_t nl = text.find('\n');
        const size_t run = nl == std::string_view::npos ? text.size() : nl;
        Put(text.data(), run);
        if (nl == std::string_view::npos) break;
        Put("\r\n", 2);
        text.remove_prefix(nl + 1);
    }
}

bool Writer::Flush() {
    if (!is_open()) return ok();
    size_t done = 0;
    while (ok() && done < used_) {
        DWORD wrote = 0;
        const DWORD want = static_cast<DWORD>(used_ - done);
        if (!WriteFile(handle_, buffer_ + done, want, &wrote, nullptr)) {
            error_ = GetLastError();
            if (error_ == ERROR_SUCCESS) error_ = ERROR_WRITE_FAULT;
        } else if (wrote == 0) {
            error_ = ERROR_DISK_FULL;  // a short write that makes no progress
        }
        done += wrote;
    }
    used_ = 0;
    return ok();
}

bool Writer::Close() {
    if (!is_open()) {
        handle_ = nullptr;
        return ok();
    }
    Flush();
    if (owned_ && !CloseHandle(handle_) && ok()) error_ = GetLastError();
    handle_ = nullptr;
    owned_ = false;
    return ok();
}

HANDLE CreateForWriting(const char* path) {
    return CreateFileA(path, GENERIC_WRITE, hvx::era::kFileShareReadWrite, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::optional<std::string> ReadWholeFile(const char* path) {
    // The handle is an owner's: a failed allocation while the text grows
    // closes it too, so the file can be renamed or deleted afterwards.
    unique_file h(CreateFileA(path, GENERIC_READ, hvx::era::kFileShareReadWrite, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return std::nullopt;
    std::string text;
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h.get(), chunk, sizeof chunk, &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        text.append(chunk, got);
    }
    return text;
}

}  // namespace hvx::edge
