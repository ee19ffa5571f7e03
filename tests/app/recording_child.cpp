// A child process for the crash test: the program's main window records a
// 3D track while the eye climbs and sinks on the spot, and logs every 100 ms how many
// points it has recorded, until it is killed.
//   recording_child LOG
// The log's lines are "<ms since the recording started> <points>".
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <clocale>
#include <cstdio>

#include "app/main_form.h"
#include "app/track_recorder.h"
#include "camera/camera.h"
#include "engine/land.h"
#include "ui/message_box.h"
#include "ui/program.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromUtf8(ui::ApplicationTitle));
    QApplication::setOrganizationName(QString::fromUtf8(ui::ApplicationTitle));
    if (argc != 2) {
        std::fprintf(stderr, "usage: recording_child LOG\n");
        return 2;
    }
    QFile log(QString::fromLocal8Bit(argv[1]));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return 2;

    // "Yes": record in 3D.
    ui::ScopedMessageBoxHook yes([](QMessageBox& box) { return box.button(QMessageBox::Yes); });
    app::MainForm form;
    form.show();
    QElapsedTimer sinceStart;
    QTimer step;
    int notches = 0;
    QTimer::singleShot(0, &form, [&] {
        while (!form.Land)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        form.GoToPosition(-18.1, -69.5);
        // The recording starts once frames have measured the ground there.
        QTimer::singleShot(1000, &form, [&] {
            form.SaveTrackingBt->trigger();
            sinceStart.start();
            // A wheel notch every 100 ms: the eye climbs or sinks about
            // 150 m each time, turning every 40 notches so that it stays
            // between the ground and the ceiling.
            QObject::connect(&step, &QTimer::timeout, &form, [&] {
                form.Camera->Wheel((notches++ / 40) % 2 == 0 ? 15 : -15);
                const QByteArray line = QByteArray::number(sinceStart.elapsed()) + ' ' +
                                        QByteArray::number(form.TrackRecorder.PointCount()) + '\n';
                log.write(line);
            });
            step.start(100);
        });
    });
    return application.exec();
}
