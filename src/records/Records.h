#pragma once

#include <cstdint>
#include <string>

#include "records/RecordStore.h"

// The records as the game uses them: one store per run at the data folder, a play's end counted into it,
// the plates' short text and the --records listing.
namespace records
{

// The store at RecordStore::defaultPath(), opened on first use and again when that path changes (tests
// point XDG_DATA_HOME at a folder of their own). Whatever goes wrong with it is told once in a run.
RecordStore& current();

// Counts a play that reached the result panel; true when it set a new record (see RecordStore::add).
bool countPlay(const replay::Replay& played, const PlayMark& mark);

// "Lv7", with ★ after it for a PERFECT and ☆ for a CONGRATULATIONS; empty for a song never played. The
// song is known by its shown name and its file's size.
std::string plateText(const std::string& name, std::uint64_t fileSize);

// The exit code of --records when the store cannot be read (the reason is one line on standard error).
constexpr int kCannotRead = 1;

// --records: one line per song, tab-separated: name, best level, PERFECT, CONGRATULATIONS or -, plays,
// last played (UTC, ISO 8601). The exit code: 0, or kCannotRead.
int print();

} // namespace records
