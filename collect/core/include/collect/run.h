// The state of one collector run: settings fixed at start-up, the output
// streams, the message table and the two data sources. The run driver owns
// it; every collector receives it.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace collect {

class AgentTables;
class Hci;
struct TableRead;

// Naming dialect of the MIF text (switches /TPEM and /TPEM2).
enum Dialect : int { kPlain = 0, kTpem = 1, kTpem2 = 2 };

// An append-only text stream: the MIF output or the console. A stream that
// can fail keeps its first failure: later writes are dropped, and ok() and
// Flush() answer false from then on, so the run driver learns of it between
// steps and at the end.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void Write(std::string_view text) = 0;
    // False once a write has failed.
    virtual bool ok() const { return true; }
    // Writes out what is buffered; false when that or an earlier write failed.
    virtual bool Flush() { return ok(); }
};

class StringSink final : public Sink {
public:
    void Write(std::string_view t) override { text.append(t); }
    std::string text;
};

// A sink that drops everything (a closed output).
class NullSink final : public Sink {
public:
    void Write(std::string_view) override {}
};

// The numbered message table of collect. Row() answers "" for a row that
// does not exist.
class Messages {
public:
    virtual ~Messages() = default;
    virtual std::string_view Row(int row) const = 0;
};

// The table compiled into the program from collect/messages/*.inc.
const Messages& BuiltinMessages();

struct Run {
    // Settings, written before the first collector runs.
    Dialect dialect = kPlain;
    bool multi_file = false;      // /M
    bool sms20 = false;          // /SMS20
    bool legacy_paths = false;    // HvMgHost missing: the legacy path table
    // Agents of version 3.40 or before (EarlyAgents in
    // collect/softwarerecord.h), from the software version table as the
    // start-up read it; false when that read failed. The drive array and
    // SCSI collectors read it.
    bool early_agent = false;
    // The software version table as the start-up read it, kept for the
    // software version step so that the table is read once per run (null:
    // not read; the step reads it itself).
    const TableRead* software_versions = nullptr;

    // Group ID counter: the next group header takes this ID.
    int group_id = 1;
    // True once a "Start Component" has been written to the current output
    // and not yet closed by "End Component".
    bool component_open = false;

    Sink* mif = nullptr;         // MIF output
    Sink* console = nullptr;     // standard error
    const Messages* messages = &BuiltinMessages();
    AgentTables* agents = nullptr;   // server mode data
    Hci* hci = nullptr;              // desktop mode data (null: not bound)

    std::string_view Msg(int row) const { return messages->Row(row); }

    // printf-style writes to the MIF output and to the console.
    void Mif(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Console(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void MifText(std::string_view text) { if (mif) mif->Write(text); }
    void ConsoleText(std::string_view text) { if (console) console->Write(text); }
    // A message table row, verbatim.
    void MifRow(int row) { MifText(Msg(row)); }
    void ConsoleRow(int row) { ConsoleText(Msg(row)); }
};

// vsnprintf into a std::string, whatever the length.
std::string FormatV(const char* format, va_list args);
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A collector routine: returns 0 when its MIF data were written.
using Collector = int (*)(Run&);

}  // namespace collect
