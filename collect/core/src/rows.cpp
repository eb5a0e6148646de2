#include "collect/rows.h"

namespace collect {

void Group::Rows(const Row* rows, size_t count, const RowInput& in) {
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        const Source& s = row.source;
        if (s.record >= RowInput::kMaxRecords || (in.absent & (1u << s.record))) continue;
        if (i < 32 && (in.left_out & (1u << i))) continue;
        const hvx::ByteView r = in.records[s.record];
        // A row without a name in this dialect still takes its ID.
        const bool from_table = row.plain_row && run_.dialect == kPlain;
        const char* own = Name(row.attr);
        const bool named = from_table || own;
        const std::string_view name = from_table ? run_.Msg(row.plain_row) : own ? own : "";
        int width = Width(row.attr);
        std::string text;
        std::string_view value;
        switch (s.kind) {
        case Source::kU8:
        case Source::kLe16:
        case Source::kI32:
        case Source::kIndex: {
            int32_t v = s.kind == Source::kU8     ? r.u8(s.at)
                        : s.kind == Source::kLe16 ? r.le16(s.at)
                        : s.kind == Source::kI32  ? r.i32(s.at)
                                                  : in.index;
            int id = TakeId(row.attr);
            if (named) MifWriteInteger(run_, name, id, v);
            continue;
        }
        case Source::kByteList: {
            int id = TakeId(row.attr);
            hvx::ByteView list = r.sub(s.at);
            if (named) MifWriteByteList(run_, name, id, list, list.u8(0));
            continue;
        }
        case Source::kText:
            value = s.max ? r.text_view(s.at, s.max) : r.text_view(s.at);
            break;
        case Source::kCode8:
        case Source::kCode32: {
            uint32_t code = s.kind == Source::kCode8 ? r.u8(s.at) : r.le32(s.at);
            if (!Listed(s.codes, code) && !s.other) continue;
            value = CodeText(s.codes, code, s.other ? std::string_view(s.other) : std::string_view());
            break;
        }
        case Source::kSize32:
            text = SizeText(r.le32(s.at));
            value = text;
            break;
        case Source::kValue: {
            if (!in.values) continue;
            const Value& v = in.values[s.at];
            if (!v.text) continue;
            value = *v.text;
            if (v.width) width = v.width;
            break;
        }
        }
        int id = TakeId(row.attr);
        if (named) MifWriteString(run_, name, id, value, width);
    }
}

}  // namespace collect
