// Shows the wide sample window skinned by the engine beside this program until the window is
// closed; the test starts it with the Unix locale that gives the code page it tries.
#include <windows.h>
#include <string>
#include "codepage_window.h"
#include "res/skin/skin_ids.h"
#include "sample_window.h"
#include "sys/sys_resource.h"

using AttachFunction = int(__stdcall*)(const void*, unsigned, const char*, int, int, int);

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring engine(path, length);
    engine = engine.substr(0, engine.find_last_of(L'\\') + 1) + L"SkinH_EL.dll";
    HMODULE library = LoadLibraryW(engine.c_str());
    auto attach = library ? reinterpret_cast<AttachFunction>(
                                reinterpret_cast<void*>(GetProcAddress(library, "SkinH_AttachRes")))
                          : nullptr;
    if (attach == nullptr) return 2;
    SampleWindow sample = CreateSampleWindow(SampleTexts::Wide);
    ByteBlock image = LoadEmbeddedBlock(IDR_SKIN_IMAGE);
    if (attach(image.data, static_cast<unsigned>(image.size), "", 0, 0, 0) != 0) return 3;
    SetPropW(sample.window, kDrawnUnderProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GetACP())));
    MSG message;
    while (!SampleWindowDestroyed() && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
