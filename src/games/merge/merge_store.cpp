/*
 * Bundles id, state, undo history and origin into one record for NumberStore to save.
 */
#include "games/merge/merge_store.h"

using nlohmann::json;

bool MergeStore::persist(const std::string &id, const json &state, const json &history, const json &origin)
{
    return persist_data(id, state, json{{"id", id}, {"state", state}, {"history", history}, {"origin", origin}});
}
