#include "hvx/edge/replace.h"

namespace hvx::edge {

bool Win32FileOps::Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> Win32FileOps::Read(const std::string& path) {
    return ReadWholeFile(path.c_str());
}

bool Win32FileOps::Create(const std::string& path) {
    Close();
    handle_ = CreateForWriting(path.c_str());
    if (handle_ == INVALID_HANDLE_VALUE) return false;
    out_.Attach(handle_, true, Writer::Mode::Binary);
    return true;
}

bool Win32FileOps::Write(std::string_view bytes) {
    out_.Write(bytes);
    return out_.ok();
}

bool Win32FileOps::Flush() {
    return out_.Flush() && handle_ != INVALID_HANDLE_VALUE && FlushFileBuffers(handle_);
}

bool Win32FileOps::Close() {
    const bool ok = out_.Close();
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
}

bool Win32FileOps::Delete(const std::string& path) {
    const DWORD attrs = GetFileAttributesA(path.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(path.c_str())) return true;
    // A file that stays keeps its attributes.
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path.c_str(), attrs);
    return false;
}

bool Win32FileOps::Move(const std::string& from, const std::string& to) {
    return MoveFileA(from.c_str(), to.c_str()) != FALSE;
}

}  // namespace hvx::edge
