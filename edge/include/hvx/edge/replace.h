// Safe replacement of a file over the Win32 file functions (see
// hvx/replace.h): the new text under its fixed names beside the file,
// checked writes, flush and close, then the old file moved away and the new
// one moved in with MoveFileA, which every target has.
#pragma once

#include <windows.h>

#include <hvx/replace.h>

#include "hvx/edge/file.h"

namespace hvx::edge {

// The file operations of the replacement on the real file system.
class Win32FileOps final : public FileOps {
public:
    bool Exists(const std::string& path) override;
    std::optional<std::string> Read(const std::string& path) override;
    bool Create(const std::string& path) override;
    bool Write(std::string_view bytes) override;
    bool Flush() override;
    bool Close() override;
    bool Delete(const std::string& path) override;
    bool Move(const std::string& from, const std::string& to) override;

private:
    Writer out_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;  // the file out_ writes, for FlushFileBuffers
};

}  // namespace hvx::edge
