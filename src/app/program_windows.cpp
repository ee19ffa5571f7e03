/*
 * Factories for the four tool windows. Each factory captures the main window and reads its engine
 * through lambdas only when they run, so the windows cope with an engine that does not exist yet
 * or has already been freed. UseProgramToolWindows installs the factories into the main window's
 * tool set. The map window gets the eye position, the current cell and the shown layer. The
 * open-file window also links its Profile windows to the track follower. The map data window gets
 * a disk cache.
 */
#include "app/program_windows.h"

#include <QSettings>

#include "app/main_form.h"
#include "app/track_follow.h"
#include "engine/land.h"
#include "tiles/tile_reading.h"
#include "windows/load_form.h"
#include "windows/map_data_form.h"
#include "windows/map_form.h"
#include "windows/profile_form.h"
#include "windows/user_wp_form.h"

namespace app {

QWidget* MakeMapForm(MainForm* owner)
{
    windows::MapHost host;
    host.Eye = [owner]() -> std::optional<util::LatLon> {
        // There is no position until the engine exists and its terrain is ready.
        if (!owner->Land || !owner->Land->TerrainReady())
            return std::nullopt;
        const engine::TerrainReadout here = owner->Land->Readout();
        return util::LatLon{here.EyeLat, here.EyeLon};
    };
    host.CurrentCell = [owner]() -> std::optional<engine::CellIndex> {
        // A current cell whose row is NoCell is reported as no cell at all.
        if (!owner->Land || !owner->Land->TerrainReady() || owner->Land->CurrentCell().Row == engine::NoCell)
            return std::nullopt;
        return owner->Land->CurrentCell();
    };
    host.Shown = [owner]() -> const engine::ShownLayer* {
        // Returns a pointer into the engine's own layer, or null when there is no engine.
        return owner->Land ? &owner->Land->Shown() : nullptr;
    };
    host.GoToPosition = [owner](double lat, double lon) { owner->GoToPosition(lat, lon); };
    return new windows::MapForm(owner, owner->Tools.Flags, std::move(host));
}

QWidget* MakeLoadForm(MainForm* owner)
{
    auto* form = new windows::LoadForm(owner, owner->Tools.Flags, [owner] { return owner->Land.get(); });
    form->FollowLine = [owner](const geodoc::ItemRef& line) { return owner->FollowTrack(line); };
    // A Profile window starts the replay of its line, follows it with its
    // marker and moves it with its slider.
    form->ProfileOpened = [owner](windows::ProfileForm& profile) {
        const geodoc::ItemRef line = profile.Line();
        QObject::connect(&profile, &windows::ProfileForm::FollowRequested, &profile,
                         [owner, line] { owner->FollowTrack(line); });
        QObject::connect(
            &profile, &windows::ProfileForm::JumpRequested, &profile, [owner, line](double metres) {
                // If the follower is on another line or on none, the jump first starts following
                // this line. When FollowTrack returns false, no jump happens.
                if (owner->Follow && (owner->Follow->Follows(line.get()) || owner->FollowTrack(line)))
                    owner->Follow->JumpToDistance(metres);
            });
        // The distance link is made only if a follower exists when the Profile window opens. Using
        // the profile as the context object drops the connection when that window is destroyed.
        if (owner->Follow)
            QObject::connect(owner->Follow.get(), &TrackFollow::DistanceChanged, &profile,
                             [owner, line, shown = &profile](double metres) {
                                 // Only distances along this window's own line move its marker.
                                 if (owner->Follow->Follows(line.get()))
                                     shown->ShowReplayPosition(metres);
                             });
    };
    return form;
}

QWidget* MakeUserWpForm(MainForm* owner)
{
    return new windows::UserWpForm(owner, owner->Tools.Flags, [owner] { return owner->Land.get(); });
}

QWidget* MakeMapDataForm(MainForm* owner)
{
    const auto& stores = tiles::ConfiguredStores();
    std::shared_ptr<tiles::TileDiskCache> cache;
    // The first configured store's cache is shared, with ownership tied to that store so the cache
    // lives as long as the store is held. Otherwise a new cache is made in the default folder with
    // the configured size cap.
    if (!stores.empty() && stores.front()->Cache())
        cache = std::shared_ptr<tiles::TileDiskCache>(stores.front(), stores.front()->Cache());
    else
        cache = std::make_shared<tiles::TileDiskCache>(tiles::TileDiskCache::DefaultFolder(),
                                                       tiles::ConfiguredCacheCapBytes());
    return new windows::MapDataForm(
        owner, owner->Tools.Flags, [] { return std::make_unique<QSettings>(); }, std::move(cache));
}

void UseProgramToolWindows(MainForm& form)
{
    form.Tools.MakeMapForm = MakeMapForm;
    form.Tools.MakeLoadForm = MakeLoadForm;
    form.Tools.MakeUserWpForm = MakeUserWpForm;
    form.Tools.MakeMapDataForm = MakeMapDataForm;
}

}  // namespace app
