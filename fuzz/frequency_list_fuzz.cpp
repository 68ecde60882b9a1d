// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes as frequencies.csv. The read must not crash; a refusal says
// why; a file of UTF-8 read and written unchanged gives back its very bytes; and what is
// written reads back as the same rows.
#include "CodePage.h"
#include "FrequencyList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "frequency_list_fuzz: %s\n", what);
        std::abort();
    }
}

bool SameRows(const FrequencyList& a, const FrequencyList& b)
{
    if (a.rows.size() != b.rows.size())
        return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const FrequencyRow& x = a.rows[i];
        const FrequencyRow& y = b.rows[i];
        if (x.name != y.name || x.frequency != y.frequency || x.mode != y.mode || x.comment != y.comment
            || x.tags != y.tags)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const FrequencyListRead read = ReadFrequencyList(bytes);
    if (!read.ok) {
        Check(!read.error.empty(), "refused without a reason");
        return 0;
    }
    const std::string written = read.list.text();
    if (codepage::IsUtf8(bytes))
        Check(written == bytes, "an unchanged UTF-8 file was not written back byte for byte");
    const FrequencyListRead again = ReadFrequencyList(written);
    Check(again.ok, "what was written is refused");
    Check(SameRows(read.list, again.list), "what was written reads back as other rows");
    Check(again.list.text() == written, "written twice, the text differs");
    return 0;
}
