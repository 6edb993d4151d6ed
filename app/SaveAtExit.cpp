#include "app/SaveAtExit.h"

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"

namespace app {
namespace {

/// Long enough for a database tool's short transaction to end, short enough not to hang an exit.
constexpr int kExitWaitMs = 3000;

}  // namespace

bool WritePendingSave(engine::World& world, std::string& error) {
    engine::KeyValueStore* store = world.Get<engine::KeyValueStore>();
    if (!store || store->FlushPendingWrites(kExitWaitMs)) return true;
    error = std::to_string(store->PendingWriteCount()) +
            " changes to the save could not be written: another program kept the file busy";
    return false;
}

}  // namespace app
