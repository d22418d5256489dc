// Where QQ keeps its account folders (DataRoot) and which accounts exist (AccountList);
// the one owner of DataRoot, AccountList and FolderListing.
#pragma once
#include "sys/sys_text.h"

void InitAccountState();     // the two lists, empty; DataRoot empty
void ReleaseAccountState();  // AccountList, then DataRoot, then FolderListing

void LocateDataRoot();
void ScanAccounts();  // refused (returns at once) while a listing is already under way
void ListSubfolders(Text& folder, TextList& list);

// Which sub-folder names are accounts: in the old client's "Users" folder every name but its two
// shared folders; in "Tencent Files" (the current client's folder, moved or not, and the
// documents fallback) only a QQ number.
bool IsUsersAccountName(const Text& name);
bool IsQqNumberName(const Text& name);
// Whether a folder of that name in DataRoot would be listed as an account, by the rule of the
// folder the last listing read.
bool IsAccountFolderName(const Text& name);

const Text& DataRoot();
const TextList& AccountList();
const TextList& FolderListing();
