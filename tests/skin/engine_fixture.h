// The engine loaded from the build tree and the sample window made, for the in-process engine
// tests; the embedded skin image and each window's procedure, to see what the engine changed.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include "res/skin/skin_ids.h"
#include "sample_window.h"
#include "support/test_support.h"
#include "driver/driver.h"
#include "user_input.h"
#include "sys/sys_resource.h"

using AttachFunction = int(__stdcall*)(const void*, unsigned, const char*, int, int, int);

inline std::vector<unsigned char> EmbeddedImage()
{
    ByteBlock block = LoadEmbeddedBlock(IDR_SKIN_IMAGE);
    return std::vector<unsigned char>(block.data, block.data + block.size);
}

// Its length is what make-skin.py made it: the pictures at 100% and those the source draws at a
// further scale.
const unsigned kImageSize = static_cast<unsigned>(LoadEmbeddedBlock(IDR_SKIN_IMAGE).size);

inline LONG_PTR ProcOf(HWND window) { return GetWindowLongPtrA(window, GWLP_WNDPROC); }

class SkinEngine : public ::testing::Test {
protected:
    HMODULE engine = nullptr;
    AttachFunction attach = nullptr;
    SampleTexts texts = SampleTexts::Ansi;  // how the sample window is made
    SampleWindow sample;

    void SetUp() override
    {
        engine = LoadLibraryA(BinPath("SkinH_EL.dll").c_str());
        ASSERT_NE(engine, nullptr);
        attach = reinterpret_cast<AttachFunction>(reinterpret_cast<void*>(GetProcAddress(engine, "SkinH_AttachRes")));
        ASSERT_NE(attach, nullptr);
        // No control may see the pointer by chance and show its hover look.
        ASSERT_TRUE(ParkPointer());
        ASSERT_TRUE(MakeSample());
    }
    // Nothing reaches the next test: no window, capture or pointer place of this one.
    void TearDown() override
    {
        ReleaseCapture();
        EnumThreadWindows(GetCurrentThreadId(), DestroyTopLevel, 0);
        PumpPending();
        if (engine) FreeLibrary(engine);
        EXPECT_TRUE(ParkPointer());
    }
    // The test's windows, shown or not; the system's own hidden ones (the IME's) stay.
    static BOOL CALLBACK DestroyTopLevel(HWND window, LPARAM)
    {
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        if (IsWindowVisible(window) || !lstrcmpA(name, kAnsiSampleClass) || !lstrcmpA(name, kWideSampleClass) ||
            !lstrcmpA(name, "#32770"))
            DestroyWindow(window);
        return TRUE;
    }

    // A new sample window, in front and painted.
    ::testing::AssertionResult MakeSample()
    {
        sample = CreateSampleWindow(texts);
        if (!BringToFront(sample.window)) return ::testing::AssertionFailure() << "the sample window is not in front";
        PaintNow(sample.window);
        return ::testing::AssertionSuccess();
    }

    std::vector<HWND> All() const
    {
        return {sample.window, sample.label, sample.edit, sample.combo, sample.check, sample.backup, sample.restore,
                sample.hint};
    }
    std::vector<LONG_PTR> Procs() const
    {
        std::vector<LONG_PTR> procs;
        for (HWND window : All()) procs.push_back(ProcOf(window));
        return procs;
    }
    int Attach(const std::vector<unsigned char>& image = EmbeddedImage())
    {
        return attach(image.data(), static_cast<unsigned>(image.size()), "", 0, 0, 0);
    }
};
