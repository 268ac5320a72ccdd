// How long one atomic save of a save file takes (temporary file, write, fsync, rename,
// directory fsync), in a fresh directory on the same file system as the temp directory.
// Wall time: the time goes to waiting for the disk, not to the CPU.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/PList.h"
#include "engine/platform/FileUtils.h"

namespace {

class SaveDir {
public:
    SaveDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vd_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
        engine::FileUtils::getInstance()->setWritablePath(dir_);
    }
    ~SaveDir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool ok() const { return !dir_.empty(); }

private:
    std::string dir_;
};

// USER.plist of a player some way into the campaign: name, coins, top stage, id, gems, review.
PArray userFile(int coins) {
    return {"Kim", format_string("%d", coins), "3_7", "4821_77_9310_5", "35", "0"};
}

// SOLDIER.plist with a full inn: 30 records of eight fields, the largest file of the game.
PArray soldierFile() {
    PArray soldiers;
    for (int i = 0; i < 30; ++i) {
        std::vector<PValue> record;
        for (int f = 0; f < 8; ++f)
            record.emplace_back(format_string("%d", i * 8 + f));
        soldiers.push_back(PValue::array(std::move(record)));
    }
    return soldiers;
}

void BM_AtomicSaveUser(benchmark::State& state) {
    SaveDir dir;
    if (!dir.ok()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    int coins = 12500;
    for (auto _ : state) {
        if (!SavePList("USER.plist", userFile(coins++))) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_AtomicSaveUser)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(15);

void BM_AtomicSaveSoldiers(benchmark::State& state) {
    SaveDir dir;
    const PArray soldiers = soldierFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(SavePList("SOLDIER.plist", soldiers));
}
BENCHMARK(BM_AtomicSaveSoldiers)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_LoadUser(benchmark::State& state) {
    SaveDir dir;
    SavePList("USER.plist", userFile(12500));
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPList("USER.plist"));
}
BENCHMARK(BM_LoadUser)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
