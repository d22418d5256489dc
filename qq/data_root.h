// Where QQ keeps its account folders and which accounts exist there: the scan's one value, which
// the caller holds and hands on. The listing touches no window: app/ runs it as a job.
#pragma once
#include "sys/sys_text.h"

struct DataFolder {
    Text root;          // ends with "\"; "无\Users\" when QQ's installation is not recorded
    TextList accounts;  // the account folder names, in the order of the folder search
    TextList listing;   // every folder name the listing found there
    // Which names are accounts in root: the old client's "Users" rule, or "Tencent Files" (QQ
    // numbers only).
    bool usersRule = true;
    // Root came from the current client, which records no installation folder: it is the folder
    // that client reads, and a scan that finds no account anywhere comes back to it.
    bool fromCurrentClient = false;
};

// The registry's answer, before the accounts are listed (only a data folder the user moved is
// looked into): the folder the window shows before the scan.
DataFolder LocateDataRoot();
// The accounts of data's root, or of the fallback folders when it holds none, with root moved
// there.
void ScanAccounts(DataFolder* data);
// The sub-folder names of folder, in the order of the folder search; folder is made to end with
// "\".
void ListSubfolders(Text& folder, TextList& list);

// Whether a folder of that name in data's root is listed as an account, by the rule of that folder:
// in the old client's "Users" folder every name but its two shared folders; in "Tencent Files"
// (the current client's folder, moved or not, and the documents fallback) only a QQ number.
bool IsAccountFolderName(const DataFolder& data, const Text& name);
