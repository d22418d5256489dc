#include "app/file_dialog.h"
#include <windows.h>
#include <commdlg.h>
#include <cstring>
#include "app/main_window.h"
#include "sys/sys_exit.h"
#include "sys/sys_external.h"

const wchar_t* const kBackupFilterText = L"QQ数据备份文件（*.qq）|*.qq";

namespace {

// The component's state between uses: its kind and the name it shows next.
struct FileDialogState {
    FileDialogKind kind = Save;
    Text FileName;
};
FileDialogState FileDialog;

const wchar_t* const kDefaultExtension = L"qq";
const size_t kFileNameBytes = 260;
const size_t kFileTitleBytes = 64;

// The dialog library is loaded on the first click, not at every start.
ExternalEntry g_openDialog = {"comdlg32", "GetOpenFileNameW"};
ExternalEntry g_saveDialog = {"comdlg32", "GetSaveFileNameW"};

bool IsTrailingSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

}  // namespace

Text BuildFileFilter(const Text& filterText)
{
    Text filter = filterText;
    while (!filter.empty() && IsTrailingSpace(filter.back())) filter.pop_back();
    if (filter.empty()) return filter;
    if (filter.size() < 2 || filter.compare(filter.size() - 2, 2, L"||") != 0) filter += L"||";
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    return filter;
}

// "File must exist" belongs to the Open dialog: in a Save dialog Windows may take it to refuse a
// name that does not exist yet, and a backup is mostly saved under a new name.
unsigned long FileDialogFlags(FileDialogKind kind)
{
    unsigned long flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    return kind == Open ? flags | OFN_FILEMUSTEXIST : flags;
}

namespace {

bool ShowFileDialog()
{
    Text filter = BuildFileFilter(kBackupFilterText);
    wchar_t fileName[kFileNameBytes] = {};
    wchar_t fileTitle[kFileTitleBytes] = {};
    FileDialog.FileName.copy(fileName, kFileNameBytes - 1);

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(MainWindowHandle());
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = fileName;
    dialog.nMaxFile = kFileNameBytes;
    dialog.lpstrFileTitle = fileTitle;
    dialog.nMaxFileTitle = kFileTitleBytes;
    dialog.lpstrDefExt = kDefaultExtension;
    dialog.Flags = FileDialogFlags(FileDialog.kind);

    using DialogFunction = BOOL(WINAPI*)(OPENFILENAMEW*);
    // The dialog's folder view is the shell's, which needs COM on this thread.
    EnsureCom();
    BOOL accepted = ExternalCall<DialogFunction>(FileDialog.kind == Open ? g_openDialog : g_saveDialog, &dialog);
    if (!accepted) return false;
    FileDialog.FileName = fileName;
    return true;
}

}  // namespace

bool AskForBackupFile(FileDialogKind kind, const Text& proposedName, Text* chosenPath)
{
    FileDialog.kind = kind;
    if (!proposedName.empty()) FileDialog.FileName = proposedName;
    if (!ShowFileDialog()) return false;
    *chosenPath = FileDialog.FileName;
    return true;
}
