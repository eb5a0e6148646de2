#include "collect/run.h"

namespace collect {

namespace {

class Builtin final : public Messages {
public:
    std::string_view Row(int row) const override {
#if defined(HVX_NO_BUILTIN_MESSAGES)
        // The shipped program has its rows in its STRINGTABLE resource and
        // reads them from there before its first text (see the driver's
        // message table loading); no second copy is compiled in.
        static_cast<void>(row);
        return {};
#else
        switch (row) {
#define MSG(n, s) case n: return s;
#include "messages_all.inc"
#undef MSG
        default: return {};
        }
#endif
    }
};

}  // namespace

const Messages& BuiltinMessages() {
    static const Builtin table;
    return table;
}

}  // namespace collect
