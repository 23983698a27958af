/*
 * Builds the fixed description of the Trash folder as a cleanable item; only its path and byte
 * size vary, and emptying the Trash is its action.
 */
#include "state/TrashItem.h"

namespace harrowfen::TrashItem {

CleanItem rebuilt(const std::string& trash, std::int64_t size) {
    CleanItem item;
    // The shared id constant lets the store find and replace this one item.
    item.id = id;
    item.name = "Trash";
    item.url = trash;
    item.category = DiskCategory::rebuildable;
    item.size = size;
    item.kind = "Deleted files";
    item.whatItIs = "Files already moved to the Trash. They still occupy disk space until emptied.";
    item.createdBy = "You (and Harrowfen's 'Move to Trash').";
    item.lossIfDeleted = "Files in the Trash are deleted permanently.";
    item.safety = Safety::safe;
    item.action = CleanAction::emptyTrash();
    item.icon = "trash";
    return item;
}

}  // namespace harrowfen::TrashItem
