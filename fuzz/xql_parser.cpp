// Any text given to the engine's parser and translator: never a crash, a hang or a leak.
#include "xql/fieldtypes.h"
#include "xql/parser.h"
#include "xql/translate.h"

#include <cstddef>
#include <cstdint>

namespace {

// Parses arbitrary text as one statement and plans it with the planner of its kind, against tables
// and indexes invented on the spot. The two lookups stand in for a catalogue: sampleTable gives
// the same seven fields to whichever table name is accepted. Plans and statuses are dropped, so a
// run fails only by crashing, hanging or leaking.
xql::TableInfo sampleTable(const QString& name)
{
    xql::TableInfo t;
    t.id = 100;
    t.name = name;
    t.location = name + ".MKD";
    const std::pair<const char*, int16_t> fields[] = {{"CODE", xql::tChar}, {"N", xql::tInteger}, {"D", xql::tDate},
                                                      {"T", xql::tTime}, {"M", xql::tDecimal}, {"F", xql::tLogical},
                                                      {"NOTE", xql::tLVar}};
    // Fields lie end to end: CODE at 0, N at 4, up to F at 20, then NOTE at 24 with 100 bytes.
    int offset = 0;
    for (const auto& [n, type] : fields) {
        xql::Field f;
        f.name = n;
        f.type = type;
        f.offset = offset;
        f.size = type == xql::tLVar ? 100 : 4;
        offset += f.size;
        t.fields.push_back(f);
    }
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int16_t status = 0;
    const auto stmt = xql::parseStatement(sql, status);
    if (!stmt)
        return 0;
    const xql::TableLookup tables = [](const QString& name, int16_t& st) -> std::optional<xql::TableInfo> {
        // Names of 2 to 8 characters exist and others answer 204, so the input itself can reach
        // both the found and the missing table paths.
        if (name.size() > 1 && name.size() < 9) {
            st = 0;
            return sampleTable(name);
        }
        st = 204;
        return std::nullopt;
    };
    // The index fields must be names that sampleTable defines.
    const xql::IndexLookup indexes = [](const QString& n) { return n.endsWith("_P") ? QStringList({"CODE", "N"}) : QStringList(); };
    if (const auto* s = std::get_if<xql::Select>(&*stmt)) {
        xql::SelectPlan plan;
        xql::planSelect(*s, tables, indexes, plan);
    } else if (const auto* i = std::get_if<xql::Insert>(&*stmt)) {
        xql::WritePlan plan;
        xql::planInsert(*i, tables, indexes, plan);
    } else if (const auto* u = std::get_if<xql::Update>(&*stmt)) {
        xql::WritePlan plan;
        xql::planUpdate(*u, tables, plan);
    } else if (const auto* d = std::get_if<xql::Delete>(&*stmt)) {
        xql::WritePlan plan;
        xql::planDelete(*d, tables, plan);
    }
    return 0;
}
