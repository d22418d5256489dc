#include "app/skin_setup.h"
#include <cstring>
#include <new>
#include <vector>
#include "app/phase_marks.h"
#include "res/skin/skin_ids.h"
#include "sys/sys_external.h"
#include "sys/sys_files.h"
#include "sys/sys_folders.h"
#include "sys/sys_messages.h"
#include "sys/sys_resource.h"
#include "sys/sys_file_io.h"
#include "sys/sys_wide_path.h"

namespace {

ExternalEntry SkinAttach = {"SkinH_EL.dll", "SkinH_AttachRes"};

using AttachFunction = int(__stdcall*)(const void* image, unsigned length, const char* password, int, int, int);

// Holds the file when it is byte for byte the engine the program carries: nobody can change it
// between this look and the loading.
bool HoldOurEngine(const WidePath& path, const ByteBlock& engine, FileHandle* held)
{
    uint64_t size = 0;
    if (!HoldForReading(path, held, &size)) return false;
    if (size == ByteCount(engine)) {
        std::vector<unsigned char> bytes(ByteCount(engine));
        if (ReadBytesAt(*held, 0, bytes.size(), bytes.data()) && std::memcmp(bytes.data(), engine.data, bytes.size()) == 0)
            return true;
    }
    held->Close();
    return false;
}

// Beside the program, whatever characters its folder's name holds.
WidePath SkinLibraryPath() { return FullPathOf(JoinTexts(GetRunDirectory(), L"\\SkinH_EL.dll")); }

// True when the file at SkinLibraryPath() is the carried library (written there when missing or
// foreign); it is then held, so that what is loaded is what was compared, until released.
bool EnsureSkinLibrary(FileHandle* held)
{
    const WidePath path = SkinLibraryPath();
    ByteBlock engine = LoadEmbeddedBlock(IDR_SKIN_LIBRARY);
    if (path.empty()) return false;
    if (PathExists(path)) {
        if (HoldOurEngine(path, engine, held)) return true;
        // Any other file of that name beside the program (a planted library in Downloads, say)
        // would be loaded into it: ours goes in its place, or none is loaded at all.
        RemoveOneName(path);
    }
    WriteNewFile(path, engine);
    SetAttributes(path, kHiddenAttribute);  // hidden alone: every other bit is cleared
    return HoldOurEngine(path, engine, held);
}

}  // namespace

void ApplySkin()
{
    FileHandle held;
    // A cosmetic library must never stand between a user and their backup: without it, no skin.
    if (!EnsureSkinLibrary(&held)) return;
    void* entry = TryResolveExternal(SkinAttach);
    held.Close();
    BV_PHASE("engine_loaded");
    if (entry == nullptr) return;
    ByteBlock image = LoadEmbeddedBlock(IDR_SKIN_IMAGE);
    size_t size = ByteCount(image);
    unsigned char* buffer = new (std::nothrow) unsigned char[size ? size : 1];
    if (buffer == nullptr) FatalAllocationError(size);
    if (size) std::memcpy(buffer, image.data, size);
    reinterpret_cast<AttachFunction>(entry)(buffer, static_cast<unsigned>(size), "", 0, 0, 0);
    BV_PHASE("skin_attached");
    delete[] buffer;
}
