#include "collect/mif.h"

namespace collect {

std::string MifLiteral(std::string_view value, int width) {
    size_t limit = width < 0 ? 0 : static_cast<size_t>(width);
    if (value.size() > limit) value = value.substr(0, limit);
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
            out.push_back(' ');
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

void MifWriteInteger(Run& run, std::string_view name, int id, int32_t value) {
    run.Mif("\t\tStart Attribute\n\t\t\tNAME = \"%.*s\"\n\t\t\tID = %d\n"
            "\t\t\tTYPE = INTEGER\n\t\t\tVALUE = %d\n\t\tEnd Attribute\n",
            static_cast<int>(name.size()), name.data(), id, static_cast<int>(value));
}

void MifWriteString(Run& run, std::string_view name, int id, std::string_view value, int width) {
    std::string v = MifLiteral(value, width);
    run.Mif("\t\tStart Attribute\n\t\t\tNAME = \"%.*s\"\n\t\t\tID = %d\n"
            "\t\t\tTYPE = STRING(%d)\n\t\t\tVALUE = \"%s\"\n\t\tEnd Attribute\n",
            static_cast<int>(name.size()), name.data(), id, width, v.c_str());
}

void MifWriteByteList(Run& run, std::string_view name, int id, hvx::ByteView list, int count) {
    if (count <= 0) return;
    // Only the bytes the list holds after its count byte.
    size_t held = list.size() > 0 ? list.size() - 1 : 0;
    size_t n = static_cast<size_t>(count) < held ? static_cast<size_t>(count) : held;
    if (n == 0) return;
    std::string values;
    for (size_t i = 0; i < n; ++i)
        values += Format(i == 0 ? "%d" : ",%d", list.u8(1 + i));
    run.Mif("\t\tStart Attribute\n\t\t\tNAME = \"%.*s\"\n\t\t\tID = %d\n"
            "\t\t\tTYPE = STRING(%d)\n\t\t\tVALUE = \"%s\"\n\t\tEnd Attribute\n",
            static_cast<int>(name.size()), name.data(), id, static_cast<int>(5 * n),
            values.c_str());
}

void WriteGroupHeader(Run& run, const GroupDef& def, int id) {
    const Header& h = def.header[run.dialect];
    std::string text;
    if (h.name) {
        const uint8_t q = h.quirks;
        text = Format("\tStart Group%s\n\t\tNAME%s\"%s\"%s\n\t\tID = %d\n\t\tCLASS = \"%s\"%s\n",
                      q & kTabAfterStart ? "\t" : "",
                      q & kNameTight ? "= " : q & kNameOpen ? " =" : " = ", h.name,
                      q & kBlankAfterName ? " " : "", id, def.class_name,
                      q & kBlankAfterClass ? " " : "");
        if (h.key) text += Format("\t\tKEY = %d\n", h.key);
    } else {
        text += run.Msg(kRowGroupStart);
        text += run.Msg(h.name_row);
        text += run.Msg(kRowGroupId);
        text += Format("%d", id);
        text += run.Msg(h.class_row);
        if (h.key_row) text += run.Msg(h.key_row);
    }
    run.MifText(text);
}

Group::Group(Run& run, const GroupDef& def) : run_(run), id_(run.group_id++) {
    WriteGroupHeader(run, def, id_);
}

int Group::TakeId(const Attr& a) {
    int id = a.id ? a.id : next_id_;
    next_id_ = id + 1;
    return id;
}

void Group::Integer(const Attr& a, int32_t value) {
    int id = TakeId(a);
    if (const char* name = Name(a)) MifWriteInteger(run_, name, id, value);
}

void Group::String(const Attr& a, std::string_view value) {
    int id = TakeId(a);
    if (const char* name = Name(a)) MifWriteString(run_, name, id, value, Width(a));
}

void Group::ByteList(const Attr& a, hvx::ByteView list) {
    int id = TakeId(a);
    if (const char* name = Name(a)) MifWriteByteList(run_, name, id, list, list.u8(0));
}

void Group::End() {
    if (!open_) return;
    open_ = false;
    run_.MifRow(kRowGroupEnd);
}

void ComponentStart(Run& run) {
    run.MifRow(kRowComponentStart);
    run.MifRow(kRowComponentName);
    run.component_open = true;
}

void ComponentEnd(Run& run, bool with_newline) {
    run.MifRow(kRowComponentEnd);
    if (with_newline) run.MifText("\n");
    run.component_open = false;
}

std::string SizeText(int64_t mb) {
    if (mb < 1000) return Format("%d MB", static_cast<int>(mb));
    return Format("%.2f GB", static_cast<double>(mb) / 1000.0);
}

}  // namespace collect
