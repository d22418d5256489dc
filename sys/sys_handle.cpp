/*
 * The out-of-line parts of OwnedHandle: each closes any handle already owned before it takes
 * another, and null stands for none.
 */
#include "sys/sys_handle.h"
#include <windows.h>

OwnedHandle& OwnedHandle::operator=(OwnedHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

void OwnedHandle::Adopt(void* handle)
{
    Close();
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

void OwnedHandle::Close()
{
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
}
