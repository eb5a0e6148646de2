// The version resources of the shipped binaries: the fields as installers
// read them through GetFileVersionInfoA and VerQueryValueA (the fixed part,
// the translation, then the strings of the block it names), the resource
// itself as a tree the Windows 95 and NT 4.0 version functions walk, and
// collect's banner showing the same version.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hvx/bytes.h"

namespace {

// The binaries under test: $HVX_DIST (a Unix path, reached through drive Z:).
std::string DistPath(const char* file) {
    const char* dist = std::getenv("HVX_DIST");
    std::string s = dist && *dist ? dist : ".";
    if (s[0] == '/') s = "Z:" + s;
    for (char& c : s)
        if (c == '/') c = '\\';
    return s + "\\" + file;
}

constexpr char kVersion[] = "4.90";
constexpr DWORD kVersionMS = 4u << 16 | 90u;

struct Shipped {
    const char* file;
    DWORD type;
    const char* description;
    const char* internal;
};
// file, file type, FileDescription, InternalName
constexpr Shipped kShipped[] = {
    {"collect.exe", VFT_APP, "Halvex Inventory Collector", "collect"},
    {"monci.dll", VFT_DLL, "Halvex Monitor Component Instrumentation", "monci"},
    {"agtsetup.dll", VFT_DLL, "Halvex Agent Setup Library", "agtsetup"},
};

std::vector<BYTE> VersionInfo(const std::string& path) {
    DWORD handle = 0xdeadbeef;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0) return {};
    std::vector<BYTE> info(size, 0xdd);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) return {};
    return info;
}

TEST(VersionResource, FieldsThroughTheVersionFunctions) {
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.file);
        const std::string path = DistPath(s.file);
        std::vector<BYTE> info = VersionInfo(path);
        ASSERT_FALSE(info.empty()) << path << ": error " << GetLastError();

        void* p = nullptr;
        UINT n = 0xdeadbeef;
        ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &p, &n));
        ASSERT_EQ(n, sizeof(VS_FIXEDFILEINFO));
        VS_FIXEDFILEINFO fixed;
        std::memcpy(&fixed, p, sizeof fixed);
        EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed.dwStrucVersion, 0x00010000u);
        EXPECT_EQ(fixed.dwFileVersionMS, kVersionMS);
        EXPECT_EQ(fixed.dwFileVersionLS, 0u);
        EXPECT_EQ(fixed.dwProductVersionMS, kVersionMS);
        EXPECT_EQ(fixed.dwProductVersionLS, 0u);
        // A pre-release, as the banner says ("beta"): VS_FF_PRERELEASE alone.
        EXPECT_EQ(fixed.dwFileFlags & fixed.dwFileFlagsMask, 0x2u);
        EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
        EXPECT_EQ(fixed.dwFileType, s.type);
        EXPECT_EQ(fixed.dwFileSubtype, 0u);

        // One translation: US English, code page 1252.
        ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &p, &n));
        ASSERT_EQ(n, 4u);
        WORD lang[2];
        std::memcpy(lang, p, sizeof lang);
        EXPECT_EQ(lang[0], 0x0409);
        EXPECT_EQ(lang[1], 1252);

        // The strings of the block the translation names, as installers
        // look them up.
        char block[64];
        wsprintfA(block, "\\StringFileInfo\\%04x%04x\\", lang[0], lang[1]);
        struct Field {
            const char* key;
            std::string want;
        };
        const Field fields[] = {
            {"CompanyName", "Halvex"},
            {"FileDescription", s.description},
            {"FileVersion", kVersion},
            {"InternalName", s.internal},
            {"LegalCopyright", "Copyright (C) Halvex. All rights reserved."},
            {"OriginalFilename", s.file},
            {"ProductName", "Halvex Inventory and Setup Toolkit"},
            {"ProductVersion", kVersion},
        };
        for (const Field& f : fields) {
            const std::string key = block + std::string(f.key);
            p = nullptr;
            ASSERT_TRUE(VerQueryValueA(info.data(), key.c_str(), &p, &n)) << key;
            EXPECT_EQ(std::string(static_cast<const char*>(p)), f.want) << key;
        }
        EXPECT_FALSE(VerQueryValueA(info.data(), (block + std::string("Comments")).c_str(), &p, &n));
    }
}

// A node of the version tree: wLength, wValueLength, wType, the key in
// UTF-16 with its NUL, padding to 32 bits, the value, padding, children.
struct Node {
    hvx::ByteView bytes;   // the whole node, wLength bytes
    std::string key;       // ASCII keys only
    uint16_t value_length;
    uint16_t type;
    hvx::ByteView value;   // value_length units (bytes for binary, characters for text)
    size_t children;       // offset of the first child
};

