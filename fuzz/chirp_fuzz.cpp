// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a CSV file given to the preset import.
// Whatever the bytes, the import must not crash, must leave every slot it did not take as
// it was, and must take only what the settings file can keep. And whatever it took, an
// export of the result read back gives the same titles and the same numbers: exported
// again, the very same file.
#include "ChirpCsv.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "chirp_fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Settings defaults;
    defaults.setDefaults();
    const PresetSlots before = PresetSlotsOf(defaults);
    const ChirpImport in = ImportChirpCsv(std::string_view(reinterpret_cast<const char*>(data), size), before);
    if (!in.ok) {
        Check(!in.error.empty(), "refused without a reason");
        for (int i = 0; i < 20; ++i)
            Check(in.presets[i].fields == before[i].fields, "a refused file changed a slot");
        return 0;
    }
    for (int i = 0; i < 20; ++i) {
        Check(in.presets[i].fields.size() == 2, "a slot lost its two fields");
        Check(PresetTextRefusal(in.presets[i].title(), in.presets[i].frequency()).empty(),
              "a slot holds what the settings file cannot keep");
    }
    const ChirpImport again = ImportChirpCsv(ExportChirpCsv(in.presets).csv, before);
    Check(again.ok, "an export was refused");
    Check(again.skipped.empty(), "an export had rows skipped");
    for (int i = 0; i < 20; ++i)
        Check(again.presets[i].title() == in.presets[i].title(), "export then import changed a title");
    Check(ExportChirpCsv(again.presets).csv == ExportChirpCsv(in.presets).csv,
          "export then import changed a frequency's number");
    return 0;
}
