#include "run_texts.h"

#include <new>
#include <utility>

#include "document.h"
#include "error_code.h"
#include "warn_hearing.h"
#include "warn_layout.h"
#include "warn_names.h"
#include "warn_pack_meta.h"
#include "warn_sound_files.h"
#include "warn_summary.h"
#include "warn_text.h"
#include "warn_typed_path.h"

RunTexts makeRunTexts(const RunFacts& facts) {
  if (facts.e)
    return makeRunTexts(facts, std::string());
  try {
    return makeRunTexts(facts, buildSoundDefinitions(facts.pListing->mszNames));
  } catch (const std::bad_alloc&) {
    RunTexts texts;
    texts.e = outOfMemoryError();
    return texts;
  }
}

RunTexts makeRunTexts(const RunFacts& facts, std::string strDocument) {
  RunTexts texts;
  if (facts.e) {
    texts.e = facts.e;
    return texts;
  }
  try {
    const PackedNames& mszNames = facts.pListing->mszNames;
    texts.strDocument = std::move(strDocument);
    const NameWarnings names =
        warnAboutNames(mszNames, facts.sorted, facts.copies, facts.own,
                       {&facts.looks, &facts.vZips, &facts.vPairLengths, facts.strRenameFolder});
    const SoundFileWarnings sounds = warnAboutSoundFiles(mszNames, facts.looks);
    // A listing of Kestrimo's own files alone (an Enter by mistake in the
    // folder of sounds.json) listed none of the map maker's: as after a listing
    // of nothing, the typed path's warning says what to do first, and nothing
    // is said of the names, the files or the layout of a folder that was never
    // meant (the subfolders' note would have the sounds moved out of
    // sounds/custom).
    const bool fListedSounds = !mszNames.empty() && !facts.fOnlyOwnFiles;
    const TypedPathWarning typedPath =
        warnAboutTypedPath(facts.typed, fListedSounds, facts.pListing->report, facts.fOnlyOwnFiles);
    const std::string strListed =
        !fListedSounds ? std::string()
                       : names.strText + sounds.strText + warnAboutHearing(mszNames, facts.looks);
    texts.strWarnings =
        warnAboutPackMeta(facts.meta) + strListed + typedPath.strText +
        warnAboutLayout(facts.layout, facts.typed.strTyped, fListedSounds,
                        facts.pListing->report.vSubfolders, facts.pListing->report.cSubfoldersMet) +
        (fListedSounds ? warnAboutNamespace(facts.layout, mszNames) : std::string());
    // The summary is made from what the game will find, not from the words
    // above: the keys of the document (the names' counts), the files, and
    // whether the document holds a sound at all.
    WarnCounts counts = names.counts;
    counts.cNotPlayed += sounds.cNotPlayed;
    counts.cOtherWarnings = sounds.cNotRead + (typedPath.fWarning ? 1 : 0);
    // A slip that listed only the working directory's own files (sounds.json,
    // Kestrimo itself) holds none of the map maker's sounds either.
    counts.fNoSound = mszNames.empty() || facts.fOnlyOwnFiles;
    // The pack's own warnings: its pack.mcmeta, and the folders to rename
    // (told only when something was listed).
    counts.fPackRefused = packRefused(facts.meta);
    counts.fPackUnread = packUnread(facts.meta);
    counts.fFoldersMisnamed = !facts.layout.vRenames.empty() && !mszNames.empty();
    texts.strSummary = warnSummary(counts);
    // Double-clicked, the program runs in its own folder, and the line says so;
    // started from anywhere else, it names the folder where the file goes.
    texts.strLookFor =
        facts.strOutputAway.empty()
            ? "Look for \"sounds.json\" in the folder where this program is located.\n"
            : "Look for \"sounds.json\" in " + shownName(facts.strOutputAway) + ".\n";
  } catch (const std::bad_alloc&) {
    texts = RunTexts();
    texts.e = outOfMemoryError();
  }
  return texts;
}
