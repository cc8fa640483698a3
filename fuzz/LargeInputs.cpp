// Linked into the libFuzzer programs of the table targets: table files run to hundreds of
// kilobytes, and faults of size (deep nesting, long texts) only show in inputs that large, so
// these targets take inputs up to 1 MB instead of libFuzzer's default of 4 KB. A -max_len given
// on the command line still wins: flags are read in order, and this one goes first.
#include <cstddef>
#include <vector>

namespace {

char kMaxLen[] = "-max_len=1048576";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), kMaxLen);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}
