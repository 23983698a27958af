// memory-screen: what the Memory screen's list costs on top of the monitor's
// own refresh, at 1,000 processes in 150 groups: one refresh (filter of the
// monitor's published snapshot, in-place model update, the list's item
// layout, painting the visible rows) and one search keystroke (filter, model update, layout,
// painting). Prints the median, the 90th percentile and the worst of each,
// in milliseconds.
//
//   memory-screen [--runs R] [--expanded]
//
// --expanded opens every group (1,150 rows) instead of none (150 rows).

#include <QApplication>
#include <QListView>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "process/ProcessMonitor.h"
#include "views/kit/Theme.h"
#include "views/memory/ProcessFilter.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessRowDelegate.h"

using namespace harrowfen;

namespace {

constexpr int processCount = 1'000;
constexpr int groupCount = 150;
constexpr std::uint32_t me = 1000;

// 150 groups of uneven size (a few big applications, many single processes),
// ordered by total memory as the monitor orders them; memory moves a little
// on every call, so the order of groups and processes changes as it would.
std::vector<ProcGroup> machine(std::mt19937& random) {
    std::vector<ProcGroup> groups(groupCount);
    std::int32_t pid = 100;
    for (int i = 0; i < processCount; ++i) {
        // The first ten groups take half the processes.
        const int g = i < processCount / 2 ? i % 10 : 10 + i % (groupCount - 10);
        ProcGroup& group = groups[static_cast<std::size_t>(g)];
        if (group.id.empty()) {
            group.id = "app:/opt/App" + std::to_string(g) + ".app";
            group.name = "Application " + std::to_string(g);
        }
        ProcInfo p;
        p.pid = pid++;
        p.ppid = 1;
        p.uid = i % 7 == 0 ? 0 : me;
        p.name = "process-" + std::to_string(i) + (i % 3 ? " Helper" : "");
        p.path = "/opt/App" + std::to_string(g) + ".app/bin/" + p.name;
        p.memory = 1'000'000 + (random() % 400'000'000);
        p.cpu = static_cast<double>(random() % 1000) / 10.0;
        group.processes.push_back(std::move(p));
    }
    for (ProcGroup& group : groups)
        std::stable_sort(group.processes.begin(), group.processes.end(),
                         [](const ProcInfo& a, const ProcInfo& b) { return a.memory > b.memory; });
    std::stable_sort(groups.begin(), groups.end(),
                     [](const ProcGroup& a, const ProcGroup& b) { return a.totalMemory() > b.totalMemory(); });
    return groups;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-42s median %7.3f ms   p90 %7.3f ms   worst %7.3f ms   (%zu runs)\n", name, times[times.size() / 2],
                times[times.size() * 9 / 10], times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 50;
    bool expandAll = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        if (!std::strcmp(argv[i], "--expanded")) expandAll = true;
    }
    QApplication app(argc, argv);
    theme::applyLook(theme::Appearance::light, true);

    std::mt19937 random(7);
    ProcessMarks marks;
    ProcessListModel model(marks);
    model.setRules(me, 1);
    QListView list;
    list.setModel(&model);
    std::set<std::string> expanded;
    list.setItemDelegate(new ProcessRowDelegate(model, &list));
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.resize(1000, 700);
    list.show();

    // Published by the monitor as it is; the screen only takes the pointer.
    const auto publish = [](std::vector<ProcGroup> groups) {
        ProcessSnapshot snapshot;
        snapshot.groups = std::move(groups);
        return std::make_shared<const ProcessSnapshot>(std::move(snapshot));
    };
    auto source = publish(machine(random));
    if (expandAll)
        for (const ProcGroup& group : source->groups) expanded.insert(group.id);
    const auto settle = [&] {
        list.doItemsLayout();
        (void)list.viewport()->grab();  // paints the visible rows
    };
    model.update(source, ProcessFilter::apply(source->groups, "", false, me), expanded);
    settle();

    std::vector<double> refresh, keystroke, paint;
    for (int run = 0; run < runs; ++run) {
        auto next = publish(machine(random));  // the monitor's work, not timed
        auto start = std::chrono::steady_clock::now();
        source = std::move(next);
        model.update(source, ProcessFilter::apply(source->groups, "", false, me), expanded);
        list.doItemsLayout();
        refresh.push_back(millisecondsSince(start));
        start = std::chrono::steady_clock::now();
        (void)list.viewport()->grab();
        paint.push_back(millisecondsSince(start));

        // Typing "helper" one letter at a time, then clearing it.
        const QString typed = QString("helper").left(1 + run % 6);
        start = std::chrono::steady_clock::now();
        model.update(source, ProcessFilter::apply(source->groups, typed, false, me), expanded);
        settle();
        keystroke.push_back(millisecondsSince(start));
        model.update(source, ProcessFilter::apply(source->groups, "", false, me), expanded);
        settle();
    }
    std::printf("%d processes in %d groups, %d rows\n", processCount, groupCount, model.rowCount());
    report("refresh (filter, model, layout)", refresh);
    report("paint of the visible rows", paint);
    report("keystroke (filter, model, layout, paint)", keystroke);
    return 0;
}
