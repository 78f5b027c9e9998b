// The film-cue list import in-process: what a long list costs.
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

struct CueImportTest : DriverTest {
    fs::path list = fs::temp_directory_path() / ("muvora-cueimport-" + std::to_string(getpid()) + ".txt");
    void TearDown() override {
        fs::remove(list);
        DriverTest::TearDown();
    }
    // The processor time of the fastest of three imports, each rolled back, of a list of `lines`
    // lines: a measure line with tempo, SMPTE and elapsed times and a streamer every other line, a
    // hit with its own time code and name between them. Every hit adds three boxed definitions to
    // the catalogue.
    double Seconds(int lines) {
        const int measures = lines / 2 + 2;
        FreshStore::Reset();
        host::frames::ForgetFrames();
        Build("staff 1\nmeasure 1-" + std::to_string(measures) + "\n");
        Select(1, 1, 1, measures);
        {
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
        }
        kernel.tool = 59;
        kernel.page = 1;
        const int options[] = {0, 1, 160, 169, -120, -176, 0, 248, 0, 12, 1024};
        for (int k = 0; k < 11; ++k)
            kernel.data[k].val = options[k];
        kernel.data[0].str = AnsiString(list.string());
        kernel.data[8].str = "Courier";
        return LeastThreadSeconds(3, [&] {
            FXMassEditHandle edit = FX_StartMassEdit(&region, 1, FX_VERSION);
            EXPECT_TRUE(ImportAuricle(kernel));
            FX_EndMassEdit(edit, 1, FX_VERSION);
        });
    }
};

// A list four times as long imports in about four times the time, not sixteen: each text is found
// through the catalogue's index, not by a scan of every definition the lines before it added.
TEST_F(CueImportTest, AListFourTimesAsLongTakesAboutFourTimesAsLong) {
    const double once = Seconds(1000), fourTimes = Seconds(4000);
    EXPECT_LT(fourTimes, 7 * once) << once << " s for 1,000 lines, " << fourTimes << " s for 4,000";
}

} // namespace
