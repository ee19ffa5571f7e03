#include "app/tool_windows.h"

#include "app/main_form.h"
#include "engine/land.h"
#include "windows/load_form.h"
#include "windows/map_form.h"
#include "windows/user_wp_form.h"

namespace app {

QWidget* MakeMapForm(MainForm* owner)
{
    windows::MapHost host;
    host.Land = [owner]() -> const engine::Land* { return owner->Land.get(); };
    host.GoToPosition = [owner](double lat, double lon) { owner->GoToPosition(lat, lon); };
    return new windows::MapForm(owner, owner->Flags, std::move(host));
}

QWidget* MakeLoadForm(MainForm* owner)
{
    return new windows::LoadForm(owner, owner->Flags, [owner] { return owner->Land.get(); });
}

QWidget* MakeUserWpForm(MainForm* owner)
{
    return new windows::UserWpForm(owner, owner->Flags, [owner] { return owner->Land.get(); });
}

void UseProgramToolWindows(MainForm& form)
{
    form.MakeMapForm = MakeMapForm;
    form.MakeLoadForm = MakeLoadForm;
    form.MakeUserWpForm = MakeUserWpForm;
}

}  // namespace app
