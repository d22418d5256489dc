/*
 * Builds an in-process test window with a label, an edit box, a drop-down list, a check box, two
 * push buttons and a hint label, made through either the A or the W window calls. Both window
 * procedures hand each message to one shared answerer. It counts button clicks per control id,
 * colours the static controls and records destruction in file-level state that the exported query
 * functions read. CreateSampleWindow registers the two classes once, resets that state, then
 * creates the frame and each control from a single table. Messages reach the answerer only while
 * the calling thread pumps, for instance through PumpUntil or PumpPending.
 */
#include "sample_window.h"
#include <string>
#include <vector>

const char kAnsiSampleClass[] = "SkinSampleWindow";
const char kWideSampleClass[] = "SkinSampleWindowW";
const wchar_t kWideSampleTitle[] = L"Brinkvale 备份还原";
const wchar_t kWideSampleItem[] = L"10001 我的QQ";

namespace {

// One counter per control id below 16; the SampleId values run from 1 to 7, so all of them fit.
int clicks[16];
bool destroyed;
COLORREF hintColour = kHintRed;

// Sets *answered to false for messages it leaves alone, so the caller knows to pass them to the
// default procedure.
LRESULT Answer(UINT message, WPARAM wParam, LPARAM lParam, bool* answered)
{
    *answered = true;
    switch (message) {
    case WM_COMMAND:
        // Notifications from ids of 16 or more are not counted, which keeps the index inside the
        // array.
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) < 16) ++clicks[LOWORD(wParam)];
        return 0;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Only the hint label gets the changeable colour; every other control asking here gets
        // black text.
        SetTextColor(dc, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == HintLabelId ? hintColour : RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        // The button-face brush matches the class background, so static controls blend into the
        // window.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DESTROY:
        destroyed = true;
        return 0;
    }
    *answered = false;
    return 0;
}

LRESULT CALLBACK AnsiSampleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool answered;
    LRESULT result = Answer(message, wParam, lParam, &answered);
    return answered ? result : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK WideSampleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool answered;
    LRESULT result = Answer(message, wParam, lParam, &answered);
    return answered ? result : DefWindowProcW(window, message, wParam, lParam);
}

// The Chinese system's GUI font, asked for by its description: the GUI font of another code page
// is another font, and the same glyphs everywhere let the pictures be compared.
HFONT WideSampleFont()
{
    // Created on the first call and kept for the life of the process, so every wide window shares
    // the one font.
    static HFONT font = nullptr;
    if (font == nullptr) {
        LOGFONTW look = {};
        // A negative height asks for a character height of 12 rather than a cell height.
        look.lfHeight = -12;
        look.lfWeight = FW_NORMAL;
        look.lfCharSet = GB2312_CHARSET;
        lstrcpyW(look.lfFaceName, L"MS Shell Dlg");
        font = CreateFontIndirectW(&look);
    }
    return font;
}

struct ControlSpec {
    // Pointer to the SampleWindow member that receives the created control, so one loop fills
    // every field from its row.
    HWND SampleWindow::*field;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style, exStyle;
    int x, y, width, height, id;
};

const ControlSpec kControls[] = {
    {&SampleWindow::label, L"Static", L"QQ安装目录：", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, 0, 16, 8, 80, 24,
     FolderLabelId},
    {&SampleWindow::edit, L"Edit", L"", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 104, 8, 176, 24,
     FolderEditId},
    {&SampleWindow::combo, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 104, 40, 176, 200,
     AccountComboId},
    {&SampleWindow::check, L"Button", L"不备份聊天内容中的图片", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 16, 72, 256, 16,
     SkipCheckId},
    {&SampleWindow::backup, L"Button", L"备份数据", BS_PUSHBUTTON | WS_TABSTOP, 0, 32, 96, 96, 32, BackupButtonId},
    {&SampleWindow::restore, L"Button", L"还原数据", BS_PUSHBUTTON | WS_TABSTOP, 0, 160, 96, 96, 32, RestoreButtonId},
    {&SampleWindow::hint, L"Static", L"提示：本软件可以备份还原您的QQ中的聊天记录以及QQ聊天表情，网络备忘录等。",
     SS_LEFT | SS_NOPREFIX, 0, 8, 136, 272, 40, HintLabelId},
};

