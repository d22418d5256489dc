#include "sys/sys_messages.h"
#include <windows.h>
#include <cwchar>
#include "sys/sys_exit.h"

const wchar_t* const kDefaultMessageTitle = L"信息：";

namespace {

const wchar_t* const kFatalTitle = L"错误";

MessageResult ResultOf(int pressed, MessageButtons buttons)
{
    // Windows answers IDOK however a one-button box is closed; some hosts answer IDCANCEL to Esc.
    if (buttons == OkOnly) return Ok;
    if (pressed >= IDOK && pressed <= IDNO) return static_cast<MessageResult>(pressed - IDOK);
    // A box that could not be shown is not an agreement.
    return buttons == OkCancel ? Cancel : Ok;
}

FatalErrorRelay g_fatalRelay = nullptr;

[[noreturn]] void ShowFatalBoxAndEnd(const wchar_t* boxText)
{
    FatalErrorRelay relay = g_fatalRelay;
    if (relay && relay(boxText)) {
        // The thread the box was handed to ends the process.
        for (;;) Sleep(INFINITE);
    }
    EndWithFatalBox(boxText);
}

}  // namespace

void SetFatalErrorRelay(FatalErrorRelay relay) { g_fatalRelay = relay; }

void EndWithFatalBox(const wchar_t* boxText)
{
    MessageBoxW(nullptr, boxText, kFatalTitle, MB_OK | MB_ICONERROR);
    // The program's own clean-up must not run after a fault it did not expect.
    ClearExitCallback();
    EndProgram(-1);
}

MessageResult ShowMessage(const Text& text, MessageButtons buttons, const Text& title)
{
    const wchar_t* shownTitle = title.empty() ? kDefaultMessageTitle : title.c_str();
    int pressed = MessageBoxW(nullptr, text.c_str(), shownTitle, static_cast<UINT>(buttons) | MB_TASKMODAL);
    return ResultOf(pressed, buttons);
}

Text FatalErrorText(int code)
{
    switch (code) {
    case 1: return L"数组成员引用下标超出定义范围";
    case 4: return L"数组成员引用下标必须大于等于1";
    case 6: return L"调用DLL命令后发现堆栈错误";
    default: return Text();
    }
}

Text FatalErrorBoxText(const Text& message, int code)
{
    Text box = L"运行时出错!\r\n\r\n";
    if (code != 0) box += JoinTexts(L"错误代码：", NumberText(static_cast<unsigned long long>(code)), L"\r\n\r\n");
    if (!message.empty()) box += JoinTexts(L"错误信息：", message, L"\r\n");
    return box;
}

void FatalRuntimeError(int code) { FatalRuntimeError(FatalErrorText(code), code); }

void FatalRuntimeError(const Text& message, int code)
{
    ShowFatalBoxAndEnd(FatalErrorBoxText(message, code).c_str());
}

void FatalAllocationError(size_t bytes)
{
    // Built in fixed storage: the heap has just refused us.
    static wchar_t box[256];
    std::swprintf(box, 256, L"运行时出错!\r\n\r\n错误信息：分配 %llu 字节内存失败!\r\n",
                  static_cast<unsigned long long>(bytes));
    ShowFatalBoxAndEnd(box);
}
