// Benchmarks of the parts of a run that grow with the folder: listing it, building
// the document and writing it. Each reports bytes per second, so that figures for
// different sizes can be compared.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "copies.h"
#include "document.h"
#include "listing.h"
#include "warn_names.h"
#include "wildcard.h"
#include "writer.h"

namespace fs = std::filesystem;

namespace {

// Names as a generated pack has them: a few families that share long prefixes,
// numbered, 20 to 30 bytes with ".ogg".
std::string soundName(long iName) {
  static const char* const kaszFamilies[] = {"ambient_cave_drip_", "block_door_creak_",
                                             "entity_golem_step_", "music_theme_part_",
                                             "ui_click_"};
  char szNumber[24];
  std::snprintf(szNumber, sizeof szNumber, "%06ld", iName);
  return std::string(kaszFamilies[iName % 5]) + szNumber + ".ogg";
}

PackedNames makeNames(long cNames) {
  PackedNames mszNames;
  for (long iName = 0; iName < cNames; ++iName) {
    mszNames += soundName(iName);
    mszNames += '\0';
  }
  return mszNames;
}

void BM_BuildSoundDefinitions(benchmark::State& state) {
  const PackedNames mszNames = makeNames(state.range(0));
  size_t cbText = 0;
  for (auto _ : state) {
    const std::string strText = buildSoundDefinitions(mszNames);
    cbText = strText.size();
    benchmark::DoNotOptimize(strText.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cbText));
  state.counters["document_bytes"] = static_cast<double>(cbText);
}
BENCHMARK(BM_BuildSoundDefinitions)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

// The checks behind the warnings, on a folder of well-named files (the common case,
// which should cost next to nothing) and on one where every name is bad: capital
// letters, no ".ogg", and every other key written twice.
void BM_WarnAboutNames(benchmark::State& state) {
  const bool fBad = state.range(1) != 0;
  PackedNames mszNames;
  if (!fBad) {
    mszNames = makeNames(state.range(0));
  } else {
    for (long iName = 0; iName < state.range(0); ++iName) {
      std::string strName = soundName(iName / 2);
      strName[0] = 'A';
      if (iName % 2 == 1)
        strName.resize(strName.size() - 4);
      mszNames += strName;
      mszNames += '\0';
    }
  }
  size_t cbWarnings = 0;
  for (auto _ : state) {
    const std::string strWarnings = warnAboutNames(mszNames, Copies()).strText;
    cbWarnings = strWarnings.size();
    benchmark::DoNotOptimize(strWarnings.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * mszNames.size()));
  state.counters["warning_bytes"] = static_cast<double>(cbWarnings);
}
BENCHMARK(BM_WarnAboutNames)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"names", "bad"})
    ->Unit(benchmark::kMillisecond);

// The name warnings as a run makes them, the look for copies included, on a
// folder of well-named files: none would be renamed, so no file is looked at,
// and the names are looked at once, as by BM_WarnAboutNames alone.
void BM_WarnAboutNamesWithCopies(benchmark::State& state) {
  const PackedNames mszNames = makeNames(state.range(0));
  for (auto _ : state) {
    const NamesSorted sorted = sortNames(mszNames);
    const NameWarnings warnings = warnAboutNames(
        mszNames, sorted, lookForCopies("/nowhere/", mszNames, namesToRename(sorted)), OwnFiles());
    benchmark::DoNotOptimize(warnings.strText.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * mszNames.size()));
}
BENCHMARK(BM_WarnAboutNamesWithCopies)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);

// One folder of empty sound files per size, made once and removed at exit.
class SoundFolders {
 public:
  ~SoundFolders() {
    for (const auto& [cNames, path] : folders_) {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  }

  const fs::path& folder(long cNames) {
    auto it = folders_.find(cNames);
    if (it != folders_.end())
      return it->second;
    std::string strTemplate = (fs::temp_directory_path() / "kestrimo-bench-XXXXXX").string();
    const fs::path path = mkdtemp(&strTemplate[0]);
    for (long iName = 0; iName < cNames; ++iName) {
      const int fd = open((path / soundName(iName)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd >= 0)
        close(fd);
    }
    return folders_.emplace(cNames, path).first->second;
  }

 private:
  std::map<long, fs::path> folders_;
};

SoundFolders g_folders;

void BM_ListFolderEntries(benchmark::State& state) {
  const std::string strPattern = g_folders.folder(state.range(0)).string() + "/*";
  size_t cbNames = 0;
  for (auto _ : state) {
    const FolderListing listing = listFolderEntries(strPattern.c_str());
    cbNames = listing.mszNames.size();
    benchmark::DoNotOptimize(listing.mszNames.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cbNames));
}
BENCHMARK(BM_ListFolderEntries)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

// A typed line of a million "*" and a few letters, on a folder of 20,000 names:
// the runs of "*" are one, so the pattern costs each name no more than its own
// length, and the listing takes about as long as the plain "*" above.
void BM_ListFolderEntriesThroughAMillionStars(benchmark::State& state) {
  const std::string strPattern = g_folders.folder(20000).string() + "/" +
                                 std::string(1000000, '*') + "door" +
                                 std::string(static_cast<size_t>(state.range(0)), '*');
  size_t cNames = 0;
  for (auto _ : state) {
    const FolderListing listing = listFolderEntries(strPattern.c_str());
    cNames = listing.mszNames.size();
    benchmark::DoNotOptimize(listing.mszNames.data());
  }
  state.counters["name_bytes"] = static_cast<double>(cNames);
}
BENCHMARK(BM_ListFolderEntriesThroughAMillionStars)
    ->Arg(1)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

// The case that costs a matcher that goes back the most: a near miss that would
// send the "*" back over the name at every position, each time to compare the
// long run of letters after it, for names as long as file systems allow. The
// time grows with the name's length alone.
void BM_MatchesWildcardNearMiss(benchmark::State& state) {
  const size_t cchName = static_cast<size_t>(state.range(0));
  const std::string strName(cchName, 'a');
  const Wildcard wildcard = makeWildcard("*" + std::string(cchName / 2, 'a') + "b*");
  for (auto _ : state)
    benchmark::DoNotOptimize(matchesWildcard(wildcard, strName));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cchName));
}
BENCHMARK(BM_MatchesWildcardNearMiss)->RangeMultiplier(4)->Range(16, 256);

// Writing includes the flush to the disk, so it measures this machine's disk as
// much as the program.
void BM_WriteSoundDefinitions(benchmark::State& state) {
  const std::string strText = buildSoundDefinitions(makeNames(state.range(0)));
  const fs::path pathSaved = fs::current_path();
  std::string strTemplate = (fs::temp_directory_path() / "kestrimo-bench-XXXXXX").string();
  const fs::path pathFolder = mkdtemp(&strTemplate[0]);
  fs::current_path(pathFolder);
  for (auto _ : state) {
    if (writeSoundDefinitions(strText).outcome != WriteOutcome::kWritten)
      state.SkipWithError("sounds.json could not be written");
  }
  fs::current_path(pathSaved);
  fs::remove_all(pathFolder);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * strText.size()));
}
BENCHMARK(BM_WriteSoundDefinitions)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
