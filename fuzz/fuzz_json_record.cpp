// The record JSON reader: any bytes give a record or JsonRecordError, never
// another exception; a record read writes out and reads back the same.
#include <tuple>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "platform/json_record.h"
#include "shell/DailyRewardsData.h"

namespace {

// A record used as a list element and as a nested member of Everything, with a list of its own, so
// that reading and writing recurse two levels.
struct Part {
    std::string name;
    float weight = 0;
    std::vector<int> counts;
    bool operator==(const Part&) const = default;
};

// Puts numbers of several widths, a flag, text, lists and nested records in one type, so that a
// single input can reach the reader's handling of each.
struct Everything {
    int i = 0;
    unsigned u = 0;
    long long big = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string s;
    std::vector<float> fs;
    std::vector<Part> parts;
    Part one;
    bool operator==(const Everything&) const = default;
};

}  // namespace

// A template of hs cannot be specialised inside the unnamed namespace, so that is closed above and
// reopened below. Both specialisations must stand before round_trip is instantiated with these
// types.
template <>
struct hs::RecordFields<Part> {
    static constexpr auto fields = std::make_tuple(hs::member("name", &Part::name), hs::member("weight", &Part::weight),
                                                   hs::member("counts", &Part::counts));
};

template <>
struct hs::RecordFields<Everything> {
    static constexpr auto fields = std::make_tuple(
        hs::member("i", &Everything::i), hs::member("u", &Everything::u), hs::member("big", &Everything::big),
        hs::member("f", &Everything::f), hs::member("d", &Everything::d), hs::member("b", &Everything::b),
        hs::member("s", &Everything::s), hs::member("fs", &Everything::fs), hs::member("parts", &Everything::parts),
        hs::member("one", &Everything::one));
};

namespace {

// Reads text as an R, writes it, reads that text and writes again. The two written texts must
// match; an exception of another type is not caught and stops the fuzzer.
template <class R>
void round_trip(std::string_view text) {
    R rec;
    try {
        rec = hs::from_json_text<R>(text);
    } catch (const hs::JsonRecordError&) {
        // Rejected input is a normal outcome, so nothing is left to check.
        return;
    }
    std::string out;
    try {
        out = hs::to_json_text(rec);
    } catch (const hs::JsonRecordError&) {
        return;  // a text that is not UTF-8 cannot be written back
    }
    R again;
    try {
        again = hs::from_json_text<R>(out);
    } catch (const hs::JsonRecordError& e) {
        hs::fuzz::fail("written text " + out + " does not read back: " + e.what());
    }
    // The written texts are compared, not the input, whose spacing or key order may differ without
    // being an error.
    if (hs::to_json_text(again) != out) hs::fuzz::fail("written text " + out + " reads back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = hs::fuzz::text_of(data, size);
    round_trip<hs::DailyRewardsData>(text);
    round_trip<Everything>(text);
    return 0;
}
