// One owner for a system object handle (a file, a process, a search snapshot): closed on every
// path, moved but never copied.
#pragma once

class OwnedHandle {
public:
    OwnedHandle() = default;
    ~OwnedHandle() { Close(); }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    OwnedHandle& operator=(OwnedHandle&& other) noexcept;
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    bool IsOpen() const { return handle_ != nullptr; }
    void* Raw() const { return handle_; }
    void Adopt(void* handle);  // an open handle, or INVALID_HANDLE_VALUE or null for none
    void Close();

private:
    void* handle_ = nullptr;
};

using FileHandle = OwnedHandle;
using ProcessHandle = OwnedHandle;
