// Where QQ keeps its account folders and which accounts exist there: the scan's one value, which
// the caller holds and hands on. The listing touches no window: app/ runs it as a job.
#pragma once
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

struct DataFolder {
    Text root;       // ends with "\"; empty when QQ's data folder is not known (QQ not recorded)
    WidePath place;  // root as the file system takes it (the long-path form); empty when root
                     // cannot be resolved to a folder path
    WidePath area;   // the program's own folder there, place + "\.brinkvale"
    TextList accounts;  // the account folder names, in the order of the folder search
    TextList listing;   // every folder name the listing found there
    // Which names are accounts in root: the old client's "Users" rule, or "Tencent Files" (QQ
    // numbers only).
    bool usersRule = true;
    // Root came from the current client, which records no installation folder: it is the folder
    // that client reads, and a scan that finds no account anywhere comes back to it.
    bool fromCurrentClient = false;
};

// The program's own folder beside the account folders of root: ".brinkvale", a name the account
// listing never shows.
WidePath AreaOf(const WidePath& root);
// Root set, with its place and area worked out from it.
void SetDataRoot(DataFolder* data, const Text& root);
inline bool IsDataFolderKnown(const DataFolder& data) { return !data.root.empty(); }

// The registry's answer, before the accounts are listed (only a data folder the user moved is
// looked into): the folder the window shows before the scan. Its root is empty when QQ is not
// recorded at all.
DataFolder LocateDataRoot();
// The accounts of data's root, or of the fallback folders when it holds none, with root moved
// there.
void ScanAccounts(DataFolder* data);
// The sub-folder names of folder (ending with "\"), in the order of the folder search; nothing for
// an empty folder path.
void ListSubfolders(const Text& folder, TextList& list);

// Whether a folder of that name in data's root is listed as an account, by the rule of that folder:
// in the old client's "Users" folder every name but its two shared folders; in "Tencent Files"
// (the current client's folder, moved or not, and the documents fallback) only a QQ number.
bool IsAccountFolderName(const DataFolder& data, const Text& name);
