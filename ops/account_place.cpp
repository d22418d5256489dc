#include "ops/account_place.h"
#include "sys/sys_folders.h"

PlaceFault FindAccountPlace(const Text& dataRoot, const Text& account, AccountPlace* place)
{
    place->root = WidenPath(dataRoot);
    place->name = WidenText(account);
    place->linked = false;
    const WidePath entry = AccountPath(*place);
    if (!IsLinkPath(entry)) return PlaceFault::None;

    WidePath final;
    if (!FinalPathOf(entry, &final) || !IsFolder(final)) return PlaceFault::BrokenLink;
    std::wstring name = LeafOf(final);
    WidePath root = ParentOf(final);
    if (name.empty() || name.find(L':') != std::wstring::npos || root.empty()) return PlaceFault::DriveRoot;
    // The archiver unpacks beside it, and its command line is ANSI.
    Text ansi;
    if (!ExactAnsiOf(ShownPath(root), &ansi)) return PlaceFault::Unnameable;
    place->root = root;
    place->name = name;
    place->linked = true;
    return PlaceFault::None;
}
