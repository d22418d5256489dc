/*
 * Finds where an account folder lies: a plain entry stays in the data folder, and a link is
 * followed to its final folder, which is split into parent and leaf.
 */
#include "ops/account_place.h"
#include "sys/sys_folders.h"

PlaceFault FindAccountPlace(const WidePath& dataPlace, const Text& account, AccountPlace* place)
{
    place->root = dataPlace;
    place->name = account;
    place->linked = false;
    const WidePath entry = AccountPath(*place);
    if (!IsLinkPath(entry)) return PlaceFault::None;

    WidePath final;
    if (!FinalPathOf(entry, &final) || !IsFolder(final)) return PlaceFault::BrokenLink;
    std::wstring name = LeafOf(final);
    WidePath root = ParentOf(final);
    // A leaf holding a colon, or a missing parent, means the link reaches a drive's root.
    if (name.empty() || name.find(L':') != std::wstring::npos || root.empty()) return PlaceFault::DriveRoot;
    place->root = root;
    place->name = name;
    place->linked = true;
    return PlaceFault::None;
}