// The text in the code page, as a program of byte strings holds it.
std::vector<char> InCodePage(const wchar_t* text)
{
    // Length -1 makes the count include the final zero; if the size query fails, the buffer still
    // holds one zero byte, so data() gives an empty string.
    int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> bytes(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Widens byte by byte, which keeps only ASCII text intact; the class names are ASCII.
std::wstring FromAscii(const char* name) { return std::wstring(name, name + lstrlenA(name)); }

HWND MakeWindow(SampleTexts texts, DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style, int x,
                int y, int width, int height, HWND parent, int id)
{
    // For a child window, the menu argument carries the control id that WM_COMMAND reports back.
    HMENU menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
    if (texts == SampleTexts::Wide)
        return CreateWindowExW(exStyle, className, text, style, x, y, width, height, parent, menu,
                               GetModuleHandleW(nullptr), nullptr);
    // The converted temporaries live until the end of the full expression, so their bytes stay
    // valid through the call.
    return CreateWindowExA(exStyle, InCodePage(className).data(), InCodePage(text).data(), style, x, y, width, height,
                           parent, menu, GetModuleHandleA(nullptr), nullptr);
}

void RegisterSampleClasses()
{
    static bool registered = false;
    // Registering a class a second time fails, so calls after the first return here.
    if (registered) return;
    WNDCLASSA ansi = {};
    ansi.lpfnWndProc = AnsiSampleProc;
    ansi.hInstance = GetModuleHandleA(nullptr);
    ansi.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    ansi.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    ansi.lpszClassName = kAnsiSampleClass;
    RegisterClassA(&ansi);
    WNDCLASSEXW wide = {};
    wide.cbSize = sizeof wide;
    wide.lpfnWndProc = WideSampleProc;
    wide.hInstance = GetModuleHandleW(nullptr);
    wide.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wide.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    // The name must outlive RegisterClassExW, so it is held in a local rather than a temporary.
    std::wstring wideName = FromAscii(kWideSampleClass);
    wide.lpszClassName = wideName.c_str();
    RegisterClassExW(&wide);
    registered = true;
}

}  // namespace

SampleWindow CreateSampleWindow(SampleTexts texts)
{
    RegisterSampleClasses();
    // Clears what an earlier sample window left behind, so each window starts with zero clicks and
    // a red hint.
    destroyed = false;
    hintColour = kHintRed;
    ResetClicks();
    bool wide = texts == SampleTexts::Wide;
    SampleWindow s;
    s.window = MakeWindow(texts, 0, FromAscii(wide ? kWideSampleClass : kAnsiSampleClass).c_str(),
                          wide ? kWideSampleTitle : L"Brinkvale",
                          WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                          (1024 - 296) / 2, (768 - 235) / 2, 296, 235, nullptr, 0);
    HFONT font = wide ? WideSampleFont() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (const ControlSpec& c : kControls) {
        HWND control = MakeWindow(texts, c.exStyle, c.className, c.text, WS_CHILD | WS_VISIBLE | c.style, c.x, c.y,
                                  c.width, c.height, s.window, c.id);
        // FALSE means no redraw now; the window is shown and updated once all the controls exist.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // Stores the handle through the row's member pointer; for example, the fourth row fills
        // s.check.
        s.*c.field = control;
    }
    // The wide window's first item carries the wide sample text, while the Ansi window shows only
    // numbers.
    for (const wchar_t* item : {wide ? kWideSampleItem : L"10001", L"10002", L"10003"}) {
        if (wide) SendMessageW(s.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        else SendMessageA(s.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(InCodePage(item).data()));
    }
    // The first item is selected and the box checked before showing, so the first picture already
    // has them.
    SendMessageW(s.combo, CB_SETCURSEL, 0, 0);
    SendMessageW(s.check, BM_SETCHECK, BST_CHECKED, 0);
    ShowWindow(s.window, SW_SHOW);
    SetForegroundWindow(s.window);
    UpdateWindow(s.window);
    return s;
}

const wchar_t* SampleText(int id)
{
    for (const ControlSpec& c : kControls)
        if (c.id == id) return c.text;
    // An unknown id gives an empty text, never null.
    return L"";
}

int ClicksOf(int id) { return clicks[id]; }
void ResetClicks()
{
    for (int& count : clicks) count = 0;
}
bool SampleWindowDestroyed() { return destroyed; }
void SetHintColour(COLORREF colour) { hintColour = colour; }

void PumpPending()
{
    // A zero timeout makes PumpUntil dispatch the queue once and return, since the condition holds
    // at once.
    PumpUntil([] { return true; }, 0);
}
