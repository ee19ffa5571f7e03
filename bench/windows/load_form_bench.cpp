// The open-file window with large files, run under Xvfb:
//
//   bench_load_form open FILE
//     reads FILE as a dropped file and reports the time from the read's
//     start to the tree shown, the peak resident memory the read added,
//     then the time to expand the largest node and to jump to its last row.
//
//   bench_load_form frames FILE
//     opens the main window over the built-in world at 640 x 480, goes to
//     the first point of the file's first track and reports the median
//     frame time without and with that track shown.
#include <sys/resource.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <vector>

#include "app/main_form.h"
#include "engine/land.h"
#include "ui/program.h"
#include "windows/item_tree_model.h"
#include "windows/load_form.h"

namespace {

using Clock = std::chrono::steady_clock;

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lets the window lay out and paint what changed.
void Settle(QWidget* window)
{
    QCoreApplication::processEvents();
    window->repaint();
    QCoreApplication::processEvents();
}

int Open(const QString& path)
{
    // Outlives the window, which is deleted after its close.
    static ui::ProgramFlags flags;
    auto* window = new windows::LoadForm(nullptr, flags, [] { return nullptr; });
    window->SampleShown = true;  // no sample, no notice
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    Settle(window);

    const long before = PeakRssKiB();
    const auto start = Clock::now();
    window->ReadDroppedFile(path);
    Settle(window);
    const double openMs = MsSince(start);
    const long peak = PeakRssKiB();
    const geodoc::ItemTree& tree = window->Tree();
    std::printf("nodes %zu open_ms %.1f read_peak_added_kib %ld\n", tree.NodeCount(), openMs, peak - before);

    const geodoc::ItemTree::NodeId node = tree.NodeWithMostChildren();
    if (node == geodoc::ItemTree::NoNode)
        return 1;
    // Its ancestors first, as a user would open them.
    std::vector<QModelIndex> path_;
    for (QModelIndex i = window->Model->IndexOf(tree.Parent(node)); i.isValid(); i = i.parent())
        path_.push_back(i);
    for (auto it = path_.rbegin(); it != path_.rend(); ++it)
        window->TreeView->expand(*it);
    Settle(window);

    // Besides the wall time, the CPU time and the page faults of the
    // expansion: the view's record of a million rows is fresh memory.
    const QModelIndex big = window->Model->IndexOf(node);
    rusage usageBefore{};
    getrusage(RUSAGE_SELF, &usageBefore);
    auto t = Clock::now();
    window->TreeView->expand(big);
    Settle(window);
    const double expandMs = MsSince(t);
    rusage usageAfter{};
    getrusage(RUSAGE_SELF, &usageAfter);
    const auto cpuMs = [](const timeval& a, const timeval& b) {
        return (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_usec - a.tv_usec) / 1e3;
    };
    std::printf("expand_cpu_user_ms %.1f expand_cpu_sys_ms %.1f expand_page_faults %ld\n",
                cpuMs(usageBefore.ru_utime, usageAfter.ru_utime),
                cpuMs(usageBefore.ru_stime, usageAfter.ru_stime),
                usageAfter.ru_minflt - usageBefore.ru_minflt);

    const QModelIndex last = window->Model->index(static_cast<int>(tree.ChildCount(node)) - 1, 0, big);
    t = Clock::now();
    window->TreeView->setCurrentIndex(last);
    window->TreeView->scrollTo(last);
    Settle(window);
    const double lastMs = MsSince(t);
    std::printf("children %zu expand_ms %.1f last_row_ms %.1f\n", tree.ChildCount(node), expandMs, lastMs);
    window->close();
    return 0;
}

double MedianFrameMs(app::MainForm& form, int frames)
{
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const auto t = Clock::now();
        // One tick and one drawn frame (read back, so the drawing is done).
        form.Loop->Tick();
        form.OpenGLPanel->grabFramebuffer();
        times.push_back(MsSince(t));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int Frames(const QString& path)
{
    app::MainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form) || !QTest::qWaitFor([&] { return form.Land != nullptr; }, 10000))
        return 1;
    form.Loop->RenderTimer->stop();
    auto* window = new windows::LoadForm(&form, form.Tools.Flags, [&form] { return form.Land.get(); });
    window->SampleShown = true;
    window->show();
    window->ReadDroppedFile(path);
    const geodoc::ItemTree& tree = window->Tree();
    geodoc::ItemTree::NodeId track = geodoc::ItemTree::NoNode;
    for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node)
        if (tree.Item(node) && tree.Item(node)->ItemType == geodoc::ItemType::Track &&
            tree.Item(node)->Kind == geodoc::ItemKind::Container) {
            track = node;
            break;
        }
    if (track == geodoc::ItemTree::NoNode)
        return 1;
    window->TreeView->setCurrentIndex(window->Model->IndexOf(track));
    window->GoToSelectedItem();
    // Let the terrain around the start load fully.
    for (int i = 0; i < 400; ++i) {
        form.Loop->Tick();
        QTest::qWait(25);
    }
    const double without = MedianFrameMs(form, 200);
    window->ShowSelectedItem();
    for (int i = 0; i < 100; ++i) {
        form.Loop->Tick();
        QTest::qWait(25);
    }
    const double with = MedianFrameMs(form, 200);
    std::printf("points %zu median_frame_ms without %.2f with %.2f ratio %.2f\n",
                form.Land->Shown().Lines().empty() ? 0 : form.Land->Shown().Lines()[0]->Points.size(),
                without, with, with / without);
    window->close();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = QApplication::arguments();
    if (args.size() != 3 || (args[1] != "open" && args[1] != "frames")) {
        std::fprintf(stderr, "usage: bench_load_form open|frames FILE\n");
        return 2;
    }
    return args[1] == "open" ? Open(args[2]) : Frames(args[2]);
}
