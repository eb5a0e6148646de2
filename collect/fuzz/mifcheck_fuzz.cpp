// The MIF checker over any text: no crash, no hang, no read past the text.
#include <cstdint>
#include <string_view>

#include "kit/mifcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    collect::test::CheckMif(text);
    collect::test::CheckMifFragment(text);
    collect::test::CountComponents(text);
    return 0;
}
