/*
 * Checks which folders are searched for launch jobs and how loadLaunchItems turns the property
 * lists in them into items keyed by program path. Helpers build XML property lists as text and a
 * binary one through libplist. The tests write these, along with unusable look-alikes, into a
 * temporary folder and load the folders in order, each with a scope. The expected items show which
 * files count, which key names the program, how a missing label falls back to the file name, and
 * that a program found again in a later folder takes that folder's entry.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "process/ProcessKnowledge.h"
#include "support/TempFolder.h"

using namespace harrowfen;
namespace PK = harrowfen::ProcessKnowledge;
using harrowfen::testing::TempFolder;

namespace {

// An XML property list whose dictionary holds `body`.
std::string xmlPlist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

// Name and value are pasted in without XML escaping, so the tests keep them free of markup
// characters.
std::string key(const std::string& name, const std::string& value) {
    return "<key>" + name + "</key><string>" + value + "</string>";
}

std::string arguments(const std::string& elements) {
    return "<key>ProgramArguments</key><array>" + elements + "</array>";
}

std::string binaryPlist(const std::string& label, const std::string& program) {
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "Label", plist_new_string(label.c_str()));
    plist_dict_set_item(dict, "Program", plist_new_string(program.c_str()));
    char* data = nullptr;
    uint32_t length = 0;
    // plist_to_bin allocates the output buffer, which is released with std::free once copied;
    // plist_free then releases the dictionary together with the strings set into it.
    plist_to_bin(dict, &data, &length);
    std::string result(data, length);
    std::free(data);
    plist_free(dict);
    return result;
}

}  // namespace

TEST(LaunchItems, FoldersAreTheThreeInOrder) {
    // The home path is prefixed only to the user folder; the two system folders are fixed.
    const auto folders = PK::launchFolders("/home/ann");
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0].path, "/home/ann/Library/LaunchAgents");
    EXPECT_EQ(folders[0].scope, "user Launch Agent");
    EXPECT_EQ(folders[1].path, "/Library/LaunchAgents");
    EXPECT_EQ(folders[1].scope, "Launch Agent");
    EXPECT_EQ(folders[2].path, "/Library/LaunchDaemons");
    EXPECT_EQ(folders[2].scope, "Launch Daemon");
    // Without a home folder the user's agents are not looked for.
    EXPECT_EQ(PK::launchFolders("").size(), 2u);
}

// Only five programs come out of the files written below (nolabel, program, first, binary and
// shared); every other file is refused, whether for its name, kind of file, content, root type or
// size.
TEST(LaunchItems, ReadsOnlyUsableJobsAndLaterFoldersWin) {
    TempFolder temp;
    ASSERT_FALSE(temp.path().empty());
    const std::string user = temp.path() + "/user";
    const std::string agents = temp.path() + "/agents";
    const std::string daemons = temp.path() + "/daemons";

    // With no Label the item is still kept, labelled by its file name, as checked below.
    temp.writeFile("user/agent.plist", xmlPlist(key("Program", "/opt/nolabel")));
    // With both Program and ProgramArguments present, Program names the item and the arguments'
    // path is not used.
    temp.writeFile("user/both.plist", xmlPlist(key("Label", "com.both") + key("Program", "/opt/program") +
                                               arguments("<string>/opt/arguments</string>")));
    // A Program that is not a string is passed over in favour of the first argument.
    temp.writeFile("user/args.plist", xmlPlist(key("Label", "com.args") + "<key>Program</key><integer>3</integer>" +
                                               arguments("<string>/opt/first</string><string>--flag</string>")));
    temp.writeFile("user/empty.plist", xmlPlist(key("Label", "com.empty") + arguments("")));
    // An argument array holding a non-string is refused, as is the empty array above.
    temp.writeFile("user/mixed.plist",
                   xmlPlist(key("Label", "com.mixed") + arguments("<string>/opt/mixed</string><integer>1</integer>")));
    // Only the lower-case .plist ending counts, subfolders are not searched, and a folder with a
    // plist name is not read.
    temp.writeFile("user/X.PLIST", xmlPlist(key("Program", "/opt/upper")));
    temp.writeFile("user/after.plist.bak", xmlPlist(key("Program", "/opt/backup")));
    temp.writeFile("user/sub/inner.plist", xmlPlist(key("Program", "/opt/inner")));
    temp.makeFolder("user/folder.plist");
    const char garbage[] = "\x00\xff not a property list";
    temp.writeFile("user/garbage.plist", std::string(garbage, sizeof garbage - 1));
    temp.writeFile("user/array.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>/opt/array</string></array></plist>");
    // A FIFO with a plist name has to be passed over rather than read, since opening one for
    // reading waits for a writer.
    ASSERT_EQ(::mkfifo((user + "/x.plist").c_str(), 0600), 0);
    // A valid job just over the size limit is refused.
    temp.writeFile("user/huge.plist",
                   xmlPlist(key("Program", "/opt/huge") + "<!--" + std::string(PK::launchItemSizeLimit, ' ') + "-->"));

    temp.writeFile("agents/binary.plist", binaryPlist("com.binary", "/opt/binary"));
    // The same program appears in the first and the last folder, and the daemon entry wins because
    // its folder is loaded later.
    temp.writeFile("user/shared.plist", xmlPlist(key("Label", "user.shared") + key("Program", "/opt/shared")));
    temp.writeFile("daemons/shared.plist", xmlPlist(key("Label", "daemon.shared") + key("Program", "/opt/shared")));

    // A folder that does not exist is skipped without affecting the others.
    const PK::LaunchItems items = PK::loadLaunchItems({
        {user, "user Launch Agent"},
        {temp.path() + "/missing", "Launch Agent"},
        {agents, "Launch Agent"},
        {daemons, "Launch Daemon"},
    });

    ASSERT_EQ(items.size(), 5u);
    const auto& nolabel = items.at("/opt/nolabel");
    EXPECT_EQ(nolabel.label, "agent.plist");
    EXPECT_EQ(nolabel.file, user + "/agent.plist");
    EXPECT_EQ(nolabel.scope, "user Launch Agent");

    EXPECT_EQ(items.at("/opt/program").label, "com.both");
    EXPECT_FALSE(items.contains("/opt/arguments"));
    EXPECT_EQ(items.at("/opt/first").label, "com.args");

    EXPECT_EQ(items.at("/opt/binary").label, "com.binary");
    EXPECT_EQ(items.at("/opt/binary").scope, "Launch Agent");

    const auto& shared = items.at("/opt/shared");
    EXPECT_EQ(shared.label, "daemon.shared");
    EXPECT_EQ(shared.file, daemons + "/shared.plist");
    EXPECT_EQ(shared.scope, "Launch Daemon");
}

TEST(LaunchItems, NoFoldersGiveNoItems) {
    TempFolder temp;
    // A missing folder and an empty one both give an empty result.
    EXPECT_TRUE(PK::loadLaunchItems({{temp.path() + "/none", "Launch Agent"}}).empty());
    EXPECT_TRUE(PK::loadLaunchItems({{temp.path(), "Launch Agent"}}).empty());
}
