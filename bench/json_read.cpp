// The JSON reader (with its depth guard) against the library's own plain parse of the same text:
// about 60 kB, 600 kB (a large settings file) and 6 MB.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/serialization/Json.h"

using namespace Engine;

namespace
{
/// Records like the settings catalogue's: identifiers, numbers, nested lists and texts.
std::string MakeText(int records)
{
    std::string s = "{\"Settings\": [\n";
    for (int i = 0; i < records; ++i)
    {
        // The separator goes in front of every record but the first, so the list has no trailing
        // comma, which JSON forbids.
        if (i) s += ",\n";
        const std::string n = std::to_string(i);
        // Only the number in m_ID and m_Amount differs between records. One record takes about 300
        // characters, so 224 of them make about 68 kB. The escaped quotes and the backslash make
        // the parser unescape text instead of copying it straight through.
        s +=
            "  {\"$type\": \"Game.Settings.ItemSettings\", \"m_ID\": \"Item.Record_" + n +
            "\", \"m_Price\": {\"m_Resource\": \"Resource.Money\", \"m_Amount\": " + n +
            "}, \"m_Weight\": 1.25, \"m_Tags\": [\"loot\", \"rare\", \"quest\"], \"m_Levels\": [[1, 2], [3, "
            "4], [5, "
            "6]], \"m_Description\": \"A record with some text \\\"quoted\\\" and an escape \\\\ to skip.\"}";
    }
    return s + "\n]}\n";
}

// The text is built once, outside the timing. The document is local to the loop body, so each
// iteration pays for parsing and also for destroying the result; the other two benchmarks do the
// same, which keeps them comparable.
void BM_JsonReader(benchmark::State& state)
{
    const std::string text = MakeText(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        auto doc = Json::Parse(text);
        benchmark::DoNotOptimize(doc);
        // A failed parse marks the run as an error, so a quick failure cannot pass for a fast
        // time.
        if (!doc) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["kB"] = static_cast<double>(text.size()) / 1000.0;
}

void BM_LibraryPlainParse(benchmark::State& state)
{
    const std::string text = MakeText(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // The ordered variant keeps object keys in the order of the text. On malformed input this
        // call throws, so there is no result to test.
        auto doc = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["kB"] = static_cast<double>(text.size()) / 1000.0;
}

/// The former guard, for comparison: a parse callback on every value.
void BM_LibraryParseWithDepthCallback(benchmark::State& state)
{
    const std::string text = MakeText(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // The callback runs on every parse event, and returning false would discard the value.
        // This text nests only a few levels, so it always returns true and the document stays
        // whole; what is measured is the cost of the calls.
        auto doc =
            nlohmann::ordered_json::parse(text, [](int depth, nlohmann::ordered_json::parse_event_t,
                                                   nlohmann::ordered_json&) { return depth < 100000; });
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// All three use the same record counts, so rows with equal arguments parse identical text.
BENCHMARK(BM_JsonReader)->Arg(224)->Arg(2240)->Arg(22400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryPlainParse)->Arg(224)->Arg(2240)->Arg(22400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryParseWithDepthCallback)->Arg(224)->Arg(2240)->Arg(22400)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
