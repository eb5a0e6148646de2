// The MIF checker over any text: no crash, no hang, no read past the text.
#include <cstdint>
#include <string_view>

#include "kit/mifcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    collect::testkit::CheckMif(text);
    collect::testkit::CheckMifFragment(text);
    collect::testkit::CountComponents(text);
    return 0;
}
