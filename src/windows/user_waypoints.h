#pragma once
// The user's waypoints on the terrain: the built-in samples and the store's
// waypoints put among the shown points at start, and the user's own written
// back to the store after each change.
#include "windows/user_wp_store.h"

namespace engine {
class ShownLayer;
}  // namespace engine

namespace windows {

// Replaces the layer's points with the five built-in waypoints followed by
// the store's, in store order.
void LoadUserWaypoints(engine::ShownLayer& shown);

// Writes the user's own waypoints among the layer's points (not the
// built-in ones) to the store, in list order.
StoreWriteResult SaveUserWaypoints(const engine::ShownLayer& shown);

}  // namespace windows
