// A fixed driver for counting Factorize's instructions under
// valgrind --tool=callgrind (exact, unlike times on a shared machine):
// reads the values of a file, factorizes each once and prints a checksum of
// the results, so that two builds can be compared on work and on answers.
//
//   cmake --build --preset native-release --target callgrind_factor
//   valgrind --tool=callgrind --callgrind-out-file=/tmp/cg.out
//       build/native-release/bin/callgrind_factor bench/inputs/random64.txt   (one command line)
//   callgrind_annotate --inclusive=yes /tmp/cg.out | grep 'Factorize('   (the first, largest line)
#include <cstdint>
#include <cstdio>
#include <vector>

#include "numtheory/numtheory.h"
#include "value_file.h"

using namespace tovrin::numtheory;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: callgrind_factor FILE\n");
        return 2;
    }
    std::vector<std::uint64_t> values;
    if (!ReadValueFile(argv[1], &values)) {
        return 1;
    }
    std::uint64_t checksum = 0;
    for (const std::uint64_t value : values) {
        FactorList list;
        const int count = Factorize(value, &list);
        for (int i = 0; i < count; ++i) {
            checksum = checksum * 31 + list.factors[i] * 7 + list.exponents[i];
        }
    }
    std::printf("%zu values checksum %llu\n", values.size(), static_cast<unsigned long long>(checksum));
    return 0;
}
