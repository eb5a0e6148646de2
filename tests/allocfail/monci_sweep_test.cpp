// monci's platform-free core with each allocation failing in turn: the
// attribute groups and the query interface over the test EDID fixtures.
#include <memory>

#include "edid_fixtures.h"
#include "monci/query.h"
#include "support.h"
#include "sweep.h"

namespace monci::test {
namespace {

using hvx::allocfail::Sweep;

struct Inputs {
    std::unique_ptr<FakeMachine> machine;
    std::unique_ptr<TestSource> source;
};

TEST(AllocationFailure, MonciAttributesAndQueries) {
    const Record records[] = {MakeRecord(GoodEdid()),
                              MakeRecord(Edid().Established(0x20, 0x10, 0x00).Standard(0, 0x61, 0x40).Checksum())};
    struct Row {
        const char* name;
        std::function<std::string(TestSource&)> call;
    };
    const Row rows[] = {
        {"attributes of groups 1, 3, 109, 126", [](TestSource& s) {
             std::string found;
             for (uint32_t group : {1u, 3u, 109u, 126u}) {
                 for (uint32_t attr = 1; attr <= 12; ++attr) {
                     found += s.Get(group, attr, 1) ? '+' : '-';
                     found += s.GetNext(group, attr, 1) ? '+' : '-';
                 }
             }
             return found;
         }},
        {"query_scalar", [](TestSource& s) {
             uint8_t out[256] = {};
             uint32_t len = sizeof out;
             const auto rc = QueryScalar(s, "DesktopManagement\\Data\\1\\3\\2", nullptr, 2, out, &len);
             return std::to_string(rc) + ":" + std::string(reinterpret_cast<char*>(out), len < sizeof out ? len : 0);
         }},
        {"query_table", [](TestSource& s) {
             uint32_t len = 0;
             const auto rc = QueryTable(s, "DesktopManagement\\Data\\1\\3\\2", nullptr, 2, nullptr, &len);
             return std::to_string(rc) + ":" + std::to_string(len);
         }},
    };
    for (const Row& r : rows) {
        long allocations = 0;
        size_t points = 0;
        for (const Record& rec : records) {
            const auto swept = Sweep<Inputs>(
                r.name,
                [&] {
                    Inputs in;
                    in.machine = std::make_unique<FakeMachine>();
                    in.machine->record = rec;
                    in.source = std::make_unique<TestSource>(*in.machine);
                    return in;
                },
                [&](Inputs& in) { return r.call(*in.source); }, true);
            allocations += swept.allocations;
            points += swept.points;
        }
        hvx::allocfail::Report(std::string("monci ") + r.name, allocations, points);
    }
}

}  // namespace
}  // namespace monci::test
