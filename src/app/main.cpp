// Program entry: one copy per user, then the main window until it closes.
#include "app/app_state.h"
#include "app/instance_guard.h"
#include "app/main_form.h"
#include "engine/land.h"
#include "windows/load_form.h"
#include "windows/map_form.h"
#include "windows/user_wp_form.h"

#include <QApplication>
#include <QFileInfo>
#include <clocale>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Numbers are written and read with "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromUtf8(app::ApplicationTitle));
    QApplication::setOrganizationName(QString::fromUtf8(app::ApplicationTitle));

    app::InstanceGuard guard(app::InstanceGuard::DefaultLockPath());
    if (!app::TakeInstanceLock(guard))
        return 1;

    MainForm mainForm;
    mainForm.MakeMapForm = app::MakeMapForm;
    mainForm.MakeLoadForm = [](MainForm* owner) {
        return new windows::LoadForm(owner, [owner] { return owner->Land.get(); });
    };
    mainForm.MakeUserWpForm = [](MainForm* owner) -> QWidget* {
        return new windows::UserWpForm(owner, [owner] { return owner->Land.get(); });
    };
    mainForm.show();
    // A file named on the command line is read as if dropped on the
    // open-file window; further arguments are ignored, as further dropped
    // files are.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        mainForm.OpenFileInLoadForm(QFileInfo(arguments[1]).absoluteFilePath());
    return application.exec();
}
