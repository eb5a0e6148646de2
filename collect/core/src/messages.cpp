#include "collect/run.h"

namespace collect {

namespace {

class Builtin final : public Messages {
public:
    std::string_view Row(int row) const override {
        switch (row) {
#define MSG(n, s) case n: return s;
#include "messages_all.inc"
#undef MSG
        default: return {};
        }
    }
};

}  // namespace

const Messages& BuiltinMessages() {
    static const Builtin table;
    return table;
}

}  // namespace collect
