// traceValues A B: whether two trace.json files hold the same values, every real read straight
// from its text as a single, however it is written ("1.57000005" or "1.57", "2" or "2.0").
// Exits 0 when they do; 1, naming the first field that differs, when not; 2 when one cannot be
// read.
#include <cstdio>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

namespace {

// Reals as singles: the library reads their text with strtof.
using SingleJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                        std::uint64_t, float>;

bool read(const char* path, SingleJson& into) {
    std::ifstream in(path);
    into = SingleJson::parse(in, nullptr, false);
    if (!in.bad() && !into.is_discarded()) return true;
    std::fprintf(stderr, "traceValues: %s is no JSON\n", path);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: traceValues A B (two trace.json files)\n");
        return 2;
    }
    SingleJson a, b;
    if (!read(argv[1], a) || !read(argv[2], b)) return 2;
    if (a == b) return 0;
    const SingleJson patch = SingleJson::diff(a, b);
    const std::string where = patch.empty() ? "?" : patch[0].value("path", "?");
    std::fprintf(stderr, "traceValues: %s and %s differ at %s\n", argv[1], argv[2], where.c_str());
    return 1;
}
