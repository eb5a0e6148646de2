// Files in memory behind the replacement's file operations, for the tests
// and the fuzz target of the two system file rewrites.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <hvx/replace.h>

namespace agtsetup::test {

struct File {
    std::string bytes;
    bool readOnly = false;
    bool operator==(const File&) const = default;
};
using Files = std::map<std::string, File>;

// What a process ended just before an operation leaves: the files as they
// are at that moment (MemoryFs throws it at operation `crashAt`).
struct Crashed {};

// Files in memory; operation number `fail_at` (counted from 1 over every
// operation that changes something) fails. A failing write stores half of
// its bytes first, as a disk that fills up does. At operation `crashAt`
// the call ends there (Crashed is thrown before anything is done).
class MemoryFs final : public hvx::FileOps {
public:
    explicit MemoryFs(Files files) : files(std::move(files)) {}

    bool Exists(const std::string& path) override { return files.count(path) != 0; }
    std::optional<std::string> Read(const std::string& path) override {
        auto f = files.find(path);
        if (f == files.end() || unreadable == path) return std::nullopt;
        return f->second.bytes;
    }
    bool Create(const std::string& path) override {
        if (Fault()) return false;
        files[path] = File{};
        open = path;
        return Done(true);
    }
    bool Write(std::string_view bytes) override {
        ++writes;
        if (open.empty()) return false;
        if (Fault()) {
            files[open].bytes.append(bytes.substr(0, bytes.size() / 2));
            return false;
        }
        files[open].bytes.append(bytes);
        return Done(true);
    }
    bool Flush() override { return !Fault() && Done(!open.empty()); }
    bool Close() override {
        const bool failed = Fault();
        const bool was = !open.empty();
        open.clear();
        return !failed && Done(was);
    }
    bool Delete(const std::string& path) override {
        if (Fault() || !Exists(path)) return false;
        files.erase(path);
        return Done(true);
    }
    bool Move(const std::string& from, const std::string& to) override {
        if (Fault() || !Exists(from) || Exists(to)) return false;
        File f = files[from];
        files.erase(from);
        files[to] = f;
        return Done(true);
    }

    Files files;
    std::string open;        // the file open for writing
    std::string unreadable;  // a file that exists but cannot be read
    int fail_at = 0;          // 0: nothing fails
    int crashAt = 0;         // 0: no crash
    int ops = 0;             // operations so far
    int writes = 0;
    std::function<void(const Files&)> afterEach;  // invariant after every operation

private:
    bool Fault() {
        if (++ops == crashAt) throw Crashed{};
        return ops == fail_at;
    }
    template <typename T> T Done(T result) {
        if (afterEach) afterEach(files);
        return result;
    }
};

}  // namespace agtsetup::test
