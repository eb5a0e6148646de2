// mkhvximg <fixture> <file>: writes a fixture image for the setup driver
// stand-ins. mkhvximg --list names the fixtures.
#include <cstdio>
#include <cstring>

#include "fixtures.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& f : hvximg::Fixtures()) std::printf("%-16s %s\n", f.name, f.shows);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkhvximg <fixture> <file> | --list\n");
        return 2;
    }
    std::vector<uint8_t> image = hvximg::BuildImage(argv[1]);
    if (image.empty()) {
        std::fprintf(stderr, "mkhvximg: no fixture %s\n", argv[1]);
        return 2;
    }
    FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size()) {
        std::fprintf(stderr, "mkhvximg: cannot write %s\n", argv[2]);
        if (f) std::fclose(f);
        return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
