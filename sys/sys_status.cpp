/*
 * Turns the thread's last system error into a status that always reads as a failure, and turns an
 * error code into the system's own words with trailing blanks and line breaks removed, or into its
 * number when the system has none.
 */
#include "sys/sys_status.h"
#include <windows.h>

SysStatus LastSystemError()
{
    DWORD error = GetLastError();
    // A call that failed without setting an error still reports a failure, as ERROR_GEN_FAILURE.
    return FailedWith(error != 0 ? error : ERROR_GEN_FAILURE);
}

SysStatus StatusOf(bool worked) { return worked ? Worked() : LastSystemError(); }

Text SystemErrorText(uint32_t error)
{
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    Text text = length > 0 && buffer ? Text(buffer, length) : Text();
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the buffer, so it is freed with
    // LocalFree once copied.
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
    // A code the system has no words for is still told, by its number.
    return text.empty() ? JoinTexts(L"错误代码 ", NumberText(error)) : text;
}
