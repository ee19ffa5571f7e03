#include "app/program_windows.h"

#include "app/main_form.h"
#include "engine/land.h"
#include "windows/load_form.h"
#include "windows/map_form.h"
#include "windows/user_wp_form.h"

namespace app {

QWidget* MakeMapForm(MainForm* owner)
{
    windows::MapHost host;
    host.Eye = [owner]() -> std::optional<util::LatLon> {
        if (!owner->Land || !owner->Land->TerrainReady())
            return std::nullopt;
        const engine::TerrainReadout here = owner->Land->Readout();
        return util::LatLon{here.EyeLat, here.EyeLon};
    };
    host.CurrentCell = [owner]() -> std::optional<engine::CellIndex> {
        if (!owner->Land || !owner->Land->TerrainReady() || owner->Land->CurrentCell().Row == engine::NoCell)
            return std::nullopt;
        return owner->Land->CurrentCell();
    };
    host.Shown = [owner]() -> const engine::ShownLayer* {
        return owner->Land ? &owner->Land->Shown() : nullptr;
    };
    host.GoToPosition = [owner](double lat, double lon) { owner->GoToPosition(lat, lon); };
    return new windows::MapForm(owner, owner->Tools.Flags, std::move(host));
}

QWidget* MakeLoadForm(MainForm* owner)
{
    auto* form = new windows::LoadForm(owner, owner->Tools.Flags, [owner] { return owner->Land.get(); });
    form->FollowLine = [owner](const geodoc::ItemRef& line) { return owner->FollowTrack(line); };
    return form;
}

QWidget* MakeUserWpForm(MainForm* owner)
{
    return new windows::UserWpForm(owner, owner->Tools.Flags, [owner] { return owner->Land.get(); });
}

void UseProgramToolWindows(MainForm& form)
{
    form.Tools.MakeMapForm = MakeMapForm;
    form.Tools.MakeLoadForm = MakeLoadForm;
    form.Tools.MakeUserWpForm = MakeUserWpForm;
}

}  // namespace app
