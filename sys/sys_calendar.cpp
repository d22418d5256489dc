/*
 * Formats the local time as zero-padded year-month-day hour:minute text, without seconds.
 */
#include "sys/sys_calendar.h"
#include <windows.h>
#include <cwchar>

Text LocalTimeText()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t text[32];
    std::swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute);
    return text;
}