constexpr size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

// Reads the node at the start of v; false when it does not fit or its key
// has no end. A text value counts characters, a binary one bytes.
bool ReadNode(hvx::ByteView v, Node& node) {
    const uint16_t length = v.le16(0);
    if (length < 6 || !v.has(0, length)) return false;
    node.bytes = v.sub(0, length);
    node.value_length = v.le16(2);
    node.type = v.le16(4);
    node.key.clear();
    size_t at = 6;
    for (;; at += 2) {
        if (!node.bytes.has(at, 2)) return false;
        const uint16_t c = node.bytes.le16(at);
        if (c == 0) break;
        node.key += static_cast<char>(c < 0x80 ? c : '?');
    }
    at = Align4(at + 2);
    const size_t value_bytes = node.type == 1 ? 2u * node.value_length : node.value_length;
    if (value_bytes && !node.bytes.has(at, value_bytes)) return false;
    node.value = node.bytes.sub(at, value_bytes);
    node.children = Align4(at + value_bytes);
    return true;
}

// The children of a node, each within it, the last one ending it.
std::vector<Node> Children(const Node& parent, std::string& problem) {
    std::vector<Node> out;
    size_t at = parent.children;
    while (at < parent.bytes.size()) {
        Node child;
        if (!ReadNode(parent.bytes.sub(at), child)) {
            problem = parent.key + ": a child at " + std::to_string(at) + " does not fit";
            return {};
        }
        out.push_back(child);
        at = Align4(at + child.bytes.size());
    }
    if (at != Align4(parent.bytes.size())) problem = parent.key + ": children overrun it";
    return out;
}

TEST(VersionResource, TreeIsWellFormed) {
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.file);
        const std::string path = DistPath(s.file);
        HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << path;
        // One version resource, in US English.
        HRSRC res = FindResourceExA(module, MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1),
                                    MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        ASSERT_NE(res, nullptr);
        const hvx::ByteView raw(LockResource(LoadResource(module, res)), SizeofResource(module, res));

        Node root;
        ASSERT_TRUE(ReadNode(raw, root));
        EXPECT_EQ(root.bytes.size(), raw.size());
        EXPECT_EQ(root.key, "VS_VERSION_INFO");
        EXPECT_EQ(root.type, 0);
        ASSERT_EQ(root.value_length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(root.value.le32(0), 0xFEEF04BDu);

        std::string problem;
        const std::vector<Node> top = Children(root, problem);
        ASSERT_EQ(problem, "");
        ASSERT_EQ(top.size(), 2u);
        EXPECT_EQ(top[0].key, "StringFileInfo");
        EXPECT_EQ(top[1].key, "VarFileInfo");

        const std::vector<Node> tables = Children(top[0], problem);
        ASSERT_EQ(problem, "");
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0].key, "040904E4");
        const std::vector<Node> strings = Children(tables[0], problem);
        ASSERT_EQ(problem, "");
        EXPECT_EQ(strings.size(), 8u);
        for (const Node& str : strings) {
            // Text, its length in characters with the closing NUL.
            EXPECT_EQ(str.type, 1) << str.key;
            ASSERT_GE(str.value_length, 2) << str.key;
            EXPECT_EQ(str.value.le16(2u * str.value_length - 2), 0) << str.key;
            EXPECT_NE(str.value.le16(2u * str.value_length - 4), 0) << str.key;
            EXPECT_TRUE(Children(str, problem).empty()) << str.key;
        }

        const std::vector<Node> vars = Children(top[1], problem);
        ASSERT_EQ(problem, "");
        ASSERT_EQ(vars.size(), 1u);
        EXPECT_EQ(vars[0].key, "Translation");
        EXPECT_EQ(vars[0].type, 0);
        ASSERT_EQ(vars[0].value_length, 4);
        EXPECT_EQ(vars[0].value.le32(0), 0x04E40409u);
        FreeLibrary(module);
    }
}

TEST(VersionResource, BannerShowsTheSameVersion) {
    const std::string path = DistPath("collect.exe");
    std::vector<BYTE> info = VersionInfo(path);
    ASSERT_FALSE(info.empty()) << path;
    void* p = nullptr;
    UINT n = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &p, &n));
    const std::string version = static_cast<const char*>(p);

    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << path;
    char banner[256];
    const int len = LoadStringA(module, 1, banner, sizeof banner);
    FreeLibrary(module);
    EXPECT_EQ(std::string(banner, len > 0 ? len : 0),
              "Halvex Inventory Collector Version " + version + " beta\n");
}

}  // namespace
