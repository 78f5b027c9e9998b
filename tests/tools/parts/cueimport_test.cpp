// The film-cue list import in-process: what a long list costs.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "../../kernel/driverfixture.h"
#include "cputime.h"
#include "partservices.h"

namespace {

namespace fs = std::filesystem;

// A list four times as long imports in about four times the time, not sixteen: each text is found
// through the catalogue's index, not by a scan of every definition the lines before it added. Two
// lists, of 1,000 and of 4,000 lines, are imported in turn into the same document, each import
// rolled back: a measure line with tempo, SMPTE and elapsed times and a streamer every other line,
// a hit with its own time code and name between them (three boxed definitions each).
using CueImportCost = DriverTest;

TEST_F(CueImportCost, AFilmCueListFourTimesAsLongTakesAboutFourTimesAsLong) {
    const fs::path dir = fs::temp_directory_path() / ("muvora-cueimport-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const auto write = [&](int lines) {
        const fs::path list = dir / (std::to_string(lines) + ".txt");
        std::ofstream out(list, std::ios::binary);
        out << "Cue: 1m1,Project: Film,2026-12-19\r\n";
        for (int i = 1; i < lines; ++i) {
            const int m = 1 + i / 2, s = i / 2;
            char time[16];
            std::snprintf(time, sizeof time, "01:%02d:%02d:%02d", s / 3600 % 60, s / 60 % 60, s % 60);
            if (i % 2)
                out << "-," << m << ",-,4|4,,96,01:00:00:00,0012.345,,STR" << i % 5 << "\r\n";
            else
                out << "HIT," << m << ",2," << time << ",,Hit " << i << ",Text\r\n";
        }
        return list.string();
    };
    const std::string shorter = write(1000), longer = write(4000);
    Build("staff 1\nmeasure 1-2002\n");
    Select(1, 1, 1, 2002);
    kernel.tool = 59;
    kernel.page = 1;
    const int options[] = {0, 1, 160, 169, -120, -176, 0, 248, 0, 12, 1024};
    for (int k = 0; k < 11; ++k)
        kernel.data[k].val = options[k];
    kernel.data[8].str = "Courier";
    const auto import = [&](const std::string& list) {
        kernel.data[0].str = AnsiString(list);
        return ThreadSeconds([&] {
            FXMassEditHandle edit = FX_StartMassEdit(&region, 1, FX_VERSION);
            EXPECT_TRUE(ImportAuricle(kernel));
            FX_EndMassEdit(edit, 1, FX_VERSION);
        });
    };
    double once = 1e9, fourTimes = 1e9;
    for (int run = 0; run < 3; ++run) {
        once = std::min(once, import(shorter));
        fourTimes = std::min(fourTimes, import(longer));
    }
    fs::remove_all(dir);
    EXPECT_LT(fourTimes, 7 * once) << once << " s for 1,000 lines, " << fourTimes << " s for 4,000";
}

} // namespace
