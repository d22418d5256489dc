// Where an account's folder really lies: the data folder's entry itself, or, when that entry is a
// link (the folder moved to another drive and linked back), the folder the link leads to. A restore
// or undo replaces the folder there, with its work and kept copies beside it on that volume, and
// never moves the link itself or what it leads to somewhere else.
#pragma once
#include <string>
#include "sys/sys_wide_path.h"

struct AccountPlace {
    WidePath root;        // the folder that holds the account folder
    std::wstring name;    // the account folder's own name in root
    bool linked = false;  // the data folder's entry leads there through a link
};

enum class PlaceFault {
    None,
    BrokenLink,   // a link whose folder is gone
    DriveRoot,    // a link to a whole drive: nothing beside it to work in
};

PlaceFault FindAccountPlace(const WidePath& dataPlace, const Text& account, AccountPlace* place);
inline WidePath AccountPath(const AccountPlace& place) { return JoinPath(place.root, place.name); }
