#include "sys/sys_exit.h"
#include <windows.h>
#include <objbase.h>
#include "sys/sys_external.h"
#include "sys/sys_files.h"

namespace {

ExitCallback g_exitCallback = nullptr;
void* g_exitContext = nullptr;
WindowRelease g_windowRelease = nullptr;
bool g_comTried = false;
bool g_comStarted = false;

// Late-bound: loading the COM library at every start costs a start of the program more than all
// its own work, and most runs never need it.
ExternalEntry g_comInitialize{"ole32", "CoInitializeEx"};
ExternalEntry g_comUninitialize{"ole32", "CoUninitialize"};

}  // namespace

void InitProcess()
{
    InitProcessPaths();
}

void EnsureCom()
{
    if (g_comTried) return;
    g_comTried = true;
    HRESULT started = ExternalCall<HRESULT(WINAPI*)(void*, DWORD)>(g_comInitialize, nullptr,
                                                                    DWORD(COINIT_APARTMENTTHREADED));
    g_comStarted = SUCCEEDED(started);
}

void SetExitCallback(ExitCallback callback, void* context)
{
    g_exitCallback = callback;
    g_exitContext = context;
}

void ClearExitCallback() { g_exitCallback = nullptr; }

void SetWindowRelease(WindowRelease release) { g_windowRelease = release; }

void EndProgram(int code)
{
    // Taken before the call, so that a callback ending the program itself does not run it twice.
    ExitCallback callback = g_exitCallback;
    g_exitCallback = nullptr;
    if (callback) callback(g_exitContext);
    WindowRelease release = g_windowRelease;
    g_windowRelease = nullptr;
    if (release) release();
    // Before the libraries go: the call lives in one of them.
    if (g_comStarted) ExternalCall<void(WINAPI*)()>(g_comUninitialize);
    g_comStarted = false;
    ReleaseExternalLibraries();
    ExitProcess(static_cast<UINT>(code));
}
