#include "platform/PathFacts.h"
#include "platform/PropertyList.h"
#include "process/ProcessKnowledge.h"

namespace harrowfen::ProcessKnowledge {

namespace {

using platform::PropertyList;

// The executable a job starts: "Program" when it is a text, else the first
// element of "ProgramArguments" when that is a non-empty list of texts only.
std::optional<std::string> programOf(const PropertyList& plist) {
    if (auto program = PropertyList::asString(plist.value("Program"))) return program;
    auto arguments = PropertyList::asStringArray(plist.value("ProgramArguments"));
    if (!arguments || arguments->empty()) return std::nullopt;
    return std::move(arguments->front());
}

void readFolder(const LaunchFolder& folder, LaunchItems& items) {
    for (const std::string& name : platform::listFolder(folder.path)) {
        if (!name.ends_with(".plist")) continue;
        const std::string file = folder.path + "/" + name;
        // The reader takes regular files only, opens without blocking and
        // refuses anything over the limit.
        PropertyList plist = platform::readPropertyList(file, launchItemSizeLimit);
        if (!plist.isDictionary()) continue;
        std::optional<std::string> program = programOf(plist);
        if (!program) continue;
        std::string label = PropertyList::asString(plist.value("Label")).value_or(name);
        items.insert_or_assign(std::move(*program), LaunchItem{std::move(label), file, folder.scope});
    }
}

}  // namespace

std::vector<LaunchFolder> launchFolders(const std::string& home) {
    std::vector<LaunchFolder> folders;
    if (!home.empty()) folders.push_back({home + "/Library/LaunchAgents", std::string(userAgentScope)});
    folders.push_back({"/Library/LaunchAgents", std::string(agentScope)});
    folders.push_back({"/Library/LaunchDaemons", std::string(daemonScope)});
    return folders;
}

LaunchItems loadLaunchItems(const std::vector<LaunchFolder>& folders) {
    LaunchItems items;
    for (const LaunchFolder& folder : folders) readFolder(folder, items);
    return items;
}

}  // namespace harrowfen::ProcessKnowledge
